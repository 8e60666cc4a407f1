-- Demo households, written over whatever rooms the demo estate holds: every room whose
-- S_ID is not divisible by 5 has a current household ('新进户'); rooms whose S_ID is
-- divisible by 7 have one that has not moved in yet; the first such room also had an
-- earlier household that has moved out. No household is settled (结账 0): settlement
-- is the charges' own work.

-- The household that moved out of the first occupied room.
INSERT INTO 业主表 (S_ID, 姓名, 移动电话, 身份证, 购房日期, 交房日期, 进户日期, 开始收费日期, 工作单位, 户籍所在地, 备注, 短信, 说明, 结账, 退户日期, 迁出注记日期)
SELECT S_ID, '钱宏远', '13800000001', '330102196505120031', '2012-04-18', '2012-09-01', '2012-10-01', '2012-10-01', '杭州机械厂', '浙江杭州', '已售房迁出', 0, '迁出', 0, '2018-12-31', '2019-01-05'
FROM 室表 WHERE S_ID = (SELECT MIN(S_ID) FROM 室表 WHERE S_ID % 5 <> 0);

-- The current households.
INSERT INTO 业主表 (S_ID, 姓名, 固定电话, 移动电话, 身份证, 购房日期, 交房日期, 进户日期, 开始收费日期, 工作单位, 户籍所在地, 备注, 短信, 说明, 结账)
SELECT S_ID,
       substr('张王李赵刘陈杨黄周吴徐孙马朱胡郭何高林罗', (S_ID % 20) + 1, 1)
         || substr('伟芳娜敏静丽强磊军洋勇艳杰娟涛明超秀霞平', ((S_ID / 20) % 20) + 1, 1)
         || CASE WHEN S_ID % 3 = 0 THEN substr('华国建文玉春海立新志', (S_ID % 10) + 1, 1) ELSE '' END,
       CASE WHEN S_ID % 2 = 0 THEN '0571-8' || substr('000000' || CAST(S_ID AS TEXT), length(CAST(S_ID AS TEXT)) + 1, 6) ELSE NULL END,
       '1390' || substr('0000000' || CAST(S_ID AS TEXT), length(CAST(S_ID AS TEXT)) + 1, 7),
       '330102' || CAST(1950 + S_ID % 50 AS TEXT) || '0' || CAST(1 + S_ID % 9 AS TEXT) || '15' || substr('0000' || CAST(S_ID AS TEXT), length(CAST(S_ID AS TEXT)) + 1, 4),
       '2018-05-10',
       '2019-03-01',
       CASE WHEN S_ID % 7 = 0 THEN NULL ELSE '2019-0' || CAST(3 + S_ID % 6 AS TEXT) || '-15' END,
       CASE WHEN S_ID % 7 = 0 THEN NULL ELSE '2019-0' || CAST(4 + S_ID % 5 AS TEXT) || '-01' END,
       CASE S_ID % 5 WHEN 1 THEN '杭州电信公司' WHEN 2 THEN '浙大附属医院' WHEN 3 THEN '西湖区教育局' ELSE '个体经营' END,
       CASE WHEN S_ID % 9 = 4 THEN '江苏南京' ELSE '浙江杭州' END,
       CASE WHEN S_ID % 6 = 1 THEN '使用人，业主在外地' ELSE NULL END,
       S_ID % 2,
       '新进户',
       0
FROM 室表 WHERE S_ID % 5 <> 0
ORDER BY S_ID;

-- Bank accounts for withholding: every household whose room number leaves 1 when divided by 4.
UPDATE 业主表 SET 银行 = '中国工商银行', 账号 = '62220202' || substr('00000000000' || CAST(S_ID AS TEXT), length(CAST(S_ID AS TEXT)) + 1, 11), 账户名 = 姓名, 所在省 = '浙江省', 所在市 = '杭州市'
WHERE 说明 = '新进户' AND S_ID % 4 = 1;

