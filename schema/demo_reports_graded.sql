-- The graded monthly report (分等综合月报表) of 东城管理处: the first six current households of
-- the office pay the property fee on the graded standard DF01 (一等住宅), the next four on DF02
-- (二等住宅); their 2025 receivables make the report of any month of 2025.
UPDATE WYDJ SET 分等标准 = 'DF01'
WHERE DH = '01' AND Histroy = 0 AND ZL_ID IS NULL AND ZH_ID IN (
    SELECT Y.ZH_ID FROM 业主表 Y JOIN 室表 S ON S.S_ID = Y.S_ID JOIN 楼表 L ON L.L_ID = S.L_ID
    WHERE L.管理处 = '01' AND Y.说明 = '新进户' ORDER BY Y.ZH_ID LIMIT 6);
UPDATE WYDJ SET 分等标准 = 'DF02'
WHERE DH = '01' AND Histroy = 0 AND ZL_ID IS NULL AND ZH_ID IN (
    SELECT Y.ZH_ID FROM 业主表 Y JOIN 室表 S ON S.S_ID = Y.S_ID JOIN 楼表 L ON L.L_ID = S.L_ID
    WHERE L.管理处 = '01' AND Y.说明 = '新进户' ORDER BY Y.ZH_ID LIMIT 4 OFFSET 6);
