#include "households/rental_kits.h"
#include "common/clock.h"
#include "common/db.h"
#include "common/text_order.h"
#include "common/values.h"
#include "households/household_values.h"
#include "households/register_tree.h"
#include "households/rental_equipment.h"
#include <cmath>

namespace {
QString KitNumberText(const QVariant& v) { return v.isNull() ? QString() : AreaText(v.toDouble()); }

const QString kKitItemColumns =
    QStringLiteral("D.ID, D.配套编号, D.类别, D.名称, D.规格型号, D.单位, D.数量, D.产权人, D.维修单位, D.备注");

KitItem KitItemFrom(const QSqlQuery& q) {
    KitItem i;
    i.id = q.value(0).toLongLong();
    i.kit = TextOf(q.value(1));
    i.类别 = TextOf(q.value(2));
    i.名称 = TextOf(q.value(3));
    i.规格型号 = TextOf(q.value(4));
    i.单位 = TextOf(q.value(5));
    i.数量 = KitNumberText(q.value(6));
    i.产权人 = TextOf(q.value(7));
    i.维修单位 = TextOf(q.value(8));
    i.备注 = TextOf(q.value(9));
    return i;
}

// The table, the column of the list's kind and its value, and the name column of each list:
// from this fixed list only.
struct KitListTable {
    QString table, kindColumn, nameColumn;
    int kind;
    bool units;
};
KitListTable TableOf(KitList list) {
    switch (list) {
    case KitList::Categories:
        return {QStringLiteral("公租房配套设备类别及形式"), QStringLiteral("类别"), QStringLiteral("内容"), 1, false};
    case KitList::Owners:
        return {QStringLiteral("公租房配套设备产权及维修单位设置"), QStringLiteral("产权"), QStringLiteral("名称"), 1, true};
    case KitList::RepairUnits:
        break;
    }
    return {QStringLiteral("公租房配套设备产权及维修单位设置"), QStringLiteral("产权"), QStringLiteral("名称"), 0, true};
}
}

QString KitNodeText(const Kit& kit) {
    return kit.number + u' ' + kit.name + QStringLiteral(" [") + kit.flatType + u']';
}

QList<Kit> LoadKits(Db& db, const QString& office) {
    QSqlQuery q = db.exec(QStringLiteral("SELECT 配套编号, 配套名称, 对应房型, 形式 FROM 公租房套内配套设备表 "
                                         "WHERE 管理处 = ? AND (终止日期 IS NULL OR 终止日期 = '') ORDER BY ")
                              + NaturalOrderSql(QStringLiteral("COALESCE(配套编号, '')")),
                          {office});
    QList<Kit> out;
    while (q.next()) out << Kit{TextOf(q.value(0)), TextOf(q.value(1)), TextOf(q.value(2)), TextOf(q.value(3))};
    return out;
}

std::optional<Kit> LoadKit(Db& db, const QString& number) {
    QSqlQuery q = db.exec(QStringLiteral("SELECT 配套编号, 配套名称, 对应房型, 形式 FROM 公租房套内配套设备表 WHERE 配套编号 = ?"),
                          {number});
    if (!q.next()) return std::nullopt;
    return Kit{TextOf(q.value(0)), TextOf(q.value(1)), TextOf(q.value(2)), TextOf(q.value(3))};
}

QString KitNumber(const QString& office, qint64 serial) {
    return office + u'-' + QStringLiteral("%1").arg(serial, 4, 10, QChar(u'0'));
}

std::optional<QString> CheckKitHeader(const QString& name, const QString& flatType) {
    if (name.trimmed().isEmpty()) return QStringLiteral("请输入类别名称");
    if (flatType.trimmed().isEmpty()) return QStringLiteral("请输入对于房型");
    return std::nullopt;
}

