-- Look-ups of the receipt lookup screen: the books issued to a department or shared with
-- it, their types, the actual collections of a receipt, the payees of a department (the
-- pre-issued receipts' index stands with 票据 in receipts.sql).
CREATE INDEX IF NOT EXISTS ix_lookup_issue_dept ON 票据领用记录 (领用部门代号, 票据领用记录编号);
CREATE INDEX IF NOT EXISTS ix_lookup_sharing_dept ON 票据共用设置 (共用部门编号);
CREATE INDEX IF NOT EXISTS ix_lookup_stock_book ON 票据入库单 (入库单编号);
CREATE INDEX IF NOT EXISTS ix_lookup_type_code ON 票据类型 (票据类型代号);
CREATE INDEX IF NOT EXISTS ix_lookup_layout_code ON 票据自定义格式 (编号字) WHERE 票据管理 = 1;
CREATE INDEX IF NOT EXISTS ix_lookup_actual_collection ON 实际收款表 (入库单编号, 票据编号);
CREATE INDEX IF NOT EXISTS ix_lookup_posts_dept ON 岗位信息new (职能部门代号, 岗位代号);
CREATE INDEX IF NOT EXISTS ix_lookup_closed_dept ON 封帐 (职能部门代号, 封帐日期);
