-- The receipts that hold the rows collected on their book and number (tv_holding_receipts), and
-- the collected rows that no such receipt holds (tv_unheld_collections), kept on every road that
-- writes 票据 or WYZJ (reports_collection.sql says why). A receipt holds when it has a book, a
-- number and a collection date and is neither voided nor refunded; a row counts when it has a
-- collection date, a book and a number (empty texts count as none, as older programs left them).
-- A row written while another workstation's receipt of its number stops holding waits for that
-- receipt's change (the key share taken on its number), so that the rows the change makes
-- unheld include it; a receipt that comes to hold meanwhile is read by the reports beside the row.
-- (A line that ends in a semicolon ends a statement here.)
CREATE OR REPLACE FUNCTION tv_receipt_holds(book TEXT, number TEXT, collected TEXT, voided TEXT, refunded TEXT)
    RETURNS BOOLEAN LANGUAGE sql IMMUTABLE PARALLEL SAFE AS
    $$ SELECT COALESCE(book, '') <> '' AND COALESCE(number, '') <> '' AND COALESCE(collected, '') <> '' AND COALESCE(voided, '') = '' AND COALESCE(refunded, '') = '' $$;
CREATE OR REPLACE FUNCTION tv_collection_numbered(collected TEXT, book TEXT, number TEXT)
    RETURNS BOOLEAN LANGUAGE sql IMMUTABLE PARALLEL SAFE AS
    $$ SELECT COALESCE(collected, '') <> '' AND COALESCE(book, '') <> '' AND COALESCE(number, '') <> '' $$;

-- A receipt that comes to hold: its number's rows are held.
CREATE OR REPLACE FUNCTION tv_receipt_holds_now() RETURNS trigger LANGUAGE plpgsql AS
    $$ BEGIN INSERT INTO tv_holding_receipts (入库单编号, 票据编号) VALUES (NEW.入库单编号, NEW.票据编号) ON CONFLICT DO NOTHING; DELETE FROM tv_unheld_collections WHERE 票据入库单编号 = NEW.入库单编号 AND 发票号码 = NEW.票据编号; RETURN NULL; END $$;
-- A receipt that holds no longer (voided, refunded, its collection undone, renumbered or
-- deleted): the collected rows of its old number are held by none.
CREATE OR REPLACE FUNCTION tv_receipt_holds_no_longer() RETURNS trigger LANGUAGE plpgsql AS
    $$ BEGIN DELETE FROM tv_holding_receipts WHERE 入库单编号 = OLD.入库单编号 AND 票据编号 = OLD.票据编号; INSERT INTO tv_unheld_collections (ZJ_ID, ZJ_SKRQ, 票据入库单编号, 发票号码) SELECT w.ZJ_ID, w.ZJ_SKRQ, w.票据入库单编号, w.发票号码 FROM WYZJ w WHERE w.票据入库单编号 = OLD.入库单编号 AND w.发票号码 = OLD.票据编号 AND COALESCE(w.ZJ_SKRQ, '') <> '' ON CONFLICT DO NOTHING; RETURN NULL; END $$;
-- A row collected on a book and number, as written: unheld when no receipt holds that number.
CREATE OR REPLACE FUNCTION tv_collection_unheld() RETURNS trigger LANGUAGE plpgsql AS
    $$ BEGIN IF TG_OP <> 'INSERT' THEN DELETE FROM tv_unheld_collections WHERE ZJ_ID = OLD.ZJ_ID; END IF; IF TG_OP <> 'DELETE' AND tv_collection_numbered(NEW.ZJ_SKRQ, NEW.票据入库单编号, NEW.发票号码) THEN PERFORM 1 FROM tv_holding_receipts h WHERE h.入库单编号 = NEW.票据入库单编号 AND h.票据编号 = NEW.发票号码 FOR KEY SHARE; IF NOT FOUND THEN INSERT INTO tv_unheld_collections (ZJ_ID, ZJ_SKRQ, 票据入库单编号, 发票号码) VALUES (NEW.ZJ_ID, NEW.ZJ_SKRQ, NEW.票据入库单编号, NEW.发票号码) ON CONFLICT DO NOTHING; END IF; END IF; RETURN NULL; END $$;

