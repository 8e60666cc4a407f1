-- Keys and look-up paths of the property register.
CREATE UNIQUE INDEX IF NOT EXISTS ux_office_code ON 设置管理处 (GYD_DH);
CREATE UNIQUE INDEX IF NOT EXISTS ux_house_nature_code ON FWXZK (FWXZ_DH);
CREATE INDEX IF NOT EXISTS ix_building_office ON 楼表 (管理处);
CREATE INDEX IF NOT EXISTS ix_room_building ON 室表 (L_ID);
CREATE INDEX IF NOT EXISTS ix_nature_history_room ON WYXZ_GG (S_ID, GG_GGRQ);
CREATE INDEX IF NOT EXISTS ix_room_standard_room ON WYZJ_TZ (S_ID, Histroy);
