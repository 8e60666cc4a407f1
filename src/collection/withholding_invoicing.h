#pragma once
#include "collection/bank_withholding.h"
#include "print_file/print_file.h"
#include "receipts/receipts.h"
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <vector>

class Db;

// Bulk invoicing of a confirmed withholding batch: the invoice groupings (a category and
// at most five charge items each), one receipt per withheld line and grouping handed to
// the print-file export, and the receipts recorded when it completed.

constexpr int kMaxGroupingItems = 5;

// An invoice grouping: "category {item,item}" (InvoiceGrouping).
struct InvoiceGroupingText {
    QString category;
    QStringList items;     // charge-item entries "DH XM"
    QStringList codes() const;
    static InvoiceGroupingText Parse(const QString& text);
};

// A receipt type of the invoice panel: "code name" with its ReceiptKind (4 for a type
// without pre-printed numbers, Null counted as without).
struct InvoiceReceiptType {
    QString text;
    int kind = 0;
};
QList<InvoiceReceiptType> InvoiceReceiptTypes(Db& db, const QString& deptCode);

// 获取收费项目: the batch's charge items as entries "DH XM", ended ones too; empty with
// `message` set when the batch or its items are missing.
QStringList BatchChargeItems(Db& db, const QString& batchNumber, QString* message = nullptr);

// 票据项目核对: empty when the groupings may be issued, else the message.
QString CheckGroupings(const QStringList& groupings, const QStringList& itemsLeft);

// The receipts of one grouping: one per withheld line holding any of its items whose
// receivables of those items have no receipt yet (`invoiced`: "lineId|code" already issued).
// Field 17 is the line's position in `lines` from 1.
std::vector<BulkPrintRecord> GroupingRecords(const QList<WithholdingLine>& lines, const InvoiceGroupingText& grouping,
                                             const QString& monthRange, const QStringList& certKinds,
                                             const QSet<QString>& invoiced = {});
// "lineId|code" of every line item whose receivables already carry a receipt number.
QSet<QString> InvoicedLineItems(Db& db, const QString& batchNumber);

// Records the numbered receipts of one grouping in one transaction: each receipt row (still
// unused) with its tax, its lines (each item's line at the item's rate of the office, its tax
// what the rows' net incomes recorded by the bank's confirmation leave) and its receivables' book, number and
// net income. The message when another workstation got there first (nothing written).
// Issued today by the actor, who is also the receipts' cashier; `collectDate` is the
// batch's confirmation date; the receipts name the batch's office. The receipts go
// `receiptsAStep` at a time inside the one transaction (a step's values let go before the next),
// all or none.
constexpr size_t kGroupingReceiptsAStep = 1000;
QString SaveGroupingReceipts(Db& db, const QList<WithholdingLine>& lines,
                             const std::vector<BulkPrintRecord>& records, const QString& collectDate,
                             const QString& officeCode, const ledger::Actor& actor,
                             size_t receiptsAStep = kGroupingReceiptsAStep);

// Marks the batch invoiced (only while it is awaiting its invoices).
QString MarkBatchInvoiced(Db& db, const QString& batchNumber, const QString& today);

// ---- The grouping editor -----------------------------------------------------------------

// The editor's lists, its text and its mode: new (a grouping under way, button "撤销") or
// edit (a stored grouping chosen, button "新类别").
class InvoiceGroupingEditor {
public:
    QStringList categories;   // List5
    QStringList itemsLeft;    // List4
    QStringList groupings;    // List6
    QList<int> groupingCategory;  // item data of List6: the category's index
    QString text;             // Text5
    bool newMode = true;
    int selectedCategory = -1;
    int selectedGrouping = -1;
    bool groupingsEnabled = true;

    // Opens the editor on the batch's items: no groupings, new mode.
    void open(const QStringList& items);
    void clickCategory(int index);
    void addItem(int itemIndex);        // double click in List4
    void clickGrouping(int index);
    void toggleMode();                  // 新类别 / 撤销
    // 确定: stores the text; the message when it cannot be stored.
    QString store();
    void remove();                      // 删除
    QString modeCaption() const { return newMode ? QStringLiteral("撤销") : QStringLiteral("新类别"); }

private:
    void returnItems(const QString& groupingText);
};
