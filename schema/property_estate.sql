-- Indexes of the estate browser and the office information screen.
CREATE INDEX IF NOT EXISTS ix_楼表_管理处 ON 楼表 (管理处);
CREATE INDEX IF NOT EXISTS ix_室表_L_ID ON 室表 (L_ID);
CREATE UNIQUE INDEX IF NOT EXISTS ux_设置管理处资料_文件名 ON 设置管理处资料 (管理处, 文件名);
