-- The receipts that hold the rows collected on their book and number (tv_holding_receipts), and
-- the collected rows that no such receipt holds (tv_unheld_collections), kept on every road that
-- writes 票据 or WYZJ (reports_collection.sql gives the rule). A text that is Null, empty or
-- blank is no value here, as the reports read it.
-- A row written while another workstation's receipt of its number stops holding waits for that
-- receipt's change (the key share taken on its number's entries), so that the rows the change
-- makes unheld include it; a receipt that comes to hold meanwhile is read by the reports beside
-- the row. An entry a row's list holds already (left by a tool that wrote without the triggers)
-- is written over. (A line that ends in a semicolon ends a statement here.)
CREATE OR REPLACE FUNCTION tv_receipt_holds(book TEXT, number TEXT, collected TEXT, voided TEXT, refunded TEXT)
    RETURNS BOOLEAN LANGUAGE sql IMMUTABLE PARALLEL SAFE AS
    $$ SELECT (TRIM(COALESCE(book, '')) <> '' OR TRIM(COALESCE(number, '')) <> '') AND TRIM(COALESCE(collected, '')) <> '' AND COALESCE(voided, '') = '' AND COALESCE(refunded, '') = '' $$;
-- A receipt's book or number in its list: '' for none.
CREATE OR REPLACE FUNCTION tv_holding_key(part TEXT) RETURNS TEXT LANGUAGE sql IMMUTABLE PARALLEL SAFE AS
    $$ SELECT CASE WHEN TRIM(COALESCE(part, '')) = '' THEN '' ELSE part END $$;
CREATE OR REPLACE FUNCTION tv_collection_numbered(collected TEXT, book TEXT, number TEXT)
    RETURNS BOOLEAN LANGUAGE sql IMMUTABLE PARALLEL SAFE AS
    $$ SELECT TRIM(COALESCE(collected, '')) <> '' AND TRIM(COALESCE(book, '')) <> '' AND TRIM(COALESCE(number, '')) <> '' $$;

-- A receipt that holds no longer: its entry goes, and the rows of its key are unheld when no
-- other receipt of that key holds them.
CREATE OR REPLACE FUNCTION tv_receipt_unhold(receipt BIGINT) RETURNS void LANGUAGE plpgsql AS
    $$ DECLARE b TEXT; n TEXT; BEGIN FOR b, n IN DELETE FROM tv_holding_receipts WHERE 票据ID = receipt RETURNING 入库单编号, 票据编号 LOOP IF NOT EXISTS (SELECT 1 FROM tv_holding_receipts h WHERE h.入库单编号 = b AND h.票据编号 = n) THEN INSERT INTO tv_unheld_collections (ZJ_ID, ZJ_SKRQ, 票据入库单编号, 发票号码) SELECT w.ZJ_ID, w.ZJ_SKRQ, w.票据入库单编号, w.发票号码 FROM WYZJ w WHERE w.票据入库单编号 = b AND w.发票号码 = n AND tv_collection_numbered(w.ZJ_SKRQ, w.票据入库单编号, w.发票号码) ON CONFLICT (ZJ_ID) DO UPDATE SET ZJ_SKRQ = EXCLUDED.ZJ_SKRQ, 票据入库单编号 = EXCLUDED.票据入库单编号, 发票号码 = EXCLUDED.发票号码; END IF; END LOOP; END $$;
-- A receipt that holds: its entry, and its key's rows held.
CREATE OR REPLACE FUNCTION tv_receipt_hold(receipt BIGINT, book TEXT, number TEXT) RETURNS void LANGUAGE plpgsql AS
    $$ BEGIN INSERT INTO tv_holding_receipts (入库单编号, 票据编号, 票据ID) VALUES (tv_holding_key(book), tv_holding_key(number), receipt) ON CONFLICT DO NOTHING; DELETE FROM tv_unheld_collections WHERE 票据入库单编号 = book AND 发票号码 = number; END $$;

DROP TRIGGER IF EXISTS receipt_holds_update_new ON 票据;
DROP TRIGGER IF EXISTS receipt_holds_update_old ON 票据;
CREATE OR REPLACE FUNCTION tv_receipt_holds_now() RETURNS trigger LANGUAGE plpgsql AS
    $$ BEGIN IF TG_OP <> 'INSERT' THEN PERFORM tv_receipt_unhold(OLD.ID); END IF; IF TG_OP <> 'DELETE' AND tv_receipt_holds(NEW.入库单编号, NEW.票据编号, NEW.收款日期, NEW.作废日期, NEW.退票日期) THEN PERFORM tv_receipt_hold(NEW.ID, NEW.入库单编号, NEW.票据编号); END IF; RETURN NULL; END $$;
-- A row collected on a book and number, as written: unheld when no receipt holds that number.
-- A row inserted over an entry its key left (a copying tool's, which a delete of a row collected
-- on no number does not fire on) writes the entry over, or takes it away when a receipt holds it.
CREATE OR REPLACE FUNCTION tv_collection_unheld() RETURNS trigger LANGUAGE plpgsql AS
    $$ BEGIN IF TG_OP <> 'INSERT' THEN DELETE FROM tv_unheld_collections WHERE ZJ_ID = OLD.ZJ_ID; END IF; IF TG_OP <> 'DELETE' AND tv_collection_numbered(NEW.ZJ_SKRQ, NEW.票据入库单编号, NEW.发票号码) THEN PERFORM 1 FROM tv_holding_receipts h WHERE h.入库单编号 = NEW.票据入库单编号 AND h.票据编号 = NEW.发票号码 FOR KEY SHARE; IF NOT FOUND THEN INSERT INTO tv_unheld_collections (ZJ_ID, ZJ_SKRQ, 票据入库单编号, 发票号码) VALUES (NEW.ZJ_ID, NEW.ZJ_SKRQ, NEW.票据入库单编号, NEW.发票号码) ON CONFLICT (ZJ_ID) DO UPDATE SET ZJ_SKRQ = EXCLUDED.ZJ_SKRQ, 票据入库单编号 = EXCLUDED.票据入库单编号, 发票号码 = EXCLUDED.发票号码; ELSIF TG_OP = 'INSERT' THEN DELETE FROM tv_unheld_collections WHERE ZJ_ID = NEW.ZJ_ID; END IF; END IF; RETURN NULL; END $$;

