-- Run once, when 有效收费年月 is added to a database of an older version, before the schema's
-- files make its function, trigger, index and statistics: the table is written anew with each
-- row's valid month (the rule of tv_charge_month, receivables_charge_month.pg.sql) and its
-- indexes built once, a third of the time an update of every row takes. One ALTER TABLE: where
-- the table's texts change their collation too, the same rewrite changes them.
ALTER TABLE WYZJ ALTER COLUMN 有效收费年月 TYPE TEXT COLLATE "C" USING (CASE WHEN length(trim(ZJ_CNY)) = 6 AND ltrim(trim(ZJ_CNY), '0123456789') = '' AND substr(trim(ZJ_CNY), 5, 2) BETWEEN '01' AND '12' THEN trim(ZJ_CNY) END);
