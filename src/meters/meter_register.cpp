/*
 * Reads and writes the rows of 电表设置 for the register screen. LoadMeterTree and LoadMeter share one
 * column list and one row reader, and AddMeter and UpdateMeter share one value list. Both saves
 * check the number boxes first, then open a transaction in which they check the rows, write and
 * commit. A refusal returns its message before the commit, and an empty text means success. Levels
 * are worked out here from the master, so a caller hands over only the master's number.
 */
#include "meters/meter_register.h"
#include "common/db.h"
#include "common/values.h"
#include "meters/meter_values.h"
#include "standards/charge_items.h"

namespace {
// MeterFromQuery reads these columns by position, so a new one goes at the end, or each index
// after it shifts.
const QString kMeterColumns = QStringLiteral(
    "电表编号, 管理处, 种类, 器具名称, 规格, 属性, 安装日期, 初始数, 谷时初始数, 分时电表, 单价测算, 启用日期, 状态, "
    "停用日期, 停用原因, 固定补贴数, 按耗量, 倍率, 类型, 对应总表");

MeterRecord MeterFromQuery(const QSqlQuery& q) {
    MeterRecord m;
    m.number = TextOf(q.value(0));
    m.office = TextOf(q.value(1));
    m.type = TextOf(q.value(2));
    m.hasName = !q.value(3).isNull();
    m.name = TextOf(q.value(3));
    m.model = TextOf(q.value(4));
    m.attribute = TextOf(q.value(5));
    m.installed = ShownDate(q.value(6));
    m.initial = MeterNumberText(q.value(7));
    m.valleyInitial = MeterNumberText(q.value(8));
    m.timeOfUse = q.value(9).toInt() != 0;
    // -1 matches "nothing selected" in a combo box.
    m.priceMethod = q.value(10).isNull() ? -1 : q.value(10).toInt();
    m.started = ShownDate(q.value(11));
    m.inUse = q.value(12).toInt() != 0;
    m.stopped = ShownDate(q.value(13));
    m.stopReason = TextOf(q.value(14));
    // Null stays empty and so differs from a stored 0, which shows as "0.00"; 12.5 shows as
    // "12.50".
    m.subsidy = q.value(15).isNull() ? QString() : QString::number(q.value(15).toDouble(), 'f', 2);
    m.byConsumption = q.value(16).toInt() != 0;
    m.multiplier = q.value(17).isNull() ? QStringLiteral("1") : MeterNumberText(q.value(17));
    m.level = q.value(18).isNull() ? 1 : q.value(18).toInt();
    m.master = TextOf(q.value(19));
    return m;
}

// A text that ParseDate can't read becomes Null just as an empty one does, so a caller that wants
// to refuse bad dates has to check them first.
QVariant DateOrNull(const QString& text) {
    const QDate d = ParseDate(text.trimmed());
    return d.isValid() ? QVariant(StoredDate(d)) : NullText();
}

// The refusal of the first number box whose text is not a number, naming the box.
QString MeterNumberProblem(const MeterSave& m) {
    // The order decides which box is named when several are wrong.
    const std::pair<const char16_t*, const QString&> boxes[] = {
        {u"初始抄见数", m.initial}, {u"谷时初始抄见数", m.valleyInitial}, {u"分表固定补贴数", m.subsidy}, {u"倍率", m.multiplier}};
    for (const auto& [box, text] : boxes)
        if (QString p = NumberBoxProblem(QString::fromUtf16(box), text); !p.isEmpty()) return p;
    return {};
}

// The values stand in the order of kMeterValueColumns; change both together. Number, office, type,
// level and master are left out, because adding and updating treat them differently.
QVariantList MeterValues(const MeterSave& m) {
    double multiplier = BoxNumber(m.multiplier);
    if (multiplier == 0) multiplier = 1;
    // The attribute may arrive as a whole list line; only the part before the first blank is
    // stored, so "0102 abc" gives "0102".
    return {m.timeOfUse ? 1 : 0,
            m.priceMethod,
            TextOrNull(m.name.trimmed()),
            TextOrNull(m.model.trimmed()),
            m.attribute.trimmed().section(u' ', 0, 0),
            DateOrNull(m.installed),
            BoxNumber(m.initial),
            m.subsidy.trimmed().isEmpty() ? QVariant(QMetaType::fromType<double>()) : QVariant(BoxNumber(m.subsidy)),
            BoxNumber(m.valleyInitial),
            DateOrNull(m.started),
            m.inUse ? 1 : 0,
            m.byConsumption ? 1 : 0,
            DateOrNull(m.stopped),
            TextOrNull(m.stopReason.trimmed()),
            multiplier};
}

// Also the source of the SET list in UpdateMeter, which rewrites each comma, so it may hold
// nothing but plain column names.
const QString kMeterValueColumns = QStringLiteral(
    "分时电表, 单价测算, 器具名称, 规格, 属性, 安装日期, 初始数, 固定补贴数, 谷时初始数, 启用日期, 状态, 按耗量, 停用日期, "
    "停用原因, 倍率");

// The level a meter takes under `master` (none: 1); nullopt when the master is not
// a meter of the office and type.
std::optional<int> LevelUnder(Db& db, const QString& office, const QString& type, const QString& master) {
    if (master.isEmpty()) return 1;
    // Asking for office and type as well keeps a tree from reaching into another office or type.
    QSqlQuery q = db.exec(QStringLiteral("SELECT 类型 FROM 电表设置 WHERE 电表编号 = ? AND 管理处 = ? AND 种类 = ?"),
                          {master, office, type});
    if (!q.next()) return std::nullopt;
    // A master at level 2 gives 3; a master whose level is Null counts as 1 and gives 2.
    return (q.value(0).isNull() ? 1 : q.value(0).toInt()) + 1;
}

QString MasterMissingText(const QString& master) {
    return QStringLiteral("上级表具【") + master + QStringLiteral("】已不存在，请重新选择上级表具！");
}
}  // namespace

