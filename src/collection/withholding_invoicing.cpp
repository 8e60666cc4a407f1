/*
 * Turns a bank withholding batch into invoices: charge items are gathered into groupings, a
 * grouping yields at most one print record per withheld line, and the numbered records are saved
 * as receipts tied to the receivable rows. A grouping travels as text, "category {item,item}",
 * which the editor builds and InvoiceGroupingText::Parse reads back. SourceRow ties a print record
 * to its line by position, so SaveGroupingReceipts needs the same list of lines, in the same
 * order, that GroupingRecords was given. Between those two calls the records must receive their
 * receipt id, book and number. The keys from InvoicedLineItems let a repeated run leave out what
 * already has a number.
 */
#include "collection/withholding_invoicing.h"
#include "common/db.h"
#include "common/values.h"
#include "ledger/income.h"
#include "ledger/receipts.h"
#include "ledger/withholding.h"
#include "receipts/receipts.h"
#include <QSqlQuery>
#include <algorithm>
#include <optional>

// The code is what stands before the first space: "01 Water" gives "01". An entry without a space
// comes back whole.
QStringList InvoiceGroupingText::codes() const {
    QStringList out;
    for (const QString& i : items) out << i.section(u' ', 0, 0);
    return out;
}

InvoiceGroupingText InvoiceGroupingText::Parse(const QString& text) {
    InvoiceGroupingText g;
    // The space before the brace is part of the marker. "A {01 x,02 y}" gives category "A" and the
    // items "01 x" and "02 y"; text without the marker becomes a category with no items.
    const int open = text.indexOf(QStringLiteral(" {"));
    if (open < 0) {
        g.category = text.trimmed();
        return g;
    }
    g.category = text.left(open).trimmed();
    QString inner = text.mid(open + 2);
    if (inner.endsWith(u'}')) inner.chop(1);
    // Commas separate the items, so an item name holding a comma would come back as two items.
    // Empty parts are dropped, which makes "{}" an empty list.
    for (const QString& i : inner.split(u',', Qt::SkipEmptyParts)) g.items << i.trimmed();
    return g;
}

QList<InvoiceReceiptType> InvoiceReceiptTypes(Db& db, const QString& deptCode) {
    QList<InvoiceReceiptType> out;
    QSqlQuery t = db.exec(QStringLiteral("SELECT 票据类型代号, 票据类型, 无票据编号 FROM 票据类型 WHERE 定额 = 0 "
                                         "ORDER BY 票据类型代号 NULLS FIRST, ID"));
    while (t.next())
        out << InvoiceReceiptType{TextOf(t.value(0)) + u' ' + TextOf(t.value(1)),
                                  t.value(2).isNull() || t.value(2).toInt() != 0 ? 4 : 1};
    QSqlQuery m = db.exec(QStringLiteral("SELECT 编号字, 格式名称 FROM 票据自定义格式 WHERE 票据管理 = 1 ORDER BY ID"));
    while (m.next()) out << InvoiceReceiptType{TextOf(m.value(0)) + u' ' + TextOf(m.value(1)), 3};
    // Order of the panel: the standard types first, then the formats under receipt management for
    // every department, last the unmanaged formats of this department alone.
    QSqlQuery d = db.exec(QStringLiteral("SELECT 编号字, 格式名称 FROM 票据自定义格式 WHERE 部门编号 = ? AND 票据管理 = 0 ORDER BY ID"),
                          {deptCode});
    while (d.next()) out << InvoiceReceiptType{TextOf(d.value(0)) + u' ' + TextOf(d.value(1)), 2};
    return out;
}

