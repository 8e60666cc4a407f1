/*
 * Settles one household: its receivables are loaded by item and month, each is given an action
 * against the months C and A, and the item groups become receipt lines and voucher lines. The
 * listed rows, with the receipt and the voucher, then travel in a SettlementRun. ExecuteSettlement
 * takes the actions from the run without classifying again, repeats the checks inside one
 * transaction and writes through the ledger. Plan totals and SettlementPayBack both round each row
 * to fen before adding, so that the voucher can be compared exactly with what is paid back.
 */
#include "settlement/settlement.h"
#include <QHash>
#include "common/staff.h"
#include "common/db.h"
#include "common/rights.h"
#include "common/stored_forms.h"
#include "common/values.h"
#include "households/household_record.h"
#include "ledger/receipts.h"
#include "receipts/receipts.h"
#include "ledger/exchange.h"
#include "ledger/invariants.h"
#include "ledger/left_values.h"
#include "ledger/settlement.h"
#include "ledger/states.h"
#include "ledger/withholding.h"
#include <QSqlQuery>
#include <map>

namespace {
// Finds the group of the row's item or starts one, so groups keep the order in which items first
// appear. The index holds positions, not pointers, because push_back may move the groups; for the
// same reason the returned reference is good only until the next group is added. Each index
// belongs to one vector and must not be shared.
SettlementGroup& SettleGroupOf(std::vector<SettlementGroup>& groups, std::map<QString, size_t>& index,
                               const SettlementReceivable& r) {
    auto it = index.find(r.itemCode);
    if (it != index.end()) return groups[it->second];
    index.emplace(r.itemCode, groups.size());
    groups.push_back({r.itemCode, r.itemName, r.subject, Money(), {}});
    return groups.back();
}

QString SettleRowText(const SettlementRow& row) {
    return QStringLiteral("%1 %2 %3").arg(row.month, row.itemName, row.amount ? row.amount->toString() : QString());
}

// A row's month closed at its office, as the ledger tests it: its valid charge month (a row
// without one lies in every closed month).
bool SettleMonthClosed(Db& db, const QString& officeCode, const QString& storedMonth) {
    // Without an office code the ledger is not asked and the month counts as open here.
    return !officeCode.isEmpty() && ledger::PeriodTest::OfficeMonth(officeCode).monthClosed(db, storedMonth);
}

QString SettleClosedRowText(const SettlementRow& row) {
    return QStringLiteral("应收（%1）所属月份已封帐，不能结账处理!").arg(SettleRowText(row));
}

// The zero for a missing amount does not reach the ledger from ExecuteSettlement:
// CheckSettlementRows has already refused every row it would write without an amount.
ledger::Seen SettleSeen(const SettlementRow& row) { return {row.zjId, row.amount.value_or(Money())}; }

// The arrears receipt's lines taxed as the desk taxes its receipt: each line's tax on its whole
// amount at the item's rate of the household's office, and the rows collected on it (one line
// per item), whose net incomes are its shares (IncomeShares).
std::vector<ReceiptLine> SettleTaxedLines(Db& db, const QString& officeCode, const SettlementRun& run) {
    std::vector<ReceiptLine> lines;
    if (!run.receipt) return lines;
    const std::vector<ItemTaxSetting> items = LoadItemTaxSettings(db, officeCode);
    for (const SettlementReceiptLine& l : run.receipt->lines) {
        ReceiptLine line;
        line.项目 = l.item;
        line.摘要 = l.summary;
        line.金额 = l.amount;
        line.科目代号 = l.subject;
        line.收费项目代号 = l.itemCode;
        line.fromReceivables = true;
        // An item without a tax setting keeps the default rate and an empty 应税科目; its line is
        // still added.
        Decimal rate;
        for (const ItemTaxSetting& s : items)
            if (s.DH == l.itemCode) {
                rate = s.rateFraction();
                line.应税科目 = s.应税科目;
                break;
            }
        line.rateFraction = StoredRate(rate);
        // The tax is worked out from the rate as loaded, while the line keeps the rate in the form
        // StoredRate gives it.
        line.税额 = LineTax(l.amount, rate);
        lines.push_back(line);
    }
    // Hangs each collected row on the line of its item code. The ids and amounts are pushed
    // together and must stay parallel, since SettlePostings matches the income shares to the ids
    // by position.
    for (const SettlementRow& row : run.rows) {
        if (row.action != SettlementAction::Collect) continue;
        for (ReceiptLine& line : lines)
            if (line.收费项目代号 == row.itemCode) {
                line.zjIds.push_back(row.zjId);
                line.amounts.push_back(row.amount.value_or(Money()));
                break;
            }
    }
    return lines;
}

// The rows collected, at the amounts seen, each with its share of its line's net income; a row
// on no line records none (the reports work it out).
std::vector<ledger::Posting> SettlePostings(const SettlementRun& run, const std::vector<ReceiptLine>& lines) {
    std::vector<ledger::Posting> postings;
    // Keyed by receivable because the shares come out line by line, while the postings follow the
    // order of the run's rows.
    std::map<qint64, Money> income;
    for (const ReceiptLine& line : lines) {
        const std::vector<Money> shares = IncomeShares(line);
        // Relies on IncomeShares giving one share for each id of the line, in the same order.
        for (size_t i = 0; i < line.zjIds.size(); ++i) income[line.zjIds[i]] = shares[i];
    }
    for (const SettlementRow& row : run.rows)
        if (row.action == SettlementAction::Collect) {
            const auto it = income.find(row.zjId);
            postings.push_back({row.zjId, row.amount.value_or(Money()), it != income.end() ? it->second : Money()});
        }
    return postings;
}
}

