-- Repairs and complaints of a household or room.
CREATE INDEX IF NOT EXISTS ix_pg_zh ON PG派工单 (ZH_ID);
CREATE INDEX IF NOT EXISTS ix_complaint_s ON 投诉信息 (S_ID);
