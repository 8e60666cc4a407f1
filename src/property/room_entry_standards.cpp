/*
 * Reads and writes the charge standards of one room in WYZJ_TZ, and works out a graded standard's
 * monthly amount from a floor area. Each write runs in a Transaction of its own whose commit comes
 * last, after the checks. The two adding functions also lock the room and look for a current row
 * before they share one insert. The loaders and the amount functions change no data.
 */
#include "property/room_entry_standards.h"
#include "common/clock.h"
#include "common/db.h"
#include "property/entry_values.h"

QList<RoomStandardItem> LoadRoomStandardItems(Db& db) {
    // NULLS FIRST is spelled out because SQLite sorts nulls first by default and PostgreSQL sorts
    // them last; with it both give the same order.
    QSqlQuery q = db.exec(QStringLiteral("SELECT i.DH, i.XM, k.科目名称, i.对应科目 FROM SETUPSFXM i "
                                         "JOIN 财务科目 k ON i.对应科目 = k.科目代号 "
                                         "WHERE i.收费类别 = ? AND i.终止日期 IS NULL ORDER BY i.DH NULLS FIRST"),
                          {QStringLiteral("日常收费")});
    QList<RoomStandardItem> out;
    while (q.next()) out << RoomStandardItem{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString()};
    return out;
}

QList<RoomStandard> LoadRoomStandards(Db& db, qint64 sId) {
    // The inner join leaves out a standard whose item code is not in SETUPSFXM, while the left
    // join keeps one without a finance subject, with empty subject texts. 终止日期 is not tested, so
    // standards of ended items are still listed.
    QSqlQuery q = db.exec(QStringLiteral("SELECT t.TZ_ID, t.TZ_LX, i.XM, k.科目名称, k.科目代号, t.TZ_JE FROM WYZJ_TZ t "
                                         "JOIN SETUPSFXM i ON t.TZ_LX = i.DH "
                                         "LEFT JOIN 财务科目 k ON i.对应科目 = k.科目代号 "
                                         "WHERE t.S_ID = ? AND t.Histroy = 0 ORDER BY t.TZ_ID"),
                          {sId});
    QList<RoomStandard> out;
    while (q.next()) {
        RoomStandard s;
        s.TZ_ID = q.value(0).toLongLong();
        s.itemCode = q.value(1).toString();
        s.itemName = q.value(2).toString();
        s.subjectName = q.value(3).toString();
        s.subjectCode = q.value(4).toString();
        s.amount = Money::FromVariant(q.value(5));
        out << s;
    }
    return out;
}

namespace {
// Relies on the caller for the transaction, the checks and the commit. TZ_JE keeps the sign of the
// amount and TZ_BZJETZS takes its absolute value: -5 is stored as -5 and 5.
qint64 InsertStandard(Db& db, qint64 sId, const QString& itemCode, Money amount) {
    return db.insertReturningId(QStringLiteral("INSERT INTO WYZJ_TZ (S_ID, TZ_TZRQ, TZ_JE, TZ_BZJETZS, TZ_LX, TZ_SM, Histroy) "
                                               "VALUES (?, ?, ?, ?, ?, ?, 0) RETURNING TZ_ID"),
                                {sId, TodayText(), QVariant::fromValue(amount), QVariant::fromValue(amount.abs()), itemCode,
                                 QStringLiteral("新增")});
}

// Saves of a room's standards take turns on the room (as the standards screens' do);
// SQLite's write transaction holds the whole file already.
void RoomStandardsLockRoom(Db& db, qint64 sId) {
    // The row lock lasts until the transaction ends, so it has to be taken inside one and before
    // RoomHasCurrentStandard. Taken later, two saves could both find no row and both go on to
    // insert.
    if (db.dialect().isPostgres()) db.exec(QStringLiteral("SELECT S_ID FROM 室表 WHERE S_ID = ? FOR UPDATE"), {sId});
}

// A null itemCode, the default, asks for a current standard of any item; a non-null code, even an
// empty one, asks for that item alone.
bool RoomHasCurrentStandard(Db& db, qint64 sId, const QString& itemCode = {}) {
    return itemCode.isNull()
               ? db.exists(QStringLiteral("SELECT 1 FROM WYZJ_TZ WHERE S_ID = ? AND Histroy = 0"), {sId})
               : db.exists(QStringLiteral("SELECT 1 FROM WYZJ_TZ WHERE S_ID = ? AND TZ_LX = ? AND Histroy = 0"),
                           {sId, itemCode});
}

// Gives -1 both when the standard does not exist and when its S_ID is null, so callers test for a
// negative value.
qint64 RoomOfStandard(Db& db, qint64 tzId) {
    QVariant v = db.scalar(QStringLiteral("SELECT S_ID FROM WYZJ_TZ WHERE TZ_ID = ?"), {tzId});
    return v.isNull() ? -1 : v.toLongLong();
}
}

