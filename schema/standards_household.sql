-- Household charge standards: a household's rows of an item, and the rows made with a room standard.
CREATE INDEX IF NOT EXISTS ix_wydj_household_item ON WYDJ (ZH_ID, DH);
CREATE INDEX IF NOT EXISTS ix_wydj_room_standard ON WYDJ (TZ_ID);
CREATE INDEX IF NOT EXISTS ix_setupsfxm_code ON SETUPSFXM (DH);
-- At most one current row: per room and item, and per household, item and tenant (NULL for the household's own).
CREATE UNIQUE INDEX IF NOT EXISTS ux_wyzj_tz_current ON WYZJ_TZ (S_ID, TZ_LX) WHERE Histroy = 0;
CREATE UNIQUE INDEX IF NOT EXISTS ux_wydj_current ON WYDJ (ZH_ID, DH, COALESCE(ZL_ID, 0)) WHERE Histroy = 0;
