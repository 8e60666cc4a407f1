-- Demo meters of 东城管理处: electricity and water meter types with their attributes; the
-- time-of-use master meter of building 1 (建国路88弄1号) with a household meter per room,
-- the ordinary master meter of building 2 with its household electricity meters, a public
-- lighting meter, and building 2's water meters; the current households' links; the
-- time-of-use bills of October and November 2025 with their contract shares; and the
-- readings of those two months, saved and not billed yet (the clerk bills them, or enters
-- December).

-- A surcharge item for the electricity of building 1.
INSERT INTO SETUPSFXM (DH, XM, 对应科目, 收费类别, 显示名称) SELECT '41', '电费附加费', '510103', '日常收费', '电费附加费' WHERE NOT EXISTS (SELECT 1 FROM SETUPSFXM WHERE DH = '41');

INSERT INTO 表具类型列表 (表具类型) VALUES ('电表');
INSERT INTO 表具类型列表 (表具类型) VALUES ('水表');

INSERT INTO 表具属性设置 (编号, 属性, 业户表, 流水号, 表具种类) VALUES ('0001', '总表', 0, 1, '电表');
INSERT INTO 表具属性设置 (编号, 属性, 业户表, 流水号, 表具种类) VALUES ('0002', '住户电表', 1, 2, '电表');
INSERT INTO 表具属性设置 (编号, 属性, 业户表, 流水号, 表具种类) VALUES ('0003', '公共照明', 0, 3, '电表');
INSERT INTO 表具属性设置 (编号, 属性, 业户表, 流水号, 表具种类) VALUES ('0004', '总水表', 0, 4, '水表');
INSERT INTO 表具属性设置 (编号, 属性, 业户表, 流水号, 表具种类) VALUES ('0005', '住户水表', 1, 5, '水表');
INSERT INTO 表具属性流水号 (名称, 最大流水号) VALUES ('表具属性', 5);

-- Master and public meters.
INSERT INTO 电表设置 (电表编号, 管理处, 种类, 器具名称, 规格, 属性, 安装日期, 初始数, 谷时初始数, 分时电表, 单价测算, 启用日期, 状态, 倍率, 类型, 对应总表, 按耗量)
VALUES ('D01-ZB01', '01', '电表', '1号楼分时总表', 'DTSD341 3×1.5(6)A', '0001', '2015-06-01', 12000, 5000, 1, 1, '2015-06-01', 1, 80, 1, NULL, 0);
INSERT INTO 电表设置 (电表编号, 管理处, 种类, 器具名称, 规格, 属性, 安装日期, 初始数, 谷时初始数, 分时电表, 单价测算, 启用日期, 状态, 倍率, 类型, 对应总表, 按耗量)
VALUES ('D01-ZB02', '01', '电表', '2号楼总表', 'DTS341 3×10(40)A', '0001', '2015-06-01', 8000, 0, 0, 0, '2015-06-01', 1, 40, 1, NULL, 0);
INSERT INTO 电表设置 (电表编号, 管理处, 种类, 器具名称, 规格, 属性, 安装日期, 初始数, 谷时初始数, 分时电表, 单价测算, 启用日期, 状态, 倍率, 类型, 对应总表, 按耗量)
VALUES ('D01-GZ01', '01', '电表', '1号楼公共照明', 'DDS1 5(20)A', '0003', '2015-06-01', 2000, 0, 0, 0, '2015-06-01', 1, 1, 2, 'D01-ZB01', 0);
INSERT INTO 电表设置 (电表编号, 管理处, 种类, 器具名称, 规格, 属性, 安装日期, 初始数, 谷时初始数, 分时电表, 单价测算, 启用日期, 状态, 倍率, 类型, 对应总表, 按耗量)
VALUES ('D01-SB01', '01', '水表', '2号楼总水表', 'LXS-50', '0004', '2015-06-01', 3000, 0, 0, 0, '2015-06-01', 1, 1, 1, NULL, 0);

