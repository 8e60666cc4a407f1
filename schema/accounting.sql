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

-- 序号 keeps a voucher's lines in the order they were stored (sheet by sheet, line 1 to 7).
CREATE TABLE IF NOT EXISTS 收入凭证明细 (
    借方金额 NUMERIC(19,4),
    凭证ID INTEGER,
    序号 INTEGER,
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


-- Voucher numbers are unique: a number another workstation took first is taken again.
CREATE UNIQUE INDEX IF NOT EXISTS ux_income_voucher_number ON 收入凭证 (凭证编号);
CREATE INDEX IF NOT EXISTS ix_income_voucher_dept ON 收入凭证 (收款部门编号, 凭证编号);
CREATE INDEX IF NOT EXISTS ix_income_voucher_lines ON 收入凭证明细 (凭证ID, 序号);
CREATE INDEX IF NOT EXISTS ix_income_voucher_attachments ON 收入凭证附件清单 (凭证ID);
CREATE INDEX IF NOT EXISTS ix_finance_subject_code ON 财务科目 (科目代号);
CREATE INDEX IF NOT EXISTS ix_nature_subject_item ON 收款年月性质对应科目设置 (收费项目代号, 性质);

-- The gathering looks up a department's receipts that a side is still unbooked of; voiding
-- and the detail view find the receipts and receivables of a voucher number.
CREATE INDEX IF NOT EXISTS ix_voucher_unbooked_collection ON 票据 (开票部门编号, 收款日期) WHERE 收款凭证编号 IS NULL;
CREATE INDEX IF NOT EXISTS ix_voucher_unbooked_tax ON 票据 (开票部门编号, 开票日期) WHERE 税额凭证编号 IS NULL;
CREATE INDEX IF NOT EXISTS ix_voucher_unbooked_refund ON 票据 (开票部门编号) WHERE 退票日期 IS NOT NULL AND 退票凭证编号 IS NULL;
CREATE INDEX IF NOT EXISTS ix_voucher_unbooked_exchange ON 票据 (开票部门编号) WHERE 内换日期 IS NOT NULL AND 内换凭证编号 IS NULL;
CREATE INDEX IF NOT EXISTS ix_voucher_income_no ON 票据 (收款凭证编号) WHERE 收款凭证编号 IS NOT NULL;
CREATE INDEX IF NOT EXISTS ix_voucher_tax_no ON 票据 (税额凭证编号) WHERE 税额凭证编号 IS NOT NULL;
CREATE INDEX IF NOT EXISTS ix_voucher_refund_no ON 票据 (退票凭证编号) WHERE 退票凭证编号 IS NOT NULL;
CREATE INDEX IF NOT EXISTS ix_voucher_exchange_no ON 票据 (内换凭证编号) WHERE 内换凭证编号 IS NOT NULL;
CREATE INDEX IF NOT EXISTS ix_voucher_receivable_no ON WYZJ (凭证号码) WHERE 凭证号码 IS NOT NULL;
