-- Look-ups of the receivables by payer.
CREATE INDEX IF NOT EXISTS ix_wyzj_zh ON WYZJ (ZH_ID);
