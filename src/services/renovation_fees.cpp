/*
 * Holds the renovation fee grid and the lookups that fill its choices. LoadFeeRows reads the
 * stored rows, FeeGrid::load adds a blank entry row at the end, and the pick and toggle methods
 * edit cells and append a new entry row once the current one is complete. Cells stay text until
 * CheckFeeRowAmounts parses them for the collection. Grid rows count from 1, the vector behind
 * them from 0.
 */
#include "services/renovation_fees.h"
#include "common/db.h"
#include "common/values.h"
#include "ledger/ledger.h"
#include "receipts/receipts.h"
#include <QSqlQuery>
#include <algorithm>
#include <optional>

// Column 7 has no text and reads as empty, like an unknown column. The numbering must match the
// array in setCell.
QString FeeRow::cell(int c) const {
    switch (c) {
    case 0: return seq;
    case 1: return item;
    case 2: return subject;
    case 3: return quantity;
    case 4: return price;
    case 5: return amount;
    case 6: return entry;
    case 8: return book;
    case 9: return number;
    case 10: return settled;
    case 11: return id > 0 ? QString::number(id) : QString();
    default: return {};
    }
}

// Ignores column 7, the ID column 11 and anything out of range. Only the one cell changes: no
// amount is recomputed, and a new item text keeps the old subject and code.
void FeeRow::setCell(int c, const QString& text) {
    QString* cells[] = {&seq, &item, &subject, &quantity, &price, &amount, &entry, nullptr, &book, &number, &settled};
    if (c >= 0 && c < int(std::size(cells)) && cells[c]) *cells[c] = text;
}

QList<RenovationChargeItem> RenovationChargeItems(Db& db) {
    QList<RenovationChargeItem> out;
    QSqlQuery q = db.exec(QStringLiteral("SELECT X.XM, X.DH, X.对应科目, K.科目名称 FROM SETUPSFXM X "
                                         "JOIN 财务科目 K ON K.科目代号 = X.对应科目 "
                                         "WHERE X.收费类别 = '装修收费' AND X.终止日期 IS NULL ORDER BY X.DH NULLS FIRST, X.ID"));
    while (q.next()) out << RenovationChargeItem{TextOf(q.value(0)), TextOf(q.value(1)), TextOf(q.value(2)), TextOf(q.value(3))};
    return out;
}

// Receipt types come first, then the department's layouts. A type's text is its code, a blank and
// its name; FindPrintProgram, RenovationBooks and WhyNoRenovationBooks cut the code off at that
// blank, so the format cannot change here alone.
QList<ReceiptEntryChoice> RenovationReceiptEntries(Db& db, const QString& deptCode) {
    QList<ReceiptEntryChoice> out;
    QSqlQuery t = db.exec(QStringLiteral("SELECT 票据类型代号, 票据类型 FROM 票据类型 WHERE COALESCE(定额, 0) = 0 "
                                         "ORDER BY 票据类型代号 NULLS FIRST"));
    while (t.next()) out << ReceiptEntryChoice{TextOf(t.value(0)) + u' ' + TextOf(t.value(1)), false, {}};
    QSqlQuery l = db.exec(QStringLiteral("SELECT 格式名称, 编号字 FROM 票据自定义格式 WHERE 部门编号 = ? ORDER BY ID"), {deptCode});
    while (l.next()) out << ReceiptEntryChoice{TextOf(l.value(0)), true, TextOf(l.value(1))};
    return out;
}

