-- Lookups of the notices area: a type by its name (one row per name), a household's
-- meter links, and a queued reminder by phone and day (the same reminder twice in one
-- day is asked about).
CREATE UNIQUE INDEX IF NOT EXISTS ix_通知单类型_类型名称 ON 通知单类型 (类型名称);
CREATE INDEX IF NOT EXISTS ix_发送短信表_电话号码 ON 发送短信表 (电话号码, 发送时间);
CREATE INDEX IF NOT EXISTS ix_单元表具设置_ZH_ID ON 单元表具设置 (ZH_ID);
