-- Repairs and complaints of a household or room.
CREATE INDEX IF NOT EXISTS ix_pg_zh ON PG派工单 (ZH_ID);
CREATE INDEX IF NOT EXISTS ix_complaint_s ON 投诉信息 (S_ID);
-- One number per repair order and per complaint, also when two workstations save at once.
CREATE UNIQUE INDEX IF NOT EXISTS ux_repair_number ON PG派工单 (编号);
CREATE UNIQUE INDEX IF NOT EXISTS ux_complaint_number ON 投诉信息 (投诉编号);
CREATE INDEX IF NOT EXISTS ix_complaint_dept ON 投诉信息 (部门编号);
-- At most one open renovation per household; the fees and files of a renovation.
CREATE UNIQUE INDEX IF NOT EXISTS ux_renovation_open ON 装修登记 (ZH_ID) WHERE 完工日期 IS NULL;
CREATE INDEX IF NOT EXISTS ix_renovation_household ON 装修登记 (ZH_ID);
CREATE INDEX IF NOT EXISTS ix_renovation_fees ON 装修收款 (装修ID);
CREATE INDEX IF NOT EXISTS ix_renovation_files ON 装修附件情况 (装修ID);
-- A renovation refund's voucher number (凭证编号 of 报销单表) and its serial, once each.
CREATE UNIQUE INDEX IF NOT EXISTS ux_refund_voucher_number ON 报销单表 (凭证编号) WHERE 凭证编号 IS NOT NULL;
CREATE UNIQUE INDEX IF NOT EXISTS ux_refund_voucher_serial ON 报销单表 (凭证流水号) WHERE 凭证流水号 IS NOT NULL;
CREATE INDEX IF NOT EXISTS ix_refund_attachment_line ON 报销附件 (报销单明细ID);
-- The violations of a registration or of a household, their attachments, and the pick lists.
CREATE INDEX IF NOT EXISTS ix_violation_registration ON 装修违章记录 (登记ID);
CREATE INDEX IF NOT EXISTS ix_violation_household ON 装修违章记录 (ZH_ID);
CREATE INDEX IF NOT EXISTS ix_violation_files ON 装修违章记录附件 (违章ID);
CREATE INDEX IF NOT EXISTS ix_edit_list ON 编辑列表信息 (Index_Text);
