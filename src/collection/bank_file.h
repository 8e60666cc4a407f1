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
    // The answer to the COMMIT was lost and the export could not be read back: the message says
    // it is not known whether the batch was recorded exported.
    bool unknown = false;
    QString message;
    QString path;
};
// The name of a batch's file: the batch's serial, or when another batch's file (of any office
// of the merchant, in any state) has that name, the next serial of the merchant and day that
// none has; a serial whose reply already lies in the folder is passed over too.
QString FreeBankFileName(Db& db, const QString& merchant, const QDate& date, int serial, const QString& folder);

// Writes the batch's file into the folder (made when missing) under FreeBankFileName, then
// records the export on the batch, which must still be unexported; the file takes its name
// only with the export recorded. A file of that name already in the folder (one no batch
// holds) is replaced only when `replace` (given its path) says so; otherwise the export is
// refused, naming the file. Exports take turns (two workstations at once: the later is told
// the other exported first), and each first settles what cut-short exports left in the folder
// (TidyBankFolder). When the answer to the COMMIT is lost, what the database holds is read
// back before the result says anything.
using BankFileReplace = std::function<bool(const QString& path)>;
BankExportResult ExportBankFile(Db& db, const QString& batchNumber, const QString& merchant,
                                const QString& businessType, const QString& folder, const QString& userCode,
                                const QDateTime& now, const BankFileReplace& replace = {});
// Settles what this database's exports cut short (a program ended, a machine stopped) left
// beside the bank files, whole workbooks a clerk or an upload might send: a workbook on its way
// is removed, an older file moved aside goes back under its name unless a batch records a file
// of that name (by the name, in whatever spelling of the folder). What other databases' exports
// left, the files a batch records and any other file stay. Touches the database only when there
// may be something to settle.
void TidyBankFolder(Db& db, const QString& folder);
// The name under which an export of this database leaves, beside the bank file `fileName`, the
// workbook on its way to that name (`older` false) or the older file it moved aside (`older`
// true): the name with the database's mark and ".part" or ".old".
QString BankLeftoverName(Db& db, const QString& fileName, bool older);
// The question before a file of the bank's name is replaced, and the refusal when it is not.
QString BankFileReplaceQuestion(const QString& path);
QString BankFileKeptText(const QString& path);

// ---- The reply -------------------------------------------------------------------------------

// The check of a chosen reply file against the batch's file; empty when it is the reply.
QString CheckReplyFile(const QString& chosenPath, const QString& exportedPath);
// A reply answers one batch. Where another batch's file has the same name (files exported
// before names were kept apart), the reply is taken only for the batch written last under the
// name, and only when it is newer than that file; otherwise refused in words. Empty when taken.
QString CheckReplyAnswers(Db& db, const WithholdingBatch& batch, const QString& chosenPath);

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
    // The reply rows that match no line: "第n行" and the row's line number, account, fen and
    // code as the bank wrote them.
    QStringList unmatchedRows;
    // "银行反馈信息导入完成\n\n总数：…" with the counts (the rows themselves are listed apart,
    // under unmatchedHeading(): there may be thousands).
    QString summary() const;
    static QString unmatchedHeading();
};
// Reads the first sheet: from row 2, column A the line number, E the account, K the
// amount in fen, T the result code, each as text (a code stored as a number keeps its
// four digits). A row answers the line of its number when account and amount agree.
// Throws XlsxError, in words, when the file cannot be read or is too large to be a reply
// to these lines (its sheet is not parsed then).
BankReply ReadBankReply(const QString& path, const QList<WithholdingLine>& lines);
