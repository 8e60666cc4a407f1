-- The receipts that hold the rows collected on their book and number (tv_holding_receipts), and
-- the collected rows that no such receipt holds (tv_unheld_collections), kept on every road that
-- writes 票据 or WYZJ (reports_collection.sql gives the rule). A text that is Null, empty or
-- blank is no value here, as the reports read it.
-- A REPLACE deletes the row it replaces without the delete triggers (recursive_triggers is
-- off, as on any connection of another program): the insert triggers first take back what the
-- replaced row left. (A line that ends in a semicolon ends a statement here: each trigger's body
-- stands on its last line.)
DROP TRIGGER IF EXISTS receipt_holds_update_new;
DROP TRIGGER IF EXISTS receipt_holds_update_old;
DROP TRIGGER IF EXISTS receipt_holds_insert;
DROP TRIGGER IF EXISTS receipt_holds_update;
DROP TRIGGER IF EXISTS receipt_comes_to_hold;
DROP TRIGGER IF EXISTS receipt_holds_delete;
DROP TRIGGER IF EXISTS collection_unheld_insert;
DROP TRIGGER IF EXISTS collection_unheld_update;
DROP TRIGGER IF EXISTS collection_unheld_delete;

-- A receipt written: what a receipt of its key or of its ID left (replaced) is taken back, then
-- the receipt holds its key's rows when it holds, and the rows of a key none holds are unheld.
CREATE TRIGGER receipt_holds_insert AFTER INSERT ON 票据
    WHEN ((TRIM(COALESCE(NEW.入库单编号, '')) <> '' OR TRIM(COALESCE(NEW.票据编号, '')) <> '') AND TRIM(COALESCE(NEW.收款日期, '')) <> '' AND COALESCE(NEW.作废日期, '') = '' AND COALESCE(NEW.退票日期, '') = '') OR EXISTS (SELECT 1 FROM tv_holding_receipts s WHERE s.票据ID = NEW.ID)
        OR EXISTS (SELECT 1 FROM tv_holding_receipts s WHERE s.入库单编号 = CASE WHEN TRIM(COALESCE(NEW.入库单编号, '')) = '' THEN '' ELSE NEW.入库单编号 END AND s.票据编号 = CASE WHEN TRIM(COALESCE(NEW.票据编号, '')) = '' THEN '' ELSE NEW.票据编号 END)
    BEGIN INSERT INTO tv_unheld_collections (ZJ_ID, ZJ_SKRQ, 票据入库单编号, 发票号码) SELECT w.ZJ_ID, w.ZJ_SKRQ, w.票据入库单编号, w.发票号码 FROM tv_holding_receipts s JOIN WYZJ w ON w.票据入库单编号 = s.入库单编号 AND w.发票号码 = s.票据编号 WHERE s.票据ID = NEW.ID AND TRIM(COALESCE(w.ZJ_SKRQ, '')) <> '' AND TRIM(COALESCE(w.票据入库单编号, '')) <> '' AND TRIM(COALESCE(w.发票号码, '')) <> '' AND NOT EXISTS (SELECT 1 FROM tv_holding_receipts o WHERE o.入库单编号 = s.入库单编号 AND o.票据编号 = s.票据编号 AND o.票据ID <> s.票据ID) ON CONFLICT (ZJ_ID) DO UPDATE SET ZJ_SKRQ = excluded.ZJ_SKRQ, 票据入库单编号 = excluded.票据入库单编号, 发票号码 = excluded.发票号码; DELETE FROM tv_holding_receipts WHERE 票据ID = NEW.ID; DELETE FROM tv_holding_receipts WHERE 入库单编号 = CASE WHEN TRIM(COALESCE(NEW.入库单编号, '')) = '' THEN '' ELSE NEW.入库单编号 END AND 票据编号 = CASE WHEN TRIM(COALESCE(NEW.票据编号, '')) = '' THEN '' ELSE NEW.票据编号 END AND NOT EXISTS (SELECT 1 FROM 票据 t WHERE t.ID = tv_holding_receipts.票据ID); INSERT INTO tv_holding_receipts (入库单编号, 票据编号, 票据ID) SELECT CASE WHEN TRIM(COALESCE(NEW.入库单编号, '')) = '' THEN '' ELSE NEW.入库单编号 END, CASE WHEN TRIM(COALESCE(NEW.票据编号, '')) = '' THEN '' ELSE NEW.票据编号 END, NEW.ID WHERE (TRIM(COALESCE(NEW.入库单编号, '')) <> '' OR TRIM(COALESCE(NEW.票据编号, '')) <> '') AND TRIM(COALESCE(NEW.收款日期, '')) <> '' AND COALESCE(NEW.作废日期, '') = '' AND COALESCE(NEW.退票日期, '') = '' ON CONFLICT DO NOTHING; DELETE FROM tv_unheld_collections WHERE 票据入库单编号 = NEW.入库单编号 AND 发票号码 = NEW.票据编号 AND EXISTS (SELECT 1 FROM tv_holding_receipts h WHERE h.入库单编号 = NEW.入库单编号 AND h.票据编号 = NEW.票据编号); INSERT INTO tv_unheld_collections (ZJ_ID, ZJ_SKRQ, 票据入库单编号, 发票号码) SELECT w.ZJ_ID, w.ZJ_SKRQ, w.票据入库单编号, w.发票号码 FROM WYZJ w WHERE w.票据入库单编号 = NEW.入库单编号 AND w.发票号码 = NEW.票据编号 AND TRIM(COALESCE(w.ZJ_SKRQ, '')) <> '' AND TRIM(COALESCE(w.票据入库单编号, '')) <> '' AND TRIM(COALESCE(w.发票号码, '')) <> '' AND NOT EXISTS (SELECT 1 FROM tv_holding_receipts h WHERE h.入库单编号 = NEW.入库单编号 AND h.票据编号 = NEW.票据编号) ON CONFLICT (ZJ_ID) DO UPDATE SET ZJ_SKRQ = excluded.ZJ_SKRQ, 票据入库单编号 = excluded.票据入库单编号, 发票号码 = excluded.发票号码; END;

