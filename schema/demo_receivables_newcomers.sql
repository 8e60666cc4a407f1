-- Move-in amounts of the new households: the older address parts (路, 弄, 号) of the demo
-- buildings, the one-off move-in charges (WYZF) of the dwellings' current households with
-- their total as the household's move-in amount, paid in 2026 by every second household; one
-- household paid its cleaning fee in two parts. The new-household screen is the property
-- posts', the move-in charge summary the statistics post's.
UPDATE 楼表 SET 路 = 地址1,
    弄 = CASE WHEN 字2 = '弄' THEN 地址2 ELSE NULL END,
    号 = CASE WHEN 字2 = '弄' THEN 地址3 ELSE 地址2 END
WHERE 路 IS NULL AND 楼编号 IN ('D01-01', 'D01-02', 'D01-03', 'D02-01', 'D02-03');

INSERT INTO WYZF (ZH_ID, ZF_xm, ZF_je)
SELECT H.ZH_ID, '公共维修基金', ROUND(CAST(S.建筑面积 * 40 AS NUMERIC), 2)
FROM 业主表 H JOIN 室表 S ON S.S_ID = H.S_ID
WHERE H.说明 = '新进户' AND S.房屋性质 = '01' AND (S.S_ID % 3 <> 0 OR S.S_ID % 7 = 0)
ORDER BY H.ZH_ID;
INSERT INTO WYZF (ZH_ID, ZF_xm, ZF_je)
SELECT H.ZH_ID, '进户清洁费', 200
FROM 业主表 H JOIN 室表 S ON S.S_ID = H.S_ID
WHERE H.说明 = '新进户' AND S.房屋性质 = '01' AND (S.S_ID % 3 <> 0 OR S.S_ID % 7 = 0)
ORDER BY H.ZH_ID;
INSERT INTO WYZF (ZH_ID, ZF_xm, ZF_je)
SELECT H.ZH_ID, '装修押金', 2000
FROM 业主表 H JOIN 室表 S ON S.S_ID = H.S_ID
WHERE H.说明 = '新进户' AND S.房屋性质 = '01' AND (S.S_ID % 3 <> 0 OR S.S_ID % 7 = 0) AND S.S_ID % 4 = 1
ORDER BY H.ZH_ID;
INSERT INTO WYZF (ZH_ID, ZF_xm, ZF_je)
SELECT MIN(ZH_ID), '进户清洁费', 50 FROM WYZF;

UPDATE 业主表 SET ZH_yszf = (SELECT SUM(W.ZF_je) FROM WYZF W WHERE W.ZH_ID = 业主表.ZH_ID),
    ZH_skrq = CASE WHEN S_ID % 2 = 1 THEN '2026-0' || CAST(1 + S_ID % 9 AS TEXT) || '-15' ELSE NULL END
WHERE ZH_ID IN (SELECT ZH_ID FROM WYZF);

INSERT INTO GroupPrivilege (GroupID, FormName, Popedom) VALUES ('G02', '新进户收费处理', 1);
INSERT INTO GroupPrivilege (GroupID, FormName, Popedom) VALUES ('G03', '进户收费汇总', 1);