QStringList BatchChargeItems(Db& db, const QString& batchNumber, QString* message) {
    const auto batch = LoadBatch(db, batchNumber);
    // An unknown batch and a batch without items end the same way: an empty list, with the message
    // set if the caller passed a place for it.
    if (!batch || batch->itemList.isEmpty()) {
        if (message) *message = QStringLiteral("未找到收费项目");
        return {};
    }
    QStringList marks;
    QVariantList params;
    // The batch keeps its codes as a quoted list such as '01','02'. The quotes come off here
    // because the codes are bound as parameters; left on, they would be compared as part of the
    // code and match nothing.
    for (QString code : batch->itemList.split(u',', Qt::SkipEmptyParts)) {
        code = code.trimmed();
        if (code.startsWith(u'\'')) code.remove(0, 1);
        if (code.endsWith(u'\'')) code.chop(1);
        marks << QStringLiteral("?");
        params << code;
    }
    QStringList out;
    // Every item of the batch, also one ended since: its withheld receivables need their invoices.
    QSqlQuery q = db.exec(QStringLiteral("SELECT DH, XM FROM SETUPSFXM WHERE DH IN (") + marks.join(u',') +
                              QStringLiteral(") ORDER BY DH"),
                          params);
    while (q.next()) out << TextOf(q.value(0)) + u' ' + TextOf(q.value(1));
    // Entries come in code order, not in the order of the batch's list, and a code that SETUPSFXM
    // does not hold is left out silently.
    return out;
}

// The first failing test decides the message. Every item of the batch must have found a grouping
// before the groupings themselves are looked at, and only the first leftover item is named.
QString CheckGroupings(const QStringList& groupings, const QStringList& itemsLeft) {
    if (groupings.isEmpty()) return QStringLiteral("请设置开具票据的项目");
    if (!itemsLeft.isEmpty()) return itemsLeft.first() + QStringLiteral("项目没有包含，请核对！");
    for (const QString& g : groupings) {
        const InvoiceGroupingText parsed = InvoiceGroupingText::Parse(g);
        if (!g.contains(QStringLiteral(" {")) || parsed.category.isEmpty())
            return g + QStringLiteral("没有开票项目，请核对！");
        if (parsed.items.size() > kMaxGroupingItems) return g + QStringLiteral("票据明细项目超过5项，请核对！");
    }
    return {};
}

std::vector<BulkPrintRecord> GroupingRecords(const QList<WithholdingLine>& lines, const InvoiceGroupingText& grouping,
                                             const QString& monthRange, const QStringList& certKinds,
                                             const QSet<QString>& invoiced) {
    std::vector<BulkPrintRecord> out;
    const QStringList wanted = grouping.codes();
    for (int row = 0; row < lines.size(); ++row) {
        const WithholdingLine& l = lines[row];
        if (!l.withheld) continue;
        const QStringList codes = l.codes();
        // The parallel fields of a line use different separators: names are split at commas,
        // amounts and subjects at bars. Position k means the same item in codes, names and
        // subjects.
        const QStringList names = l.itemNames.split(u',');
        const QStringList amounts = l.itemAmounts.split(u'|');
        const QStringList subjects = l.subjects.split(u'|');
        BulkPrintRecord r;
        Money total;
        QStringList codeList, subjectList, amountList, nameList;
        // The grouping's order, not the line's, sets the order of items on the receipt.
        for (const QString& code : wanted) {
            const int k = int(codes.indexOf(code));
            // An item the line does not carry, or one already numbered for this line, is passed
            // over. The key has to be built exactly as InvoicedLineItems builds it: line id, bar,
            // code.
            if (k < 0 || invoiced.contains(QString::number(l.id) + u'|' + code)) continue;
            // The amounts have one extra field in front, hence k + 1. With codes 01 and 02 and
            // amounts "|10|20", code 02 is at k = 1 and its amount, "20", at position 2.
            const QString amount = amounts.value(k + 1);
            r.Lines += names.value(k) + u',' + amount + u',' + monthRange + u'|';
            // Each item adds "name,amount,range|". GroupingLinesOf reads the month range back out
            // of this text, so its layout cannot change on one side alone.
            codeList << u'\'' + code + u'\'';
            subjectList << subjects.value(k);
            amountList << amount;
            nameList << names.value(k);
            total += Money::Parse(amount);
        }
        // No item left to invoice means no record, so a second run does not produce empty
        // receipts.
        if (codeList.isEmpty()) continue;
        r.TaxItem = grouping.category;
        r.PayerKind = QStringLiteral("0 个人");
        r.PayerMobile = l.mobile;
        // The kinds are "code name" entries while the line holds the name alone. The comparison
        // uses the part after the first space, but the whole entry goes into the record; without a
        // match the field stays empty.
        for (const QString& kind : certKinds)
            if (!l.certKind.isEmpty() && kind.section(u' ', 1) == l.certKind) {
                r.PayerCertKind = kind;
                break;
            }
        r.PayerCertNumber = l.certNumber;
        r.PayerName = l.ownerName();
        r.TotalAmount = total.toString(2);
        r.ItemCodes = codeList.join(u',');
        r.SubjectCodes = subjectList.join(u',');
        r.ItemAmounts = amountList.join(u',');
        r.ItemNames = nameList.join(u',');
        // Counts all lines, the skipped ones too: if the second of three lines was not withheld,
        // the third still gets "3".
        r.SourceRow = QString::number(row + 1);
        out.push_back(r);
    }
    return out;
}

