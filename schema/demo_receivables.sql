-- Demo receivables: the year 2025 of the current households' daily items 01 and 06,
-- each month at the standard in force in that month (as generated on 2 January 2025);
-- the first half year collected in cash, the bank-withholding households (rooms whose
-- number leaves 1 when divided by 4) collected through September; January 2025 closed.
-- The last occupied room of 东城管理处 lacks its property fee for November and December,
-- and the first one was raised 15.00 instead of 20.00 energy fee in October, so the
-- completeness check and the difference screen have something to find.
INSERT INTO WYZJ (ZH_ID, ZJ_LX, ZJ_CNY, ZJ_JE, FWXZ_DH, GYD, 收款人ID, updatedate)
SELECT Y.ZH_ID, W.DH, M.column1, W.JE, S.房屋性质, L.管理处, '1004', '2025-01-02 09:00:00'
FROM (VALUES ('202501'), ('202502'), ('202503'), ('202504'), ('202505'), ('202506'),
             ('202507'), ('202508'), ('202509'), ('202510'), ('202511'), ('202512')) M
INNER JOIN 业主表 Y ON Y.说明 = '新进户'
INNER JOIN 室表 S ON S.S_ID = Y.S_ID
INNER JOIN 楼表 L ON L.L_ID = S.L_ID
INNER JOIN WYDJ W ON W.ZH_ID = Y.ZH_ID
WHERE W.DH IN ('01', '06') AND W.ZL_ID IS NULL AND W.JE <> 0
  AND W.ID = (SELECT W2.ID FROM WYDJ W2
              WHERE W2.ZH_ID = Y.ZH_ID AND W2.DH = W.DH AND W2.ZL_ID IS NULL
                AND substr(W2.StDate, 1, 4) || substr(W2.StDate, 6, 2) <= M.column1
              ORDER BY W2.StDate DESC, W2.ID DESC LIMIT 1)
  AND (Y.开始收费日期 IS NULL OR substr(Y.开始收费日期, 1, 4) || substr(Y.开始收费日期, 6, 2) <= M.column1)
  AND NOT (W.DH = '01' AND M.column1 >= '202511'
           AND Y.ZH_ID = (SELECT MAX(Y2.ZH_ID) FROM 业主表 Y2 INNER JOIN 室表 S2 ON S2.S_ID = Y2.S_ID
                          INNER JOIN 楼表 L2 ON L2.L_ID = S2.L_ID
                          WHERE L2.管理处 = '01' AND Y2.说明 = '新进户'))
ORDER BY M.column1, Y.ZH_ID, W.DH;

UPDATE WYZJ SET ZJ_JE = 15
WHERE ZJ_LX = '06' AND ZJ_CNY = '202510' AND ZJ_JE = 20
  AND ZH_ID = (SELECT MIN(Y2.ZH_ID) FROM 业主表 Y2 INNER JOIN 室表 S2 ON S2.S_ID = Y2.S_ID
               INNER JOIN 楼表 L2 ON L2.L_ID = S2.L_ID
               WHERE L2.管理处 = '01' AND Y2.说明 = '新进户');

-- Collected in cash at the desk of the office's department, without receipt records.
UPDATE WYZJ SET ZJ_SKRQ = substr(ZJ_CNY, 1, 4) || '-' || substr(ZJ_CNY, 5, 2) || '-15', 收款方式 = '现金',
       收款人 = CASE WHEN GYD = '02' THEN '陈静' ELSE '张明' END, 收入 = 0,
       CZY_ID = CASE WHEN GYD = '02' THEN '1005' ELSE '1001' END, interacted = 0
WHERE ZJ_CNY <= '202506' AND ZJ_SKRQ IS NULL;
UPDATE WYZJ SET ZJ_SKRQ = substr(ZJ_CNY, 1, 4) || '-' || substr(ZJ_CNY, 5, 2) || '-20', 收款方式 = '银行代扣',
       收款人 = CASE WHEN GYD = '02' THEN '陈静' ELSE '张明' END, 收入 = 0,
       CZY_ID = CASE WHEN GYD = '02' THEN '1005' ELSE '1001' END, interacted = 0
