-- Tables of the receipts area. Portable DDL; {IDENTITY} and {BLOB} are filled in per database.

-- 实际收款表: filled outside the program
CREATE TABLE IF NOT EXISTS 实际收款表 (
    入库单编号 TEXT,
    票据编号 TEXT
);

-- 票据税控机: filled outside the program
CREATE TABLE IF NOT EXISTS 票据税控机 (
    ID {IDENTITY},
    使用单位 TEXT,
    启动后名称 TEXT,
    启用日期 TEXT,
    对应票据类型 TEXT,
    开户银行 TEXT,
    税务登记号 TEXT,
    税控机编号 TEXT,
    税控码 TEXT,
    终止日期 TEXT,
    编号获取 TEXT,
    行数 INTEGER,
    设备名称 TEXT,
    软件名称 TEXT,
    银行帐号 TEXT
);

CREATE TABLE IF NOT EXISTS 票据自定义格式 (
    ID {IDENTITY},
    份数 INTEGER,
    宽 DOUBLE PRECISION,
    格式名称 TEXT,
    票据管理 INTEGER,
    编号字 TEXT,
    部门编号 TEXT,
    高 DOUBLE PRECISION
);

CREATE TABLE IF NOT EXISTS 票据自定义格式内容 (
    ID {IDENTITY},
    L DOUBLE PRECISION,
    T DOUBLE PRECISION,
    W DOUBLE PRECISION,
    内容 TEXT,
    字体 TEXT,
    字号 DOUBLE PRECISION,
    格式ID INTEGER,
    粗体 INTEGER,
    行 INTEGER
);

CREATE TABLE IF NOT EXISTS 票据自定义格式文字 (
    ID {IDENTITY},
    L DOUBLE PRECISION,
    T DOUBLE PRECISION,
    内容 TEXT,
    字体 TEXT,
    字号 DOUBLE PRECISION,
    格式ID INTEGER,
    粗体 INTEGER
);

CREATE TABLE IF NOT EXISTS 票据自定义格式线 (
    ID {IDENTITY},
    W INTEGER,
    X1 DOUBLE PRECISION,
    X2 DOUBLE PRECISION,
    Y1 DOUBLE PRECISION,
    Y2 DOUBLE PRECISION,
    格式ID INTEGER
);


-- A receipt is its book and number: one row per pair.
CREATE UNIQUE INDEX IF NOT EXISTS ux_receipt_book_number ON 票据 (入库单编号, 票据编号);
CREATE INDEX IF NOT EXISTS ix_receipt_free ON 票据 (入库单编号, 票据编号) WHERE 开票日期 IS NULL AND 作废日期 IS NULL;
CREATE INDEX IF NOT EXISTS ix_receipt_line_book_number ON 票据开票数据 (入库单编号, 票据编号);
CREATE INDEX IF NOT EXISTS ix_receipt_line_receipt ON 票据开票数据 (票据id);
CREATE INDEX IF NOT EXISTS ix_receipt_stock_list ON 票据领用清单 (领用记录编号);
