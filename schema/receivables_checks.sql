-- Whether a payer's month of an item is raised: the completeness check, the difference
-- receivables and the generators that write only what is missing.
CREATE INDEX IF NOT EXISTS ix_wyzj_payer_item_month ON WYZJ (ZH_ID, ZJ_LX, ZJ_CNY);
