-- Keys and indexes of graded standards and sign-off documents.
CREATE UNIQUE INDEX IF NOT EXISTS ux_graded_standard_code ON 分等收费标准 (代号);
CREATE INDEX IF NOT EXISTS ix_graded_standard_office ON 分等收费标准 (管理处, 对应项目编号);
CREATE INDEX IF NOT EXISTS ix_graded_batch_code ON 分等收费标准记录 (代号, 开始年月);
CREATE INDEX IF NOT EXISTS ix_graded_item_code ON 分等收费标准明细 (分等代号, 执行年月);
CREATE UNIQUE INDEX IF NOT EXISTS ux_signoff_number ON 签报情况表 (文号字);
CREATE INDEX IF NOT EXISTS ix_signoff_office ON 签报情况表 (管理处, 签报类型);
CREATE UNIQUE INDEX IF NOT EXISTS ux_signoff_line_room ON 日常收费标准调整签报明细 (签报编号, S_ID);
CREATE INDEX IF NOT EXISTS ix_signoff_step_number ON 签报流转情况表 (签报文号, 顺序);
CREATE INDEX IF NOT EXISTS ix_signoff_flow_code ON 签报流程 (流程代号);
CREATE INDEX IF NOT EXISTS ix_signoff_flow_step_code ON 签报流程设置 (流程代号, 顺序);
CREATE INDEX IF NOT EXISTS ix_signoff_serial ON 签报情况表 (流水号);