QList<MeterRecord> LoadMeterTree(Db& db, const QString& office, const QString& type) {
    QSqlQuery q = db.exec(QStringLiteral("SELECT ") + kMeterColumns
                              + QStringLiteral(" FROM 电表设置 WHERE 管理处 = ? AND 种类 = ? ORDER BY 类型, 电表编号"),
                          {office, type});
    QList<MeterRecord> out;
    while (q.next()) out << MeterFromQuery(q);
    return out;
}

std::optional<MeterRecord> LoadMeter(Db& db, const QString& number) {
    QSqlQuery q = db.exec(QStringLiteral("SELECT ") + kMeterColumns + QStringLiteral(" FROM 电表设置 WHERE 电表编号 = ?"),
                          {number});
    if (!q.next()) return std::nullopt;
    return MeterFromQuery(q);
}

bool MeterNumberTaken(Db& db, const QString& number) {
    return db.exists(QStringLiteral("SELECT 1 FROM 电表设置 WHERE 电表编号 = ?"), {number});
}

QString MeterNumberTakenText(const QString& number) {
    return u'[' + number + QStringLiteral("] 编号已经存在，请输入新的编号。");
}

bool IsSelfOrBelow(Db& db, const QString& number, const QString& candidate) {
    // No master means the top of the tree, which lies below no meter.
    if (candidate.isEmpty()) return false;
    // Walk up from the candidate; UNION stops at a loop in bad data.
    return db.exists(QStringLiteral("WITH RECURSIVE up(n) AS (SELECT CAST(? AS TEXT) %1 UNION "
                                    "SELECT m.对应总表 FROM 电表设置 m JOIN up ON m.电表编号 = up.n "
                                    "WHERE m.对应总表 IS NOT NULL) "
                                    "SELECT 1 FROM up WHERE n = ?").arg(db.dialect().byBytes()),
                     {candidate, number});
}