qint64 AddRoomStandard(Db& db, qint64 sId, const QString& itemCode, Money amount) {
    // The message is built up front because two paths use it: the check under the lock, and
    // WordUniqueViolation around the whole save.
    const QVariant name = db.scalar(QStringLiteral("SELECT XM FROM SETUPSFXM WHERE DH = ?"), {itemCode});
    const QString present = itemCode + u' ' + name.toString() + QStringLiteral("已经存在，不能新增！");
    return WordUniqueViolation(present, [&] {
        Transaction t(db);
        CheckRoomWritable(db, sId);
        RoomStandardsLockRoom(db, sId);
        if (RoomHasCurrentStandard(db, sId, itemCode)) throw DuplicateRowError(present);
        qint64 id = InsertStandard(db, sId, itemCode, amount);
        t.commit();
        return id;
    });
}

void ChangeRoomStandardAmount(Db& db, qint64 tzId, Money amount) {
    Transaction t(db);
    qint64 sId = RoomOfStandard(db, tzId);
    if (sId < 0) throw ConcurrencyError(kStandardDeletedText);
    CheckRoomWritable(db, sId);
    db.exec(QStringLiteral("UPDATE WYZJ_TZ SET TZ_JE = ? WHERE TZ_ID = ?"), {QVariant::fromValue(amount), tzId});
    // The row was found above but can be deleted by another connection before the update; no
    // affected row means that happened, and the throw skips the commit.
    if (db.lastAffected() != 1) throw ConcurrencyError(kStandardDeletedText);
    t.commit();
}

void DeleteRoomStandard(Db& db, qint64 tzId) {
    Transaction t(db);
    qint64 sId = RoomOfStandard(db, tzId);
    if (sId < 0) return;
    // A room for which no office is found does not stop the delete; the office check applies only
    // when there is one.
    std::optional<QString> office = OfficeOfRoom(db, sId);
    if (office) CheckPropertyEditable(db, *office);
    db.exec(QStringLiteral("DELETE FROM WYZJ_TZ WHERE TZ_ID = ?"), {tzId});
    t.commit();
}

// The precision text selects the number of decimals. At 1.25 per square metre and 89.5 square
// metres the product is 111.875, which gives 112 for 元, 111.9 for 角 and 111.88 for 分.
std::optional<Money> GradedMonthlyAmount(double area, const RoomGradedStandard& g) {
    int decimals = -1;
    if (g.precision == QStringLiteral("元")) decimals = 0;
    else if (g.precision == QStringLiteral("角")) decimals = 1;
    else if (g.precision == QStringLiteral("分")) decimals = 2;
    if (decimals < 0) return std::nullopt;
    return g.perSquareMetre.times(Decimal::FromDouble(area), decimals, Money::Round::HalfUp);
}

QString GradedAmountText(Money amount, const QString& precision) {
    if (precision == QStringLiteral("元")) return amount.toString(0);
    if (precision == QStringLiteral("角")) return amount.toString(1);
    return amount.toString(2);
}

QString GradedStandardLine(const RoomGradedStandard& g, double area) {
    QString line = QStringLiteral("收费项目：") + g.itemCode + u' ' + g.itemName + QStringLiteral(" 标准：")
                   + PlainNumberText(g.perSquareMetre.toDouble()) + QStringLiteral("元/月.平方米") + QStringLiteral(" 每月应收：");
    // With a precision that GradedMonthlyAmount does not know, the line ends after the 每月应收 label,
    // without a figure.
    if (std::optional<Money> m = GradedMonthlyAmount(area, g)) line += GradedAmountText(*m, g.precision);
    return line;
}

bool AddGradedFirstStandard(Db& db, qint64 sId, const QString& itemCode, Money amount) {
    try {
        Transaction t(db);
        CheckRoomWritable(db, sId);
        RoomStandardsLockRoom(db, sId);
        // A current standard of any item blocks the graded one, not just one of the same item.
        if (RoomHasCurrentStandard(db, sId)) return false;
        InsertStandard(db, sId, itemCode, amount);
        t.commit();
        return true;
    } catch (const DbError& e) {
        // Another workstation added the room's first standard of the item meanwhile.
        if (e.isUniqueViolation()) return false;
        throw;
    }
}