Kit CreateKit(Db& db, const QString& office, const QString& name, const QString& flatType, const QString& form) {
    if (auto problem = CheckKitHeader(name, flatType)) throw HouseholdInputError(*problem);
    if (form != kStandardForm && form != kLeaseForm)
        throw HouseholdInputError(QStringLiteral("请先在左边选择“标准配置”或“租赁设备”，再新增配套类别"));
    if (office.isEmpty()) throw HouseholdInputError(QStringLiteral("请选择项目"));
    SerialSpec spec;
    spec.maxSql = QStringLiteral("SELECT MAX(流水号) FROM 公租房套内配套设备表 WHERE 管理处 = ?");
    spec.maxParams = {office};
    spec.format = [office](qint64 n) { return KitNumber(office, n); };
    spec.taken = [](Db& d, const QString& number) {
        return d.exists(QStringLiteral("SELECT 1 FROM 公租房套内配套设备表 WHERE 配套编号 = ?"), {number});
    };
    const SerialNumber sn = InsertWithSerial(db, spec, [&](const SerialNumber& n) {
        db.exec(QStringLiteral("INSERT INTO 公租房套内配套设备表 (配套编号, 配套名称, 对应房型, 形式, 管理处, 流水号, 开始日期) "
                               "VALUES (?, ?, ?, ?, ?, ?, ?)"),
                {n.number, name, flatType, form, office, n.serial, TodayText()});
    });
    return Kit{sn.number, name, flatType, form};
}

void UpdateKit(Db& db, const Kit& kit) {
    if (auto problem = CheckKitHeader(kit.name, kit.flatType)) throw HouseholdInputError(*problem);
    db.exec(QStringLiteral("UPDATE 公租房套内配套设备表 SET 配套名称 = ?, 对应房型 = ?, 形式 = ? WHERE 配套编号 = ?"),
            {kit.name, kit.flatType, kit.form, kit.number});
    if (db.lastAffected() != 1)
        throw ConcurrencyError(QStringLiteral("配套类别“%1”已不存在，本次没有保存。").arg(kit.number));
}

QList<KitItem> LoadKitItems(Db& db, const QString& kit) {
    QSqlQuery q = db.exec(QStringLiteral("SELECT ") + kKitItemColumns
                              + QStringLiteral(" FROM 公租房套内配套设备详细表 D WHERE D.配套编号 = ? "
                                               "ORDER BY D.类别 NULLS FIRST, D.名称 NULLS FIRST, D.ID"),
                          {kit});
    QList<KitItem> out;
    while (q.next()) out << KitItemFrom(q);
    return out;
}

QList<KitItem> LoadLeaseItems(Db& db, const QString& office) {
    QSqlQuery q = db.exec(QStringLiteral("SELECT ") + kKitItemColumns
                              + QStringLiteral(" FROM 公租房套内配套设备详细表 D JOIN 公租房套内配套设备表 K ON K.配套编号 = D.配套编号 "
                                               "WHERE K.形式 = ? AND K.管理处 = ? AND (K.终止日期 IS NULL OR K.终止日期 = '') "
                                               "ORDER BY D.配套编号, D.类别 NULLS FIRST, D.名称 NULLS FIRST, D.ID"),
                          {kLeaseForm, office});
    QList<KitItem> out;
    while (q.next()) out << KitItemFrom(q);
    return out;
}

std::optional<QString> CheckKitItem(const KitItem& item) {
    for (const QString* t : {&item.类别, &item.名称, &item.单位, &item.数量})
        if (t->trimmed().isEmpty()) return QStringLiteral("数据不完整，请核对！");
    return CheckQuantity(item.数量);
}

qint64 SaveKitItem(Db& db, const KitItem& item) {
    if (auto problem = CheckKitItem(item)) throw HouseholdInputError(*problem);
    const QVariantList values = {item.类别, item.名称, TextOrNull(item.规格型号), item.单位, item.数量.trimmed().toDouble(),
                                 TextOrNull(item.产权人), TextOrNull(item.维修单位), TextOrNull(item.备注)};
    if (item.id == 0) {
        Transaction t(db);
        // The kit is taken first: it must still be there.
        db.exec(QStringLiteral("UPDATE 公租房套内配套设备表 SET 配套编号 = 配套编号 WHERE 配套编号 = ?"), {item.kit});
        if (db.lastAffected() != 1)
            throw ConcurrencyError(QStringLiteral("配套类别“%1”已不存在，本次没有保存。").arg(item.kit));
        const qint64 key = db.insertReturningId(
            QStringLiteral("INSERT INTO 公租房套内配套设备详细表 (类别, 名称, 规格型号, 单位, 数量, 产权人, 维修单位, 备注, 配套编号) "
                           "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?) RETURNING ID"),
            QVariantList(values) << item.kit);
        t.commit();
        return key;
    }
    db.exec(QStringLiteral("UPDATE 公租房套内配套设备详细表 SET 类别 = ?, 名称 = ?, 规格型号 = ?, 单位 = ?, 数量 = ?, "
                           "产权人 = ?, 维修单位 = ?, 备注 = ? WHERE ID = ?"),
            QVariantList(values) << item.id);
    if (db.lastAffected() != 1) throw ConcurrencyError(QStringLiteral("该物品已不存在，本次没有保存。"));
    return item.id;
}