QSet<QString> InvoicedLineItems(Db& db, const QString& batchNumber) {
    QSet<QString> out;
    // One numbered receivable is enough to mark its line and item as invoiced, even if other rows
    // of the same item have no number.
    QSqlQuery q = db.exec(QStringLiteral("SELECT DISTINCT Z.扣缴清单ID, Z.ZJ_LX FROM WYZJ Z JOIN 业主银行扣缴单清单 L "
                                         "ON L.扣缴清单ID = Z.扣缴清单ID WHERE L.扣缴单编号 = ? AND Z.发票号码 IS NOT NULL"),
                          {batchNumber});
    while (q.next()) out.insert(TextOf(q.value(0)) + u'|' + TextOf(q.value(1)));
    return out;
}

namespace {
// The office's tax setting of an item, an item ended since included (its withheld rows still
// get their invoices); none: no tax.
ItemTaxSetting InvoicingTaxSetting(Db& db, const QString& officeCode, const QString& code) {
    ItemTaxSetting s;
    s.DH = code;
    // Should an office hold several settings for one item, the highest rate wins; a row with a
    // null rate is used only when there is no other.
    QSqlQuery q = db.exec(QStringLiteral("SELECT 税率, 应税科目 FROM 税控盘收费项目设置 WHERE 管理处 = ? AND DH = ? "
                                         "ORDER BY 税率 DESC NULLS LAST LIMIT 1"),
                          {officeCode, code});
    if (q.next()) {
        s.税率 = Money::FromVariant(q.value(0));
        s.应税科目 = TextOf(q.value(1));
    }
    return s;
}
}  // namespace

namespace {
// What the receipts of one grouping read once: the office's tax setting of each item, and the
// rows of the lines (key, item, amount), in key order.
struct GroupingReads {
    struct Row {
        qint64 id = 0;
        QString item;
        Money amount;
        // Null and zero differ here: an empty optional means no income was recorded, which sends
        // the whole receipt line back to the computed tax.
        std::optional<Money> income;  // as the bank's confirmation recorded it
    };
    // Keyed by item code alone, so one GroupingReads may serve only one office.
    QHash<QString, ItemTaxSetting> taxes;
    QHash<qint64, std::vector<Row>> rows;
    std::optional<std::vector<Money>> heldRates;  // every rate 税控盘收费项目设置 holds (percent)

    const std::vector<Money>& rates(Db& db) {
        // Read on first need and then kept; the optional tells "not read yet" from "read, and the
        // table holds no rate".
        if (!heldRates) {
            heldRates.emplace();
            QSqlQuery q = db.exec(QStringLiteral("SELECT DISTINCT 税率 FROM 税控盘收费项目设置 WHERE 税率 IS NOT NULL ORDER BY 税率"));
            while (q.next()) heldRates->push_back(Money::FromVariant(q.value(0)));
        }
        return *heldRates;
    }

