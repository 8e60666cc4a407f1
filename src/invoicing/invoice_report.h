#pragma once
#include "common/money.h"
#include "common/offices.h"
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class Db;

// The invoicing detail report (frm开票数据统计): the receipt lines an office's
// department issued over a range of issue dates.

// The choices of the report's lists.
struct InvoiceReportItem {
    QString code;  // SETUPSFXM.DH
    QString name;  // XM
};
struct InvoiceReportCategory {
    QString name;  // 收费类别
    QList<InvoiceReportItem> items;
};
struct InvoiceReportType {
    QString code, name;  // 票据类型代号, 票据类型
    bool taxControl = false;
};
// Offices whose 商用物业 is 0 or 2 (those of the user's department without gAllOffices).
QList<OfficeEntry> LoadInvoiceReportOffices(Db& db);
// Every charge item (ended ones too) under its category, both ascending.
QList<InvoiceReportCategory> LoadInvoiceReportItems(Db& db);
// Every receipt type, ascending by code.
QList<InvoiceReportType> LoadInvoiceReportTypes(Db& db);

struct InvoiceDetailQuery {
    QString officeCode;             // 设置管理处.GYD_DH
    QDate from, to;                 // issue dates, both days included
    QStringList itemCodes;          // 收费项目代号 to list
    QStringList typeCodes;          // 票据入库单.票据类型编号 to list
    QStringList methods;            // 票据.收款方式 to list; empty: none
    bool allMethods = false;        // "选择全部": every receipt, whatever its method or none yet
    bool uncollectedOnly = false;   // only receipts without 收款日期
};

// The listed lines, kept as values: each text stands once in the list's store of texts
// (books, items, clerks and days once for all lines, a receipt's texts once for its lines),
// lines and receipts name theirs by number, amounts are Money. The grid and the export make
// a cell's text when they draw or write it. Copies share the lines; a list never changes.
class InvoiceDetailList;

// One line of a list, read through the list (valid while a copy of the list lives).
class InvoiceDetailLine {
public:
    QString 入库单编号() const;
    QString 票据编号() const;  // with "(换票)" on an invoice that replaced an exchanged receipt
    QString 付款人() const;
    QString 项目() const;
    QString 摘要() const;      // in square brackets; empty when the line has none
    QString 开票日期() const;  // "YYYY-MM-DD", empty when not set
    QString 开票人() const;
    QString 收款日期() const;
    bool exchange() const;
    Money 金额() const;        // a line without an amount counts as 0.00
    std::optional<Money> 税额() const;
    QString amountText() const { return 金额().toString(2); }
    QString taxText() const;
    // The receipt the line belongs to (its lines stand together): equal for lines of one receipt.
    qsizetype receipt() const;

private:
    friend class InvoiceDetailList;
    InvoiceDetailLine(const InvoiceDetailList& list, qsizetype i) : list_(&list), i_(i) {}
    const InvoiceDetailList* list_;
    qsizetype i_;
};

class InvoiceDetailList {
public:
    qsizetype size() const;
    bool isEmpty() const { return size() == 0; }
    InvoiceDetailLine operator[](qsizetype i) const { return {*this, i}; }

    class const_iterator {
    public:
        const_iterator(const InvoiceDetailList& list, qsizetype i) : list_(&list), i_(i) {}
        InvoiceDetailLine operator*() const { return (*list_)[i_]; }
        const_iterator& operator++() {
            ++i_;
            return *this;
        }
        bool operator==(const const_iterator& o) const { return i_ == o.i_; }

    private:
        const InvoiceDetailList* list_;
        qsizetype i_;
    };
    const_iterator begin() const { return {*this, 0}; }
    const_iterator end() const { return {*this, size()}; }

    struct Data;

private:
    friend class InvoiceDetailLine;
    friend class InvoiceDetailBuilder;
    std::shared_ptr<const Data> d_;
};

// The texts of a receipt as read (the list marks the number of an exchange invoice).
struct InvoiceDetailReceiptTexts {
    QString 入库单编号, 票据编号, 付款人;
    QString 开票日期, 收款日期;  // as stored: the day is their first ten characters
    QString 开票人;
    bool exchange = false;
};

// Builds a list from lines read in any order; `take` puts them in the listed order:
// ordered by book, number and payer, the invoices that replaced exchanged receipts after all
// other lines, and each receipt's lines together in the order they were written (by line ID).
class InvoiceDetailBuilder {
public:
    InvoiceDetailBuilder();
    ~InvoiceDetailBuilder();
    InvoiceDetailBuilder(const InvoiceDetailBuilder&) = delete;
    InvoiceDetailBuilder& operator=(const InvoiceDetailBuilder&) = delete;

    // Makes receipt `id` the one the next lines belong to; false when it is new, and then
    // addReceipt must give its texts before the next line.
    bool useReceipt(qint64 id);
    void addReceipt(const InvoiceDetailReceiptTexts& texts);
    // A line of the current receipt (amounts rounded to fen here).
    void addLine(qint64 lineId, const QString& item, const std::optional<QString>& summary, Money amount,
                 std::optional<Money> tax);
    qsizetype size() const;
    InvoiceDetailList take();

private:
    struct State;
    std::unique_ptr<State> s_;
};

inline const QString kExchangeMark = QStringLiteral("(换票)");

// Called while rows are read, with the count read so far; false stops the reading.
using InvoiceReportProgress = std::function<bool(int rowsRead)>;

// The lines of the office's department in the range, filtered by item, receipt type,
// payment method and collection; voided, refunded and replacement receipts left out, and the
// red letters that cancel a replacement receipt or the receipt it replaced. Red letters of
// other receipts are listed as they are, and lower the totals.
// In the listed order (InvoiceDetailBuilder). Replacement and exchange receipts are matched
// by book and number together. Stopped by `progress`, it lists nothing.
InvoiceDetailList ListInvoiceDetail(Db& db, const InvoiceDetailQuery& query, const InvoiceReportProgress& progress = {});

struct InvoiceDetailTotals {
    Money amount, tax;  // a line without tax adds 0
};
InvoiceDetailTotals SumInvoiceDetail(const InvoiceDetailList& records);

// The sub-title line of an export: "日期范围:" + from + "至" + to, as "yyyy年MM月dd日".
QString InvoiceReportDateRange(const QDate& from, const QDate& to);
