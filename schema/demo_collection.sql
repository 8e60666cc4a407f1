-- Demo data of the cashier: payment methods, receipt types and books issued to the
-- departments (D02's receipt books shared with D01), the offices' tax settings, and
-- garages with rented and owned parking spaces and their receivables.

INSERT INTO 收款方式列表 (收款方式, 对应科目, 手续费, 费率) VALUES ('现金', '1001', 0, 0);
INSERT INTO 收款方式列表 (收款方式, 对应科目, 手续费, 费率) VALUES ('银行卡', '1002', 1, 0.006);
INSERT INTO 收款方式列表 (收款方式, 对应科目, 手续费, 费率) VALUES ('微信支付', '1002', 1, 0.006);
INSERT INTO 收款方式列表 (收款方式, 对应科目, 手续费, 费率) VALUES ('银行转账', '1002', 0, 0);

INSERT INTO 票据类型 (票据类型代号, 票据类型, 定额, 无票据编号, 行数, 面值, 税控) VALUES ('01', '收款收据', 0, 0, NULL, NULL, 0);
INSERT INTO 票据类型 (票据类型代号, 票据类型, 定额, 无票据编号, 行数, 面值, 税控) VALUES ('02', '增值税普通发票', 0, 0, 8, NULL, 1);
INSERT INTO 票据类型 (票据类型代号, 票据类型, 定额, 无票据编号, 行数, 面值, 税控) VALUES ('03', '电子收据', 0, 1, NULL, NULL, 0);
INSERT INTO 票据类型 (票据类型代号, 票据类型, 定额, 无票据编号, 行数, 面值, 税控) VALUES ('09', '定额发票', 1, 0, NULL, 10, 0);

INSERT INTO 票据入库单 (入库单编号, 票据类型编号, 起始编号, 终止编号) VALUES ('SJ2026001', '01', '00000001', '00000020');
INSERT INTO 票据入库单 (入库单编号, 票据类型编号, 起始编号, 终止编号) VALUES ('FP2026001', '02', '00001001', '00001020');
INSERT INTO 票据入库单 (入库单编号, 票据类型编号, 起始编号, 终止编号) VALUES ('DE2026001', '09', '00005001', '00005020');
INSERT INTO 票据入库单 (入库单编号, 票据类型编号, 起始编号, 终止编号) VALUES ('SJ2026002', '01', '00000101', '00000120');

INSERT INTO 票据领用记录 (票据领用记录编号, 领用部门代号) VALUES ('LY2026001', 'D01');
INSERT INTO 票据领用记录 (票据领用记录编号, 领用部门代号) VALUES ('LY2026002', 'D02');
INSERT INTO 票据领用清单 (领用记录编号, 入库单编号, 核销日期, 归还日期) VALUES ('LY2026001', 'SJ2026001', NULL, NULL);
INSERT INTO 票据领用清单 (领用记录编号, 入库单编号, 核销日期, 归还日期) VALUES ('LY2026001', 'FP2026001', NULL, NULL);
INSERT INTO 票据领用清单 (领用记录编号, 入库单编号, 核销日期, 归还日期) VALUES ('LY2026001', 'DE2026001', NULL, NULL);
INSERT INTO 票据领用清单 (领用记录编号, 入库单编号, 核销日期, 归还日期) VALUES ('LY2026002', 'SJ2026002', NULL, NULL);
-- D01 may also use the receipt books issued to D02.
INSERT INTO 票据共用设置 (共用部门编号, 领用部门编号) VALUES ('D01', 'D02');

INSERT INTO 票据 (入库单编号, 票据编号, 金额)
SELECT b.column1, substr('00000000' || CAST(b.column2 + v.column1 AS TEXT), length(CAST(b.column2 + v.column1 AS TEXT)) + 1, 8), b.column3
FROM (VALUES ('SJ2026001', 0, NULL, 1), ('FP2026001', 1000, NULL, 2), ('DE2026001', 5000, 10, 3), ('SJ2026002', 100, NULL, 4)) AS b
CROSS JOIN (VALUES (1), (2), (3), (4), (5), (6), (7), (8), (9), (10), (11), (12), (13), (14), (15), (16), (17), (18), (19), (20)) AS v
ORDER BY b.column4, v.column1;
UPDATE 票据 SET 作废日期 = '2026-11-03', 作废人 = '1001', 作废原因 = '打印错位' WHERE 入库单编号 = 'SJ2026001' AND 票据编号 = '00000001';

INSERT INTO 税控盘收费项目设置 (管理处, DH, SKDH, SKXM, 税率, 应税科目) VALUES ('01', '01', '3040801', '物业服务', 6, '22210101');
INSERT INTO 税控盘收费项目设置 (管理处, DH, SKDH, SKXM, 税率, 应税科目) VALUES ('01', '04', '3040502', '停车服务', 9, '22210102');
INSERT INTO 税控盘收费项目设置 (管理处, DH, SKDH, SKXM, 税率, 应税科目) VALUES ('02', '01', '3040801', '物业服务', 6, '22210101');

INSERT INTO 车库名 (管理处, 车库编号, 车库名) VALUES ('01', 'A', '地下车库');
INSERT INTO 车库名 (管理处, 车库编号, 车库名) VALUES ('01', 'B', '地面停车场');
INSERT INTO 车库名 (管理处, 车库编号, 车库名) VALUES ('02', 'A', '西城车库');

INSERT INTO 车位说明表 (管理处, 车库编号, 车位编号, 车位名称, 产权人)
SELECT v.column1, v.column2, v.column3, v.column4, v.column5
FROM (VALUES ('01', 'A', '001', 'A1', NULL), ('01', 'A', '002', 'A2', NULL), ('01', 'A', '003', 'A3', NULL),
             ('01', 'A', '010', 'A10', '孙丽'), ('01', 'A', '011', 'A11', '王刚'), ('01', 'B', '001', NULL, NULL),
             ('01', 'B', '002', NULL, NULL), ('02', 'A', '001', '西A1', NULL)) AS v
ORDER BY v.column1, v.column2, v.column3;

INSERT INTO 车位申请登记表 (管理处, 车库编号, 车位编号, 车位ID, 车位名称, 车主姓名, 牌照号, 联系电话, 地址, 停车证编号, ZH_ID, 结账日期)
SELECT s.管理处, s.车库编号, s.车位编号, s.ID, s.车位名称, v.column4, v.column5, v.column6, v.column7, v.column8, NULL, NULL
FROM (VALUES ('01', 'A', '001', '周杰', '沪A12345', '13911110001', '福州路100号', 'TC0001'),
             ('01', 'A', '002', '吴敏', '沪B23456', '13911110002', '广东路20号', 'TC0002'),
             ('01', 'B', '001', '郑华', '沪C34567', '13911110003', '九江路8号', 'TC0003'),
             ('02', 'A', '001', '冯强', '沪D45678', '13911110004', '愚园路5号', 'TC0101')) AS v
JOIN 车位说明表 s ON s.管理处 = v.column1 AND s.车库编号 = v.column2 AND s.车位编号 = v.column3
ORDER BY s.ID;

-- A household of the estate rents A3: its parking fee is collected with the household.
INSERT INTO 车位申请登记表 (管理处, 车库编号, 车位编号, 车位ID, 车位名称, 车主姓名, 牌照号, 联系电话, 停车证编号, ZH_ID)
SELECT s.管理处, s.车库编号, s.车位编号, s.ID, s.车位名称, z.姓名, '沪E56789', z.移动电话, 'TC0004', z.ZH_ID
FROM 车位说明表 s
JOIN 业主表 z ON z.ZH_ID = (SELECT MIN(z2.ZH_ID) FROM 业主表 z2 JOIN 室表 r ON r.S_ID = z2.S_ID JOIN 楼表 l ON l.L_ID = r.L_ID
                            WHERE l.管理处 = '01' AND z2.说明 = '新进户')
WHERE s.管理处 = '01' AND s.车库编号 = 'A' AND s.车位编号 = '003';

INSERT INTO 车位产权 (车位ID, 产权人, 车牌号, 联系电话, 费用, ZH_ID, 结账日期)
SELECT s.ID, v.column2, v.column3, v.column4, v.column5, NULL, NULL
FROM (VALUES ('010', '孙丽', '沪F11111', '13911110005', 150), ('011', '王刚', '沪F22222', '13911110006', 0)) AS v
JOIN 车位说明表 s ON s.管理处 = '01' AND s.车库编号 = 'A' AND s.车位编号 = v.column1
ORDER BY s.ID;

-- Monthly parking receivables of the rented and owned spaces: three months due, one ahead.
INSERT INTO WYZJ (ZH_ID, DJ_ID, ZJ_LX, ZJ_CNY, ZJ_JE, ZJ_DX, GYD, CZY_ID, updatedate, interacted)
SELECT d.ZH_ID, d.登记ID, '04', m.column1, 300, '叁佰圆整', d.管理处, '1004', '2026-10-01 09:00:00', 0
FROM 车位申请登记表 d CROSS JOIN (VALUES ('202610'), ('202611'), ('202612'), ('202701')) AS m
ORDER BY d.登记ID, m.column1;

INSERT INTO WYZJ (CW_ID, ZJ_LX, ZJ_CNY, ZJ_JE, ZJ_DX, GYD, CZY_ID, updatedate, interacted)
SELECT c.ID, '04', m.column1, 150, '壹佰伍拾圆整', s.管理处, '1004', '2026-10-01 09:00:00', 0
FROM 车位产权 c JOIN 车位说明表 s ON s.ID = c.车位ID CROSS JOIN (VALUES ('202610'), ('202611'), ('202612')) AS m
WHERE c.费用 <> 0
ORDER BY c.ID, m.column1;
