/*
 * Reads a department's receipt books, receipts and their details, and carries out the desk
 * corrections on a single receipt. ReceiptState reduces a row's voucher numbers and dates to a
 * state text, and CorrectionsFor derives the permitted corrections from that text, so the wording
 * is part of the logic. Each correction opens a transaction, reads the row again, checks it
 * against what the screen showed, and hands that same read to the ledger, which does the booking.
 * The transaction is committed only after the ledger has accepted; refusals, conflicts and
 * database errors come back as a LookupOutcome.
 */
#include "receipts/receipt_lookup.h"
#include "ledger/states.h"
#include "ledger/receipts.h"
#include "common/clock.h"
#include "common/db.h"
#include "common/rights.h"
#include "common/values.h"
#include <QHash>
#include <QSqlQuery>

namespace {
// Keeps NULL apart from an empty text. ReceiptState tests only whether a value is present, so an
// empty voucher number still counts as set.
std::optional<QString> LookupOptText(const QVariant& v) {
    if (v.isNull()) return std::nullopt;
    return v.toString();
}

// A stored date as "YYYY-MM-DD"; other text as it stands, NULL as empty.
QString LookupDateText(const QVariant& v) {
    if (v.isNull()) return {};
    const QString text = v.toString();
    const QDate d = ParseDate(text, kStoredDateRules);
    return d.isValid() ? d.toString(QStringLiteral("yyyy-MM-dd")) : text;
}

std::optional<double> LookupOptDouble(const QVariant& v) {
    if (v.isNull()) return std::nullopt;
    return v.toDouble();
}

// The columns that decide a receipt's state and whose it is; a correction expects them
// unchanged since it read them.
struct LookupRow {
    bool found = false;
    qint64 id = 0;
    ReceiptStateRow state;
    std::optional<QString> dept, method;
    ledger::Receipt seen;  // the same read, for the ledger's guard
};

LookupRow LookupReadRow(Db& db, const QString& book, const QString& number) {
    LookupRow row;
    // The row is sought by book and number with an id of 0; LookupCheck compares the id
    // afterwards.
    const std::optional<ledger::Receipt> r = ledger::ReadReceipt(db, {0, book, number});
    if (!r) return row;
    row.found = true;
    row.id = r->id;
    // The order must match the fields of ReceiptStateRow. All seven have the same type, so two
    // swapped values would compile and give wrong states.
    row.state = {r->收款凭证编号, r->税额凭证编号, r->核销日期, r->作废日期, r->开票日期, r->收款日期, r->内换日期};
    row.dept = r->开票部门编号;
    row.method = r->收款方式;
    row.seen = *r;
    return row;
}

// The receipt is no longer what the screen showed, so the user is asked to select it again. A
// plain refusal leaves the conflict flag unset.
LookupOutcome LookupConflict(const LookupTarget& t, const QString& detail) {
    LookupOutcome o;
    o.conflict = true;
    o.message = QStringLiteral("票据%1（票据簿%2）%3，本次操作未执行，请重新选择票据。").arg(t.number, t.book, detail);
    return o;
}

// The request itself is not allowed. The closed flag lets the caller tell a closed period from
// other refusals.
LookupOutcome LookupRefused(const QString& text, bool closed = false) {
    LookupOutcome o;
    o.message = text;
    o.closedPeriod = closed;
    return o;
}

// Refuses a correction when the row is gone, is another row, has changed its state since
// the screen showed it, or its state or department does not allow the correction.
std::optional<LookupOutcome> LookupCheck(const LookupTarget& t, const LookupRow& row,
                                         bool ReceiptCorrections::*allowed, const QString& action) {
    if (!row.found) return LookupConflict(t, QStringLiteral("已不存在"));
    // An id of 0 in the target means that none is known, and the comparison is skipped.
    if (t.id != 0 && row.id != t.id) return LookupConflict(t, QStringLiteral("已不是所选的票据"));
    const QString state = ReceiptState(row.state);
    // Compares whole state texts, voucher number included: "预开" on the screen and "预开 凭证[5]" in
    // the table is a conflict. An empty shownState skips the test.
    if (!t.shownState.isEmpty() && state != t.shownState)
        return LookupConflict(t, QStringLiteral("的状态已变为“%1”，可能已被其他工作站处理").arg(state));
    // A receipt whose department is NULL belongs to nobody here and so permits no correction.
    const bool departments = row.dept && *row.dept == t.deptCode;
    // The member pointer selects the flag of the wanted correction, so all corrections share this
    // check and the rules of CorrectionsFor.
    if (!(CorrectionsFor(state, departments).*allowed)) {
        // For another department every flag is false whatever the state, so this reason has to be
        // given before the state is blamed.
        if (!departments) return LookupRefused(QStringLiteral("票据%1非您部门开具，不能%2。").arg(t.number, action));
        return LookupRefused(QStringLiteral("票据%1当前状态为“%2”，不能%3。").arg(t.number, state, action));
    }
    return std::nullopt;
}

// A date of the receipt lies in a closed period: the department's closing date, or the
// closed month of an office the receipt belongs to (a receipt that names none: its
// receivables' offices).
bool LookupDateClosed(Db& db, const LookupRow& row, const QString& deptCode, const std::optional<QString>& stored) {
    // A missing date cannot lie in a closed period: a pre-issued receipt has no 收款日期 and passes
    // this test. Text that does not parse as a date is treated the same way.
    if (!stored) return false;
    const QDate d = ParseDate(*stored, kStoredDateRules);
    if (!d.isValid()) return false;
    return ledger::ReceiptDateClosed(db, ledger::PeriodTest::DeptDateOrReceiptOffice(deptCode),
                                     d.toString(QStringLiteral("yyyy-MM-dd")), row.seen);
}

// Who acts on the lookup: the target's department (the lookup's corrections write no user code).
ledger::Actor LookupActor(const LookupTarget& t) { return ledger::Actor::At({}, {}, t.deptCode); }

// The receipt as the correction read and checked it, for the ledger's guard.
ledger::Receipt LookupSeen(Db&, const LookupRow& row) { return row.seen; }

// A receipt's dates: the department's closing date, or the closed month of its office.
ledger::ClosedPeriods LookupPeriods(const LookupTarget& t) {
    // The first member is marked as not tested, with the reason given; the second has the ledger
    // test the receipt's own dates.
    return {ledger::PeriodTest::NotTested(QStringLiteral("lookup: the receipt's dates decide")),
            ledger::PeriodTest::DeptDateOrReceiptOffice(t.deptCode)};
}

// The ledger's refusal in the lookup's words.
LookupOutcome LookupLedgerRefused(const LookupTarget& t, const ledger::LedgerError& e, const QString& receivablesDetail) {
    // Tested first, because only this refusal sets the closedPeriod flag.
    if (e.reason() == ledger::Refusal::ClosedPeriod) return LookupRefused(e.text(), true);
    // A receipt of an exchange, one a voucher booked, the bank's rows: the ledger's words say why.
    if (e.reason() == ledger::Refusal::Invariant || e.reason() == ledger::Refusal::Withheld ||
        e.reason() == ledger::Refusal::Invalid)
        return LookupRefused(e.text());
    // A renovation fee on the receipt was paid back: the refusal names its voucher.
    if (!e.rows().isEmpty() && e.rows().front().table == QStringLiteral("装修收款")) return LookupRefused(e.text());
    // Only the first reported row is looked at. When it is a receivable, the caller's wording for
    // that correction is used; other tables fall through to the general conflict text.
    if (!e.rows().isEmpty() && e.rows().front().table == QLatin1String("WYZJ")) return LookupConflict(t, receivablesDetail);
    return LookupConflict(t, QStringLiteral("已被其他工作站处理"));
}

// Used when the database itself failed, which is neither a refusal nor a conflict, so both flags
// stay false.
LookupOutcome LookupFailed(const QString& action, const DbError& e) {
    LookupOutcome o;
    o.message = SaveFailedText(action + QStringLiteral("失败，已全部撤销："), e);
    return o;
}
}