namespace {
// The department's current printing machine for a receipt type: not ended, with a program.
// The fee list (is there a program to print with?) and the collection (how many rows a
// receipt?) ask the same question.
struct RenovationPrintMachine {
    QString program;
    int lineLimit = 12;
};
// Takes the machine with the lowest ID when several match; a missing, zero or negative 行数 counts
// as 12 rows.
std::optional<RenovationPrintMachine> CurrentPrintMachine(Db& db, const QString& deptCode, const QString& typeCode) {
    if (typeCode.isEmpty()) return std::nullopt;
    QSqlQuery q = db.exec(QStringLiteral("SELECT 软件名称, 行数 FROM 票据税控机 WHERE 使用单位 = ? AND 对应票据类型 = ? "
                                         "AND 终止日期 IS NULL AND COALESCE(软件名称, '') <> '' ORDER BY ID LIMIT 1"),
                          {deptCode, typeCode});
    if (!q.next()) return std::nullopt;
    const int lines = q.value(1).toInt();
    return RenovationPrintMachine{TextOf(q.value(0)), lines > 0 ? lines : 12};
}
}

QString FindPrintProgram(Db& db, const QString& deptCode, const QString& entryText) {
    const int blank = entryText.indexOf(u' ');
    if (blank < 0) return {};
    const auto machine = CurrentPrintMachine(db, deptCode, entryText.left(blank));
    return machine ? machine->program : QString();
}

QStringList RenovationBooks(Db& db, const QString& deptCode, const QString& entryText) {
    QStringList out;
    const BookFilter filter{BookFilter::Kind::OrdinaryOfType, entryText.section(u' ', 0, 0)};
    for (const UsableBook& b : UsableBooks(db, deptCode, filter)) out << b.book;
    return out;
}

// Tells apart two reasons for an empty RenovationBooks list: no book of the type was ever taken,
// or none is still in use. It does not test for a usable book itself, so it makes sense only when
// that list is empty.
QString WhyNoRenovationBooks(Db& db, const QString& deptCode, const QString& deptName, const QString& entryText) {
    const QString type = entryText.section(u' ', 0, 0);
    const bool taken = db.exists(QStringLiteral("SELECT 1 FROM 票据领用记录 r JOIN 票据领用清单 c ON c.领用记录编号 = r.票据领用记录编号 "
                                                "JOIN 票据入库单 b ON b.入库单编号 = c.入库单编号 WHERE b.票据类型编号 = ? AND "
                                                "(r.领用部门代号 = ? OR r.领用部门代号 IN "
                                                "(SELECT 领用部门编号 FROM 票据共用设置 WHERE 共用部门编号 = ?))"),
                                 {type, deptCode, deptCode});
    const QString dept = deptName.isEmpty() ? deptCode : deptName;
    if (!taken)
        return QStringLiteral("本部门（%1）没有领用“%2”的票据簿，不能选择票据簿。\n请先为本部门领用该类票据，或选择其他票据类型、打印票据。")
            .arg(dept, entryText);
    return QStringLiteral("本部门（%1）领用的“%2”票据簿都已核销或归还，没有在用的票据簿。\n请先为本部门领用新的票据簿，或选择其他票据类型、打印票据。")
        .arg(dept, entryText);
}

// -1 means there is no machine, unlike a machine without a line count, which gives 12.
int PrintedReceiptLineLimit(Db& db, const QString& deptCode, const QString& typeCode) {
    const auto machine = CurrentPrintMachine(db, deptCode, typeCode);
    return machine ? machine->lineLimit : -1;
}

std::vector<FeeRow> LoadFeeRows(Db& db, qint64 renovationId) {
    std::vector<FeeRow> out;
    QSqlQuery q = db.exec(QStringLiteral("SELECT ID, 收费项目, 科目编号, 数量, 单价, 金额, 票据类型, 票据打印, 票据入库单编号, 票据编号, "
                                         "处理结束, 收费项目代号 FROM 装修收款 WHERE 装修ID = ? ORDER BY ID"),
                          {renovationId});
    while (q.next()) {
        FeeRow r;
        r.id = q.value(0).toLongLong();
        r.seq = QString::number(out.size() + 1);
        r.item = TextOf(q.value(1));
        r.subject = TextOf(q.value(2));
        r.quantity = QString::number(q.value(3).toDouble(), 'f', 2);
        r.price = Money::FromVariant(q.value(4)).toString(2);
        r.amount = Money::FromVariant(q.value(5)).toString(2);
        r.entry = TextOf(q.value(6));
        r.values.printMode = q.value(7).toInt() != 0;
        r.mark = r.values.printMode ? FeeMark::Printed : FeeMark::Recorded;
        r.book = TextOf(q.value(8));
        r.number = TextOf(q.value(9));
        r.settled = q.value(10).toInt() != 0 ? QStringLiteral("OK") : QString();
        r.values.itemCode = TextOf(q.value(11));
        out.push_back(r);
    }
    return out;
}

