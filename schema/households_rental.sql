-- Public rental housing: kit numbers are unique; a household's flat equipment list, a kit's
-- items and an office's kits and lookup lists are read by their keys.
CREATE UNIQUE INDEX IF NOT EXISTS ux_gzf_kit_number ON 公租房套内配套设备表 (配套编号);
CREATE INDEX IF NOT EXISTS ix_gzf_kit_office ON 公租房套内配套设备表 (管理处);
CREATE INDEX IF NOT EXISTS ix_gzf_kit_item_kit ON 公租房套内配套设备详细表 (配套编号);
CREATE INDEX IF NOT EXISTS ix_yztnsbqd_zh_id ON 业主套内设备清单 (ZH_ID);
CREATE INDEX IF NOT EXISTS ix_gzf_category_office ON 公租房配套设备类别及形式 (管理处);
CREATE INDEX IF NOT EXISTS ix_gzf_unit_office ON 公租房配套设备产权及维修单位设置 (管理处);
