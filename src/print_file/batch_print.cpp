/*
 * Keeps the receipts of a bulk print matched to the unused numbers of receipt books and finally
 * records those numbers in the ledger. BatchPrintState edits the record list it shares with its
 * creator, so changes are visible there at once. Numbering may take several books, and single
 * records can be changed afterwards; CompleteBatchPrint then checks the list and stores it as a
 * whole.
 */
#include "print_file/batch_print.h"
#include "ledger/receipts.h"
#include "common/db.h"
#include "common/values.h"
#include <QHash>

BatchPrintState::BatchPrintState(std::shared_ptr<std::vector<BulkPrintRecord>> records)
    : records_(records ? std::move(records) : std::make_shared<std::vector<BulkPrintRecord>>()) {}

// With five lines per receipt, rows 0 to 4 give 1 and row 5 gives 2. Receipts count from 1, which
// leaves 0 free to mean none.
int BatchPrintState::receiptOfRow(int gridRow) const {
    if (gridRow < 0 || gridRow >= count() * kPrintFileMaxLines) return 0;
    return gridRow / kPrintFileMaxLines + 1;
}

// With three receipts and two unused numbers, receipts 1 and 2 are filled, next_ becomes 3 and the
// result is false. The next call, with another book's list, starts at receipt 3 and at the front
// of that list.
bool BatchPrintState::numberFrom(const QString& book, const std::vector<FreeNumber>& unused) {
    numbered_ = true;
    size_t n = 0;
    for (int k = next_; k <= count(); ++k) {
        if (n >= unused.size()) {
            next_ = k;
            return false;
        }
        BulkPrintRecord& r = record(k);
        r.ReceiptNumber = unused[n].number;
        r.ActualReceiptNumber.clear();
        r.ReceiptId = QString::number(unused[n].id);
        r.BookNumber = book;
        ++n;
    }
    return true;
}

// Book and number are compared together, and receipt k is skipped so that it may keep its own
// number.
bool BatchPrintState::conflict(int k, const QString& book, const QString& number) const {
    for (int i = 1; i <= count(); ++i)
        if (i != k && record(i).BookNumber == book && record(i).ReceiptNumber == number) return true;
    return false;
}

void BatchPrintState::savePayer(int k, const QString& kind, const QString& mobile, const QString& name,
                                const QString& certKind, const QString& certNumber) {
    BulkPrintRecord& r = record(k);
    r.PayerKind = kind;
    r.PayerMobile = mobile;
    r.PayerName = name;
    r.PayerCertKind = certKind;
    r.PayerCertNumber = certNumber;
}

void BatchPrintState::saveNumber(int k, const QString& number, const QString& actual, const QString& receiptId,
                                 const QString& pickedBook) {
    BulkPrintRecord& r = record(k);
    r.ReceiptNumber = number;
    r.ActualReceiptNumber = actual;
    r.ReceiptId = receiptId;
    if (!pickedBook.isEmpty()) r.BookNumber = pickedBook;
}

QString CheckBatchCompletion(const std::vector<BulkPrintRecord>& records) {
    // Maps a receipt ID to the 1-based position that holds it, so the message can name both
    // receipts of a clash.
    QHash<QString, int> holder;
    for (size_t i = 0; i < records.size(); ++i) {
        const int k = int(i) + 1;
        const QString& id = records[i].ReceiptId;
        if (id.isEmpty()) return QStringLiteral("第%1份票据没有确认票据编号").arg(k);
        if (holder.contains(id))
            return QStringLiteral("第%1份票据与第%2份票据确认的是同一张票据，请重新确认票据编号").arg(k).arg(holder[id]);
        holder.insert(id, k);
    }
    return {};
}

QString CompleteBatchPrint(Db& db, const std::vector<BulkPrintRecord>& records) {
    if (const QString msg = CheckBatchCompletion(records); !msg.isEmpty()) return msg;
    Transaction t(db);
    for (size_t i = 0; i < records.size(); ++i) {
        const BulkPrintRecord& r = records[i];
        try {
            // The printed numbers record no actor.
            ledger::RecordPrintedNumber(db, ledger::Actor(), {r.ReceiptId.toLongLong(), r.BookNumber, r.ReceiptNumber},
                                        r.ActualReceiptNumber);
        } catch (const ledger::LedgerError&) {
            // Returning here skips commit(), so the numbers recorded for earlier receipts in this
            // loop are not kept either.
            return QStringLiteral("第%1份票据（%2 %3）已被其他工作站使用或作废，本批未保存任何数据，请重新确认票据编号")
                .arg(int(i) + 1)
                .arg(r.BookNumber, r.ReceiptNumber);
        }
    }
    t.commit();
    return {};
}