void FeeGrid::load(std::vector<FeeRow> stored) {
    rows_ = std::move(stored);
    appendEntryRow();
}

// The old entry row becomes an ordinary row. The append can move the rows in memory, so a FeeRow
// reference taken before it must not be used afterwards; the pick and toggle methods return right
// away.
void FeeGrid::appendEntryRow() { rows_.push_back({}); }

// Sequence number, subject and print mark do not count, so a row with only these is still blank.
bool FeeRow::typed() const {
    return !item.isEmpty() || !quantity.isEmpty() || !price.isEmpty() || !amount.isEmpty() || !entry.isEmpty() ||
           !book.isEmpty() || !number.isEmpty();
}

// Gives typed cells the look LoadFeeRows gives stored ones: 3 becomes 3.00. Text that does not
// parse stays as it is, and so does a quantity with more than two decimals, such as 1.234, which
// would lose a digit.
void FeeRow::showAsStored() {
    bool ok = false;
    const Decimal q = Decimal::Parse(quantity, &ok);
    if (ok && q.scale <= 2) quantity = QString::number(q.toDouble(), 'f', 2);
    for (QString* text : {&price, &amount}) {
        const Money m = Money::Parse(*text, &ok);
        if (ok) *text = m.toString(2);
    }
}

bool FeeGrid::hasUnstored() const {
    return std::any_of(rows_.begin(), rows_.end(), [](const FeeRow& x) { return !x.stored() && x.typed(); });
}

// Catches what PlanCollection passes over, since that stops above the entry row. Once item and
// type are there, the receipt number is what remains to be asked for, because picking a layout or
// a printed type moves the entry row on.
QString FeeGrid::unfinishedEntryRow() const {
    const FeeRow& x = row(entryRow());
    if (x.stored() || !x.typed()) return {};
    const int r = entryRow();
    if (x.item.isEmpty()) return QStringLiteral("第%1行请输入收费项目。").arg(r);
    if (x.entry.isEmpty()) return QStringLiteral("第%1行（%2）请选择票据类型。").arg(r).arg(x.item);
    return QStringLiteral("第%1行（%2）请输入票据编号。").arg(r).arg(x.item);
}

void FeeGrid::pickItem(int r, const RenovationChargeItem& item) {
    FeeRow& x = row(r);
    x.item = item.name;
    x.subject = item.subject;
    x.values.itemCode = item.code;
}

// A layout is its own print program and needs no picked receipt: its book cell takes the 编号字 and
// its number cell a placeholder. A receipt type clears both cells, because they belonged to the
// earlier choice. The result tells the screen where to go next.
PickNext FeeGrid::pickEntry(int r, const ReceiptEntryChoice& entry, const QString& printProgram, bool* noProgram) {
    FeeRow& x = row(r);
    x.entry = entry.text;
    if (entry.layout) {
        x.values.printProgram = entry.text;
        x.book = entry.bookWord;
        x.number = kGeneratedNumberText;
    } else {
        x.values.printProgram = printProgram;
        x.book.clear();
        x.number.clear();
    }
    *noProgram = x.values.printProgram.isEmpty();
    if (*noProgram) {
        // Mark and printMode must change together: PlanCollection reads the mark, the steps below
        // read the mode.
        x.values.printMode = false;
        x.mark = FeeMark::Off;
    }
    if (r == entryRow()) {
        if (entry.layout || x.values.printMode) {
            appendEntryRow();
            return PickNext::NewEntryRow;
        }
        return PickNext::BookCell;
    }
    if (!x.values.printProgram.isEmpty() && x.values.printMode) return PickNext::EntryRowCell;
    return entry.layout ? PickNext::Stay : PickNext::BookCell;
}