// ---- Books ------------------------------------------------------------------------------

std::vector<LookupBookRecord> LoadDeptBooks(Db& db, const QString& deptCode) {
    std::vector<LookupBookRecord> out;
    // The types and the layouts with managed books are put into one list so that a book can join
    // either by its code; such layouts count as "收据" without a face value. There is no DISTINCT,
    // so a book with several issue records appears several times.
    QSqlQuery q = db.exec(QStringLiteral(
        "WITH lookup_types AS ("
        " SELECT 票据类型代号 AS code, 票据类型 AS name, CASE WHEN 定额 = 1 THEN 1 ELSE 0 END AS fixed, 面值 AS face, "
        " 类别 AS category FROM 票据类型"
        " UNION ALL"
        " SELECT 编号字, 格式名称, 0, NULL, '收据' FROM 票据自定义格式 WHERE 票据管理 = 1)"
        " SELECT b.入库单编号, t.category, t.fixed, t.name, t.face"
        " FROM 票据领用记录 r"
        " JOIN 票据领用清单 l ON l.领用记录编号 = r.票据领用记录编号"
        " JOIN 票据入库单 b ON b.入库单编号 = l.入库单编号"
        " JOIN lookup_types t ON t.code = b.票据类型编号"
        " WHERE r.领用部门代号 = ?"
        "    OR r.领用部门代号 IN (SELECT trim(s.领用部门编号) FROM 票据共用设置 s WHERE s.共用部门编号 = ?)"
        " ORDER BY t.name NULLS FIRST, b.入库单编号 NULLS FIRST"),
        {deptCode, deptCode});
    while (q.next()) {
        LookupBookRecord b;
        b.book = q.value(0).toString();
        b.category = q.value(1).toString();
        b.fixedValue = q.value(2).toInt() == 1;
        b.typeName = q.value(3).toString();
        b.denomination = Money::FromVariant(q.value(4));
        out.push_back(b);
    }
    QSqlQuery g = db.exec(QStringLiteral("SELECT 编号字, 格式名称 FROM 票据自定义格式 WHERE 部门编号 = ? AND 票据管理 = 0 "
                                         "ORDER BY ID"),
                          {deptCode});
    while (g.next()) {
        LookupBookRecord b;
        // These layouts have no stock book, so the layout's own code stands in as the book number.
        // fixedValue and the denomination keep their defaults.
        b.book = g.value(0).toString();
        b.category = QStringLiteral("自定义");
        b.typeName = g.value(1).toString();
        out.push_back(b);
    }
    return out;
}