-- Household meters: one per room of buildings 1 and 2 (time-of-use in building 1).
INSERT INTO 电表设置 (电表编号, 管理处, 种类, 器具名称, 规格, 属性, 安装日期, 初始数, 谷时初始数, 分时电表, 单价测算, 启用日期, 状态, 倍率, 类型, 对应总表, 按耗量)
SELECT CASE b.楼编号 WHEN 'D01-01' THEN '1-' ELSE '2-' END || r.室, '01', '电表', r.室 || '室电表', 'DDS1 5(60)A', '0002', '2015-06-01',
       1000 + r.S_ID * 37, CASE b.楼编号 WHEN 'D01-01' THEN 300 + r.S_ID * 13 ELSE 0 END,
       CASE b.楼编号 WHEN 'D01-01' THEN 1 ELSE 0 END, 0, '2015-06-01', 1, 1, 2,
       CASE b.楼编号 WHEN 'D01-01' THEN 'D01-ZB01' ELSE 'D01-ZB02' END, 0
FROM 室表 r JOIN 楼表 b ON b.L_ID = r.L_ID WHERE b.楼编号 IN ('D01-01', 'D01-02')
ORDER BY r.S_ID;
INSERT INTO 电表设置 (电表编号, 管理处, 种类, 器具名称, 规格, 属性, 安装日期, 初始数, 谷时初始数, 分时电表, 单价测算, 启用日期, 状态, 倍率, 类型, 对应总表, 按耗量)
SELECT '2-' || r.室 || 'S', '01', '水表', r.室 || '室水表', 'LXS-15', '0005', '2015-06-01', 100 + r.S_ID * 5, 0, 0, 0, '2015-06-01', 1, 1, 2, 'D01-SB01', 0
FROM 室表 r JOIN 楼表 b ON b.L_ID = r.L_ID WHERE b.楼编号 = 'D01-02'
ORDER BY r.S_ID;

-- Links of the current households from October 2025: building 1 at the master's calculated
-- price with its contract share and a 5 % surcharge, building 2 at fixed prices.
INSERT INTO 单元表具设置 (ZH_ID, 表具编号, 表具种类, 表具属性编号, 项目ID, 收附加费, 附加费费率, 附加费项目ID, 起始年月, 起始抄见数, 谷时起始抄见数, 倍率, 处理流程, 固定单价, 固定补贴, 固定补贴金额)
SELECT y.ZH_ID, m.电表编号, m.种类, m.属性,
       CASE m.种类 WHEN '水表' THEN '02' ELSE '03' END,
       CASE m.对应总表 WHEN 'D01-ZB01' THEN 1 ELSE 0 END,
       CASE m.对应总表 WHEN 'D01-ZB01' THEN 0.05 ELSE 0 END,
       CASE m.对应总表 WHEN 'D01-ZB01' THEN '41' ELSE NULL END,
       '202510', m.初始数, m.谷时初始数, 1,
       CASE m.对应总表 WHEN 'D01-ZB01' THEN 1 ELSE 0 END,
       CASE m.对应总表 WHEN 'D01-ZB01' THEN 0 WHEN 'D01-SB01' THEN 3.45 ELSE 0.62 END, 0, 0
FROM 室表 r
JOIN 楼表 b ON b.L_ID = r.L_ID AND b.楼编号 IN ('D01-01', 'D01-02')
JOIN 业主表 y ON y.S_ID = r.S_ID AND y.说明 = '新进户'
JOIN 电表设置 m ON m.电表编号 = CASE b.楼编号 WHEN 'D01-01' THEN '1-' ELSE '2-' END || r.室
                OR (b.楼编号 = 'D01-02' AND m.电表编号 = '2-' || r.室 || 'S')
ORDER BY r.S_ID, m.ID;

-- The time-of-use bills of building 1: (peak + valley + normal + power factor) / kWh.
INSERT INTO 分时电表信息 (总表编号, 年月, 基本电费千瓦时, 基本电费单价, 基本电费金额, 峰时电费千瓦时, 峰时电费单价, 峰时电费金额, 谷时电费千瓦时, 谷时电费单价, 谷时电费金额, 平时电费千瓦时, 平时电费单价, 平时电费金额, 力率调整金额, 测算单价, 契约电费分摊系数, 操作员, 时间)
VALUES ('D01-ZB01', '202510', 30, 20, 600, 1200, 0.98, 1176, 900, 0.30, 270, 1800, 0.61, 1098, 30, 0.66, 0.801175057951662, '1002', '2025-11-03 10:00:00');
INSERT INTO 分时电表信息 (总表编号, 年月, 基本电费千瓦时, 基本电费单价, 基本电费金额, 峰时电费千瓦时, 峰时电费单价, 峰时电费金额, 谷时电费千瓦时, 谷时电费单价, 谷时电费金额, 平时电费千瓦时, 平时电费单价, 平时电费金额, 力率调整金额, 测算单价, 契约电费分摊系数, 操作员, 时间)
VALUES ('D01-ZB01', '202511', 30, 20, 600, 1300, 0.98, 1274, 1000, 0.30, 300, 1900, 0.61, 1159, 26, 0.66, 0.801175057951662, '1002', '2025-12-03 10:00:00');

