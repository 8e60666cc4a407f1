/*
 * Reads and writes a household's rows in 业主套内设备清单. Each writer opens a transaction, first updates
 * the household's 业主表 row to itself and goes on only if exactly one row matched, so writers of the
 * same list queue behind that row until commit. Rows then change under conditions in the WHERE
 * clause, and the affected count shows whether another workstation came first. Conflicts are
 * thrown as ConcurrencyError and bad input as HouseholdInputError, both before commit() is
 * reached.
 */
#include "households/rental_equipment.h"
#include "common/clock.h"
#include "common/db.h"
#include "common/values.h"
#include "households/household_values.h"
#include "households/register_tree.h"
#include <cmath>

namespace {
// FlatItemFrom() reads these columns by position, 0 to 13, so a column added or moved here must
// change there too.
const QString kFlatItemColumns = QStringLiteral(
    "ID, 类别, 编号, 名称, 规格型号, 单位, 数量, 形式, 开始日期, 终止日期, 备注, 产权人, 维修单位, 维修次数");
// ID comes last to break ties, so equal items keep the same order from one load to the next.
const QString kFlatItemOrder =
    QStringLiteral(" ORDER BY 形式 NULLS FIRST, 类别 NULLS FIRST, 名称 NULLS FIRST, 开始日期 NULLS FIRST, ID");

// Used both for showing a stored quantity and for comparing it in SaveFlatList(); the two must
// format alike or an untouched row would look changed.
QString FlatNumberText(const QVariant& v) { return v.isNull() ? QString() : AreaText(v.toDouble()); }

FlatItem FlatItemFrom(const QSqlQuery& q) {
    FlatItem f;
    f.id = q.value(0).toLongLong();
    f.类别 = TextOf(q.value(1));
    f.编号 = TextOf(q.value(2));
    f.名称 = TextOf(q.value(3));
    f.规格型号 = TextOf(q.value(4));
    f.单位 = TextOf(q.value(5));
    f.数量 = FlatNumberText(q.value(6));
    f.形式 = TextOf(q.value(7));
    f.开始日期 = ReadStoredDateText(q.value(8));
    f.终止日期 = ReadStoredDateText(q.value(9));
    f.备注 = TextOf(q.value(10));
    f.产权人 = TextOf(q.value(11));
    f.维修单位 = TextOf(q.value(12));
    f.维修次数 = q.value(13).isNull() ? QString() : QString::number(q.value(13).toLongLong());
    return f;
}

QList<FlatItem> ReadFlatItems(Db& db, qint64 zhId, bool presentOnly) {
    QString sql = QStringLiteral("SELECT ") + kFlatItemColumns + QStringLiteral(" FROM 业主套内设备清单 WHERE ZH_ID = ?");
    // An open end date may be stored as Null or as empty text, and both mean the item is present.
    // The updates below test it the same way.
    if (presentOnly) sql += QStringLiteral(" AND (终止日期 IS NULL OR 终止日期 = '')");
    QSqlQuery q = db.exec(sql + kFlatItemOrder, {zhId});
    QList<FlatItem> out;
    while (q.next()) out << FlatItemFrom(q);
    return out;
}

// A quantity for the database: Null when empty.
QVariant QuantityValue(const QString& text) {
    // A typed Null, so that an empty quantity is stored as unknown and not as 0.
    if (text.trimmed().isEmpty()) return QVariant(QMetaType::fromType<double>());
    return text.trimmed().toDouble();
}

// Takes household zhId for a write to its list: it must not have moved out.
void LockListHolder(Db& db, qint64 zhId) {
    // Setting ZH_ID to itself changes no data but makes the database lock the row until the
    // transaction ends. It has to come before any check or write on the list, or a check-out could
    // slip in between.
    db.exec(QStringLiteral("UPDATE 业主表 SET ZH_ID = ZH_ID WHERE ZH_ID = ? AND 退户日期 IS NULL"), {zhId});
    if (db.lastAffected() != 1)
        throw ConcurrencyError(QStringLiteral("该租户已退租或已不存在（可能刚被其他工作站处理），本次没有写入。"));
}

// 终止日期 and 维修次数 are left out, so a new row starts without an end date from here. The twelve
// columns must stay in step with InsertValues().
const QString kInsertFlatItem = QStringLiteral(
    "INSERT INTO 业主套内设备清单 (ZH_ID, 类别, 编号, 名称, 规格型号, 单位, 数量, 形式, 开始日期, 备注, 产权人, 维修单位) "
    "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
const QString kReturningId = QStringLiteral(" RETURNING ID");

// The start date is today's, whatever f.开始日期 holds; f.id and f.终止日期 are not used either.
QVariantList InsertValues(qint64 zhId, const FlatItem& f) {
    return {zhId,          TextOrNull(f.类别), TextOrNull(f.编号),   TextOrNull(f.名称),
            TextOrNull(f.规格型号), TextOrNull(f.单位), QuantityValue(f.数量), TextOrNull(f.形式),
            TodayText(),   TextOrNull(f.备注), TextOrNull(f.产权人), TextOrNull(f.维修单位)};
}

const QString kItemEndedText = QStringLiteral("该物品已归还或调换（可能刚被其他工作站处理），本次没有写入，请重新打开清单。");
}

QList<FlatItem> LoadFlatItems(Db& db, qint64 zhId) { return ReadFlatItems(db, zhId, false); }
QList<FlatItem> LoadPresentFlatItems(Db& db, qint64 zhId) { return ReadFlatItems(db, zhId, true); }

QList<FlatItem> LeasedItemsOut(Db& db, qint64 zhId) {
    QList<FlatItem> out;
    for (const FlatItem& f : LoadPresentFlatItems(db, zhId))
        if (f.形式 == kLeaseForm) out << f;
    return out;
}

// An item named 空调 with number A3, quantity 2 and unit 台 gives the line "空调（编号A3） 2台". Number and
// quantity are left out when empty, and the unit goes with the quantity.
QString LeasedItemsOutQuestion(const QList<FlatItem>& items) {
    QStringList lines;
    for (const FlatItem& f : items) {
        QString line = f.名称;
        if (!f.编号.trimmed().isEmpty()) line += QStringLiteral("（编号%1）").arg(f.编号.trimmed());
        if (!f.数量.isEmpty()) line += u' ' + f.数量 + f.单位;
        lines << line;
    }
    return QStringLiteral("该租户租赁的以下物品尚未退回：\n") + lines.join(u'\n') +
           QStringLiteral("\n请先收回这些物品并作还回处理。仍要办理退租吗？");
}

QString FlatItemStateText(const FlatItem& item) {
    QString t;
    if (!item.终止日期.isEmpty()) t = QStringLiteral("在") + item.终止日期 + QStringLiteral("退回 ");
    return t + QStringLiteral("维修次数：") + item.维修次数;
}

// Returns no value when the text is acceptable: empty, or a finite number from 0 up. The isfinite
// test turns away text that converts to infinity or NaN. With row 3, "-2" as a number gives
// "第3行的数量(费)“-2”不能为负数，请核对！"; with row 0 the row prefix is dropped.
std::optional<QString> CheckQuantity(const QString& text, int row) {
    if (text.trimmed().isEmpty()) return std::nullopt;
    const bool number = IsNumberText(text) && std::isfinite(text.trimmed().toDouble());
    if (number && text.trimmed().toDouble() >= 0) return std::nullopt;
    const QString what = number ? QStringLiteral("数量(费)“%1”不能为负数，请核对！").arg(text)
                                : QStringLiteral("数量(费)“%1”不是数字，请核对！").arg(text);
    return row > 0 ? QStringLiteral("第%1行的").arg(row) + what : what;
}

QList<qint64> SaveFlatList(Db& db, qint64 zhId, const FlatListSave& save) {
    // Checked before the transaction opens, so a mistyped quantity neither takes the lock nor
    // writes part of the list.
    for (const QList<FlatItem>* list : {&save.updates, &save.inserts})
        for (const FlatItem& f : *list)
            if (auto problem = CheckQuantity(f.数量)) throw HouseholdInputError(*problem);
    Transaction t(db);
    LockListHolder(db, zhId);
    // The conditions keep this to standard rows of this household. The count is not checked: a row
    // already gone is passed over.
    for (qint64 id : save.replacedStandard)
        db.exec(QStringLiteral("DELETE FROM 业主套内设备清单 WHERE ID = ? AND ZH_ID = ? AND 形式 = ?"),
                {id, zhId, kStandardForm});
    // Keys are collected in the order of save.inserts, because FlatSheet::saved() hands them out
    // by position.
    QList<qint64> keys;
    for (const FlatItem& f : save.inserts) keys << db.insertReturningId(kInsertFlatItem + kReturningId, InsertValues(zhId, f));
    for (int i = 0; i < save.updates.size(); ++i) {
        const FlatItem& f = save.updates[i];
        const FlatItem& was = i < save.updatesAsRead.size() ? save.updatesAsRead[i] : f;
        // Written only while the row holds what the list showed (the household's row lock
        // keeps every other writer of its list out meanwhile).
        QSqlQuery now = db.exec(QStringLiteral("SELECT 编号, 数量, 备注 FROM 业主套内设备清单 WHERE ID = ? AND ZH_ID = ?"),
                                {f.id, zhId});
        // Compares the same three columns that the update below writes. One mismatch throws, which
        // abandons the inserts and deletes made above as well.
        if (!now.next() || TextOf(now.value(0)) != was.编号 || FlatNumberText(now.value(1)) != was.数量
            || TextOf(now.value(2)) != was.备注)
            throw ConcurrencyError(QStringLiteral("物品“%1”已被其他工作站修改或删除，本次保存没有写入，请重新打开清单。")
                                       .arg(f.名称));
        db.exec(QStringLiteral("UPDATE 业主套内设备清单 SET 数量 = ?, 备注 = ?, 编号 = ? WHERE ID = ?"),
                {QuantityValue(f.数量), TextOrNull(f.备注), TextOrNull(f.编号), f.id});
    }
    t.commit();
    return keys;
}

void DeleteFlatItem(Db& db, qint64 zhId, qint64 id) {
    Transaction t(db);
    LockListHolder(db, zhId);
    // Tested under the lock, so the form cannot be changed by another writer of the list between
    // this check and the delete.
    if (db.exists(QStringLiteral("SELECT 1 FROM 业主套内设备清单 WHERE ID = ? AND 形式 = ?"), {id, kStandardForm}))
        throw HouseholdInputError(QStringLiteral("标配物品不能删除"));
    db.exec(QStringLiteral("DELETE FROM 业主套内设备清单 WHERE ID = ? AND ZH_ID = ?"), {id, zhId});
    t.commit();
}

void ReturnFlatItem(Db& db, qint64 zhId, qint64 id, const QString& date, const QString& reason) {
    Transaction t(db);
    LockListHolder(db, zhId);
    db.exec(QStringLiteral("UPDATE 业主套内设备清单 SET 终止日期 = ?, 备注 = ? "
                           "WHERE ID = ? AND ZH_ID = ? AND (终止日期 IS NULL OR 终止日期 = '')"),
            {date, reason, id, zhId});
    // Zero rows means the item is gone, belongs to another household or already has an end date;
    // an earlier end date is therefore not overwritten.
    if (db.lastAffected() != 1) throw ConcurrencyError(kItemEndedText);
    t.commit();
}

// Reason 损坏 and number A7 give "损坏 [A7]".
QString ExchangeNote(const QString& reason, const QString& number) {
    return reason + QStringLiteral(" [") + number + u']';
}

// Cuts at the first "[" and drops one closing "]". From "损坏 [A7]" come "损坏 ", with its blank, and
// "A7".
std::pair<QString, QString> SplitExchangeNote(const QString& note) {
    const qsizetype at = note.indexOf(u'[');
    if (at < 0) return {note, QString()};
    QString number = note.mid(at + 1);
    if (number.endsWith(u']')) number.chop(1);
    return {note.left(at), number};
}

qint64 ExchangeFlatItem(Db& db, qint64 zhId, qint64 id, const QString& date, const QString& reason,
                        const FlatItem& replacement) {
    Transaction t(db);
    LockListHolder(db, zhId);
    db.exec(QStringLiteral("UPDATE 业主套内设备清单 SET 终止日期 = ?, 备注 = ? "
                           "WHERE ID = ? AND ZH_ID = ? AND (终止日期 IS NULL OR 终止日期 = '')"),
            {date, ExchangeNote(reason, replacement.编号), id, zhId});
    if (db.lastAffected() != 1) throw ConcurrencyError(kItemEndedText);
    FlatItem fresh = replacement;
    // The exchange note belongs to the ended row, so the replacement starts with an empty one.
    fresh.备注.clear();
    const qint64 key = db.insertReturningId(kInsertFlatItem + kReturningId, InsertValues(zhId, fresh));
    t.commit();
    return key;
}

int ApplyStandardKit(Db& db, qint64 zhId, const QList<FlatItem>& kit) {
    Transaction t(db);
    // Stricter than LockListHolder(): the household must be marked 新进户. The update locks the row
    // in the same way.
    db.exec(QStringLiteral("UPDATE 业主表 SET ZH_ID = ZH_ID WHERE ZH_ID = ? AND 说明 = ?"), {zhId, QStringLiteral("新进户")});
    if (db.lastAffected() != 1)
        throw ConcurrencyError(QStringLiteral("该户已不是本房间的当前租户（可能刚被其他工作站作退租处理），没有引用。"));
    db.exec(QStringLiteral("DELETE FROM 业主套内设备清单 WHERE ZH_ID = ? AND 形式 = ? AND (终止日期 IS NULL OR 终止日期 = '')"),
            {zhId, kStandardForm});
    // Read before the inserts, since lastAffected() speaks of the latest statement.
    const int replaced = db.lastAffected();
    db.execEachRow(kInsertFlatItem, int(kit.size()),
                   [&](int i, QVariantList& v) { v << InsertValues(zhId, kit[i]); });
    t.commit();
    return replaced;
}