FlatItem FlatItemOfKit(const KitItem& item, const QString& form) {
    FlatItem f;
    f.类别 = item.类别;
    f.名称 = item.名称;
    f.规格型号 = item.规格型号;
    f.单位 = item.单位;
    f.数量 = item.数量;
    f.形式 = form;
    f.产权人 = item.产权人;
    f.维修单位 = item.维修单位;
    return f;
}

QList<KitListEntry> LoadKitList(Db& db, KitList list, const QString& office) {
    const KitListTable t = TableOf(list);
    const QString extra = t.units ? QStringLiteral(", 联系电话, 联系人") : QString();
    QSqlQuery q = db.exec(QStringLiteral("SELECT ID, %1%2 FROM %3 WHERE 管理处 = ? AND %4 = ? AND COALESCE(终止, 0) = 0 ORDER BY ID")
                              .arg(t.nameColumn, extra, t.table, t.kindColumn),
                          {office, t.kind});
    QList<KitListEntry> out;
    while (q.next()) {
        KitListEntry e{q.value(0).toLongLong(), TextOf(q.value(1)), {}, {}};
        if (t.units) {
            e.phone = TextOf(q.value(2));
            e.contact = TextOf(q.value(3));
        }
        out << e;
    }
    return out;
}

QStringList KitListNames(Db& db, KitList list, const QString& office) {
    QStringList out;
    for (const KitListEntry& e : LoadKitList(db, list, office)) out << e.name;
    return out;
}

std::optional<QString> CheckKitListEntry(KitList list, const KitListEntry& entry) {
    if (!entry.name.trimmed().isEmpty()) return std::nullopt;
    return list == KitList::Categories ? QStringLiteral("请输入类别名称") : QStringLiteral("请输入单位名称");
}

qint64 SaveKitListEntry(Db& db, KitList list, const QString& office, const KitListEntry& entry) {
    if (auto problem = CheckKitListEntry(list, entry)) throw HouseholdInputError(*problem);
    const KitListTable t = TableOf(list);
    if (entry.id == 0) {
        if (t.units)
            return db.insertReturningId(
                QStringLiteral("INSERT INTO %1 (管理处, %2, %3, 联系电话, 联系人, 终止) VALUES (?, ?, ?, ?, ?, 0) RETURNING ID")
                    .arg(t.table, t.kindColumn, t.nameColumn),
                {office, t.kind, entry.name, TextOrNull(entry.phone), TextOrNull(entry.contact)});
        return db.insertReturningId(QStringLiteral("INSERT INTO %1 (管理处, %2, %3, 终止) VALUES (?, ?, ?, 0) RETURNING ID")
                                        .arg(t.table, t.kindColumn, t.nameColumn),
                                    {office, t.kind, entry.name});
    }
    if (t.units)
        db.exec(QStringLiteral("UPDATE %1 SET %2 = ?, 联系电话 = ?, 联系人 = ? WHERE ID = ? AND COALESCE(终止, 0) = 0")
                    .arg(t.table, t.nameColumn),
                {entry.name, TextOrNull(entry.phone), TextOrNull(entry.contact), entry.id});
    else
        db.exec(QStringLiteral("UPDATE %1 SET %2 = ? WHERE ID = ? AND COALESCE(终止, 0) = 0").arg(t.table, t.nameColumn),
                {entry.name, entry.id});
    if (db.lastAffected() != 1)
        throw ConcurrencyError(QStringLiteral("“%1”已被终止或删除（可能刚被其他工作站处理），本次没有保存。").arg(entry.name));
    return entry.id;
}

void EndKitListEntry(Db& db, KitList list, qint64 id) {
    db.exec(QStringLiteral("UPDATE %1 SET 终止 = 1 WHERE ID = ?").arg(TableOf(list).table), {id});
}
