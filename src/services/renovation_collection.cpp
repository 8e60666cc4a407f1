/*
 * Gathers a fee grid's unsaved rows into receipts and writes them through the ledger.
 * PlanCollection forms the groups; those not printed go to RecordUnprintedGroups or
 * ConsumeReceipt, which open their own transaction, while a printed group is cut by
 * CutIntoReceipts and stored by StoreNumberedPrint inside the caller's. The grid cells are text,
 * so each step that needs numbers parses them again with CheckFeeRowAmounts. Printed lines, ledger
 * lines, totals and fee rows therefore agree only while the grid stays unchanged from planning to
 * storing.
 */
#include "services/renovation_collection.h"
#include "common/db.h"
#include "common/values.h"
#include "ledger/fees.h"
#include "ledger/receipts.h"
#include <QStringList>

namespace {
const QString kFeeCashPayment = QStringLiteral("现金");

// The closed periods of a renovation receipt: no receivable month is written; its issue date is
// tested against the department's closed date.
ledger::ClosedPeriods FeePeriods(const QString& deptCode) {
    return {ledger::PeriodTest::NotTested(QStringLiteral("renovation fees: no receivable month is written")),
            ledger::PeriodTest::DeptDate(deptCode)};
}

// Ignores refusals: PlanCollection has judged the rows, and InsertFeeRows judges them again before
// the fee rows are written.
Money FeeTotal(const FeeGrid& grid, const QList<int>& rows) {
    Money total;
    for (int r : rows) total += CheckFeeRowAmounts(grid.row(r), r).amount;
    return total;
}

// `unit` is 无 for a layout's generated number and empty for a receipt type. The quantity is the
// parsed value, not the cell's text.
std::vector<ledger::ReceiptLineRow> FeeLedgerLines(const FeeGrid& grid, const QList<int>& rows, const QString& unit) {
    std::vector<ledger::ReceiptLineRow> out;
    for (int r : rows) {
        const FeeRow& x = grid.row(r);
        const FeeRowAmounts a = CheckFeeRowAmounts(x, r);
        ledger::ReceiptLineRow l;
        l.项目 = x.item;
        l.单位 = unit;
        l.数量 = a.quantity.toDouble();
        l.单价 = a.price;
        l.金额 = a.amount;
        l.科目代号 = x.subject;
        l.收费项目代号 = x.values.itemCode;
        l.非日常 = true;
        out.push_back(l);
    }
    return out;
}

// Issuer and payee are both the acting user and both dates are today; ConsumeReceipt overwrites
// the two dates with the day it is given.
ledger::ReceiptIssue FeeIssue(const ledger::Actor& actor, const QString& payer, Money total, bool printed) {
    ledger::ReceiptIssue h;
    h.issueDate = actor.todayText();
    h.issuer = actor.userName;
    h.payer = payer;
    h.amount = total;
    h.collectDate = actor.todayText();
    h.payee = actor.userName;
    h.method = kFeeCashPayment;
    h.printed = printed;
    // What happened: a receipt saved without printing stays open to void or print at the lookup.
    h.noPrint = !printed;
    return h;
}
}

QString ReceiptGroup::rowList() const {
    QStringList out;
    for (int r : rows) out << QString::number(r);
    return out.join(u',');
}