// Returns whether a new entry row was added, not whether printing is on.
bool FeeGrid::togglePrint(int r) {
    FeeRow& x = row(r);
    if (x.stored()) return false;
    if (x.mark == FeeMark::On) {
        x.mark = FeeMark::Off;
        x.values.printMode = false;
        return false;
    }
    // The number of a printed receipt comes from the print, so a picked one is dropped; switching
    // printing off again does not bring it back. A layout's row keeps its cells, because the book
    // cell holds its 编号字.
    if (!x.generated()) {
        x.book.clear();
        x.number.clear();
        x.values.receiptId = 0;
    }
    x.mark = FeeMark::On;
    x.values.printMode = true;
    if (r == entryRow() && !x.entry.isEmpty()) {
        appendEntryRow();
        return true;
    }
    return false;
}

void FeeGrid::pickBook(int r, const QString& book) {
    FeeRow& x = row(r);
    // A number belongs to its book, so another book clears it; picking the same book again keeps
    // it.
    if (x.book != book) {
        x.number.clear();
        x.values.receiptId = 0;
    }
    x.book = book;
}

bool FeeGrid::pickNumber(int r, const QString& number, qint64 receiptId) {
    FeeRow& x = row(r);
    x.number = number;
    x.values.receiptId = receiptId;
    if (r == entryRow()) {
        appendEntryRow();
        return true;
    }
    return false;
}

// Leaves the amount alone when a cell does not parse, the price is zero or the product is out of
// range. True means the amount was written, even if it is the same. For example, 2.5 × 3.33 =
// 8.325 becomes 8.33.
bool FeeGrid::computeAmount(int r) {
    FeeRow& x = row(r);
    // Both cells whole numbers; otherwise the amount stays and the collection names the cell.
    bool quantityOk = false, priceOk = false;
    const Decimal quantity = Decimal::Parse(x.quantity.trimmed(), &quantityOk);
    const Money price = Money::Parse(x.price, &priceOk);
    if (!quantityOk || !priceOk || price.isZero()) return false;
    try {
        x.amount = price.times(quantity, 2, Money::Round::HalfUp).toString(2);
    } catch (const MoneyRangeError&) {
        return false;
    }
    return true;
}

// Unlike computeAmount, empties the amount when it cannot be computed, and works with a zero price
// too. True means the text changed, so 8.3 replaced by 8.30 counts.
bool FeeGrid::fillAmount(int r) {
    FeeRow& x = row(r);
    QString amount;
    bool quantityOk = false, priceOk = false;
    const Decimal quantity = Decimal::Parse(x.quantity, &quantityOk);
    const Decimal priceText = Decimal::Parse(x.price, &priceOk);
    if (quantityOk && priceOk && priceText.scale <= 4) {
        try {
            amount = Money::Parse(x.price).times(quantity, 2, Money::Round::HalfUp).toString(2);
        } catch (const MoneyRangeError&) {
            amount.clear();
        }
    }
    if (amount == x.amount) return false;
    x.amount = amount;
    return true;
}

bool FeeGrid::deleteRow(int r) {
    if (r < 1 || r >= entryRow() || row(r).stored()) return false;
    rows_.erase(rows_.begin() + (r - 1));
    // Deleting row 2 of 4 turns rows 3 and 4 into 2 and 3; the entry row is renumbered with them.
    for (int i = r; i <= rowCount(); ++i) row(i).seq = QString::number(i);
    return true;
}

