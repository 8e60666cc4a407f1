-- 有效收费年月 of a receivable: its charge month ZJ_CNY when that is a valid one (six digits
-- "YYYYMM" with a month 01 to 12, spaces around it
-- allowed and left out, as ledger::states::HasChargeMonth reads it), else Null. The
-- database keeps it on every road that writes a row, the program's and any other, so that a
-- reader compares it instead of judging ZJ_CNY row by row. A writer that gives it the month as
-- it stands leaves the trigger's function uncalled for a month already valid.
-- (A line that ends in a semicolon ends a statement here.)
CREATE OR REPLACE FUNCTION tv_charge_month(m TEXT) RETURNS TEXT LANGUAGE sql IMMUTABLE PARALLEL SAFE AS
    $$ SELECT CASE WHEN length(trim(m)) = 6 AND ltrim(trim(m), '0123456789') = '' AND substr(trim(m), 5, 2) BETWEEN '01' AND '12' THEN trim(m) END $$;
CREATE OR REPLACE FUNCTION tv_wyzj_charge_month() RETURNS trigger LANGUAGE plpgsql AS
    $$ BEGIN NEW.有效收费年月 := tv_charge_month(NEW.ZJ_CNY); RETURN NEW; END $$;
DROP TRIGGER IF EXISTS wyzj_charge_month ON WYZJ;
CREATE TRIGGER wyzj_charge_month BEFORE INSERT OR UPDATE OF ZJ_CNY, 有效收费年月 ON WYZJ FOR EACH ROW
    WHEN (NEW.有效收费年月 IS DISTINCT FROM tv_charge_month(NEW.ZJ_CNY)) EXECUTE FUNCTION tv_wyzj_charge_month();
-- 有效收费年月 follows ZJ_CNY, and the readers of months bound both: without statistics of the
-- two together the planner takes the bounds as independent and expects a few rows for many.
-- (The build analyzes a table with such statistics once everything is in place.)
CREATE STATISTICS IF NOT EXISTS st_wyzj_charge_month (mcv) ON ZJ_CNY, 有效收费年月 FROM WYZJ;