// Adding one less than the page size rounds up: 500 books give 1 page, 501 give 2.
int LookupPageCount(int books) { return books <= 0 ? 0 : (books + kLookupBooksPerPage - 1) / kLookupBooksPerPage; }
// Positions count from 0 and pages from 1, so position 499 is on page 1 and position 500 on page
// 2.
int LookupPageOfPosition(int position) { return position / kLookupBooksPerPage + 1; }
// Reverses LookupBookRecord::entryText. A text without "(" comes back whole, and a book number
// containing "(" would be cut short.
QString LookupEntryBook(const QString& entryText) { return entryText.section(u'(', 0, 0); }
// Reverses LookupReceiptEntry::text: "00012 (已使用)" gives "00012".
QString LookupEntryNumber(const QString& entryText) { return entryText.section(u' ', 0, 0); }

// ---- Receipt states ---------------------------------------------------------------------

QString ReceiptState(const ReceiptStateRow& r) {
    // The first matching case wins, so the order is the rule: a voucher hides a write-off or a
    // void, and a write-off hides a void. A row with 税额凭证编号 "5" and no 收款日期 reads "预开 凭证[5]".
    // CorrectionsFor searches these texts, so a changed word here changes what is permitted there.
    QString s;
    if (r.收款凭证编号) s = QStringLiteral("已生成凭证[") + *r.收款凭证编号 + u']';
    else if (r.税额凭证编号 && r.收款日期) s = QStringLiteral("已收款 凭证[") + *r.税额凭证编号 + u']';
    else if (r.税额凭证编号) s = QStringLiteral("预开 凭证[") + *r.税额凭证编号 + u']';
    else if (r.核销日期) s = QStringLiteral("已核销");
    else if (r.作废日期) s = QStringLiteral("已作废");
    else if (!r.开票日期) s = QStringLiteral("未使用");
    else if (!r.收款日期) s = QStringLiteral("预开");
    else s = QStringLiteral("已使用");
    // Appended to whatever state was found, so an exchanged receipt that was paid reads "已使用 换票".
    if (r.内换日期) s += QStringLiteral(" 换票");
    return s;
}

