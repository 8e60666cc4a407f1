-- The collection reports read by collection, refund and issue days, and leave out the
-- invoices issued for exchanged receipts.
CREATE INDEX IF NOT EXISTS ix_report_wyzj_collected ON WYZJ (ZJ_SKRQ) WHERE ZJ_SKRQ IS NOT NULL;
CREATE INDEX IF NOT EXISTS ix_report_wyzj_refunded ON WYZJ (ZJ_TKRQ) WHERE ZJ_TKRQ IS NOT NULL;
CREATE INDEX IF NOT EXISTS ix_report_receipt_dept_collected ON 票据 (开票部门编号, 收款日期);
CREATE INDEX IF NOT EXISTS ix_report_receipt_exchange_number ON 票据 (内换票据编号) WHERE 内换票据编号 IS NOT NULL;
-- A swap's red-letter invoice by the swapped receipt that names it, and that receipt by the
-- receipts issued in its place.
CREATE INDEX IF NOT EXISTS ix_report_receipt_swap_red ON 票据 (对应调换票据编号) WHERE 对应调换票据编号 IS NOT NULL;
CREATE INDEX IF NOT EXISTS ix_report_receipt_swapped_for ON 票据 (被换票票据编号) WHERE 被换票票据编号 IS NOT NULL;
CREATE INDEX IF NOT EXISTS ix_report_opening_collected ON WYSZ (SZ_SZRQ);
-- Payments recorded without a receipt's book or number, by collection day (the expression is
-- the reports' own); it takes the place of the index of rows without both.
DROP INDEX IF EXISTS ix_report_wyzj_without_receipt;
CREATE INDEX IF NOT EXISTS ix_report_wyzj_without_receipt_named ON WYZJ (ZJ_SKRQ)
    WHERE ZJ_SKRQ IS NOT NULL AND (COALESCE(票据入库单编号, '') = '' OR COALESCE(发票号码, '') = '');

-- Every collected row reaches the collection reports once: through the receipt that holds it,
-- or as a payment without receipt. A receipt holds the rows collected on its book and number
-- when it stands as collected money, as the reports' receipt road counts receipts: it has a
-- collection date and is neither voided nor refunded (a free number, a pre-issued receipt not
-- paid yet, a voided or a refunded one holds none; a receipt an exchange issued holds its
-- number's rows like any other, though the reports count the receipt it stands for). The
-- database keeps the books and numbers of such receipts, and the rows collected on a book and
-- number that none of them holds (a number typed by hand, a gap in a book, a free, voided or
-- refunded number, rows of another program), on every road that writes either table
-- (reports_collection_held.*.sql), so that the reports read those few rows by collection day
-- instead of searching the period's receipted rows.
CREATE TABLE IF NOT EXISTS tv_holding_receipts (
    入库单编号 TEXT NOT NULL,
    票据编号 TEXT NOT NULL,
    PRIMARY KEY (入库单编号, 票据编号)
);
CREATE TABLE IF NOT EXISTS tv_unheld_collections (
    ZJ_ID INTEGER PRIMARY KEY,
    ZJ_SKRQ TEXT NOT NULL,
    票据入库单编号 TEXT NOT NULL,
    发票号码 TEXT NOT NULL
);
CREATE INDEX IF NOT EXISTS ix_unheld_collections_day ON tv_unheld_collections (ZJ_SKRQ);
CREATE INDEX IF NOT EXISTS ix_unheld_collections_number ON tv_unheld_collections (票据入库单编号, 发票号码);
-- A database made before these tables gets them filled as they are made (run again, the fill
-- adds nothing to tables the triggers keep). The receipts are tested by NOT EXISTS, not by ON
-- CONFLICT: PostgreSQL inserts a million of them in half the time.
INSERT INTO tv_holding_receipts (入库单编号, 票据编号)
    SELECT DISTINCT r.入库单编号, r.票据编号 FROM 票据 r WHERE COALESCE(r.入库单编号, '') <> '' AND COALESCE(r.票据编号, '') <> ''
    AND COALESCE(r.收款日期, '') <> '' AND COALESCE(r.作废日期, '') = '' AND COALESCE(r.退票日期, '') = ''
    AND NOT EXISTS (SELECT 1 FROM tv_holding_receipts h WHERE h.入库单编号 = r.入库单编号 AND h.票据编号 = r.票据编号);
INSERT INTO tv_unheld_collections (ZJ_ID, ZJ_SKRQ, 票据入库单编号, 发票号码)
    SELECT w.ZJ_ID, w.ZJ_SKRQ, w.票据入库单编号, w.发票号码 FROM WYZJ w
    WHERE COALESCE(w.ZJ_SKRQ, '') <> '' AND COALESCE(w.票据入库单编号, '') <> '' AND COALESCE(w.发票号码, '') <> ''
    AND NOT EXISTS (SELECT 1 FROM tv_holding_receipts h WHERE h.入库单编号 = w.票据入库单编号 AND h.票据编号 = w.发票号码)
    ON CONFLICT DO NOTHING;