// Two actions share the word 退款, so the word can't be turned back into an action; code that needs
// the action must keep the enum value. The switch has no default, which lets the compiler warn
// when a new action is given no word.
QString SettlementActionWord(SettlementAction a) {
    switch (a) {
    case SettlementAction::None: return {};
    case SettlementAction::Settled: return QStringLiteral("OK");
    case SettlementAction::Collect: return QStringLiteral("补收");
    case SettlementAction::Close: return QStringLiteral("调整");
    case SettlementAction::Delete: return QStringLiteral("删除");
    case SettlementAction::Keep: return QStringLiteral("不变");
    case SettlementAction::Refund:
    case SettlementAction::PayBack: return QStringLiteral("退款");
    }
    return {};
}

// The LEFT JOIN keeps receivables whose item code is not in SETUPSFXM; they would otherwise vanish
// from the settlement unnoticed. The sort order also decides the order of the groups, and with it
// that of the receipt and voucher lines.
std::vector<SettlementReceivable> LoadSettlementReceivables(Db& db, qint64 householdId) {
    std::vector<SettlementReceivable> out;
    QSqlQuery q = db.exec(QStringLiteral(
        "SELECT w.ZJ_ID, w.ZJ_CNY, w.ZJ_LX, s.XM, s.对应科目, w.ZJ_JE, w.ZJ_SKRQ, w.ZJ_JZRQ, w.发票号码, w.ZJ_TKRQ "
        "FROM WYZJ w LEFT JOIN SETUPSFXM s ON s.DH = w.ZJ_LX "
        "WHERE w.ZH_ID = ? AND w.ZL_ID IS NULL ORDER BY w.ZJ_LX NULLS FIRST, ") +
            ledger::states::ChargeMonthOrder(QStringLiteral("w")) + QStringLiteral(", w.ZJ_ID"),
        {householdId});
    while (q.next()) {
        SettlementReceivable r;
        r.zjId = q.value(0).toLongLong();
        r.month = TextOf(q.value(1));
        r.itemCode = TextOf(q.value(2));
        r.itemName = TextOf(q.value(3));
        r.subject = TextOf(q.value(4));
        // NULL stays apart from zero: ClassifySettlement counts it as nothing, but
        // CheckSettlementRows refuses to write such a row.
        if (!q.value(5).isNull()) r.amount = Money::FromVariant(q.value(5));
        // Trimmed because paid() only tests for emptiness: a date of blanks means unpaid.
        r.collectedOn = TextOf(q.value(6)).trimmed();
        r.settledBefore = !TextOf(q.value(7)).trimmed().isEmpty();
        // Needs collectedOn, set just above. A paid row's number is its own receipt and must not
        // look like one issued before payment.
        if (!r.paid()) r.preIssuedNumber = TextOf(q.value(8)).trimmed();
        // Keeps the date and drops a time after it: "2024-03-05 10:20:00" becomes "2024-03-05".
        r.refundedOn = TextOf(q.value(9)).trimmed().left(10);
        out.push_back(r);
    }
    return out;
}