    // The reference points into the hash, and a later insertion may move its entries. Use it
    // before asking for another item's setting.
    const ItemTaxSetting& tax(Db& db, const QString& officeCode, const QString& code) {
        auto it = taxes.find(code);
        if (it == taxes.end()) it = taxes.insert(code, InvoicingTaxSetting(db, officeCode, code));
        return *it;
    }
    // The rows of the lines, a few hundred lines a statement.
    void readRows(Db& db, const std::vector<qint64>& lineIds) {
        // Keeps the number of bound parameters in a statement bounded: 450 lines are read in three
        // statements of 200, 200 and 50.
        constexpr size_t kLinesAStatement = 200;
        for (size_t from = 0; from < lineIds.size(); from += kLinesAStatement) {
            const size_t n = std::min(kLinesAStatement, lineIds.size() - from);
            QStringList marks;
            QVariantList ids;
            for (size_t i = from; i < from + n; ++i) {
                marks << QStringLiteral("?");
                ids << lineIds[i];
                // Creates an empty entry, so that a line without receivables also counts as read
                // and GroupingLinesOf does not query it again.
                rows[lineIds[i]];
            }
            QSqlQuery q = db.exec(QStringLiteral("SELECT 扣缴清单ID, ZJ_ID, ZJ_LX, ZJ_JE, 收入 FROM WYZJ WHERE 扣缴清单ID IN (%1) ORDER BY ZJ_ID")
                                      .arg(marks.join(u',')),
                                  ids);
            while (q.next())
                rows[q.value(0).toLongLong()].push_back(
                    {q.value(1).toLongLong(), TextOf(q.value(2)), Money::FromVariant(q.value(3)),
                     q.value(4).isNull() ? std::nullopt : std::optional<Money>(Money::FromVariant(q.value(4)))});
        }
    }
};

// Unpacks a print record into receipt lines, then attaches the receivable rows to them. Tax is
// first computed at the office's present rate and replaced afterwards where the recorded incomes
// are complete.
std::vector<ReceiptLine> GroupingLinesOf(Db& db, GroupingReads& reads, const WithholdingLine& line, const BulkPrintRecord& rec,
                                         const QString& officeCode) {
    const QStringList codes = rec.ItemCodes.split(u',');
    const QStringList names = rec.ItemNames.split(u',');
    const QStringList amounts = rec.ItemAmounts.split(u',');
    const QStringList subjects = rec.SubjectCodes.split(u',');
    // Takes the range from the first item. In "A,10,M|B,20,M|" the third comma field is "M|B", and
    // its part before the bar is "M". Neither names nor range may contain a comma.
    const QString range = rec.Lines.section(u',', 2, 2).section(u'|', 0, 0);
    std::vector<ReceiptLine> out;
    for (int k = 0; k < codes.size(); ++k) {
        QString code = codes[k];
        code.remove(u'\'');
        const ItemTaxSetting& tax = reads.tax(db, officeCode, code);
        ReceiptLine l;
        l.项目 = names.value(k);
        l.金额 = Money::Parse(amounts.value(k));
        l.科目代号 = subjects.value(k);
        l.收费项目代号 = code;
        l.应税科目 = tax.应税科目;
        l.摘要 = range + names.value(k);
        l.fromReceivables = true;
        l.rateFraction = StoredRate(tax.rateFraction());
        l.税额 = LineTax(*l.金额, tax.rateFraction());
        out.push_back(l);
    }
    // The line's rows of each item, in key order: their shares of the line's net income. The
    // bank's confirmation recorded each row's share (ledger::CollectWithheldLines): the line's
    // tax is what those leave of its amount, so that the invoice keeps the tax of the day the
    // bank collected.
    if (!reads.rows.contains(line.id)) reads.readRows(db, {line.id});
    const QList<qint64> keys = line.receivables();
    const QSet<qint64> ofLine(keys.begin(), keys.end());
    std::vector<Money> recorded(out.size());
    std::vector<bool> allRecorded(out.size(), true);
    for (const GroupingReads::Row& row : reads.rows.value(line.id)) {
        // A row may point at this line and yet not be among the receivables the line lists; such a
        // row takes no part.
        if (!ofLine.contains(row.id)) continue;
        for (size_t k = 0; k < out.size(); ++k) {
            ReceiptLine& l = out[k];
            if (l.收费项目代号 != row.item) continue;
            l.zjIds.push_back(row.id);
            l.amounts.push_back(row.amount);
            // One row without a recorded income is enough to keep the computed tax for the whole
            // line, since a partial sum would make the difference too large.
            if (!row.income) allRecorded[k] = false;
            else recorded[k] += *row.income;
            // A row belongs to one receipt line only. Going on would count it again if the record
            // named the same item twice.
            break;
        }
    }
    // The line shows the rate of that day beside its tax: today's may have changed since.
    for (size_t k = 0; k < out.size(); ++k) {
        ReceiptLine& l = out[k];
        // Without the test for rows, a line that found none would have a recorded income of zero
        // and its entire amount would become tax.
        if (!allRecorded[k] || l.zjIds.empty()) continue;
        const Money amount = l.金额.value_or(Money());
        // For an amount of 106 whose rows recorded 60 and 40, the tax is 106 - 100 = 6, whatever
        // the rate is today.
        l.税额 = amount - recorded[k];
        const Money current = reads.tax(db, officeCode, l.收费项目代号).税率;
        l.rateFraction = StoredRate(ledger::RateFraction(ledger::PercentOfTax(amount, l.税额, current, reads.rates(db))));
    }
    return out;
}
}  // namespace

