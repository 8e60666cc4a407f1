-- 有效收费年月 of a receivable: its charge month ZJ_CNY when that is a valid one (six digits
-- "YYYYMM" with a month 01 to 12, spaces around it
-- allowed and left out, as ledger::states::HasChargeMonth reads it), else Null. The
-- database keeps it on every road that writes a row, the program's and any other, so that a
-- reader compares it instead of judging ZJ_CNY row by row. A writer that gives it the month as
-- it stands saves the trigger's second write for a month already valid.
-- (A line that ends in a semicolon ends a statement here: each trigger's body stands on its
-- last line.)
CREATE TRIGGER IF NOT EXISTS wyzj_charge_month_insert AFTER INSERT ON WYZJ
    WHEN NEW.有效收费年月 IS NOT (CASE WHEN length(trim(NEW.ZJ_CNY)) = 6 AND ltrim(trim(NEW.ZJ_CNY), '0123456789') = ''
        AND substr(trim(NEW.ZJ_CNY), 5, 2) BETWEEN '01' AND '12' THEN trim(NEW.ZJ_CNY) END)
    BEGIN UPDATE WYZJ SET 有效收费年月 = (CASE WHEN length(trim(NEW.ZJ_CNY)) = 6 AND ltrim(trim(NEW.ZJ_CNY), '0123456789') = '' AND substr(trim(NEW.ZJ_CNY), 5, 2) BETWEEN '01' AND '12' THEN trim(NEW.ZJ_CNY) END) WHERE ZJ_ID = NEW.ZJ_ID; END;
CREATE TRIGGER IF NOT EXISTS wyzj_charge_month_update AFTER UPDATE OF ZJ_CNY, 有效收费年月 ON WYZJ
    WHEN NEW.有效收费年月 IS NOT (CASE WHEN length(trim(NEW.ZJ_CNY)) = 6 AND ltrim(trim(NEW.ZJ_CNY), '0123456789') = ''
        AND substr(trim(NEW.ZJ_CNY), 5, 2) BETWEEN '01' AND '12' THEN trim(NEW.ZJ_CNY) END)
    BEGIN UPDATE WYZJ SET 有效收费年月 = (CASE WHEN length(trim(NEW.ZJ_CNY)) = 6 AND ltrim(trim(NEW.ZJ_CNY), '0123456789') = '' AND substr(trim(NEW.ZJ_CNY), 5, 2) BETWEEN '01' AND '12' THEN trim(NEW.ZJ_CNY) END) WHERE ZJ_ID = NEW.ZJ_ID; END;
