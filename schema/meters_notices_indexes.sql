-- The payment notices find a receivable's meter reading by the receivable.
CREATE INDEX IF NOT EXISTS ix_单元抄表信息_单据ID ON 单元抄表信息 (单据ID);
