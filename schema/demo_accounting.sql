-- Demo finance subjects of the charge items.
INSERT INTO 财务科目 (上级科目代号, 科目代号, 科目名称) SELECT NULL, '5101', '主营业务收入' WHERE NOT EXISTS (SELECT 1 FROM 财务科目 WHERE 科目代号 = '5101');
INSERT INTO 财务科目 (上级科目代号, 科目代号, 科目名称) VALUES ('5101', '510101', '物业服务收入');
INSERT INTO 财务科目 (上级科目代号, 科目代号, 科目名称) VALUES ('5101', '510102', '代收水费收入');
INSERT INTO 财务科目 (上级科目代号, 科目代号, 科目名称) VALUES ('5101', '510103', '代收电费收入');
INSERT INTO 财务科目 (上级科目代号, 科目代号, 科目名称) VALUES ('5101', '510104', '停车服务收入');
INSERT INTO 财务科目 (上级科目代号, 科目代号, 科目名称) VALUES ('5101', '510105', '公共能耗收入');
INSERT INTO 财务科目 (上级科目代号, 科目代号, 科目名称) VALUES ('5101', '510106', '装修管理收入');
INSERT INTO 财务科目 (上级科目代号, 科目代号, 科目名称) VALUES ('5101', '510107', '保洁服务收入');
INSERT INTO 财务科目 (上级科目代号, 科目代号, 科目名称) VALUES ('5101', '510108', '绿化养护收入');
INSERT INTO 财务科目 (上级科目代号, 科目代号, 科目名称) VALUES ('5101', '510109', '进户清洁收入');
INSERT INTO 财务科目 (上级科目代号, 科目代号, 科目名称) VALUES ('5101', '510110', '垃圾清运收入');
INSERT INTO 财务科目 (上级科目代号, 科目代号, 科目名称) VALUES (NULL, '2181', '专项维修资金');
INSERT INTO 财务科目 (上级科目代号, 科目代号, 科目名称) VALUES (NULL, '2241', '其他应付款');

