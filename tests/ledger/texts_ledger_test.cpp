// One value, one row: a null text binds as Null on both databases, a guard that compares a
// row read earlier takes Null and '' in a text column as the same text and a key read as Null
// as no link, a share that appends nothing leaves the column as it was, and a charge month is
// read by one rule.
#include "ledger/shares.h"
#include "ledger/states.h"
#include "ledger_fixture.h"
#include <QDate>
#include <QSqlQuery>
#include <functional>

using namespace ledger;

namespace {
ClosedPeriods TextRules() { return {PeriodTest::OfficeMonth(QStringLiteral("01")), PeriodTest::DeptDate(QStringLiteral("D01"))}; }

// A value as the database holds it: "NULL", "''" or the text.
QString TextStored(const QVariant& v) {
    if (v.isNull()) return QStringLiteral("NULL");
    const QString t = v.toString();
    return t.isEmpty() ? QStringLiteral("''") : t;
}
}  // namespace

// The same values written through every road of the database layer (a prepared statement, a
// streamed one, a statement run again) read back the same on SQLite and PostgreSQL: a null
// QString, an invalid date and an unset value are Null, an empty text stays ''.
TEST_F(LedgerTest, ANullTextIsNullOnBothDatabases) {
    db().exec("CREATE TEMP TABLE text_probe (road INTEGER, a TEXT, b TEXT, c TEXT, d TEXT, e TEXT)");
    const QVariantList values{QVariant(QString()), QVariant(QStringLiteral("")), QVariant(QDate()), QVariant(),
                              QVariant(QStringLiteral("x"))};
    const QString insert = QStringLiteral("INSERT INTO text_probe (road, a, b, c, d, e) VALUES (?, ?, ?, ?, ?, ?)");
    for (int road = 1; road <= 3; ++road) {
        const QVariantList ps = QVariantList{road} + values;
        if (road == 2) db().execStreamed(insert, ps);
        else db().exec(insert, ps);
    }
    QSqlQuery q = db().exec("SELECT road, a, b, c, d, e FROM text_probe ORDER BY road");
    int rows = 0;
    while (q.next()) {
        ++rows;
        QStringList row;
        for (int i = 1; i <= 5; ++i) row << TextStored(q.value(i));
        EXPECT_EQ(row, QStringList({"NULL", "''", "NULL", "NULL", "x"})) << "road " << q.value(0).toInt();
    }
    EXPECT_EQ(rows, 3);
    // A guard bound with a null text finds the Null row.
    EXPECT_EQ(count("text_probe WHERE a IS NULL AND COALESCE(a, 'n') = COALESCE(?, 'n')", {QVariant(QString())}), 3);
}

// A share that appends no remark and no note leaves a Null 备注 and 费用说明 Null, and the rows it went onto are
// corrected and deleted afterwards as read.
TEST_F(LedgerTest, ARowASharingBilledOntoIsCorrectedAndDeletedAfterwards) {
    const qint64 a = MakeReceivable(db(), {.household = zh_, .item = "02", .month = "202402"});
    const qint64 other = MakeHousehold(db(), {.room = MakeRoom(db(), {.building = MakeBuilding(db()), .room = "102"})});
    const qint64 b = MakeReceivable(db(), {.household = other, .item = "02", .month = "202402"});
    ASSERT_EQ(run([&](Db& d) {
                  ShareOntoHouseholds(d, LedgerClerk(), "202402",
                                      {{zh_, "02", Money::Yuan(5), {}, {}}, {other, "02", Money::Yuan(7), {}, {}}}, TextRules());
              }),
              std::nullopt);
    EXPECT_EQ(count("WYZJ WHERE ZJ_ID IN (?, ?) AND 备注 IS NULL AND 费用说明 IS NULL", {a, b}), 2);
    EXPECT_EQ(run([&](Db& d) {
                  const Receivable seen = *ReadReceivable(d, a);
                  Receivable next = seen;
                  next.amount = Money::Yuan(90);
                  Correct(d, LedgerClerk(), seen, next, TextRules());
              }),
              std::nullopt);
    EXPECT_EQ(col("WYZJ", "ZJ_ID", a, "ZJ_JE").toDouble(), 90.0);
    EXPECT_EQ(run([&](Db& d) { Remove(d, LedgerClerk(), *ReadReceivable(d, b), TextRules()); }), std::nullopt);
    EXPECT_EQ(count("WYZJ WHERE ZJ_ID = ?", {b}), 0);
}