QString SaveGroupingReceipts(Db& db, const QList<WithholdingLine>& lines,
                             const std::vector<BulkPrintRecord>& records, const QString& collectDate,
                             const QString& officeCode, const ledger::Actor& actor, size_t receiptsAStep) {
    // A step of zero would never advance the loop below.
    receiptsAStep = std::max<size_t>(receiptsAStep, 1);
    Transaction t(db);
    try {
        // Issued and collected as the desk issues: today by the actor, who is also the cashier,
        // collected on the batch's day, of the batch's office; the number kept as printed.
        ledger::ReceiptIssue issue;
        issue.issueDate = actor.todayText();
        issue.issuer = actor.userName;
        issue.collectDate = collectDate;
        issue.payee = actor.userName;
        issue.method = QStringLiteral("银行扣缴");
        // An empty code leaves the issue's office unset instead of storing an empty text.
        if (!officeCode.isEmpty()) issue.office = officeCode;
        issue.printed = true;  // keeps the number the printing program printed
        // The receipts a step at a time inside the one transaction: a step's rows read, its
        // receipts issued and put on their rows, then let go, so that a batch of tens of
        // thousands of lines holds one step's values, not the whole batch's. A refusal in any
        // step undoes every step.
        GroupingReads reads;
        for (size_t from = 0; from < records.size(); from += receiptsAStep) {
            const size_t to = std::min(records.size(), from + receiptsAStep);
            std::vector<qint64> lineIds;
            for (size_t i = from; i < to; ++i) {
                // Text that is no number converts to 0, so the range test also drops records
                // without a usable row.
                const int row = records[i].SourceRow.toInt();
                if (row >= 1 && row <= lines.size()) lineIds.push_back(lines[row - 1].id);
            }
            // A line may stand in several records of a step. Were its id to fall into two
            // statements of readRows, its rows would be appended twice and its income counted
            // double.
            std::sort(lineIds.begin(), lineIds.end());
            lineIds.erase(std::unique(lineIds.begin(), lineIds.end()), lineIds.end());
            // Only the rows are let go; the tax settings and rates stay cached for the following
            // steps.
            reads.rows.clear();
            reads.readRows(db, lineIds);
            std::vector<ledger::ManyIssued> receipts;
            std::vector<ledger::WithheldInvoice> invoices;
            receipts.reserve(to - from);
            invoices.reserve(to - from);
            for (size_t i = from; i < to; ++i) {
                const BulkPrintRecord& rec = records[i];
                const int row = rec.SourceRow.toInt();
                if (row < 1 || row > lines.size()) continue;
                const WithholdingLine& l = lines[row - 1];
                // Taxed as the desk taxes its lines: the item's rate of the office on the line's whole
                // amount; the receipt's tax their sum; each row its share of its line's net income.
                LinesResult taxed;
                taxed.lines = GroupingLinesOf(db, reads, l, rec, officeCode);
                RecomputeTotals(taxed);
                ledger::WithheldInvoice invoice{l.id, rec.BookNumber, rec.ReceiptNumber, {}, {}};
                for (const ReceiptLine& line : taxed.lines) {
                    // The shares are indexed together with zjIds and amounts, so the three must
                    // stay in the same order.
                    const std::vector<Money> shares = IncomeShares(line);
                    for (size_t k = 0; k < line.zjIds.size(); ++k) {
                        invoice.rows.push_back({line.zjIds[k], line.amounts[k], shares[k]});
                        // Entered once per receivable row, so a code repeats when an item has
                        // several rows.
                        invoice.itemCodes << line.收费项目代号;
                    }
                }
                // The amount is the one printed, while the tax comes from the lines just rebuilt.
                // ReceiptId must already be filled in, as it names the receipt row to be issued.
                receipts.push_back({{rec.ReceiptId.toLongLong(), rec.BookNumber, rec.ReceiptNumber}, rec.PayerName,
                                    Money::Parse(rec.TotalAmount), taxed.tax, ReceiptLineRowsOf(taxed.lines)});
                invoices.push_back(std::move(invoice));
            }
            // Each receipt is written before its rows take its number: a row written on a number
            // a receipt holds leaves the database's list of unheld collections alone.
            ledger::IssueMany(db, actor, issue, receipts, WithholdingPeriods());
            ledger::InvoiceWithheldMany(db, actor, invoices);
        }
        // Reached only after the last step; a LedgerError leaves before it and the caller gets the
        // reason as text. Exceptions of other types pass through to the caller.
        t.commit();
    } catch (const ledger::LedgerError& e) {
        return e.text() + QStringLiteral("本组票据未保存");
    }
    return {};
}