// The values are matched to the fields of SettlementRow by position. Several neighbours are
// QString, so a changed field order would still compile and mix them up.
SettlementRow SettlementRowOf(const SettlementReceivable& r, SettlementAction action) {
    return {r.zjId, action, r.month, r.itemName, r.amount, r.preIssuedNumber, r.refundedOn, r.itemCode};
}

// Takes two passes, because an unpaid row before C depends on the sum of its item's other unpaid
// rows. With C = 202403 and A = 202405, an unpaid 202404 is closed and an unpaid 202406 deleted; a
// paid 202402 is kept and a paid 202403 refunded. An unpaid 202402 goes by its item's sum.
SettlementPlan ClassifySettlement(const std::vector<SettlementReceivable>& rows, const QString& C, const QString& A) {
    SettlementPlan plan;
    // One index for each list, since an item can have arrears before C and a refund from C on at
    // the same time.
    std::map<QString, size_t> arrearsIndex, refundIndex;
    // At fen, as the ledger collects it: an older amount with more places is rounded once.
    auto fen = [](const SettlementReceivable& r) { return ledger::ToFen(r.amount.value_or(Money())); };
    // Each row by its valid charge month: a month stored with spaces around it is that month,
    // and a row without a valid month is before every C (as an empty month).
    const auto month = [](const SettlementReceivable& r) { return ledger::states::ValidChargeMonthOf(r.month); };
    // What each item's unpaid months before C add up to.
    std::map<QString, Money> arrearsOf;
    // Comparing as text follows the calendar because valid months are all "YYYYMM"; the empty
    // month sorts before them.
    for (const SettlementReceivable& r : rows)
        if (!r.settledBefore && !r.paid() && month(r) < C) arrearsOf[r.itemCode] += fen(r);
    for (const SettlementReceivable& r : rows) {
        SettlementAction a;
        const QString m = month(r);
        if (r.settledBefore) a = SettlementAction::Settled;
        else if (r.paid()) a = m < C ? SettlementAction::Keep : SettlementAction::Refund;
        else if (m < C) {
            // The item's rows before C share one outcome, whatever their own signs. Unpaid 30.00
            // and -50.00 add up to -20.00, so both become PayBack and add -30.00 + 50.00 = 20.00
            // to the refunds. With -30.00 instead, the sum is zero and both are closed.
            const Money owed = arrearsOf[r.itemCode];
            a = owed > Money() ? SettlementAction::Collect : owed < Money() ? SettlementAction::PayBack : SettlementAction::Close;
        } else if (m <= A) a = SettlementAction::Close;
        else a = SettlementAction::Delete;
        // Pushed once for each row in input order, so actions[i] belongs to rows[i].
        plan.actions.push_back(a);
        const Money amount = fen(r);
        if (a == SettlementAction::Collect) {
            SettlementGroup& g = SettleGroupOf(plan.arrears, arrearsIndex, r);
            g.sum += amount;
            g.zjIds.push_back(r.zjId);
            plan.arrearsTotal += amount;
        } else if (a == SettlementAction::Refund || a == SettlementAction::PayBack) {
            // A refund returns what was paid; a credit paid back is what the unpaid rows owe the household.
            const Money back = a == SettlementAction::Refund ? amount : -amount;
            SettlementGroup& g = SettleGroupOf(plan.refunds, refundIndex, r);
            g.sum += back;
            g.zjIds.push_back(r.zjId);
            plan.refundTotal += back;
        }
    }
    return plan;
}