DROP TRIGGER IF EXISTS receipt_holds_insert ON 票据;
CREATE TRIGGER receipt_holds_insert AFTER INSERT ON 票据 FOR EACH ROW
    WHEN (tv_receipt_holds(NEW.入库单编号, NEW.票据编号, NEW.收款日期, NEW.作废日期, NEW.退票日期)) EXECUTE FUNCTION tv_receipt_holds_now();
DROP TRIGGER IF EXISTS receipt_holds_update_new ON 票据;
CREATE TRIGGER receipt_holds_update_new AFTER UPDATE OF 入库单编号, 票据编号, 收款日期, 作废日期, 退票日期 ON 票据 FOR EACH ROW
    WHEN (tv_receipt_holds(NEW.入库单编号, NEW.票据编号, NEW.收款日期, NEW.作废日期, NEW.退票日期)
        AND NOT (NEW.入库单编号 IS NOT DISTINCT FROM OLD.入库单编号 AND NEW.票据编号 IS NOT DISTINCT FROM OLD.票据编号
            AND tv_receipt_holds(OLD.入库单编号, OLD.票据编号, OLD.收款日期, OLD.作废日期, OLD.退票日期)))
    EXECUTE FUNCTION tv_receipt_holds_now();
DROP TRIGGER IF EXISTS receipt_holds_update_old ON 票据;
CREATE TRIGGER receipt_holds_update_old AFTER UPDATE OF 入库单编号, 票据编号, 收款日期, 作废日期, 退票日期 ON 票据 FOR EACH ROW
    WHEN (tv_receipt_holds(OLD.入库单编号, OLD.票据编号, OLD.收款日期, OLD.作废日期, OLD.退票日期)
        AND NOT (NEW.入库单编号 IS NOT DISTINCT FROM OLD.入库单编号 AND NEW.票据编号 IS NOT DISTINCT FROM OLD.票据编号
            AND tv_receipt_holds(NEW.入库单编号, NEW.票据编号, NEW.收款日期, NEW.作废日期, NEW.退票日期)))
    EXECUTE FUNCTION tv_receipt_holds_no_longer();
DROP TRIGGER IF EXISTS receipt_holds_delete ON 票据;
CREATE TRIGGER receipt_holds_delete AFTER DELETE ON 票据 FOR EACH ROW
    WHEN (tv_receipt_holds(OLD.入库单编号, OLD.票据编号, OLD.收款日期, OLD.作废日期, OLD.退票日期)) EXECUTE FUNCTION tv_receipt_holds_no_longer();

DROP TRIGGER IF EXISTS collection_unheld_insert ON WYZJ;
CREATE TRIGGER collection_unheld_insert AFTER INSERT ON WYZJ FOR EACH ROW
    WHEN (tv_collection_numbered(NEW.ZJ_SKRQ, NEW.票据入库单编号, NEW.发票号码)) EXECUTE FUNCTION tv_collection_unheld();
DROP TRIGGER IF EXISTS collection_unheld_update ON WYZJ;
CREATE TRIGGER collection_unheld_update AFTER UPDATE OF ZJ_SKRQ, 票据入库单编号, 发票号码 ON WYZJ FOR EACH ROW
    WHEN (tv_collection_numbered(OLD.ZJ_SKRQ, OLD.票据入库单编号, OLD.发票号码) OR tv_collection_numbered(NEW.ZJ_SKRQ, NEW.票据入库单编号, NEW.发票号码))
    EXECUTE FUNCTION tv_collection_unheld();
DROP TRIGGER IF EXISTS collection_unheld_delete ON WYZJ;
CREATE TRIGGER collection_unheld_delete AFTER DELETE ON WYZJ FOR EACH ROW
    WHEN (tv_collection_numbered(OLD.ZJ_SKRQ, OLD.票据入库单编号, OLD.发票号码)) EXECUTE FUNCTION tv_collection_unheld();
