/*
 * Loads the households of an office for one charge item, builds their tree keys and labels, and
 * assigns or revokes their grades. A grade is kept twice, on the household's standard in WYDJ and
 * on the room's in WYZJ_TZ, and both are normally written in one batch. The note behind a label
 * sets the grade's amount against the monthly amount per square metre. After an assignment the
 * node text can be patched in place from a fresh lookup, without reloading the tree.
 */
#include "standards/graded_assignment.h"
#include "common/values.h"
#include "common/db.h"
#include "common/text_order.h"
#include <QHash>
#include <QSet>
#include <QSqlQuery>

namespace {
QString AssignmentNatural(const QString& col) { return NaturalOrderSql(QStringLiteral("COALESCE(%1,'')").arg(col)); }

// NULL and blank count as absent, while a stored 0 remains a value; callers that divide have to
// exclude zero themselves.
std::optional<double> OptDouble(const QVariant& v) {
    if (v.isNull() || v.toString().trimmed().isEmpty()) return std::nullopt;
    return v.toDouble();
}
std::optional<Money> AssignmentOptMoney(const QVariant& v) {
    if (v.isNull() || v.toString().trimmed().isEmpty()) return std::nullopt;
    return Money::FromVariant(v);
}
// The amount ÷ the floor area (at its stored precision), rounded once to the fen.
QString PerSquareMetre(Money amount, double area) {
    // For example, 100.00 over 80.5 gives 1.2422 and so 1.24. The area must not be zero.
    return amount.dividedBy(Decimal::FromDouble(area, 6), 2).toString(2);
}
}  // namespace

// The item and Histroy tests sit in the LEFT JOIN, not in WHERE, so a household without a current
// standard still appears, with empty amounts. A building without such a household is not listed.
// The parameters follow the text of the SQL: item code first, then office.
QList<HouseholdTreeBuilding> LoadHouseholdTree(Db& db, const QString& office, const QString& itemCode) {
    QString sql = QStringLiteral(
                      "SELECT L.L_ID, %1, S.S_ID, S.室, S.字, Z.姓名, Z.ZH_ID, S.建筑面积, F.金额, W.JE "
                      "FROM 楼表 L JOIN 室表 S ON S.L_ID = L.L_ID "
                      "JOIN 业主表 Z ON Z.S_ID = S.S_ID AND Z.说明 = '新进户' "
                      "LEFT JOIN WYDJ W ON W.ZH_ID = Z.ZH_ID AND W.Histroy = 0 AND W.DH = ? "
                      "LEFT JOIN 分等收费标准 F ON F.代号 = W.分等标准 "
                      "WHERE L.管理处 = ? ORDER BY %2, %3, %4, %5, %6, L.L_ID, Z.ZH_ID, "
                      "CASE WHEN W.ZL_ID IS NULL THEN 0 ELSE 1 END, W.ID NULLS FIRST")
                      .arg(AddressSql(QStringLiteral("L")), AssignmentNatural(QStringLiteral("L.地址1")),
                           AssignmentNatural(QStringLiteral("L.地址2")), AssignmentNatural(QStringLiteral("L.地址3")),
                           AssignmentNatural(QStringLiteral("L.地址4")), AssignmentNatural(QStringLiteral("S.室")));
    QList<HouseholdTreeBuilding> out;
    // Maps a building to its position in the result; positions stay valid while the list grows.
    QHash<qint64, int> buildingIndex;
    QSet<qint64> seen;
    QSqlQuery q = db.exec(sql, {itemCode, office});
    while (q.next()) {
        qint64 householdId = q.value(6).toLongLong();
        // The sort puts a row with ZL_ID NULL first, so the row kept is the household's own
        // whenever there is one.
        if (seen.contains(householdId)) continue;  // a second current standard row
        seen.insert(householdId);
        qint64 buildingId = q.value(0).toLongLong();
        auto it = buildingIndex.find(buildingId);
        if (it == buildingIndex.end()) {
            it = buildingIndex.insert(buildingId, int(out.size()));
            out << HouseholdTreeBuilding{buildingId, q.value(1).toString(), {}};
        }
        HouseholdTreeEntry e;
        e.buildingId = buildingId;
        e.roomId = q.value(2).toLongLong();
        e.room = q.value(3).toString();
        e.roomSuffix = q.value(4).toString();
        e.name = q.value(5).toString();
        e.householdId = householdId;
        e.area = OptDouble(q.value(7));
        e.gradeAmount = AssignmentOptMoney(q.value(8));
        e.monthlyAmount = AssignmentOptMoney(q.value(9));
        out[*it].households << e;
    }
    return out;
}

