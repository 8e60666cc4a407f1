-- Reimbursement vouchers: one number per voucher and one serial per voucher over the whole
-- table, also when two workstations store a voucher at once.
CREATE UNIQUE INDEX IF NOT EXISTS ux_reimbursement_number ON 报销单表 (报销单编号);
CREATE UNIQUE INDEX IF NOT EXISTS ux_reimbursement_serial ON 报销单表 (流水号) WHERE 流水号 IS NOT NULL;
CREATE INDEX IF NOT EXISTS ix_reimbursement_lines ON 报销单明细 (报销单ID);
-- Collections against one opening receivable; a staff member's bank card.
CREATE INDEX IF NOT EXISTS ix_wysz_opening ON WYSZ (QC_ID);
CREATE INDEX IF NOT EXISTS ix_bank_card_staff ON 银行卡设置 (员工编号);
