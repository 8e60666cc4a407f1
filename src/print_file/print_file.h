#pragma once
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <array>
#include <vector>

// The print file of the outside receipt-printing program: a copy of a template
// workbook (.xlsx) whose sheet "GDDSFP" takes one row per receipt line from row 2
// on. Columns A to J carry the receipt on the row of its first line, K to M each line.

inline const QString kPrintFileSheet = QStringLiteral("GDDSFP");
constexpr int kPrintFileMaxLines = 5;

// One receipt of the single mode, as the dialog's entry fields hold it.
struct SinglePrintData {
    QString taxItem;       // Text3: "0706 租赁业"
    QString invoiceKind;   // Text4
    bool organisation = false;  // Option1(0) 单位, else 个人
    QString mobile;        // Text5
    QString payer;         // Text6
    QString certKind;      // Text7
    QString certNumber;    // Text8
    QString total;         // Text14, as the caller wrote it
    QString note;          // Text13
    // Text12: 0-4 descriptions, 5-9 amounts, 10-14 remarks of lines 1 to 5.
    std::array<QString, 15> lines;
    QString item(int n) const { return lines[size_t(n - 1)]; }        // n = 1..5
    QString amount(int n) const { return lines[size_t(n + 4)]; }
    QString remark(int n) const { return lines[size_t(n + 9)]; }
    QString payerKind() const;   // "1 单位" or "0 个人"
};

// One receipt of a bank-withholding batch. `lines` holds one group per charge item:
// name, amount and month range joined by ",", each group ended by "|".
struct BulkPrintRecord {
    QString TaxItem, PayerKind, PayerMobile, PayerCertKind, PayerCertNumber, PayerName;
    QString BookNumber, ReceiptNumber, ReceiptId, ActualReceiptNumber;
    QString TotalAmount, Lines, ItemCodes, SubjectCodes, ItemAmounts, ItemNames, SourceRow;
};

// One line of a batch receipt, as the batch grid shows it.
struct BulkPrintLine { QString item, amount, remark; };
// The groups of a record's `Lines` (all of them; the grid shows at most five).
std::vector<BulkPrintLine> BulkPrintLines(const BulkPrintRecord& record);

// One row of the batch grid below its header: five per receipt.
struct BatchGridRow {
    int receipt = 0;   // 1-based position in the batch
    QString item, amount, remark;
};
std::vector<BatchGridRow> BatchGridRows(const std::vector<BulkPrintRecord>& records);

// The checks before a file is written; empty when the data pass, else the one message.
QString CheckSinglePrintData(const SinglePrintData& d);
// The batch check also refuses a receipt of more than five items: its file would carry
// five lines under the total of all of them.
QString CheckBatchPrintData(const QString& taxItem, const QString& invoiceKind,
                            const std::vector<BulkPrintRecord>& records);

// The file name of a single print file: the payer without blanks and line breaks and
// without characters a file name cannot hold; empty when nothing is left.
QString SinglePrintFileName(const QString& payer);
QString BatchPrintFileName(const QDateTime& now);   // 批处理票据打印文件YYYYMMDDHHMMSS.xls

// Empty when the template can be used: an existing .xlsx workbook with a sheet
// named exactly "GDDSFP". A workbook of the old binary format is refused.
QString CheckPrintTemplate(const QString& templatePath);

struct PrintFileResult {
    bool ok = false;
    QString path;      // the file made (kept by the dialog as its current print file)
    QString message;   // why no file was made
};
// Checks the data and the template, replaces any file of that name in the folder by a
// copy of the template and fills it. Nothing is deleted or copied when a check fails.
PrintFileResult ExportSinglePrintFile(const QString& templatePath, const QString& folder, const SinglePrintData& d);
PrintFileResult ExportBatchPrintFile(const QString& templatePath, const QString& folder, const QString& taxItem,
                                     const QString& invoiceKind, const std::vector<BulkPrintRecord>& records,
                                     const QDateTime& now);

// The template the program ships: "票据打印模板.xlsx" in the program's folder, written
// with its heading row when it is missing. Returns its path, empty when it cannot be written.
QString EnsureDefaultPrintTemplate();

// ---- Settings file "票据模板文件.ini" and pick lists -----------------------------------------

struct PrintFileSettings {
    QString templatePath, outputFolder, taxItem, invoiceKind, payeeName, payeeCertNumber, taxOffice, payerCertKind;
};
// Each line is one value, taken whole (a comma stays); a missing file or lines leave fields empty.
PrintFileSettings ReadPrintFileSettings();
// Rewrites all eight lines at once (CR LF, GBK). Returns the message to show, or empty.
QString SavePrintFileSettings(const PrintFileSettings& s);
QString PrintFileSettingsPath();

QStringList PrintFileInvoiceKinds();   // List1
QStringList PrintFileTaxItems();       // List2, 47 entries
QStringList PrintFileCertKinds();      // List3
QStringList PrintFilePayerKinds();     // List5
