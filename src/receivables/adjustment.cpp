/*
 * Lists, checks, saves, deletes and batch-edits rows of WYZJ, the receivables table, and loads the
 * tree of buildings, rooms and households they hang on. Input passes through form checks that
 * yield normalised text, then closed-period tests, and the writes go through the ledger functions.
 * Save, delete and batch each open a transaction, re-read the row and compare it with what the
 * screen last showed, so another workstation's change is refused and not overwritten. Refusals
 * come back as message texts in result structs, and a result is marked saved, deleted or done only
 * after the commit.
 */
#include "receivables/adjustment.h"
#include "common/capitals.h"
#include "common/clock.h"
#include "common/db.h"
#include "common/rights.h"
#include "common/stored_forms.h"
#include "common/text_order.h"
#include "common/values.h"
#include "common/year_month.h"
#include "ledger/receivables.h"
#include "ledger/states.h"
#include "ledger/withholding.h"
#include "receivables/ledger.h"
#include <QDate>
#include <QSqlRecord>

const QString kReceivableGoneText = QStringLiteral("该应收款已不存在（可能已被其他工作站删除），请重新显示！");
const QString kReceivableChangedText = QStringLiteral("该应收款已被其他工作站修改，请重新显示后再处理！");

namespace {

// AdjRowFrom reads these columns by position, so the order here and the indexes there must change
// together. The text ends in a space because callers append their own WHERE. The LEFT JOINs keep a
// receivable that has no nature or no parking registration.
const QString kAdjSelect = QStringLiteral(
    "SELECT w.ZJ_ID, p.车库名, p.车位编号, p.牌照号, w.ZJ_CNY, w.ZJ_HM, w.ZJ_JE, w.ZJ_SKRQ, w.ZJ_DX, w.收款方式, "
    "w.凭证号码, f.FWXZ_XZ, w.ZJ_BZ, w.ZJ_JZRQ, w.ZJ_TZRQ, w.ZJ_TKRQ, w.ZJ_BDRQ, w.票据入库单编号, w.发票号码, "
    "w.HBDJHM, w.FWXZ_DH "
    "FROM WYZJ w LEFT JOIN FWXZK f ON f.FWXZ_DH = w.FWXZ_DH "
    "LEFT JOIN (SELECT d.登记ID, g.车库名, d.车位编号, d.牌照号 FROM 车位申请登记表 d "
    "JOIN 车库名 g ON g.管理处 = d.管理处 AND g.车库编号 = d.车库编号) p ON p.登记ID = w.DJ_ID ");

// Maps one record of kAdjSelect to text fields. Listing and re-reading both come through here, so
// equal stored values give equal texts, which AdjSameStored depends on.
AdjustmentRow AdjRowFrom(const QSqlQuery& q) {
    AdjustmentRow r;
    auto t = [&](int i) { return TextOf(q.value(i)); };
    r.zjId = q.value(0).toLongLong();
    // Null here means no garage was joined, and the parking text stays untouched. Otherwise garage
    // B, space 12 and plate X1 give "B 第12(X1)".
    if (!q.value(1).isNull())
        r.parking = t(1) + QStringLiteral(" 第") + t(2) + QStringLiteral("(") + t(3) + QStringLiteral(")");
    r.month = t(4);
    r.number = t(5);
    r.amount = AdjustmentAmountText(q.value(6));
    r.collected = t(7);
    r.capitals = t(8);
    r.method = t(9);
    r.voucher = t(10);
    r.natureName = t(11);
    r.mark = t(12);
    r.settled = t(13);
    r.adjusted = t(14);
    r.refunded = t(15);
    r.lateEntry = t(16);
    r.book = t(17);
    r.receiptNo = t(18);
    // Only the presence of a notice number is kept, so replacing one number by another does not
    // count as a change in AdjSameStored.
    r.printed = !q.value(19).isNull();
    r.natureCode = t(20);
    return r;
}

// The stored values a save, delete or batch expects to find unchanged.
bool AdjSameStored(const AdjustmentRow& a, const AdjustmentRow& b) {
    // The parking text and the nature name are left out: they come from joined tables, and a
    // rename there must not block a save of this row. A new stored field that the editor can
    // overwrite belongs in this list.
    return a.zjId == b.zjId && a.month == b.month && a.number == b.number && a.amount == b.amount &&
           a.collected == b.collected && a.capitals == b.capitals && a.method == b.method && a.voucher == b.voucher &&
           a.mark == b.mark && a.settled == b.settled && a.adjusted == b.adjusted && a.refunded == b.refunded &&
           a.lateEntry == b.lateEntry && a.book == b.book && a.receiptNo == b.receiptNo && a.printed == b.printed &&
           a.natureCode == b.natureCode;
}

// Reads the row inside the transaction and checks it is still what the screen showed.
QString AdjCheckStored(Db& db, qint64 zjId, const AdjustmentRow& expected, AdjustmentRow* stored) {
    // The out parameter is filled on every path: a default row when the receivable is gone, the
    // current row when it differs. The batch hands that row back to its caller as the one it
    // stopped on.
    bool found = false;
    *stored = ReadAdjustmentReceivable(db, zjId, &found);
    if (!found) return kReceivableGoneText;
    if (!AdjSameStored(*stored, expected)) return kReceivableChangedText;
    return {};
}

// The editor's values on a ledger row (empty texts are Null).
void AdjApplyEdits(ledger::Receivable& n, const ReceivableEdits& e, Money amount, const QString& collected,
                   const QString& lateEntry, const QString& itemCode) {
    // Sets only what the editor holds; the household and any other field of the row stay as the
    // caller passed them. The amount and two of the dates arrive already converted, while the
    // other three dates are converted here.
    n.itemCode = itemCode;
    n.month = e.month;
    n.number = e.number;
    n.amount = amount;
    n.collected = collected;
    // AdjustmentDate turns an unreadable date into an empty text, which would wipe the stored one.
    // That cannot happen after CheckReceivableEdits, which refuses such texts, so the check must
    // run first.
    n.settled = AdjustmentDate(e.settled);
    n.adjusted = AdjustmentDate(e.adjusted);
    n.refunded = AdjustmentDate(e.refunded);
    n.lateEntry = lateEntry;
    n.book = e.book;
    n.receiptNo = e.receiptNo;
    n.mark = e.mark;
    n.natureCode = e.natureCode;
    // An empty payment method means "leave it", unlike the other fields, where an empty text
    // clears the stored value.
    if (!e.method.isEmpty()) n.method = e.method;
    // Unticking printed drops the notice number. Ticking it does not create one; a number already
    // there is kept.
    if (!e.printed) n.notice.reset();
}

// MAX gives Null for an office without closed months. The batch takes an empty result as "nothing
// closed" and quotes any other in its refusals.
QString AdjLatestClosedMonth(Db& db, const QString& officeCode) {
    return TextOf(db.scalar(QStringLiteral("SELECT MAX(封帐年月) FROM 封帐 WHERE 管理处 = ?"), {officeCode}));
}

}  // namespace