QString AddMeter(Db& db, const QString& office, const QString& type, const MeterSave& m) {
    const QString number = TrimmedEnd(m.number);
    if (QString p = MeterNumberProblem(m); !p.isEmpty()) return p;
    Transaction t(db);
    // Gives the usual refusal early. Another workstation can still take the number before the
    // insert, and the unique violation caught below then gives the same message.
    if (MeterNumberTaken(db, number)) return MeterNumberTakenText(number);
    const std::optional<int> level = LevelUnder(db, office, type, m.master.trimmed());
    if (!level) return MasterMissingText(m.master.trimmed());
    QVariantList values = MeterValues(m);
    // These five follow the 15 of MeterValues in the order of the columns appended to the insert,
    // 20 placeholders in all.
    values << number << office << type << *level << TextOrNull(m.master.trimmed());
    try {
        db.exec(QStringLiteral("INSERT INTO 电表设置 (") + kMeterValueColumns
                    + QStringLiteral(", 电表编号, 管理处, 种类, 类型, 对应总表) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
                                     "?, ?, ?, ?, ?, ?, ?, ?)"),
                values);
    } catch (const DbError& e) {
        if (e.isUniqueViolation()) return MeterNumberTakenText(number);
        throw;
    }
    t.commit();
    return {};
}

QString UpdateMeter(Db& db, const MeterSave& m, bool move) {
    const QString number = TrimmedEnd(m.number);
    if (QString p = MeterNumberProblem(m); !p.isEmpty()) return p;
    Transaction t(db);
    // The stored row supplies the office, type and old level, which MeterSave doesn't carry.
    const std::optional<MeterRecord> old = LoadMeter(db, number);
    if (!old) return QStringLiteral("表具【") + number + QStringLiteral("】已被删除，请重新选择表具！");
    QVariantList values = MeterValues(m);
    // Turns "规格, 属性" into "规格 = ?, 属性 = ?"; the last column has no comma after it and gets its
    // placeholder from the appended text.
    QString sql = QStringLiteral("UPDATE 电表设置 SET ") + QString(kMeterValueColumns).replace(QStringLiteral(","), QStringLiteral(" = ?,"))
                  + QStringLiteral(" = ?");
    int delta = 0;
    if (move) {
        const QString master = m.master.trimmed();
        // Such a move would close a loop and cut the branch off from the top of the tree.
        if (IsSelfOrBelow(db, number, master)) return kMeterMoveBelowItselfText;
        const std::optional<int> level = LevelUnder(db, old->office, old->type, master);
        if (!level) return MasterMissingText(master);
        // A meter going from level 3 to a master at level 1 lands on level 2: delta is -1, and the
        // meters below it go up one level too.
        delta = *level - old->level;
        sql += QStringLiteral(", 类型 = ?, 对应总表 = ?");
        values << *level << TextOrNull(master);
    }
    sql += QStringLiteral(" WHERE 电表编号 = ?");
    values << number;
    db.exec(sql, values);
    if (db.lastAffected() != 1) throw ConcurrencyError(QStringLiteral("表具【") + number + QStringLiteral("】已被其他工作站修改或删除，请重新选择表具！"));
    // The walk starts at the direct sub-meters, since the statement above has already set the
    // meter's own level.
    if (move && delta != 0)
        db.exec(QStringLiteral("WITH RECURSIVE sub(n) AS (SELECT 电表编号 FROM 电表设置 WHERE 对应总表 = ? UNION "
                               "SELECT m.电表编号 FROM 电表设置 m JOIN sub ON m.对应总表 = sub.n) "
                               "UPDATE 电表设置 SET 类型 = 类型 + ? WHERE 电表编号 IN (SELECT n FROM sub)"),
                {number, delta});
    t.commit();
    return {};
}

QString DeleteMeter(Db& db, const QString& number) {
    Transaction t(db);
    // Without this check the sub-meters would keep naming a master that is gone.
    if (db.exists(QStringLiteral("SELECT 1 FROM 电表设置 WHERE 对应总表 = ?"), {number}))
        return QStringLiteral("编号为【") + number + QStringLiteral("】的计量器具有下级计量器具,") + u'\n'
               + QStringLiteral("请先删除全部下级器具,然后删除上级计量器具!");
    db.exec(QStringLiteral("DELETE FROM 电表设置 WHERE 电表编号 = ?"), {number});
    t.commit();
    return {};
}
