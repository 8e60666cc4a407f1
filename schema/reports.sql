-- Tables of the reports area. Portable DDL; {IDENTITY} and {BLOB} are filled in per database.

-- HTXZK: filled outside the program
CREATE TABLE IF NOT EXISTS HTXZK (
    HTXZ_ID {IDENTITY},
    HTXZ_DH TEXT,
    HTXZ_XZ TEXT
);

-- WYZQ: filled outside the program
CREATE TABLE IF NOT EXISTS WYZQ (
    QC_ID {IDENTITY},
    FWXZ_DH TEXT,
    QC_LX TEXT,
    QC_yszj NUMERIC(19,4),
    ZH_ID INTEGER
);

-- 签报减免信息: filled outside the program
CREATE TABLE IF NOT EXISTS 签报减免信息 (
    OLD应收金额 NUMERIC(19,4),
    ZH_ID INTEGER,
    减免开始日期 TEXT,
    减免日期 TEXT,
    减免结束日期 TEXT,
    减免金额 NUMERIC(19,4),
    应收金额 NUMERIC(19,4),
    文号 TEXT,
    项目名称 TEXT
);

-- 系统设置表: filled outside the program
CREATE TABLE IF NOT EXISTS 系统设置表 (
    值 TEXT,
    名称 TEXT
);

