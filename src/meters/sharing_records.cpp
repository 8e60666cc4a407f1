#include "meters/sharing_records.h"
#include "common/db.h"
#include "common/offices.h"
#include "common/text_order.h"
#include "common/year_month.h"
#include "common/values.h"
#include "ledger/shares.h"
#include "meters/meter_values.h"
#include "meters/reading_calc.h"

namespace {
bool IsEstate(SharingKind kind) { return kind == SharingKind::Estate; }

QString Places(qsizetype n) {
    QStringList p;
    for (qsizetype i = 0; i < n; ++i) p << QStringLiteral("?");
    return p.join(QStringLiteral(", "));
}

// A rounded decimal as money (at most four decimals).
Money DecimalMoney(Decimal d) {
    int64_t raw = d.digits;
    for (int i = d.scale; i < 4; ++i) raw *= 10;
    return Money::FromRaw(raw);
}

QString Fixed(const QVariant& v, int places) {
    return v.isNull() ? QString() : QString::number(v.toDouble(), 'f', places);
}
}  // namespace

const SharingKindInfo& KindInfo(SharingKind kind) {
    static const SharingKindInfo kinds[4] = {
        {QStringLiteral("商铺电梯电费分摊记录"), QStringLiteral("商铺电梯电费分摊记录明细"), QStringLiteral("DT"),
         QStringLiteral("总电量"), QStringLiteral("电价"), QStringLiteral("分摊电量"), QStringLiteral("电价"),
         QStringLiteral("商铺电梯电费项目"), QStringLiteral("电梯电费")},
        {QStringLiteral("商铺水费分摊记录"), QStringLiteral("商铺水费分摊记录明细"), QStringLiteral("SF"), QStringLiteral("总电量"),
         QStringLiteral("电价"), QStringLiteral("分摊电量"), QStringLiteral("电价"), QStringLiteral("商铺水费项目"),
         QStringLiteral("水费")},
        {QStringLiteral("商铺照明电费分摊记录"), QStringLiteral("商铺照明电费分摊记录明细"), QStringLiteral("ZM"),
         QStringLiteral("总电量"), QStringLiteral("电价"), QStringLiteral("分摊电量"), QStringLiteral("电价"),
         QStringLiteral("商铺照明电费项目"), QStringLiteral("照明电费")},
        {QStringLiteral("小区能耗分摊记录"), QStringLiteral("小区能耗分摊记录明细"), QStringLiteral("XQFT"), QStringLiteral("总耗量"),
         QStringLiteral("单价"), QStringLiteral("分摊量"), QStringLiteral("单价"), QStringLiteral("小区能耗项目"), QString()}};
    return kinds[int(kind)];
}

QList<SharingEstate> LoadSharingEstates(Db& db) {
    OfficeFilter filter;
    filter.kind = OfficeFilter::Kind::ResidentialOrMixed;
    filter.currentOnly = false;
    QHash<QString, ShopSharingSettings> settings;
    QSqlQuery q = db.exec(QStringLiteral("SELECT GYD_DH, 商铺能耗房屋性质, 商铺电梯电费项目, 商铺水费项目, 商铺照明电费项目, "
                                         "小区能耗项目 FROM 设置管理处"));
    while (q.next())
        settings.insert(TextOf(q.value(0)).trimmed(), {TextOf(q.value(1)).trimmed(), TextOf(q.value(2)).trimmed(),
                                                       TextOf(q.value(3)).trimmed(), TextOf(q.value(4)).trimmed(),
                                                       TextOf(q.value(5)).trimmed()});
    QList<SharingEstate> out;
    for (const OfficeEntry& o : LoadOffices(db, filter)) out << SharingEstate{o.code, o.name, settings.value(o.code)};
    return out;
}

