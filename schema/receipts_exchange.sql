-- The exchange search: a department's issued receipts not exchanged yet, by issue date.
CREATE INDEX IF NOT EXISTS ix_exchange_open ON 票据 (开票部门编号, 开票日期)
    WHERE 内换日期 IS NULL AND 对应调换票据入库单 IS NULL AND 作废日期 IS NULL;
-- The lines of one receipt row (an issued row still without lines is an unfinished print).
CREATE INDEX IF NOT EXISTS ix_receipt_lines_row ON 票据开票数据 (票据id);