-- A receipt that held and holds no longer, or holds on another key: the rows of its old key are
-- unheld when no other receipt holds them, and those of its new key held.
CREATE TRIGGER receipt_holds_update AFTER UPDATE OF ID, 入库单编号, 票据编号, 收款日期, 作废日期, 退票日期 ON 票据
    WHEN ((TRIM(COALESCE(OLD.入库单编号, '')) <> '' OR TRIM(COALESCE(OLD.票据编号, '')) <> '') AND TRIM(COALESCE(OLD.收款日期, '')) <> '' AND COALESCE(OLD.作废日期, '') = '' AND COALESCE(OLD.退票日期, '') = '') AND NOT (((TRIM(COALESCE(NEW.入库单编号, '')) <> '' OR TRIM(COALESCE(NEW.票据编号, '')) <> '') AND TRIM(COALESCE(NEW.收款日期, '')) <> '' AND COALESCE(NEW.作废日期, '') = '' AND COALESCE(NEW.退票日期, '') = '')
        AND (NOT ((TRIM(COALESCE(NEW.入库单编号, '')) <> '' OR TRIM(COALESCE(NEW.票据编号, '')) <> '') AND TRIM(COALESCE(NEW.收款日期, '')) <> '' AND COALESCE(NEW.作废日期, '') = '' AND COALESCE(NEW.退票日期, '') = '') OR (CASE WHEN TRIM(COALESCE(OLD.入库单编号, '')) = '' THEN '' ELSE OLD.入库单编号 END = CASE WHEN TRIM(COALESCE(NEW.入库单编号, '')) = '' THEN '' ELSE NEW.入库单编号 END AND CASE WHEN TRIM(COALESCE(OLD.票据编号, '')) = '' THEN '' ELSE OLD.票据编号 END = CASE WHEN TRIM(COALESCE(NEW.票据编号, '')) = '' THEN '' ELSE NEW.票据编号 END AND OLD.ID = NEW.ID)))
    BEGIN INSERT INTO tv_unheld_collections (ZJ_ID, ZJ_SKRQ, 票据入库单编号, 发票号码) SELECT w.ZJ_ID, w.ZJ_SKRQ, w.票据入库单编号, w.发票号码 FROM tv_holding_receipts s JOIN WYZJ w ON w.票据入库单编号 = s.入库单编号 AND w.发票号码 = s.票据编号 WHERE s.票据ID = OLD.ID AND TRIM(COALESCE(w.ZJ_SKRQ, '')) <> '' AND TRIM(COALESCE(w.票据入库单编号, '')) <> '' AND TRIM(COALESCE(w.发票号码, '')) <> '' AND NOT EXISTS (SELECT 1 FROM tv_holding_receipts o WHERE o.入库单编号 = s.入库单编号 AND o.票据编号 = s.票据编号 AND o.票据ID <> s.票据ID) ON CONFLICT (ZJ_ID) DO UPDATE SET ZJ_SKRQ = excluded.ZJ_SKRQ, 票据入库单编号 = excluded.票据入库单编号, 发票号码 = excluded.发票号码; DELETE FROM tv_holding_receipts WHERE 票据ID = OLD.ID; INSERT INTO tv_holding_receipts (入库单编号, 票据编号, 票据ID) SELECT CASE WHEN TRIM(COALESCE(NEW.入库单编号, '')) = '' THEN '' ELSE NEW.入库单编号 END, CASE WHEN TRIM(COALESCE(NEW.票据编号, '')) = '' THEN '' ELSE NEW.票据编号 END, NEW.ID WHERE (TRIM(COALESCE(NEW.入库单编号, '')) <> '' OR TRIM(COALESCE(NEW.票据编号, '')) <> '') AND TRIM(COALESCE(NEW.收款日期, '')) <> '' AND COALESCE(NEW.作废日期, '') = '' AND COALESCE(NEW.退票日期, '') = '' ON CONFLICT DO NOTHING; DELETE FROM tv_unheld_collections WHERE 票据入库单编号 = NEW.入库单编号 AND 发票号码 = NEW.票据编号 AND EXISTS (SELECT 1 FROM tv_holding_receipts h WHERE h.入库单编号 = NEW.入库单编号 AND h.票据编号 = NEW.票据编号); END;
