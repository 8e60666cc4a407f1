/*
 * Moves buildings between the table 楼表 and BuildingFields, which holds every value as text, and
 * lists buildings for selection. Loading turns columns into display text; saving checks the texts,
 * converts them to typed values or Null and writes them in one transaction. Both directions share
 * kColumns, and Values must deliver its entries in that order. An update first takes the row, then
 * reads it again, compares it with the caller's copy and checks the office lock before it writes,
 * so these steps must keep their order.
 */
#include "property/building_entry.h"
#include "common/clock.h"
#include "common/values.h"
#include "common/db.h"
#include "common/session.h"
#include "common/text_order.h"
#include "property/entry_values.h"
#include <QSqlRecord>

namespace {
// Matched by position with Values: 30 names here, 30 values there. A new column needs its value at
// the same place, and the separator must stay a comma and one space because SaveBuilding splits on
// it.
const QString kColumns = QStringLiteral(
    "楼编号, 管理处, 地址1, 字1, 地址2, 字2, 地址3, 字3, 地址4, 字4, "
    "地址1_ENG, 字1_ENG, 地址2_ENG, 字2_ENG, 地址3_ENG, 字3_ENG, 地址4_ENG, 字4_ENG, "
    "验收, 层数, 结构, 楼宇属性, L_Symj, 建筑面积, L_车位面积, 开始日期, 终止日期, 备注, CZY_ID, updatedate");

// Blank text becomes a Null typed int or double. The fallback 0 is not reached through
// SaveBuilding, because CheckBuildingInput has already refused text that does not parse.
QVariant NumberOrNull(const QString& text, bool whole) {
    if (text.trimmed().isEmpty()) return whole ? QVariant(QMetaType::fromType<int>()) : QVariant(QMetaType::fromType<double>());
    if (whole) return ParseFloorText(text).value_or(0);
    return ParseAreaText(text).value_or(0);
}

// Keeps Null apart from zero: Null gives an empty box, while a stored 0 is formatted as a number.
QString NumberText(const QVariant& v) {
    if (v.isNull()) return {};
    return PlainNumberText(v.toDouble());
}

// The two untyped-in Nulls hold the places of 结构 and 终止日期, for which BuildingFields has no member;
// without them every later value would slip into the wrong column.
QVariantList Values(const QString& officeCode, const BuildingFields& f) {
    QVariantList v;
    v << TextOrNull(f.楼编号) << TextOrNull(officeCode);
    for (int i = 0; i < 4; ++i) v << TextOrNull(f.地址[i]) << TextOrNull(f.字[i]);
    for (int i = 0; i < 4; ++i) v << TextOrNull(f.地址ENG[i]) << TextOrNull(f.字ENG[i]);
    QDate d = ParseDate(f.开始日期);
    v << TextOrNull(f.验收) << NumberOrNull(f.层数, true) << QVariant(QMetaType::fromType<QString>())
      << TextOrNull(f.楼宇属性) << NumberOrNull(f.L_Symj, false) << NumberOrNull(f.建筑面积, false)
      << NumberOrNull(f.L_车位面积, false)
      << (d.isValid() ? QVariant(d.toString(QStringLiteral("yyyy-MM-dd"))) : QVariant(QMetaType::fromType<QString>()))
      << QVariant(QMetaType::fromType<QString>()) << TextOrNull(f.备注) << gUserCode << NowText();
    return v;
}
}

QString BuildingTitle(const BuildingFields& f) {
    QString t;
    for (int i = 0; i < 4; ++i) t += f.地址[i] + f.字[i];
    return t;
}

QStringList LoadBuildingAttributes(Db& db) {
    QStringList out;
    // Grouping returns each attribute once. A Null attribute sorts first and becomes an empty
    // entry.
    QSqlQuery q = db.exec(QStringLiteral("SELECT 楼宇属性 FROM 楼宇属性 GROUP BY 楼宇属性 ORDER BY 楼宇属性 NULLS FIRST"));
    while (q.next()) out << q.value(0).toString();
    return out;
}