// Stops at the first bad row and clears the groups gathered so far, so a refusal never comes with
// a partial plan. Rows count from 1, and the entry row is left out even when something is typed in
// it; FeeGrid::unfinishedEntryRow reports that case.
CollectionPlan PlanCollection(const FeeGrid& grid) {
    CollectionPlan plan;
    for (int r = 1; r < grid.entryRow(); ++r) {
        const FeeRow& x = grid.row(r);
        if (x.stored()) continue;
        const bool print = x.mark == FeeMark::On;
        if (!print && x.number.isEmpty()) {
            plan.refusal = QStringLiteral("请输入票据编号");
            plan.groups.clear();
            return plan;
        }
        QString refusal;
        if (x.item.isEmpty()) refusal = QStringLiteral("第%1行请输入收费项目。").arg(r);
        else if (x.entry.isEmpty()) refusal = QStringLiteral("第%1行（%2）请选择票据类型。").arg(r).arg(x.item);
        else refusal = CheckFeeRowAmounts(x, r).refusal;
        if (!refusal.isEmpty()) {
            plan.refusal = refusal;
            plan.groups.clear();
            return plan;
        }
        // Only a receipt type that is not printed is split by book and number. Rows 1, 2 and 3 of
        // one type and book with the numbers 101, 102 and 101 give the groups 1,3 and 2. For other
        // rows the entry and the print mark alone decide.
        const bool picked = !print && !x.generated();
        ReceiptGroup* group = nullptr;
        for (ReceiptGroup& g : plan.groups)
            if (g.entry == x.entry && g.print == print && (!picked || (g.book == x.book && g.number == x.number))) {
                group = &g;
                break;
            }
        if (!group) {
            ReceiptGroup g;
            g.entry = x.entry;
            g.print = print;
            g.generated = x.generated();
            if (picked) {
                g.book = x.book;
                g.number = x.number;
            }
            plan.groups << g;
            // Taken after the append, because growing the list can move its elements.
            group = &plan.groups.last();
        }
        group->rows << r;
    }
    return plan;
}

// Only reads, so another workstation can still take a receipt after this check; the ledger call
// that issues it has the last word.
QString CheckPickedReceiptsFree(Db& db, const QList<ReceiptGroup>& groups) {
    for (const ReceiptGroup& g : groups) {
        if (g.print || g.generated) continue;
        const auto r = ledger::ReadReceipt(db, {0, g.book, g.number});
        if (!r) return QStringLiteral("票据簿%1中没有票据%2，请重新选择票据编号。").arg(g.book, g.number);
        if (!r->isFree())
            return QStringLiteral("票据%1（票据簿%2）已被其他工作站使用或已作废，请重新选择票据编号。").arg(g.number, g.book);
    }
    return {};
}

QList<QList<int>> CutIntoReceipts(const QList<int>& rows, int limit) {
    QList<QList<int>> out;
    // A limit of 0 would keep the loop from advancing. The -1 of PrintedReceiptLineLimit (no
    // machine) gives one row per receipt; 5 rows with limit 2 give receipts of 2, 2 and 1.
    const int n = std::max(1, limit);
    for (int i = 0; i < rows.size(); i += n) out << rows.mid(i, n);
    return out;
}

std::vector<ReceiptLine> FeeReceiptLines(const FeeGrid& grid, const QList<int>& rows) {
    std::vector<ReceiptLine> out;
    for (int r : rows) {
        const FeeRow& x = grid.row(r);
        const FeeRowAmounts a = CheckFeeRowAmounts(x, r);
        ReceiptLine l;
        l.项目 = x.item;
        l.数量 = a.quantity.toDouble();
        l.单价 = a.price;
        l.金额 = a.amount;
        l.科目代号 = x.subject;
        l.收费项目代号 = x.values.itemCode;
        out.push_back(l);
    }
    return out;
}

// The quantity goes as typed, price and amount as text with two decimals.
std::vector<CallerReceiptLine> FeeCallerLines(const FeeGrid& grid, const QList<int>& rows) {
    std::vector<CallerReceiptLine> out;
    for (int r : rows) {
        const FeeRow& x = grid.row(r);
        const FeeRowAmounts a = CheckFeeRowAmounts(x, r);
        CallerReceiptLine l{x.item, QString(), QStringLiteral("无"), x.quantity, a.price.toString(2), a.amount.toString(2)};
        l.科目代号 = x.subject;
        l.收费项目代号 = x.values.itemCode;
        out.push_back(l);
    }
    return out;
}

std::vector<qint64> InsertFeeRows(Db& db, const ledger::Actor& actor, qint64 renovationId, const FeeGrid& grid,
                                  const QList<int>& rows, const QString& book, const QString& number, bool printed) {
    std::vector<ledger::FeeRowWrite> fees;
    for (int r : rows) {
        const FeeRow& x = grid.row(r);
        const FeeRowAmounts a = CheckFeeRowAmounts(x, r);
        // Thrown before RecordFees, so none of these fee rows is written; undoing the receipt
        // already issued is left to the caller's transaction.
        if (!a.refusal.isEmpty()) throw DbError(0, a.refusal);
        fees.push_back({x.item, x.values.itemCode, x.subject, a.quantity.toDouble(), a.price, a.amount, x.entry});
    }
    return ledger::RecordFees(db, actor, renovationId, book, number, fees, printed, FeePeriods(actor.deptCode));
}

