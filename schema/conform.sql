-- The record of each bringing to form of the stored values (src/common/schema_conform.cpp): one
-- row per value changed (结果 "已整理", with its new value) or left as it stood (结果 says why).
-- The administrator reads it here or in the file of the same run in the program's folder.
CREATE TABLE IF NOT EXISTS tv_conform_log (
    ID {IDENTITY},
    整理时间 TEXT,
    数据表 TEXT,
    主键 TEXT,
    列 TEXT,
    原值 TEXT,
    新值 TEXT,
    结果 TEXT
);
CREATE INDEX IF NOT EXISTS ix_conform_log_time ON tv_conform_log (整理时间);