// Rows come in charge-month order, then by newest collection date with uncollected rows last. The
// final sort on ZJ_ID keeps the order stable between two reads when all else is equal.
QList<AdjustmentRow> ListAdjustmentReceivables(Db& db, qint64 householdId, const QString& itemCode) {
    QList<AdjustmentRow> rows;
    QSqlQuery q = db.exec(kAdjSelect + QStringLiteral("WHERE w.ZH_ID = ? AND w.ZJ_LX = ? ORDER BY ") +
                              ledger::states::ChargeMonthOrder(QStringLiteral("w")) +
                              QStringLiteral(", w.ZJ_SKRQ DESC NULLS LAST, w.ZJ_ID"),
                          {householdId, itemCode});
    while (q.next()) rows << AdjRowFrom(q);
    return rows;
}

// Returns a default row when the id has no match, so a caller that must tell the two apart passes
// found; null is allowed there.
AdjustmentRow ReadAdjustmentReceivable(Db& db, qint64 zjId, bool* found) {
    QSqlQuery q = db.exec(kAdjSelect + QStringLiteral("WHERE w.ZJ_ID = ?"), {zjId});
    if (q.next()) {
        if (found) *found = true;
        return AdjRowFrom(q);
    }
    if (found) *found = false;
    return {};
}

// Nullopt means the text is not a date, while an empty string is an accepted "no date". The batch
// needs the difference, because an empty date clears the collection.
std::optional<QString> TypedAdjustmentDate(const QString& text) {
    // The box keeps the day: a time typed after it is dropped.
    const TypedValue day = CheckTyped(StoredForm::Day, nullptr, text, {});
    if (!day.ok) return std::nullopt;
    return day.text().left(10);
}

// Folds "not a date" and "no date" into one empty text. Where the difference matters, test the
// original text as well, as CheckReceivableEdits does.
QString AdjustmentDate(const QString& text) { return TypedAdjustmentDate(text).value_or(QString()); }