// Compares the voucher with the rows themselves, not with the plan, because the clerk may have
// edited its lines. The comparison is exact, and the text returned is empty when both agree.
QString CheckSettlementVoucher(const SettlementRun& run) {
    const Money payBack = SettlementPayBack(run.rows);
    // Months paid ahead that net to a debit: the household owes it, and no voucher pays less
    // than nothing (the receipt collects only the arrears before the settlement).
    if (payBack < Money())
        return QStringLiteral("提前交纳的款项退还后合计为 %1：该户应补交 %2，不能用报销单退款。"
                              "请先在应收帐款调整中核对提前交纳的月份，再结账处理。")
            .arg(payBack.toString(), (-payBack).toString());
    // A missing voucher counts as zero: a run that pays nothing back passes without one, and a run
    // that owes money is refused.
    const Money voucherTotal = run.voucher ? run.voucher->total() : Money();
    if (voucherTotal == payBack) return {};
    return QStringLiteral("报销单金额合计 %1 与应退金额 %2 不符，请核对报销单后再结账处理。")
        .arg(voucherTotal.toString(), payBack.toString());
}

// A credit is stored as a negative unpaid amount, so PayBack rows are subtracted. A refund of
// 80.00 with pay-back rows of 30.00 and -50.00 gives 80.00 - 30.00 + 50.00 = 100.00. Rows with
// other actions don't count.
Money SettlementPayBack(const std::vector<SettlementRow>& rows) {
    Money back;
    for (const SettlementRow& row : rows) {
        const Money amount = ledger::ToFen(row.amount.value_or(Money()));
        if (row.action == SettlementAction::Refund) back += amount;
        else if (row.action == SettlementAction::PayBack) back -= amount;
    }
    return back;
}

// Makes one line for each arrears group. The item code goes along because SettleTaxedLines uses it
// to find the tax setting and the collected rows of the line.
std::vector<SettlementReceiptLine> SettlementReceiptLines(const SettlementPlan& plan, const QString& building,
                                                          const QString& household) {
    std::vector<SettlementReceiptLine> out;
    for (const SettlementGroup& g : plan.arrears)
        out.push_back({g.itemName, QStringLiteral("结账补收") + building + household + QStringLiteral("的") + g.itemName,
                       g.sum, g.subject, g.itemCode});
    return out;
}

// The amount leaves as text because the clerk can edit it; StoredVoucherLines reads it back.
std::vector<SettlementVoucherLine> SettlementVoucherLines(const SettlementPlan& plan, const QString& building,
                                                          const QString& household) {
    std::vector<SettlementVoucherLine> out;
    for (const SettlementGroup& g : plan.refunds)
        out.push_back({QStringLiteral("结账处理退") + building + household + QStringLiteral("的") + g.itemName, g.subject,
                       g.itemName, g.sum.toString()});
    return out;
}

// Stops at the first bad amount and empties the lines, so a caller never gets half a voucher. A
// filled message means failure; no lines and no message means there was nothing to store.
VoucherLinesResult StoredVoucherLines(const std::vector<SettlementVoucherLine>& lines) {
    VoucherLinesResult r;
    for (size_t i = 0; i < lines.size(); ++i) {
        const SettlementVoucherLine& l = lines[i];
        // Skipped lines still count in i, so the row number in the message matches the list passed
        // in: with a blank first line, a bad second one is reported as 第2行.
        if (l.summary.isEmpty()) continue;
        const AmountResult a = ParseAmount(l.amount.trimmed(), AmountRules{.leading = false, .emptyIsZero = true});
        // Rounding must change nothing: 12.50 passes, while 12.345 differs from its rounded value
        // and is refused rather than altered.
        if (!a.ok() || a.value.RoundTo(2) != a.value) {
            r.message = QStringLiteral("报销单第%1行的借方金额“%2”不是有效的金额（最多两位小数），请改正。").arg(i + 1).arg(l.amount);
            r.lines.clear();
            return r;
        }
        r.lines.push_back({l.summary, l.subject, a.value});
    }
    return r;
}

