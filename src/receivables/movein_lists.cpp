/*
 * Reads and writes the move-in charge lists and their items, and turns the item editor's texts
 * into an item. An item row refers to its list by 代号, not by ID, so that code ties the two tables
 * together. Input goes through a Check function, then MoveInItemFrom, and the caller fills in
 * listCode before writing. A write that meets another workstation's change throws ConcurrencyError
 * before the commit.
 */
#include "receivables/movein_lists.h"
#include "common/db.h"
#include "common/values.h"

QList<MoveInList> LoadMoveInLists(Db& db, const QString& office) {
    QSqlQuery q = db.exec(QStringLiteral("SELECT ID, 代号, 名称 FROM 进户收费清单 WHERE 管理处 = ? ORDER BY 代号 NULLS FIRST, ID"),
                          {office});
    QList<MoveInList> out;
    while (q.next()) out << MoveInList{q.value(0).toLongLong(), TextOf(q.value(1)), TextOf(q.value(2))};
    return out;
}

QList<MoveInItemChoice> LoadMoveInItemChoices(Db& db) {
    // The inner join drops an item whose 对应科目 is not in 财务科目. COALESCE makes a Null 终止日期 count as
    // empty; an item with any date there is left out, even a date still to come.
    QSqlQuery q = db.exec(QStringLiteral("SELECT X.DH, X.XM, K.科目名称, X.对应科目 FROM SETUPSFXM X "
                                         "JOIN 财务科目 K ON K.科目代号 = X.对应科目 "
                                         "WHERE X.收费类别 = ? AND COALESCE(X.终止日期, '') = '' ORDER BY X.DH"),
                          {kMoveInCategory});
    QList<MoveInItemChoice> out;
    while (q.next())
        out << MoveInItemChoice{TextOf(q.value(0)), TextOf(q.value(1)), TextOf(q.value(2)), TextOf(q.value(3))};
    return out;
}

namespace {
// ItemFrom reads these columns by position, so a column added or moved here must be changed there
// too.
const QString kItemColumns =
    QStringLiteral("ID, 代号, 项目编号, 项目名称, 对应科目, 对应科目编号, 金额, 按面积, 按数量, 默认数量, 票据类型");

MoveInListItem ItemFrom(const QSqlQuery& q) {
    MoveInListItem i;
    i.id = q.value(0).toLongLong();
    i.listCode = TextOf(q.value(1));
    i.itemCode = TextOf(q.value(2));
    i.itemName = TextOf(q.value(3));
    i.subjectName = TextOf(q.value(4));
    i.subjectCode = TextOf(q.value(5));
    i.amount = Money::FromVariant(q.value(6));
    // 按面积 wins if a row has both flags; a row with neither stays Fixed.
    if (q.value(7).toInt() == 1) i.pricing = MoveInPricing::ByArea;
    else if (q.value(8).toInt() == 1) i.pricing = MoveInPricing::ByQuantity;
    if (!q.value(9).isNull()) i.defaultQuantity = q.value(9).toDouble();
    i.receiptType = TextOf(q.value(10));
    return i;
}

// Gives the ten values in the column order shared by the INSERT and the UPDATE, without the ID.
// Pricing becomes two flags: ByArea 1 and 0, ByQuantity 0 and 1, Fixed 0 and 0.
QVariantList ItemValues(const MoveInListItem& i) {
    return {i.listCode,
            i.itemCode,
            i.itemName,
            TextOrNull(i.subjectName),
            TextOrNull(i.subjectCode),
            QVariant::fromValue(i.amount),
            i.pricing == MoveInPricing::ByArea ? 1 : 0,
            i.pricing == MoveInPricing::ByQuantity ? 1 : 0,
            i.defaultQuantity ? QVariant(*i.defaultQuantity) : QVariant(QMetaType::fromType<double>()),
            TextOrNull(i.receiptType)};
}

// Takes the list's row, so that its deletion waits for this write or has happened.
void LockMoveInList(Db& db, const QString& code) {
    // Changes no value. It must run inside the caller's transaction, and a count of 0 means that
    // no list has this code any more.
    db.exec(QStringLiteral("UPDATE 进户收费清单 SET ID = ID WHERE 代号 = ?"), {code});
    if (db.lastAffected() < 1) throw ConcurrencyError(kListGoneText);
}
}

QList<MoveInListItem> LoadMoveInListItems(Db& db, const QString& listCode) {
    QSqlQuery q = db.exec(QStringLiteral("SELECT %1 FROM 进户收费清单明细 WHERE 代号 = ? ORDER BY ID").arg(kItemColumns),
                          {listCode});
    QList<MoveInListItem> out;
    while (q.next()) out << ItemFrom(q);
    return out;
}

std::optional<MoveInListProblem> CheckNewMoveInList(Db& db, const QString& code, const QString& name) {
    if (code.trimmed().isEmpty()) return MoveInListProblem{QStringLiteral("请输入代号")};
    if (name.trimmed().isEmpty()) return MoveInListProblem{QStringLiteral("请输入名称")};
    // The office is not part of the test: items carry only the code, so two offices sharing one
    // would mix their items.
    if (db.exists(QStringLiteral("SELECT 1 FROM 进户收费清单 WHERE 代号 = ?"), {code}))
        return MoveInListProblem{kListCodeTakenText};
    return std::nullopt;
}

