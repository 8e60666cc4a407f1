-- Demo charge items and household standards.
INSERT INTO SETUPSFXM (DH, XM, XM_ENG, 显示名称, 收费类别, 对应科目, 终止日期) VALUES ('01', '物业管理费', 'Property Management Fee', '物业费', '日常收费', '510101', NULL);
INSERT INTO SETUPSFXM (DH, XM, XM_ENG, 显示名称, 收费类别, 对应科目, 终止日期) VALUES ('02', '水费', 'Water', '水费', '日常收费', '510102', NULL);
INSERT INTO SETUPSFXM (DH, XM, XM_ENG, 显示名称, 收费类别, 对应科目, 终止日期) VALUES ('03', '电费', 'Electricity', '电费', '日常收费', '510103', NULL);
INSERT INTO SETUPSFXM (DH, XM, XM_ENG, 显示名称, 收费类别, 对应科目, 终止日期) VALUES ('04', '停车费', 'Parking Fee', '停车费', '停车收费', '510104', NULL);
INSERT INTO SETUPSFXM (DH, XM, XM_ENG, 显示名称, 收费类别, 对应科目, 终止日期) VALUES ('05', '公共维修基金', 'Maintenance Fund', '维修基金', '进户收费', '2181', NULL);
INSERT INTO SETUPSFXM (DH, XM, XM_ENG, 显示名称, 收费类别, 对应科目, 终止日期) VALUES ('06', '公共能耗费', 'Common Energy Fee', '能耗费', '日常收费', '510105', NULL);
INSERT INTO SETUPSFXM (DH, XM, XM_ENG, 显示名称, 收费类别, 对应科目, 终止日期) VALUES ('07', '装修管理费', 'Renovation Management Fee', '装修费', '装修收费', '510106', NULL);
INSERT INTO SETUPSFXM (DH, XM, XM_ENG, 显示名称, 收费类别, 对应科目, 终止日期) VALUES ('08', '有线电视费', 'Cable TV Fee', '有线电视', '代收费', '2241', NULL);
INSERT INTO SETUPSFXM (DH, XM, XM_ENG, 显示名称, 收费类别, 对应科目, 终止日期) VALUES ('09', '保洁费', 'Cleaning Fee', '保洁费', '分等收费', '510107', NULL);
INSERT INTO SETUPSFXM (DH, XM, XM_ENG, 显示名称, 收费类别, 对应科目, 终止日期) VALUES ('10', '绿化养护费', 'Landscaping Fee', '绿化费', '分等收费', '510108', NULL);
INSERT INTO SETUPSFXM (DH, XM, XM_ENG, 显示名称, 收费类别, 对应科目, 终止日期) VALUES ('11', '进户清洁费', 'Move-in Cleaning Fee', '清洁费', '进户收费', '510109', NULL);
INSERT INTO SETUPSFXM (DH, XM, XM_ENG, 显示名称, 收费类别, 对应科目, 终止日期) VALUES ('12', '垃圾清运费', 'Refuse Removal Fee', '垃圾费', '日常收费', '510110', '2023-12-31');

-- Room standards of the rooms with a current household, where the room has none yet.
INSERT INTO WYZJ_TZ (S_ID, TZ_LX, TZ_TZRQ, TZ_JE, TZ_sszj, TZ_BZJETZS, TZ_ssjetzs, TZ_SM, WENHAO, Histroy, 类型, 计算方式, CZY_ID, interacted)
SELECT S.S_ID, '01', '2024-01-01', ROUND(CAST(COALESCE(S.建筑面积, 80) AS NUMERIC(19,4)) * 1.5, 2), ROUND(CAST(COALESCE(S.建筑面积, 80) AS NUMERIC(19,4)) * 1.5, 2),
       ROUND(CAST(COALESCE(S.建筑面积, 80) AS NUMERIC(19,4)) * 0.3, 2), ROUND(CAST(COALESCE(S.建筑面积, 80) AS NUMERIC(19,4)) * 0.3, 2), '增加', '2023-物业-018', 0, '1', '单价*建筑面积', '1004', 0