std::optional<BuildingFields> LoadBuilding(Db& db, qint64 lId) {
    QSqlQuery q = db.exec(QStringLiteral("SELECT ") + kColumns + QStringLiteral(" FROM 楼表 WHERE L_ID = ?"), {lId});
    if (!q.next()) return std::nullopt;
    QSqlRecord r = q.record();
    // Finds values by column name, so reading does not depend on the order of kColumns as writing
    // does.
    auto s = [&](const char* name) { return q.value(r.indexOf(QString::fromUtf8(name))).toString(); };
    BuildingFields f;
    f.楼编号 = s("楼编号");
    f.楼宇属性 = s("楼宇属性");
    for (int i = 0; i < 4; ++i) {
        QString n = QString::number(i + 1);
        f.地址[i] = q.value(r.indexOf(QStringLiteral("地址") + n)).toString();
        f.字[i] = q.value(r.indexOf(QStringLiteral("字") + n)).toString();
        f.地址ENG[i] = q.value(r.indexOf(QStringLiteral("地址") + n + QStringLiteral("_ENG"))).toString();
        f.字ENG[i] = q.value(r.indexOf(QStringLiteral("字") + n + QStringLiteral("_ENG"))).toString();
    }
    f.开始日期 = DateOnlyText(q.value(r.indexOf(QStringLiteral("开始日期"))));
    f.验收 = s("验收");
    QVariant floors = q.value(r.indexOf(QStringLiteral("层数")));
    f.层数 = floors.isNull() ? QString() : QString::number(floors.toLongLong());
    f.L_Symj = NumberText(q.value(r.indexOf(QStringLiteral("L_Symj"))));
    f.L_车位面积 = NumberText(q.value(r.indexOf(QStringLiteral("L_车位面积"))));
    f.建筑面积 = NumberText(q.value(r.indexOf(QStringLiteral("建筑面积"))));
    f.备注 = s("备注");
    return f;
}

// COALESCE lets a Null address sort as an empty text. The closing L_ID separates buildings with
// equal addresses, so their order is the same on each load.
QString BuildingOrderSql() {
    QString order;
    for (int i = 1; i <= 4; ++i) order += NaturalOrderSql(QStringLiteral("COALESCE(地址%1, '')").arg(i)) + QStringLiteral(", ");
    return order + QStringLiteral("L_ID");
}

QList<BuildingListEntry> LoadOfficeBuildings(Db& db, const QString& officeCode) {
    QSqlQuery q = db.exec(QStringLiteral("SELECT L_ID, ") + AddressSql(QStringLiteral("楼表"))
                              + QStringLiteral(" FROM 楼表 WHERE 管理处 = ? ORDER BY ") + BuildingOrderSql(),
                          {officeCode});
    QList<BuildingListEntry> out;
    while (q.next()) out << BuildingListEntry{q.value(0).toLongLong(), q.value(1).toString()};
    return out;
}

std::optional<BuildingListEntry> LoadBuildingListEntry(Db& db, qint64 lId) {
    QSqlQuery q = db.exec(QStringLiteral("SELECT L_ID, ") + AddressSql(QStringLiteral("楼表"))
                              + QStringLiteral(" FROM 楼表 WHERE L_ID = ?"),
                          {lId});
    if (!q.next()) return std::nullopt;
    return BuildingListEntry{q.value(0).toLongLong(), q.value(1).toString()};
}

// Stops at the first problem, so the caller reports one message at a time.
std::optional<BuildingInputProblem> CheckBuildingInput(const BuildingFields& f) {
    bool anyAddress = false;
    for (const QString& a : f.地址) anyAddress = anyAddress || !a.isEmpty();
    if (!anyAddress) return BuildingInputProblem{kNoAddressText, BuildingField::None};
    if (!f.开始日期.isEmpty() && !ParseDate(f.开始日期).isValid())
        return BuildingInputProblem{QStringLiteral("非法接管日期"), BuildingField::开始日期};
    if (f.楼宇属性.isEmpty()) return BuildingInputProblem{QStringLiteral("楼宇属性不能为空!"), BuildingField::None};
    // Tests whether parsing gave a result, not the number itself, so a parsed 0 floors passes.
    if (!ParseFloorText(f.层数))
        return BuildingInputProblem{QStringLiteral("楼层数必须是整数!"), BuildingField::层数};
    const struct { const QString* text; const char* label; BuildingField field; } areas[] = {
        {&f.L_Symj, "住房面积", BuildingField::L_Symj},
        {&f.L_车位面积, "车位面积", BuildingField::L_车位面积},
        {&f.建筑面积, "建筑面积", BuildingField::建筑面积},
    };
    for (const auto& a : areas)
        if (!ParseAreaText(*a.text))
            return BuildingInputProblem{QString::fromUtf8(a.label) + QStringLiteral("必须是不小于0的数字!"), a.field};
    return std::nullopt;
}