QString MarkBatchInvoiced(Db& db, const QString& batchNumber, const QString& today) {
    // The condition sits in the UPDATE itself, so of two workstations marking the same batch only
    // one changes a row; the other sees no row affected and gets the message.
    db.exec(QStringLiteral("UPDATE 业主银行扣缴单 SET 发票打印日期 = ? WHERE 扣缴单编号 = ? AND 扣缴确认日期 IS NOT NULL "
                           "AND 发票打印日期 IS NULL"),
            {today, batchNumber});
    if (db.lastAffected() != 1) return QStringLiteral("扣缴单 %1 的发票已由其他工作站打印").arg(batchNumber.trimmed());
    return {};
}

// ---- The grouping editor -----------------------------------------------------------------

void InvoiceGroupingEditor::open(const QStringList& items) {
    // The categories and the chosen category are left as they are; everything that belongs to the
    // previous batch is reset.
    itemsLeft = items;
    groupings.clear();
    groupingCategory.clear();
    text.clear();
    newMode = true;
    selectedGrouping = -1;
    groupingsEnabled = true;
}

void InvoiceGroupingEditor::returnItems(const QString& groupingText) {
    // Items already in the list are not added again, so returning the same text twice does no
    // harm. Returned items go to the end, not to their old place.
    for (const QString& item : InvoiceGroupingText::Parse(groupingText).items)
        if (!itemsLeft.contains(item)) itemsLeft << item;
}

void InvoiceGroupingEditor::clickCategory(int index) {
    if (index < 0 || index >= categories.size()) return;
    selectedCategory = index;
    if (newMode) {
        const int brace = int(text.indexOf(u'{'));
        // Only the category changes and the items gathered so far stay: "A {01 x}" becomes "B {01
        // x}". With no text yet, an empty pair of braces is set up for addItem.
        text = brace < 0 ? categories[index] + QStringLiteral(" {}") : categories[index] + QStringLiteral(" ") + text.mid(brace);
        return;
    }
    // Items added to the chosen grouping but not stored go back to the list.
    if (selectedGrouping >= 0 && selectedGrouping < groupings.size()) {
        const QStringList stored = InvoiceGroupingText::Parse(groupings[selectedGrouping]).items;
        for (const QString& item : InvoiceGroupingText::Parse(text).items)
            if (!stored.contains(item) && !itemsLeft.contains(item)) itemsLeft << item;
        groupingsEnabled = true;
    }
    // If no stored grouping has this category, the text stays empty in edit mode, and addItem does
    // nothing until a grouping is chosen. If several have it, the first is taken.
    text.clear();
    selectedGrouping = -1;
    for (int i = 0; i < groupingCategory.size(); ++i)
        if (groupingCategory[i] == index) {
            clickGrouping(i);
            break;
        }
}

