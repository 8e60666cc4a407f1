-- Tables of the accounting area. Portable DDL; {IDENTITY} and {BLOB} are filled in per database.

CREATE TABLE IF NOT EXISTS 收入凭证 (
    ID {IDENTITY},
    交审日期 TEXT,
    作废日期 TEXT,
    借方金额 NUMERIC(19,4),
    凭证日期 TEXT,
    凭证编号 TEXT,
    制单人 TEXT,
    审批同意 INTEGER,
    审批日期 TEXT,
    打印 INTEGER,
    摘要 TEXT,
    收款方式 TEXT,
    收款部门编号 TEXT,
    流水号 INTEGER,
    转帐 INTEGER,
    金额 NUMERIC(19,4)
);

CREATE TABLE IF NOT EXISTS 收入凭证明细 (
    借方金额 NUMERIC(19,4),
    凭证ID INTEGER,
    摘要 TEXT,
    科目代号 TEXT,
    科目名称 TEXT,
    贷方金额 NUMERIC(19,4)
);

CREATE TABLE IF NOT EXISTS 收入凭证附件清单 (
    ID {IDENTITY},
    付款人 TEXT,
    凭证ID INTEGER,
    开票人 TEXT,
    开票日期 TEXT,
    收款人 TEXT,
    收款日期 TEXT,
    票据本编号 TEXT,
    票据编号 TEXT,
    税额 NUMERIC(19,4),
    金额 NUMERIC(19,4)
);

-- 收款年月性质对应科目设置: filled outside the program
CREATE TABLE IF NOT EXISTS 收款年月性质对应科目设置 (
    对应科目代号 TEXT,
    性质 TEXT,
    收费项目代号 TEXT,
    收费项目名称 TEXT
);

-- 财务科目: filled outside the program
CREATE TABLE IF NOT EXISTS 财务科目 (
    上级科目代号 TEXT,
    科目代号 TEXT,
    科目名称 TEXT
);