RecordedFees RecordUnprintedGroups(Db& db, const ledger::Actor& actor, const FeeGrid& grid,
                                   const QList<ReceiptGroup>& groups, const QString& payer, qint64 renovationId) {
    RecordedFees out;
    Transaction t(db);
    for (const ReceiptGroup& g : groups) {
        if (g.print) continue;
        const Money total = FeeTotal(grid, g.rows);
        ledger::ReceiptKey key{0, g.book, g.number};
        QString unit;
        if (g.generated) {
            // PlanCollection leaves a generated group's book empty. The book cell of its rows
            // holds the layout's 编号字, put there by FeeGrid::pickEntry, and the rows share one
            // layout, so the first one serves.
            const QString book = grid.row(g.rows.first()).book;
            const ledger::NewNumber n = ledger::CreateGeneratedNumber(db, actor, book);
            key = {n.id, book, n.number};
            unit = QStringLiteral("无");
        }
        ledger::Issue(db, actor, key, FeeIssue(actor, payer, total, false), FeePeriods(actor.deptCode));
        ledger::WriteLines(db, actor, key, FeeLedgerLines(grid, g.rows, unit), false);
        const std::vector<qint64> ids = InsertFeeRows(db, actor, renovationId, grid, g.rows, key.book, key.number, false);
        // The IDs come back in the order of the rows, which ties ids[i] to g.rows[i].
        for (int i = 0; i < g.rows.size(); ++i) {
            out.numbers.insert(g.rows[i], key.number);
            out.ids.insert(g.rows[i], ids[size_t(i)]);
        }
    }
    t.commit();
    return out;
}

std::vector<qint64> StoreNumberedPrint(Db& db, const ledger::Actor& actor, const FeeGrid& grid, const QList<int>& rows,
                                       const PrintResult& printed, const QString& payer, qint64 renovationId) {
    // The key carries the receipt's ID from the print, whereas a picked receipt is found by book
    // and number with ID 0.
    const ledger::ReceiptKey key{printed.receiptId, printed.book, printed.number};
    ledger::WriteLines(db, actor, key, FeeLedgerLines(grid, rows, {}), true);
    ledger::Issue(db, actor, key, FeeIssue(actor, payer, FeeTotal(grid, rows), true), FeePeriods(actor.deptCode));
    return InsertFeeRows(db, actor, renovationId, grid, rows, printed.book, printed.number, true);
}

RecordedFees ConsumeReceipt(Db& db, const ledger::Actor& actor, const FeeGrid& grid, const ReceiptGroup& group,
                            const QString& payer, const QDate& date, qint64 renovationId) {
    RecordedFees out;
    const QString day = date.toString(QStringLiteral("yyyy-MM-dd"));
    Transaction t(db);
    const ledger::ReceiptKey key{0, group.book, group.number};
    const std::optional<ledger::Receipt> r = ledger::ReadReceipt(db, key);
    const std::vector<ledger::ReceiptLineRow> lines = FeeLedgerLines(grid, group.rows, {});
    if (r && r->isFree()) {
        ledger::ReceiptIssue h = FeeIssue(actor, payer, FeeTotal(grid, group.rows), false);
        h.issueDate = day;
        h.collectDate = day;
        ledger::Issue(db, actor, key, h, FeePeriods(actor.deptCode));
        ledger::WriteLines(db, actor, key, lines, false);
    } else {
        // A receipt that was not found also comes here, so refusing it is left to the ledger call.
        // `payer` is used only when a free receipt is issued.
        ledger::AddLinesToIssuedReceipt(db, actor, key, lines, day, FeePeriods(actor.deptCode));
    }
    const std::vector<qint64> ids = InsertFeeRows(db, actor, renovationId, grid, group.rows, group.book, group.number, false);
    for (int i = 0; i < group.rows.size(); ++i) {
        out.numbers.insert(group.rows[i], group.number);
        out.ids.insert(group.rows[i], ids[size_t(i)]);
    }
    t.commit();
    return out;
}
