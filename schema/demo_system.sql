-- Demo staff, departments, posts and rights.
INSERT INTO 职能部门类别 (部门类别代号, 部门类别名称) VALUES ('K1', '管理处');
INSERT INTO 职能部门类别 (部门类别代号, 部门类别名称) VALUES ('K2', '职能部门');

INSERT INTO 职能部门new (职能部门编号, 职能部门名称, 职能部门类别代号) VALUES ('D00', '公司总部', 'K2');
INSERT INTO 职能部门new (职能部门编号, 职能部门名称, 职能部门类别代号) VALUES ('D01', '东城物业部', 'K1');
INSERT INTO 职能部门new (职能部门编号, 职能部门名称, 职能部门类别代号) VALUES ('D02', '西城物业部', 'K1');

INSERT INTO 岗位类别 (岗位类别编号, 岗位类别名称) VALUES ('C1', '管理岗位');
INSERT INTO 岗位类别 (岗位类别编号, 岗位类别名称) VALUES ('C2', '操作岗位');

INSERT INTO 岗位信息new (岗位代号, 岗位名称, 职能部门代号, 岗位类别代号, 工号) VALUES ('P01', '收费员', 'D01', 'C2', '1001');
INSERT INTO 岗位信息new (岗位代号, 岗位名称, 职能部门代号, 岗位类别代号, 工号) VALUES ('P02', '管理员', 'D01', 'C1', '1002');
INSERT INTO 岗位信息new (岗位代号, 岗位名称, 职能部门代号, 岗位类别代号, 工号) VALUES ('P03', '主管', 'D02', 'C1', '1002');
INSERT INTO 岗位信息new (岗位代号, 岗位名称, 职能部门代号, 岗位类别代号, 工号) VALUES ('P04', '经理', 'D00', 'C1', '1004');
INSERT INTO 岗位信息new (岗位代号, 岗位名称, 职能部门代号, 岗位类别代号, 工号) VALUES ('P05', '收费员', 'D02', 'C2', '1005');

-- 1001 holds one post; 1002 two; 1003 has left; 1004 is the manager with every office.
INSERT INTO 员工档案 (工号, 姓名, 帐号密码, 离职日期) VALUES ('1001', '张明', '1234', NULL);
INSERT INTO 员工档案 (工号, 姓名, 帐号密码, 离职日期) VALUES ('1002', '李华', '1234', NULL);
INSERT INTO 员工档案 (工号, 姓名, 帐号密码, 离职日期) VALUES ('1003', '王强', '1234', '2025-06-30');
INSERT INTO 员工档案 (工号, 姓名, 帐号密码, 离职日期) VALUES ('1004', '赵敏', '1234', NULL);
INSERT INTO 员工档案 (工号, 姓名, 帐号密码, 离职日期) VALUES ('1005', '陈静', '1234', NULL);

INSERT INTO 岗位员工new (员工代号, 岗位代号, 主要岗位, 离岗日期) VALUES ('1001', 'P01', 1, NULL);
INSERT INTO 岗位员工new (员工代号, 岗位代号, 主要岗位, 离岗日期) VALUES ('1002', 'P02', 1, NULL);
INSERT INTO 岗位员工new (员工代号, 岗位代号, 主要岗位, 离岗日期) VALUES ('1002', 'P03', 0, NULL);
INSERT INTO 岗位员工new (员工代号, 岗位代号, 主要岗位, 离岗日期) VALUES ('1002', 'P05', 0, '2024-12-31');
INSERT INTO 岗位员工new (员工代号, 岗位代号, 主要岗位, 离岗日期) VALUES ('1003', 'P01', 1, NULL);
INSERT INTO 岗位员工new (员工代号, 岗位代号, 主要岗位, 离岗日期) VALUES ('1004', 'P04', 1, NULL);
INSERT INTO 岗位员工new (员工代号, 岗位代号, 主要岗位, 离岗日期) VALUES ('1005', 'P05', 1, NULL);