// Null becomes an empty text, so a missing amount stays distinct from zero. A stored value that
// does not parse as money is shown as it stands and not turned into a number.
QString AdjustmentAmountText(const QVariant& stored) {
    if (stored.isNull()) return {};
    bool number = false;
    Money::Parse(stored.toString(), &number);
    return number ? PlainNumber(Money::FromVariant(stored)) : stored.toString();
}

// Expects year-month-day text: "2024-03-05" gives "2024" + "03" = "202403". Anything shorter than
// seven characters, an empty date included, gives an empty month.
QString MonthOfDate(const QString& date) { return date.size() >= 7 ? date.left(4) + date.mid(5, 2) : QString(); }

// Stops at the first failure, with the message and the field to focus; an empty message means
// everything passed. The dates come as pointer and field pairs so that each refusal can point at
// its own box.
EditsCheck CheckReceivableEdits(const QString& month, const QString& amount,
                                std::initializer_list<std::pair<const QString*, AdjustField>> dates,
                                const QString& collected, const QString& refunded) {
    EditsCheck c;
    auto refuse = [&](const QString& text, AdjustField focus) {
        c.message = text;
        c.focus = focus;
        return c;
    };
    const TypedValue typedMonth = CheckTyped(StoredForm::Month, nullptr, month, QStringLiteral("年月"));
    // A month is required, so a text that is acceptable in form but holds no value is refused too.
    if (!typedMonth.ok || typedMonth.value.isNull()) return refuse(month + QStringLiteral("为非法年月!"), AdjustField::Month);
    c.month = typedMonth.text();
    if (amount.isEmpty()) return refuse(QStringLiteral("请输入应收金额!"), AdjustField::Amount);
    const ledger::TypedAmount typed = ledger::ParseTypedAmount(amount);
    // Tested before the general failure so that the user reads the specific reason about decimal
    // places and not just "illegal amount".
    if (typed.tooManyPlaces) return refuse(typed.message, AdjustField::Amount);
    if (!typed.ok) return refuse(amount + QStringLiteral("为非法金额!"), AdjustField::Amount);
    c.amount = typed.value;
    // Empty dates are allowed. A filled box that converts to nothing was not a date, and is
    // refused with the typed text quoted.
    for (const auto& [text, field] : dates)
        if (!text->isEmpty() && AdjustmentDate(*text).isEmpty()) return refuse(*text + QStringLiteral("为非法日期"), field);
    if (collected.isEmpty() && !refunded.isEmpty())
        return refuse(QStringLiteral("单据未收过款，不能做退款处理！"), AdjustField::Refunded);
    return c;
}

// Checks the three receipt texts in table order and returns them in their stored forms. The first
// refusal ends the loop, leaving the later texts unset, so callers must look at the message before
// using texts.
ReceiptEditsCheck CheckReceiptEdits(Db& db, const ReceiptTexts& typed, const ReceiptTexts& stored) {
    ReceiptEditsCheck c;
    const struct {
        QString ReceiptTexts::*text;
        const char16_t* box;
        StoredForm form;
        AdjustField field;
    } boxes[] = {{&ReceiptTexts::number, u"应收帐编号", StoredForm::Number, AdjustField::Number},
                 {&ReceiptTexts::book, u"票据簿编号", StoredForm::Code, AdjustField::Book},
                 {&ReceiptTexts::receiptNo, u"票据号码", StoredForm::Number, AdjustField::ReceiptNo}};
    for (const auto& b : boxes) {
        const QString& text = typed.*b.text;
        // An empty or unchanged text skips the form check. An old value that no longer fits the
        // form therefore does not block a save that changes something else. On an add the stored
        // texts are empty, so every filled box is checked.
        if (text.isEmpty() || text == stored.*b.text) {
            c.texts.*b.text = text;
            continue;
        }
        // Only the book code needs the register, so it is read from the database just for that
        // box, and only when its text was changed.
        const RegisterCodes books = b.form == StoredForm::Code ? RegisterCodes::Read(db, StoredRegister::Book) : RegisterCodes();
        if (b.form == StoredForm::Code) {
            // A book no register holds is taken cleaned, as the database takes such a write (the
            // next upgrade names it); one that two registered books match is refused.
            const FormCheck f = CheckStoredForm(b.form, text, &books, FormUse::Typed);
            if (f.left() && f.why == UnregisteredWhy(StoredRegister::Book)) {
                c.texts.*b.text = CleanStoredText(text).text;
                continue;
            }
        }
        const TypedValue v = CheckTyped(b.form, &books, text, QString::fromUtf16(b.box));
        if (!v.ok) {
            c.message = v.refusal;
            c.focus = b.field;
            return c;
        }
        c.texts.*b.text = v.text();
    }
    return c;
}

