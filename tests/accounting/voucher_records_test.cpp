#include "accounting/voucher_records.h"
#include "accounting/voucher_sheets.h"
#include "accounting_fixture.h"
#include "common/clock.h"
#include "ledger/ledger.h"
#include <gtest/gtest.h>

namespace {

VoucherLine Line(const QString& summary, double credit) {
    VoucherLine l;
    l.summary = summary;
    l.credit = Money::FromDouble(credit);
    return l;
}

std::vector<VoucherLine> Lines(int n) {
    std::vector<VoucherLine> out;
    for (int i = 1; i <= n; ++i) out.push_back(Line(QStringLiteral("L%1").arg(i), i));
    return out;
}

}  // namespace

TEST(VoucherSheetRule, SevenLinesASheetAndTheFeeNeverOnTheSeventh) {
    struct Case {
        int lines;
        bool fee;
        int sheets;
        int feeSheet, feeSlot;  // 0: no fee
    } cases[] = {
        {0, false, 1, 0, 0}, {7, false, 1, 0, 0}, {8, false, 2, 0, 0}, {14, false, 2, 0, 0}, {15, false, 3, 0, 0},
        {7, true, 2, 2, 1},  {6, true, 2, 2, 1},  {5, true, 1, 1, 6},  {0, true, 1, 1, 1},  {13, true, 3, 3, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 lines, fee %2").arg(c.lines).arg(c.fee).toStdString());
        VoucherSheets s;
        for (const VoucherLine& l : Lines(c.lines)) s.append(l);
        if (c.fee) s.appendFee(Line(QStringLiteral("手续费"), -1));
        s.dropTrailing();
        EXPECT_EQ(s.count(), c.sheets);
        if (c.fee) {
            const auto& slot = s.sheet(c.feeSheet)[size_t(c.feeSlot - 1)];
            ASSERT_TRUE(slot);
            EXPECT_EQ(slot->summary, "手续费");
        }
    }
    VoucherSheets laid;
    laid.lay(Lines(8));
    EXPECT_EQ(laid.creditSum(1), Money::Yuan(28));
    EXPECT_EQ(laid.creditSum(2), Money::Yuan(8));
    EXPECT_EQ(laid.debitSum(1), Money());
    EXPECT_EQ(laid.lines().size(), 8u);
    EXPECT_EQ(VoucherSheets::SheetSuffix(3), "-03");
    EXPECT_EQ(VoucherSheets::SheetSuffix(100), "-100");
}

TEST(VoucherStateAndNature, AuditStatesAndPeriodWindows) {
    const std::optional<QString> d = QStringLiteral("2024-05-01"), none;
    EXPECT_EQ(VoucherAuditState(none, none, none, std::nullopt), "未提交");
    EXPECT_EQ(VoucherAuditState(none, d, d, 1), "已作废");
    EXPECT_EQ(VoucherAuditState(d, none, none, std::nullopt), "审核中");
    EXPECT_EQ(VoucherAuditState(d, d, d, 1), "审核通过");
    EXPECT_EQ(VoucherAuditState(d, none, d, 0), "审核未通过");
    EXPECT_EQ(VoucherAuditState(d, none, d, std::nullopt), "审核未通过");

    const QDate may(2024, 5, 31);
    EXPECT_EQ(CollectionPeriodNature("202405", may), "收当年");
    EXPECT_EQ(CollectionPeriodNature("202401", may), "收当年");
    EXPECT_EQ(CollectionPeriodNature("202406", may), "预收当年");
    EXPECT_EQ(CollectionPeriodNature("202412", may), "预收当年");
    EXPECT_EQ(CollectionPeriodNature("202501", may), "预收明年");
    EXPECT_EQ(CollectionPeriodNature("202312", may), "收历年");
    EXPECT_EQ(CollectionPeriodNature("202501", QDate(2024, 12, 31)), "预收明年");

    EXPECT_EQ(IncomeVoucherNumberText(u'I', "202406", 1), "I202406000001");
    EXPECT_EQ(IncomeVoucherNumberText(u'C', "202406", 1000000), "C2024061000000");
}

namespace {
class VoucherRecordsTest : public AccountingTest {
protected:
    void TearDown() override {
        SetFixedClock(QDateTime());
        AccountingTest::TearDown();
    }
    SavedVoucher make(QChar prefix, const QString& ym, const QString& dept, const QString& date,
                      const QString& method = QStringLiteral("现金")) {
        Transaction t(db());
        NewVoucher v;
        v.prefix = prefix;
        v.yearMonth = ym;
        v.deptCode = dept;
        v.date = date;
        v.method = method;
        v.summary = QStringLiteral("摘要");
        v.credit = Money::Yuan(10);
        v.maker = QStringLiteral("张明");
        v.transfer = prefix == u'C';
        const SavedVoucher s = InsertVoucher(db(), v, {});
        t.commit();
        return s;
    }
    static ledger::Actor actor() { return ledger::CurrentActor(); }
};
}  // namespace

TEST_F(VoucherRecordsTest, OneSerialForEveryDepartmentAndKindMovedPastNumbersInUse) {
    EXPECT_EQ(make(u'I', "202406", "D01", "2024-06-03").number, "I202406000001");
    db().exec("UPDATE 收入凭证 SET 流水号 = 41");
    EXPECT_EQ(make(u'C', "202405", "D02", "2024-05-01").number, "C202405000042");
    // A number entered outside with a higher serial than its row's: the new one moves past it.
    db().exec("INSERT INTO 收入凭证 (凭证编号, 流水号, 收款部门编号, 收款方式) VALUES ('I202406000043', 40, 'D01', '现金')");
    const SavedVoucher s = make(u'I', "202406", "D01", "2024-06-03");
    EXPECT_EQ(s.number, "I202406000044");
    EXPECT_EQ(s.serial, 44);
    // A voided voucher's serial still counts.
    db().exec("UPDATE 收入凭证 SET 作废日期 = '2024-06-04' WHERE ID = ?", {s.id});
    EXPECT_EQ(make(u'I', "202406", "D01", "2024-06-04").number, "I202406000045");
    // The number is unique in the database.
    EXPECT_THROW(db().exec("INSERT INTO 收入凭证 (凭证编号, 流水号) VALUES ('I202406000045', 99)"), DbError);
}

TEST_F(VoucherRecordsTest, ListsTheDepartmentsVouchersByFilter) {
    SetFixedClock(QDateTime(QDate(2024, 6, 20), QTime(10, 0)));
    const qint64 open = make(u'I', "202406", "D01", "2024-06-03").id;
    const qint64 voidedNow = make(u'I', "202406", "D01", "2024-06-05").id;
    const qint64 voidedBefore = make(u'I', "202405", "D01", "2024-05-05").id;
    const qint64 approved = make(u'I', "202404", "D01", "2024-04-10").id;
    const qint64 refused = make(u'I', "202404", "D01", "2024-04-12").id;
    const qint64 auditing = make(u'C', "202403", "D01", "2024-03-31", QStringLiteral("")).id;
    make(u'I', "202406", "D02", "2024-06-03");
    db().exec("INSERT INTO 收入凭证 (凭证编号, 流水号, 收款部门编号, 凭证日期, 收款方式) VALUES ('X', 99, 'D01', '2024-06-01', NULL)");
    db().exec("UPDATE 收入凭证 SET 作废日期 = 凭证日期 WHERE ID IN (?, ?)", {voidedNow, voidedBefore});
    db().exec("UPDATE 收入凭证 SET 交审日期 = '2024-04-30', 审批日期 = '2024-05-02', 审批同意 = 1 WHERE ID = ?", {approved});
    db().exec("UPDATE 收入凭证 SET 交审日期 = '2024-04-30', 审批日期 = '2024-05-02', 审批同意 = NULL WHERE ID = ?", {refused});
    db().exec("UPDATE 收入凭证 SET 交审日期 = '2024-04-01', 借方金额 = 10 WHERE ID = ?", {auditing});

    auto ids = [&](VoucherFilter f, QDate from = {}, QDate to = {}) {
        QList<qint64> out;
        for (const VoucherListRow& r : ListVouchers(db(), "D01", f, from, to, Today())) out << r.id;
        return out;
    };
    EXPECT_EQ(ids(VoucherFilter::Default), (QList<qint64>{auditing, open, voidedNow}));
    EXPECT_EQ(ids(VoucherFilter::NotSubmitted), (QList<qint64>{open}));
    EXPECT_EQ(ids(VoucherFilter::InAudit), (QList<qint64>{auditing}));
    EXPECT_EQ(ids(VoucherFilter::Approved, QDate(2024, 4, 10), QDate(2024, 4, 10)), (QList<qint64>{approved}));
    EXPECT_EQ(ids(VoucherFilter::Approved, QDate(2024, 4, 11), QDate(2024, 4, 30)), (QList<qint64>{}));
    EXPECT_EQ(ids(VoucherFilter::Refused, QDate(2024, 4, 1), QDate(2024, 4, 30)), (QList<qint64>{refused}));

    const std::vector<VoucherListRow> rows = ListVouchers(db(), "D01", VoucherFilter::Default, {}, {}, Today());
    EXPECT_TRUE(rows[0].transfer);
    EXPECT_EQ(rows[0].method, "");
    EXPECT_EQ(rows[0].state, "审核中");
    EXPECT_EQ(rows[0].debit, Money::Yuan(10));
    EXPECT_FALSE(rows[1].debit);
    EXPECT_EQ(rows[2].state, "已作废");

    QDate from, to;
    EXPECT_EQ(CheckVoucherDateRange("", "2024-01-01", &from, &to), "起始日期不能为空!");
    EXPECT_EQ(CheckVoucherDateRange("2024-01-01", " ", &from, &to), "结束日期不能为空!");
    EXPECT_EQ(CheckVoucherDateRange("2024-13-01", "2024-01-01", &from, &to), "日期格式输入不正确!");
    EXPECT_EQ(CheckVoucherDateRange("2024-02-01", "2024-01-01", &from, &to), "结束日期不能小于起始日期!");
    EXPECT_EQ(CheckVoucherDateRange("2024-01-01", "2024-01-01", &from, &to), "");
}

TEST_F(VoucherRecordsTest, SubmitAndVoidTestTheStoredState) {
    SetFixedClock(QDateTime(QDate(2024, 6, 20), QTime(10, 0)));
    const SavedVoucher a = make(u'I', "202406", "D01", "2024-06-03");
    const SavedVoucher b = make(u'I', "202406", "D01", "2024-06-03");
    const qint64 r = receipt({.number = "00000001", .issued = "2024-06-01", .collected = "2024-06-01",
                              .collectionVoucher = a.number, .taxVoucher = b.number});
    Q_UNUSED(r);
    SubmitVoucher(db(), actor(), a.id);
    EXPECT_EQ(db().scalar("SELECT 交审日期 FROM 收入凭证 WHERE ID = ?", {a.id}).toString(), "2024-06-20");
    EXPECT_THROW(SubmitVoucher(db(), actor(), a.id), ConcurrencyError);
    EXPECT_THROW(VoidVoucher(db(), actor(), a.id), ConcurrencyError);
    EXPECT_EQ(marks("SJ01", "00000001"), a.number + "|" + b.number + "|-|-");
    // Voiding b clears its mark only; a second void finds it voided.
    VoidVoucher(db(), actor(), b.id);
    EXPECT_EQ(marks("SJ01", "00000001"), a.number + "|-|-|-");
    EXPECT_THROW(VoidVoucher(db(), actor(), b.id), ConcurrencyError);
    EXPECT_THROW(SubmitVoucher(db(), actor(), b.id), ConcurrencyError);
}