// A row an older program left with '' in its texts reads as the same row: corrected, deleted,
// linked from "no voucher"; a text really changed meanwhile is still refused.
TEST_F(LedgerTest, TheGuardsTakeAnEmptyTextForNull) {
    const char* columns[] = {"备注", "收款方式", "凭证号码", "收款人", "ZJ_BZ", "FWXZ_DH", "ZJ_HM", "收款人ID"};
    for (const char* column : columns) {
        SCOPED_TRACE(column);
        const auto fresh = [&] {
            const qint64 id = MakeReceivable(db(), {.household = zh_, .month = "202402"});
            db().exec(QStringLiteral("UPDATE WYZJ SET %1 = '' WHERE ZJ_ID = ?").arg(QString::fromUtf8(column)), {id});
            return id;
        };
        const qint64 corrected = fresh(), removed = fresh(), linked = fresh(), changed = fresh();
        EXPECT_EQ(run([&](Db& d) {
                      const Receivable seen = *ReadReceivable(d, corrected);
                      Receivable next = seen;
                      next.amount = Money::Yuan(80);
                      Correct(d, LedgerClerk(), seen, next, TextRules());
                  }),
                  std::nullopt);
        EXPECT_EQ(run([&](Db& d) { Remove(d, LedgerClerk(), *ReadReceivable(d, removed), TextRules()); }), std::nullopt);
        EXPECT_EQ(count("WYZJ WHERE ZJ_ID = ?", {removed}), 0);
        EXPECT_EQ(run([&](Db& d) { SetLink(d, LedgerClerk(), Link::Voucher, {linked}, QVariant(), QStringLiteral("PZ1")); }),
                  std::nullopt);
        // Read as '', then given a text by another workstation: refused.
        const std::optional<Receivable> seen = ReadReceivable(db(), changed);
        db().exec(QStringLiteral("UPDATE WYZJ SET %1 = 'X' WHERE ZJ_ID = ?").arg(QString::fromUtf8(column)), {changed});
        EXPECT_EQ(run([&](Db& d) { Remove(d, LedgerClerk(), *seen, TextRules()); }), Refusal::Changed);
        db().exec("DELETE FROM WYZJ");
    }
}

// A key column read as Null (no payment notice, HBDJHM) that another workstation linked
// meanwhile: the correction and the deletion of the row as read refuse it as changed, and the
// row keeps the notice and its amount.
TEST_F(LedgerTest, AKeyReadAsNullAndLinkedMeanwhileIsChanged) {
    const auto other = openSecond();
    const std::pair<const char*, std::function<void(Db&, const Receivable&)>> writes[] = {
        {"Correct",
         [](Db& d, const Receivable& seen) {
             Receivable next = seen;
             next.amount = Money::Yuan(80);
             Correct(d, LedgerClerk(), seen, next, TextRules());
         }},
        {"Remove", [](Db& d, const Receivable& seen) { Remove(d, LedgerClerk(), seen, TextRules()); }},
    };
    for (const auto& entry : writes) {
        SCOPED_TRACE(entry.first);
        const auto& write = entry.second;
        const qint64 id = MakeReceivable(db(), {.household = zh_, .month = "202402"});
        const Receivable seen = *ReadReceivable(db(), id);
        ASSERT_FALSE(seen.notice);
        ASSERT_EQ(run([&](Db& d) { SetLink(d, LedgerClerk(), Link::Notice, {id}, QVariant(), qint64(77)); }, other.get()),
                  std::nullopt);
        EXPECT_EQ(run([&](Db& d) { write(d, seen); }), Refusal::Changed);
        EXPECT_EQ(col("WYZJ", "ZJ_ID", id, "HBDJHM").toLongLong(), 77);
        EXPECT_EQ(Money::FromVariant(col("WYZJ", "ZJ_ID", id, "ZJ_JE")), Money::Yuan(100));
    }
}

