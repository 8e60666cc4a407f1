-- Tables of the receivables area. Portable DDL; {IDENTITY} and {BLOB} are filled in per database.

CREATE TABLE IF NOT EXISTS HBDD (
    DZ TEXT,
    DaXie TEXT,
    FWXZ_DH TEXT,
    HB_ID {IDENTITY},
    JinE NUMERIC(19,4),
    LXTJ TEXT,
    S_CYBH TEXT,
    S_sh TEXT,
    ZH_ID INTEGER,
    ZH_Name TEXT,
    ZJ_CNY TEXT,
    ZJ_CNY1 TEXT
);

CREATE TABLE IF NOT EXISTS WYSZ (
    CZY_ID TEXT,
    QC_ID INTEGER,
    SZ_SZRQ TEXT,
    SZ_je NUMERIC(19,4),
    interacted INTEGER,
    sz_cny TEXT,
    updatedate TEXT
);

-- WYZF: filled outside the program
CREATE TABLE IF NOT EXISTS WYZF (
    ZF_je NUMERIC(19,4),
    ZF_xm TEXT,
    ZH_ID INTEGER
);

CREATE TABLE IF NOT EXISTS WYZJ (
    ZJ_ID {IDENTITY},
    CW_ID INTEGER,
    CZY_ID TEXT,
    CzyDh TEXT,
    DJ_ID INTEGER,
    FWXZ_DH TEXT,
    GYD TEXT,
    HBDJHM INTEGER,
    ZH_ID INTEGER,
    ZJ_BDRQ TEXT,
    ZJ_BZ TEXT,
    ZJ_CNY TEXT,
    ZJ_DX TEXT,
    ZJ_HM TEXT,
    ZJ_JE NUMERIC(19,4),
    ZJ_JZRQ TEXT,
    ZJ_LX TEXT,
    ZJ_SKRQ TEXT,
    ZJ_TKRQ TEXT,
    ZJ_TZRQ TEXT,
    ZL_ID INTEGER,
    interacted INTEGER,
    updatedate TEXT,
    上次抄见数 DOUBLE PRECISION,
    凭证号码 TEXT,
    单价 NUMERIC(19,4),
    发票号码 TEXT,
    备注 TEXT,
    实耗数 DOUBLE PRECISION,
    扣缴清单ID INTEGER,
    抄表日期 TEXT,
    收入 NUMERIC(19,4),
    收款人 TEXT,
    收款人ID TEXT,
    收款方式 TEXT,
    收款方式ID INTEGER,
    本次抄见数 DOUBLE PRECISION,
    票据入库单编号 TEXT,
    票据类型 TEXT,
    表具种类 TEXT,
    费用说明 TEXT,
    退款凭证编号 TEXT,
    -- ZJ_CNY when it is a valid charge month, kept by the triggers of receivables_charge_month.*.sql
    有效收费年月 TEXT
);

-- 封帐: filled outside the program
CREATE TABLE IF NOT EXISTS 封帐 (
    封帐年月 TEXT,
    封帐日期 TEXT,
    管理处 TEXT,
    职能部门代号 TEXT
);

CREATE TABLE IF NOT EXISTS 报销单明细 (
    ID {IDENTITY},
    CzyDH TEXT,
    updatedate TEXT,
    报销单ID INTEGER,
    摘要 TEXT,
    科目代号 TEXT,
    金额 NUMERIC(19,4)
);

CREATE TABLE IF NOT EXISTS 报销单表 (
    报销单ID {IDENTITY},
    CzyDH TEXT,
    updatedate TEXT,
    付款方式 TEXT,
    凭证流水号 INTEGER,
    凭证编号 TEXT,
    制单人 TEXT,
    发卡银行 TEXT,
    备注 TEXT,
    审批人 TEXT,
    审批日期 TEXT,
    审批通过 INTEGER,
    报批日期 TEXT,
    报销人 TEXT,
    报销单类型 TEXT,
    报销单编号 TEXT,
    报销日期 TEXT,
    报销类型 TEXT,
    报销费用类别 TEXT,
    流水号 INTEGER,
    财务支付确认日期 TEXT,
    部门代号 TEXT,
    部门类别编号 TEXT,
    银行卡号 TEXT,
    银行卡种类 TEXT
);

CREATE TABLE IF NOT EXISTS 进户收费清单 (
    ID {IDENTITY},
    代号 TEXT,
    名称 TEXT,
    管理处 TEXT
);

CREATE TABLE IF NOT EXISTS 进户收费清单明细 (
    ID {IDENTITY},
    代号 TEXT,
    对应科目 TEXT,
    对应科目编号 TEXT,
    按数量 INTEGER,
    按面积 INTEGER,
    票据类型 TEXT,
    金额 NUMERIC(19,4),
    项目名称 TEXT,
    项目编号 TEXT,
    默认数量 DOUBLE PRECISION
);

-- 银行卡设置: filled outside the program
CREATE TABLE IF NOT EXISTS 银行卡设置 (
    卡号 TEXT,
    卡名 TEXT,
    员工编号 TEXT,
    银行 TEXT
);


-- The collected rows an upgrade could give no net income (no rate of their item in their office).
CREATE TABLE IF NOT EXISTS tv_income_unrated (ZJ_ID BIGINT, 管理处 TEXT, ZJ_LX TEXT, ZJ_SKRQ TEXT, ZJ_JE NUMERIC(19,4), 升级时间 TEXT);