FROM 室表 S
WHERE EXISTS (SELECT 1 FROM 业主表 Y WHERE Y.S_ID = S.S_ID AND Y.说明 = '新进户')
  AND NOT EXISTS (SELECT 1 FROM WYZJ_TZ T WHERE T.S_ID = S.S_ID AND T.TZ_LX = '01')
ORDER BY S.S_ID;
INSERT INTO WYZJ_TZ (S_ID, TZ_LX, TZ_TZRQ, TZ_JE, TZ_sszj, TZ_BZJETZS, TZ_ssjetzs, TZ_SM, WENHAO, Histroy, 类型, CZY_ID, interacted)
SELECT S.S_ID, '06', '2024-01-01', 20, 20, 20, 20, '新增', '', 0, '0', '1004', 0
FROM 室表 S
WHERE EXISTS (SELECT 1 FROM 业主表 Y WHERE Y.S_ID = S.S_ID AND Y.说明 = '新进户')
  AND NOT EXISTS (SELECT 1 FROM WYZJ_TZ T WHERE T.S_ID = S.S_ID AND T.TZ_LX = '06')
ORDER BY S.S_ID;

-- Room standards written without an actual amount collect the standard amount.
UPDATE WYZJ_TZ SET TZ_sszj = TZ_JE WHERE TZ_sszj IS NULL AND TZ_JE IS NOT NULL;

-- Household standards: the 2023 property fee as history, then the current standards of the room.
INSERT INTO WYDJ (ZH_ID, DH, StDate, BZ, JE, WenHao, Histroy, 类型, 计算方式, 银行划转)
SELECT Y.ZH_ID, '01', '2023-01-01', ROUND(CAST(COALESCE(S.建筑面积, 80) AS NUMERIC(19,4)) * 1.2, 2), ROUND(CAST(COALESCE(S.建筑面积, 80) AS NUMERIC(19,4)) * 1.2, 2), '', 1, '1', '单价*建筑面积', 0
FROM 业主表 Y INNER JOIN 室表 S ON S.S_ID = Y.S_ID
WHERE Y.说明 = '新进户' AND NOT EXISTS (SELECT 1 FROM WYDJ W WHERE W.ZH_ID = Y.ZH_ID)
ORDER BY Y.ZH_ID;
INSERT INTO WYDJ (ZH_ID, DH, StDate, BZ, JE, WenHao, TZ_ID, Histroy, 类型, 计算方式, 银行划转)
SELECT Y.ZH_ID, T.TZ_LX, T.TZ_TZRQ, T.TZ_JE, COALESCE(T.TZ_sszj, T.TZ_JE), T.WENHAO, T.TZ_ID, 0, T.类型, T.计算方式, 0
FROM 业主表 Y
INNER JOIN WYZJ_TZ T ON T.TZ_ID = (SELECT MIN(T2.TZ_ID) FROM WYZJ_TZ T2 WHERE T2.S_ID = Y.S_ID AND T2.TZ_LX = '01' AND COALESCE(T2.Histroy, 0) = 0)
WHERE Y.说明 = '新进户' AND NOT EXISTS (SELECT 1 FROM WYDJ W WHERE W.ZH_ID = Y.ZH_ID AND W.DH = '01' AND W.Histroy = 0)
ORDER BY Y.ZH_ID;
INSERT INTO WYDJ (ZH_ID, DH, StDate, BZ, JE, WenHao, TZ_ID, Histroy, 类型, 计算方式, 银行划转)
SELECT Y.ZH_ID, T.TZ_LX, T.TZ_TZRQ, T.TZ_JE, COALESCE(T.TZ_sszj, T.TZ_JE), T.WENHAO, T.TZ_ID, 0, T.类型, T.计算方式, 0
FROM 业主表 Y
INNER JOIN WYZJ_TZ T ON T.TZ_ID = (SELECT MIN(T2.TZ_ID) FROM WYZJ_TZ T2 WHERE T2.S_ID = Y.S_ID AND T2.TZ_LX = '06' AND COALESCE(T2.Histroy, 0) = 0)
WHERE Y.说明 = '新进户' AND NOT EXISTS (SELECT 1 FROM WYDJ W WHERE W.ZH_ID = Y.ZH_ID AND W.DH = '06' AND W.Histroy = 0)
ORDER BY Y.ZH_ID;