-- A receipt that comes to hold, holds no longer, or holds on another key.
DROP TRIGGER IF EXISTS receipt_holds_insert ON 票据;
CREATE TRIGGER receipt_holds_insert AFTER INSERT ON 票据 FOR EACH ROW
    WHEN (tv_receipt_holds(NEW.入库单编号, NEW.票据编号, NEW.收款日期, NEW.作废日期, NEW.退票日期)) EXECUTE FUNCTION tv_receipt_holds_now();
DROP TRIGGER IF EXISTS receipt_holds_update ON 票据;
CREATE TRIGGER receipt_holds_update AFTER UPDATE OF ID, 入库单编号, 票据编号, 收款日期, 作废日期, 退票日期 ON 票据 FOR EACH ROW
    WHEN (tv_receipt_holds(OLD.入库单编号, OLD.票据编号, OLD.收款日期, OLD.作废日期, OLD.退票日期)
        IS DISTINCT FROM tv_receipt_holds(NEW.入库单编号, NEW.票据编号, NEW.收款日期, NEW.作废日期, NEW.退票日期)
        OR (tv_receipt_holds(NEW.入库单编号, NEW.票据编号, NEW.收款日期, NEW.作废日期, NEW.退票日期)
            AND (tv_holding_key(OLD.入库单编号) <> tv_holding_key(NEW.入库单编号) OR tv_holding_key(OLD.票据编号) <> tv_holding_key(NEW.票据编号)
                OR OLD.ID <> NEW.ID)))
    EXECUTE FUNCTION tv_receipt_holds_now();
DROP TRIGGER IF EXISTS receipt_holds_delete ON 票据;
CREATE TRIGGER receipt_holds_delete AFTER DELETE ON 票据 FOR EACH ROW
    WHEN (tv_receipt_holds(OLD.入库单编号, OLD.票据编号, OLD.收款日期, OLD.作废日期, OLD.退票日期)) EXECUTE FUNCTION tv_receipt_holds_now();
DROP FUNCTION IF EXISTS tv_receipt_holds_no_longer();

DROP TRIGGER IF EXISTS collection_unheld_insert ON WYZJ;
CREATE TRIGGER collection_unheld_insert AFTER INSERT ON WYZJ FOR EACH ROW
    WHEN (tv_collection_numbered(NEW.ZJ_SKRQ, NEW.票据入库单编号, NEW.发票号码)) EXECUTE FUNCTION tv_collection_unheld();
DROP TRIGGER IF EXISTS collection_unheld_update ON WYZJ;
CREATE TRIGGER collection_unheld_update AFTER UPDATE OF ZJ_ID, ZJ_SKRQ, 票据入库单编号, 发票号码 ON WYZJ FOR EACH ROW
    WHEN (tv_collection_numbered(OLD.ZJ_SKRQ, OLD.票据入库单编号, OLD.发票号码) OR tv_collection_numbered(NEW.ZJ_SKRQ, NEW.票据入库单编号, NEW.发票号码)
        OR OLD.ZJ_ID <> NEW.ZJ_ID)
    EXECUTE FUNCTION tv_collection_unheld();
DROP TRIGGER IF EXISTS collection_unheld_delete ON WYZJ;
CREATE TRIGGER collection_unheld_delete AFTER DELETE ON WYZJ FOR EACH ROW
    WHEN (tv_collection_numbered(OLD.ZJ_SKRQ, OLD.票据入库单编号, OLD.发票号码)) EXECUTE FUNCTION tv_collection_unheld();

-- Both lists made anew (reports_collection.sql). The receipts' list is analyzed before the rows
-- are looked up in it: without statistics of a table filled in this transaction the planner
-- sorts every collected row to merge the two instead of hashing the list.
INSERT INTO tv_holding_receipts (入库单编号, 票据编号, 票据ID)
    SELECT CASE WHEN TRIM(COALESCE(r.入库单编号, '')) = '' THEN '' ELSE r.入库单编号 END,
        CASE WHEN TRIM(COALESCE(r.票据编号, '')) = '' THEN '' ELSE r.票据编号 END, r.ID FROM 票据 r
    WHERE (TRIM(COALESCE(r.入库单编号, '')) <> '' OR TRIM(COALESCE(r.票据编号, '')) <> '') AND TRIM(COALESCE(r.收款日期, '')) <> ''
    AND COALESCE(r.作废日期, '') = '' AND COALESCE(r.退票日期, '') = '';
ANALYZE tv_holding_receipts;
INSERT INTO tv_unheld_collections (ZJ_ID, ZJ_SKRQ, 票据入库单编号, 发票号码)
    SELECT w.ZJ_ID, w.ZJ_SKRQ, w.票据入库单编号, w.发票号码 FROM WYZJ w
    WHERE TRIM(COALESCE(w.ZJ_SKRQ, '')) <> '' AND TRIM(COALESCE(w.票据入库单编号, '')) <> '' AND TRIM(COALESCE(w.发票号码, '')) <> ''
    AND NOT EXISTS (SELECT 1 FROM tv_holding_receipts h WHERE h.入库单编号 = w.票据入库单编号 AND h.票据编号 = w.发票号码);
