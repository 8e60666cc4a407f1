/*
 * Reads and writes the rows that tie a household to a meter, and turns them into display-ready
 * text for a form. The load functions map query columns to plain records by position, so each
 * SELECT list and the value() indexes under it must change together. Saving checks the number
 * texts first, then works inside one transaction that either updates the pair's existing row or
 * inserts one and fills it in. A null 终止日期 marks a link as open, and the tree query relies on this
 * to tell taken meters from free ones.
 */
#include "meters/meter_links.h"
#include "common/db.h"
#include "common/text_order.h"
#include "common/values.h"
#include "meters/meter_values.h"
#include "property/building_entry.h"
#include "standards/charge_items.h"

namespace {
// Null stays an empty text so that "no price" differs from a price of zero: null gives "", 0 gives
// "0.0000" and 1.5 gives "1.5000".
QString PriceText(const QVariant& v) {
    return v.isNull() ? QString() : QString::number(v.toDouble(), 'f', 4);
}
QString NumberOrZero(const QVariant& v) { return v.isNull() ? QStringLiteral("0") : MeterNumberText(v); }
}  // namespace

// The inner query gathers the office's open links and the outer LEFT JOIN keeps meters that have
// none. The office is therefore bound twice, first for the household's building and then for the
// meter itself.
QList<LinkTreeMeter> LoadLinkTree(Db& db, const QString& office, const QString& type) {
    QSqlQuery q = db.exec(
        QStringLiteral("SELECT m.电表编号, m.器具名称, m.类型, m.对应总表, m.状态, o.ZH_ID, o.地址, o.室, o.姓名, o.说明 "
                       "FROM 电表设置 m LEFT JOIN (SELECT l.表具编号, l.ZH_ID, %1 AS 地址, S.室, Z.姓名, Z.说明 "
                       "FROM 单元表具设置 l JOIN 业主表 Z ON Z.ZH_ID = l.ZH_ID JOIN 室表 S ON S.S_ID = Z.S_ID "
                       "JOIN 楼表 B ON B.L_ID = S.L_ID WHERE l.终止日期 IS NULL AND B.管理处 = ?) o "
                       "ON o.表具编号 = m.电表编号 WHERE m.管理处 = ? AND m.种类 = ? ORDER BY m.类型, m.电表编号")
            .arg(AddressSql(QStringLiteral("B"))),
        {office, office, type});
    QList<LinkTreeMeter> out;
    while (q.next()) {
        LinkTreeMeter m;
        m.number = TextOf(q.value(0));
        m.hasName = !q.value(1).isNull();
        m.name = TextOf(q.value(1));
        // A meter without a stored level is treated as level 1.
        m.level = q.value(2).isNull() ? 1 : q.value(2).toInt();
        m.master = TextOf(q.value(3));
        m.inUse = q.value(4).toInt() != 0;
        // A free meter has a null ZH_ID here, which converts to 0, so 0 means "not linked" and the
        // household text stays empty.
        m.householdId = q.value(5).toLongLong();
        if (m.householdId != 0) {
            QString text = TextOf(q.value(6));
            if (!TextOf(q.value(7)).isEmpty()) text += TextOf(q.value(7)) + QStringLiteral("室");
            text += TextOf(q.value(8));
            // A household that moved out can still hold an open link. The suffix makes such a
            // meter stand out: room 201 ends up as address, "201室", name, "(迁出)".
            if (TextOf(q.value(9)) == QStringLiteral("迁出")) text += QStringLiteral("(迁出)");
            m.householdText = text;
        }
        out << m;
    }
    return out;
}

// Ended links are found too, since the end date is not filtered. With several rows for the pair,
// the lowest 设置ID wins, the same order SaveLink uses to choose its row. The inner join means a
// link whose attribute code has no attribute row yields nullopt.
std::optional<MeterLinkRecord> LoadLink(Db& db, qint64 householdId, const QString& type, const QString& meter) {
    QSqlQuery q = db.exec(
        QStringLiteral("SELECT l.设置ID, a.属性, a.业户表, l.表具属性编号, l.起始抄见数, l.谷时起始抄见数, l.起始年月, "
                       "l.固定单价, l.固定补贴金额, l.固定补贴, l.收附加费, l.附加费费率, l.倍率, l.终止日期, l.备注, "
                       "l.项目ID, l.处理流程, l.附加费项目ID FROM 单元表具设置 l "
                       "JOIN 表具属性设置 a ON a.编号 = l.表具属性编号 "
                       "WHERE l.ZH_ID = ? AND l.表具种类 = ? AND l.表具编号 = ? ORDER BY l.设置ID"),
        {householdId, type, meter});
    if (!q.next()) return std::nullopt;
    MeterLinkRecord r;
    r.linkId = q.value(0).toLongLong();
    r.attributeName = TextOf(q.value(1));
    r.household = q.value(2).toInt() != 0;
    r.attributeCode = q.value(3).isNull() ? QStringLiteral("0000") : TextOf(q.value(3));
    r.initial = NumberOrZero(q.value(4));
    r.valleyInitial = NumberOrZero(q.value(5));
    r.firstMonth = TextOf(q.value(6));
    r.fixedPrice = PriceText(q.value(7));
    r.subsidyAmount = PriceText(q.value(8));
    // Null counts as switched on here, whereas a null surcharge flag on the next line counts as
    // off.
    r.subsidy = q.value(9).isNull() || q.value(9).toInt() != 0;
    r.surcharge = q.value(10).toInt() != 0;
    r.surchargeRate = MeterNumberText(q.value(11));
    r.multiplier = q.value(12).isNull() ? QStringLiteral("1") : MeterNumberText(q.value(12));
    r.endDate = ShownDate(q.value(13));
    r.note = TextOf(q.value(14));
    r.itemCode = TextOf(q.value(15)).trimmed();
    // -1 stands for "no flow stored", keeping it apart from a stored 0.
    r.flow = q.value(16).isNull() ? -1 : q.value(16).toInt();
    r.surchargeItemCode = TextOf(q.value(17)).trimmed();
    return r;
}

