-- Run once, when 有效收费年月 is added to a database of an older version: each row is given its
-- month as it stands, and the receivables' trigger (receivables_charge_month.*.sql) keeps it
-- when it is a valid month and puts Null otherwise.
UPDATE WYZJ SET 有效收费年月 = ZJ_CNY WHERE ZJ_CNY IS NOT NULL;