// On a change the stored month and date are tested as well as the new ones; otherwise a row could
// be moved out of a closed period by typing an open one. An add passes nullopt and an empty date.
// The flag tells a month refusal (true) from a collection date refusal (false).
ClosedChange ChangeInClosedPeriod(Db& db, const QString& deptCode, const QString& month, const std::optional<QString>& storedMonth,
                                  const QString& collected, const QString& storedCollected) {
    if (ledger::PeriodTest::DeptMonthAfter(deptCode).closed(db, month) ||
        (storedMonth && ledger::PeriodTest::DeptMonthAfter(deptCode).monthClosed(db, *storedMonth)))
        return {QStringLiteral("该月已封帐,不能处理!"), true};
    if (ledger::PeriodTest::DeptDate(deptCode).closed(db, collected) ||
        ledger::PeriodTest::DeptDate(deptCode).closed(db, storedCollected))
        return {QStringLiteral("该月已封帐,不能收款!"), false};
    return {};
}

// Texts that do not parse are passed over and do not spoil the sum: "12.50", "abc" and "7.50"
// total 20.00.
Money AdjustmentTotal(const QStringList& amounts) {
    Money total;
    for (const QString& a : amounts) {
        bool ok = false;
        Money m = Money::Parse(a, &ok);
        if (ok) total += m;
    }
    return total;
}