// Checks quantity, price, amount and then their product, and stops at the first failure, leaving
// later fields at their defaults. The numbers can be relied on only when refusal is empty.
// `gridRow` serves the message alone.
FeeRowAmounts CheckFeeRowAmounts(const FeeRow& row, int gridRow) {
    FeeRowAmounts out;
    const QString at = QStringLiteral("第%1行（%2）").arg(gridRow).arg(row.item);
    bool ok = false;
    out.quantity = Decimal::Parse(row.quantity, &ok);
    if (!ok) {
        out.refusal = at + QStringLiteral("的数量“%1”不是数字，请改正。").arg(row.quantity);
        return out;
    }
    const Decimal price = Decimal::Parse(row.price, &ok);
    // Parsed as Decimal first to see the number of decimals: 1.23456 is refused.
    if (!ok || price.scale > 4) {
        out.refusal = at + QStringLiteral("的单价“%1”不是数字（最多四位小数），请改正。").arg(row.price);
        return out;
    }
    out.price = Money::Parse(row.price, &ok);
    const ledger::TypedAmount amount = ledger::ParseTypedAmount(row.amount);
    if (!amount.ok) {
        out.refusal = at + QStringLiteral("的金额：") + (amount.message.isEmpty() ? QStringLiteral("请输入金额") : amount.message);
        return out;
    }
    out.amount = amount.value;
    if (out.amount.isNegative() || out.amount.isZero()) {
        out.refusal = at + QStringLiteral("的金额必须大于零。");
        return out;
    }
    Money expected;
    try {
        expected = out.price.times(out.quantity, 2, Money::Round::HalfUp);
    } catch (const MoneyRangeError& e) {
        out.refusal = at + e.text();
        return out;
    }
    // No rounding difference is allowed: 3 × 1.115 = 3.345 is expected as 3.35, so a typed 3.34 is
    // refused.
    if (expected != out.amount)
        out.refusal = at + QStringLiteral("的金额%1与数量×单价（%2）不符，请改正。").arg(out.amount.toString(2), expected.toString(2));
    return out;
}

// The records are indexed by grid row: row 3 on an empty vector makes four slots, of which slot 3
// is filled. The record is stored after its cells have parsed, so a refusal leaves the vector as
// it was. An empty result means done, or a row number outside the grid.
QString CopyFeeRowToRecords(const FeeGrid& grid, int r, const QList<ReceiptEntryChoice>& entries,
                            std::vector<FeeReceiptLineRecord>& records) {
    if (r < 1 || r > grid.rowCount()) return {};
    const FeeRow& x = grid.row(r);
    FeeReceiptLineRecord rec;
    for (const ReceiptEntryChoice& e : entries)
        if (e.text == x.entry) {
            rec.receiptType = !e.layout;
            break;
        }
    rec.entry = x.entry;
    rec.item = x.item;
    rec.itemCode = x.values.itemCode;
    // The cells as wholes (CheckFeeRowAmounts has judged them); an empty cell counts 0.
    Decimal quantity;
    if (!x.quantity.trimmed().isEmpty()) {
        bool ok = false;
        quantity = Decimal::Parse(x.quantity.trimmed(), &ok);
        if (!ok) return QStringLiteral("第%1行（%2）的数量“%3”不是数字，请改正。").arg(r).arg(x.item, x.quantity);
    }
    rec.quantity = quantity.toDouble();
    for (const auto& [cell, money] : {std::pair{&x.price, &rec.price}, std::pair{&x.amount, &rec.amount}}) {
        const AmountResult a = ParseAmount(*cell, {.emptyIsZero = true});
        if (a.status == AmountResult::OutOfRange) return QStringLiteral("第%1行（%2）的“%3”超出金额的范围。").arg(r).arg(x.item, *cell);
        if (!a.ok()) return QStringLiteral("第%1行（%2）的“%3”不是数字，请改正。").arg(r).arg(x.item, *cell);
        if (!cell->trimmed().isEmpty()) *money = a.value;
    }
    rec.row = r;
    if (records.size() < size_t(r) + 1) records.resize(size_t(r) + 1);
    records[size_t(r)] = rec;
    return {};
}