QStringList SettlementReceiptBooks(Db& db, const QString& deptCode) {
    QStringList out;
    for (const UsableBook& b : UsableBooks(db, deptCode, BookFilter{BookFilter::Kind::DetailedInvoices, {}}))
        out << b.book + u' ' + b.typeName;
    return out;
}

// nullopt means no row for this employee; a row with blank columns still gives a card.
std::optional<StaffBankCard> LoadStaffBankCard(Db& db, const QString& staffCode) {
    QSqlQuery q = db.exec(QStringLiteral("SELECT 卡号, 卡名, 银行 FROM 银行卡设置 WHERE 员工编号 = ?"), {staffCode});
    if (!q.next()) return std::nullopt;
    return StaffBankCard{TextOf(q.value(0)), TextOf(q.value(1)), TextOf(q.value(2))};
}

// Both the check and the write in ExecuteSettlement go through here, so the number tested for
// duplicates is the number stored.
TypedValue SettlementTypedNumber(const QString& typed) {
    return CheckTyped(StoredForm::Number, nullptr, typed, QStringLiteral("票据编号"));
}

// Returns at the first fault, with the field it concerns. ExecuteSettlement calls it again and
// needs only the message; an empty message means the receipt passes.
ReceiptCheck CheckSettlementReceipt(Db& db, const SettlementReceipt& r, const QString& deptCode) {
    using F = ReceiptCheck::Field;
    if (r.managedBook) {
        // For a managed book only the presence of a chosen number is tested here; taking the
        // number is left to IssueAndPost.
        if (r.receiptId <= 0 || r.number.isEmpty() || r.book.isEmpty()) return {QStringLiteral("请确定票据编号"), F::Number};
    } else {
        // Tested and stored as the database keeps a receipt's number: "ＷＬ２０２４０００１" is WL20240001.
        const TypedValue number = SettlementTypedNumber(r.number);
        if (!number.ok) return {number.refusal, F::Number};
        const QString typed = number.text();
        if (typed.isEmpty()) return {QStringLiteral("输入票据编号"), F::Number};
        if (db.exists(QStringLiteral("SELECT 1 FROM WYZJ WHERE 票据入库单编号 = ? AND 发票号码 = ?"), {kTypedReceiptBook, typed}))
            return {QStringLiteral("票据编号%1已经用于其他应收款的收款，请核对后重新输入").arg(typed), F::Number};
    }
    if (r.method.isEmpty()) return {QStringLiteral("请确定收款方式"), F::Method};
    if (r.issuer.trimmed().isEmpty()) return {QStringLiteral("请选择开票人"), F::Issuer};
    // Loaded once and used for both the issuer and the payee.
    const QList<StaffEntry> staff = StaffInPost(db, deptCode);
    if (StaffIndexOfName(staff, r.issuer) < 0)
        return {QStringLiteral("开票人“%1”不是本部门在岗的员工，请从列表中选择").arg(r.issuer.trimmed()), F::Issuer};
    if (r.payee.trimmed().isEmpty()) return {QStringLiteral("请确定收款人"), F::Payee};
    if (StaffIndexOfName(staff, r.payee) < 0)
        return {QStringLiteral("收款人“%1”不是本部门在岗的员工，请从列表中选择").arg(r.payee.trimmed()), F::Payee};
    for (const SettlementReceiptLine& l : r.lines)
        if (!l.item.isEmpty() && l.subject.isEmpty())
            return {QStringLiteral("没有设置对应科目，请核对，不能处理结账"), F::Lines};
    return {};
}

