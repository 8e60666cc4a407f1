-- Look-up paths of the property data hub: a room's detail lines, an office's take-over defaults.
CREATE INDEX IF NOT EXISTS ix_room_detail_room ON 室详细 (S_ID);
CREATE INDEX IF NOT EXISTS ix_takeover_defaults_office ON 产业接管默认数据 (GYD_DH);