-- Members: the owner, a spouse in every second household, a child in every third.
INSERT INTO ZHZL (ZH_ID, ZL_xm, ZL_gx, ZL_xb, ZL_csrq, ZL_csd, ZL_jg, ZL_whcd, ZL_hy, ZL_sfz, ZL_dh, ZL_yddh, ZL_fwcs, ZL_mz)
SELECT ZH_ID, 姓名, '业主', CASE WHEN S_ID % 2 = 0 THEN '男' ELSE '女' END,
       CAST(1950 + S_ID % 50 AS TEXT) || '-0' || CAST(1 + S_ID % 9 AS TEXT) || '-15', '杭州', '浙江', '大学', '已婚',
       身份证, 固定电话, 移动电话, 工作单位, '汉族'
FROM 业主表
ORDER BY ZH_ID;

INSERT INTO ZHZL (ZH_ID, ZL_xm, ZL_gx, ZL_xb, ZL_csrq, ZL_csd, ZL_jg, ZL_whcd, ZL_hy, ZL_yddh, ZL_mz)
SELECT ZH_ID,
       substr('沈韩杨秦许何吕施孔曹', (S_ID % 10) + 1, 1) || substr('丽华芳兰英梅红霞玲燕', ((S_ID / 10) % 10) + 1, 1),
       '配偶', '女', CAST(1952 + S_ID % 48 AS TEXT) || '-1' || CAST(S_ID % 3 AS TEXT) || '-08', '宁波', '浙江', '高中', '已婚',
       '1370' || substr('0000000' || CAST(S_ID AS TEXT), length(CAST(S_ID AS TEXT)) + 1, 7), '汉族'
FROM 业主表 WHERE 说明 = '新进户' AND S_ID % 2 = 0
ORDER BY ZH_ID;

INSERT INTO ZHZL (ZH_ID, ZL_xm, ZL_gx, ZL_xb, ZL_csrq, ZL_whcd, ZL_hy, ZL_mz, ZL_bz)
SELECT ZH_ID, substr(姓名, 1, 1) || '小' || substr('明亮雨晨欣宇', (S_ID % 6) + 1, 1), '子女',
       CASE WHEN S_ID % 4 = 0 THEN '女' ELSE '男' END, '2010-06-01', '小学', '未婚', '汉族', '在读'
FROM 业主表 WHERE 说明 = '新进户' AND S_ID % 3 = 0
ORDER BY ZH_ID;

-- Let flats with their sub-tenants: households in rooms divisible by 3 that have moved in.
UPDATE 业主表 SET 出租 = 1, 出租日期 = '2022-03-01'
WHERE 说明 = '新进户' AND S_ID % 3 = 0 AND 进户日期 IS NOT NULL;

INSERT INTO 租赁户表 (ZH_ID, 租赁人, 身份证, 合同编号, 起租日期, 退租日期, 户主名称, 联系电话)
SELECT ZH_ID,
       substr('唐冯董萧程曹袁邓许傅', (S_ID % 10) + 1, 1) || substr('晓东志刚子涵嘉怡', (S_ID % 8) + 1, 1),
       '330106' || CAST(1980 + S_ID % 20 AS TEXT) || '0612' || substr('0000' || CAST(S_ID AS TEXT), length(CAST(S_ID AS TEXT)) + 1, 4),
       'ZL2022-' || substr('0000' || CAST(S_ID AS TEXT), length(CAST(S_ID AS TEXT)) + 1, 4),
       '2022-03-01', NULL, NULL,
       '1580' || substr('0000000' || CAST(S_ID AS TEXT), length(CAST(S_ID AS TEXT)) + 1, 7)
FROM 业主表 WHERE 说明 = '新进户' AND 出租 = 1
ORDER BY ZH_ID;

-- An earlier sub-lease of the first let flat, ended.
INSERT INTO 租赁户表 (ZH_ID, 租赁人, 身份证, 合同编号, 起租日期, 退租日期, 联系电话)
SELECT ZH_ID, '杭州启明科技有限公司', '91330106MA2H00001X', 'ZL2020-0001', '2020-07-01', '2021-12-31', '0571-86000001'
FROM 业主表 WHERE ZH_ID = (SELECT MIN(ZH_ID) FROM 业主表 WHERE 说明 = '新进户' AND 出租 = 1);

-- The key and name by which receivables and the cashier know a sub-tenant.
UPDATE 租赁户表 SET 租赁ID = ZL_ID, 户主名称 = 租赁人 WHERE 租赁ID IS NULL;
