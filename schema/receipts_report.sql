-- The invoicing detail report: a department's receipts by issue date, and the
-- invoices that replaced exchanged receipts, found by their book and number.
CREATE INDEX IF NOT EXISTS ix_report_receipt_dept_date ON 票据 (开票部门编号, 开票日期);
CREATE INDEX IF NOT EXISTS ix_report_receipt_exchanged ON 票据 (对应调换票据入库单, 内换票据编号) WHERE 内换票据编号 IS NOT NULL;
CREATE INDEX IF NOT EXISTS ix_report_book_type ON 票据入库单 (入库单编号, 票据类型编号);