WHERE ZJ_CNY > '202506' AND ZJ_CNY <= '202509' AND ZJ_SKRQ IS NULL
  AND ZH_ID IN (SELECT ZH_ID FROM 业主表 WHERE S_ID % 4 = 1);

-- January 2025 closed: by office and by department.
INSERT INTO 封帐 (管理处, 封帐年月) VALUES ('01', '202501');
INSERT INTO 封帐 (管理处, 封帐年月) VALUES ('02', '202501');
INSERT INTO 封帐 (职能部门代号, 封帐日期) VALUES ('D01', '2025-01-31');
INSERT INTO 封帐 (职能部门代号, 封帐日期) VALUES ('D02', '2025-01-31');

-- The amounts in capitals, digit by digit, for the demo's amounts (whole fen below 10,000.00).
UPDATE WYZJ SET ZJ_DX =
          CASE WHEN CAST(ROUND(ZJ_JE * 100) AS INTEGER) / 100000 % 10 <> 0 THEN substr('零壹贰叁肆伍陆柒捌玖', CAST(ROUND(ZJ_JE * 100) AS INTEGER) / 100000 % 10 + 1, 1) || '仟' ELSE '' END
       || CASE WHEN CAST(ROUND(ZJ_JE * 100) AS INTEGER) / 10000 % 10 <> 0 THEN substr('零壹贰叁肆伍陆柒捌玖', CAST(ROUND(ZJ_JE * 100) AS INTEGER) / 10000 % 10 + 1, 1) || '佰' WHEN CAST(ROUND(ZJ_JE * 100) AS INTEGER) >= 100000 AND CAST(ROUND(ZJ_JE * 100) AS INTEGER) / 1000 % 10 <> 0 THEN '零' ELSE '' END
       || CASE WHEN CAST(ROUND(ZJ_JE * 100) AS INTEGER) / 1000 % 10 <> 0 THEN substr('零壹贰叁肆伍陆柒捌玖', CAST(ROUND(ZJ_JE * 100) AS INTEGER) / 1000 % 10 + 1, 1) || '拾' WHEN CAST(ROUND(ZJ_JE * 100) AS INTEGER) >= 10000 AND CAST(ROUND(ZJ_JE * 100) AS INTEGER) / 100 % 10 <> 0 THEN '零' ELSE '' END
       || CASE WHEN CAST(ROUND(ZJ_JE * 100) AS INTEGER) / 100 % 10 <> 0 THEN substr('零壹贰叁肆伍陆柒捌玖', CAST(ROUND(ZJ_JE * 100) AS INTEGER) / 100 % 10 + 1, 1) ELSE '' END
       || CASE WHEN CAST(ROUND(ZJ_JE * 100) AS INTEGER) >= 100 THEN '圆' ELSE '' END
       || CASE WHEN CAST(ROUND(ZJ_JE * 100) AS INTEGER) / 10 % 10 <> 0 THEN substr('零壹贰叁肆伍陆柒捌玖', CAST(ROUND(ZJ_JE * 100) AS INTEGER) / 10 % 10 + 1, 1) || '角' WHEN CAST(ROUND(ZJ_JE * 100) AS INTEGER) >= 100 AND CAST(ROUND(ZJ_JE * 100) AS INTEGER) % 10 <> 0 THEN '零' ELSE '' END
       || CASE WHEN CAST(ROUND(ZJ_JE * 100) AS INTEGER) % 10 <> 0 THEN substr('零壹贰叁肆伍陆柒捌玖', CAST(ROUND(ZJ_JE * 100) AS INTEGER) % 10 + 1, 1) || '分' ELSE '' END
       || CASE WHEN CAST(ROUND(ZJ_JE * 100) AS INTEGER) >= 100 AND CAST(ROUND(ZJ_JE * 100) AS INTEGER) % 100 = 0 THEN '整' ELSE '' END
WHERE ZJ_DX IS NULL AND ZJ_JE > 0 AND ZJ_JE < 10000 AND ABS(ZJ_JE * 100 - ROUND(ZJ_JE * 100)) < 0.001;
