#include "ledger/receipts.h"
#include "ledger/fees.h"
#include "ledger/internal.h"
#include "ledger/states.h"
#include "common/key_list.h"
#include "common/values.h"
#include <QHash>
#include <QSet>
#include <QSqlQuery>
#include <algorithm>

namespace ledger {

namespace {

const QString kRcptColumns = QStringLiteral(
    "ID, 入库单编号, 票据编号, 开票日期, 收款日期, 作废日期, 核销日期, 退票日期, 内换日期, 收款凭证编号, 税额凭证编号, "
    "开票部门编号, 收款方式, 管理处");

std::optional<QString> RcptOpt(const QVariant& v) {
    if (v.isNull()) return std::nullopt;
    return v.toString();
}

Receipt RcptFrom(const QSqlQuery& q) {
    Receipt r;
    r.id = q.value(0).toLongLong();
    r.book = TextOf(q.value(1));
    r.number = TextOf(q.value(2));
    r.开票日期 = RcptOpt(q.value(3));
    r.收款日期 = RcptOpt(q.value(4));
    r.作废日期 = RcptOpt(q.value(5));
    r.核销日期 = RcptOpt(q.value(6));
    r.退票日期 = RcptOpt(q.value(7));
    r.内换日期 = RcptOpt(q.value(8));
    r.收款凭证编号 = RcptOpt(q.value(9));
    r.税额凭证编号 = RcptOpt(q.value(10));
    r.开票部门编号 = RcptOpt(q.value(11));
    r.收款方式 = RcptOpt(q.value(12));
    r.管理处 = RcptOpt(q.value(13));
    return r;
}

const QString kRcptUncollectedExchange = QStringLiteral("开出后尚未收款，不能换票，请先收款。");

QString RcptLabel(const QString& book, const QString& number) {
    return QStringLiteral("票据%1（票据簿%2）").arg(number, book);
}

[[noreturn]] void RcptThrow(Refusal reason, qint64 id, const QString& book, const QString& number, const QString& detail) {
    throw LedgerError(reason, RcptLabel(book, number) + detail,
                      {RefusedRow{QStringLiteral("票据"), id, RcptLabel(book, number), reason}});
}

[[noreturn]] void RcptThrowTaken(Db& db, const ReceiptKey& key, const QString& action) {
    const std::optional<Receipt> r = ReadReceipt(db, key);
    if (!r) RcptThrow(Refusal::Gone, key.id, key.book, key.number, QStringLiteral("不存在，本次%1未保存。").arg(action));
    RcptThrow(Refusal::Changed, r->id, r->book, r->number,
              QStringLiteral("已被其他工作站使用或已作废，本次%1未保存，请重新选择票据。").arg(action));
}

// "ID = ? AND <every state column as read>": the state a correction expects.
QString RcptGuard(const Receipt& r, QVariantList& ps) {
    const std::pair<const char*, const std::optional<QString>*> cols[] = {
        {"开票日期", &r.开票日期},       {"收款日期", &r.收款日期},       {"作废日期", &r.作废日期},
        {"核销日期", &r.核销日期},       {"退票日期", &r.退票日期},       {"内换日期", &r.内换日期},
        {"收款凭证编号", &r.收款凭证编号}, {"税额凭证编号", &r.税额凭证编号}, {"开票部门编号", &r.开票部门编号},
        {"收款方式", &r.收款方式}};
    QString where = QStringLiteral(" WHERE ID = ?");
    ps << r.id;
    for (const auto& [name, value] : cols) where += GuardText(QString::fromUtf8(name), value->value_or(QString()), ps);
    return where;
}

// The row key of a receipt; throws Gone when there is none.
Receipt RcptRead(Db& db, const ReceiptKey& key, const QString& action) {
    const std::optional<Receipt> r = ReadReceipt(db, key);
    if (!r) RcptThrow(Refusal::Gone, key.id, key.book, key.number, QStringLiteral("不存在，本次%1未保存。").arg(action));
    // A key and a number that no longer belong together.
    if (key.id && !key.book.isEmpty() && (r->book != key.book || r->number != key.number))
        RcptThrow(Refusal::Changed, key.id, key.book, key.number, QStringLiteral("已不是所选的票据，本次%1未保存。").arg(action));
    return *r;
}

void RcptTestDate(Db& db, const ClosedPeriods& p, const std::optional<QString>& date, const Receipt& r,
                  const QString& what, const QString& action) {
    if (!date || date->isEmpty()) return;
    if (ReceiptDateClosed(db, p.dates, *date, r))
        RcptThrow(Refusal::ClosedPeriod, r.id, r.book, r.number,
                  QStringLiteral("的%1 %2 已封帐，不能%3！").arg(what, date->left(10), action));
}

// The row of the key, read in the transaction; that it is free is named in the write's
// WHERE, which alone decides (and is so tested).
Receipt RcptFree(Db& db, const ReceiptKey& key, const QString& action) { return RcptRead(db, key, action); }

QVariant RcptMoney(Money m) { return QVariant::fromValue(m); }
QVariant RcptOptMoney(const std::optional<Money>& m) { return m ? RcptMoney(*m) : QVariant(QMetaType::fromType<QString>()); }

// What a receipt carries beside its dates, issuer, payee and method: from its issue the payer
// and the household, its texts, its amount and tax, its office; from an exchange the receipt it
// was issued in place of; from the income vouchers the sides they booked. A number freed again
// is freed of them, and a free number issued writes each of them anew (Null where the issue
// gives none), so that no receipt carries another's payer, household, amount or tax, stands in
// for a receipt it never replaced, or reads as booked by a voucher that booked the receipt it
// was. The book, the number, its serial and the number printed on the form stay: the rules of
// books and numbers read them.
const char* const kRcptCarried[] = {"付款人", "税号", "地址", "账号", "备注", "管理处", "金额", "税额", "ZH_ID",
                                    "DJ_ID", "CW_ID", "无需打印票据", "合同编号", "学号", "退款原因",
                                    "被换票入库单编号", "被换票票据编号",
                                    "收款凭证编号", "税额凭证编号", "退票凭证编号", "内换凭证编号"};

QString RcptCarriedNull() {
    QString set;
    for (const char* c : kRcptCarried) set += QStringLiteral(", ") + QString::fromUtf8(c) + QStringLiteral(" = NULL");
    return set;
}

// What a freeing (reopen, release) reads of a receipt before it: the marks that make it a
// receipt of an exchange or a booked one (Null as empty).
struct RcptMarks {
    QString replacedBook, replacedNumber;  // 被换票入库单编号, 被换票票据编号
    QString refundReason;                  // 退款原因 ("红冲 <book> <number>" on a red letter)
    QString refundVoucher, exchangeVoucher;  // 退票凭证编号, 内换凭证编号
};
RcptMarks RcptReadMarks(Db& db, qint64 id) {
    RcptMarks m;
    QSqlQuery q = db.exec(QStringLiteral("SELECT 被换票入库单编号, 被换票票据编号, 退款原因, 退票凭证编号, 内换凭证编号 FROM 票据 WHERE ID = ?"),
                          {id});
    if (q.next()) m = {TextOf(q.value(0)), TextOf(q.value(1)), TextOf(q.value(2)), TextOf(q.value(3)), TextOf(q.value(4))};
    return m;
}

// Refuses to free a receipt that an exchange or a swap issued in place of another: its new
// receipts and red letters move no money in the collection reports, which count the exchange's
// money once, through the receipt given up (report_states::NotExchangeIssue reads the same
// marks). Freed, the number would keep standing in for that receipt (its own 被换票 mark, or the
// given-up receipt naming it), and the money of whatever is issued on it next would drop out of
// the reports; the exchange itself would lose the receipt it was made for. The refusal names
// the receipt it replaced. Read again after the receipt's row is held: an exchange that named it
// meanwhile has committed by then.
void RcptRequireNoExchangeIssue(Db& db, const Receipt& r, const RcptMarks& m, const QString& action) {
    const auto refuse = [&](const QString& book, const QString& number, bool redLetter) {
        RcptThrow(Refusal::Invalid, r.id, r.book, r.number,
                  (redLetter ? QStringLiteral("是%1换票时开出的负票，不能%2！") : QStringLiteral("是替换%1开出的换票票据，不能%2！"))
                      .arg(RcptLabel(book, number), action));
    };
    if (!m.replacedNumber.trimmed().isEmpty()) refuse(m.replacedBook, m.replacedNumber, false);
    // A red letter names the receipt it cancels in its reason; that receipt was given up.
    const QString red = QStringLiteral("红冲 ");
    if (m.refundReason.startsWith(red)) {
        const QString named = m.refundReason.mid(red.size());
        const qsizetype blank = named.indexOf(u' ');
        if (blank > 0) {
            const QString book = named.left(blank), number = named.mid(blank + 1);
            if (db.exists(QStringLiteral("SELECT 1 FROM 票据 x WHERE x.入库单编号 = ? AND x.票据编号 = ? AND ") +
                              states::ExchangedReceipt(QStringLiteral("x")),
                          {book, number}))
                refuse(book, number, true);
        }
    }
    // A receipt given up names what it was exchanged for: by book and number (no book for a
    // receipt of none), or (an internal exchange) by the number of its new invoice, with its book
    // or none.
    QSqlQuery q = db.exec(QStringLiteral("SELECT x.入库单编号, x.票据编号 FROM 票据 x WHERE x.对应调换票据编号 = ? "
                                         "AND COALESCE(x.对应调换票据入库单, '') = COALESCE(?, '') ORDER BY x.ID LIMIT 1"),
                          {r.number, r.book});
    if (q.next()) refuse(TextOf(q.value(0)), TextOf(q.value(1)), false);
    q = db.exec(QStringLiteral("SELECT x.入库单编号, x.票据编号 FROM 票据 x WHERE x.内换票据编号 = ? AND COALESCE(x.内换日期, '') <> '' "
                               "AND (COALESCE(x.对应调换票据入库单, '') = '' OR x.对应调换票据入库单 = ?) "
                               "AND x.开票部门编号 = ? ORDER BY x.ID LIMIT 1"),
                {r.number, r.book, r.开票部门编号.value_or(QString())});
    if (q.next()) refuse(TextOf(q.value(0)), TextOf(q.value(1)), false);
}

// Refuses to free a receipt that an income voucher booked (any of its four sides), or whose
// receivables a transfer voucher moved to income (凭证号码): the voucher would keep the money
// of a receipt that no longer stands, and the number issued again would read as booked. The
// voucher's void frees them (it empties every link that holds its number): the refusal names
// the vouchers to void first. Returns the receipt's receivables, for RcptRequireRowsUnbooked.
std::vector<qint64> RcptRequireUnbooked(Db& db, const Receipt& r, const RcptMarks& m, const QString& action) {
    QStringList vouchers;
    QList<RefusedRow> rows;
    for (const QString& v : {r.收款凭证编号.value_or(QString()), r.税额凭证编号.value_or(QString()), m.refundVoucher,
                             m.exchangeVoucher})
        if (!v.trimmed().isEmpty() && !vouchers.contains(v)) vouchers << v;
    if (!vouchers.isEmpty()) rows << RefusedRow{QStringLiteral("票据"), r.id, RcptLabel(r.book, r.number), Refusal::Invalid};
    std::vector<qint64> keys;
    QSqlQuery q = db.exec(QStringLiteral("SELECT ZJ_ID, 凭证号码 FROM WYZJ WHERE 票据入库单编号 = ? AND 发票号码 = ? ORDER BY ZJ_ID"),
                          {r.book, r.number});
    while (q.next()) {
        keys.push_back(q.value(0).toLongLong());
        const QString v = TextOf(q.value(1));
        if (v.trimmed().isEmpty()) continue;
        if (!vouchers.contains(v)) vouchers << v;
        rows << RefusedRow{QStringLiteral("WYZJ"), keys.back(), ReceivableLabel(db, keys.back()), Refusal::Invalid};
    }
    if (vouchers.isEmpty()) return keys;
    throw LedgerError(Refusal::Invalid,
                      RcptLabel(r.book, r.number) +
                          QStringLiteral("已由凭证%1记账，不能%2！请先作废凭证。").arg(vouchers.join(QStringLiteral("、")), action),
                      rows);
}

// The same for the receivables read before, once they are freed: a transfer voucher that
// linked one meanwhile has committed by then.
void RcptRequireRowsUnbooked(Db& db, const Receipt& r, const std::vector<qint64>& keys, const QString& action) {
    if (keys.empty()) return;
    QSqlQuery q = db.exec(QStringLiteral("SELECT ZJ_ID, 凭证号码 FROM WYZJ WHERE ") + KeyListIn(db.dialect(), QStringLiteral("ZJ_ID")) +
                              QStringLiteral(" AND TRIM(COALESCE(凭证号码, '')) <> '' ORDER BY ZJ_ID"),
                          {KeyListValue(db.dialect(), QList<qint64>(keys.begin(), keys.end()))});
    if (!q.next()) return;
    throw LedgerError(Refusal::Invalid,
                      RcptLabel(r.book, r.number) + QStringLiteral("已由凭证%1记账，不能%2！请先作废凭证。").arg(TextOf(q.value(1)), action),
                      {RefusedRow{QStringLiteral("WYZJ"), q.value(0).toLongLong(), ReceivableLabel(db, q.value(0).toLongLong()),
                                  Refusal::Invalid}});
}

// Clears the issue and payment columns of an issued receipt as read and what it carried, so
// that the number is free as it was; deletes its lines. The marks read before (RcptMarks) are
// expected unchanged.
void RcptClear(Db& db, const Receipt& r, const RcptMarks& m, const QString& action) {
    QVariantList ps;
    QString where = RcptGuard(r, ps);
    where += GuardText(QStringLiteral("被换票票据编号"), m.replacedNumber, ps);
    where += GuardText(QStringLiteral("退款原因"), m.refundReason, ps);
    where += GuardText(QStringLiteral("退票凭证编号"), m.refundVoucher, ps);
    where += GuardText(QStringLiteral("内换凭证编号"), m.exchangeVoucher, ps);
    db.exec(QStringLiteral("UPDATE 票据 SET 开票部门编号 = NULL, 开票日期 = NULL, 收款日期 = NULL, 收款人 = NULL, 收款方式 = NULL, "
                           "开票人 = NULL, 预开 = 0") +
                RcptCarriedNull() + where,
            ps);
    if (db.lastAffected() != 1)
        RcptThrow(Refusal::Changed, r.id, r.book, r.number,
                  QStringLiteral("已被其他工作站处理，本次%1未执行，请重新选择票据。").arg(action));
    db.exec(QStringLiteral("DELETE FROM 票据开票数据 WHERE 票据id = ? OR (票据id IS NULL AND 入库单编号 = ? AND 票据编号 = ?)"),
            {r.id, r.book, r.number});
}

// The refusals of a freeing (reopen, release) of a receipt as read, and its clearing: a
// receipt of an exchange and a booked one stay issued. Returns its receivables.
std::vector<qint64> RcptRelease(Db& db, const Receipt& r, const QString& action) {
    const RcptMarks m = RcptReadMarks(db, r.id);
    RcptRequireNoExchangeIssue(db, r, m, action);
    std::vector<qint64> keys = RcptRequireUnbooked(db, r, m, action);
    RcptClear(db, r, m, action);
    RcptRequireNoExchangeIssue(db, r, m, action);
    return keys;
}

// Refuses `refused` (作废票据, …) for a receipt whose book and number hold rows the bank
// collected: freeing them would make them owed again while their withholding line stays
// withheld, and another payment method would show the bank's money as the desk's.
void RcptRequireNoBankCollection(Db& db, const QString& book, const QString& number, const QString& refused) {
    QList<RefusedRow> rows;
    QStringList labels;
    QSqlQuery q = db.exec(QStringLiteral("SELECT w.ZJ_ID, (SELECT MIN(l.扣缴单编号) FROM 业主银行扣缴单清单 l "
                                         "WHERE l.扣缴清单ID = w.扣缴清单ID) FROM WYZJ w WHERE w.票据入库单编号 = ? "
                                         "AND w.发票号码 = ? AND ") +
                              states::CollectedByWithholding(QStringLiteral("w")) + QStringLiteral(" ORDER BY w.ZJ_ID"),
                          {book, number});
    while (q.next()) {
        const qint64 id = q.value(0).toLongLong();
        QString label = ReceivableLabel(db, id);
        if (const QString batch = TextOf(q.value(1)).trimmed(); !batch.isEmpty())
            label += QStringLiteral("（扣缴单 %1）").arg(batch);
        rows << RefusedRow{QStringLiteral("WYZJ"), id, label, Refusal::Withheld};
        labels << label;
    }
    if (rows.isEmpty()) return;
    throw LedgerError(Refusal::Withheld,
                      RcptLabel(book, number) + QStringLiteral("的以下应收已由银行扣缴收款，不能%1：\n").arg(refused) +
                          labels.join(u'\n'),
                      rows);
}

}  // namespace

void RequireReceiptDatesOpen(Db& db, const ClosedPeriods& periods, const Receipt& r, const QString& action) {
    RcptTestDate(db, periods, r.开票日期, r, QStringLiteral("开票日期"), action);
    RcptTestDate(db, periods, r.收款日期, r, QStringLiteral("收款日期"), action);
}

QStringList OfficesOfReceipt(Db& db, const Receipt& r) {
    if (r.管理处 && !r.管理处->trimmed().isEmpty()) return {*r.管理处};
    if (r.number.isEmpty()) return {};
    QStringList out;
    QSqlQuery q = db.exec(
        QStringLiteral("SELECT DISTINCT COALESCE(l.管理处, d.管理处, cs.管理处, w.GYD) AS office FROM WYZJ w "
                       "LEFT JOIN 业主表 y ON y.ZH_ID = w.ZH_ID LEFT JOIN 室表 s ON s.S_ID = y.S_ID "
                       "LEFT JOIN 楼表 l ON l.L_ID = s.L_ID LEFT JOIN 车位申请登记表 d ON d.登记ID = w.DJ_ID "
                       "LEFT JOIN 车位产权 c ON c.ID = w.CW_ID LEFT JOIN 车位说明表 cs ON cs.ID = c.车位ID "
                       "WHERE w.票据入库单编号 = ? AND w.发票号码 = ? ORDER BY office NULLS LAST"),
        {r.book, r.number});
    while (q.next())
        if (const QString office = TextOf(q.value(0)); !office.trimmed().isEmpty()) out << office;
    return out;
}

QString OfficeOfReceipt(Db& db, const Receipt& r) {
    const QStringList offices = OfficesOfReceipt(db, r);
    return offices.size() == 1 ? offices.front() : QString();
}

bool ReceiptDateClosed(Db& db, const PeriodTest& test, const QString& date, const Receipt& r) {
    if (test.kind() != PeriodTest::Kind::DeptDateOrReceiptOffice) return test.closed(db, date);
    if (test.closed(db, date)) return true;
    for (const QString& office : OfficesOfReceipt(db, r))
        if (test.closed(db, date, office)) return true;
    return false;
}

std::optional<Receipt> ReadReceipt(Db& db, const ReceiptKey& key) {
    QSqlQuery q = key.id
                      ? db.exec(QStringLiteral("SELECT ") + kRcptColumns + QStringLiteral(" FROM 票据 WHERE ID = ?"), {key.id})
                      : db.exec(QStringLiteral("SELECT ") + kRcptColumns +
                                    QStringLiteral(" FROM 票据 WHERE 入库单编号 = ? AND 票据编号 = ? ORDER BY ID"),
                                {key.book, key.number});
    if (!q.next()) return std::nullopt;
    return RcptFrom(q);
}

// ---- Numbers ----------------------------------------------------------------------------

QString GeneratedNumberText(qint64 serial) { return QStringLiteral("%1").arg(serial, 8, 10, QChar(u'0')); }

SerialSpec GeneratedNumberSpec(const QString& book) {
    SerialSpec spec;
    spec.maxSql = QStringLiteral("SELECT MAX(流水号) FROM 票据 WHERE 入库单编号 = ?");
    spec.maxParams = {book};
    spec.format = GeneratedNumberText;
    spec.taken = [book](Db& d, const QString& number) {
        return d.exists(QStringLiteral("SELECT 1 FROM 票据 WHERE 入库单编号 = ? AND 票据编号 = ?"), {book, number});
    };
    return spec;
}

NewNumber CreateGeneratedNumber(Db& db, const Actor& actor, const QString& book) {
    RequireTransaction(db, "CreateGeneratedNumber");
    const SerialSpec spec = GeneratedNumberSpec(book);
    NewNumber out;
    const SerialNumber sn = InsertWithSerial(db, spec, [&](const SerialNumber& s) {
        out.id = db.insertReturningId(QStringLiteral("INSERT INTO 票据 (入库单编号, 票据编号, 流水号, 开票部门编号) "
                                                     "VALUES (?, ?, ?, ?) RETURNING ID"),
                                      {book, s.number, s.serial, actor.deptCode});
    });
    out.serial = sn.serial;
    out.number = sn.number;
    return out;
}

// ---- Issuing ----------------------------------------------------------------------------

IssueSet IssueColumns(const Actor& actor, const ReceiptIssue& h, IssueOn on, const QStringList& writtenApart) {
    QStringList set, written = writtenApart;
    QVariantList ps;
    const auto put = [&](const QString& column, const QVariant& value) {
        set << column + QStringLiteral(" = ?");
        ps << value;
        written << column;
    };
    put(QStringLiteral("开票部门编号"), actor.deptCode);
    put(QStringLiteral("开票日期"), h.issueDate);
    put(QStringLiteral("开票人"), TextOrNull(h.issuer));
    if (h.payer) put(QStringLiteral("付款人"), QVariant(*h.payer));
    const std::pair<const char*, const std::optional<QString>*> texts[] = {
        {"税号", &h.taxNo}, {"地址", &h.address}, {"账号", &h.account}, {"备注", &h.remark}, {"管理处", &h.office}};
    for (const auto& [column, value] : texts)
        if (*value) put(QString::fromUtf8(column), TextOrNull(**value));
    if (h.amount) put(QStringLiteral("金额"), RcptMoney(*h.amount));
    if (h.tax) put(QStringLiteral("税额"), RcptMoney(*h.tax));
    switch (h.link.kind) {
    case ReceiptPayer::Kind::Household: put(QStringLiteral("ZH_ID"), h.link.key); break;
    case ReceiptPayer::Kind::Registration: put(QStringLiteral("DJ_ID"), h.link.key); break;
    case ReceiptPayer::Kind::OwnedSpace: put(QStringLiteral("CW_ID"), h.link.key); break;
    case ReceiptPayer::Kind::None: break;
    }
    if (h.noPrint) put(QStringLiteral("无需打印票据"), *h.noPrint ? 1 : 0);
    if (!h.printed) set << QStringLiteral("实际票据编号 = NULL");
    if (h.preIssue) {
        set << QStringLiteral("预开 = 1");
    } else {
        put(QStringLiteral("收款日期"), h.collectDate);
        set << QStringLiteral("预开 = 0");
        put(QStringLiteral("收款人"), TextOrNull(h.payee));
        put(QStringLiteral("收款方式"), TextOrNull(h.method));
    }
    // On a free number, what it carried before (an older version's reopening or another
    // program left it) gives way to this issue's own values.
    if (on == IssueOn::FreeNumber)
        for (const char* c : kRcptCarried)
            if (const QString column = QString::fromUtf8(c); !written.contains(column)) set << column + QStringLiteral(" = NULL");
    return {set.join(QStringLiteral(", ")), ps};
}

qint64 Issue(Db& db, const Actor& actor, const ReceiptKey& key, const ReceiptIssue& h, const ClosedPeriods& periods) {
    RequireTransaction(db, "Issue");
    const Receipt touched = RcptRead(db, key, QStringLiteral("开票"));
    TouchReceipt(db, touched.book, touched.number);
    const QString action = QStringLiteral("开票");
    if (h.amount) RequireWholeFen(*h.amount, QStringLiteral("票据金额"));
    if (h.tax) RequireWholeFen(*h.tax, QStringLiteral("票据税额"));
    const Receipt r = RcptFree(db, key, action);
    Receipt dated = r;
    if (h.office) dated.管理处 = *h.office;
    RcptTestDate(db, periods, h.issueDate, dated, QStringLiteral("开票日期"), action);
    if (!h.preIssue) RcptTestDate(db, periods, h.collectDate, dated, QStringLiteral("收款日期"), action);

    IssueSet cols = IssueColumns(actor, h);
    cols.params << r.id;
    db.exec(QStringLiteral("UPDATE 票据 SET ") + cols.set + QStringLiteral(" WHERE ID = ? AND ") + states::FreeReceiptNumber(),
            cols.params);
    if (db.lastAffected() != 1) RcptThrowTaken(db, key, action);
    NoteIssuedHere(db, touched.book, touched.number);
    return r.id;
}

void IssueMany(Db& db, const Actor& actor, const ReceiptIssue& common, const std::vector<ManyIssued>& receipts,
               const ClosedPeriods& periods) {
    RequireTransaction(db, "IssueMany");
    const QString action = QStringLiteral("开票");
    constexpr size_t kReceiptsAStatement = 500;
    ReceiptIssue shared = common;
    shared.payer.reset();
    shared.amount.reset();
    shared.tax.reset();
    const IssueSet cols = IssueColumns(actor, shared, IssueOn::FreeNumber,
                                       {QStringLiteral("付款人"), QStringLiteral("金额"), QStringLiteral("税额")});
    const QString lineValues = ValuesFromJson(
        db.dialect(),
        {QStringLiteral("number"), QStringLiteral("book"), QStringLiteral("receipt"), QStringLiteral("item"), QStringLiteral("summary"),
         QStringLiteral("unit"), QStringLiteral("name"), QStringLiteral("spec"), QStringLiteral("quantity"), QStringLiteral("price"),
         QStringLiteral("amount"), QStringLiteral("rate"), QStringLiteral("tax"), QStringLiteral("subject"), QStringLiteral("code"),
         QStringLiteral("taxed"), QStringLiteral("typed")},
        {QStringLiteral("TEXT"), QStringLiteral("TEXT"), QStringLiteral("BIGINT"), QStringLiteral("TEXT"), QStringLiteral("TEXT"),
         QStringLiteral("TEXT"), QStringLiteral("TEXT"), QStringLiteral("TEXT"), QStringLiteral("DOUBLE PRECISION"), QStringLiteral("NUMERIC"),
         QStringLiteral("NUMERIC"), QStringLiteral("DOUBLE PRECISION"), QStringLiteral("NUMERIC"), QStringLiteral("TEXT"),
         QStringLiteral("TEXT"), QStringLiteral("TEXT"), QStringLiteral("INTEGER")});
    const QString receiptValues = ValuesFromJson(
        db.dialect(), {QStringLiteral("id"), QStringLiteral("payer"), QStringLiteral("amount"), QStringLiteral("tax")},
        {QStringLiteral("BIGINT"), QStringLiteral("TEXT"), QStringLiteral("NUMERIC"), QStringLiteral("NUMERIC")});
    for (size_t from = 0; from < receipts.size(); from += kReceiptsAStatement) {
        const size_t n = std::min(kReceiptsAStatement, receipts.size() - from);
        // Each receipt as read in the transaction: there, the key it was chosen by, not voided,
        // its dates open; the amounts whole fen.
        std::vector<QVariantList> ids;
        for (size_t i = from; i < from + n; ++i) ids.push_back({receipts[i].key.id});
        QHash<qint64, Receipt> read;
        QSqlQuery q = db.exec(QStringLiteral("WITH k AS (%1) SELECT ").arg(ValuesFromJson(db.dialect(), {QStringLiteral("id")},
                                                                                         {QStringLiteral("BIGINT")})) +
                                  kRcptColumns + QStringLiteral(" FROM 票据 WHERE ID IN (SELECT id FROM k)"),
                              {JsonRows(db.dialect(), ids)});
        while (q.next()) {
            const Receipt r = RcptFrom(q);
            read.insert(r.id, r);
        }
        std::vector<QVariantList> lines, values;
        for (size_t i = from; i < from + n; ++i) {
            const ManyIssued& m = receipts[i];
            TouchReceipt(db, m.key.book, m.key.number);
            RequireWholeFen(m.amount, QStringLiteral("票据金额"));
            RequireWholeFen(m.tax, QStringLiteral("票据税额"));
            for (const ReceiptLineRow& l : m.lines) {
                if (l.金额) RequireWholeFen(*l.金额, l.项目 + QStringLiteral(" 的金额"));
                RequireWholeFen(l.税额, l.项目 + QStringLiteral(" 的税额"));
            }
            const auto found = read.constFind(m.key.id);
            const Receipt r = found == read.constEnd() || found->book != m.key.book || found->number != m.key.number
                                  ? RcptRead(db, m.key, action)
                                  : *found;
            if (r.作废日期) RcptThrow(Refusal::Changed, r.id, r.book, r.number, QStringLiteral("已作废，不能保存票据明细。"));
            Receipt dated = r;
            if (common.office) dated.管理处 = *common.office;
            RcptTestDate(db, periods, common.issueDate, dated, QStringLiteral("开票日期"), action);
            if (!common.preIssue) RcptTestDate(db, periods, common.collectDate, dated, QStringLiteral("收款日期"), action);
            for (const ReceiptLineRow& l : m.lines) {
                if (l.项目.isEmpty()) continue;
                lines.push_back({r.number, r.book, r.id, l.项目, TextOrNull(l.摘要), TextOrNull(l.单位), TextOrNull(l.品名),
                                 TextOrNull(l.规格), l.数量 ? QVariant(*l.数量) : QVariant(), RcptOptMoney(l.单价),
                                 RcptOptMoney(l.金额), l.税率, RcptMoney(l.税额), TextOrNull(l.科目代号), TextOrNull(l.收费项目代号),
                                 TextOrNull(l.应税科目), l.非日常 ? 1 : 0});
            }
            values.push_back({r.id, m.payer, RcptMoney(m.amount), RcptMoney(m.tax)});
        }
        if (!lines.empty()) {
            db.exec(QStringLiteral("INSERT INTO 票据开票数据 (票据编号, 入库单编号, 票据id, 项目, 摘要, 单位, 品名, 规格, 数量, 单价, 金额, 税率, "
                                   "税额, 科目代号, 收费项目代号, 应税科目, 非日常) SELECT number, book, receipt, item, summary, unit, name, "
                                   "spec, quantity, price, amount, rate, tax, subject, code, taxed, typed FROM (%1) v")
                        .arg(lineValues),
                    {JsonRows(db.dialect(), lines)});
            if (db.lastAffected() != qsizetype(lines.size()))
                RcptThrow(Refusal::Changed, receipts[from].key.id, receipts[from].key.book, receipts[from].key.number,
                          QStringLiteral("的明细未能保存。"));
        }
        // A receipt another workstation took meanwhile is left by the statement.
        QSet<qint64> issued;
        QSqlQuery u = db.exec(QStringLiteral("WITH v AS (%1) UPDATE 票据 SET %2, 付款人 = v.payer, 金额 = v.amount, 税额 = v.tax "
                                             "FROM v WHERE 票据.ID = v.id AND %3 RETURNING 票据.ID")
                                  .arg(receiptValues, cols.set, states::FreeReceiptNumber()),
                              QVariantList{JsonRows(db.dialect(), values)} + cols.params);
        while (u.next()) issued.insert(u.value(0).toLongLong());
        for (size_t i = from; i < from + n; ++i)
            if (!issued.contains(receipts[i].key.id)) RcptThrowTaken(db, receipts[i].key, action);
        for (size_t i = from; i < from + n; ++i) NoteIssuedHere(db, receipts[i].key.book, receipts[i].key.number);
    }
}

void MarkIssued(Db& db, const Actor& actor, const ReceiptKey& key, const QString& date, const ClosedPeriods& periods) {
    RequireTransaction(db, "MarkIssued");
    Q_UNUSED(actor);
    const QString action = QStringLiteral("开票");
    const Receipt r = RcptFree(db, key, action);
    RcptTestDate(db, periods, date, r, QStringLiteral("开票日期"), action);
    // The issue's own values follow (the invoicing program's, a large owner's completion, an
    // exchange's): none of what the number carried before stays.
    db.exec(QStringLiteral("UPDATE 票据 SET 开票日期 = ?") + RcptCarriedNull() + QStringLiteral(" WHERE ID = ? AND ") +
                states::FreeReceiptNumber(),
            {date, r.id});
    if (db.lastAffected() != 1) RcptThrowTaken(db, key, action);
}

void WriteLines(Db& db, const Actor& actor, const ReceiptKey& key, const std::vector<ReceiptLineRow>& lines,
                bool replace) {
    RequireTransaction(db, "WriteLines");
    if (const std::optional<Receipt> touched = ReadReceipt(db, key)) TouchReceipt(db, touched->book, touched->number);
    Q_UNUSED(actor);
    const QString action = QStringLiteral("保存票据明细");
    for (const ReceiptLineRow& l : lines) {
        if (l.金额) RequireWholeFen(*l.金额, l.项目 + QStringLiteral(" 的金额"));
        RequireWholeFen(l.税额, l.项目 + QStringLiteral(" 的税额"));
    }
    const Receipt r = RcptRead(db, key, action);
    if (r.作废日期) RcptThrow(Refusal::Changed, r.id, r.book, r.number, QStringLiteral("已作废，不能保存票据明细。"));
    if (replace)
        db.exec(QStringLiteral("DELETE FROM 票据开票数据 WHERE 票据id = ? OR (票据id IS NULL AND 入库单编号 = ? AND 票据编号 = ?)"),
                {r.id, r.book, r.number});
    // The lines in their order, a few dozen a statement.
    std::vector<const ReceiptLineRow*> stored;
    for (const ReceiptLineRow& l : lines)
        if (!l.项目.isEmpty()) stored.push_back(&l);
    constexpr size_t kLinesAStatement = 40;
    for (size_t first = 0; first < stored.size(); first += kLinesAStatement) {
        const size_t n = std::min(kLinesAStatement, stored.size() - first);
        QStringList rows;
        QVariantList ps;
        for (size_t i = first; i < first + n; ++i) {
            const ReceiptLineRow& l = *stored[i];
            rows << QStringLiteral("(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
            ps << r.number << r.book << r.id << l.项目 << TextOrNull(l.摘要) << TextOrNull(l.单位) << TextOrNull(l.品名)
               << TextOrNull(l.规格) << (l.数量 ? QVariant(*l.数量) : QVariant(QMetaType::fromType<double>()))
               << RcptOptMoney(l.单价) << RcptOptMoney(l.金额) << l.税率 << RcptMoney(l.税额) << TextOrNull(l.科目代号)
               << TextOrNull(l.收费项目代号) << TextOrNull(l.应税科目) << (l.非日常 ? 1 : 0);
        }
        db.exec(QStringLiteral("INSERT INTO 票据开票数据 (票据编号, 入库单编号, 票据id, 项目, 摘要, 单位, 品名, 规格, 数量, 单价, 金额, "
                               "税率, 税额, 科目代号, 收费项目代号, 应税科目, 非日常) VALUES ") + rows.join(QStringLiteral(", ")),
                ps);
        if (db.lastAffected() != qsizetype(n))
            RcptThrow(Refusal::Changed, r.id, r.book, r.number, QStringLiteral("的明细未能保存。"));
    }
}

// ---- Voiding, reopening, releasing ------------------------------------------------------

void VoidFreeNumbers(Db& db, const Actor& actor, const std::vector<ReceiptKey>& keys, const QString& reason) {
    RequireTransaction(db, "VoidFreeNumbers");
    const QString action = QStringLiteral("作废");
    for (const ReceiptKey& key : keys) {
        const Receipt r = RcptFree(db, key, action);
        db.exec(QStringLiteral("UPDATE 票据 SET 作废日期 = ?, 作废原因 = ?, 作废人 = ? "
                               "WHERE ID = ? AND ") + states::FreeReceiptNumber(),
                {actor.nowText(), TextOrNull(reason), actor.userCode, r.id});
        if (db.lastAffected() != 1) RcptThrowTaken(db, key, action);
    }
}

void VoidIssued(Db& db, const Actor& actor, const Receipt& seen, const QString& date, const QString& reason,
                const ClosedPeriods& periods) {
    RequireTransaction(db, "VoidIssued");
    TouchReceipt(db, seen.book, seen.number);
    const QString action = QStringLiteral("作废");
    if (seen.id) {
        if (seen.作废日期) RcptThrow(Refusal::Changed, seen.id, seen.book, seen.number, QStringLiteral("已作废，不能再次作废！"));
        RequireReceiptDatesOpen(db, periods, seen, action);
    }
    RcptRequireNoBankCollection(db, seen.book, seen.number, action + QStringLiteral("票据"));
    if (seen.id) {
        QVariantList ps{date, TextOrNull(reason), TextOrNull(actor.userName)};
        const QString where = RcptGuard(seen, ps);
        db.exec(QStringLiteral("UPDATE 票据 SET 作废日期 = ?, 作废原因 = ?, 作废人 = ?") + where, ps);
        if (db.lastAffected() != 1)
            RcptThrow(Refusal::Changed, seen.id, seen.book, seen.number,
                      QStringLiteral("已被其他工作站处理，本次作废未执行，请重新选择票据。"));
    }
    // After the receipt is held: a refund on another workstation has committed or waits.
    RequireNoRefundedFee(db, seen.book, seen.number, action);
    VoidOfReceipt(db, actor, seen.book, seen.number,
                  {PeriodTest::NotTested(QStringLiteral("the receipt's dates were tested above")), periods.dates});
}

void VoidUnprinted(Db& db, const Actor& actor, qint64 receiptId, const QString& reason) {
    RequireTransaction(db, "VoidUnprinted");
    TouchReceipt(db, receiptId);
    db.exec(QStringLiteral("UPDATE 票据 SET 作废日期 = ?, 作废原因 = ?, 作废人 = ? "
                           "WHERE ID = ? AND 开票日期 IS NOT NULL AND 作废日期 IS NULL"),
            {actor.todayText(), reason, TextOrNull(actor.userName), receiptId});
    if (db.lastAffected() != 1) {
        const std::optional<Receipt> r = ReadReceipt(db, {receiptId, {}, {}});
        RcptThrow(r ? Refusal::Changed : Refusal::Gone, receiptId, r ? r->book : QString(), r ? r->number : QString(),
                  QStringLiteral("不是已开出未作废的票据，未作废。"));
    }
}

void Reopen(Db& db, const Actor& actor, const Receipt& seen, const ClosedPeriods& periods) {
    RequireTransaction(db, "Reopen");
    TouchReceipt(db, seen.book, seen.number);
    const QString action = QStringLiteral("重开");
    if (seen.核销日期) RcptThrow(Refusal::Changed, seen.id, seen.book, seen.number, QStringLiteral("已核销，不能重开！"));
    // A receipt given up for another stays issued: the collection reports count the exchange's
    // money through it.
    if (db.exists(QStringLiteral("SELECT 1 FROM 票据 WHERE ID = ? AND ") + states::ExchangedReceipt(), {seen.id}))
        RcptThrow(Refusal::Invalid, seen.id, seen.book, seen.number, QStringLiteral("已换票，不能重开！"));
    if (!seen.开票日期 || seen.作废日期)
        RcptThrow(Refusal::Changed, seen.id, seen.book, seen.number, QStringLiteral("不是已开出未作废的票据，不能重开。"));
    RequireReceiptDatesOpen(db, periods, seen, action);
    RcptRequireNoBankCollection(db, seen.book, seen.number, action + QStringLiteral("票据"));
    const std::vector<qint64> rows = RcptRelease(db, seen, action);
    RequireNoRefundedFee(db, seen.book, seen.number, action);
    RequireNoFee(db, seen.book, seen.number);
    ReopenOfReceipt(db, actor, seen.book, seen.number,
                    {PeriodTest::NotTested(QStringLiteral("the receipt's dates were tested above")), periods.dates});
    RcptRequireRowsUnbooked(db, seen, rows, action);
}

void ReleaseUnprinted(Db& db, const Actor& actor, qint64 receiptId) {
    RequireTransaction(db, "ReleaseUnprinted");
    TouchReceipt(db, receiptId);
    Q_UNUSED(actor);
    const Receipt r = RcptRead(db, {receiptId, {}, {}}, QStringLiteral("释放"));
    if (!r.开票日期 || r.作废日期)
        RcptThrow(Refusal::Changed, r.id, r.book, r.number, QStringLiteral("不是已开出未作废的票据，未释放。"));
    RcptRelease(db, r, QStringLiteral("释放"));
}

// ---- Other changes ----------------------------------------------------------------------

void RecordPrintedNumber(Db& db, const Actor& actor, const ReceiptKey& key, const QString& printedNumber) {
    RequireTransaction(db, "RecordPrintedNumber");
    Q_UNUSED(actor);
    const QString action = QStringLiteral("记录实际票据编号");
    const Receipt r = RcptFree(db, key, action);
    QString where = QStringLiteral(" WHERE ID = ? AND ") + states::FreeReceiptNumber();
    QVariantList ps{TextOrNull(printedNumber), r.id};
    if (!key.book.isEmpty()) {
        where += QStringLiteral(" AND 入库单编号 = ? AND 票据编号 = ?");
        ps << key.book << key.number;
    }
    db.exec(QStringLiteral("UPDATE 票据 SET 实际票据编号 = ?") + where, ps);
    if (db.lastAffected() != 1) RcptThrowTaken(db, key, action);
}

void ChangeMethod(Db& db, const Actor& actor, const Receipt& seen, const QString& method, const ClosedPeriods& periods) {
    RequireTransaction(db, "ChangeMethod");
    const QString action = QStringLiteral("更改收款方式");
    if (!seen.收款日期 || seen.作废日期)
        RcptThrow(Refusal::Changed, seen.id, seen.book, seen.number, QStringLiteral("不是已收款未作废的票据，不能更改收款方式。"));
    RcptTestDate(db, periods, seen.收款日期, seen, QStringLiteral("收款日期"), action);
    RcptRequireNoBankCollection(db, seen.book, seen.number, QStringLiteral("更改票据的收款方式"));
    QVariantList ps{method};
    const QString where = RcptGuard(seen, ps);
    db.exec(QStringLiteral("UPDATE 票据 SET 收款方式 = ?") + where, ps);
    if (db.lastAffected() != 1)
        RcptThrow(Refusal::Changed, seen.id, seen.book, seen.number,
                  QStringLiteral("已被其他工作站处理，本次操作未执行，请重新选择票据。"));
    ChangeMethodOfReceipt(db, actor, seen.book, seen.number, method, periods);
}

void CollectReceipt(Db& db, const Actor& actor, const Receipt& seen, const Payment& payment,
                    const ClosedPeriods& periods) {
    RequireTransaction(db, "CollectReceipt");
    TouchReceipt(db, seen.book, seen.number);
    const QString action = QStringLiteral("收款");
    if (!seen.开票日期 || seen.收款日期 || seen.作废日期)
        RcptThrow(Refusal::Changed, seen.id, seen.book, seen.number, QStringLiteral("不是预开的票据，不能收款。"));
    RcptTestDate(db, periods, payment.date, seen, QStringLiteral("收款日期"), action);
    QVariantList ps{payment.date, TextOrNull(payment.payee.isEmpty() ? actor.userName : payment.payee),
                    TextOrNull(payment.method)};
    // A receipt given up in an exchange is collected no more: the new one carries it.
    const QString where = RcptGuard(seen, ps) + QStringLiteral(" AND NOT ") + states::ExchangedReceipt();
    db.exec(QStringLiteral("UPDATE 票据 SET 收款日期 = ?, 收款人 = ?, 收款方式 = ?") + where, ps);
    if (db.lastAffected() != 1)
        RcptThrow(Refusal::Changed, seen.id, seen.book, seen.number,
                  QStringLiteral("已被其他工作站处理，本次操作未执行，请重新选择票据。"));
    Payment p = payment;
    p.book = seen.book;
    p.number = seen.number;
    CollectPreIssued(db, actor, p, periods);
}

void MarkExchanged(Db& db, const Actor& actor, const ReceiptKey& key, const ExchangeMark& mark,
                   const ClosedPeriods& periods) {
    RequireTransaction(db, "MarkExchanged");
    Q_UNUSED(actor);
    const QString action = QStringLiteral("换票");
    const Receipt r = RcptRead(db, key, action);
    if (!r.开票日期 || r.作废日期)
        RcptThrow(Refusal::Changed, r.id, r.book, r.number, QStringLiteral("不是已开出未作废的票据，不能换票。"));
    // The receipt given up for another: money it never collected must not pass to the new one.
    const bool givenUp = mark.内换日期 || mark.内换票据编号 || mark.对应调换票据入库单 || mark.对应调换票据编号;
    if (givenUp && !r.收款日期) RcptThrow(Refusal::Changed, r.id, r.book, r.number, kRcptUncollectedExchange);
    if (givenUp) RcptTestDate(db, periods, mark.on, r, QStringLiteral("换票日期"), action);
    const std::pair<const char*, const std::optional<QString>*> cols[] = {
        {"内换日期", &mark.内换日期},
        {"内换票据编号", &mark.内换票据编号},
        {"内换凭证编号", &mark.内换凭证编号},
        {"被换票入库单编号", &mark.被换票入库单编号},
        {"被换票票据编号", &mark.被换票票据编号},
        {"对应调换票据入库单", &mark.对应调换票据入库单},
        {"对应调换票据编号", &mark.对应调换票据编号}};
    QStringList set;
    QString where = QStringLiteral(" WHERE ID = ? AND 开票日期 IS NOT NULL AND 作废日期 IS NULL");
    QVariantList ps;
    for (const auto& [name, value] : cols) {
        if (!*value) continue;
        set << QString::fromUtf8(name) + QStringLiteral(" = ?");
        ps << TextOrNull(**value);
        where += QStringLiteral(" AND ") + QString::fromUtf8(name) + QStringLiteral(" IS NULL");
    }
    if (set.isEmpty()) return;
    if (givenUp) where += QStringLiteral(" AND 收款日期 IS NOT NULL");
    ps << r.id;
    db.exec(QStringLiteral("UPDATE 票据 SET ") + set.join(QStringLiteral(", ")) + where, ps);
    if (db.lastAffected() != 1)
        RcptThrow(Refusal::Changed, r.id, r.book, r.number, QStringLiteral("已换过票或已被其他工作站处理，本次换票未保存。"));
}

void LinkVoucher(Db& db, const Actor& actor, const ReceiptKey& key, ReceiptVoucher which, const QVariant& expectedOld,
                 const QVariant& value) {
    RequireTransaction(db, "LinkVoucher");
    Q_UNUSED(actor);
    const QString action = QStringLiteral("关联凭证");
    const Receipt r = RcptRead(db, key, action);
    const QString column = which == ReceiptVoucher::Income ? QStringLiteral("收款凭证编号")
                           : which == ReceiptVoucher::Tax  ? QStringLiteral("税额凭证编号")
                                                           : QStringLiteral("退票凭证编号");
    QVariantList ps{value, r.id};
    const QString where = QStringLiteral(" WHERE ID = ?") + GuardText(column, expectedOld.toString(), ps);
    db.exec(QStringLiteral("UPDATE 票据 SET ") + column + QStringLiteral(" = ?") + where, ps);
    if (db.lastAffected() != 1)
        RcptThrow(Refusal::Changed, r.id, r.book, r.number, QStringLiteral("的凭证已被其他工作站修改，本次未保存。"));
}

// ---- The issue-and-post of a collection ------------------------------------------------

qint64 IssueAndPost(Db& db, const Actor& actor, const CollectionPost& post, const ClosedPeriods& periods) {
    RequireTransaction(db, "IssueAndPost");
    const bool withReceipt = !post.receipt.book.isEmpty() || post.receipt.id != 0;
    Payment payment = post.payment;
    if (withReceipt) {
        payment.book = post.receipt.book;
        payment.number = post.receipt.number;
    } else {
        payment.book.clear();
        payment.number.clear();
    }
    if (!post.postings.empty()) Collect(db, actor, post.postings, payment, periods);
    if (!withReceipt) return 0;
    if (!post.issue) {
        // A print screen issued it: the receipt names the office the collection is of, as one
        // issued here does.
        if (post.header.office && !post.header.office->isEmpty())
            db.exec(QStringLiteral("UPDATE 票据 SET 管理处 = ? WHERE ") +
                        (post.receipt.id ? QStringLiteral("ID = ?") : QStringLiteral("入库单编号 = ? AND 票据编号 = ?")) +
                        QStringLiteral(" AND 开票日期 IS NOT NULL AND COALESCE(管理处, '') = ''"),
                    post.receipt.id ? QVariantList{*post.header.office, post.receipt.id}
                                    : QVariantList{*post.header.office, post.receipt.book, post.receipt.number});
        return post.receipt.id;
    }
    WriteLines(db, actor, post.receipt, post.lines, true);
    return Issue(db, actor, post.receipt, post.header, periods);
}

}  // namespace ledger
