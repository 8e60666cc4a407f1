#pragma once
#include <QByteArray>
#include <QList>
#include <QString>

// The buyer rows of the invoice dialog, as they stand.
struct InvoiceBuyer {
    QString name;        // 名称
    QString taxNumber;   // 纳税人税别号
    QString address;     // 地址、电话
    QString bank;        // 开户行及账号
    QString remark;      // 备注
};

// One line of the invoice, the cell texts of the dialog's line grid.
struct InvoiceLine {
    QString itemName;    // column 0
    QString spec;        // 1
    QString unit;        // 2
    QString quantity;    // 3
    QString unitPrice;   // 4, tax included
    QString amount;      // 5, tax included
    QString rate;        // 6, a decimal fraction
    QString tax;         // 7, shown only
    QString goodsCode;   // 8
};

// A cell's value before tax: the cell's leading number divided by (1 + the
// rate's leading number), rounded half away from zero to six decimals.
QString InvoiceNetOfTax(const QString& cell, const QString& rateCell);

// The import document as text (CR LF lines, GBK declaration); every value escaped.
QString BuildInvoiceImportXml(const QString& exportNumber, const InvoiceBuyer& buyer, const QList<InvoiceLine>& lines,
                              const QString& userName, const QString& goodsCodeVersion);

// Writes the document encoded in GBK as "<number>.XML" in `folder`, replacing a
// file of that name. Returns the message to show, or empty; `path` gets the full name.
QString WriteInvoiceImportFile(const QString& folder, const QString& exportNumber, const QString& xml,
                               QString* path = nullptr);

// The outcome of the tax-control program's result line.
struct InvoiceResult {
    bool readable = false;   // the line had the pieces the rule needs
    bool issued = false;     // result code not 0
    QString invoiceNumber;
};
InvoiceResult ParseInvoiceResultLine(const QString& line);
// Reads the first line of "<number>_开票结果.txt" in `folder`; unreadable when missing.
InvoiceResult ReadInvoiceResultFile(const QString& folder, const QString& exportNumber, bool* found = nullptr);

extern const QString kInvoiceExportFailed;   // "批量导出失败"
