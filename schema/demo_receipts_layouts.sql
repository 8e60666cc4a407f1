-- Demo receipt layouts: one pre-printed receipt per department, 210 by 105 mm, with generated
-- numbers in the department's own book ZDSJ<nn>. Title, unit, date and number, payer and
-- address, five lines of 项目 / 摘要 / 金额, the total, the total in capitals, issuer and remark.

INSERT INTO 票据自定义格式 (部门编号, 格式名称, 高, 宽, 编号字, 票据管理, 份数)
VALUES ('D00', '公司总部收款收据', 105, 210, 'ZDSJ00', 0, 0),
       ('D01', '东城物业部收款收据', 105, 210, 'ZDSJ01', 0, 0),
       ('D02', '西城物业部收款收据', 105, 210, 'ZDSJ02', 0, 0);

-- The frame: outer rules two dots wide, the table's rows and columns one.
INSERT INTO 票据自定义格式线 (格式ID, X1, Y1, X2, Y2, W)
SELECT f.ID, v.column2, v.column3, v.column4, v.column5, v.column6
FROM 票据自定义格式 f
CROSS JOIN (VALUES (1, 10, 30, 200, 30, 2), (2, 10, 37, 200, 37, 1), (3, 10, 44, 200, 44, 1),
                   (4, 10, 51, 200, 51, 1), (5, 10, 58, 200, 58, 1), (6, 10, 65, 200, 65, 1),
                   (7, 10, 72, 200, 72, 1), (8, 10, 79, 200, 79, 1), (9, 10, 86, 200, 86, 2),
                   (10, 10, 30, 10, 86, 2), (11, 200, 30, 200, 86, 2), (12, 60, 30, 60, 72, 1),
                   (13, 150, 30, 150, 79, 1)) AS v
WHERE f.编号字 IN ('ZDSJ00', 'ZDSJ01', 'ZDSJ02')
ORDER BY f.ID, v.column1;

INSERT INTO 票据自定义格式文字 (格式ID, 内容, L, T, 字体, 字号, 粗体)
SELECT f.ID, v.column2, v.column3, v.column4, v.column5, v.column6, v.column7
FROM 票据自定义格式 f
CROSS JOIN (VALUES (1, '收  款  收  据', 83, 6, '黑体', 18, 1), (2, 'No.', 160, 9, '宋体', 10.5, 0),
                   (3, '开票日期：', 140, 16, '宋体', 10.5, 0), (4, '交款人：', 10, 23, '宋体', 10.5, 0),
                   (5, '地址：', 95, 23, '宋体', 10.5, 0), (6, '项    目', 27, 31.5, '宋体', 10.5, 1),
                   (7, '摘    要', 97, 31.5, '宋体', 10.5, 1), (8, '金额（元）', 164, 31.5, '宋体', 10.5, 1),
                   (9, '合计（小写）', 12, 73.5, '宋体', 10.5, 0), (10, '合计人民币（大写）', 12, 80.5, '宋体', 10.5, 0),
                   (11, '收款单位（盖章）', 10, 90, '宋体', 10.5, 0), (12, '开票人：', 120, 90, '宋体', 10.5, 0),
                   (13, '备注：', 10, 97, '宋体', 10.5, 0)) AS v
WHERE f.编号字 IN ('ZDSJ00', 'ZDSJ01', 'ZDSJ02')
ORDER BY f.ID, v.column1;

-- The receiving unit is the department that owns the layout.
INSERT INTO 票据自定义格式文字 (格式ID, 内容, L, T, 字体, 字号, 粗体)
SELECT f.ID, '收款单位：' || d.职能部门名称, 10, 16, '宋体', 10.5, 0
FROM 票据自定义格式 f
JOIN 职能部门new d ON d.职能部门编号 = f.部门编号
WHERE f.编号字 IN ('ZDSJ00', 'ZDSJ01', 'ZDSJ02')
ORDER BY f.ID;

INSERT INTO 票据自定义格式内容 (格式ID, 内容, L, T, W, 行, 字体, 字号, 粗体)
SELECT f.ID, v.column2, v.column3, v.column4, v.column5, 1, '宋体', 10.5, 0
FROM 票据自定义格式 f
CROSS JOIN (VALUES (1, '票据编号', 168, 9, 32), (2, '开票日期', 158, 16, 42), (3, '付款人', 25, 23, 66),
                   (4, '地址', 106, 23, 94), (5, '合计金额', 152, 73.5, 46), (6, '大写', 50, 80.5, 148),
                   (7, '开票人', 135, 90, 40), (8, '备注', 21, 97, 120)) AS v
WHERE f.编号字 IN ('ZDSJ00', 'ZDSJ01', 'ZDSJ02')
ORDER BY f.ID, v.column1;

-- Five receipt lines, 7 mm apart.
INSERT INTO 票据自定义格式内容 (格式ID, 内容, L, T, W, 行, 字体, 字号, 粗体)
SELECT f.ID, c.column2, c.column3, 38.5 + 7 * (n.column1 - 1), c.column4, n.column1, '宋体', 10.5, 0
FROM 票据自定义格式 f
CROSS JOIN (VALUES (1), (2), (3), (4), (5)) AS n
CROSS JOIN (VALUES (1, '项目', 12, 46), (2, '摘要', 62, 86), (3, '金额', 152, 46)) AS c
WHERE f.编号字 IN ('ZDSJ00', 'ZDSJ01', 'ZDSJ02')
ORDER BY f.ID, n.column1, c.column1;
