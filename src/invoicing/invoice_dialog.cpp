/*
 * Turns a receipt into the text cells of a tax invoice and settles which numbered receipt row in
 * the database belongs to that invoice. Receipt lines pass through the spec, price and money
 * helpers into InvoiceLine cells, and the totals are summed back from those cells. The database
 * steps follow an order: locate a number among the usable books, read the free numbers up to it,
 * void the skipped ones, confirm the located one. Another workstation may take a number between
 * two steps, so voiding and confirming each check again within their own transaction and return a
 * message when refused.
 */
#include "invoicing/invoice_dialog.h"
#include "ledger/states.h"
#include "ledger/receipts.h"
#include "common/db.h"
#include "common/values.h"
#include <QSqlQuery>

namespace {

int InvoiceDialogWidth(QChar c) { return c.unicode() >= 127 ? 2 : 1; }

// Stops before the first character that would pass the limit, so a wide character is never split:
// with one place left, a two-place character ends the text and the result is one place short.
QString InvoiceDialogCut(const QString& text, int places)
{
    QString out;
    int w = 0;
    for (QChar c : text) {
        if (w + InvoiceDialogWidth(c) > places)
            break;
        out += c;
        w += InvoiceDialogWidth(c);
    }
    return out;
}

// Two parts of a summary join a run of months only when both read as numbers and the
// second follows the first by 0 or 1 ("202401,202402"); text or a step back breaks it.
bool InvoiceDialogJoinsRun(const QString& previous, const QString& part)
{
    if (!IsWholeNumberText(previous) || !IsWholeNumberText(part))
        return false;
    bool ok1 = false, ok2 = false;
    // toLongLong yields 0 for digits too long for 64 bits and reports it through the flag. Without
    // the flags two such parts would have step 0 and pass for a run.
    const qint64 step = part.trimmed().toLongLong(&ok2) - previous.trimmed().toLongLong(&ok1);
    return ok1 && ok2 && (step == 0 || step == 1);
}

QString InvoiceDialogMoneyText(const std::optional<Money>& m) { return m ? m->toString(2) : QString(); }

// A unit price keeps the decimals it has (up to four): the outside program checks
// quantity x price against the amount.
QString InvoiceDialogPriceText(const std::optional<Money>& m)
{
    if (!m)
        return {};
    // The last two raw digits are the third and fourth decimals: 12.5 is raw 125000 and gives
    // "12.50", 12.345 is raw 123450 and gives "12.3450".
    return m->raw() % 100 == 0 ? m->toString(2) : m->toString(4);
}

const QString kInvoiceTakenMessage = QStringLiteral("票据%1（票据簿%2）已被其他工作站使用或已作废，请重新定位票据");

} // namespace

// The marking roles are a subset of these: the cashier gets the located row back without it being
// marked issued here.
bool InvoiceRoleGetsResult(const QString& role)
{
    return role == kCashierPrintRole || InvoiceRoleMarksIssued(role);
}

bool InvoiceRoleMarksIssued(const QString& role)
{
    return role == kInvoiceRoleInternalExchange || role == kInvoiceRoleReceiptSwap || role == kInvoiceRoleLargeOwner;
}

