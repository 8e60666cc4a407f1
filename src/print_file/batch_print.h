#pragma once
#include "print_file/print_file.h"
#include "receipts/receipts.h"
#include <QString>
#include <memory>
#include <vector>

class Db;

// The role word of the bank-withholding caller and the answer of a completed batch.
inline const QString kBankWithholdingPrintRole = QStringLiteral("银行扣缴处理");
inline const QString kBatchPrintDone = QStringLiteral("批处理完成");

// What the bank-withholding screen hands to frm打印文件导出 for one receipt group:
// the receipts (the dialog writes the payer fields, book, number, row ID and printed
// number into them) and the channel of the answer: *done is set when the batch was
// completed ("批处理完成"); left false, the caller disregards the records.
struct BulkPrintRequest {
    QString role = kBankWithholdingPrintRole;
    QString receiptTypeCode;   // 票据入库单.票据类型编号 of the books offered
    QString receiptTypeName;   // shown after each book; may be empty
    std::shared_ptr<std::vector<BulkPrintRecord>> records = std::make_shared<std::vector<BulkPrintRecord>>();
    std::shared_ptr<bool> done = std::make_shared<bool>(false);
};

// The batch while the dialog holds it: receipts numbered from 1, five grid rows each.
class BatchPrintState {
public:
    explicit BatchPrintState(std::shared_ptr<std::vector<BulkPrintRecord>> records);

    int count() const { return int(records_->size()); }
    BulkPrintRecord& record(int k) { return (*records_)[size_t(k - 1)]; }
    const BulkPrintRecord& record(int k) const { return (*records_)[size_t(k - 1)]; }
    const std::vector<BulkPrintRecord>& records() const { return *records_; }
    std::vector<BatchGridRow> gridRows() const { return BatchGridRows(*records_); }
    // The receipt of a grid row (0-based, below the header); 0 outside.
    int receiptOfRow(int gridRow) const;

    // Rows tied ("pclok") once the first numbering ran.
    bool numbered() const { return numbered_; }
    // The receipt numbering goes on from (1-based).
    int nextToNumber() const { return next_; }

    // Ties the receipts from nextToNumber() on, in order, to the book's unused
    // receipts. When the book runs out, the receipt left without a row becomes the
    // next to number and false is returned.
    bool numberFrom(const QString& book, const std::vector<FreeNumber>& unused);

    // Another receipt of the batch (not k) holds this receipt of the book.
    bool conflict(int k, const QString& book, const QString& number) const;

    void savePayer(int k, const QString& kind, const QString& mobile, const QString& name, const QString& certKind,
                   const QString& certNumber);
    // `pickedBook` is the book of a number picked in the panel; empty keeps the record's book.
    void saveNumber(int k, const QString& number, const QString& actual, const QString& receiptId,
                    const QString& pickedBook);

private:
    std::shared_ptr<std::vector<BulkPrintRecord>> records_;
    bool numbered_ = false;
    int next_ = 1;
};

// "第k份票据没有确认票据编号" before anything is written, or another check's message.
QString CheckBatchCompletion(const std::vector<BulkPrintRecord>& records);
// Stores every printed number (null when empty) in one transaction; each row must still
// be the unused receipt of its book and number, otherwise nothing is written and the
// message names the receipt. Empty when done.
QString CompleteBatchPrint(Db& db, const std::vector<BulkPrintRecord>& records);