// The one rule of a charge month, in C++ and in SQL: six digits, a month 01 to 12, blanks
// around allowed; '' and seven or eight digits are no month. The database keeps each row's
// valid month (the month without its blanks, or Null) on every road that writes it: the
// ledger's, an insert outside the ledger, a month changed afterwards. What a household owes up
// to a month takes only rows of a charge month.
TEST_F(LedgerTest, AChargeMonthIsReadByOneRule) {
    // Months (and dates) as another program stored them before the database kept their form.
    DropConformTriggers(db());
    const std::pair<const char*, bool> cases[] = {
        {"202401", true},  {" 202412 ", true}, {"", false},        {"2024011", false}, {"20240101", false},
        {"2024", false},   {"202400", false},  {"202413", false},  {"2024-1", false},  {"2024AB", false},
        {"20A401", false}, {"0A2401", false},  {"202411 ", true},
    };
    const auto validMonth = [&](qint64 id) {
        return TextStored(db().scalar(QStringLiteral("SELECT ") + states::ValidChargeMonth() + QStringLiteral(" FROM WYZJ WHERE ZJ_ID = ?"),
                                      {id}));
    };
    const auto counted = [&](qint64 id) {
        return count(QStringLiteral("WYZJ WHERE ZJ_ID = ? AND ") + states::HasChargeMonthSql(), {id}) == 1;
    };
    Money owed;
    std::vector<qint64> outside;
    for (const auto& [text, valid] : cases) {
        const QString month = QString::fromUtf8(text);
        const QString expected = valid ? month.trimmed() : QStringLiteral("NULL");
        EXPECT_EQ(states::HasChargeMonth(month), valid) << text;
        const qint64 id = MakeReceivable(db(), {.household = zh_, .month = month, .amount = Money::Yuan(1)});
        outside.push_back(id);
        EXPECT_EQ(counted(id), valid) << text;
        EXPECT_EQ(validMonth(id), expected) << text;
        // The ledger raises no row without a month.
        qint64 raised = 0;
        ASSERT_EQ(run([&](Db& d) {
                      raised = Raise(d, LedgerClerk(), {.householdId = zh_, .itemCode = "01", .month = month, .amount = Money::Yuan(1)},
                                     NotTested(QStringLiteral("the month's rule alone")))
                                   .zjId;
                  }),
                  month.isEmpty() ? std::optional(Refusal::Invalid) : std::nullopt)
            << text;
        if (raised) EXPECT_EQ(validMonth(raised), expected) << "raised " << text;
        if (valid) owed += Money::Yuan(2);
    }
    const auto owedUpTo = [&](const char* month) {
        return Money::FromVariant(db().scalar(QStringLiteral("SELECT SUM(ZJ_JE) FROM WYZJ WHERE ZH_ID = ? AND ") + states::OwedUpTo(),
                                              {zh_, QString::fromUtf8(month)}));
    };
    EXPECT_EQ(owedUpTo("202412"), owed);
    EXPECT_EQ(owedUpTo("202401"), Money::Yuan(2));
    // A month changed outside the ledger: each row takes the next case's month, and its valid
    // month follows (the same column set by hand is put right as well).
    for (size_t i = 0; i < outside.size(); ++i) {
        const auto& [text, valid] = cases[(i + 1) % std::size(cases)];
        db().exec("UPDATE WYZJ SET ZJ_CNY = ? WHERE ZJ_ID = ?", {QString::fromUtf8(text), outside[i]});
        EXPECT_EQ(validMonth(outside[i]), valid ? QString::fromUtf8(text).trimmed() : QStringLiteral("NULL")) << "changed to " << text;
        db().exec(QStringLiteral("UPDATE WYZJ SET %1 = '209901' WHERE ZJ_ID = ?").arg(states::ValidChargeMonth()), {outside[i]});
        EXPECT_EQ(counted(outside[i]), valid) << "set by hand beside " << text;
    }
}