-- Rights groups: G01 cashier, G02 property, G03 statistics, G04 takes one entry back.
INSERT INTO GroupPrivilege (GroupID, FormName, Popedom) VALUES ('G01', '收费处理', 1);
INSERT INTO GroupPrivilege (GroupID, FormName, Popedom) VALUES ('G01', '日常收费处理', 1);
INSERT INTO GroupPrivilege (GroupID, FormName, Popedom) VALUES ('G01', '大业主收款处理', 1);
INSERT INTO GroupPrivilege (GroupID, FormName, Popedom) VALUES ('G01', '应收帐款处理', 1);
INSERT INTO GroupPrivilege (GroupID, FormName, Popedom) VALUES ('G01', '应收帐款生成', 1);
INSERT INTO GroupPrivilege (GroupID, FormName, Popedom) VALUES ('G02', '产业信息管理', 1);
INSERT INTO GroupPrivilege (GroupID, FormName, Popedom) VALUES ('G02', '房产信息', 1);
INSERT INTO GroupPrivilege (GroupID, FormName, Popedom) VALUES ('G02', '房屋性质变更', 1);
INSERT INTO GroupPrivilege (GroupID, FormName, Popedom) VALUES ('G02', '业户信息管理', 1);
INSERT INTO GroupPrivilege (GroupID, FormName, Popedom) VALUES ('G02', '业户入住或信息修正处理', 1);
INSERT INTO GroupPrivilege (GroupID, FormName, Popedom) VALUES ('G02', '业户分等收费标准', 1);
INSERT INTO GroupPrivilege (GroupID, FormName, Popedom) VALUES ('G02', '应收帐款处理', 1);
INSERT INTO GroupPrivilege (GroupID, FormName, Popedom) VALUES ('G02', '日常收费标准调整签报', 1);
INSERT INTO GroupPrivilege (GroupID, FormName, Popedom) VALUES ('G02', '系统设置WY', 1);
INSERT INTO GroupPrivilege (GroupID, FormName, Popedom) VALUES ('G02', '项目信息', 1);
INSERT INTO GroupPrivilege (GroupID, FormName, Popedom) VALUES ('G02', '分等收费标准设置', 1);
INSERT INTO GroupPrivilege (GroupID, FormName, Popedom) VALUES ('G03', '统计汇总', 1);
INSERT INTO GroupPrivilege (GroupID, FormName, Popedom) VALUES ('G03', '房产汇总', 1);
INSERT INTO GroupPrivilege (GroupID, FormName, Popedom) VALUES ('G03', '收费汇总', 1);
INSERT INTO GroupPrivilege (GroupID, FormName, Popedom) VALUES ('G04', '房屋性质变更', 0);
INSERT INTO GroupPrivilege (GroupID, FormName, Popedom) VALUES ('G04', '项目信息', 0);

INSERT INTO 岗位权限设置 (组代号, 岗位代号, 授权) VALUES ('G01', 'P01', 1);
INSERT INTO 岗位权限设置 (组代号, 岗位代号, 授权) VALUES ('G02', 'P02', 1);
INSERT INTO 岗位权限设置 (组代号, 岗位代号, 授权) VALUES ('G04', 'P02', 1);
INSERT INTO 岗位权限设置 (组代号, 岗位代号, 授权) VALUES ('G03', 'P03', 1);
INSERT INTO 岗位权限设置 (组代号, 岗位代号, 授权) VALUES ('G01', 'P03', 0);
INSERT INTO 岗位权限设置 (组代号, 岗位代号, 授权) VALUES ('G01', 'P04', 1);
INSERT INTO 岗位权限设置 (组代号, 岗位代号, 授权) VALUES ('G02', 'P04', 1);
INSERT INTO 岗位权限设置 (组代号, 岗位代号, 授权) VALUES ('G03', 'P04', 1);
INSERT INTO 岗位权限设置 (组代号, 岗位代号, 授权) VALUES ('G01', 'P05', 1);
INSERT INTO 岗位权限设置 (组代号, 岗位代号, 授权) VALUES ('G02', 'P05', 1);

INSERT INTO 专项审核权限表 (类型, 部门代号, 岗位代号) VALUES ('项目管理', 'D00', 'P04');
INSERT INTO 专项审核权限表 (类型, 部门代号, 岗位代号) VALUES ('项目管理', 'D01', 'P02');