std::optional<FreeMeterInfo> LoadFreeMeter(Db& db, const QString& type, const QString& meter) {
    QSqlQuery q = db.exec(QStringLiteral("SELECT a.属性, a.业户表, a.编号, m.初始数, m.谷时初始数, a.ID FROM 电表设置 m "
                                         "LEFT JOIN 表具属性设置 a ON a.编号 = m.属性 "
                                         "WHERE m.种类 = ? AND m.电表编号 = ? AND m.停用日期 IS NULL"),
                          {type, meter});
    if (!q.next()) return std::nullopt;
    FreeMeterInfo f;
    f.attributeName = TextOf(q.value(0));
    // The attribute's ID is null only when the join found no attribute. In that case the household
    // flag is left at its default instead of being read as 0.
    if (!q.value(5).isNull()) f.household = q.value(1).toInt() != 0;
    f.attributeCode = q.value(2).isNull() ? QStringLiteral("0000") : TextOf(q.value(2));
    f.initial = NumberOrZero(q.value(3));
    f.valleyInitial = NumberOrZero(q.value(4));
    return f;
}

QList<PickerBuilding> LoadLinkPicker(Db& db, const QString& office) {
    QList<PickerBuilding> out;
    // Maps a building's L_ID to its position in the result, so the single room query can be
    // distributed without searching the list for each row.
    QHash<qint64, int> index;
    for (const BuildingListEntry& b : LoadOfficeBuildings(db, office)) {
        index.insert(b.L_ID, int(out.size()));
        out << PickerBuilding{b.L_ID, b.text, {}};
    }
    // The rooms of all the office's buildings at once, each with its current household.
    QSqlQuery q = db.exec(QStringLiteral("SELECT S.L_ID, S.S_ID, S.室, S.字, Z.姓名, Z.ZH_ID FROM 室表 S "
                                         "JOIN 楼表 L ON L.L_ID = S.L_ID "
                                         "LEFT JOIN 业主表 Z ON Z.S_ID = S.S_ID AND Z.说明 = '新进户' "
                                         "WHERE L.管理处 = ? ORDER BY S.L_ID, ")
                              + NaturalOrderSql(QStringLiteral("COALESCE(S.室, '')")) + QStringLiteral(", S.S_ID, Z.ZH_ID"),
                          {office});
    while (q.next()) {
        const auto at = index.constFind(q.value(0).toLongLong());
        // Rooms of a building that LoadOfficeBuildings did not return are skipped.
        if (at == index.constEnd()) continue;
        PickerRoom r;
        r.roomId = q.value(1).toLongLong();
        r.text = TextOf(q.value(2)) + TextOf(q.value(3)) + TextOf(q.value(4));
        // A room without a current household is still listed, with id 0 and no name in its text. A
        // room with two current households appears twice, once for each.
        r.householdId = q.value(5).toLongLong();
        out[*at].rooms << r;
    }
    return out;
}

QString LinkNumberProblem(const MeterLinkSave& link) {
    // The text members are references into the link, so the table must not outlive this call.
    const struct {
        const char16_t* box;
        const QString& text;
        bool amount;
    } boxes[] = {{u"初始抄见数", link.initial, false},     {u"谷时初始抄见数", link.valleyInitial, false},
                 {u"固定单价", link.fixedPrice, true},      {u"分表固定补贴额", link.subsidyAmount, true},
                 {u"附加费费率", link.surchargeRate, false}, {u"倍率", link.multiplier, false}};
    // Stops at the first bad box in table order, so only one problem is reported at a time.
    for (const auto& b : boxes)
        if (QString p = NumberBoxProblem(QString::fromUtf16(b.box), b.text, b.amount); !p.isEmpty()) return p;
    return {};
}

