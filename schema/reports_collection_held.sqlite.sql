-- The receipts that hold the rows collected on their book and number (tv_holding_receipts), and
-- the collected rows that no such receipt holds (tv_unheld_collections), kept on every road that
-- writes 票据 or WYZJ (reports_collection.sql says why). A receipt holds when it has a book, a
-- number and a collection date and is neither voided nor refunded; a row counts when it has a
-- collection date, a book and a number (empty texts count as none, as older programs left them).
-- (A line that ends in a semicolon ends a statement here: each trigger's body stands on its
-- last line.)

-- A receipt that comes to hold: its number's rows are held.
CREATE TRIGGER IF NOT EXISTS receipt_holds_insert AFTER INSERT ON 票据
    WHEN COALESCE(NEW.入库单编号, '') <> '' AND COALESCE(NEW.票据编号, '') <> '' AND COALESCE(NEW.收款日期, '') <> ''
        AND COALESCE(NEW.作废日期, '') = '' AND COALESCE(NEW.退票日期, '') = ''
    BEGIN INSERT INTO tv_holding_receipts (入库单编号, 票据编号) VALUES (NEW.入库单编号, NEW.票据编号) ON CONFLICT DO NOTHING; DELETE FROM tv_unheld_collections WHERE 票据入库单编号 = NEW.入库单编号 AND 发票号码 = NEW.票据编号; END;
CREATE TRIGGER IF NOT EXISTS receipt_holds_update_new AFTER UPDATE OF 入库单编号, 票据编号, 收款日期, 作废日期, 退票日期 ON 票据
    WHEN COALESCE(NEW.入库单编号, '') <> '' AND COALESCE(NEW.票据编号, '') <> '' AND COALESCE(NEW.收款日期, '') <> ''
        AND COALESCE(NEW.作废日期, '') = '' AND COALESCE(NEW.退票日期, '') = ''
        AND NOT (NEW.入库单编号 IS OLD.入库单编号 AND NEW.票据编号 IS OLD.票据编号 AND COALESCE(OLD.收款日期, '') <> ''
            AND COALESCE(OLD.作废日期, '') = '' AND COALESCE(OLD.退票日期, '') = '')
    BEGIN INSERT INTO tv_holding_receipts (入库单编号, 票据编号) VALUES (NEW.入库单编号, NEW.票据编号) ON CONFLICT DO NOTHING; DELETE FROM tv_unheld_collections WHERE 票据入库单编号 = NEW.入库单编号 AND 发票号码 = NEW.票据编号; END;

-- A receipt that holds no longer (voided, refunded, its collection undone, renumbered or
-- deleted): the collected rows of its old number are held by none.
CREATE TRIGGER IF NOT EXISTS receipt_holds_update_old AFTER UPDATE OF 入库单编号, 票据编号, 收款日期, 作废日期, 退票日期 ON 票据
    WHEN COALESCE(OLD.入库单编号, '') <> '' AND COALESCE(OLD.票据编号, '') <> '' AND COALESCE(OLD.收款日期, '') <> ''
        AND COALESCE(OLD.作废日期, '') = '' AND COALESCE(OLD.退票日期, '') = ''
        AND NOT (NEW.入库单编号 IS OLD.入库单编号 AND NEW.票据编号 IS OLD.票据编号 AND COALESCE(NEW.收款日期, '') <> ''
            AND COALESCE(NEW.作废日期, '') = '' AND COALESCE(NEW.退票日期, '') = '')
    BEGIN DELETE FROM tv_holding_receipts WHERE 入库单编号 = OLD.入库单编号 AND 票据编号 = OLD.票据编号; INSERT INTO tv_unheld_collections (ZJ_ID, ZJ_SKRQ, 票据入库单编号, 发票号码) SELECT w.ZJ_ID, w.ZJ_SKRQ, w.票据入库单编号, w.发票号码 FROM WYZJ w WHERE w.票据入库单编号 = OLD.入库单编号 AND w.发票号码 = OLD.票据编号 AND COALESCE(w.ZJ_SKRQ, '') <> '' ON CONFLICT DO NOTHING; END;