void SaveShopSetting(Db& db, const QString& office, ShopSetting which, const QString& itemCode, const QString& natureCode) {
    Transaction t(db);
    switch (which) {
    case ShopSetting::Lift:
        db.exec(QStringLiteral("UPDATE 设置管理处 SET 商铺电梯电费项目 = ?, 商铺能耗房屋性质 = ? WHERE GYD_DH = ?"),
                {itemCode, natureCode, office});
        break;
    case ShopSetting::Water:
        db.exec(QStringLiteral("UPDATE 设置管理处 SET 商铺水费项目 = ? WHERE GYD_DH = ?"), {itemCode, office});
        break;
    case ShopSetting::Lighting:
        db.exec(QStringLiteral("UPDATE 设置管理处 SET 商铺照明电费项目 = ? WHERE GYD_DH = ?"), {itemCode, office});
        break;
    }
    t.commit();
}

QList<SharingItem> LoadSharingItems(Db& db) {
    QSqlQuery q = db.exec(QStringLiteral("SELECT s.DH, s.XM, f.科目代号, f.科目名称 FROM SETUPSFXM s "
                                         "JOIN 财务科目 f ON f.科目代号 = s.对应科目 "
                                         "WHERE s.收费类别 = '日常收费' AND s.终止日期 IS NULL ORDER BY s.DH"));
    QList<SharingItem> out;
    while (q.next())
        out << SharingItem{TextOf(q.value(0)).trimmed(), TextOf(q.value(1)), TextOf(q.value(2)), TextOf(q.value(3))};
    return out;
}

QList<SharingRecordNode> LoadSharingRecords(Db& db, SharingKind kind, const QString& office, const QString& year) {
    const SharingKindInfo& k = KindInfo(kind);
    QSqlQuery q = db.exec(QStringLiteral("SELECT 编号, 年月, %1 FROM %2 WHERE 管理处 = ? AND substr(年月, 1, 4) = ? ORDER BY 年月, 编号")
                              .arg(IsEstate(kind) ? QStringLiteral("类别") : QStringLiteral("地址"), k.header),
                          {office, year});
    QList<SharingRecordNode> out;
    while (q.next()) out << SharingRecordNode{TextOf(q.value(0)), TextOf(q.value(1)), TextOf(q.value(2))};
    return out;
}

std::optional<SharingHeader> LoadSharingHeader(Db& db, SharingKind kind, const QString& number) {
    const SharingKindInfo& k = KindInfo(kind);
    QSqlQuery q = db.exec(QStringLiteral("SELECT 编号, 管理处, 年月, %1, %2, %3, 总金额, 分摊面积, 精度, 应收生成 FROM %4 WHERE 编号 = ?")
                              .arg(IsEstate(kind) ? QStringLiteral("类别") : QStringLiteral("地址"), k.totalColumn,
                                   k.priceColumn, k.header),
                          {number});
    if (!q.next()) return std::nullopt;
    SharingHeader h;
    h.number = TextOf(q.value(0));
    h.office = TextOf(q.value(1));
    h.month = TextOf(q.value(2));
    (IsEstate(kind) ? h.category : h.buildings) = TextOf(q.value(3));
    h.total = MeterNumberText(q.value(4));
    h.price = Money::FromVariant(q.value(5)).toString(4);
    h.fee = Money::FromVariant(q.value(6));
    h.area = MeterNumberText(q.value(7));
    h.precision = TextOf(q.value(8));
    h.billed = q.value(9).toInt() != 0;
    return h;
}