-- The subjects of cash and bank (the payment methods' fees), arrears, prepayments and VAT.
INSERT INTO 财务科目 (上级科目代号, 科目代号, 科目名称) VALUES (NULL, '1001', '库存现金');
INSERT INTO 财务科目 (上级科目代号, 科目代号, 科目名称) VALUES (NULL, '1002', '银行存款');
INSERT INTO 财务科目 (上级科目代号, 科目代号, 科目名称) VALUES (NULL, '1122', '应收账款');
INSERT INTO 财务科目 (上级科目代号, 科目代号, 科目名称) VALUES ('1122', '112201', '应收物业服务费');
INSERT INTO 财务科目 (上级科目代号, 科目代号, 科目名称) VALUES ('1122', '112202', '应收代收水电费');
INSERT INTO 财务科目 (上级科目代号, 科目代号, 科目名称) VALUES ('1122', '112203', '应收停车费');
INSERT INTO 财务科目 (上级科目代号, 科目代号, 科目名称) VALUES (NULL, '2203', '预收账款');
INSERT INTO 财务科目 (上级科目代号, 科目代号, 科目名称) VALUES ('2203', '220301', '预收物业服务费');
INSERT INTO 财务科目 (上级科目代号, 科目代号, 科目名称) VALUES ('2203', '220302', '预收代收水电费');
INSERT INTO 财务科目 (上级科目代号, 科目代号, 科目名称) VALUES ('2203', '220303', '预收停车费');
INSERT INTO 财务科目 (上级科目代号, 科目代号, 科目名称) VALUES (NULL, '2221', '应交税费');
INSERT INTO 财务科目 (上级科目代号, 科目代号, 科目名称) VALUES ('2221', '222101', '应交增值税');
INSERT INTO 财务科目 (上级科目代号, 科目代号, 科目名称) VALUES ('222101', '22210101', '销项税额（物业服务）');
INSERT INTO 财务科目 (上级科目代号, 科目代号, 科目名称) VALUES ('222101', '22210102', '销项税额（停车服务）');

-- The subject of each daily item by the period its charge month lies in, seen from the
-- cut-off: this year's months are income, earlier years' settle arrears, later months are
-- prepayments.
INSERT INTO 收款年月性质对应科目设置 (收费项目代号, 收费项目名称, 性质, 对应科目代号)
SELECT v.column1, v.column2, n.column1,
       CASE n.column1 WHEN '收当年' THEN v.column3 WHEN '收历年' THEN v.column4 ELSE v.column5 END
FROM (VALUES ('01', '物业管理费', '510101', '112201', '220301'),
             ('02', '水费', '510102', '112202', '220302'),
             ('03', '电费', '510103', '112202', '220302'),
             ('04', '停车费', '510104', '112203', '220303'),
             ('06', '公共能耗费', '510105', '112201', '220301')) AS v
CROSS JOIN (VALUES ('收当年'), ('收历年'), ('预收当年'), ('预收明年')) AS n;

-- Receipts of 东城物业部 for a voucher to gather, on a receipt book used up and written off
-- (SJ2026901), all before the last month, so the exchange screens' default search does not
-- list them. A household of 东城管理处 that pays at the desk settles its property and energy
-- fees of July to September 2025 in cash on 12 November 2026 (receipt 00000901).
INSERT INTO 票据入库单 (入库单编号, 票据类型编号, 起始编号, 终止编号) VALUES ('SJ2026901', '01', '00000901', '00000905');
INSERT INTO 票据领用记录 (票据领用记录编号, 领用部门代号) VALUES ('LY2026901', 'D01');
INSERT INTO 票据领用清单 (领用记录编号, 入库单编号, 核销日期, 归还日期) VALUES ('LY2026901', 'SJ2026901', '2026-11-20', NULL);
INSERT INTO 票据 (入库单编号, 票据编号)
SELECT 'SJ2026901', v.column1 FROM (VALUES ('00000901'), ('00000902'), ('00000903'), ('00000904'), ('00000905')) AS v
ORDER BY v.column1;
UPDATE WYZJ SET ZJ_SKRQ = '2026-11-12', 收款方式 = '现金', 收款人 = '张明', CZY_ID = '1001', 收入 = ZJ_JE,
       票据入库单编号 = 'SJ2026901', 发票号码 = '00000901', interacted = 0
WHERE ZJ_SKRQ IS NULL AND ZJ_CNY IN ('202507', '202508', '202509') AND ZJ_LX IN ('01', '06')
  AND ZH_ID = (SELECT Z.ZH_ID FROM 业主表 Z JOIN 室表 S ON S.S_ID = Z.S_ID JOIN 楼表 L ON L.L_ID = S.L_ID
               WHERE L.管理处 = '01' AND Z.说明 = '新进户' AND S.S_ID % 4 = 3 ORDER BY Z.ZH_ID LIMIT 1);
UPDATE 票据 SET 开票部门编号 = 'D01', 开票日期 = '2026-11-12', 收款日期 = '2026-11-12', 开票人 = '张明', 收款人 = '张明',
       收款方式 = '现金', 预开 = 0, 无需打印票据 = 0, 管理处 = '01', 税额 = 0,
       金额 = (SELECT SUM(W.ZJ_JE) FROM WYZJ W WHERE W.票据入库单编号 = 'SJ2026901' AND W.发票号码 = '00000901'),
       ZH_ID = (SELECT MIN(W.ZH_ID) FROM WYZJ W WHERE W.票据入库单编号 = 'SJ2026901' AND W.发票号码 = '00000901'),
       付款人 = (SELECT Z.姓名 FROM 业主表 Z WHERE Z.ZH_ID = (SELECT MIN(W.ZH_ID) FROM WYZJ W
                 WHERE W.票据入库单编号 = 'SJ2026901' AND W.发票号码 = '00000901'))
WHERE 入库单编号 = 'SJ2026901' AND 票据编号 = '00000901';
INSERT INTO 票据开票数据 (入库单编号, 票据编号, 票据id, 项目, 摘要, 单位, 数量, 单价, 金额, 税率, 税额, 科目代号, 收费项目代号, 非日常)
SELECT p.入库单编号, p.票据编号, p.ID, x.XM, '202507-09', '月', 3, SUM(W.ZJ_JE) / 3, SUM(W.ZJ_JE), 0, 0, x.对应科目, x.DH, 0
FROM 票据 p
JOIN WYZJ W ON W.票据入库单编号 = p.入库单编号 AND W.发票号码 = p.票据编号
JOIN SETUPSFXM x ON x.DH = W.ZJ_LX
WHERE p.入库单编号 = 'SJ2026901' AND p.票据编号 = '00000901'
GROUP BY p.入库单编号, p.票据编号, p.ID, x.XM, x.对应科目, x.DH
ORDER BY x.DH;

-- A car owner rents space B2 of 东城管理处 and paid its fees of December 2026 and January 2027
-- in cash on 5 November 2026 (receipt 00000902), which the voucher of 10 November booked as
-- prepayments: December's falls due now, for the transfer voucher of December.
INSERT INTO 车位申请登记表 (管理处, 车库编号, 车位编号, 车位ID, 车位名称, 车主姓名, 牌照号, 联系电话, 停车证编号, ZH_ID)
SELECT 管理处, 车库编号, 车位编号, ID, 'B2', '钱程', '沪G67890', '13911110007', 'TC0005', NULL
FROM 车位说明表 WHERE 管理处 = '01' AND 车库编号 = 'B' AND 车位编号 = '002';
INSERT INTO WYZJ (DJ_ID, ZJ_LX, ZJ_CNY, ZJ_JE, ZJ_DX, GYD, CZY_ID, updatedate, interacted, ZJ_SKRQ, 收款方式, 收款人, 收入,
                  票据入库单编号, 发票号码)
SELECT d.登记ID, '04', m.column1, 300, '叁佰圆整', d.管理处, '1001', '2026-11-05 09:30:00', 0, '2026-11-05', '现金', '张明', 300,
       'SJ2026901', '00000902'
FROM 车位申请登记表 d CROSS JOIN (VALUES ('202612'), ('202701')) AS m
WHERE d.管理处 = '01' AND d.车库编号 = 'B' AND d.车位编号 = '002'
ORDER BY d.登记ID, m.column1;
UPDATE 票据 SET 开票部门编号 = 'D01', 开票日期 = '2026-11-05', 收款日期 = '2026-11-05', 开票人 = '张明', 收款人 = '张明',
       收款方式 = '现金', 预开 = 0, 无需打印票据 = 0, 管理处 = '01', 税额 = 0, 金额 = 600, 付款人 = '钱程',
       DJ_ID = (SELECT D.登记ID FROM 车位申请登记表 D WHERE D.管理处 = '01' AND D.车库编号 = 'B' AND D.车位编号 = '002'),
       收款凭证编号 = 'I202611000001', 税额凭证编号 = 'I202611000001'
WHERE 入库单编号 = 'SJ2026901' AND 票据编号 = '00000902';
INSERT INTO 票据开票数据 (入库单编号, 票据编号, 票据id, 项目, 摘要, 单位, 数量, 单价, 金额, 税率, 税额, 科目代号, 收费项目代号, 非日常)
SELECT 入库单编号, 票据编号, ID, '停车费', '202612-01', '月', 2, 300, 600, 0, 0, '510104', '04', 0
FROM 票据 WHERE 入库单编号 = 'SJ2026901' AND 票据编号 = '00000902';

INSERT INTO 收入凭证 (凭证编号, 流水号, 收款部门编号, 凭证日期, 收款方式, 摘要, 金额, 制单人)
VALUES ('I202611000001', 1, 'D01', '2026-11-10', '现金', '预收当年停车费', 600, '张明');
INSERT INTO 收入凭证明细 (凭证ID, 序号, 摘要, 科目代号, 科目名称, 贷方金额)
SELECT v.ID, l.column1, l.column2, '220303', '预收停车费', 300
FROM 收入凭证 v CROSS JOIN (VALUES (1, '预收当年停车费'), (2, '预收明年停车费')) AS l
WHERE v.凭证编号 = 'I202611000001'
ORDER BY l.column1;
INSERT INTO 收入凭证附件清单 (凭证ID, 票据本编号, 票据编号, 付款人, 开票日期, 金额, 税额, 开票人, 收款人, 收款日期)
SELECT ID, 'SJ2026901', '00000902', ' 钱程', '2026-11-05', 600, 0, '张明', '张明', '2026-11-05'
FROM 收入凭证 WHERE 凭证编号 = 'I202611000001';

-- Five quota invoices of 10.00 sold for parking visitors on 14 November 2026, in cash.
UPDATE 票据 SET 开票部门编号 = 'D01', 开票日期 = '2026-11-14', 收款日期 = '2026-11-14', 开票人 = '张明', 收款人 = '张明',
       收款方式 = '现金', 预开 = 0, 无需打印票据 = 0, 管理处 = '01', 税额 = 0, 金额 = 10, 付款人 = '临时停车'
WHERE 入库单编号 = 'DE2026001' AND 票据编号 IN ('00005001', '00005002', '00005003', '00005004', '00005005');
INSERT INTO 票据开票数据 (入库单编号, 票据编号, 票据id, 项目, 摘要, 单位, 数量, 单价, 金额, 税率, 税额, 科目代号, 收费项目代号, 非日常)
SELECT 入库单编号, 票据编号, ID, '停车费', '临时停车', '次', 1, 10, 10, 0, 0, '510104', '04', 1
FROM 票据 WHERE 入库单编号 = 'DE2026001' AND 票据编号 IN ('00005001', '00005002', '00005003', '00005004', '00005005')
ORDER BY 票据编号;

-- The department's cashier gathers and confirms the vouchers.
INSERT INTO GroupPrivilege (GroupID, FormName, Popedom) VALUES ('G01', '收入凭证获取', 1);
