-- Run once, by the upgrade of a database of an older version or carried over from elsewhere, and over the demo data: every
-- collected receivable that records no net income (收入 Null, or 0 on a row of an amount, as
-- older versions left the rows they collected without a receipt, by the bank before its
-- invoices or by the opening settlement) is given it as every collection records it from now on:
-- the amount less its tax at the item's rate of the row's office (its own GYD, its bank batch's,
-- else its payer's), rounded once to fen; the bank's rows still waiting for their invoice, each
-- its share of its line's (the line's rows of the item, taxed on their whole amount, the net
-- income shared equally with the remainder on the last, or in proportion to unequal amounts).
-- The database keeps no rate of a past day: the rates it holds at the upgrade are those of the
-- rows' days as far as it knows. A row whose office has no rate for its item is taxed nothing and
-- named in tv_income_unrated (its time, 升级时间, is written by the caller). All in whole fen on
-- both databases; a division rounds half away from zero: sign(a) x (2|a| + b) / 2b.
CREATE TABLE IF NOT EXISTS tv_income_fill (ZJ_ID BIGINT PRIMARY KEY, office TEXT, item TEXT, fen BIGINT, rate BIGINT,
                                           line BIGINT, net BIGINT);
DELETE FROM tv_income_fill;
INSERT INTO tv_income_fill (ZJ_ID, office, item, fen, line)
    SELECT w.ZJ_ID,
           COALESCE(NULLIF(TRIM(w.GYD), ''),
                    (SELECT MIN(NULLIF(TRIM(b.管理处), '')) FROM 业主银行扣缴单清单 l JOIN 业主银行扣缴单 b ON b.扣缴单编号 = l.扣缴单编号
                     WHERE l.扣缴清单ID = w.扣缴清单ID),
                    (SELECT NULLIF(TRIM(bl.管理处), '') FROM 业主表 y JOIN 室表 s ON s.S_ID = y.S_ID JOIN 楼表 bl ON bl.L_ID = s.L_ID
                     WHERE y.ZH_ID = w.ZH_ID),
                    (SELECT NULLIF(TRIM(d.管理处), '') FROM 车位申请登记表 d WHERE d.登记ID = w.DJ_ID),
                    (SELECT NULLIF(TRIM(cs.管理处), '') FROM 车位产权 c JOIN 车位说明表 cs ON cs.ID = c.车位ID WHERE c.ID = w.CW_ID)),
           w.ZJ_LX, CAST(round(COALESCE(w.ZJ_JE, 0) * 100) AS BIGINT),
           CASE WHEN w.收款方式 = '银行扣缴' AND w.发票号码 IS NULL THEN w.扣缴清单ID END
    FROM WYZJ w
    WHERE w.ZJ_SKRQ IS NOT NULL AND (w.收入 IS NULL OR (w.收入 = 0 AND COALESCE(w.ZJ_JE, 0) <> 0));
CREATE INDEX IF NOT EXISTS tv_income_fill_line ON tv_income_fill (line, item);
UPDATE tv_income_fill SET rate = (SELECT CAST(round(MAX(t.税率) * 10000) AS BIGINT) FROM 税控盘收费项目设置 t
                                  WHERE t.管理处 = tv_income_fill.office AND t.DH = tv_income_fill.item);
CREATE TABLE IF NOT EXISTS tv_income_unrated (ZJ_ID BIGINT, 管理处 TEXT, ZJ_LX TEXT, ZJ_SKRQ TEXT, ZJ_JE NUMERIC(19,4), 升级时间 TEXT);
INSERT INTO tv_income_unrated (ZJ_ID, 管理处, ZJ_LX, ZJ_SKRQ, ZJ_JE, 升级时间)
    SELECT f.ZJ_ID, f.office, f.item, w.ZJ_SKRQ, w.ZJ_JE, NULL
    FROM tv_income_fill f JOIN WYZJ w ON w.ZJ_ID = f.ZJ_ID WHERE f.rate IS NULL AND f.fen <> 0 ORDER BY f.ZJ_ID;
UPDATE tv_income_fill SET rate = 0 WHERE rate IS NULL;
-- A row of its own: the tax |fen| x r / (1000000 + r), r the rate in ten-thousandths of a percent.
UPDATE tv_income_fill SET net = fen - (CASE WHEN fen < 0 THEN -1 ELSE 1 END) * ((2 * abs(fen) * rate + 1000000 + rate) / (2 * (1000000 + rate)))
    WHERE line IS NULL;
-- A bank line's rows of an item: the line taxed whole, its net income shared.
CREATE TABLE IF NOT EXISTS tv_income_lines (line BIGINT, item TEXT, total BIGINT, n BIGINT, equal INTEGER, net BIGINT, last_id BIGINT);
DELETE FROM tv_income_lines;
INSERT INTO tv_income_lines (line, item, total, n, equal, last_id)
    SELECT line, item, SUM(fen), COUNT(*), CASE WHEN MIN(fen) = MAX(fen) THEN 1 ELSE 0 END, MAX(ZJ_ID)
    FROM tv_income_fill WHERE line IS NOT NULL GROUP BY line, item;
CREATE INDEX IF NOT EXISTS tv_income_lines_key ON tv_income_lines (line, item);
UPDATE tv_income_lines SET net = total - (CASE WHEN total < 0 THEN -1 ELSE 1 END) *
    ((2 * abs(total) * (SELECT MAX(f.rate) FROM tv_income_fill f WHERE f.line = tv_income_lines.line AND f.item = tv_income_lines.item)
      + 1000000 + (SELECT MAX(f.rate) FROM tv_income_fill f WHERE f.line = tv_income_lines.line AND f.item = tv_income_lines.item)) /
     (2 * (1000000 + (SELECT MAX(f.rate) FROM tv_income_fill f WHERE f.line = tv_income_lines.line AND f.item = tv_income_lines.item))));
UPDATE tv_income_fill SET net = (SELECT CASE WHEN g.equal = 1 OR g.total <= 0
                                             THEN (CASE WHEN g.net < 0 THEN -1 ELSE 1 END) * ((2 * abs(g.net) + g.n) / (2 * g.n))
                                             ELSE (CASE WHEN g.net * tv_income_fill.fen < 0 THEN -1 ELSE 1 END) *
                                                  ((2 * abs(g.net * tv_income_fill.fen) + g.total) / (2 * g.total)) END
                                 FROM tv_income_lines g WHERE g.line = tv_income_fill.line AND g.item = tv_income_fill.item)
    WHERE line IS NOT NULL;
UPDATE tv_income_fill SET net = (SELECT g.net FROM tv_income_lines g WHERE g.line = tv_income_fill.line AND g.item = tv_income_fill.item) -
                                (SELECT COALESCE(SUM(o.net), 0) FROM tv_income_fill o
                                 WHERE o.line = tv_income_fill.line AND o.item = tv_income_fill.item AND o.ZJ_ID <> tv_income_fill.ZJ_ID)
    WHERE ZJ_ID IN (SELECT last_id FROM tv_income_lines);
UPDATE WYZJ SET 收入 = (SELECT f.net / 100.0 FROM tv_income_fill f WHERE f.ZJ_ID = WYZJ.ZJ_ID)
    WHERE ZJ_ID IN (SELECT ZJ_ID FROM tv_income_fill);
DROP TABLE tv_income_lines;
DROP TABLE tv_income_fill;
