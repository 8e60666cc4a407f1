-- Demo notices: one payment-notice type (its layout files are written into the layouts
-- folder the first time a notice screen opens), the offices' texts of the dunning sheet,
-- a late-fee rate, and the notice screens in the property staff's rights.
INSERT INTO 通知单类型 (类型名称) VALUES ('物业费通知单');

UPDATE 设置管理处 SET 办公地址 = '建国路88弄1号底层', 办公地址_ENG = 'Ground Floor, No.1, Lane 88, Jianguo Road',
    GYD_Name_eng = 'Dongcheng Management Office', 联系电话1 = '021-63581200', 单位名称 = '东城物业管理有限公司',
    开户银行 = '工商银行建国路支行', 银行账号 = '1001 2345 6789 0001' WHERE GYD_DH = '01';
UPDATE 设置管理处 SET 办公地址 = '长宁路300弄5号底层', 办公地址_ENG = 'Ground Floor, No.5, Lane 300, Changning Road',
    GYD_Name_eng = 'Xicheng Management Office', 联系电话1 = '021-62257300', 单位名称 = '西城物业管理有限公司',
    开户银行 = '建设银行长宁路支行', 银行账号 = '3101 5678 1234 0002' WHERE GYD_DH = '02';

INSERT INTO 滞纳金费率 (代号, 日期, 计算方法, 费率) VALUES ('01', '2024-01-01', '按日万分之三', 0.0003);

INSERT INTO GroupPrivilege (GroupID, FormName, Popedom) VALUES ('G02', '付款通知书打印', 1);
INSERT INTO GroupPrivilege (GroupID, FormName, Popedom) VALUES ('G02', '催缴通知书打印', 1);
INSERT INTO GroupPrivilege (GroupID, FormName, Popedom) VALUES ('G02', '付费通知书格式设置', 1);
INSERT INTO GroupPrivilege (GroupID, FormName, Popedom) VALUES ('G02', '客户服务', 1);
INSERT INTO GroupPrivilege (GroupID, FormName, Popedom) VALUES ('G02', '欠费短信提醒', 1);
