-- Tables of the system area. Portable DDL; {IDENTITY} and {BLOB} are filled in per database.

-- GroupPrivilege: filled outside the program
CREATE TABLE IF NOT EXISTS GroupPrivilege (
    FormName TEXT,
    GroupID TEXT,
    Popedom INTEGER
);

-- WYYH: filled outside the program
CREATE TABLE IF NOT EXISTS WYYH (
    L_ID INTEGER,
    MX_ID INTEGER,
    S_ID INTEGER,
    YH_CLBZ INTEGER,
    YH_je NUMERIC(19,4),
    YH_zfrq TEXT
);

-- 专项审核权限表: filled outside the program
CREATE TABLE IF NOT EXISTS 专项审核权限表 (
    ID {IDENTITY},
    岗位代号 TEXT,
    类型 TEXT,
    部门代号 TEXT
);

-- 员工档案: filled outside the program
CREATE TABLE IF NOT EXISTS 员工档案 (
    姓名 TEXT,
    工号 TEXT,
    帐号密码 TEXT,
    离职日期 TEXT
);

-- 岗位信息new: filled outside the program
CREATE TABLE IF NOT EXISTS 岗位信息new (
    岗位代号 TEXT,
    岗位名称 TEXT,
    岗位类别代号 TEXT,
    工号 TEXT,
    终止日期 TEXT,
    职能部门代号 TEXT
);

-- 岗位员工new: filled outside the program
CREATE TABLE IF NOT EXISTS 岗位员工new (
    主要岗位 INTEGER,
    员工代号 TEXT,
    岗位代号 TEXT,
    离岗日期 TEXT
);

-- 岗位权限设置: filled outside the program
CREATE TABLE IF NOT EXISTS 岗位权限设置 (
    ID {IDENTITY},
    岗位代号 TEXT,
    授权 INTEGER,
    组代号 TEXT
);

-- 岗位类别: filled outside the program
CREATE TABLE IF NOT EXISTS 岗位类别 (
    岗位类别名称 TEXT,
    岗位类别编号 TEXT
);

-- 房产信息编辑设定: filled outside the program
CREATE TABLE IF NOT EXISTS 房产信息编辑设定 (
    日期 TEXT,
    管理处 TEXT,
    锁定 INTEGER
);

-- 职能部门new: filled outside the program
CREATE TABLE IF NOT EXISTS 职能部门new (
    终止日期 TEXT,
    职能部门名称 TEXT,
    职能部门类别代号 TEXT,
    职能部门编号 TEXT
);

-- 职能部门类别: filled outside the program
CREATE TABLE IF NOT EXISTS 职能部门类别 (
    部门类别代号 TEXT,
    部门类别名称 TEXT
);

-- 自定义查询: filled outside the program
CREATE TABLE IF NOT EXISTS 自定义查询 (
    查询名称 TEXT,
    查询字符串 TEXT
);