// Adds or changes one receivable. The checks on the typed values run first, and the transaction
// opens only once they pass. Each failure returns before the commit, with the message and the
// field to focus.
SaveReceivableResult SaveAdjustmentReceivable(Db& db, const SaveReceivableRequest& req) {
    SaveReceivableResult res;
    ReceivableEdits e = req.edits;
    auto refuse = [&](const QString& text, AdjustField focus) {
        res.message = text;
        res.focus = focus;
        return res;
    };
    // Without a household there is nothing to save on; silent tells the caller that the empty
    // message is intended. A change without a row id ends the same way further down.
    if (req.householdId == 0) {
        res.silent = true;
        return res;
    }
    const EditsCheck check = CheckReceivableEdits(
        e.month, e.amount,
        {{&e.collected, AdjustField::Collected}, {&e.settled, AdjustField::Settled}, {&e.adjusted, AdjustField::Adjusted},
         {&e.refunded, AdjustField::Refunded}, {&e.lateEntry, AdjustField::LateEntry}},
        e.collected, e.refunded);
    if (!check.message.isEmpty()) return refuse(check.message, check.focus);
    const Money amount = check.amount;
    const ReceiptEditsCheck receipt =
        CheckReceiptEdits(db, {e.number, e.book, e.receiptNo},
                          req.adding ? ReceiptTexts{} : ReceiptTexts{req.expected.number, req.expected.book, req.expected.receiptNo});
    if (!receipt.message.isEmpty()) return refuse(receipt.message, receipt.focus);
    // The values in their forms from here on: every test and the write read these.
    e.month = check.month;
    e.number = receipt.texts.number;
    e.book = receipt.texts.book;
    e.receiptNo = receipt.texts.receiptNo;
    if (e.natureCode.isEmpty()) return refuse(QStringLiteral("请选择房屋性质"), AdjustField::None);
    if (req.itemCode.isEmpty()) return refuse(QStringLiteral("请选择收费项目"), AdjustField::None);
    // Set once the field checks pass, so a closed-period or ledger refusal below also carries the
    // capitals text.
    res.capitals = AmountInChineseCapitals(amount.toString(2));

    const QString collected = AdjustmentDate(e.collected);
    const QString lateEntry = AdjustmentDate(e.lateEntry);
    auto closed = [&](const QString& text, bool monthClosed) {
        res.message = text;
        res.title = QStringLiteral("警告");
        res.closedPeriod = true;
        res.monthClosed = monthClosed;
        return res;
    };
    const QString cannotCollect = QStringLiteral("该月已封帐,不能收款!");
    // An added late entry is judged by its dates and not by its charge month. It is refused when
    // the late entry date is closed and no open collection date makes up for it: a closed late
    // entry date with a collection date in an open period passes.
    if (req.adding && !lateEntry.isEmpty()) {
        if (ledger::PeriodTest::DeptDate(req.deptCode).closed(db, lateEntry) &&
            (collected.isEmpty() || ledger::PeriodTest::DeptDate(req.deptCode).closed(db, collected)))
            return closed(cannotCollect, false);
    } else {
        // The new values, and on a change the stored ones too.
        const ClosedChange c =
            ChangeInClosedPeriod(db, req.deptCode, e.month, req.adding ? std::nullopt : std::optional(req.expected.month), collected,
                                 req.adding ? QString() : AdjustmentDate(req.expected.collected));
        if (!c.message.isEmpty()) return closed(c.message, c.monthClosed);
    }

    const ledger::Actor actor = ledger::Actor::At(req.userCode, req.userName, req.deptCode);
    // The month by the department's closed months (a closed month itself may still be
    // changed), every date by its closing date; a late entry added is tested by its dates.
    const ledger::ClosedPeriods periods{ledger::PeriodTest::DeptMonthAfter(req.deptCode),
                                        ledger::PeriodTest::DeptDate(req.deptCode)};
    Transaction tx(db);
    qint64 zjId = req.zjId;
    try {
        if (req.adding) {
            ledger::Receivable n;
            n.householdId = req.householdId;
            AdjApplyEdits(n, e, amount, collected, lateEntry, req.itemCode);
            zjId = ledger::InsertCorrected(db, actor, n, periods);
        } else {
            if (zjId == 0) {
                res.silent = true;
                return res;
            }
            AdjustmentRow shown;
            // Two reads serve two ends: this one compares the row with what the screen showed, and
            // the ledger's own read supplies the full record to change.
            QString problem = AdjCheckStored(db, zjId, req.expected, &shown);
            if (!problem.isEmpty()) return refuse(problem, AdjustField::None);
            const std::optional<ledger::Receivable> stored = ledger::ReadReceivable(db, zjId);
            if (!stored) return refuse(kReceivableGoneText, AdjustField::None);
            // Starting from the stored record keeps the fields the editor does not carry. A fresh
            // Receivable here would blank them.
            ledger::Receivable n = *stored;
            // The stored item code is passed and not the request's, so a change cannot move the
            // receivable to another charge item.
            AdjApplyEdits(n, e, amount, collected, lateEntry, stored->itemCode);
            ledger::Correct(db, actor, *stored, n, periods);
        }
    } catch (const ledger::LedgerError& err) {
        // Translates ledger refusals into the screen's words. Reasons not singled out here are
        // reported as changed by another workstation, so a new Refusal that needs its own text
        // must be added above the last return.
        if (err.reason() == ledger::Refusal::ClosedPeriod) return closed(QStringLiteral("该月已封帐,不能处理!"), false);
        if (err.reason() == ledger::Refusal::FractionOfFen || err.reason() == ledger::Refusal::Invariant)
            return refuse(err.text(), AdjustField::Amount);
        // A row a bank withholding batch holds: the ledger's words name it and its batch.
        // A number typed by hand another collection used: the ledger's words name it.
        if (err.reason() == ledger::Refusal::Withheld || err.reason() == ledger::Refusal::Invalid)
            return refuse(err.text(), AdjustField::None);
        return refuse(err.reason() == ledger::Refusal::Gone ? kReceivableGoneText : kReceivableChangedText,
                      AdjustField::None);
    }
    // Read back inside the transaction, so the caller gets the row as the ledger wrote it. The row
    // is already in the result if the commit then fails; saved tells whether it counts.
    bool found = false;
    res.row = ReadAdjustmentReceivable(db, zjId, &found);
    if (!found) return refuse(kReceivableGoneText, AdjustField::None);
    try {
        tx.commit();  // the ledger tests the receipts the row stands on before it commits
    } catch (const ledger::LedgerError& err) {
        return refuse(err.text(), AdjustField::None);
    }
    res.saved = true;
    return res;
}