ReceiptCorrections CorrectionsFor(const QString& entryText, bool departments) {
    ReceiptCorrections c;
    if (!departments) return c;
    // Must come first, since only pre-issued receipts can be collected, exchanged ones included.
    if (entryText.contains(QStringLiteral("预开"))) {
        c.voidReceipt = c.collect = c.reopen = true;
    } else if (entryText.contains(QStringLiteral("换票")) || !entryText.contains(QStringLiteral("已使用"))) {
        c.voidReceipt = true;
    } else {
        c.voidReceipt = c.reopen = true;
    }
    // Takes back what the branches above granted. "预开 凭证[5]" keeps only collect, while "已收款 凭证[5]"
    // and "已作废" are left with nothing.
    if (entryText.contains(QStringLiteral("凭证")) || entryText.contains(QStringLiteral("已作废")))
        c.voidReceipt = c.reopen = false;
    // A paid receipt no voucher has taken up yet.
    c.changeMethod = entryText.contains(QStringLiteral("已使用")) && !entryText.contains(QStringLiteral("凭证"));
    // Independent of the exchange mark: "已使用 换票" may change its method and be voided, but not
    // reopened.
    return c;
}

std::vector<LookupReceiptEntry> BookReceipts(Db& db, const QString& book, bool onlyUsed, const QString& deptCode) {
    std::vector<LookupReceiptEntry> out;
    QString sql = QStringLiteral("SELECT ID, 票据编号, 收款凭证编号, 税额凭证编号, 核销日期, 作废日期, 开票日期, 收款日期, "
                                 "内换日期 FROM 票据 WHERE 入库单编号 = ?");
    QVariantList params{book};
    // The extra condition and its parameter are added together, because the placeholders are
    // filled by position.
    if (onlyUsed) {
        sql += QStringLiteral(" AND 开票部门编号 = ? AND 开票日期 IS NOT NULL");
        params << deptCode;
    }
    sql += QStringLiteral(" ORDER BY 票据编号 NULLS FIRST, ID");
    QSqlQuery q = db.exec(sql, params);
    while (q.next()) {
        LookupReceiptEntry e;
        e.id = q.value(0).toLongLong();
        e.number = q.value(1).toString();
        // Same field order as ReceiptStateRow; the column order of the SELECT is chosen to match
        // it.
        e.state = ReceiptState({LookupOptText(q.value(2)), LookupOptText(q.value(3)), LookupOptText(q.value(4)),
                                LookupOptText(q.value(5)), LookupOptText(q.value(6)), LookupOptText(q.value(7)),
                                LookupOptText(q.value(8))});
        out.push_back(e);
    }
    return out;
}

// ---- Detail -----------------------------------------------------------------------------

std::optional<LookupReceiptDetail> LoadLookupReceipt(Db& db, const QString& book, const QString& number) {
    QSqlQuery q = db.exec(QStringLiteral("SELECT ID, 付款人, 开票日期, 开票人, 金额, 税额, 税号, 地址, 账号, 备注, 收款人, "
                                         "收款方式, 收款日期, 无需打印票据, 开票部门编号 FROM 票据 "
                                         "WHERE 入库单编号 = ? AND 票据编号 = ? ORDER BY ID"),
                          {book, number});
    // If several rows share the book and number, the one with the lowest ID is shown.
    if (!q.next()) return std::nullopt;
    LookupReceiptDetail d;
    d.id = q.value(0).toLongLong();
    d.付款人 = TextOf(q.value(1));
    d.开票日期 = LookupDateText(q.value(2));
    d.开票人 = TextOf(q.value(3));
    d.金额 = Money::FromVariant(q.value(4));
    d.税额 = Money::FromVariant(q.value(5));
    d.税号 = TextOf(q.value(6));
    d.地址 = TextOf(q.value(7));
    d.账号 = TextOf(q.value(8));
    d.备注 = TextOf(q.value(9));
    // Payee and method stay optional, so NULL remains distinct from an empty text; the TextOf
    // fields above carry no such distinction.
    d.收款人 = LookupOptText(q.value(10));
    d.收款方式 = LookupOptText(q.value(11));
    if (!q.value(12).isNull()) d.收款日期 = ParseDate(q.value(12).toString(), kStoredDateRules);
    d.无需打印票据 = q.value(13).toInt() != 0;
    d.开票部门编号 = LookupOptText(q.value(14));
    return d;
}

