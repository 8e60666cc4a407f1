-- Run once, when 有效收费年月 is added to a database of an older version, before the schema's
-- files make the receivables' triggers and the column's index (receivables_charge_month.*.sql,
-- receivables_indexes.sql): each row with a valid month (the triggers' rule) gets it, and the
-- index is then built once over the filled rows instead of kept up row by row.
UPDATE WYZJ SET 有效收费年月 = trim(ZJ_CNY)
    WHERE length(trim(ZJ_CNY)) = 6 AND ltrim(trim(ZJ_CNY), '0123456789') = '' AND substr(trim(ZJ_CNY), 5, 2) BETWEEN '01' AND '12';