void InvoiceGroupingEditor::addItem(int itemIndex) {
    if (text.isEmpty() || itemIndex < 0 || itemIndex >= itemsLeft.size()) return;
    const QString item = itemsLeft[itemIndex];
    const int brace = int(text.indexOf(u'{'));
    if (brace < 0) return;
    const QString before = text.left(brace), after = text.mid(brace + 1);
    // The first item needs no comma. Later ones go in before the closing brace: "A {01 x}" plus
    // "02 y" gives "A {01 x,02 y}". The first case can leave two spaces before the brace, which
    // Parse trims away.
    if (after == QStringLiteral("}"))
        text = before + QStringLiteral(" {") + item + u'}';
    else
        text = before + u'{' + after.left(after.size() - 1) + u',' + item + u'}';
    // Taking the item off the list is what keeps it from entering a second grouping.
    itemsLeft.removeAt(itemIndex);
    // Signals that the text holds items not yet stored. clickGrouping replaces the text without
    // returning them, so the screen has to keep the list of groupings closed while this is false.
    groupingsEnabled = false;
}

void InvoiceGroupingEditor::clickGrouping(int index) {
    if (index < 0 || index >= groupings.size()) return;
    selectedGrouping = index;
    text = groupings[index];
    newMode = false;
}

void InvoiceGroupingEditor::toggleMode() {
    if (!newMode) {
        // Leaving edit mode gives back only the items added since the last store; those of the
        // stored grouping still belong to it.
        if (selectedGrouping >= 0 && selectedGrouping < groupings.size()) {
            const QStringList stored = InvoiceGroupingText::Parse(groupings[selectedGrouping]).items;
            for (const QString& item : InvoiceGroupingText::Parse(text).items)
                if (!stored.contains(item) && !itemsLeft.contains(item)) itemsLeft << item;
        }
        text.clear();
        newMode = true;
        selectedGrouping = -1;
        groupingsEnabled = true;
        return;
    }
    // Leaving new mode gives back every item of the text, because none of them is held by a stored
    // grouping.
    returnItems(text);
    text.clear();
    newMode = false;
    groupingsEnabled = true;
}

QString InvoiceGroupingEditor::store() {
    if (newMode) {
        if (text.isEmpty() || selectedCategory < 0) return QStringLiteral("请选择开票项目");
        groupings << text;
        // groupingCategory runs parallel to groupings: whatever adds or removes an entry in one
        // must do so in the other.
        groupingCategory << selectedCategory;
        // The stored grouping stays chosen: a further 确定 changes it.
        selectedGrouping = int(groupings.size()) - 1;
        newMode = false;
    } else {
        if (selectedGrouping < 0 || selectedGrouping >= groupings.size()) return QStringLiteral("请选择要修改的开票类别");
        if (text.isEmpty()) return QStringLiteral("请选择开票项目");
        groupings[selectedGrouping] = text;
        // Choosing a grouping does not move selectedCategory, which may therefore point at another
        // category. It is taken over only when it agrees with the category in the text.
        if (selectedCategory >= 0 && InvoiceGroupingText::Parse(text).category == categories.value(selectedCategory))
            groupingCategory[selectedGrouping] = selectedCategory;
    }
    groupingsEnabled = true;
    return {};
}

void InvoiceGroupingEditor::remove() {
    if (selectedGrouping < 0 || selectedGrouping >= groupings.size()) return;
    // The stored items and those added since go back.
    returnItems(groupings[selectedGrouping]);
    // Most items usually stand in both texts; returnItems adds each one only once.
    returnItems(text);
    groupings.removeAt(selectedGrouping);
    groupingCategory.removeAt(selectedGrouping);
    selectedGrouping = -1;
    text.clear();
    groupingsEnabled = true;
}