// Deletes one receivable if it is unchanged, on no receipt, outside the closed periods and not yet
// allocated. The tests run inside the transaction, ahead of the first write.
DeleteReceivableResult DeleteAdjustmentReceivable(Db& db, const DeleteReceivableRequest& req) {
    DeleteReceivableResult res;
    Transaction tx(db);
    AdjustmentRow stored;
    res.message = AdjCheckStored(db, req.zjId, req.expected, &stored);
    if (!res.message.isEmpty()) return res;
    // A receivable on a receipt goes with the receipt: it is deleted only once the receipt
    // is voided (which opens it again).
    if (!stored.receiptNo.isEmpty() || !stored.book.isEmpty()) {
        res.message = ReceivableOnReceiptText(stored);
        return res;
    }
    // The stored values and those the screen showed (the same, as just checked).
    if (ledger::PeriodTest::DeptMonthAtOrAfter(req.deptCode).monthClosed(db, stored.month) ||
        ledger::PeriodTest::DeptDate(req.deptCode).closed(db, AdjustmentDate(stored.collected))) {
        res.message = QStringLiteral("该月已封帐,不能删除!");
        res.title = QStringLiteral("警告");
        res.closedPeriod = true;
        return res;
    }
    // A meter reading of this item that points at the receivable and is marked 分摊 = 1 blocks the
    // delete.
    if (db.exists(QStringLiteral("SELECT 1 FROM 单元抄表信息 WHERE 分摊 = 1 AND 年月 = ? AND 单据ID = ? AND 表具种类 IN "
                                 "(SELECT 表具种类 FROM 单元表具设置 WHERE 项目ID = ?)"),
                  {stored.month, req.zjId, req.itemCode})) {
        res.message = QStringLiteral("该单据已做过分摊,不能删除该月份的应收");
        return res;
    }
    // Releases the meter readings that point at this receivable, so none keeps the id of a deleted
    // row and they count as not yet billed. It shares the transaction with the removal: if that is
    // refused below, this update is not committed either.
    db.exec(QStringLiteral("UPDATE 单元抄表信息 SET 单据生成 = 0, 单据ID = NULL WHERE 单据ID = ?"), {req.zjId});
    const std::optional<ledger::Receivable> row = ledger::ReadReceivable(db, req.zjId);
    if (!row) {
        res.message = kReceivableGoneText;
        return res;
    }
    try {
        // Tested above with the screen's words; the ledger tests the same inside the delete.
        ledger::Remove(db, ledger::Actor::At({}, {}, req.deptCode), *row,
                       {ledger::PeriodTest::DeptMonthAtOrAfter(req.deptCode), ledger::PeriodTest::DeptDate(req.deptCode)});
    } catch (const ledger::LedgerError& e) {
        // The withholding refusal keeps the ledger's own text. Reasons other than these two are
        // shown as a changed row.
        res.message = e.reason() == ledger::Refusal::Gone       ? kReceivableGoneText
                      : e.reason() == ledger::Refusal::Withheld ? e.text()
                                                                : kReceivableChangedText;
        return res;
    }
    tx.commit();
    res.deleted = true;
    return res;
}

// Receipt 000123 in book B7 reads "000123（票据簿 B7）"; without a book the bracket is left out.
QString ReceivableOnReceiptText(const AdjustmentRow& row) {
    QString receipt = row.receiptNo;
    if (!row.book.isEmpty()) receipt += QStringLiteral("（票据簿 ") + row.book + QStringLiteral("）");
    return QStringLiteral("该应收帐款已开在票据 ") + receipt + QStringLiteral(" 上，不能删除；请先作废该票据，再删除！");
}

