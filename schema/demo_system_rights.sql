-- The demo rights of the screens built since the first demo posts: G01 cashier, G02
-- property and receivables, G03 statistics (see demo_system.sql for the groups and posts,
-- and the other demo files for the rights of their own screens).
INSERT INTO GroupPrivilege (GroupID, FormName, Popedom) VALUES ('G02', '应收帐款生成', 1);
INSERT INTO GroupPrivilege (GroupID, FormName, Popedom) VALUES ('G02', '应收帐款调整', 1);
INSERT INTO GroupPrivilege (GroupID, FormName, Popedom) VALUES ('G02', '停车应收帐款调整', 1);
INSERT INTO GroupPrivilege (GroupID, FormName, Popedom) VALUES ('G02', '应收帐完整性核对', 1);
INSERT INTO GroupPrivilege (GroupID, FormName, Popedom) VALUES ('G02', '应收差额生成', 1);
INSERT INTO GroupPrivilege (GroupID, FormName, Popedom) VALUES ('G02', '自定义票据格式设置', 1);
-- Every statistics entry goes to the statistics group; an entry lights up once its screen is built.
INSERT INTO GroupPrivilege (GroupID, FormName, Popedom) VALUES ('G03', '住户台帐', 1);
INSERT INTO GroupPrivilege (GroupID, FormName, Popedom) VALUES ('G03', '楼室台帐', 1);
INSERT INTO GroupPrivilege (GroupID, FormName, Popedom) VALUES ('G03', '空房情况统计', 1);
INSERT INTO GroupPrivilege (GroupID, FormName, Popedom) VALUES ('G03', '应收帐销账情况', 1);
INSERT INTO GroupPrivilege (GroupID, FormName, Popedom) VALUES ('G03', '收款分析', 1);
INSERT INTO GroupPrivilege (GroupID, FormName, Popedom) VALUES ('G03', '日常收费项目收款日报表', 1);
INSERT INTO GroupPrivilege (GroupID, FormName, Popedom) VALUES ('G03', '收款日报表', 1);
INSERT INTO GroupPrivilege (GroupID, FormName, Popedom) VALUES ('G03', '开票数据统计', 1);
INSERT INTO GroupPrivilege (GroupID, FormName, Popedom) VALUES ('G03', '收款汇总表', 1);
INSERT INTO GroupPrivilege (GroupID, FormName, Popedom) VALUES ('G03', '月报表', 1);
INSERT INTO GroupPrivilege (GroupID, FormName, Popedom) VALUES ('G03', '综合月报表B', 1);
INSERT INTO GroupPrivilege (GroupID, FormName, Popedom) VALUES ('G03', '综合月报表C', 1);
INSERT INTO GroupPrivilege (GroupID, FormName, Popedom) VALUES ('G03', '分等综合月报表', 1);
INSERT INTO GroupPrivilege (GroupID, FormName, Popedom) VALUES ('G03', '欠收与溢收汇总', 1);
INSERT INTO GroupPrivilege (GroupID, FormName, Popedom) VALUES ('G03', '项目实收年度汇总', 1);
INSERT INTO GroupPrivilege (GroupID, FormName, Popedom) VALUES ('G03', '签报情况统计', 1);
INSERT INTO GroupPrivilege (GroupID, FormName, Popedom) VALUES ('G03', '减免情况统计', 1);
INSERT INTO GroupPrivilege (GroupID, FormName, Popedom) VALUES ('G03', '能耗环比分析图表', 1);
INSERT INTO GroupPrivilege (GroupID, FormName, Popedom) VALUES ('G03', '能耗同比分析图表', 1);
INSERT INTO GroupPrivilege (GroupID, FormName, Popedom) VALUES ('G03', '能耗分析统计图表', 1);
INSERT INTO GroupPrivilege (GroupID, FormName, Popedom) VALUES ('G03', '项目欠费统计', 1);
INSERT INTO GroupPrivilege (GroupID, FormName, Popedom) VALUES ('G03', '项目欠费汇总统计', 1);
INSERT INTO GroupPrivilege (GroupID, FormName, Popedom) VALUES ('G03', '项目溢收统计', 1);
INSERT INTO GroupPrivilege (GroupID, FormName, Popedom) VALUES ('G03', '项目溢收汇总统计', 1);
INSERT INTO GroupPrivilege (GroupID, FormName, Popedom) VALUES ('G03', '收缴考核', 1);
-- G05 keeps the property register through the hub (房产数据管理): the property clerk of 东城.
INSERT INTO GroupPrivilege (GroupID, FormName, Popedom) VALUES ('G05', '房产数据管理', 1);
INSERT INTO 岗位权限设置 (组代号, 岗位代号, 授权) VALUES ('G05', 'P02', 1);
