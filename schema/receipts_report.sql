-- The invoicing detail report: the books by type (the receipts' indexes stand with 票据
-- in receipts.sql).
CREATE INDEX IF NOT EXISTS ix_report_book_type ON 票据入库单 (入库单编号, 票据类型编号);
