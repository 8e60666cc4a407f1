#include "common/schema.h"
#include "common/values.h"
#include "ledger/receipts.h"
#include "reports/collection/collection_summary.h"
#include "reports/collection/daily_collection.h"
#include "reports/collection_fixture.h"
#include "support/builders.h"
#include <QRegularExpression>
#include <QSqlQuery>
#include <functional>

// The database's lists of the receipts that hold rows and of the collected rows none holds stay
// equal to their rule under every write, also one another program makes (a REPLACE, a receipt
// without a book or number, a blank collection date, an entry a copying tool left), and
// 收款日报表 and 收款汇总表 count every collected fen once.
namespace {
class CollectionListsTest : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        LoginAs("1001", "D01");
        estate = BuildCollectionEstate(db());
    }
    // A receipt of 东城 issued on the 20th, collected on `on`, with one line of 物业费.
    qint64 receipt(const QString& book, const QString& number, const QString& on, const char* amount) {
        const qint64 id = MakeReceipt(db(), {.book = book, .number = number, .state = ReceiptSpec::Issued, .office = "01",
                                             .issuedOn = "2024-01-20", .collectedOn = on});
        MakeReceiptLine(db(), {.receipt = id, .amount = Money::Parse(QString::fromLatin1(amount)), .itemCode = "01"});
        return id;
    }
    // A receivable of 张三's 物业费 collected on `on` on `book` / `number`, untaxed.
    qint64 collected(const char* month, const char* amount, const QString& on, const QString& book, const QString& number) {
        ReceivableSpec r{.household = estate.zhang, .month = month, .amount = Money::Parse(QString::fromLatin1(amount))};
        r.state = ReceivableSpec::Collected;
        r.collectedOn = on;
        r.book = book;
        r.receiptNo = number;
        r.income = r.amount;
        r.nature = "01";
        return MakeReceivable(db(), r);
    }
    // A table's row written again whole by another program, with `set` changed: REPLACE on
    // SQLite (which deletes the row without its delete triggers), the upsert on PostgreSQL.
    void writtenAgain(const QString& table, const QString& key, qint64 id, const QString& set) {
        db().exec("DROP TABLE IF EXISTS tv_test_copy");
        db().exec(QStringLiteral("CREATE TEMP TABLE tv_test_copy AS SELECT * FROM %1 WHERE %2 = %3").arg(table, key).arg(id));
        db().exec("UPDATE tv_test_copy SET " + set);
        db().exec(isPostgres() ? QStringLiteral("INSERT INTO %1 SELECT * FROM tv_test_copy ON CONFLICT (%2) DO UPDATE SET %3")
                                     .arg(table, key, set.split(u',').replaceInStrings(QRegularExpression("^\\s*(\\S+)\\s*=.*$"),
                                                                                      "\\1 = EXCLUDED.\\1").join(u','))
                               : QStringLiteral("INSERT OR REPLACE INTO %1 SELECT * FROM tv_test_copy").arg(table));
        db().exec("DROP TABLE tv_test_copy");
    }
    // An open row of 张三's 物业费 for which a copying tool left an entry of the list, written anew
    // collected on `on` on `book` / `number` by another program: a REPLACE on SQLite (which deletes
    // the row without its delete triggers), a delete and an insert on PostgreSQL (whose delete
    // trigger fires only for a row collected on a number). The entry outlives the row it named.
    void writtenAnewOverAStaleEntry(const char* month, const char* amount, const QString& on, const QString& book,
                                    const QString& number) {
        const qint64 row = MakeReceivable(
            db(), {.household = estate.zhang, .month = month, .amount = Money::Parse(QString::fromLatin1(amount)), .nature = "01"});
        db().exec("INSERT INTO tv_unheld_collections (ZJ_ID, ZJ_SKRQ, 票据入库单编号, 发票号码) VALUES (?, '2024-01-02', 'SJ10', 'OLD')",
                  {row});
        db().exec("DROP TABLE IF EXISTS tv_test_copy");
        db().exec(QStringLiteral("CREATE TEMP TABLE tv_test_copy AS SELECT * FROM WYZJ WHERE ZJ_ID = %1").arg(row));
        db().exec("UPDATE tv_test_copy SET ZJ_SKRQ = ?, 票据入库单编号 = ?, 发票号码 = ?, 收入 = ZJ_JE", {on, book, number});
        if (isPostgres()) db().exec("DELETE FROM WYZJ WHERE ZJ_ID = ?", {row});
        db().exec(isPostgres() ? QStringLiteral("INSERT INTO WYZJ SELECT * FROM tv_test_copy")
                               : QStringLiteral("INSERT OR REPLACE INTO WYZJ SELECT * FROM tv_test_copy"));
        db().exec("DROP TABLE tv_test_copy");
    }
    QStringList texts(const QString& sql) {
        QStringList out;
        QSqlQuery q = db().exec(sql);
        while (q.next()) out << q.value(0).toString();
        out.sort();
        return out;
    }
    // Both lists against their rule worked out afresh from the receipts and the rows: a text
    // that is Null, empty or blank is none; a receipt holds its key (an absent part as '') when
    // it has a book or a number and a collection date and is neither voided nor refunded; a
    // row collected on a book and a number is unheld when no such receipt has its key.
    void expectListsEqualTheirRule() {
        const auto none = [](const QString& c) { return QStringLiteral("TRIM(COALESCE(%1, '')) = ''").arg(c); };
        const auto key = [&](const QString& c) { return QStringLiteral("(CASE WHEN %1 THEN '' ELSE %2 END)").arg(none(c), c); };
        const QString holds = QStringLiteral("NOT (%1 AND %2) AND NOT %3 AND COALESCE(t.作废日期, '') = '' AND COALESCE(t.退票日期, '') = ''")
                                  .arg(none("t.入库单编号"), none("t.票据编号"), none("t.收款日期"));
        EXPECT_EQ(texts("SELECT 入库单编号 || '/' || 票据编号 || ' ' || CAST(票据ID AS TEXT) FROM tv_holding_receipts"),
                  texts("SELECT " + key("t.入库单编号") + " || '/' || " + key("t.票据编号") + " || ' ' || CAST(t.ID AS TEXT) FROM 票据 t WHERE " +
                        holds));
        EXPECT_EQ(texts("SELECT CAST(ZJ_ID AS TEXT) || ' ' || ZJ_SKRQ || ' ' || 票据入库单编号 || '/' || 发票号码 FROM tv_unheld_collections"),
                  texts("SELECT CAST(w.ZJ_ID AS TEXT) || ' ' || w.ZJ_SKRQ || ' ' || w.票据入库单编号 || '/' || w.发票号码 FROM WYZJ w WHERE NOT " +
                        none("w.ZJ_SKRQ") + " AND NOT " + none("w.票据入库单编号") + " AND NOT " + none("w.发票号码") +
                        " AND NOT EXISTS (SELECT 1 FROM 票据 t WHERE " + key("t.入库单编号") + " = w.票据入库单编号 AND " +
                        key("t.票据编号") + " = w.发票号码 AND " + holds + ")"));
    }
    // The day's payments without receipt of 东城 in 收款日报表 ("book/number amount"), and the
    // day's money of 收款日报表 and of 收款汇总表.
    QString day(const QDate& on) {
        DailyCollectionRun daily = JanuaryRun<DailyCollectionRun>({{"01", "东城管理处"}});
        daily.dates = {on, on};
        const DailyCollectionRows rows = ListDailyCollections(db(), daily);
        QStringList payments;
        for (const DailyCollectionRow& r : rows)
            if (r.part == DailyCollectionRow::WithoutReceipt) payments << r.book + u'/' + r.number + u' ' + r.amount->toString(2);
        CollectionSummaryRun summary;
        static_cast<ReportRun&>(summary) = daily;
        return payments.join(u',') + QStringLiteral(" | ") + SumDailyCollections(rows).amount.toString(2) + QStringLiteral(" | ") +
               SumCollectionRows(SummarizeCollections(db(), summary)).amount.toString(2);
    }
    ledger::Actor actor() const {
        const QDate on(2024, 1, 28);
        return {"1001", "张明", "D01", on, QDateTime(on, QTime(10, 0))};
    }
    CollectionEstate estate;
};
}  // namespace

