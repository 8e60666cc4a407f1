-- Look-ups of the cashier screen: a parking payer's receivables, the free numbers
-- of a receipt book, the receipts of a payer.
CREATE INDEX IF NOT EXISTS ix_collection_wyzj_dj ON WYZJ (DJ_ID);
CREATE INDEX IF NOT EXISTS ix_collection_wyzj_cw ON WYZJ (CW_ID);
CREATE INDEX IF NOT EXISTS ix_collection_piaoju_book ON 票据 (入库单编号, 票据编号);
CREATE INDEX IF NOT EXISTS ix_collection_piaoju_number ON 票据 (票据编号);
CREATE INDEX IF NOT EXISTS ix_collection_piaoju_zh ON 票据 (ZH_ID);
CREATE INDEX IF NOT EXISTS ix_collection_piaoju_lines ON 票据开票数据 (入库单编号, 票据编号);
CREATE INDEX IF NOT EXISTS ix_collection_chewei_dengji_office ON 车位申请登记表 (管理处, 车库编号);
CREATE INDEX IF NOT EXISTS ix_collection_chewei_space ON 车位说明表 (管理处, 车库编号, 车位编号);