std::vector<LookupReceiptLine> LookupReceiptLines(Db& db, const QString& book, const QString& number) {
    std::vector<LookupReceiptLine> out;
    // The number is bound before the book, the reverse of the function's parameters.
    QSqlQuery q = db.exec(QStringLiteral("SELECT ID, 项目, 摘要, 单位, 数量, 单价, 金额, 税率, 税额, 应税科目, 科目代号 "
                                         "FROM 票据开票数据 WHERE 票据编号 = ? AND 入库单编号 = ? ORDER BY ID"),
                          {number, book});
    while (q.next()) {
        LookupReceiptLine l;
        l.id = q.value(0).toLongLong();
        l.项目 = TextOf(q.value(1));
        l.摘要 = TextOf(q.value(2));
        l.单位 = TextOf(q.value(3));
        l.数量 = LookupOptDouble(q.value(4));
        l.单价 = Money::FromVariant(q.value(5));
        l.金额 = Money::FromVariant(q.value(6));
        l.税率 = LookupOptDouble(q.value(7));
        l.税额 = Money::FromVariant(q.value(8));
        l.应税科目 = TextOf(q.value(9));
        l.科目代号 = TextOf(q.value(10));
        out.push_back(l);
    }
    return out;
}

QStringList LookupPayees(Db& db, const QString& deptCode) {
    QStringList out;
    // A person holding two posts in the department is listed twice, and a post without a matching
    // staff record is left out.
    QSqlQuery q = db.exec(QStringLiteral("SELECT e.姓名 FROM 岗位信息new p JOIN 员工档案 e ON e.工号 = p.工号 "
                                         "WHERE p.职能部门代号 = ? ORDER BY p.岗位代号 NULLS LAST, e.工号"),
                          {deptCode});
    while (q.next()) out << q.value(0).toString();
    return out;
}

// ---- Number search ----------------------------------------------------------------------

std::optional<LookupSearchHit> FindLookupReceipt(Db& db, const QString& number, const QString& chosenBook,
                                                 const std::vector<LookupBookRecord>& books) {
    QHash<QString, int> positions;
    // Runs backwards because insert replaces an earlier value: for a book at positions 2 and 7,
    // the 7 is overwritten by 2, so a hit leads to the first entry in the list.
    for (int i = int(books.size()) - 1; i >= 0; --i) positions.insert(books[size_t(i)].book, i);
    // The CASE puts the chosen book ahead of the others, so the loop can stop at its first usable
    // row.
    QSqlQuery q = db.exec(QStringLiteral("SELECT 票据编号, 入库单编号, 开票部门编号 FROM 票据 WHERE 票据编号 = ? "
                                         "ORDER BY CASE WHEN 入库单编号 = ? THEN 0 ELSE 1 END, 入库单编号 NULLS LAST, ID"),
                          {number, chosenBook});
    while (q.next()) {
        const QString book = q.value(1).toString();
        const auto it = positions.constFind(book);
        // The query covers the books of all departments; those missing from the given list are
        // passed over.
        if (it == positions.constEnd()) continue;
        return LookupSearchHit{q.value(0).toString(), book, LookupOptText(q.value(2)), it.value()};
    }
    return std::nullopt;
}

// ---- Pre-issued receipts ----------------------------------------------------------------