QString BuildingNodeKey(qint64 buildingId) { return u'$' + QString::number(buildingId); }

QString HouseholdNodeKey(qint64 roomId, qint64 householdId) {
    return u'@' + QString::number(roomId) + QStringLiteral(" Z") + QString::number(householdId);
}

// For "@12 Z345" the separator is at 3, so the room is "12" and the household "345". Building keys
// start with $ and are rejected. The outputs are written only after both numbers have parsed, and
// either pointer may be null.
bool ParseHouseholdNodeKey(const QString& key, qint64* roomId, qint64* householdId) {
    if (!key.startsWith(u'@')) return false;
    int z = key.indexOf(QStringLiteral(" Z"));
    if (z < 0) return false;
    bool ok1 = false, ok2 = false;
    qint64 s = key.mid(1, z - 1).toLongLong(&ok1);
    qint64 h = key.mid(z + 2).toLongLong(&ok2);
    if (!ok1 || !ok2) return false;
    if (roomId) *roomId = s;
    if (householdId) *householdId = h;
    return true;
}

QString HouseholdNodeLabel(const HouseholdTreeEntry& e) {
    // A NULL room drops the suffix as well, leaving a blank and the name.
    QString room = e.room.isNull() ? QString() : e.room + e.roomSuffix;
    return room + u' ' + e.name;
}

GradeNote GradeNoteOf(std::optional<double> area, std::optional<Money> gradeAmount, std::optional<Money> monthlyAmount) {
    double f = area.value_or(0);
    GradeNote n;
    if (f != 0 && gradeAmount) {
        QString a = gradeAmount->toString(2);
        QString j = PerSquareMetre(monthlyAmount.value_or(Money()), f);
        n.text = QStringLiteral("   【") + a + QStringLiteral(" / ") + j + QStringLiteral("】");
        n.red = a != j;
    } else if (f == 0 && !gradeAmount) {
        n.text = QStringLiteral("[未分等]");
    }
    return n;
}

// The household's and the room's grades are read independently and may differ, for instance after
// AssignGradeToHouseholdOnly. If no current standard is found, hasCurrentStandard keeps its
// default.
HouseholdGradeLookup LookUpHouseholdGrade(Db& db, qint64 householdId, qint64 roomId, const QString& itemCode) {
    HouseholdGradeLookup l;
    // The household's own row first: it is the one a grade is given to.
    QSqlQuery q = db.exec(QStringLiteral("SELECT 分等标准, JE FROM WYDJ WHERE ZH_ID = ? AND Histroy = 0 AND DH = ? "
                                         "ORDER BY CASE WHEN ZL_ID IS NULL THEN 0 ELSE 1 END, ID LIMIT 1"),
                          {householdId, itemCode});
    if (q.next()) {
        l.hasCurrentStandard = true;
        l.householdGrade = q.value(0).toString();
        l.monthlyAmount = Money::FromVariant(q.value(1));
    }
    l.roomGrade = db.scalar(QStringLiteral("SELECT 分等标准 FROM WYZJ_TZ WHERE S_ID = ? AND Histroy = 0 AND TZ_LX = ? "
                                           "ORDER BY TZ_ID LIMIT 1"),
                            {roomId, itemCode})
                      .toString();
    l.area = OptDouble(db.scalar(QStringLiteral("SELECT 建筑面积 FROM 室表 WHERE S_ID = ?"), {roomId}));
    return l;
}

