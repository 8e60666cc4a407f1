-- Demo data of large-owner collection and bank withholding: the offices each department
-- manages, 东城管理处's merchant number and business type, the bank-account households
-- paying their property and energy fees by bank transfer, an electronic-receipt book for
-- the bulk invoices, and the menu rights of the cashier's post.

INSERT INTO 职能部门对应管理项目设置 (职能部门编号, 管理处代号, 终止日期) VALUES ('D01', '01', NULL);
INSERT INTO 职能部门对应管理项目设置 (职能部门编号, 管理处代号, 终止日期) VALUES ('D02', '02', NULL);

UPDATE 设置管理处 SET 银联账号 = '898310048990001', 代收业务类型 = '10703' WHERE GYD_DH = '01';

UPDATE WYDJ SET 银行划转 = 1
WHERE Histroy = 0 AND DH IN ('01', '06') AND ZH_ID IN (SELECT ZH_ID FROM 业主表 WHERE 说明 = '新进户' AND 账号 IS NOT NULL);

INSERT INTO 票据入库单 (入库单编号, 票据类型编号, 起始编号, 终止编号) VALUES ('DZ2026001', '03', '00008001', '00008040');
INSERT INTO 票据领用清单 (领用记录编号, 入库单编号, 核销日期, 归还日期) VALUES ('LY2026001', 'DZ2026001', NULL, NULL);
INSERT INTO 票据 (入库单编号, 票据编号)
SELECT 'DZ2026001', substr('00000000' || CAST(8000 + t.column1 * 10 + u.column1 AS TEXT), length(CAST(8000 + t.column1 * 10 + u.column1 AS TEXT)) + 1, 8)
FROM (VALUES (0), (1), (2), (3)) AS t
CROSS JOIN (VALUES (1), (2), (3), (4), (5), (6), (7), (8), (9), (10)) AS u
ORDER BY t.column1, u.column1;

INSERT INTO GroupPrivilege (GroupID, FormName, Popedom) VALUES ('G01', '银行扣缴', 1);
