#pragma once
#include <QString>
#include <optional>

class Db;

// The office's numbering of tax-control exchanges: prefix (编号字) and the
// number the next exchange gets (起始编号), both in 设置管理处.
struct InvoiceNumbering {
    std::optional<qint64> prefix;
    std::optional<qint64> next;
};

// Prefix in plain digits followed by the number with at least eight digits.
QString InvoiceExportNumber(qint64 prefix, qint64 number);

// The panel's preview line for the typed prefix and next number.
QString InvoiceNumberPreview(const QString& prefixText, const QString& nextText);

InvoiceNumbering ReadInvoiceNumbering(Db& db, const QString& officeCode);

// The texts the numbering panel opens with: "888" and "1" where nothing is set.
std::pair<QString, QString> InvoiceNumberingTexts(const InvoiceNumbering& numbering);

// Checks and stores the typed prefix and next number of an office in one
// transaction. Returns the message to show, or an empty text when stored.
QString SaveInvoiceNumbering(Db& db, const QString& officeCode, const QString& prefixText, const QString& nextText);

// One exchange's number, taken for good: the counter moves on in the same
// statement that reads it, so no two workstations get the same number and a
// cancelled exchange never hands its number out again.
struct TakenInvoiceNumber {
    qint64 prefix = 0;
    qint64 number = 0;
    QString text() const { return InvoiceExportNumber(prefix, number); }
};
// Empty when the office has no prefix yet (no numbering rule).
std::optional<TakenInvoiceNumber> TakeInvoiceExportNumber(Db& db, const QString& officeCode);

extern const QString kInvoiceNoNumberingRule;
// The highest number the office's counter (设置管理处.起始编号, a 32-bit column) gives out:
// the counter then holds one more.
inline constexpr qint64 kInvoiceCounterMax = 2147483646;
// The message when the counter has given out its last number.
extern const QString kInvoiceNumbersUsedUp;
