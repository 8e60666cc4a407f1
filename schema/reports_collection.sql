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
-- Payments recorded without a receipt's book or number (none, empty or blank), by collection day
-- (the expression is the reports' own); it takes the place of the indexes of rows without both
-- and of rows with an empty book or number.
DROP INDEX IF EXISTS ix_report_wyzj_without_receipt;
DROP INDEX IF EXISTS ix_report_wyzj_without_receipt_named;
CREATE INDEX IF NOT EXISTS ix_report_wyzj_without_receipt_value ON WYZJ (ZJ_SKRQ)
    WHERE ZJ_SKRQ IS NOT NULL AND (TRIM(COALESCE(票据入库单编号, '')) = '' OR TRIM(COALESCE(发票号码, '')) = '');

-- Every collected row reaches the collection reports once: through the receipt that holds it,
-- or as a payment without receipt. A receipt holds the rows collected on its book and number
-- when it stands as collected money, as the reports' receipt road counts receipts: it has a
-- collection date and is neither voided nor refunded (a free number, a pre-issued receipt not
-- paid yet, a voided or a refunded one holds none; a receipt an exchange issued holds its
-- number's rows like any other, though the reports count the receipt it stands for). A text that
-- is Null, empty or blank is no value: a receipt with a number and no book (or a book and no
-- number, as older programs left them) holds the rows of that number and no book, and one with
-- neither holds nothing. The database keeps each receipt that holds, by its key (an absent book
-- or number as ''), and the rows collected on a book and number that none of them holds (a
-- number typed by hand, a gap in a book, a free, voided or refunded number, rows of another
-- program), on every road that writes either table (reports_collection_held.*.sql), so that the
-- reports read those few rows by collection day instead of searching the period's receipted
-- rows. A row without a book or a number is a payment without receipt unless a receipt of its
-- key holds it.
-- Both lists are made anew from the receipts and rows with every build of the schema (a
-- database made before them, or copied by a tool that wrote without the triggers), filled by
-- reports_collection_held.*.sql.
DROP TABLE IF EXISTS tv_holding_receipts;
DROP TABLE IF EXISTS tv_unheld_collections;
CREATE TABLE IF NOT EXISTS tv_holding_receipts (
    入库单编号 TEXT NOT NULL,
    票据编号 TEXT NOT NULL,
    票据ID INTEGER NOT NULL,
    PRIMARY KEY (入库单编号, 票据编号, 票据ID)
);
CREATE INDEX IF NOT EXISTS ix_holding_receipts_receipt ON tv_holding_receipts (票据ID);
-- The receipts of a book without a number, for the rows of such a key (those of a number without
-- a book are the first part of the key's).
CREATE INDEX IF NOT EXISTS ix_holding_receipts_without_number ON tv_holding_receipts (入库单编号) WHERE 票据编号 = '';
CREATE TABLE IF NOT EXISTS tv_unheld_collections (
    ZJ_ID INTEGER PRIMARY KEY,
    ZJ_SKRQ TEXT NOT NULL,
    票据入库单编号 TEXT NOT NULL,
    发票号码 TEXT NOT NULL
);
CREATE INDEX IF NOT EXISTS ix_unheld_collections_day ON tv_unheld_collections (ZJ_SKRQ);
CREATE INDEX IF NOT EXISTS ix_unheld_collections_number ON tv_unheld_collections (票据入库单编号, 发票号码);