namespace {
// Only the household's own current row of the item and the room's current row carry the
// grade in force: history rows keep the grade they were charged by, tenants' rows their own.
Statement AssignHouseholdGradeStatement(const QVariant& gradeCode, qint64 householdId, const QString& itemCode) {
    return Statement{QStringLiteral("UPDATE WYDJ SET 分等标准 = ? WHERE ZH_ID = ? AND DH = ? AND Histroy = 0 AND ZL_ID IS NULL"),
                     {gradeCode, householdId, itemCode}};
}
Statement AssignRoomGradeStatement(const QVariant& gradeCode, qint64 roomId, const QString& itemCode) {
    return Statement{QStringLiteral("UPDATE WYZJ_TZ SET 分等标准 = ? WHERE S_ID = ? AND TZ_LX = ? AND Histroy = 0"),
                     {gradeCode, roomId, itemCode}};
}
}  // namespace

// Each pair adds two statements, household first and then room, and the whole selection goes to
// the database as one batch.
void AssignGrade(Db& db, const QList<std::pair<qint64, qint64>>& householdsAndRooms, const QString& itemCode,
                 const QString& gradeCode) {
    if (householdsAndRooms.isEmpty()) return;
    QList<Statement> batch;
    for (const auto& [householdId, roomId] : householdsAndRooms)
        batch << AssignHouseholdGradeStatement(gradeCode, householdId, itemCode)
              << AssignRoomGradeStatement(gradeCode, roomId, itemCode);
    ExecuteBatch(db, batch);
}

// The room's row keeps its previous grade.
void AssignGradeToHouseholdOnly(Db& db, qint64 householdId, const QString& itemCode, const QString& gradeCode) {
    ExecuteBatch(db, {AssignHouseholdGradeStatement(gradeCode, householdId, itemCode)});
}

// Writes NULL in place of a code to both rows; the rows themselves and their amounts stay.
void RevokeGrade(Db& db, qint64 householdId, qint64 roomId, const QString& itemCode) {
    ExecuteBatch(db, {AssignHouseholdGradeStatement(NullText(), householdId, itemCode),
                      AssignRoomGradeStatement(NullText(), roomId, itemCode)});
}

// Changes only the text of the node. A node without a note gets one if the household has a current
// standard and a nonzero area; in an existing note only the left figure is replaced. *red is
// written only when a note is added, so the caller must set it beforehand.
QString NodeTextAfterAssign(const QString& text, const QString& totalText, const HouseholdGradeLookup& l, bool* red) {
    int open = text.indexOf(QStringLiteral("【"));
    if (open < 0) {
        double area = l.area.value_or(0);
        if (!l.hasCurrentStandard || area == 0) return text;
        QString j = PerSquareMetre(l.monthlyAmount, area);
        // Compared as money and not as text, so a difference in notation alone does not count.
        if (red) *red = Money::Parse(totalText) != Money::Parse(j);
        return text + QStringLiteral("   【") + totalText + QStringLiteral(" / ") + j + QStringLiteral("】");
    }
    int slash = text.indexOf(QStringLiteral(" / "), open);
    if (slash < 0) return text;
    // With totalText "1.80", 【1.50 / 1.60】 becomes 【1.80 / 1.60】: the text is kept up to and
    // including the bracket, and again from the slash on.
    return text.left(open + 1) + totalText + text.mid(slash);
}

// Trimming removes the blanks that stood before the bracket, and leading ones too. A text without
// the bracket, such as one ending in [未分等], comes back unchanged.
QString NodeTextWithoutNote(const QString& text) {
    int open = text.indexOf(QStringLiteral("【"));
    return open < 0 ? text : text.left(open).trimmed();
}