-- Their contract shares: 600.00 by floor area over the links in force.
INSERT INTO 契约电费分摊 (总表编号, 年月, 设置ID, ZH_ID, 建筑面积, 分摊金额)
SELECT 'D01-ZB01', mo.column1, l.设置ID, l.ZH_ID, r.建筑面积,
       ROUND(CAST(600 * r.建筑面积 / (SELECT SUM(r2.建筑面积) FROM 单元表具设置 l2 JOIN 电表设置 m2 ON m2.电表编号 = l2.表具编号
                                         JOIN 业主表 y2 ON y2.ZH_ID = l2.ZH_ID JOIN 室表 r2 ON r2.S_ID = y2.S_ID
                                         WHERE m2.对应总表 = 'D01-ZB01') AS NUMERIC), 2)
FROM (VALUES ('202510'), ('202511')) mo
CROSS JOIN 单元表具设置 l
JOIN 电表设置 m ON m.电表编号 = l.表具编号 AND m.对应总表 = 'D01-ZB01'
JOIN 业主表 y ON y.ZH_ID = l.ZH_ID JOIN 室表 r ON r.S_ID = y.S_ID
ORDER BY mo.column1, l.设置ID;

-- The household readings of October and November, at the precision 分. A room's use: water
-- 8 + S_ID mod 9 (one more in November), electricity 120 + 15 x (S_ID mod 7) (ten more in
-- November) and off-peak 40 + 6 x (S_ID mod 5) (four more).
INSERT INTO 单元抄表信息 (设置ID, ZH_ID, 管理处, 年月, 表具种类, 表具编号, 上月抄见数, 本月抄见数, 上月谷时抄见数, 本月谷时抄见数, 抄表日期, 耗量, 谷时耗量, 倍率, 单价, 谷时单价, 固定补贴金额, 应收, 附加费率, 附加金额, 收费项目, 附加收费项目, 抄表人, 单据生成, 分摊)
SELECT u.设置ID, u.ZH_ID, '01', u.年月, u.表具种类, u.表具编号,
       u.起始 + u.先前, u.起始 + u.先前 + u.耗量,
       CASE WHEN u.谷时耗量 = 0 THEN NULL ELSE u.谷时起始 + u.先前谷 END,
       CASE WHEN u.谷时耗量 = 0 THEN NULL ELSE u.谷时起始 + u.先前谷 + u.谷时耗量 END,
       u.日期, u.耗量, CASE WHEN u.谷时耗量 = 0 THEN NULL ELSE u.谷时耗量 END, 1, u.单价, u.谷时单价, u.补贴,
       ROUND(CAST(u.耗量 * u.单价 + COALESCE(u.补贴, 0) + u.谷时耗量 * u.谷时单价 AS NUMERIC), 2),
       u.费率,
       CASE WHEN u.费率 IS NULL THEN NULL
            ELSE ROUND(CAST(ROUND(CAST(u.耗量 * u.单价 + COALESCE(u.补贴, 0) + u.谷时耗量 * u.谷时单价 AS NUMERIC), 2) * CAST(u.费率 AS NUMERIC) AS NUMERIC), 2) END,
       u.项目ID, u.附加费项目ID, '李华', 0, 0
