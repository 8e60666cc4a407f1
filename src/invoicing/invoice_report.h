#pragma once
#include "common/money.h"
#include "common/offices.h"
#include <QDate>
#include <QExplicitlySharedDataPointer>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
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

// What the listed lines of one receipt share (held once, however many lines it has).
struct InvoiceDetailReceipt : QSharedData {
    qint64 id = 0;  // 票据.ID
    QString 入库单编号;
    QString 票据编号;      // with "(换票)" on an invoice that replaced an exchanged receipt
    QString 付款人;
    QString 开票日期, 收款日期;  // "YYYY-MM-DD", empty when not set
    QString 开票人;
    bool exchange = false;
};

// One listed receipt line. Amounts are the shown two-decimal values.
struct InvoiceDetailRecord {
    QExplicitlySharedDataPointer<const InvoiceDetailReceipt> receipt;
    QString 项目;
    QString 摘要;          // in square brackets; empty when the line has none
    Money 金额;            // a line without an amount counts as 0.00
    std::optional<Money> 税额;

    const QString& 入库单编号() const { return receipt->入库单编号; }
    const QString& 票据编号() const { return receipt->票据编号; }
    const QString& 付款人() const { return receipt->付款人; }
    const QString& 开票日期() const { return receipt->开票日期; }
    const QString& 收款日期() const { return receipt->收款日期; }
    const QString& 开票人() const { return receipt->开票人; }
    bool exchange() const { return receipt->exchange; }
    QString amountText() const { return 金额.toString(2); }
    QString taxText() const { return 税额 ? 税额->toString(2) : QString(); }
};
// Lists of a year of an office hold hundreds of thousands of lines: they grow and reorder
// without copying each line's texts.
Q_DECLARE_TYPEINFO(InvoiceDetailRecord, Q_RELOCATABLE_TYPE);

inline const QString kExchangeMark = QStringLiteral("(换票)");

// Called while rows are read, with the count read so far; false stops the reading.
using InvoiceReportProgress = std::function<bool(int rowsRead)>;

// The lines of the office's department in the range, filtered by item, receipt type,
// payment method and collection; voided, refunded and replacement receipts left out.
// Ordered by book, number and payer; the invoices that replaced exchanged receipts
// come after all other lines. Replacement and exchange receipts are matched by book
// and number together. Stopped by `progress`, it lists nothing.
QList<InvoiceDetailRecord> ListInvoiceDetail(Db& db, const InvoiceDetailQuery& query,
                                             const InvoiceReportProgress& progress = {});

// Puts lines read in any order in the listed order (above); `lineIds` holds each line's ID,
// the order in which the lines were written. Each receipt is one shared object.
void OrderInvoiceDetail(QList<InvoiceDetailRecord>& lines, const std::vector<qint64>& lineIds);

struct InvoiceDetailTotals {
    Money amount, tax;  // a line without tax adds 0
};
InvoiceDetailTotals SumInvoiceDetail(const QList<InvoiceDetailRecord>& records);

// The sub-title line of an export: "日期范围:" + from + "至" + to, as "yyyy年MM月dd日".
QString InvoiceReportDateRange(const QDate& from, const QDate& to);
