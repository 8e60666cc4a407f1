-- Run once, when 有效收费年月 is added to a database of an older version, before the schema's
-- files make its function, trigger, index and statistics: the table is written anew with each
-- row's valid month (the rule of tv_charge_month, receivables_charge_month.pg.sql, as two
-- patterns: a month as it stands, as nearly every row holds it, tried first, then one with spaces
-- around it; in half the time of the function's five calls a row) and its indexes built once, a
-- third of the time an update of every row takes. One ALTER TABLE: where the table's texts change
-- their collation too, the same rewrite changes them.
ALTER TABLE WYZJ ALTER COLUMN 有效收费年月 TYPE TEXT COLLATE "C" USING (CASE WHEN ZJ_CNY ~ '^[0-9]{4}(0[1-9]|1[0-2])$' THEN ZJ_CNY WHEN ZJ_CNY ~ '^ *[0-9]{4}(0[1-9]|1[0-2]) *$' THEN trim(ZJ_CNY) END);
