-- Tables of the standards area. Portable DDL; {IDENTITY} and {BLOB} are filled in per database.

-- SETUPSFXM: filled outside the program
CREATE TABLE IF NOT EXISTS SETUPSFXM (
    ID {IDENTITY},
    BZ TEXT,
    DH TEXT,
    XM TEXT,
    XM_ENG TEXT,
    分段 TEXT,
    对应科目 TEXT,
    应税科目 TEXT,
    收费类别 TEXT,
    显示名称 TEXT,
    票据类型 TEXT,
    类别编号 TEXT,
    终止日期 TEXT,
    计算 TEXT,
    费率 TEXT
);

CREATE TABLE IF NOT EXISTS WYDJ (
    ID {IDENTITY},
    BZ NUMERIC(19,4),
    CZY_ID TEXT,
    DH TEXT,
    GYD TEXT,
    Histroy INTEGER DEFAULT 0,
    JE NUMERIC(19,4),
    SC TEXT,
    StDate TEXT,
    TZ_ID INTEGER,
    WenHao TEXT,
    ZH_ID INTEGER,
    ZL_ID INTEGER,
    interacted INTEGER,
    updatedate TEXT,
    代扣单位 TEXT,
    分等标准 TEXT,
    备注 TEXT,
    类型 TEXT,
    计算方式 TEXT,
    银行划转 INTEGER DEFAULT 0
);

CREATE TABLE IF NOT EXISTS 分等收费标准明细 (
    ID {IDENTITY},
    分等代号 TEXT,
    取消年月 INTEGER,
    对应科目 TEXT,
    对应科目编号 TEXT,
    执行年月 INTEGER,
    比例 DOUBLE PRECISION,
    金额 NUMERIC(19,4),
    项目名称 TEXT,
    项目编号 TEXT
);

CREATE TABLE IF NOT EXISTS 分等收费标准记录 (
    ID {IDENTITY},
    代号 TEXT,
    开始年月 INTEGER,
    精度 TEXT,
    金额 NUMERIC(19,4)
);

CREATE TABLE IF NOT EXISTS 日常收费标准调整签报明细 (
    ID {IDENTITY},
    S_ID INTEGER,
    分等标准 TEXT,
    单价 NUMERIC(19,4),
    原金额 NUMERIC(19,4),
    差额 NUMERIC(19,4),
    新金额 NUMERIC(19,4),
    签报编号 TEXT
);

CREATE TABLE IF NOT EXISTS 税控盘收费项目设置 (
    ID {IDENTITY},
    DH TEXT,
    SKDH TEXT,
    SKXM TEXT,
    应税科目 TEXT,
    税率 DOUBLE PRECISION,
    管理处 TEXT
);

CREATE TABLE IF NOT EXISTS 签报情况表 (
    ID {IDENTITY},
    Sc TEXT,
    ZH_ID INTEGER,
    作废 TEXT,
    作废日期 TEXT,
    发送 TEXT,
    同意修改 INTEGER,
    处理人 TEXT,
    备注 TEXT,
    审批日期 TEXT,
    房屋性质 TEXT,
    报空管理费 TEXT,
    拟稿人 TEXT,
    拟稿日期 TEXT,
    提交日期 TEXT,
    收费项目 TEXT,
    数据修改日期 TEXT,
    文号字 TEXT,
    流水号 INTEGER,
    用户代号 TEXT,
    签报事由 TEXT,
    签报性质 TEXT,
    签报标题 TEXT,
    签报类型 TEXT,
    管理处 TEXT,
    类型详细 TEXT,
    精度 TEXT,
    结束 TEXT,
    结果 TEXT,
    自动修改 TEXT,
    计算方式 TEXT,
    调整日期 TEXT,
    调整金额 NUMERIC(19,4),
    部门编号 TEXT
);

-- 签报流程: filled outside the program
CREATE TABLE IF NOT EXISTS 签报流程 (
    ID {IDENTITY},
    流程代号 TEXT,
    流程名称 TEXT,
    签报类别 TEXT,
    终止日期 TEXT,
    设置日期 TEXT,
    部门类别 TEXT
);

-- 签报流程设置: filled outside the program
CREATE TABLE IF NOT EXISTS 签报流程设置 (
    岗位编号 TEXT,
    流程代号 TEXT,
    部门编号 TEXT,
    顺序 INTEGER
);

CREATE TABLE IF NOT EXISTS 签报流转情况表 (
    ID {IDENTITY},
    同意 INTEGER,
    审批人 TEXT,
    岗位编号 TEXT,
    意见 TEXT,
    日期 TEXT,
    流程序 INTEGER,
    签报文号 TEXT,
    部门编号 TEXT,
    附加流程 INTEGER,
    顺序 INTEGER
);

