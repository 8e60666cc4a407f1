-- Household charge standards: a household's rows of an item, and the rows made with a room standard.
CREATE INDEX IF NOT EXISTS ix_wydj_household_item ON WYDJ (ZH_ID, DH);
CREATE INDEX IF NOT EXISTS ix_wydj_room_standard ON WYDJ (TZ_ID);
CREATE INDEX IF NOT EXISTS ix_setupsfxm_code ON SETUPSFXM (DH);