QString SaveLink(Db& db, const MeterLinkSave& link) {
    if (QString p = LinkNumberProblem(link); !p.isEmpty()) return p;
    Transaction t(db);
    QSqlQuery rows = db.exec(QStringLiteral("SELECT 设置ID FROM 单元表具设置 WHERE 表具编号 = ? AND ZH_ID = ? ORDER BY 设置ID"),
                             {link.meter, link.householdId});
    // An ended link of the same pair also counts as existing: it is rewritten, and the checks for
    // a new link are skipped. 0 means no row was found.
    qint64 id = rows.next() ? rows.value(0).toLongLong() : 0;
    if (id == 0) {
        // A new link: the meter must be in service with a household meter attribute.
        QSqlQuery m = db.exec(QStringLiteral("SELECT m.停用日期, a.业户表 FROM 电表设置 m "
                                             "LEFT JOIN 表具属性设置 a ON a.编号 = m.属性 WHERE m.电表编号 = ?"),
                              {link.meter});
        if (!m.next()) return QStringLiteral("表具【") + link.meter + QStringLiteral("】已不存在，不能与业户关联！");
        if (!TextOf(m.value(0)).trimmed().isEmpty())
            return QStringLiteral("表具【") + link.meter + QStringLiteral("】已停用，不能与业户关联！");
        if (m.value(1).isNull() || m.value(1).toInt() == 0)
            return QStringLiteral("表具【") + link.meter + QStringLiteral("】不是业户表，不能与业户关联！");
        if (!db.exists(QStringLiteral("SELECT 1 FROM 业主表 WHERE ZH_ID = ?"), {link.householdId}))
            return QStringLiteral("选择的业户已不存在，请重新选择业户！");
    }
    // A date that does not parse to a valid one is stored as null, which leaves the link open or
    // reopens an ended one.
    const QDate end = ParseDate(link.endDate.trimmed());
    try {
        // The end date goes in with the insert, so an already ended link does not exist as an open
        // row even before the update. The attribute code is written only here; an existing link
        // keeps its own.
        if (id == 0)
            id = db.insertReturningId(
                QStringLiteral("INSERT INTO 单元表具设置 (ZH_ID, 表具属性编号, 表具编号, 终止日期) VALUES (?, ?, ?, ?) "
                               "RETURNING 设置ID"),
                {link.householdId, link.attributeCode, link.meter,
                 end.isValid() ? QVariant(StoredDate(end)) : NullText()});
        // Runs for new and existing links alike. With the subsidy switched off, a default Money
        // replaces whatever amount was typed.
        db.exec(QStringLiteral("UPDATE 单元表具设置 SET 项目ID = ?, 表具种类 = ?, 表具编号 = ?, 起始年月 = ?, 起始抄见数 = ?, "
                               "收附加费 = ?, 附加费费率 = ?, 固定补贴 = ?, 终止日期 = ?, 固定单价 = ?, 备注 = ?, "
                               "谷时起始抄见数 = ?, 倍率 = ?, 处理流程 = ?, 固定补贴金额 = ?, 附加费项目ID = ? WHERE 设置ID = ?"),
                {link.itemCode, link.type, link.meter, link.firstMonth, BoxNumber(link.initial), link.surcharge ? 1 : 0,
                 BoxNumber(link.surchargeRate), link.subsidy ? 1 : 0,
                 end.isValid() ? QVariant(StoredDate(end)) : NullText(),
                 QVariant::fromValue(BoxAmount(link.fixedPrice)), TextOrNull(link.note),
                 BoxNumber(link.valleyInitial), BoxNumber(link.multiplier), link.flow,
                 QVariant::fromValue(link.subsidy ? BoxAmount(link.subsidyAmount) : Money()),
                 TextOrNull(link.surchargeItemCode), id});
    } catch (const DbError& e) {
        // Only a uniqueness conflict becomes a message for the user; other database errors go on
        // to the caller. Both paths leave before the commit.
        if (e.isUniqueViolation())
            return QStringLiteral("表具【") + link.meter + QStringLiteral("】已与其他业户关联，请先终止原关联！");
        throw;
    }
    t.commit();
    return {};
}

// The day is written as given, so it must already be in the form StoredDate produces. Every row of
// the pair gets it, and a pair without rows passes silently.
void TerminateLink(Db& db, qint64 householdId, const QString& meter, const QString& day) {
    db.exec(QStringLiteral("UPDATE 单元表具设置 SET 终止日期 = ? WHERE ZH_ID = ? AND 表具编号 = ?"), {day, householdId, meter});
}

// Removes the pair's rows entirely, ended ones included, while terminating keeps them with an end
// date.
void DeleteLink(Db& db, qint64 householdId, const QString& meter) {
    db.exec(QStringLiteral("DELETE FROM 单元表具设置 WHERE ZH_ID = ? AND 表具编号 = ?"), {householdId, meter});
}
