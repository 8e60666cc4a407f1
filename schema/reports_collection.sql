-- The collection reports read by collection, refund and issue days, and leave out the
-- invoices issued for exchanged receipts.
CREATE INDEX IF NOT EXISTS ix_report_wyzj_collected ON WYZJ (ZJ_SKRQ) WHERE ZJ_SKRQ IS NOT NULL;
CREATE INDEX IF NOT EXISTS ix_report_wyzj_refunded ON WYZJ (ZJ_TKRQ) WHERE ZJ_TKRQ IS NOT NULL;
CREATE INDEX IF NOT EXISTS ix_report_receipt_dept_collected ON 票据 (开票部门编号, 收款日期);
CREATE INDEX IF NOT EXISTS ix_report_receipt_exchange_number ON 票据 (内换票据编号) WHERE 内换票据编号 IS NOT NULL;
CREATE INDEX IF NOT EXISTS ix_report_opening_collected ON WYSZ (SZ_SZRQ);
-- Payments recorded without a receipt's book or number, by collection day (the expression is
-- the reports' own); it takes the place of the index of rows without both.
DROP INDEX IF EXISTS ix_report_wyzj_without_receipt;
CREATE INDEX IF NOT EXISTS ix_report_wyzj_without_receipt_named ON WYZJ (ZJ_SKRQ)
    WHERE ZJ_SKRQ IS NOT NULL AND (COALESCE(票据入库单编号, '') = '' OR COALESCE(发票号码, '') = '');
