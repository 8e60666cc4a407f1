-- Move-in charge lists: a list code names one list over all offices; items are found by
-- their list's code; a household's move-in receivables by household.
CREATE UNIQUE INDEX IF NOT EXISTS ux_jhsfqd_code ON 进户收费清单 (代号);
CREATE INDEX IF NOT EXISTS ix_jhsfqd_office ON 进户收费清单 (管理处);
CREATE INDEX IF NOT EXISTS ix_jhsfqdmx_code ON 进户收费清单明细 (代号);
