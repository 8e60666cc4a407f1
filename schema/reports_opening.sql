-- A household's opening receivables (the settlement with opening balances).
CREATE INDEX IF NOT EXISTS ix_wyzq_household ON WYZQ (ZH_ID, QC_LX);