QList<SharingDetailRow> LoadSharingDetails(Db& db, SharingKind kind, const QString& number) {
    const SharingKindInfo& k = KindInfo(kind);
    const QString sql =
        IsEstate(kind)
            ? QStringLiteral("SELECT d.ID, d.S_ID, d.ZH_ID, d.ZJ_ID, d.室, d.住户姓名, d.性质, n.FWXZ_XZ, d.项目, d.科目, d.面积, "
                             "d.分摊量, d.单价, d.分摊金额 FROM 小区能耗分摊记录明细 d JOIN FWXZK n ON n.FWXZ_DH = d.性质 "
                             "WHERE d.记录编号 = ? ORDER BY %1, d.ID")
                  .arg(NaturalOrderSql(QStringLiteral("COALESCE(d.室, '')")))
            : QStringLiteral("SELECT d.ID, d.S_ID, d.ZH_ID, d.ZJ_ID, d.室, d.住户姓名, NULL, NULL, d.项目, d.科目, d.面积, "
                             "d.分摊电量, d.电价, d.分摊金额 FROM %1 d WHERE d.记录编号 = ? ORDER BY %2, d.ID")
                  .arg(k.detail, NaturalOrderSql(QStringLiteral("COALESCE(d.室, '')")));
    QSqlQuery q = db.exec(sql, {number});
    QList<SharingDetailRow> out;
    while (q.next()) {
        SharingDetailRow r;
        r.id = q.value(0).toLongLong();
        r.roomId = q.value(1).toLongLong();
        if (!q.value(2).isNull()) r.householdId = q.value(2).toLongLong();
        if (!q.value(3).isNull()) r.receivableId = q.value(3).toLongLong();
        r.room = TextOf(q.value(4));
        r.householdName = TextOf(q.value(5));
        r.natureCode = TextOf(q.value(6));
        r.natureName = TextOf(q.value(7));
        r.item = TextOf(q.value(8));
        r.subject = TextOf(q.value(9));
        r.area = Fixed(q.value(10), 2);
        r.quantity = MeterNumberText(q.value(11));
        r.price = Money::FromVariant(q.value(12)).toString(4);
        r.amount = Money::FromVariant(q.value(13));
        out << r;
    }
    return out;
}