-- The common case, a receipt that comes to hold (issued and collected, a bulk invoice before its
-- rows), has a trigger of its own that does only that.
CREATE TRIGGER receipt_comes_to_hold AFTER UPDATE OF ID, 入库单编号, 票据编号, 收款日期, 作废日期, 退票日期 ON 票据
    WHEN NOT ((TRIM(COALESCE(OLD.入库单编号, '')) <> '' OR TRIM(COALESCE(OLD.票据编号, '')) <> '') AND TRIM(COALESCE(OLD.收款日期, '')) <> '' AND COALESCE(OLD.作废日期, '') = '' AND COALESCE(OLD.退票日期, '') = '') AND ((TRIM(COALESCE(NEW.入库单编号, '')) <> '' OR TRIM(COALESCE(NEW.票据编号, '')) <> '') AND TRIM(COALESCE(NEW.收款日期, '')) <> '' AND COALESCE(NEW.作废日期, '') = '' AND COALESCE(NEW.退票日期, '') = '')
    BEGIN INSERT INTO tv_holding_receipts (入库单编号, 票据编号, 票据ID) SELECT CASE WHEN TRIM(COALESCE(NEW.入库单编号, '')) = '' THEN '' ELSE NEW.入库单编号 END, CASE WHEN TRIM(COALESCE(NEW.票据编号, '')) = '' THEN '' ELSE NEW.票据编号 END, NEW.ID WHERE (TRIM(COALESCE(NEW.入库单编号, '')) <> '' OR TRIM(COALESCE(NEW.票据编号, '')) <> '') AND TRIM(COALESCE(NEW.收款日期, '')) <> '' AND COALESCE(NEW.作废日期, '') = '' AND COALESCE(NEW.退票日期, '') = '' ON CONFLICT DO NOTHING; DELETE FROM tv_unheld_collections WHERE 票据入库单编号 = NEW.入库单编号 AND 发票号码 = NEW.票据编号 AND EXISTS (SELECT 1 FROM tv_holding_receipts h WHERE h.入库单编号 = NEW.入库单编号 AND h.票据编号 = NEW.票据编号); END;
CREATE TRIGGER receipt_holds_delete AFTER DELETE ON 票据
    WHEN EXISTS (SELECT 1 FROM tv_holding_receipts s WHERE s.票据ID = OLD.ID)
    BEGIN INSERT INTO tv_unheld_collections (ZJ_ID, ZJ_SKRQ, 票据入库单编号, 发票号码) SELECT w.ZJ_ID, w.ZJ_SKRQ, w.票据入库单编号, w.发票号码 FROM tv_holding_receipts s JOIN WYZJ w ON w.票据入库单编号 = s.入库单编号 AND w.发票号码 = s.票据编号 WHERE s.票据ID = OLD.ID AND TRIM(COALESCE(w.ZJ_SKRQ, '')) <> '' AND TRIM(COALESCE(w.票据入库单编号, '')) <> '' AND TRIM(COALESCE(w.发票号码, '')) <> '' AND NOT EXISTS (SELECT 1 FROM tv_holding_receipts o WHERE o.入库单编号 = s.入库单编号 AND o.票据编号 = s.票据编号 AND o.票据ID <> s.票据ID) ON CONFLICT (ZJ_ID) DO UPDATE SET ZJ_SKRQ = excluded.ZJ_SKRQ, 票据入库单编号 = excluded.票据入库单编号, 发票号码 = excluded.发票号码; DELETE FROM tv_holding_receipts WHERE 票据ID = OLD.ID; END;