CREATE TRIGGER IF NOT EXISTS receipt_holds_delete AFTER DELETE ON 票据
    WHEN COALESCE(OLD.入库单编号, '') <> '' AND COALESCE(OLD.票据编号, '') <> '' AND COALESCE(OLD.收款日期, '') <> ''
        AND COALESCE(OLD.作废日期, '') = '' AND COALESCE(OLD.退票日期, '') = ''
    BEGIN DELETE FROM tv_holding_receipts WHERE 入库单编号 = OLD.入库单编号 AND 票据编号 = OLD.票据编号; INSERT INTO tv_unheld_collections (ZJ_ID, ZJ_SKRQ, 票据入库单编号, 发票号码) SELECT w.ZJ_ID, w.ZJ_SKRQ, w.票据入库单编号, w.发票号码 FROM WYZJ w WHERE w.票据入库单编号 = OLD.入库单编号 AND w.发票号码 = OLD.票据编号 AND COALESCE(w.ZJ_SKRQ, '') <> '' ON CONFLICT DO NOTHING; END;

-- A row collected on a book and number, as written: unheld when no receipt holds that number.
CREATE TRIGGER IF NOT EXISTS collection_unheld_insert AFTER INSERT ON WYZJ
    WHEN COALESCE(NEW.ZJ_SKRQ, '') <> '' AND COALESCE(NEW.票据入库单编号, '') <> '' AND COALESCE(NEW.发票号码, '') <> ''
        AND NOT EXISTS (SELECT 1 FROM tv_holding_receipts h WHERE h.入库单编号 = NEW.票据入库单编号 AND h.票据编号 = NEW.发票号码)
    BEGIN INSERT INTO tv_unheld_collections (ZJ_ID, ZJ_SKRQ, 票据入库单编号, 发票号码) VALUES (NEW.ZJ_ID, NEW.ZJ_SKRQ, NEW.票据入库单编号, NEW.发票号码) ON CONFLICT DO NOTHING; END;
CREATE TRIGGER IF NOT EXISTS collection_unheld_update AFTER UPDATE OF ZJ_SKRQ, 票据入库单编号, 发票号码 ON WYZJ
    WHEN (COALESCE(OLD.ZJ_SKRQ, '') <> '' AND COALESCE(OLD.票据入库单编号, '') <> '' AND COALESCE(OLD.发票号码, '') <> '')
        OR (COALESCE(NEW.ZJ_SKRQ, '') <> '' AND COALESCE(NEW.票据入库单编号, '') <> '' AND COALESCE(NEW.发票号码, '') <> '')
    BEGIN DELETE FROM tv_unheld_collections WHERE ZJ_ID = OLD.ZJ_ID; INSERT INTO tv_unheld_collections (ZJ_ID, ZJ_SKRQ, 票据入库单编号, 发票号码) SELECT NEW.ZJ_ID, NEW.ZJ_SKRQ, NEW.票据入库单编号, NEW.发票号码 WHERE COALESCE(NEW.ZJ_SKRQ, '') <> '' AND COALESCE(NEW.票据入库单编号, '') <> '' AND COALESCE(NEW.发票号码, '') <> '' AND NOT EXISTS (SELECT 1 FROM tv_holding_receipts h WHERE h.入库单编号 = NEW.票据入库单编号 AND h.票据编号 = NEW.发票号码) ON CONFLICT DO NOTHING; END;
CREATE TRIGGER IF NOT EXISTS collection_unheld_delete AFTER DELETE ON WYZJ
    WHEN COALESCE(OLD.ZJ_SKRQ, '') <> '' AND COALESCE(OLD.票据入库单编号, '') <> '' AND COALESCE(OLD.发票号码, '') <> ''
    BEGIN DELETE FROM tv_unheld_collections WHERE ZJ_ID = OLD.ZJ_ID; END;
