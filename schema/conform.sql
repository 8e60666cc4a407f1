-- The record of each bringing to form of the stored values (src/common/schema_conform.cpp).
-- tv_conform_log: one row per change that could move money (a code mapped to a register code
-- other than by notation, an amount rounded, a day read from a form other than its separators)
-- and per value left as it stood (结果 says why); 规则 names the rule in words.
CREATE TABLE IF NOT EXISTS tv_conform_log (
    ID {IDENTITY},
    整理时间 TEXT,
    数据表 TEXT,
    主键 TEXT,
    列 TEXT,
    原值 TEXT,
    新值 TEXT,
    结果 TEXT,
    规则 TEXT
);
CREATE INDEX IF NOT EXISTS ix_conform_log_time ON tv_conform_log (整理时间);
-- A change of notation alone (a date's separators, '' and blanks to Null, padding, invisible
-- characters, full width), counted by table, column and rule, with the keys it covers as
-- ranges ("1-2000,2005,2010-2999").
CREATE TABLE IF NOT EXISTS tv_conform_counts (
    整理时间 TEXT,
    数据表 TEXT,
    列 TEXT,
    规则 TEXT,
    个数 INTEGER,
    主键 TEXT
);
-- One row per bringing to form, inserted in the upgrade's transaction; 记录文件 is Null until
-- the workbook of the run is written.
CREATE TABLE IF NOT EXISTS tv_conform_runs (
    整理时间 TEXT PRIMARY KEY,
    记录文件 TEXT,
    完成时间 TEXT
);