-- A row collected on a book and number, as written: unheld when no receipt holds that number.
-- A row written on a number a receipt holds (a bulk invoice's rows, written after their
-- receipt) has nothing to do: the test of the trigger's WHEN is all it costs.
CREATE TRIGGER collection_unheld_insert AFTER INSERT ON WYZJ
    WHEN (TRIM(COALESCE(NEW.ZJ_SKRQ, '')) <> '' AND TRIM(COALESCE(NEW.票据入库单编号, '')) <> '' AND TRIM(COALESCE(NEW.发票号码, '')) <> '' AND NOT EXISTS (SELECT 1 FROM tv_holding_receipts h WHERE h.入库单编号 = NEW.票据入库单编号 AND h.票据编号 = NEW.发票号码)) OR EXISTS (SELECT 1 FROM tv_unheld_collections u WHERE u.ZJ_ID = NEW.ZJ_ID)
    BEGIN DELETE FROM tv_unheld_collections WHERE ZJ_ID = NEW.ZJ_ID; INSERT INTO tv_unheld_collections (ZJ_ID, ZJ_SKRQ, 票据入库单编号, 发票号码) SELECT NEW.ZJ_ID, NEW.ZJ_SKRQ, NEW.票据入库单编号, NEW.发票号码 WHERE TRIM(COALESCE(NEW.ZJ_SKRQ, '')) <> '' AND TRIM(COALESCE(NEW.票据入库单编号, '')) <> '' AND TRIM(COALESCE(NEW.发票号码, '')) <> '' AND NOT EXISTS (SELECT 1 FROM tv_holding_receipts h WHERE h.入库单编号 = NEW.票据入库单编号 AND h.票据编号 = NEW.发票号码); END;
CREATE TRIGGER collection_unheld_update AFTER UPDATE OF ZJ_ID, ZJ_SKRQ, 票据入库单编号, 发票号码 ON WYZJ
    WHEN (TRIM(COALESCE(NEW.ZJ_SKRQ, '')) <> '' AND TRIM(COALESCE(NEW.票据入库单编号, '')) <> '' AND TRIM(COALESCE(NEW.发票号码, '')) <> '' AND NOT EXISTS (SELECT 1 FROM tv_holding_receipts h WHERE h.入库单编号 = NEW.票据入库单编号 AND h.票据编号 = NEW.发票号码)) OR EXISTS (SELECT 1 FROM tv_unheld_collections u WHERE u.ZJ_ID = OLD.ZJ_ID)
    BEGIN DELETE FROM tv_unheld_collections WHERE ZJ_ID = OLD.ZJ_ID; INSERT INTO tv_unheld_collections (ZJ_ID, ZJ_SKRQ, 票据入库单编号, 发票号码) SELECT NEW.ZJ_ID, NEW.ZJ_SKRQ, NEW.票据入库单编号, NEW.发票号码 WHERE TRIM(COALESCE(NEW.ZJ_SKRQ, '')) <> '' AND TRIM(COALESCE(NEW.票据入库单编号, '')) <> '' AND TRIM(COALESCE(NEW.发票号码, '')) <> '' AND NOT EXISTS (SELECT 1 FROM tv_holding_receipts h WHERE h.入库单编号 = NEW.票据入库单编号 AND h.票据编号 = NEW.发票号码) ON CONFLICT (ZJ_ID) DO UPDATE SET ZJ_SKRQ = excluded.ZJ_SKRQ, 票据入库单编号 = excluded.票据入库单编号, 发票号码 = excluded.发票号码; END;
CREATE TRIGGER collection_unheld_delete AFTER DELETE ON WYZJ
    WHEN EXISTS (SELECT 1 FROM tv_unheld_collections u WHERE u.ZJ_ID = OLD.ZJ_ID)
    BEGIN DELETE FROM tv_unheld_collections WHERE ZJ_ID = OLD.ZJ_ID; END;

-- Both lists made anew (reports_collection.sql).
INSERT INTO tv_holding_receipts (入库单编号, 票据编号, 票据ID)
    SELECT CASE WHEN TRIM(COALESCE(r.入库单编号, '')) = '' THEN '' ELSE r.入库单编号 END,
        CASE WHEN TRIM(COALESCE(r.票据编号, '')) = '' THEN '' ELSE r.票据编号 END, r.ID FROM 票据 r
    WHERE (TRIM(COALESCE(r.入库单编号, '')) <> '' OR TRIM(COALESCE(r.票据编号, '')) <> '') AND TRIM(COALESCE(r.收款日期, '')) <> ''
    AND COALESCE(r.作废日期, '') = '' AND COALESCE(r.退票日期, '') = '';
INSERT INTO tv_unheld_collections (ZJ_ID, ZJ_SKRQ, 票据入库单编号, 发票号码)
    SELECT w.ZJ_ID, w.ZJ_SKRQ, w.票据入库单编号, w.发票号码 FROM WYZJ w
    WHERE TRIM(COALESCE(w.ZJ_SKRQ, '')) <> '' AND TRIM(COALESCE(w.票据入库单编号, '')) <> '' AND TRIM(COALESCE(w.发票号码, '')) <> ''
    AND NOT EXISTS (SELECT 1 FROM tv_holding_receipts h WHERE h.入库单编号 = w.票据入库单编号 AND h.票据编号 = w.发票号码);
