-- Indexes of the household register: a room's current household, a household's
-- members and sub-tenants, and one acceptance record per room and household.
CREATE INDEX IF NOT EXISTS ix_yzb_s_id ON 业主表 (S_ID);
CREATE INDEX IF NOT EXISTS ix_yzb_sm ON 业主表 (说明);
CREATE INDEX IF NOT EXISTS ix_zhzl_zh_id ON ZHZL (ZH_ID);
CREATE INDEX IF NOT EXISTS ix_zlhb_zh_id ON 租赁户表 (ZH_ID);
CREATE INDEX IF NOT EXISTS ix_zlhb_zlid ON 租赁户表 (租赁ID);
CREATE UNIQUE INDEX IF NOT EXISTS ux_xjyssqk_room_household ON 新进户验收情况表 (S_ID, ZH_ID);
CREATE INDEX IF NOT EXISTS ix_yhxxbg_zh_id ON 业主信息变更 (ZH_ID);
-- A room's change records; one committee a building; one fund account a room.
CREATE INDEX IF NOT EXISTS ix_yhxxbg_s_id ON 业主信息变更 (S_ID);
CREATE INDEX IF NOT EXISTS ix_ywh_gyd_dh ON YWH (GYD_DH);
CREATE UNIQUE INDEX IF NOT EXISTS ux_ywh_fw_l_id ON YWH_FW (L_ID);
CREATE INDEX IF NOT EXISTS ix_ywh_fw_ywh_id ON YWH_FW (YWH_ID);
CREATE UNIQUE INDEX IF NOT EXISTS ux_zhsz_s_id ON ZHSZ (S_ID);
