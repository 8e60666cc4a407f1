-- Look-ups of the receivables by payer go by ix_wyzj_payer_item_valid_month (its first
-- column): an index of the payer alone only cost every write of a row another entry.
DROP INDEX IF EXISTS ix_wyzj_zh;
-- A payer's open receivables (the cashier, notices, arrears).
CREATE INDEX IF NOT EXISTS ix_wyzj_open ON WYZJ (ZH_ID, ZL_ID) WHERE ZJ_SKRQ IS NULL AND 发票号码 IS NULL AND ZJ_JZRQ IS NULL;
CREATE INDEX IF NOT EXISTS ix_wyzj_tenant ON WYZJ (ZL_ID) WHERE ZL_ID IS NOT NULL;
CREATE INDEX IF NOT EXISTS ix_wyzj_parking_dj ON WYZJ (DJ_ID) WHERE DJ_ID IS NOT NULL;
CREATE INDEX IF NOT EXISTS ix_wyzj_parking_cw ON WYZJ (CW_ID) WHERE CW_ID IS NOT NULL;
-- A payer's month of an item by the valid charge month, which the existence test of every
-- generator, the completeness check and the readers of a month or of months compare (on
-- ZJ_CNY as stored a month with spaces before it lies outside the month's range of texts).
CREATE INDEX IF NOT EXISTS ix_wyzj_payer_item_valid_month ON WYZJ (ZH_ID, ZJ_LX, 有效收费年月);
-- The same by ZJ_CNY as stored: every reader of a payer's months bounds the valid month too
-- and goes by the index above, so this one only cost every row written another entry.
DROP INDEX IF EXISTS ix_wyzj_payer_item_month;
-- An item's month over all payers (statistics, completeness).
CREATE INDEX IF NOT EXISTS ix_wyzj_item_month ON WYZJ (ZJ_LX, ZJ_CNY);
-- The receivables of one receipt.
CREATE INDEX IF NOT EXISTS ix_wyzj_receipt ON WYZJ (票据入库单编号, 发票号码) WHERE 发票号码 IS NOT NULL;
-- The receivables of one payment notice.
CREATE INDEX IF NOT EXISTS ix_wyzj_notice ON WYZJ (HBDJHM) WHERE HBDJHM IS NOT NULL;
-- One generated row per payer, item and month: the unique index ux_wyzj_generated_payer on
-- the valid charge month is made by the schema's build after the fills of an upgrade, which
-- fill that month last (common/schema.cpp). The older index took the household alone, so that
-- a second sub-tenant never got an item the first had.
DROP INDEX IF EXISTS ux_wyzj_generated;
-- A household's notices by month.
CREATE INDEX IF NOT EXISTS ix_hbdd_household ON HBDD (ZH_ID, ZJ_CNY);