namespace {
// Whether a save changes an area of the building against the stored one.
bool BuildingAreasDiffer(const BuildingFields& stored, const BuildingFields& typed) {
    // Compares numbers rather than texts, so another spelling of the same area is no change.
    auto area = [](const QString& t) { return ParseAreaText(t).value_or(0); };
    return area(stored.L_Symj) != area(typed.L_Symj) || area(stored.L_车位面积) != area(typed.L_车位面积)
           || area(stored.建筑面积) != area(typed.建筑面积);
}
}

qint64 SaveBuilding(Db& db, const QString& officeCode, std::optional<qint64> lId, const BuildingFields& f,
                    const BuildingFields* asRead, UnshownColumns unshown) {
    if (std::optional<BuildingInputProblem> p = CheckBuildingInput(f)) throw PropertyInputError(p->message);
    Transaction t(db);
    QVariantList values = Values(officeCode, f);
    QStringList columns = kColumns.split(QStringLiteral(", "));
    if (unshown == UnshownColumns::Keep) {
        // Both lists lose the same index and so stay in step. 结构 is at 20; once it is gone, 终止日期
        // has moved from 26 to 25, which is why indexOf runs again for each name.
        for (const QString& c : {QStringLiteral("结构"), QStringLiteral("终止日期")}) {
            const qsizetype i = columns.indexOf(c);
            columns.removeAt(i);
            values.removeAt(i);
        }
    }
    qint64 key = 0;
    if (lId) {
        // Takes the row before reading it, so that a second workstation waits here.
        db.exec(QStringLiteral("UPDATE 楼表 SET L_ID = L_ID WHERE L_ID = ?"), {*lId});
        // Read after the row is taken, so the checks below judge the values that the update will
        // overwrite.
        std::optional<QString> stored = OfficeOfBuilding(db, *lId);
        std::optional<BuildingFields> before = LoadBuilding(db, *lId);
        if (!stored || !before) throw ConcurrencyError(kBuildingDeletedText);
        // Both sides should be texts made by LoadBuilding; a copy taken from the boxes could
        // differ in spelling alone. A null asRead skips this comparison.
        if (asRead && !(*before == *asRead)) throw ConcurrencyError(kBuildingChangedText);
        // Only a changed area or a move to another office needs an editable office, so an address
        // or a note can be corrected while it is locked. A move checks the new office and the old
        // one.
        if (BuildingAreasDiffer(*before, f) || *stored != officeCode) {
            CheckPropertyEditable(db, officeCode);
            if (*stored != officeCode) CheckPropertyEditable(db, *stored);
        }
        QString sets;
        for (const QString& c : columns) {
            if (!sets.isEmpty()) sets += QStringLiteral(", ");
            sets += c + QStringLiteral(" = ?");
        }
        // The key goes last because its placeholder follows those of the SET list.
        values << *lId;
        db.exec(QStringLiteral("UPDATE 楼表 SET ") + sets + QStringLiteral(" WHERE L_ID = ?"), values);
        if (db.lastAffected() != 1) throw ConcurrencyError(kBuildingDeletedText);
        key = *lId;
    } else {
        QString marks;
        // Measured against an empty building, so a new one without areas can be added even while
        // the office is locked.
        if (BuildingAreasDiffer(BuildingFields{}, f)) CheckPropertyEditable(db, officeCode);
        for (int i = 0; i < values.size(); ++i) marks += i ? QStringLiteral(", ?") : QStringLiteral("?");
        key = db.insertReturningId(QStringLiteral("INSERT INTO 楼表 (") + columns.join(QStringLiteral(", "))
                                       + QStringLiteral(") VALUES (") + marks
                                       + QStringLiteral(") RETURNING L_ID"),
                                   values);
    }
    // The refusals above throw before this point, so they leave nothing committed.
    t.commit();
    return key;
}
