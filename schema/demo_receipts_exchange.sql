-- Demo data of the settlement and the receipt exchange.
-- The receipt types: 02 is a detailed tax invoice (the settlement's receipt books), 01 a receipt.
UPDATE 票据类型 SET 类别 = '发票', 摘要 = 1, 项目 = 1, 单价 = 1, 数量 = 1, 行数 = 8 WHERE 票据类型代号 = '02';
UPDATE 票据类型 SET 类别 = '收据' WHERE 票据类型代号 IN ('01', '03');

-- The cashiers' bank cards, for refunds paid by reimbursement voucher.
INSERT INTO 银行卡设置 (员工编号, 卡号, 卡名, 银行) VALUES ('1001', '6222020200112233445', '借记卡', '中国工商银行');
INSERT INTO 银行卡设置 (员工编号, 卡号, 卡名, 银行) VALUES ('1005', '6217000011223344556', '借记卡', '中国建设银行');

-- A household of 东城管理处 ready to settle before it moves out: it pays by bank withholding,
-- which collected its receivables through September 2025, but its energy fee of April 2025 is
-- still open. Settled with 结账日期 2025-08-31 and 调整日期 2025-10-31, April is collected on a
-- receipt, the advance of August and September is refunded by reimbursement voucher, October
-- is closed and November and December are deleted; then it can move out.
UPDATE WYZJ SET ZJ_SKRQ = NULL, 收款方式 = NULL, 收款人 = NULL, 收入 = NULL
WHERE ZJ_LX = '06' AND ZJ_CNY = '202504'
  AND ZH_ID = (SELECT Z.ZH_ID FROM 业主表 Z JOIN 室表 S ON S.S_ID = Z.S_ID JOIN 楼表 L ON L.L_ID = S.L_ID
               WHERE L.管理处 = '01' AND Z.说明 = '新进户' AND S.S_ID % 4 = 1 ORDER BY Z.ZH_ID LIMIT 1);

-- A receipt type of internal receipts with a book of 东城物业部, two of whose receipts of December
-- and a tax invoice of November (FP2026001, cancelled by a red-letter invoice when exchanged)
-- one household asks to have exchanged for one tax invoice; all paid in cash.
INSERT INTO 票据类型 (票据类型代号, 票据类型, 定额, 无票据编号, 行数, 面值, 税控, 类别) VALUES ('04', '内部收据', 0, 0, NULL, NULL, 0, '收据');
INSERT INTO 票据入库单 (入库单编号, 票据类型编号, 起始编号, 终止编号) VALUES ('NB2026001', '04', '00000001', '00000010');
INSERT INTO 票据领用记录 (票据领用记录编号, 领用部门代号) VALUES ('LY2026003', 'D01');
INSERT INTO 票据领用清单 (领用记录编号, 入库单编号, 核销日期, 归还日期) VALUES ('LY2026003', 'NB2026001', NULL, NULL);
INSERT INTO 票据 (入库单编号, 票据编号)
SELECT 'NB2026001', v.column1
FROM (VALUES ('00000001'), ('00000002'), ('00000003'), ('00000004'), ('00000005'), ('00000006'), ('00000007'),
             ('00000008'), ('00000009'), ('00000010')) AS v
ORDER BY v.column1;
UPDATE 票据 SET 开票部门编号 = 'D01', 开票日期 = CASE 票据编号 WHEN '00000001' THEN '2026-12-05' ELSE '2026-12-10' END,
       收款日期 = CASE 票据编号 WHEN '00000001' THEN '2026-12-05' ELSE '2026-12-10' END,
       开票人 = '张明', 收款人 = '张明', 收款方式 = '现金', 预开 = 0, 无需打印票据 = 1, 管理处 = '01',
       金额 = CASE 票据编号 WHEN '00000001' THEN 300 ELSE 150 END, 税额 = 0,
       付款人 = (SELECT Z.姓名 FROM 业主表 Z JOIN 室表 S ON S.S_ID = Z.S_ID JOIN 楼表 L ON L.L_ID = S.L_ID
                WHERE L.管理处 = '01' AND Z.说明 = '新进户' ORDER BY Z.ZH_ID LIMIT 1 OFFSET 2),
       ZH_ID = (SELECT Z.ZH_ID FROM 业主表 Z JOIN 室表 S ON S.S_ID = Z.S_ID JOIN 楼表 L ON L.L_ID = S.L_ID
                WHERE L.管理处 = '01' AND Z.说明 = '新进户' ORDER BY Z.ZH_ID LIMIT 1 OFFSET 2)
WHERE 入库单编号 = 'NB2026001' AND 票据编号 IN ('00000001', '00000002');
UPDATE 票据 SET 开票部门编号 = 'D01', 开票日期 = '2026-11-20', 收款日期 = '2026-11-20', 开票人 = '张明', 收款人 = '张明',
       收款方式 = '现金', 预开 = 0, 无需打印票据 = 0, 管理处 = '01', 金额 = 212, 税额 = 12,
       付款人 = (SELECT Z.姓名 FROM 业主表 Z JOIN 室表 S ON S.S_ID = Z.S_ID JOIN 楼表 L ON L.L_ID = S.L_ID
                WHERE L.管理处 = '01' AND Z.说明 = '新进户' ORDER BY Z.ZH_ID LIMIT 1 OFFSET 2),
       ZH_ID = (SELECT Z.ZH_ID FROM 业主表 Z JOIN 室表 S ON S.S_ID = Z.S_ID JOIN 楼表 L ON L.L_ID = S.L_ID
                WHERE L.管理处 = '01' AND Z.说明 = '新进户' ORDER BY Z.ZH_ID LIMIT 1 OFFSET 2)
WHERE 入库单编号 = 'FP2026001' AND 票据编号 = '00001001';
INSERT INTO 票据开票数据 (入库单编号, 票据编号, 票据id, 项目, 摘要, 单位, 数量, 单价, 金额, 税率, 税额, 科目代号, 应税科目, 收费项目代号, 非日常)
SELECT p.入库单编号, p.票据编号, p.ID, v.column3, v.column4, '月', v.column5, v.column6, v.column7, v.column8, v.column9,
       v.column10, v.column11, v.column12, 1
FROM 票据 p
JOIN (VALUES ('NB2026001', '00000001', '物业管理费', '202612', 2, 100, 200, 0, 0, '510101', NULL, '01'),
             ('NB2026001', '00000001', '停车费', '202612', 1, 100, 100, 0, 0, '510104', NULL, '04'),
             ('NB2026001', '00000002', '物业管理费', '202701', 1, 100, 100, 0, 0, '510101', NULL, '01'),
             ('NB2026001', '00000002', '停车费', '202701', 1, 50, 50, 0, 0, '510104', NULL, '04'),
             ('FP2026001', '00001001', '物业管理费', '202611', 2, 106, 212, 0.06, 12, '510101', '22210101', '01')) AS v
  ON v.column1 = p.入库单编号 AND v.column2 = p.票据编号
ORDER BY p.ID, v.column12;

-- The menu entries of the settlement and the exchange for the cashier's post.
INSERT INTO GroupPrivilege (GroupID, FormName, Popedom) VALUES ('G01', '应收账款结账', 1);
INSERT INTO GroupPrivilege (GroupID, FormName, Popedom) VALUES ('G01', '内部凭证更换税控发票', 1);
INSERT INTO GroupPrivilege (GroupID, FormName, Popedom) VALUES ('G01', '票据调换处理', 1);

-- The offices' numbering of tax-control exchanges (日常收费处理 → 开票项目设置): 888 followed by the
-- exchange's number from 00000001, so that an exchange or swap with printing can export.
UPDATE 设置管理处 SET 编号字 = 888, 起始编号 = 1 WHERE GYD_DH IN ('01', '02') AND 编号字 IS NULL;

-- The tax goods item of the public energy fee in both offices (collected at cost on behalf of the
-- supplier, at rate 0), so that a receipt holding it can be swapped or exchanged for a printed
-- tax invoice.
INSERT INTO 税控盘收费项目设置 (管理处, DH, SKDH, SKXM, 税率, 应税科目)
SELECT v.column1, '06', '6130000', '代收公共能耗费', 0, '22210105'
FROM (VALUES ('01'), ('02')) AS v
WHERE NOT EXISTS (SELECT 1 FROM 税控盘收费项目设置 t WHERE t.管理处 = v.column1 AND t.DH = '06')
ORDER BY v.column1;