SharingRun RunSharing(Db& db, const SharingRunInput& in, const QList<SharingItem>& items) {
    SharingRun out;
    const bool estate = IsEstate(in.kind);
    const QString month = in.month.trimmed();
    if (month.isEmpty()) return {QStringLiteral("请输入分摊年月"), {}, {}, {}};
    if (!YearMonth::IsValid(month)) return {QStringLiteral("非法月份数"), {}, {}, {}};
    if (month.left(4) != in.today.left(4)) return {QStringLiteral("只能分摊当年的电梯电费"), {}, {}, {}};
    const Decimal total = CellNumber(in.total), price = CellNumber(in.price);
    if (total.digits == 0) return {estate ? QStringLiteral("请输入总耗量") : QStringLiteral("请输入总耗电量"), {}, {}, {}};
    if (price.digits == 0) return {estate ? QStringLiteral("请输入单价") : QStringLiteral("请输入电价"), {}, {}, {}};
    if (!estate && in.buildings.isEmpty()) return {QStringLiteral("请选择分摊的楼栋！"), {}, {}, {}};
    QString itemText, subjectText;
    for (const SharingItem& i : items)
        if (i.code == in.itemCode) {
            itemText = i.itemText();
            subjectText = i.subjectText();
            break;
        }

    // The rooms: shop rooms of the chosen buildings, or every room of the estate with a
    // house nature; each with its current household.
    QString order;
    for (int i = 1; i <= 4; ++i) order += NaturalOrderSql(QStringLiteral("COALESCE(B.地址%1, '')").arg(i)) + QStringLiteral(", ");
    order += NaturalOrderSql(QStringLiteral("COALESCE(S.室, '')")) + QStringLiteral(", S.S_ID");
    QString sql = QStringLiteral("SELECT %1, S.室, S.字, S.建筑面积, S.S_ID, S.房屋性质, Z.ZH_ID, Z.姓名 FROM 室表 S "
                                 "JOIN 楼表 B ON B.L_ID = S.L_ID "
                                 "LEFT JOIN 业主表 Z ON Z.S_ID = S.S_ID AND Z.说明 = '新进户' ")
                      .arg(AddressSql(QStringLiteral("B")));
    QVariantList params;
    if (estate) {
        sql += QStringLiteral("JOIN FWXZK F ON F.FWXZ_DH = S.房屋性质 WHERE B.管理处 = ? ");
        params << in.office;
    } else {
        sql += QStringLiteral("WHERE B.L_ID IN (%1) AND S.房屋性质 = ? AND B.管理处 = ? ").arg(Places(in.buildings.size()));
        for (qint64 b : in.buildings) params << b;
        params << in.natureCode << in.office;
    }
    struct Room {
        QString label, name, nature;
        Decimal area;
        qint64 roomId = 0;
        QVariant household;
    };
    QList<Room> rooms;
    Decimal areaTotal;
    QSqlQuery q = db.exec(sql + QStringLiteral("ORDER BY ") + order, params);
    while (q.next()) {
        Room r;
        r.label = TextOf(q.value(0)) + u' ' + TextOf(q.value(1)) + TextOf(q.value(2));
        r.area = DecimalProduct(Decimal::FromDouble(q.value(3).toDouble()), {1, 0}, 2);  // a Null area counts 0
        r.roomId = q.value(4).toLongLong();
        r.nature = TextOf(q.value(5));
        r.household = q.value(6).isNull() ? QVariant(QMetaType::fromType<qint64>()) : QVariant(q.value(6).toLongLong());
        r.name = TextOf(q.value(7));
        areaTotal = DecimalSum(areaTotal, r.area);
        rooms << r;
    }
    out.fee = DecimalMoney(DecimalProduct(price, total, 2)).toString(2);
    out.area = PlainDecimal(areaTotal) == QStringLiteral("0") ? QStringLiteral("0.00") : DecimalMoney(areaTotal).toString(2);
    if (rooms.isEmpty() || areaTotal.digits == 0) {
        out.problem = QStringLiteral("符合条件的分摊面积为0，请核对！");
        return out;
    }

    const SharingKindInfo& k = KindInfo(in.kind);
    const QString precision = QStringList{QStringLiteral("元"), QStringLiteral("角"), QStringLiteral("分")}.value(in.decimals);
    Transaction t(db);
    SerialSpec spec;
    spec.maxSql = QStringLiteral("SELECT MAX(流水号) FROM %1 WHERE 管理处 = ?").arg(k.header);
    spec.maxParams = {in.office};
    spec.format = [&](qint64 n) {
        return k.prefix + in.office + u'-' + month + u'-' + QStringLiteral("%1").arg(n, 8, 10, QLatin1Char('0'));
    };
    spec.taken = [&](Db& d, const QString& number) {
        return d.exists(QStringLiteral("SELECT 1 FROM %1 WHERE 编号 = ?").arg(k.header), {number});
    };
    QStringList keys;
    for (qint64 b : in.buildings) keys << QString::number(b);
    const SerialNumber number = InsertWithSerial(db, spec, [&](const SerialNumber& n) {
        QVariantList values{n.number, in.office, n.serial, month, total.toDouble(), QVariant::fromValue(DecimalMoney(DecimalProduct(price, {1, 0}, 4))),
                            QVariant::fromValue(Money::Parse(out.fee)), areaTotal.toDouble(), precision, in.today, in.userCode};
        if (estate) {
            values << in.category;
            db.exec(QStringLiteral("INSERT INTO 小区能耗分摊记录 (编号, 管理处, 流水号, 年月, 总耗量, 单价, 总金额, 分摊面积, 精度, "
                                   "分摊日期, 分摊人, 类别) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                    values);
        } else {
            values << in.buildingText << keys.join(u',');
            db.exec(QStringLiteral("INSERT INTO %1 (编号, 管理处, 流水号, 年月, 总电量, 电价, 总金额, 分摊面积, 精度, 分摊日期, 分摊人, "
                                   "地址, L_ID) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
                        .arg(k.header),
                    values);
        }
    });
    const QVariant unitPrice = QVariant::fromValue(DecimalMoney(DecimalProduct(price, {1, 0}, 4)));
    const QString detailSql =
        estate ? QStringLiteral("INSERT INTO 小区能耗分摊记录明细 (记录编号, 室, 住户姓名, 面积, 分摊量, 单价, 分摊金额, 项目, 科目, "
                                "S_ID, ZH_ID, 性质) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
               : QStringLiteral("INSERT INTO %1 (记录编号, 室, 住户姓名, 面积, 分摊电量, 电价, 分摊金额, 项目, 科目, S_ID, ZH_ID) "
                                "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
                     .arg(k.detail);
    for (const Room& r : rooms) {
        const Decimal share = DecimalQuotient(DecimalProduct(r.area, total, 6), areaTotal, 6);
        const Money amount = DecimalMoney(DecimalProduct(price, share, in.decimals));
        QVariantList values{number.number, r.label,    r.name,      r.area.toDouble(), share.toDouble(), unitPrice,
                            QVariant::fromValue(amount), itemText, subjectText,        r.roomId,         r.household};
        if (estate) values << r.nature;
        db.exec(detailSql, values);
    }
    t.commit();
    out.number = number.number;
    return out;
}

QString DeleteSharingRecord(Db& db, SharingKind kind, const QString& number) {
    const SharingKindInfo& k = KindInfo(kind);
    Transaction t(db);
    db.exec(QStringLiteral("DELETE FROM %1 WHERE 编号 = ? AND COALESCE(应收生成, 0) = 0").arg(k.header), {number});
    if (db.lastAffected() != 1) return QStringLiteral("分摊记录【") + number + QStringLiteral("】已生成应收或已被删除，不能删除！");
    db.exec(QStringLiteral("DELETE FROM %1 WHERE 记录编号 = ?").arg(k.detail), {number});
    t.commit();
    return {};
}

SharingBilling BillSharingRecord(Db& db, const ledger::Actor& actor, SharingKind kind, const QString& number,
                                 const QString& shopNature) {
    const SharingKindInfo& k = KindInfo(kind);
    SharingBilling out;
    const std::optional<SharingHeader> header = LoadSharingHeader(db, kind, number);
    if (!header) return {QStringLiteral("分摊记录【") + number + QStringLiteral("】已不存在！"), 0, {}};
    const QList<SharingDetailRow> details = LoadSharingDetails(db, kind, number);
    for (const SharingDetailRow& d : details)
        if (d.householdId && d.item.section(u' ', 0, 0).isEmpty())
            return {QStringLiteral("分摊记录的收费项目未设置，不能生成应收！请先设置收费项目，再重新分摊。"), 0, {}};
    const ledger::ClosedPeriods periods{ledger::PeriodTest::OfficeMonth(header->office),
                                        ledger::PeriodTest::OfficeMonth(header->office)};
    Transaction t(db);
    // Claim the record: another workstation that billed it first makes this 0.
    db.exec(QStringLiteral("UPDATE %1 SET 应收生成 = 1 WHERE 编号 = ? AND COALESCE(应收生成, 0) = 0").arg(k.header), {number});
    if (db.lastAffected() != 1) return {QStringLiteral("分摊记录【") + number + QStringLiteral("】已经生成应收！"), 0, {}};
    const QString word = IsEstate(kind) ? header->category : k.noteWord;
    for (const SharingDetailRow& d : details) {
        if (!d.householdId) {
            out.vacant << d.room;
            continue;
        }
        const QString item = d.item.section(u' ', 0, 0);
        const QString note = u'[' + word + QStringLiteral("分摊：金额") + d.amount.toString(2) + u']';
        qint64 zj = 0;
        if (const std::optional<ledger::Seen> open = ledger::OpenReceivableOf(db, *d.householdId, item, header->month)) {
            ledger::AddShare(db, actor, *open, d.amount, {}, u' ' + note, periods);
            zj = open->zjId;
        } else {
            ledger::NewReceivable n;
            n.householdId = *d.householdId;
            n.itemCode = item;
            n.month = header->month;
            n.amount = d.amount;
            n.natureCode = IsEstate(kind) ? d.natureCode : shopNature;
            n.chargeNote = note;
            zj = ledger::Raise(db, actor, n, periods).zjId;
        }
        db.exec(QStringLiteral("UPDATE %1 SET ZJ_ID = ? WHERE ID = ? AND ZJ_ID IS NULL").arg(k.detail), {zj, d.id});
        if (db.lastAffected() != 1) throw ConcurrencyError(QStringLiteral("分摊明细已被其他工作站修改，请重新显示！"));
        ++out.billed;
    }
    t.commit();
    return out;
}