// A summary that fits is returned untouched, even when it holds a run.
// "202401,202402,202403,202404,202405,202407" takes 41 places, so it is shortened to
// "202401-05,202407".
QString InvoiceSpecText(const QString& summary)
{
    constexpr int kPlaces = 40;
    int width = 0;
    for (QChar c : summary)
        width += InvoiceDialogWidth(c);
    if (width <= kPlaces)
        return summary;
    const QStringList parts = summary.split(u',');
    if (parts.size() < 2)
        return InvoiceDialogCut(summary, kPlaces);
    QString result = parts[0];
    // Index of the part last written in full, which is where the current run starts.
    int lastFull = 0;
    const int n = int(parts.size());
    for (int i = 1; i < n - 1; ++i) {
        if (InvoiceDialogJoinsRun(parts[i - 1], parts[i]))
            continue;
        // Closes the run before a new one starts. A run of a single part has lastFull at i - 1 and
        // gets no "-" ending. From 202312 to 202401 the step is 89, so a new year starts a new run
        // with its year written out.
        if (lastFull != i - 1)
            result += u'-' + parts[i - 1].right(2);
        result += u',' + parts[i];
        lastFull = i;
    }
    // The last part is handled outside the loop because no later part would close its run: it
    // either ends the run or, after the previous run is closed, stands in full.
    if (InvoiceDialogJoinsRun(parts[n - 2], parts[n - 1])) {
        result += u'-' + parts[n - 1].right(2);
    } else {
        if (lastFull != n - 2)
            result += u'-' + parts[n - 2].right(2);
        result += u',' + parts[n - 1];
    }
    return InvoiceDialogCut(result, kPlaces);
}

QList<InvoiceLine> InvoiceLinesOf(const LinesResult& lines)
{
    QList<InvoiceLine> out;
    for (const ReceiptLine& l : lines.lines) {
        InvoiceLine i;
        // An item without tax goods setting has no goods name: its own name then shows,
        // so that the goods-code check can name it (such a line is never exported).
        i.itemName = l.SKXM.isEmpty() && l.SKDH.isEmpty() ? l.项目 : l.SKXM;
        i.spec = InvoiceSpecText(l.摘要);
        i.unit = l.单位;
        // Every digit the quantity holds (the default format keeps only six).
        i.quantity = l.数量 ? QString::number(*l.数量, 'g', 15) : QString();
        i.unitPrice = InvoiceDialogPriceText(l.单价);
        i.amount = InvoiceDialogMoneyText(l.金额);
        i.rate = RateText(l.rateFraction);
        i.tax = l.税额.toString(2);
        i.goodsCode = l.SKDH;
        out << i;
    }
    return out;
}

// Adds up the formatted cells rather than the receipt's own values, so the total agrees with the
// figures the clerk sees.
QString InvoiceTotalsText(const QList<InvoiceLine>& lines)
{
    Money amount, tax;
    for (const InvoiceLine& l : lines) {
        amount += LeadingAmount(l.amount);
        tax += LeadingAmount(l.tax);
    }
    return QStringLiteral("价税合计：") + amount.toString(2) + QStringLiteral("元     税额：") + tax.toString(2) +
           QStringLiteral("元");
}

InvoiceBuyer InvoiceBuyerOf(const ReceiptHeader& header)
{
    return {header.payer, header.taxNo, header.address, header.account, header.remark};
}

// Text without a blank is returned whole.
QString InvoiceOfficeCode(const QString& officeText)
{
    return officeText.section(u' ', 0, 0);
}

QStringList InvoiceReceiptTypes(Db& db)
{
    QStringList out;
    // COALESCE lets a type whose 定额 is NULL count as one without quota. NULLS FIRST fixes the
    // place of a type without a code, which databases otherwise order differently.
    QSqlQuery q = db.exec(QStringLiteral("SELECT 票据类型代号, 票据类型 FROM 票据类型 WHERE COALESCE(定额, 0) = 0 "
                                         "ORDER BY 票据类型代号 NULLS FIRST"));
    while (q.next())
        out << q.value(0).toString() + u' ' + q.value(1).toString();
    return out;
}

QStringList InvoiceUsableBooks(Db& db, const QString& deptCode, const QString& typeCode)
{
    BookFilter filter;
    filter.kind = BookFilter::Kind::OneType;
    filter.typeCode = typeCode;
    QStringList out;
    for (const UsableBook& b : UsableBooks(db, deptCode, filter))
        out << b.book;
    return out;
}