qint64 AddMoveInList(Db& db, const QString& office, const QString& code, const QString& name) {
    try {
        return db.insertReturningId(
            QStringLiteral("INSERT INTO 进户收费清单 (管理处, 代号, 名称) VALUES (?, ?, ?) RETURNING ID"), {office, code, name});
    } catch (const DbError& e) {
        // Another workstation can take the code between the check and this insert; the clerk then
        // reads the same text as from the check.
        if (e.isUniqueViolation()) throw ConcurrencyError(kListCodeTakenText);
        throw;
    }
}

void DeleteMoveInList(Db& db, qint64 id) {
    Transaction t(db);
    // Items go first, because their code is looked up through the list row, which must still
    // exist.
    db.exec(QStringLiteral("DELETE FROM 进户收费清单明细 WHERE 代号 IN (SELECT 代号 FROM 进户收费清单 WHERE ID = ?)"), {id});
    db.exec(QStringLiteral("DELETE FROM 进户收费清单 WHERE ID = ?"), {id});
    t.commit();
}

std::optional<MoveInListProblem> CheckMoveInItem(bool itemChosen, const QString& amountText,
                                                 const QString& defaultQuantityText) {
    if (!itemChosen) return MoveInListProblem{QStringLiteral("请选择收费项目")};
    const AmountResult a = ParseAmount(amountText);
    // Rounded before the zero test because the rounded amount is what gets stored: 0.004 becomes
    // 0.00 and is refused.
    if (!a.ok() || a.value.RoundTo(2).isZero()) {
        if (a.status == AmountResult::OutOfRange) return MoveInListProblem{a.message()};
        return MoveInListProblem{QStringLiteral("请输入金额")};
    }
    if (!defaultQuantityText.trimmed().isEmpty()) {
        bool ok = false;
        Decimal::Parse(defaultQuantityText.trimmed(), &ok);
        if (!ok) return MoveInListProblem{QStringLiteral("默认数量必须是数字")};
    }
    return std::nullopt;
}

MoveInListItem MoveInItemFrom(const MoveInItemChoice& item, const QString& amountText, MoveInPricing pricing,
                              const QString& defaultQuantityText, const QString& receiptType) {
    MoveInListItem i;
    i.itemCode = item.code;
    i.itemName = item.name;
    i.subjectName = item.subjectName;
    i.subjectCode = item.subjectCode;
    // The parse status is not looked at here, so the texts must have passed CheckMoveInItem.
    i.amount = ParseAmount(amountText).value.RoundTo(2);
    i.pricing = pricing;
    if (!defaultQuantityText.trimmed().isEmpty()) i.defaultQuantity = Decimal::Parse(defaultQuantityText.trimmed()).toDouble();
    i.receiptType = receiptType;
    return i;
}

qint64 AddMoveInItem(Db& db, const MoveInListItem& item) {
    Transaction t(db);
    LockMoveInList(db, item.listCode);
    const qint64 id = db.insertReturningId(
        QStringLiteral("INSERT INTO 进户收费清单明细 (代号, 项目编号, 项目名称, 对应科目, 对应科目编号, 金额, 按面积, 按数量, "
                       "默认数量, 票据类型) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?) RETURNING ID"),
        ItemValues(item));
    t.commit();
    return id;
}

void UpdateMoveInItem(Db& db, const MoveInListItem& item, const MoveInListItem& asRead) {
    Transaction t(db);
    QSqlQuery q = db.exec(QStringLiteral("SELECT %1 FROM 进户收费清单明细 WHERE ID = ?").arg(kItemColumns), {asRead.id});
    // Compares every field with what the clerk was shown. If 100.00 was read and another
    // workstation has since saved 120.00, this throws and nothing is written.
    if (!q.next() || !(ItemFrom(q) == asRead)) throw ConcurrencyError(kListItemChangedText);
    QVariantList params = ItemValues(item);
    // The ID goes last, to match the placeholder in the WHERE clause.
    params << asRead.id;
    db.exec(QStringLiteral("UPDATE 进户收费清单明细 SET 代号 = ?, 项目编号 = ?, 项目名称 = ?, 对应科目 = ?, 对应科目编号 = ?, 金额 = ?, "
                           "按面积 = ?, 按数量 = ?, 默认数量 = ?, 票据类型 = ? WHERE ID = ?"),
            params);
    if (db.lastAffected() != 1) throw ConcurrencyError(kListItemChangedText);
    t.commit();
}

// Deleting an item that is already gone raises no error, as the affected count is not looked at.
void DeleteMoveInItem(Db& db, qint64 id) { db.exec(QStringLiteral("DELETE FROM 进户收费清单明细 WHERE ID = ?"), {id}); }

QString TwoDecimals(double v) { return QString::number(v, 'f', 2); }
