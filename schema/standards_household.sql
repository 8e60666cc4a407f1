-- Household charge standards: a household's rows of an item, and the rows made with a room standard.
CREATE INDEX IF NOT EXISTS ix_wydj_household_item ON WYDJ (ZH_ID, DH);
CREATE INDEX IF NOT EXISTS ix_wydj_room_standard ON WYDJ (TZ_ID);
CREATE INDEX IF NOT EXISTS ix_setupsfxm_code ON SETUPSFXM (DH);
-- The rows that carry a graded standard's code.
CREATE INDEX IF NOT EXISTS ix_wydj_grade ON WYDJ (分等标准);
CREATE INDEX IF NOT EXISTS ix_wyzj_tz_grade ON WYZJ_TZ (分等标准);
-- At most one current row: per room and item, and per household, item and tenant (NULL for the household's own).
-- A database written before the rule keeps the newest current row of each and makes the others history.
UPDATE WYZJ_TZ SET Histroy = 1 WHERE Histroy = 0 AND TZ_LX IS NOT NULL AND S_ID IS NOT NULL
  AND TZ_ID NOT IN (SELECT MAX(TZ_ID) FROM WYZJ_TZ WHERE Histroy = 0 AND TZ_LX IS NOT NULL AND S_ID IS NOT NULL GROUP BY S_ID, TZ_LX);
UPDATE WYDJ SET Histroy = 1 WHERE Histroy = 0 AND DH IS NOT NULL AND ZH_ID IS NOT NULL
  AND ID NOT IN (SELECT MAX(ID) FROM WYDJ WHERE Histroy = 0 AND DH IS NOT NULL AND ZH_ID IS NOT NULL GROUP BY ZH_ID, DH, COALESCE(ZL_ID, 0));
CREATE UNIQUE INDEX IF NOT EXISTS ux_wyzj_tz_current ON WYZJ_TZ (S_ID, TZ_LX) WHERE Histroy = 0;
CREATE UNIQUE INDEX IF NOT EXISTS ux_wydj_current ON WYDJ (ZH_ID, DH, COALESCE(ZL_ID, 0)) WHERE Histroy = 0;