// Each kind of write on a day of its own: the lists equal their rule after it, and both
// reports show the day's money once.
TEST_F(CollectionListsTest, TheListsEqualTheirRuleAfterEveryKindOfWrite) {
    struct Case {
        const char* name;
        QDate on;
        std::function<void()> write;
        const char* shown;  // the day's payments without receipt | 收款日报表 | 收款汇总表
    };
    const Case cases[] = {
        {"a receipt with lines and no book, its rows on its number",
         {2024, 1, 21},
         [&] {
             const qint64 id = receipt("SJ10", "X1", "2024-01-21", "60.00");
             db().exec("UPDATE 票据 SET 入库单编号 = NULL WHERE ID = ?", {id});
             const qint64 row = collected("202404", "60.00", "2024-01-21", "SJ10", "X1");
             db().exec("UPDATE WYZJ SET 票据入库单编号 = NULL WHERE ZJ_ID = ?", {row});
         },
         " | 60.00 | 60.00"},
        {"a receipt with lines and an empty book, its rows on its number",
         {2024, 1, 22},
         [&] {
             receipt("", "X2", "2024-01-22", "60.00");
             collected("202405", "60.00", "2024-01-22", "", "X2");
         },
         " | 60.00 | 60.00"},
        {"a receipt with lines and a book but an empty number, its rows on its book",
         {2024, 1, 23},
         [&] {
             receipt("SJ11", "", "2024-01-23", "60.00");
             collected("202406", "60.00", "2024-01-23", "SJ11", "");
         },
         " | 60.00 | 60.00"},
        {"a receipt collected on a blank day holds no rows",
         {2024, 1, 24},
         [&] {
             receipt("SJ10", "00000001", " ", "60.00");
             collected("202407", "60.00", "2024-01-24", "SJ10", "00000001");
         },
         "SJ10/00000001 60.00 | 60.00 | 60.00"},
        {"a row no receipt holds written again on another day",
         {2024, 1, 25},
         [&] {
             const qint64 row = collected("202408", "30.00", "2024-01-19", "SJ10", "00000002");
             writtenAgain("WYZJ", "ZJ_ID", row, "ZJ_SKRQ = '2024-01-25'");
         },
         "SJ10/00000002 30.00 | 30.00 | 30.00"},
        {"a receipt written again voided",
         {2024, 1, 26},
         [&] {
             const qint64 id = receipt("SJ10", "00000003", "2024-01-26", "50.00");
             collected("202409", "50.00", "2024-01-26", "SJ10", "00000003");
             writtenAgain("票据", "ID", id, "作废日期 = '2024-01-27'");
         },
         "SJ10/00000003 50.00 | 50.00 | 50.00"},
        {"a receipt voided over an entry a copying tool left for its row",
         {2024, 1, 27},
         [&] {
             const qint64 id = receipt("SJ10", "00000004", "2024-01-27", "40.00");
             const qint64 row = collected("202410", "40.00", "2024-01-27", "SJ10", "00000004");
             db().exec("INSERT INTO tv_unheld_collections (ZJ_ID, ZJ_SKRQ, 票据入库单编号, 发票号码) VALUES (?, '2024-01-02', 'SJ10', 'OLD')",
                       {row});
             db().exec("UPDATE 票据 SET 作废日期 = '2024-01-27' WHERE ID = ?", {id});
         },
         "SJ10/00000004 40.00 | 40.00 | 40.00"},
        {"a receipt reopened (重开): a row collected on its number after it is unheld",
         {2024, 1, 28},
         [&] {
             const qint64 id = receipt("SJ10", "00000005", "2024-01-28", "70.00");
             collected("202411", "70.00", "2024-01-28", "SJ10", "00000005");
             Transaction t(db());
             ledger::Reopen(db(), actor(), *ledger::ReadReceipt(db(), {id, {}, {}}), ledger::NotTested("the test"));
             t.commit();
             collected("202412", "20.00", "2024-01-28", "SJ10", "00000005");
         },
         "SJ10/00000005 20.00 | 20.00 | 20.00"},
        {"a receipt released (释放) unprinted: the row on its number is unheld",
         {2024, 1, 29},
         [&] {
             const qint64 id = receipt("SJ10", "00000006", "2024-01-29", "80.00");
             collected("202501", "80.00", "2024-01-29", "SJ10", "00000006");
             Transaction t(db());
             ledger::ReleaseUnprinted(db(), actor(), id);
             t.commit();
         },
         "SJ10/00000006 80.00 | 80.00 | 80.00"},
        {"a row no receipt holds written again onto a number a receipt holds",
         {2024, 1, 30},
         [&] {
             receipt("SJ10", "00000010", "2024-01-30", "60.00");
             const qint64 row = collected("202502", "60.00", "2024-01-30", "SJ10", "00000090");
             writtenAgain("WYZJ", "ZJ_ID", row, "发票号码 = '00000010'");
         },
         " | 60.00 | 60.00"},
        {"a row no receipt holds written again uncollected",
         {2024, 1, 19},
         [&] {
             const qint64 row = collected("202503", "30.00", "2024-01-19", "SJ10", "00000091");
             writtenAgain("WYZJ", "ZJ_ID", row, "ZJ_SKRQ = NULL");
         },
         " | 0.00 | 0.00"},
        {"a row no receipt holds written anew over an entry a copying tool left for it",
         {2024, 1, 17},
         [&] { writtenAnewOverAStaleEntry("202504", "30.00", "2024-01-17", "SJ10", "00000012"); },
         "SJ10/00000012 30.00 | 30.00 | 30.00"},
        {"a row its receipt holds written anew over an entry a copying tool left for it",
         {2024, 1, 18},
         [&] {
             receipt("SJ10", "00000013", "2024-01-18", "40.00");
             writtenAnewOverAStaleEntry("202505", "40.00", "2024-01-18", "SJ10", "00000013");
         },
         " | 40.00 | 40.00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.write();
        expectListsEqualTheirRule();
        EXPECT_EQ(day(c.on), c.shown);
    }
}

// A database whose lists a copying tool left stale (an entry for a row held by its receipt, a
// receipt's entry it no longer earns, a row's entry missing) gets them made anew by its upgrade.
TEST_F(CollectionListsTest, TheUpgradeMakesTheListsAnew) {
    const qint64 held = receipt("SJ10", "00000007", "2024-01-21", "60.00");
    const qint64 row = collected("202404", "60.00", "2024-01-21", "SJ10", "00000007");
    collected("202405", "30.00", "2024-01-21", "SJ10", "00000008");
    db().exec("INSERT INTO tv_unheld_collections (ZJ_ID, ZJ_SKRQ, 票据入库单编号, 发票号码) VALUES (?, '2024-01-21', 'SJ10', '00000007')",
              {row});
    db().exec("DELETE FROM tv_unheld_collections WHERE 发票号码 = '00000008'");
    const qint64 other = receipt("SJ10", "00000009", "2024-01-21", "10.00");
    db().exec("DELETE FROM tv_holding_receipts WHERE 票据ID = ?", {held});
    db().exec("INSERT INTO tv_holding_receipts (入库单编号, 票据编号, 票据ID) VALUES ('SJ10', '00000008', ?)", {other});
    db().exec("UPDATE schema_version SET version = ?", {kSchemaVersion - 1});
    EnsureSchema(db());
    ASSERT_EQ(SchemaVersion(db()), kSchemaVersion);
    expectListsEqualTheirRule();
    EXPECT_EQ(day({2024, 1, 21}), "SJ10/00000008 30.00 | 100.00 | 100.00");
}