namespace {

enum class AdjBatchKind { Date, Amount };

// Runs one change over many rows, all or nothing: the first pass tests, the second writes, and a
// single commit ends it. The kind decides which of newDate and newAmount is used; the other is
// ignored.
BatchResult AdjRunBatch(Db& db, const ledger::Actor& actor, const QString& officeCode, const QList<BatchRow>& rows,
                        AdjBatchKind kind, const QString& newDate, Money newAmount) {
    BatchResult res;
    Transaction tx(db);
    const QString closedMonth = AdjLatestClosedMonth(db, officeCode);
    const QString tail = kind == AdjBatchKind::Date ? QStringLiteral("单据不能做修改处理!")
                                                    : QStringLiteral("应收帐款不能做修改处理!");
    // Stays index for index with rows. A skipped row gets an empty placeholder, recognised later
    // by zjId 0; leaving it out would pair the second pass with the wrong rows.
    QList<AdjustmentRow> stored;
    // Every row is tested before anything is written: a stop leaves all rows as they were.
    for (int i = 0; i < rows.size(); ++i) {
        auto stop = [&](const QString& text, const QString& title) {
            res.stoppedAt = i;
            res.message = text;
            res.title = title;
            return res;
        };
        AdjustmentRow s;
        QString problem = AdjCheckStored(db, rows[i].zjId, rows[i].expected, &s);
        // Set before the tests so that any stop carries the current row. After a full run it holds
        // the last row tested, so read it only together with stoppedAt.
        res.stoppedRow = s;
        if (!problem.isEmpty()) return stop(problem, {});
        // Clearing the collection keeps a refunded row collected, and a row on a receipt
        // as the receipt has it (the receipt is voided first): both are skipped.
        if (kind == AdjBatchKind::Date && newDate.isEmpty() &&
            (!s.refunded.isEmpty() || !s.receiptNo.isEmpty() || !s.book.isEmpty())) {
            ++res.skipped;
            stored << AdjustmentRow{};
            continue;
        }
        // The row's month (one without a valid month lies in every closed period), then the dates'.
        const ledger::PeriodTest office = ledger::PeriodTest::OfficeMonth(officeCode);
        if (!closedMonth.isEmpty() && office.monthClosed(db, s.month))
            return stop(closedMonth + QStringLiteral("已封帐,") + s.month + tail, QStringLiteral("警告"));
        // Tests the month the row was collected in and, for a date batch, the month it would move
        // to, so a collection can neither leave nor enter a closed month.
        for (const QString& m : {MonthOfDate(AdjustmentDate(s.collected)), kind == AdjBatchKind::Date ? MonthOfDate(newDate) : QString()})
            if (!closedMonth.isEmpty() && office.closed(db, m))
                return stop(closedMonth + QStringLiteral("已封帐,") + m + tail, QStringLiteral("警告"));
        // An amount may change only while the row has no collection date, no receipt number and no
        // settled date. One such row stops the whole batch, unlike the skipping above.
        if (kind == AdjBatchKind::Amount && (!s.collected.isEmpty() || !s.receiptNo.isEmpty() || !s.settled.isEmpty()))
            return stop(QStringLiteral("已经收过款的应收金额不能调整！"), QStringLiteral("提醒"));
        stored << s;
    }
    // The rows a bank withholding batch holds, named together: their collection is the bank's.
    if (kind == AdjBatchKind::Date) {
        std::vector<qint64> ids;
        for (const AdjustmentRow& s : stored)
            if (s.zjId != 0) ids.push_back(s.zjId);
        try {
            ledger::RequireNotHeldByBank(db, ids, QStringLiteral("修改收款日期"));
        } catch (const ledger::LedgerError& e) {
            // The error carries ids and not positions, so the first id is looked up among the
            // tested rows to tell the caller where the batch stopped. The loop ends as soon as
            // stoppedAt is set.
            for (int i = 0; i < stored.size() && res.stoppedAt < 0; ++i)
                if (stored[i].zjId == e.ids().value(0)) {
                    res.stoppedAt = i;
                    res.stoppedRow = stored[i];
                }
            res.message = e.text();
            return res;
        }
    }
    // Tested above with the screen's words; the ledger tests the office's closed month
    // again on each row's month, its collection date and the new date.
    const ledger::ClosedPeriods periods{ledger::PeriodTest::OfficeMonth(officeCode),
                                        ledger::PeriodTest::OfficeMonth(officeCode)};
    for (int i = 0; i < rows.size(); ++i) {
        const AdjustmentRow& s = stored[i];
        if (s.zjId == 0) continue;  // skipped above
        try {
            if (kind == AdjBatchKind::Date) {
                // The collection date just read goes along with the new one, as the amount seen
                // does for Reprice below, so the ledger knows the value each change starts from.
                ledger::SetCollectionDate(db, actor, rows[i].zjId, s.collected, newDate, periods);
            } else {
                bool ok = false;
                const Money seen = s.amount.isEmpty() ? Money() : Money::Parse(s.amount, &ok);
                ledger::Reprice(db, actor, {rows[i].zjId, seen}, newAmount, periods);
            }
        } catch (const ledger::LedgerError& e) {
            // Earlier rows may already be written at this point; returning without the commit
            // keeps them from being stored.
            res.stoppedAt = i;
            res.stoppedRow = s;
            res.message = e.reason() == ledger::Refusal::FractionOfFen || e.reason() == ledger::Refusal::Withheld
                              ? e.text()
                              : kReceivableChangedText;
            return res;
        }
    }
    // Re-reads every row, skipped ones included, so the result has one entry per requested row in
    // the same order. A stopped batch leaves this list empty.
    for (const BatchRow& r : rows) res.rows << ReadAdjustmentReceivable(db, r.zjId, nullptr);
    tx.commit();
    res.done = true;
    return res;
}

}  // namespace

