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
