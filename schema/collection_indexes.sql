-- Look-ups of the cashier screen: a parking payer's receivables and spaces (the receipts'
-- indexes stand with their tables in receipts.sql).
CREATE INDEX IF NOT EXISTS ix_collection_wyzj_dj ON WYZJ (DJ_ID);
CREATE INDEX IF NOT EXISTS ix_collection_wyzj_cw ON WYZJ (CW_ID);
CREATE INDEX IF NOT EXISTS ix_collection_chewei_dengji_office ON 车位申请登记表 (管理处, 车库编号);
CREATE INDEX IF NOT EXISTS ix_collection_chewei_space ON 车位说明表 (管理处, 车库编号, 车位编号);
