-- Tables of the notices area. Portable DDL; {IDENTITY} and {BLOB} are filled in per database.

CREATE TABLE IF NOT EXISTS 单元表具设置 (
    设置ID {IDENTITY},
    ZH_ID INTEGER,
    倍率 DOUBLE PRECISION,
    固定单价 NUMERIC(19,4),
    固定补贴 INTEGER,
    固定补贴金额 NUMERIC(19,4),
    处理流程 INTEGER,
    备注 TEXT,
    收附加费 INTEGER,
    终止日期 TEXT,
    表具属性编号 TEXT,
    表具种类 TEXT,
    表具编号 TEXT,
    谷时起始抄见数 DOUBLE PRECISION,
    起始年月 TEXT,
    起始抄见数 DOUBLE PRECISION,
    附加费费率 DOUBLE PRECISION,
    附加费项目ID TEXT,
    项目ID TEXT
);

CREATE TABLE IF NOT EXISTS 发送短信表 (
    ID {IDENTITY},
    发送内容 TEXT,
    发送时间 TEXT,
    电话号码 TEXT,
    部门代号 TEXT
);

-- 滞纳金费率: filled outside the program
CREATE TABLE IF NOT EXISTS 滞纳金费率 (
    代号 TEXT,
    日期 TEXT,
    计算方法 TEXT,
    费率 DOUBLE PRECISION
);

CREATE TABLE IF NOT EXISTS 通知单类型 (
    ID {IDENTITY},
    类型名称 TEXT
);

