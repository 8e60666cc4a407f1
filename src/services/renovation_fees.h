#pragma once
#include "common/money.h"
#include <QList>
#include <QString>
#include <QStringList>
#include <vector>

class Db;

// The fees and deposits of a renovation (装修收款) as the renovation screen's fee grid holds
// them: the grid's state apart from its widgets.

// The print mark of a row (column 7): unsaved rows are blue, stored rows grey.
enum class FeeMark {
    Off,      // unsaved, the receipt is recorded, not printed (Image1)
    On,       // unsaved, the system prints the receipt (Image2)
    Printed,  // stored, its receipt was printed (Image3)
    Recorded, // stored, its receipt was recorded without printing (Image4)
};

// The hidden values of a row.
struct FeeRowValues {
    QString itemCode;      // SETUPSFXM.DH
    bool printMode = false;
    QString printProgram;  // of the receipt type, or the layout's name
    qint64 receiptId = 0;  // 票据.ID of the number picked
};

inline const QString kGeneratedNumberText = QStringLiteral("<自动生成>");

struct FeeRow {
    QString seq;                                                 // 0 序
    QString item, subject, quantity, price, amount, entry;       // 1-6
    QString book, number;                                        // 8, 9
    QString settled;                                             // 10 "OK"
    qint64 id = 0;                                               // 11
    FeeMark mark = FeeMark::Off;
    FeeRowValues values;
    bool stored() const { return mark == FeeMark::Printed || mark == FeeMark::Recorded; }
    bool generated() const { return number == kGeneratedNumberText; }
    // Anything typed or picked on the row.
    bool typed() const;
    // The stored row's amounts as stored: quantity and amounts with two decimals.
    void showAsStored();
    // The text of grid column c (1-6, 8-11).
    QString cell(int c) const;
    void setCell(int c, const QString& text);
};

// A charge item of List1.
struct RenovationChargeItem {
    QString name, code, subject, subjectName;
};
// Active items of 收费类别 '装修收费' whose subject is in 财务科目.
QList<RenovationChargeItem> RenovationChargeItems(Db& db);

// An entry of List2: a receipt type ("code name") or a layout of the department.
struct ReceiptEntryChoice {
    QString text;
    bool layout = false;
    QString bookWord;  // a layout's 编号字
    QString typeCode() const { return layout ? QString() : text.section(u' ', 0, 0); }
};
// The receipt types without quota by code, then the department's layouts.
QList<ReceiptEntryChoice> RenovationReceiptEntries(Db& db, const QString& deptCode);
// The printing program of the department's current machine (not ended) for the type whose code
// begins the entry text; empty when there is none.
QString FindPrintProgram(Db& db, const QString& deptCode, const QString& entryText);
// The books of the type (code before the entry's first blank) the department may use: its own,
// then those of the departments sharing theirs.
QStringList RenovationBooks(Db& db, const QString& deptCode, const QString& entryText);
// Why RenovationBooks is empty, in words: the department (and those sharing theirs) never took
// a book of the type, or every book it took is used up, returned or written off.
QString WhyNoRenovationBooks(Db& db, const QString& deptCode, const QString& deptName, const QString& entryText);
// The rows per printed receipt of that same machine (12 when it names none); -1 when the
// department has no current machine with a program for the type.
int PrintedReceiptLineLimit(Db& db, const QString& deptCode, const QString& typeCode);

// The stored fee rows of a registration, in the order stored.
std::vector<FeeRow> LoadFeeRows(Db& db, qint64 renovationId);

// What a pick on the entry row did.
enum class PickNext {
    Stay,            // nothing follows
    NewEntryRow,     // a new entry row was appended; its 收费项目 cell comes next
    EntryRowCell,    // the entry row's cell in the same column comes next
    BookCell,        // the row's 票据簿编号 cell comes next (offer the book list)
};

// The grid: rows from grid row 1; the last row is the entry row.
class FeeGrid {
public:
    FeeGrid() { rows_.push_back({}); }
    // The stored rows, then an empty entry row.
    void load(std::vector<FeeRow> stored);
    int rowCount() const { return int(rows_.size()); }   // grid rows below the header
    int entryRow() const { return rowCount(); }          // grid row number of the entry row
    FeeRow& row(int gridRow) { return rows_[size_t(gridRow - 1)]; }
    const FeeRow& row(int gridRow) const { return rows_[size_t(gridRow - 1)]; }

    void pickItem(int r, const RenovationChargeItem& item);
    // A receipt entry with its printing program (empty: none). Returns what comes next; a
    // receipt type without a program turns print mode off (`noProgram` set for the message).
    PickNext pickEntry(int r, const ReceiptEntryChoice& entry, const QString& printProgram, bool* noProgram);
    // Toggles the print mark of an unsaved row; true when an entry row was appended.
    bool togglePrint(int r);
    void pickBook(int r, const QString& book);
    // True when an entry row was appended (the pick was on the entry row).
    bool pickNumber(int r, const QString& number, qint64 receiptId);
    // Enter in 单价: 金额 = 数量 x 单价 (each the number its text begins with), to the fen, half
    // away from zero; nothing when the unit price reads 0. True when the amount was set.
    bool computeAmount(int r);
    // As the clerk types 数量 or 单价: 金额 = 数量 x 单价 when both are numbers (unit price at
    // most four decimals), to the fen, half away from zero; else 金额 is emptied. True when
    // 金额 changed.
    bool fillAmount(int r);
    // Removes an unsaved row above the entry row and numbers the rows below it again.
    bool deleteRow(int r);
    // Rows that 保存相关收费数据 has not stored yet: any typed row, the entry row included.
    bool hasUnstored() const;
    // Why the entry row's typed line cannot be stored yet (what it lacks); empty when nothing
    // is typed on it.
    QString unfinishedEntryRow() const;
    // A stored row settled by a refund.
    void settle(int r) { row(r).settled = QStringLiteral("OK"); }

private:
    void appendEntryRow();
    std::vector<FeeRow> rows_;
};

// The exact values of a fee row, or the refusal naming its row: quantity, unit price and amount
// must be numbers, the amount whole fen, above zero, and equal to quantity x unit price.
struct FeeRowAmounts {
    Decimal quantity;
    Money price, amount;
    QString refusal;
};
FeeRowAmounts CheckFeeRowAmounts(const FeeRow& row, int gridRow);

// A fee row taken as a receipt line (添加票据信息).
struct FeeReceiptLineRecord {
    bool receiptType = false;  // its receipt entry is a receipt type (not a layout)
    QString entry, item, itemCode;
    Money price;               // 单价 (column 4)
    double quantity = 0;       // 数量 (column 3)
    Money amount;              // 金额 (column 5)
    int row = 0;
};
// Copies grid row `r` into `records` at position `r`; the list grows to it and keeps its other
// records. A cell is read by the number it begins with (0 when none). The refusal when an
// amount is out of range (nothing copied), else empty.
QString CopyFeeRowToRecords(const FeeGrid& grid, int r, const QList<ReceiptEntryChoice>& entries,
                            std::vector<FeeReceiptLineRecord>& records);
