CREATE INDEX IF NOT EXISTS ix_layout_lines_layout ON 票据自定义格式线 (格式ID);
CREATE INDEX IF NOT EXISTS ix_layout_texts_layout ON 票据自定义格式文字 (格式ID);
CREATE INDEX IF NOT EXISTS ix_layout_fields_layout ON 票据自定义格式内容 (格式ID);
CREATE UNIQUE INDEX IF NOT EXISTS ux_layout_dept_name ON 票据自定义格式 (部门编号, 格式名称);
