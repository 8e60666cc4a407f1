-- Look-ups of the cashier screen: a parking payer's spaces (the receipts' indexes stand with
-- their tables in receipts.sql). Its receivables go by ix_wyzj_parking_dj and _cw, which hold
-- only the rows of a parking payer: an index of every row (nearly all without one) only cost
-- every write of a row another entry.
DROP INDEX IF EXISTS ix_collection_wyzj_dj;
DROP INDEX IF EXISTS ix_collection_wyzj_cw;
CREATE INDEX IF NOT EXISTS ix_collection_chewei_dengji_office ON 车位申请登记表 (管理处, 车库编号);
CREATE INDEX IF NOT EXISTS ix_collection_chewei_space ON 车位说明表 (管理处, 车库编号, 车位编号);
-- Bank withholding: one batch per number, its lines, the receivables of a line.
CREATE UNIQUE INDEX IF NOT EXISTS ux_collection_kjd_number ON 业主银行扣缴单 (扣缴单编号);
CREATE INDEX IF NOT EXISTS ix_collection_kjd_office_month ON 业主银行扣缴单 (管理处, 扣缴年月);
CREATE INDEX IF NOT EXISTS ix_collection_kjd_lines ON 业主银行扣缴单清单 (扣缴单编号, 序);
-- Only the rows in a line: the key is NULL on nearly every row, and an index of every row
-- looked no better than a scan to SQLite once the table had statistics.
DROP INDEX IF EXISTS ix_collection_wyzj_kjqd;
CREATE INDEX IF NOT EXISTS ix_collection_wyzj_kjqd_set ON WYZJ (扣缴清单ID) WHERE 扣缴清单ID IS NOT NULL;
CREATE INDEX IF NOT EXISTS ix_collection_zhyh_office ON 职能部门对应管理项目设置 (职能部门编号, 管理处代号);
