-- The record of each bringing to form of the stored values (src/common/schema_conform.cpp),
-- which the administrator reads here or in the workbook of the same run in the program's folder
-- (src/common/conform_record.cpp).

-- One row per value changed that could move money (结果 "已整理", with its new value) or left as
-- it stood (结果 "未整理：" and why), with the rule that judged it.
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
-- The values left, which every start of a post that administers the system names until they are
-- corrected.
CREATE INDEX IF NOT EXISTS ix_conform_log_left ON tv_conform_log (数据表, 列, 主键) WHERE substr(结果, 1, 3) = '未整理';

-- A change of notation alone, by table, column and rule: how many values, and the keys they
-- cover as ranges ("1-2000,2005,2010-2999").
CREATE TABLE IF NOT EXISTS tv_conform_counts (
    整理时间 TEXT,
    数据表 TEXT,
    列 TEXT,
    规则 TEXT,
    个数 INTEGER,
    主键 TEXT
);
CREATE INDEX IF NOT EXISTS ix_conform_counts_time ON tv_conform_counts (整理时间);

-- One row per run, inserted in the upgrade's transaction. 完成时间 is when its record was made
-- whole: its workbook written under 记录文件 (renamed from a temporary name once whole), or found
-- to have nothing to hold (记录文件 Null). A run without 完成时间 is written again, from these
-- tables, by the next start.
CREATE TABLE IF NOT EXISTS tv_conform_runs (
    整理时间 TEXT PRIMARY KEY,
    记录文件 TEXT,
    完成时间 TEXT
);
