-- Run once, when 有效收费年月 is added to a database of an older version: the table is written
-- anew with each row's valid month (tv_charge_month, receivables_charge_month.pg.sql) and its
-- indexes built once, a third of the time an update of every row takes. The column's trigger
-- stands aside meanwhile (a column a trigger reads keeps its type) and is made again as that
-- file makes it.
DROP TRIGGER wyzj_charge_month ON WYZJ;
ALTER TABLE WYZJ ALTER COLUMN 有效收费年月 TYPE TEXT COLLATE "C" USING tv_charge_month(ZJ_CNY);
CREATE TRIGGER wyzj_charge_month BEFORE INSERT OR UPDATE OF ZJ_CNY, 有效收费年月 ON WYZJ FOR EACH ROW
    WHEN (NEW.有效收费年月 IS DISTINCT FROM tv_charge_month(NEW.ZJ_CNY)) EXECUTE FUNCTION tv_wyzj_charge_month();
