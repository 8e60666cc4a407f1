-- Tables of the receipts area. Portable DDL; {IDENTITY} and {BLOB} are filled in per database.

-- 票据: one receipt number of a book, and 票据开票数据: its lines. Written only by the
-- ledger (src/ledger). The tables and all their indexes stand here.
CREATE TABLE IF NOT EXISTS 票据 (
    ID {IDENTITY},
    CW_ID INTEGER,
    DJ_ID INTEGER,
    ZH_ID INTEGER,
    付款人 TEXT,
    作废人 TEXT,
    作废原因 TEXT,
    作废日期 TEXT,
    入库单编号 TEXT,
    内换凭证编号 TEXT,
    内换日期 TEXT,
    内换票据编号 TEXT,
    合同编号 TEXT,
    地址 TEXT,
    备注 TEXT,
    学号 TEXT,
    实际票据编号 TEXT,
    对应调换票据入库单 TEXT,
    对应调换票据编号 TEXT,
    开票人 TEXT,
    开票日期 TEXT,
    开票部门编号 TEXT,
    收款人 TEXT,
    收款凭证编号 TEXT,
    收款方式 TEXT,
    收款日期 TEXT,
    无需打印票据 INTEGER,
    核销人 TEXT,
    核销日期 TEXT,
    流水号 INTEGER,
    票据编号 TEXT,
    税号 TEXT,
    税额 NUMERIC(19,4),
    税额凭证编号 TEXT,
    管理处 TEXT,
    被换票入库单编号 TEXT,
    被换票票据编号 TEXT,
    账号 TEXT,
    退款原因 TEXT,
    退款日期 TEXT,
    退票凭证编号 TEXT,
    退票日期 TEXT,
    金额 NUMERIC(19,4),
    预开 INTEGER
);

CREATE TABLE IF NOT EXISTS 票据开票数据 (
    ID {IDENTITY},
    入库单编号 TEXT,
    单价 NUMERIC(19,4),
    单位 TEXT,
    品名 TEXT,
    应税科目 TEXT,
    摘要 TEXT,
    收费项目代号 TEXT,
    数量 DOUBLE PRECISION,
    票据id INTEGER,
    票据编号 TEXT,
    科目代号 TEXT,
    税率 DOUBLE PRECISION,
    税额 NUMERIC(19,4),
    规格 TEXT,
    金额 NUMERIC(19,4),
    非日常 INTEGER,
    项目 TEXT
);

-- A receipt is its book and number: one row per pair.
CREATE UNIQUE INDEX IF NOT EXISTS ux_receipt_book_number ON 票据 (入库单编号, 票据编号);
CREATE INDEX IF NOT EXISTS ix_receipt_free ON 票据 (入库单编号, 票据编号) WHERE 开票日期 IS NULL AND 作废日期 IS NULL;
CREATE INDEX IF NOT EXISTS ix_receipt_line_book_number ON 票据开票数据 (入库单编号, 票据编号);
CREATE INDEX IF NOT EXISTS ix_receipt_line_receipt ON 票据开票数据 (票据id);
-- The receipts of a payer, and the numbers searched across books.
CREATE INDEX IF NOT EXISTS ix_collection_piaoju_number ON 票据 (票据编号);
CREATE INDEX IF NOT EXISTS ix_collection_piaoju_zh ON 票据 (ZH_ID);
-- The receipt lookup: a department's pre-issued receipts.
CREATE INDEX IF NOT EXISTS ix_lookup_preissued ON 票据 (开票部门编号, 入库单编号, 票据编号)
    WHERE 收款日期 IS NULL AND 退票日期 IS NULL AND 作废日期 IS NULL;
-- The invoicing detail report: a department's receipts by issue date, and the invoices
-- that replaced exchanged receipts, found by their book and number.
CREATE INDEX IF NOT EXISTS ix_report_receipt_dept_date ON 票据 (开票部门编号, 开票日期);
CREATE INDEX IF NOT EXISTS ix_report_receipt_exchanged ON 票据 (对应调换票据入库单, 内换票据编号) WHERE 内换票据编号 IS NOT NULL;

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


CREATE INDEX IF NOT EXISTS ix_receipt_stock_list ON 票据领用清单 (领用记录编号);