std::vector<InvoiceLocated> LocateInvoiceNumber(Db& db, const QString& number, const QStringList& books)
{
    std::vector<InvoiceLocated> out;
    // An empty book list would produce "IN ()", which is not valid SQL in many databases.
    if (books.isEmpty() || number.isEmpty())
        return out;
    // Only question marks enter the SQL text. The values are bound by position, so the number must
    // come first and the books after it, as in the statement.
    QString marks;
    QVariantList params{number};
    for (const QString& b : books) {
        marks += marks.isEmpty() ? QStringLiteral("?") : QStringLiteral(", ?");
        params << b;
    }
    QSqlQuery q = db.exec(QStringLiteral("SELECT 入库单编号, ID FROM 票据 WHERE 票据编号 = ? AND 入库单编号 IN (") + marks +
                              QStringLiteral(") AND ") + ledger::states::FreeReceiptNumber() +
                              QStringLiteral(" ORDER BY 入库单编号, ID"),
                          params);
    while (q.next())
        out.push_back({q.value(0).toString(), q.value(1).toLongLong()});
    return out;
}

InvoiceUnissued UnissuedUpTo(Db& db, const QString& book, const QString& number)
{
    InvoiceUnissued out;
    for (const FreeNumber& f : FreeNumbers(db, book)) {
        // The comparison is by text, which follows the numeric order while the numbers have equal
        // length: "00099" sorts below "00100".
        if (QString::compare(f.number, number) > 0)
            continue;
        // If the number itself is not free, no row matches and locatedId stays 0, which the dialog
        // reads as not located.
        if (f.number == number)
            out.locatedId = f.id;
        else
            out.lower.push_back(f);
    }
    return out;
}

QString VoidSkippedInvoiceNumbers(Db& db, const QString& book, const std::vector<FreeNumber>& numbers,
                                  const QString& userCode, const QString& nowText)
{
    // The time must be written exactly in this form; other text parses to an invalid QDateTime.
    const ledger::Actor actor =
        ledger::Actor::At(userCode, {}, {}, QDateTime::fromString(nowText, QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    std::vector<ledger::ReceiptKey> keys;
    for (const FreeNumber& n : numbers) keys.push_back({n.id, book, n.number});
    try {
        // When the ledger throws, this object is destroyed before the handler runs, so the lookup
        // for the message takes place outside the transaction.
        Transaction t(db);
        ledger::VoidFreeNumbers(db, actor, keys);
        t.commit();
    } catch (const ledger::LedgerError& e) {
        // The message names the first row the error reports, read again by its id. An error
        // without rows leaves the number blank.
        const QString number = e.rows().isEmpty() ? QString() : ledger::ReadReceipt(db, {e.rows().front().id, {}, {}})
                                                                     .value_or(ledger::Receipt{}).number;
        return QStringLiteral("票据%1（票据簿%2）已被其他工作站使用或已作废，本次作废未保存").arg(number, book);
    }
    return {};
}

// Marking roles let the ledger test and change the row. For the others this only checks that the
// row is still free and writes nothing, so it stays free afterwards. A refusal returns before the
// commit.
QString ConfirmInvoiceReceipt(Db& db, const QString& role, const QString& book, const QString& number, qint64 id,
                              const QString& today)
{
    Transaction t(db);
    if (InvoiceRoleMarksIssued(role)) {
        try {
            ledger::MarkIssued(db, ledger::Actor::At({}, {}, {}), {id, book, number}, today,
                               ledger::NotTested(QStringLiteral("tax-control dialog: the invoicing program issues")));
        } catch (const ledger::LedgerError&) {
            return kInvoiceTakenMessage.arg(number, book);
        }
    } else if (!db.exists(QStringLiteral("SELECT 1 FROM 票据 WHERE ID = ? AND 入库单编号 = ? AND 票据编号 = ? AND ") +
                              ledger::states::FreeReceiptNumber(),
                          {id, book, number})) {
        return kInvoiceTakenMessage.arg(number, book);
    }
    t.commit();
    return {};
}
