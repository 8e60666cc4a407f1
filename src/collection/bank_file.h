#pragma once
#include "collection/bank_withholding.h"
#include "common/xlsx.h"
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

class Db;

// The bank's two workbooks: the collection file written for a batch (sheet "数据", a
// header row, one text row per line, amounts in fen) and the reply read back.

inline const QString kBankFileSheet = QStringLiteral("数据");

// The folder of the bank files: [BankWithholding] Folder of the settings, else
// "银行代收文件" in the user's documents.
QString BankFileFolder();

// The file name, the name the bank's service receives: merchant number, "_S02", the date
// YYYYMMDD, "_", the batch serial with five digits, ".xlsx".
QString BankFileName(const QString& merchant, const QDate& date, int serial);
// The reply's name: the file name with "_rnt" before its ending.
QString BankReplyName(const QString& fileName);

// Fen of an amount, exact (an amount of whole fen is expected; more places round half up).
inline qint64 Fen(Money amount) { return amount.cents(); }

// Columns A to L of line n (from 1) in the bank's file, as text.
QStringList BankFileLineCells(const WithholdingLine& line, int n);
// The sheet written for the lines.
XlsxSheet BankCollectionSheet(const QList<WithholdingLine>& lines, const QString& merchant, const QDate& date,
                              const QString& businessType);

struct BankExportResult {
    bool ok = false;
    QString message;
    QString path;
};
// Writes the batch's file into the folder (made when missing), then records the export on
// the batch, which must still be unexported; the file is removed again when it was not
// recorded. A file of that name already in the folder is replaced only when `replace`
// (given its path) says so; otherwise the export is refused, naming the file.
using BankFileReplace = std::function<bool(const QString& path)>;
BankExportResult ExportBankFile(Db& db, const QString& batchNumber, const QString& merchant,
                                const QString& businessType, const QString& folder, const QString& userCode,
                                const QDateTime& now, const BankFileReplace& replace = {});
// The question before a file of the bank's name is replaced, and the refusal when it is not.
QString BankFileReplaceQuestion(const QString& path);
QString BankFileKeptText(const QString& path);

// ---- The reply -------------------------------------------------------------------------------

// The check of a chosen reply file against the batch's file; empty when it is the reply.
QString CheckReplyFile(const QString& chosenPath, const QString& exportedPath);

// What one line of the batch gets from the reply.
struct ReplyLineResult {
    bool matched = false;   // a reply row with its line number, account and amount
    bool withheld = false;  // the code "0000"
    QString code;           // as text
    QString reason;         // the code's item of 扣缴返回码表; empty for unknown codes
};
struct BankReply {
    QList<ReplyLineResult> lines;   // in the order of the batch lines
    int matched = 0, withheld = 0, failed = 0, unmatched = 0;
    QStringList unmatchedRows;      // "第n行" of reply rows that match no line
    // "银行反馈信息导入完成\n\n总数：…" with the four counts.
    QString summary() const;
};
// Reads the first sheet: from row 2, column A the line number, E the account, K the
// amount in fen, T the result code, each as text (a code stored as a number keeps its
// four digits). A row answers the line of its number when account and amount agree.
// Throws XlsxError, in words, when the file cannot be read or is too large to be a reply
// to these lines (its sheet is not parsed then).
BankReply ReadBankReply(const QString& path, const QList<WithholdingLine>& lines);