FROM (SELECT l.设置ID, l.ZH_ID, l.表具种类, l.表具编号, l.项目ID, l.附加费项目ID, mo.column1 AS 年月, mo.column2 AS 日期,
             l.起始抄见数 AS 起始, l.谷时起始抄见数 AS 谷时起始,
             CASE l.处理流程 WHEN 1 THEN 0.66 ELSE l.固定单价 END AS 单价,
             CASE l.处理流程 WHEN 1 THEN 0.30 ELSE 0 END AS 谷时单价,
             CASE WHEN l.收附加费 = 1 THEN l.附加费费率 ELSE NULL END AS 费率,
             c.分摊金额 AS 补贴,
             CASE WHEN mo.column1 = '202510' THEN 0
                  WHEN l.表具种类 = '水表' THEN 8 + y.S_ID % 9 ELSE 120 + (y.S_ID % 7) * 15 END AS 先前,
             CASE WHEN mo.column1 = '202510' OR l.处理流程 <> 1 THEN 0 ELSE 40 + (y.S_ID % 5) * 6 END AS 先前谷,
             CASE WHEN l.表具种类 = '水表' THEN 8 + y.S_ID % 9 + mo.column3
                  ELSE 120 + (y.S_ID % 7) * 15 + 10 * mo.column3 END AS 耗量,
             CASE WHEN l.处理流程 = 1 THEN 40 + (y.S_ID % 5) * 6 + 4 * mo.column3 ELSE 0 END AS 谷时耗量
      FROM (VALUES ('202510', '2025-10-28', 0), ('202511', '2025-11-27', 1)) mo
      CROSS JOIN 单元表具设置 l
      JOIN 业主表 y ON y.ZH_ID = l.ZH_ID
      LEFT JOIN 契约电费分摊 c ON c.设置ID = l.设置ID AND c.年月 = mo.column1) u
ORDER BY u.年月, u.设置ID;

-- The readings of the master and public meters: month, meter, previous and present
-- readings (normal, off-peak), reading date.
INSERT INTO 单元抄表信息 (管理处, 年月, 表具种类, 表具编号, 上月抄见数, 本月抄见数, 上月谷时抄见数, 本月谷时抄见数, 抄表日期, 耗量, 谷时耗量, 倍率, 抄表人, 单据生成, 分摊)
SELECT '01', v.column1, m.种类, m.电表编号, v.column3, v.column4, v.column5, v.column6, v.column7,
       v.column4 - v.column3, CASE WHEN v.column6 IS NULL THEN NULL ELSE v.column6 - v.column5 END, m.倍率, '李华', 0, 0
FROM (VALUES ('202510', 'D01-ZB01', 12000, 12014, 5000, 5004, '2025-10-28'),
             ('202511', 'D01-ZB01', 12014, 12029, 5004, 5008, '2025-11-27'),
             ('202510', 'D01-ZB02', 8000, 8023, NULL, NULL, '2025-10-28'),
             ('202511', 'D01-ZB02', 8023, 8047, NULL, NULL, '2025-11-27'),
             ('202510', 'D01-GZ01', 2000, 2120, NULL, NULL, '2025-10-28'),
             ('202511', 'D01-GZ01', 2120, 2245, NULL, NULL, '2025-11-27'),
             ('202510', 'D01-SB01', 3000, 3060, NULL, NULL, '2025-10-28'),
             ('202511', 'D01-SB01', 3060, 3125, NULL, NULL, '2025-11-27')) v
JOIN 电表设置 m ON m.电表编号 = v.column2
ORDER BY m.ID, v.column1;

-- The meter screens for the property posts.
INSERT INTO GroupPrivilege (GroupID, FormName, Popedom) VALUES ('G02', '抄表数据管理', 1);
INSERT INTO GroupPrivilege (GroupID, FormName, Popedom) VALUES ('G02', '表具设置', 1);
INSERT INTO GroupPrivilege (GroupID, FormName, Popedom) VALUES ('G02', '住户对应表具设置', 1);
INSERT INTO GroupPrivilege (GroupID, FormName, Popedom) VALUES ('G02', '抄表数据输入', 1);
INSERT INTO GroupPrivilege (GroupID, FormName, Popedom) VALUES ('G02', '分时电表单价测算', 1);
INSERT INTO GroupPrivilege (GroupID, FormName, Popedom) VALUES ('G02', '总分表差额分摊处理', 1);
INSERT INTO GroupPrivilege (GroupID, FormName, Popedom) VALUES ('G02', '商铺能耗分摊处理', 1);
INSERT INTO GroupPrivilege (GroupID, FormName, Popedom) VALUES ('G02', '小区公共能耗分摊处理', 1);
INSERT INTO GroupPrivilege (GroupID, FormName, Popedom) VALUES ('G02', '商铺能耗分摊设置', 1);

-- The shop and estate sharing settings of 东城管理处: shops are rooms of nature 02 (商铺);
-- their lift and lighting shares are billed as 公共能耗费, their water as 水费, and the
-- estate's public energy as 公共能耗费.
UPDATE 设置管理处 SET 商铺能耗房屋性质 = '02', 商铺电梯电费项目 = '06', 商铺水费项目 = '02', 商铺照明电费项目 = '06', 小区能耗项目 = '06'
WHERE GYD_DH = '01';