std::vector<PreIssuedReceipt> PreIssuedReceipts(Db& db, const QString& deptCode) {
    std::vector<PreIssuedReceipt> out;
    // The condition for uncollected receipts comes from the ledger and must fit after the trailing
    // AND.
    QSqlQuery q = db.exec(QStringLiteral("SELECT 入库单编号, 票据编号, 付款人, 金额, 开票日期, 税额 FROM 票据 "
                                         "WHERE 开票部门编号 = ? AND 退票日期 IS NULL AND ") +
                              ledger::states::UncollectedReceipt() + QStringLiteral(" ORDER BY 入库单编号, 票据编号"),
                          {deptCode});
    while (q.next()) {
        PreIssuedReceipt r;
        r.book = q.value(0).toString();
        r.number = q.value(1).toString();
        r.payer = TextOf(q.value(2));
        // A NULL amount stays unset here, whereas LoadLookupReceipt shows it as 0.
        if (!q.value(3).isNull()) r.amount = Money::FromVariant(q.value(3));
        r.issueDate = LookupDateText(q.value(4));
        if (!q.value(5).isNull()) r.tax = Money::FromVariant(q.value(5));
        out.push_back(r);
    }
    return out;
}

// ---- Corrections ------------------------------------------------------------------------

LookupOutcome CollectPreIssuedReceipt(Db& db, const LookupTarget& t, const QDate& date, const QString& method,
                                      const QString& payee) {
    // The inputs are checked before the transaction opens, so an incomplete form never touches the
    // database.
    if (method.isEmpty()) return LookupRefused(QStringLiteral("请确定收款方式"));
    if (payee.isEmpty()) return LookupRefused(QStringLiteral("请确定收款人"));
    if (!date.isValid()) return LookupRefused(QStringLiteral("请确定收款日期"));
    try {
        Transaction tx(db);
        // The date tested is the new collection date, not a date stored on the receipt, so this
        // can be decided before the row is read.
        if (DeptDateLock(db, t.deptCode, date.toString(QStringLiteral("yyyy-MM-dd"))))
            return LookupRefused(QStringLiteral("该月已封帐,不能收款!"), true);
        // Read inside the transaction; the same row is checked here and then passed to the ledger
        // as its expected state.
        const LookupRow row = LookupReadRow(db, t.book, t.number);
        if (auto refusal = LookupCheck(t, row, &ReceiptCorrections::collect, QStringLiteral("收款"))) return *refusal;
        ledger::Payment p;
        p.date = date.toString(QStringLiteral("yyyy-MM-dd"));
        p.method = method;
        p.payee = payee;
        // Ledger refusals are caught here to be put into the lookup's words. The return leaves
        // before the commit below.
        try {
            ledger::CollectReceipt(db, LookupActor(t), LookupSeen(db, row), p,
                                   {ledger::PeriodTest::NotTested(QStringLiteral("lookup: the collection date decides")),
                                    ledger::PeriodTest::DeptDate(t.deptCode)});
        } catch (const ledger::LedgerError& e) {
            return LookupLedgerRefused(t, e, QStringLiteral("的应收中已有收款记录"));
        }
        tx.commit();
    } catch (const DbError& e) {
        return LookupFailed(QStringLiteral("预开票据收款"), e);
    }
    LookupOutcome o;
    o.done = true;
    return o;
}

LookupOutcome ReopenLookupReceipt(Db& db, const LookupTarget& t) {
    try {
        Transaction tx(db);
        const LookupRow row = LookupReadRow(db, t.book, t.number);
        // Comes before LookupCheck, so a receipt written off since the screen loaded gets this
        // reason instead of a general conflict. It also catches a write-off that the state text
        // hides behind a voucher.
        if (row.found && row.state.核销日期) return LookupRefused(QStringLiteral("票据已核销，不能重开！"));
        if (auto refusal = LookupCheck(t, row, &ReceiptCorrections::reopen, QStringLiteral("重开"))) return *refusal;
        // Issue date and payment date are tested separately, as they may fall in different
        // periods; either one being closed stops the reopening.
        if (LookupDateClosed(db, row, t.deptCode, row.state.开票日期))
            return LookupRefused(QStringLiteral("开票日期小于封帐日期，不能重开票据！"), true);
        if (LookupDateClosed(db, row, t.deptCode, row.state.收款日期))
            return LookupRefused(QStringLiteral("收款日期小于封帐日期，不能重开票据！"), true);
        try {
            ledger::Reopen(db, LookupActor(t), LookupSeen(db, row), LookupPeriods(t));
        } catch (const ledger::LedgerError& e) {
            return LookupLedgerRefused(t, e, QStringLiteral("的应收已结帐或已退款"));
        }
        tx.commit();
    } catch (const DbError& e) {
        return LookupFailed(QStringLiteral("票据重开"), e);
    }
    LookupOutcome o;
    o.done = true;
    return o;
}

