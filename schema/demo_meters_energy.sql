-- A year and a half of readings of the demo meters of 东城管理处 (June 2024 to November
-- 2025 with the readings of demo_meters.sql), so that the energy charts show something:
-- the consumption of the household meters before their links began (readings of the meter
-- alone, without reading numbers), the public lighting meter's readings, and the master
-- meters' readings, each a little above what its sub-meters used. They are history: billed,
-- and the masters' differences settled.

-- The months with their factors of electricity and water use (dropped at the end).
CREATE TEMP TABLE 演示抄表月份 AS
SELECT v.column1 AS 年月, v.column2 AS 日期, v.column3 AS 电, v.column4 AS 水
FROM (VALUES ('202406', '2024-06-28', 11, 10),
             ('202407', '2024-07-28', 14, 12),
             ('202408', '2024-08-28', 15, 12),
             ('202409', '2024-09-28', 11, 10),
             ('202410', '2024-10-28', 9, 9),
             ('202411', '2024-11-28', 10, 9),
             ('202412', '2024-12-28', 13, 8),
             ('202501', '2025-01-28', 14, 8),
             ('202502', '2025-02-28', 12, 9),
             ('202503', '2025-03-28', 10, 9),
             ('202504', '2025-04-28', 9, 10),
             ('202505', '2025-05-28', 10, 10),
             ('202506', '2025-06-28', 12, 11),
             ('202507', '2025-07-28', 15, 13),
             ('202508', '2025-08-28', 16, 13),
             ('202509', '2025-09-28', 12, 11)) v;

-- Household meters: electricity (10 + S_ID mod 7) x factor, in building 1 (time-of-use)
-- (7 + S_ID mod 7) x factor and off-peak (3 + S_ID mod 5) x factor; water (8 + S_ID mod 9)
-- x factor / 10.
INSERT INTO 单元抄表信息 (管理处, 年月, 表具种类, 表具编号, 抄表日期, 耗量, 谷时耗量, 倍率, 抄表人, 单据生成, 分摊)
SELECT '01', mo.年月, m.种类, m.电表编号, mo.日期,
       CASE WHEN m.种类 = '水表' THEN (8 + r.S_ID % 9) * mo.水 / 10.0
            WHEN m.分时电表 = 1 THEN (7 + r.S_ID % 7) * mo.电 ELSE (10 + r.S_ID % 7) * mo.电 END,
       CASE WHEN m.种类 = '电表' AND m.分时电表 = 1 THEN (3 + r.S_ID % 5) * mo.电 ELSE NULL END,
       1, '李华', 1, 0
FROM 演示抄表月份 mo
CROSS JOIN 室表 r
JOIN 楼表 b ON b.L_ID = r.L_ID AND b.楼编号 IN ('D01-01', 'D01-02')
JOIN 电表设置 m ON m.电表编号 = CASE b.楼编号 WHEN 'D01-01' THEN '1-' ELSE '2-' END || r.室
                OR (b.楼编号 = 'D01-02' AND m.电表编号 = '2-' || r.室 || 'S')
ORDER BY mo.年月, m.ID;

-- The public lighting meter of building 1: 8 x factor a month, read up to its reading of
-- October 2025.
INSERT INTO 单元抄表信息 (管理处, 年月, 表具种类, 表具编号, 上月抄见数, 本月抄见数, 抄表日期, 耗量, 倍率, 抄表人, 单据生成, 分摊)
SELECT '01', u.年月, '电表', 'D01-GZ01', u.止 - u.耗量, u.止, u.日期, u.耗量, 1, '李华', 1, 0
FROM (SELECT h.年月, h.日期, h.耗量,
             (SELECT o.上月抄见数 FROM 单元抄表信息 o WHERE o.表具编号 = 'D01-GZ01' AND o.年月 = '202510')
               - (SUM(h.耗量) OVER (ORDER BY h.年月 DESC) - h.耗量) AS 止
      FROM (SELECT mo.年月, mo.日期, 8 * mo.电 AS 耗量 FROM 演示抄表月份 mo) h) u
ORDER BY u.年月;

-- The master meters: what their sub-meters used and 4 % more, in dial units (divided by the
-- multiplier), read up to their readings of October 2025.
INSERT INTO 单元抄表信息 (管理处, 年月, 表具种类, 表具编号, 上月抄见数, 本月抄见数, 上月谷时抄见数, 本月谷时抄见数, 抄表日期, 耗量, 谷时耗量, 倍率, 抄表人, 单据生成, 分摊)
SELECT '01', d.年月, d.种类, d.电表编号, d.止 - d.平, d.止,
       CASE WHEN d.分时 = 1 THEN d.谷止 - d.谷 END, CASE WHEN d.分时 = 1 THEN d.谷止 END,
       d.日期, d.平, CASE WHEN d.分时 = 1 THEN d.谷 END, d.倍率, '李华', 1, 1
FROM (SELECT s.*, s.起 - (SUM(s.平) OVER (PARTITION BY s.电表编号 ORDER BY s.年月 DESC) - s.平) AS 止,
             s.谷起 - (SUM(s.谷) OVER (PARTITION BY s.电表编号 ORDER BY s.年月 DESC) - s.谷) AS 谷止
      FROM (SELECT m.电表编号, m.种类, m.倍率, m.分时电表 AS 分时, h.年月, MIN(h.抄表日期) AS 日期,
                   ROUND(SUM(h.耗量) * 1.04 / m.倍率) AS 平,
                   ROUND(SUM(COALESCE(h.谷时耗量, 0)) * 1.04 / m.倍率) AS 谷,
                   MIN(o.上月抄见数) AS 起, MIN(COALESCE(o.上月谷时抄见数, 0)) AS 谷起
            FROM 电表设置 m
            JOIN 电表设置 sm ON sm.对应总表 = m.电表编号
            JOIN 单元抄表信息 h ON h.表具编号 = sm.电表编号 AND h.年月 < '202510'
            JOIN 单元抄表信息 o ON o.表具编号 = m.电表编号 AND o.年月 = '202510' AND o.设置ID IS NULL
            WHERE m.管理处 = '01' AND m.类型 = 1
            GROUP BY m.电表编号, m.种类, m.倍率, m.分时电表, h.年月) s) d
ORDER BY d.年月, d.电表编号;

DROP TABLE 演示抄表月份;