// An accepted empty date asks to clear the collection dates; only text that is no date is refused
// here.
BatchResult BatchSetCollectionDate(Db& db, const ledger::Actor& actor, const QString& officeCode,
                                   const QList<BatchRow>& rows, const QString& dateText) {
    const std::optional<QString> typed = TypedAdjustmentDate(dateText);
    if (!typed) {
        BatchResult res;
        res.message = QStringLiteral("请输入正确的收款日期");
        return res;
    }
    const QString date = *typed;
    BatchResult res = AdjRunBatch(db, actor, officeCode, rows, AdjBatchKind::Date, date, {});
    // A finished batch can still carry a message: it counts the rows that kept their date. Callers
    // must judge success by done and not by an empty message.
    if (res.done && res.skipped > 0)
        res.message = QStringLiteral("有%1条已开票据或已退款的应收帐款没有清除收款日期（开了票据的须先作废票据）。")
                          .arg(res.skipped);
    return res;
}

BatchResult BatchSetAmount(Db& db, const ledger::Actor& actor, const QString& officeCode, const QList<BatchRow>& rows,
                           const QString& amountText) {
    const ledger::TypedAmount amount = ledger::ParseTypedAmount(amountText);
    if (!amount.ok) {
        BatchResult res;
        res.message = amount.tooManyPlaces ? amount.message : QStringLiteral("请输入调整后的应收金额");
        return res;
    }
    return AdjRunBatch(db, actor, officeCode, rows, AdjBatchKind::Amount, {}, amount.value);
}

// Returns one flat row per room and household, sorted so that rows of the same building and room
// stand together for the caller to group. Within a room the latest move-in comes first.
QList<AdjustmentTreeRow> LoadAdjustmentTree(Db& db, const QString& officeCode, bool movedOut) {
    QStringList order;
    // The four address parts are sorted one by one in natural order, with Null read as empty.
    for (int i = 1; i <= 4; ++i) order << NaturalOrderSql(QStringLiteral("COALESCE(L.地址%1,'')").arg(i));
    // With movedOut the join takes every household of a room, current ones too, and keeps rooms
    // that have none. Without it only rooms with a 新进户 household appear.
    const QString join = movedOut ? QStringLiteral("LEFT JOIN 业主表 Z ON Z.S_ID = S.S_ID ")
                                  : QStringLiteral("INNER JOIN 业主表 Z ON Z.S_ID = S.S_ID AND Z.说明 = '新进户' ");
    // All four texts go into a single arg call, which fills the places in one pass, so a percent
    // sign inside one inserted piece is not taken for a place. The join text must keep its
    // trailing space, as the next JOIN follows directly.
    QSqlQuery q = db.exec(
        QStringLiteral("SELECT L.L_ID, %1, S.S_ID, COALESCE(S.室, ''), COALESCE(S.字, ''), Z.ZH_ID, Z.姓名, Z.说明, "
                       "F.FWXZ_DH, F.FWXZ_XZ FROM 楼表 L INNER JOIN 室表 S ON S.L_ID = L.L_ID %2"
                       "LEFT JOIN FWXZK F ON F.FWXZ_DH = S.房屋性质 WHERE L.管理处 = ? "
                       "ORDER BY %3, L.L_ID, %4, S.S_ID, Z.进户日期 DESC NULLS LAST, Z.ZH_ID")
            .arg(AddressSql(QStringLiteral("L")), join, order.join(u','),
                 NaturalOrderSql(QStringLiteral("COALESCE(S.室,'')"))),
        {officeCode});
    QList<AdjustmentTreeRow> out;
    while (q.next()) {
        AdjustmentTreeRow r;
        r.buildingId = q.value(0).toLongLong();
        r.buildingText = TextOf(q.value(1));
        r.roomId = q.value(2).toLongLong();
        const QString room = q.value(3).toString();
        r.roomText = room.isEmpty() ? QString() : room + q.value(4).toString();
        // A room without a household has Null here, which converts to 0, the same value the save
        // takes as "no household".
        r.householdId = q.value(5).toLongLong();
        r.householdText = TextOf(q.value(6));
        if (TextOf(q.value(7)) != QStringLiteral("新进户")) r.householdText += QStringLiteral("已迁出");
        if (!q.value(8).isNull()) r.natureText = TextOf(q.value(8)) + u' ' + TextOf(q.value(9));
        out << r;
    }
    return out;
}