// Walks from the household to its room and on to the building. The joins are inner, so a household
// without either gives no row.
QString HouseholdOfficeCode(Db& db, qint64 householdId) {
    return TextOf(db.scalar(QStringLiteral("SELECT L.管理处 FROM 业主表 Z JOIN 室表 S ON S.S_ID = Z.S_ID "
                                           "JOIN 楼表 L ON L.L_ID = S.L_ID WHERE Z.ZH_ID = ?"),
                            {householdId}));
}

// Returns the first reason why the run can't be written. The collection date matters only when
// there is a receipt; after it come the rows, then the bank withholding.
QString CheckSettlementRows(Db& db, const SettlementRun& run) {
    if (run.receipt && DeptDateLock(db, run.actor.deptCode, run.receipt->collectDate.toString(QStringLiteral("yyyy-MM-dd"))))
        return kCollectDateClosedText;
    // A row whose amount or item the upgrade left unread is classified as nothing it is: named.
    std::vector<qint64> touched;
    // Collects the rows the run will write; those with None, Settled or Keep are left as they are
    // and need no check.
    for (const SettlementRow& row : run.rows)
        if (row.action != SettlementAction::None && row.action != SettlementAction::Settled &&
            row.action != SettlementAction::Keep)
            touched.push_back(row.zjId);
    if (const QList<ledger::RefusedRow> left = ledger::LeftInReceivables(db, touched); !left.isEmpty())
        return ledger::LeftValuesText(left, QStringLiteral("结账"));
    const QString office = HouseholdOfficeCode(db, run.householdId);
    // Each month asked once: a household's items share their months.
    QHash<QString, bool> closedMonths;
    auto monthClosed = [&](const QString& month) {
        auto found = closedMonths.constFind(month);
        if (found == closedMonths.constEnd()) found = closedMonths.insert(month, SettleMonthClosed(db, office, month));
        return *found;
    };
    for (const SettlementRow& row : run.rows) {
        switch (row.action) {
        case SettlementAction::Collect:
        case SettlementAction::Delete:
        case SettlementAction::Close:
        case SettlementAction::PayBack:
            // An unpaid row on a receipt issued before payment goes with its receipt.
            if (!row.preIssuedNumber.isEmpty())
                return QStringLiteral("应收（%1）已预开票据%2，请先收款或作废该票据后再结账。")
                    .arg(SettleRowText(row), row.preIssuedNumber);
            // The tests below hold for all five writing actions. Refund enters here because its
            // rows are paid, so no receipt issued before payment can be waiting on them.
            [[fallthrough]];
        case SettlementAction::Refund:
            // The ledger takes a row only at the amount and state the clerk saw: one without an
            // amount, or refunded already, is put right on the adjustment screen first.
            if (!row.amount)
                return QStringLiteral("应收（%1）没有金额，请先在应收帐款调整中核对后再结账。").arg(SettleRowText(row));
            if (!row.refundedOn.isEmpty())
                return QStringLiteral("应收（%1）已于%2退款，不能再结账处理，请先在应收帐款调整中核对。")
                    .arg(SettleRowText(row), row.refundedOn);
            if (monthClosed(row.month)) return SettleClosedRowText(row);
            break;
        default: break;
        }
    }
    // An unpaid row in a bank withholding batch the bank has not answered yet is the bank's
    // to collect: the household is settled after the confirmation.
    std::vector<qint64> unpaid;
    for (const SettlementRow& row : run.rows)
        if (row.action == SettlementAction::Collect || row.action == SettlementAction::Close ||
            row.action == SettlementAction::Delete || row.action == SettlementAction::PayBack)
            unpaid.push_back(row.zjId);
    if (const QList<ledger::RefusedRow> withheld = ledger::InWithholding(db, unpaid); !withheld.isEmpty())
        return ledger::WithheldText(withheld, QStringLiteral("结账"));
    return {};
}

ledger::ClosedPeriods SettlementPeriods(const QString& officeCode, const QString& deptCode) {
    return {ledger::PeriodTest::OfficeMonth(officeCode), ledger::PeriodTest::DeptDate(deptCode)};
}