LookupOutcome VoidLookupReceipt(Db& db, const LookupTarget& t, const QDate& date, const QString& reason,
                                const QString& userName) {
    if (!date.isValid()) return LookupRefused(QStringLiteral("请确定作废日期"));
    try {
        Transaction tx(db);
        const LookupRow row = LookupReadRow(db, t.book, t.number);
        // A number without its row still has its receivables and collections freed.
        if (row.found || t.id != 0) {
            if (auto refusal = LookupCheck(t, row, &ReceiptCorrections::voidReceipt, QStringLiteral("作废")))
                return *refusal;
            // A written-off receipt shows "已核销" even when voided: its first void stays as it was.
            if (row.state.作废日期) return LookupRefused(QStringLiteral("票据已作废，不能再次作废！"));
            if (LookupDateClosed(db, row, t.deptCode, row.state.开票日期))
                return LookupRefused(QStringLiteral("开票日期小于封帐日期，不能作废！"), true);
            if (LookupDateClosed(db, row, t.deptCode, row.state.收款日期))
                return LookupRefused(QStringLiteral("收款日期小于封帐日期，不能作废！"), true);
        }
        try {
            // Without a row, only book and number identify the receipt to the ledger; with one,
            // the full read is passed on.
            ledger::Receipt seen;
            if (row.found) seen = LookupSeen(db, row);
            seen.book = t.book;
            seen.number = t.number;
            // Voiding also hands over the user's name, which LookupActor does not supply.
            ledger::Actor actor = LookupActor(t);
            actor.userName = userName;
            ledger::VoidIssued(db, actor, seen, date.toString(QStringLiteral("yyyy-MM-dd")), reason, LookupPeriods(t));
        } catch (const ledger::LedgerError& e) {
            return LookupLedgerRefused(t, e, QStringLiteral("的应收已结帐或已退款"));
        }
        // Runs after the ledger has accepted the void and in the same transaction, so a refused
        // void leaves the actual collections in place.
        db.exec(QStringLiteral("DELETE FROM 实际收款表 WHERE 票据编号 = ? AND 入库单编号 = ?"), {t.number, t.book});
        tx.commit();
    } catch (const DbError& e) {
        return LookupFailed(QStringLiteral("票据作废"), e);
    }
    LookupOutcome o;
    o.done = true;
    return o;
}

LookupOutcome ChangeLookupReceiptMethod(Db& db, const LookupTarget& t, const QString& method) {
    if (method.isEmpty()) return LookupRefused(QStringLiteral("请选择新收款方式"));
    try {
        Transaction tx(db);
        const LookupRow row = LookupReadRow(db, t.book, t.number);
        if (auto refusal = LookupCheck(t, row, &ReceiptCorrections::changeMethod, QStringLiteral("更改收款方式")))
            return *refusal;
        // Only the payment date is tested here, unlike reopening and voiding, which also test the
        // issue date.
        if (LookupDateClosed(db, row, t.deptCode, row.state.收款日期))
            return LookupRefused(QStringLiteral("收款日期小于封帐日期，不能更改收款方式！"), true);
        try {
            ledger::ChangeMethod(db, LookupActor(t), LookupSeen(db, row), method, LookupPeriods(t));
        } catch (const ledger::LedgerError& e) {
            return LookupLedgerRefused(t, e, QStringLiteral("的应收已被其他工作站修改"));
        }
        tx.commit();
    } catch (const DbError& e) {
        return LookupFailed(QStringLiteral("更改收款方式"), e);
    }
    LookupOutcome o;
    o.done = true;
    // This is the one correction that returns a text on success; the others leave message empty
    // when done.
    o.message = QStringLiteral("收款方式修改成功！");
    return o;
}