// Writes everything or nothing. The transaction lives inside the try block, so on an exception it
// is destroyed without a commit before the handler fills in the refusal. Exceptions other than the
// three types caught here pass on to the caller.
SettlementOutcome ExecuteSettlement(Db& db, const SettlementRun& run) {
    SettlementOutcome out;
    const ledger::Actor& actor = run.actor;
    const QString dateFormat = QStringLiteral("yyyy-MM-dd");
    try {
        Transaction t(db);
        // The household first: a second workstation settling it waits here, then finds its rows changed.
        db.exec(QStringLiteral("UPDATE 业主表 SET ZH_ID = ZH_ID WHERE ZH_ID = ?"), {run.householdId});
        // The update above changes no value; it serves to lock the row and to count it. Any count
        // but 1 means the household is gone.
        if (db.lastAffected() != 1)
            throw ConcurrencyError(QStringLiteral("该业户已不存在（可能已被其他工作站删除），本次结账没有写入。"));
        // The screen's receipt checks again, inside the transaction: a number typed by hand
        // may have been used on another workstation since.
        if (run.receipt)
            if (const ReceiptCheck check = CheckSettlementReceipt(db, *run.receipt, actor.deptCode); !check.message.isEmpty())
                throw ledger::LedgerError(ledger::Refusal::Invalid, check.message);
        // Every refusal of CheckSettlementRows is thrown as ClosedPeriod, also one for a missing
        // amount or a bank batch. The handler below turns it into Refusal::Other, so only the text
        // tells the causes apart.
        if (const QString closed = CheckSettlementRows(db, run); !closed.isEmpty())
            throw ledger::LedgerError(ledger::Refusal::ClosedPeriod, closed);
        const QString office = HouseholdOfficeCode(db, run.householdId);
        const ledger::ClosedPeriods periods = SettlementPeriods(office, actor.deptCode);
        // The voucher pays exactly what the run pays back.
        const Money payBack = SettlementPayBack(run.rows);
        if (const QString voucher = CheckSettlementVoucher(run); !voucher.isEmpty())
            throw ledger::LedgerError(ledger::Refusal::Invariant, voucher);

        // The arrears: collected on the receipt, with their tax and net income as the desk's.
        const std::vector<ReceiptLine> lines = SettleTaxedLines(db, office, run);
        const std::vector<ledger::Posting> postings = SettlePostings(run, lines);
        // A collected row needs a receipt to be posted on; without this test the run would finish
        // with those rows still unpaid.
        if (!postings.empty() && !run.receipt)
            throw ledger::LedgerError(ledger::Refusal::Invalid, QStringLiteral("补收的应收没有对应的票据，请重新结账处理。"));
        if (run.receipt) {
            const SettlementReceipt& r = *run.receipt;
            ledger::Payment payment;
            payment.date = r.collectDate.toString(dateFormat);
            payment.method = r.method;
            payment.payee = r.payee.trimmed();
            // A managed number is issued together with its header and lines and posted in one
            // call. A typed number has no such header or lines: the same postings are collected
            // with the pseudo-book and the number in the payment.
            if (r.managedBook) {
                ledger::CollectionPost post;
                post.receipt = {r.receiptId, r.book, r.number};
                post.header.issueDate = payment.date;
                post.header.issuer = r.issuer.trimmed();
                post.header.payer = r.payer;
                post.header.amount = r.total;
                post.header.collectDate = payment.date;
                post.header.payee = payment.payee;
                post.header.method = r.method;
                if (!office.isEmpty()) post.header.office = office;
                LinesResult taxed;
                taxed.lines = lines;
                // The lines are wrapped only to get the header's tax from them; the header's
                // amount is the receipt's own total.
                RecomputeTotals(taxed);
                post.header.tax = taxed.tax;
                post.lines = ReceiptLineRowsOf(lines);
                post.postings = postings;
                post.payment = payment;
                ledger::IssueAndPost(db, actor, post, periods);
            } else {
                payment.book = kTypedReceiptBook;
                payment.number = SettlementTypedNumber(r.number).text();
                ledger::Collect(db, actor, postings, payment, periods);
            }
        }

        // The refund voucher, then the rows closed, deleted and refunded as listed. Rows paid
        // back that net to 0.00 are closed against each other, without a voucher.
        if (run.voucher && !payBack.isZero())
            out.voucherNumber = ledger::StoreSettlementRefundVoucher(db, *run.voucher, actor.today, actor.nowText(), periods).number;
        // The voucher is stored before the rows because each refund and each credit paid back
        // takes its number. When the payback is not zero, CheckSettlementVoucher has made sure
        // that a voucher exists; when it is zero, the number stays empty and the branches below
        // don't use it.
        const ledger::PaidBackOn voucher = ledger::PaidBackOn::Voucher(out.voucherNumber);
        const QString settle = run.settleDate.toString(dateFormat), adjust = run.adjustDate.toString(dateFormat);
        // Rows that net to zero balance only as a whole, so they are gathered in the loop and
        // settled in one call after it. A paid row of -20.00 from C on and an unpaid credit of
        // -20.00 before C give -20.00 + 20.00 = 0.00.
        std::vector<ledger::Seen> nettedRefunds, nettedCredits;
        for (const SettlementRow& row : run.rows) {
            switch (row.action) {
            case SettlementAction::Close: ledger::SettleAsListed(db, actor, SettleSeen(row), false, settle, adjust, periods); break;
            case SettlementAction::Delete: ledger::RemoveOpen(db, actor, SettleSeen(row), periods); break;
            case SettlementAction::Refund:
                if (payBack.isZero()) {
                    nettedRefunds.push_back(SettleSeen(row));
                    break;
                }
                // A refunded row takes two steps: the refund on the voucher, then the settlement
                // with true, where an unpaid row being closed passes false.
                ledger::Refund(db, actor, SettleSeen(row), actor.todayText(), voucher, periods);
                ledger::SettleAsListed(db, actor, SettleSeen(row), true, settle, adjust, periods);
                break;
            case SettlementAction::PayBack:
                if (payBack.isZero()) nettedCredits.push_back(SettleSeen(row));
                else ledger::PayBackCredit(db, actor, SettleSeen(row), settle, adjust, voucher, periods);
                break;
            default: break;
            }
        }
        if (!nettedRefunds.empty() || !nettedCredits.empty())
            ledger::SettleNetZero(db, actor, nettedRefunds, nettedCredits, settle, adjust, periods);
        // Comes last and inside the same transaction, so the household is not marked settled
        // unless all its rows were written.
        MarkHouseholdSettled(db, run.householdId);
        t.commit();
        out.ok = true;
        out.message = QStringLiteral("结账处理完成");
    } catch (const ledger::LedgerError& e) {
        // The first row named by the error decides between a taken receipt number and a changed
        // receivable. The list is tested first because front() on an empty list is undefined.
        const bool receipt = !e.rows().isEmpty() && e.rows().front().table == QStringLiteral("票据");
        const bool changed = e.reason() == ledger::Refusal::Changed || e.reason() == ledger::Refusal::Gone;
        // Clears what was filled in before the error, such as the number of a voucher that was not
        // committed.
        out = {};
        out.refusal = !changed ? SettlementOutcome::Refusal::Other
                      : receipt ? SettlementOutcome::Refusal::Receipt
                                : SettlementOutcome::Refusal::Rows;
        out.message = e.text();
    } catch (const ConcurrencyError& e) {
        out = {};
        // Reported like a changed row, since the household itself was gone when the settlement
        // began.
        out.refusal = SettlementOutcome::Refusal::Rows;
        out.message = e.text();
    } catch (const DbError& e) {
        out = {};
        out.refusal = SettlementOutcome::Refusal::Other;
        out.message = SaveFailedText(QStringLiteral("结账失败，没有写入任何数据："), e);
    }
    return out;
}
