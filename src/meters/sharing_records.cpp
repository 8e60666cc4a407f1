/*
 * Shares a month's bill for lifts, water, lighting, pumps or estate consumption over rooms, stores
 * the result as a record with one line a room, and later turns those lines into receivables.
 * RunSharing loads the rooms, weighs them by area, weighted area or head count, and writes header
 * and lines in one transaction. BillSharingRecord claims that header, checks the lines against the
 * bill and hands the occupied rooms to the ledger, after which DeleteSharingRecord refuses the
 * record. The kinds differ mainly in table and column names, which come from KindInfo, so most
 * statements are assembled from that table. The rest of the code loads and saves the settings a
 * run depends on: charge items, house natures, the pump floor and the lift segments.
 */
#include "meters/sharing_records.h"
#include "common/db.h"
#include "common/key_list.h"
#include "common/offices.h"
#include "common/text_order.h"
#include "common/year_month.h"
#include "common/values.h"
#include "ledger/shares.h"
#include "meters/meter_values.h"
#include "meters/reading_calc.h"
#include <QJsonArray>
#include <QJsonDocument>

namespace {
bool IsEstate(SharingKind kind) { return kind == SharingKind::Estate; }

// The placeholders of an IN list: 3 gives "?, ?, ?". For 0 the text is empty, so callers must make
// sure there is at least one value.
QString Places(qsizetype n) {
    QStringList p;
    for (qsizetype i = 0; i < n; ++i) p << QStringLiteral("?");
    return p.join(QStringLiteral(", "));
}

// A rounded decimal as money (at most four decimals).
Money DecimalMoney(Decimal d) {
    // Money counts in ten-thousandths, so the digits are scaled up to four places: 12.34 is digits
    // 1234 at scale 2 and becomes 123400. A larger scale would pass through unscaled and be
    // misread, so the value must be rounded to four places or fewer first.
    int64_t raw = d.digits;
    for (int i = d.scale; i < 4; ++i) raw *= 10;
    return Money::FromRaw(raw);
}

// Null gives an empty text, so a missing value stays distinct from a stored 0, which shows as
// "0.00" at two places.
QString Fixed(const QVariant& v, int places) {
    return v.isNull() ? QString() : QString::number(v.toDouble(), 'f', places);
}

// A Null that still carries the 64-bit integer type of a key.
QVariant NullKey() { return QVariant(QMetaType::fromType<qint64>()); }

// A room that shares, with its first current household.
struct SharingRoom {
    // The label is the address, a space, then room number and its suffix; the segment matters to
    // the apartment lift alone.
    QString label, name, nature, segment;
    Decimal exactArea;  // as stored (six decimals)
    Decimal area;       // at two decimals, as the line shows it
    qint64 roomId = 0;
    // Null for a vacant room, which still takes its part of the bill but is never billed.
    QVariant household;
};

// The rooms of a run in address and room order: the estate's rooms with a house nature
// (estate), or the rooms of the estate's nature in the chosen buildings; the apartment lift
// takes only rooms with a segment, the pump only rooms on or above its floor. A room with
// several current households comes once, with the first of them (by key).
QList<SharingRoom> LoadSharingRooms(Db& db, const SharingRunInput& in, int pumpFloor) {
    // Address parts and room number sort in natural order with Null counted as empty. S_ID comes
    // last, so rooms with equal texts keep the same order from run to run.
    QString order;
    for (int i = 1; i <= 4; ++i) order += NaturalOrderSql(QStringLiteral("COALESCE(B.地址%1, '')").arg(i)) + QStringLiteral(", ");
    order += NaturalOrderSql(QStringLiteral("COALESCE(S.室, '')")) + QStringLiteral(", S.S_ID");
    // The subquery picks the lowest ZH_ID among the current households, so the join cannot
    // multiply a room, and the left join keeps vacant rooms. The result is read by position below,
    // so columns and reads must change together.
    QString sql = QStringLiteral("SELECT %1, S.室, S.字, S.建筑面积, S.S_ID, S.房屋性质, Z.ZH_ID, Z.姓名, S.段 FROM 室表 S "
                                 "JOIN 楼表 B ON B.L_ID = S.L_ID "
                                 "LEFT JOIN 业主表 Z ON Z.ZH_ID = (SELECT MIN(H.ZH_ID) FROM 业主表 H "
                                 "WHERE H.S_ID = S.S_ID AND H.说明 = '新进户') ")
                      .arg(AddressSql(QStringLiteral("B")));
    QVariantList params;
    if (IsEstate(in.kind)) {
        // The inner join drops rooms whose nature is empty or not in FWXZK; the chosen buildings
        // play no part for the estate.
        sql += QStringLiteral("JOIN FWXZK F ON F.FWXZ_DH = S.房屋性质 WHERE B.管理处 = ? ");
        params << in.office;
    } else {
        // Parameters are bound by position: buildings, nature, office, then the pump floor.
        // RunSharing does not come here with an empty building list for these kinds, as the IN
        // list would have no placeholder.
        sql += QStringLiteral("WHERE B.L_ID IN (%1) AND S.房屋性质 = ? AND B.管理处 = ? ").arg(Places(in.buildings.size()));
        for (qint64 b : in.buildings) params << b;
        params << in.natureCode << in.office;
        if (in.kind == SharingKind::ApartmentLift) sql += QStringLiteral("AND S.段 IS NOT NULL ");
        if (in.kind == SharingKind::ApartmentPump) {
            // A room without a stored floor fails this comparison too and is left out.
            sql += QStringLiteral("AND S.层次 >= ? ");
            params << pumpFloor;
        }
    }
    QList<SharingRoom> rooms;
    QSqlQuery q = db.exec(sql + QStringLiteral("ORDER BY ") + order, params);
    while (q.next()) {
        SharingRoom r;
        r.label = TextOf(q.value(0)) + u' ' + TextOf(q.value(1)) + TextOf(q.value(2));
        r.exactArea = Decimal::FromDouble(q.value(3).toDouble());  // a Null area counts 0
        // Multiplying by 1 is just a way to round to two places, so 85.126 becomes 85.13. The
        // exact area is kept beside it for the lift's weighted total.
        r.area = DecimalProduct(r.exactArea, {1, 0}, 2);
        r.roomId = q.value(4).toLongLong();
        r.nature = TextOf(q.value(5));
        r.household = q.value(6).isNull() ? NullKey() : QVariant(q.value(6).toLongLong());
        r.name = TextOf(q.value(7));
        r.segment = TextOf(q.value(8));
        rooms << r;
    }
    return rooms;
}

// One detail line of a run.
struct SharingRunLine {
    // Points into the room list of RunSharing, which must neither change nor go away while the
    // lines are in use.
    const SharingRoom* room = nullptr;
    QVariant coefficient;  // apartment lift: the segment's coefficient
    double quantity = 0;
    Money amount;
};

// Expects an area of at most two decimals, as a sum of rounded room areas is. Zero is spelled out
// here instead of going through the money text.
QString SharingAreaText(Decimal area) {
    return PlainDecimal(area) == QStringLiteral("0") ? QStringLiteral("0.00") : DecimalMoney(area).toString(2);
}
}  // namespace

// The table is built on the first call and lives until the program ends, so callers may keep the
// reference. Its names go straight into SQL text, so they must stay constants and never come from
// input.
const SharingKindInfo& KindInfo(SharingKind kind) {
    const auto S = [](const char* s) { return QString::fromUtf8(s); };
    // The rows are picked by the number of the enum value, so their order must follow SharingKind
    // exactly. The estate row leaves two texts empty, since its billing note takes its word from
    // the record's category. The pump counts households where the other rows name an area column.
    static const SharingKindInfo kinds[7] = {
        {S("商铺电梯电费分摊记录"), S("商铺电梯电费分摊记录明细"), S("DT"), S("总电量"), S("电价"), S("分摊电量"), S("电价"),
         S("商铺电梯电费项目"), S("电梯电费"), S("分摊面积"), S("电梯电费")},
        {S("商铺水费分摊记录"), S("商铺水费分摊记录明细"), S("SF"), S("总电量"), S("电价"), S("分摊电量"), S("电价"),
         S("商铺水费项目"), S("水费"), S("分摊面积"), S("公共水费")},
        {S("商铺照明电费分摊记录"), S("商铺照明电费分摊记录明细"), S("ZM"), S("总电量"), S("电价"), S("分摊电量"), S("电价"),
         S("商铺照明电费项目"), S("照明电费"), S("分摊面积"), S("公共照明电费")},
        {S("小区能耗分摊记录"), S("小区能耗分摊记录明细"), S("XQFT"), S("总耗量"), S("单价"), S("分摊量"), S("单价"),
         S("小区能耗项目"), QString(), S("分摊面积"), QString()},
        {S("公寓电梯电费分摊记录"), S("公寓电梯电费分摊记录明细"), S("DT"), S("总电量"), S("电价"), S("分摊电量"), S("电价"),
         S("公寓电梯电费项目"), S("电梯电费"), S("分摊面积"), S("电梯电费")},
        {S("公寓水泵电费分摊记录"), S("公寓水泵电费分摊记录明细"), S("SB"), S("总电量"), S("电价"), S("分摊电量"), S("电价"),
         S("公寓水泵电费项目"), S("水泵电费"), S("分摊户数"), S("水泵电费")},
        {S("公寓照明电费分摊记录"), S("公寓照明电费分摊记录明细"), S("ZM"), S("总电量"), S("电价"), S("分摊电量"), S("电价"),
         S("公寓楼内照明电费项目"), S("楼内照明电费"), S("分摊面积"), S("公共照明电费")}};
    return kinds[int(kind)];
}

// Relies on the enum order: the apartment kinds stand together at the end, beginning with the
// lift. A new kind that is not for apartments must go before it.
bool IsApartmentKind(SharingKind kind) { return int(kind) >= int(SharingKind::ApartmentLift); }

QList<SharingEstate> LoadSharingEstates(Db& db) {
    // Offices that are no longer current are asked for as well, so their records can still be
    // reached.
    OfficeFilter filter;
    filter.kind = OfficeFilter::Kind::ResidentialOrMixed;
    filter.currentOnly = false;
    // Settings by trimmed office code. An office without a settings row is still listed, with
    // empty settings, because the lookup below falls back to default values.
    QHash<QString, std::pair<ShopSharingSettings, ApartmentSharingSettings>> settings;
    QSqlQuery q = db.exec(QStringLiteral("SELECT GYD_DH, 商铺能耗房屋性质, 商铺电梯电费项目, 商铺水费项目, 商铺照明电费项目, "
                                         "小区能耗项目, 公寓电梯电费房屋性质, 公寓电梯电费项目, 公寓水泵楼层, 公寓水泵电费项目, "
                                         "公寓楼内照明电费项目 FROM 设置管理处"));
    while (q.next()) {
        const auto v = [&](int i) { return TextOf(q.value(i)).trimmed(); };
        settings.insert(v(0), {{v(1), v(2), v(3), v(4), v(5)}, {v(6), v(7), v(8), v(9), v(10)}});
    }
    QList<SharingEstate> out;
    for (const OfficeEntry& o : LoadOffices(db, filter)) {
        const auto s = settings.value(o.code);
        out << SharingEstate{o.code, o.name, s.first, s.second};
    }
    return out;
}

// The nature code is stored with the lift item only; for water and lighting the argument is
// ignored. The shop kinds thus have a single nature setting, changed through the lift.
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
    // The inner join leaves out items whose subject is not in 财务科目, so each item offered here can
    // supply both the item text and the subject text of a run.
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
    // The third column is the category for the estate and the building addresses for the other
    // kinds. The year is compared with the first four characters of the month, so "2024" finds
    // 202401 to 202412.
    QSqlQuery q = db.exec(QStringLiteral("SELECT 编号, 年月, %1 FROM %2 WHERE 管理处 = ? AND substr(年月, 1, 4) = ? ORDER BY 年月, 编号")
                              .arg(IsEstate(kind) ? QStringLiteral("类别") : QStringLiteral("地址"), k.header),
                          {office, year});
    QList<SharingRecordNode> out;
    while (q.next()) out << SharingRecordNode{TextOf(q.value(0)), TextOf(q.value(1)), TextOf(q.value(2))};
    return out;
}

namespace {
// The columns of a header that SharingHeaderOf reads, in its order.
QString SharingHeaderColumns(SharingKind kind) {
    const SharingKindInfo& k = KindInfo(kind);
    // The order is a contract with SharingHeaderOf, which reads by position. The same list serves
    // a SELECT and the RETURNING of the billing claim, so it must hold plain columns of the header
    // table.
    return QStringLiteral("编号, 管理处, 年月, %1, %2, %3, 总金额, %4, 精度, 应收生成")
        .arg(IsEstate(kind) ? QStringLiteral("类别") : QStringLiteral("地址"), k.totalColumn, k.priceColumn, k.areaColumn);
}

// The fourth column lands in the category for the estate and in the buildings otherwise; the other
// field stays empty. The query must already stand on a row.
SharingHeader SharingHeaderOf(SharingKind kind, const QSqlQuery& q) {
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
    // A Null flag reads as 0 and so as not billed, which matches the COALESCE tests in the delete
    // and billing statements.
    h.billed = q.value(9).toInt() != 0;
    return h;
}
}  // namespace

// No value means that the record does not exist. BillSharingRecord uses this to tell a deleted
// record from one that is already billed.
std::optional<SharingHeader> LoadSharingHeader(Db& db, SharingKind kind, const QString& number) {
    QSqlQuery q = db.exec(QStringLiteral("SELECT %1 FROM %2 WHERE 编号 = ?").arg(SharingHeaderColumns(kind), KindInfo(kind).header),
                          {number});
    if (!q.next()) return std::nullopt;
    return SharingHeaderOf(kind, q);
}

namespace {
// The details of a record as LoadSharingDetails lists them: the FROM, WHERE and ORDER BY after
// the columns, its one "?" the record's number.
QString SharingDetailsOf(SharingKind kind) {
    // The display and the billing share this text, so both see the same lines in the same order.
    // The aliases d and n are used by the column lists in front of it. For the estate a line is
    // listed only if its nature is found in FWXZK.
    const SharingKindInfo& k = KindInfo(kind);
    const QString order = NaturalOrderSql(QStringLiteral("COALESCE(d.室, '')"));
    return IsEstate(kind) ? QStringLiteral(" FROM 小区能耗分摊记录明细 d JOIN FWXZK n ON n.FWXZ_DH = d.性质 WHERE d.记录编号 = ? "
                                           "ORDER BY %1, d.ID")
                                .arg(order)
                          : QStringLiteral(" FROM %1 d WHERE d.记录编号 = ? ORDER BY %2, d.ID").arg(k.detail, order);
}
}  // namespace

QList<SharingDetailRow> LoadSharingDetails(Db& db, SharingKind kind, const QString& number) {
    // Every kind yields sixteen columns at the same positions, with NULL where it has no such
    // column, so one reading loop serves them all. Only the apartment lift stores a segment and a
    // coefficient.
    const QString segment = kind == SharingKind::ApartmentLift ? QStringLiteral("d.段号, d.分摊系数") : QStringLiteral("NULL, NULL");
    const QString sql =
        (IsEstate(kind) ? QStringLiteral("SELECT d.ID, d.S_ID, d.ZH_ID, d.ZJ_ID, d.室, d.住户姓名, d.性质, n.FWXZ_XZ, d.项目, d.科目, d.面积, "
                                         "d.分摊量, d.单价, d.分摊金额, NULL, NULL")
                        : QStringLiteral("SELECT d.ID, d.S_ID, d.ZH_ID, d.ZJ_ID, d.室, d.住户姓名, NULL, NULL, d.项目, d.科目, d.面积, "
                                         "d.分摊电量, d.电价, d.分摊金额, %1")
                              .arg(segment)) +
        SharingDetailsOf(kind);
    QSqlQuery q = db.exec(sql, {number});
    QList<SharingDetailRow> out;
    while (q.next()) {
        SharingDetailRow r;
        r.id = q.value(0).toLongLong();
        r.roomId = q.value(1).toLongLong();
        // The household is absent on a vacant room's line. The receivable below is absent until
        // BillSharingRecord has linked the line.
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
        r.segment = TextOf(q.value(14));
        r.coefficient = MeterNumberText(q.value(15));
        out << r;
    }
    return out;
}

// Checks the input, loads and weighs the rooms, then writes. A refusal returns its message with
// whatever fee and area were already worked out, so the caller can show them; the record number is
// filled only after the commit.
SharingRun RunSharing(Db& db, const SharingRunInput& in, const QList<SharingItem>& items, const SharingProgress& progress) {
    SharingRun out;
    const bool estate = IsEstate(in.kind);
    const QString month = in.month.trimmed();
    if (month.isEmpty()) return {QStringLiteral("请输入分摊年月"), {}, {}, {}};
    if (!YearMonth::IsValid(month)) return {QStringLiteral("非法月份数"), {}, {}, {}};
    // Only months of the current year pass: with a date beginning 2024, 202403 is accepted and
    // 202312 refused.
    if (month.left(4) != in.today.left(4)) return {QStringLiteral("只能分摊当年的电梯电费"), {}, {}, {}};
    const Decimal total = CellNumber(in.total), price = CellNumber(in.price);
    if (total.digits == 0) return {estate ? QStringLiteral("请输入总耗量") : QStringLiteral("请输入总耗电量"), {}, {}, {}};
    if (price.digits == 0) return {estate ? QStringLiteral("请输入单价") : QStringLiteral("请输入电价"), {}, {}, {}};
    // Only shop kinds are refused here. An apartment kind without buildings goes on with an empty
    // room list and ends with the message about a zero area.
    if (!estate && !IsApartmentKind(in.kind) && in.buildings.isEmpty()) return {QStringLiteral("请选择分摊的楼栋！"), {}, {}, {}};
    // If the chosen code is not among the items, both texts stay empty and the run can still be
    // saved. BillSharingRecord then refuses the record as soon as one of its lines has a
    // household.
    QString itemText, subjectText;
    for (const SharingItem& i : items)
        if (i.code == in.itemCode) {
            itemText = i.itemText();
            subjectText = i.subjectText();
            break;
        }
    int pumpFloor = 0;
    if (in.kind == SharingKind::ApartmentPump) {
        bool ok = false;
        pumpFloor = in.pumpFloor.trimmed().toInt(&ok);
        // The floor must be a whole number. An unset floor stops the run, since the room query
        // needs a value to compare with.
        if (!ok) return {QStringLiteral("未设置开始使用水泵的楼层，请先设置这个参数"), {}, {}, {}};
    }
    // The bill is rounded to two decimals once, and the lines are made to add up to this figure:
    // 0.8 times 1234.56 is 987.648, so the fee is 987.65.
    out.fee = DecimalMoney(DecimalProduct(price, total, 2)).toString(2);
    const QString noArea = QStringLiteral("符合条件的分摊面积为0，请核对！");
    const QList<SharingRoom> rooms = in.buildings.isEmpty() && !estate ? QList<SharingRoom>{} : LoadSharingRooms(db, in, pumpFloor);
    // A callback that returns false stops the run. Nothing has been written at this point.
    if (progress && !progress(1, 3)) return {kSharingStoppedText, {}, out.fee, {}};
    // Lines and weights grow together, one of each per room in room order, because the shared
    // amounts are assigned back by index.
    QList<SharingRunLine> lines;
    std::vector<Decimal> weights;  // what each line's share of the bill is in proportion to
    QVariant areaValue;
    if (in.kind == SharingKind::ApartmentLift) {
        // The weighted area: per segment, the floor area of its rooms times its coefficient.
        QHash<QString, Decimal> coefficients;
        for (const LiftSegment& s : LoadApartmentLiftSegments(db, in.office)) coefficients.insert(s.number, CellNumber(s.coefficient));
        // Each missing segment is collected once, so the message names them all instead of
        // stopping at the first.
        QStringList unset;
        // Exact arithmetic on the areas as stored, with no rounding between steps. Two rooms of
        // 100 at coefficient 1 and 50 at coefficient 2 give a weighted area of 200.
        ExactNumber weighted;
        for (const SharingRoom& r : rooms) {
            if (!coefficients.contains(r.segment)) {
                if (!unset.contains(r.segment)) unset << r.segment;
                continue;
            }
            weighted = ExactSum(weighted, ExactProduct(ExactNumber::Of(r.exactArea), ExactNumber::Of(coefficients[r.segment])));
        }
        if (rooms.isEmpty()) return {noArea, {}, out.fee, {}};
        if (!unset.isEmpty())
            return {QStringLiteral("以下段号未设置电梯电费分摊系数：%1\n请先在公寓电梯电费分摊段号设置中设置这些段的分摊系数，再进行分摊")
                        .arg(unset.join(QStringLiteral("、"))),
                    {}, out.fee, {}};
        out.area = ExactNumberText(weighted);
        // Coefficients or areas of 0 can bring the sum to 0 even when there are rooms; leaving
        // here keeps the division below from having a zero divisor.
        if (weighted.v == 0) return {noArea, {}, out.fee, out.area};
        areaValue = ExactRatio(weighted, ExactNumber::Whole(1));
        const ExactNumber totalExact = ExactNumber::Of(total);
        for (const SharingRoom& r : rooms) {
            // Every room's segment is known to be in the table by now, so this lookup cannot add
            // an empty entry.
            const Decimal coefficient = coefficients[r.segment];
            // The quantity is area times coefficient times total, divided by the weighted area, at
            // six decimals. With 100 at coefficient 1, a total of 1000 and a weighted area of 200,
            // the room gets 500.
            const Decimal share = ExactQuotient(
                ExactProduct(ExactProduct(ExactNumber::Of(r.area), ExactNumber::Of(coefficient)), totalExact), weighted, 6);
            lines << SharingRunLine{&r, coefficient.toDouble(), share.toDouble(), {}};
            // Exact product of two decimals: the digits multiply and the scales add. 100.00 times
            // 1.5 is 10000 times 15 at scale 2 + 1, which is 150.000.
            weights.push_back(Decimal{r.area.digits * coefficient.digits, r.area.scale + coefficient.scale});
        }
    } else if (in.kind == SharingKind::ApartmentPump) {
        // The pump bill goes by head: each room counts 1 whatever its size and whether or not it
        // is occupied, and the number of rooms is stored in place of an area.
        out.area = QString::number(rooms.size());
        if (rooms.isEmpty()) return {noArea, {}, out.fee, out.area};
        areaValue = int(rooms.size());
        const ExactNumber count = ExactNumber::Whole(rooms.size());
        const double share = ExactRatio(ExactNumber::Of(total), count);
        for (const SharingRoom& r : rooms) {
            lines << SharingRunLine{&r, {}, share, {}};
            weights.push_back(Decimal{1, 0});
        }
    } else {
        Decimal areaTotal;
        // Sums the two-decimal areas, the same figures the lines store, so the stored lines add up
        // to the header's area.
        for (const SharingRoom& r : rooms) areaTotal = DecimalSum(areaTotal, r.area);
        out.area = SharingAreaText(areaTotal);
        if (rooms.isEmpty() || areaTotal.digits == 0) return {noArea, {}, out.fee, out.area};
        areaValue = areaTotal.toDouble();
        const ExactNumber totalExact = ExactNumber::Of(total), areaExact = ExactNumber::Of(areaTotal);
        for (const SharingRoom& r : rooms) {
            // Multiplying before dividing keeps the rounding to the last step: a room of 80 out of
            // 200 with a total of 500 gets 40000 / 200 = 200.
            const ExactNumber part = ExactProduct(ExactNumber::Of(r.area), totalExact);
            // The lighting keeps the share in full, the others at six decimals.
            lines << SharingRunLine{&r, {},
                                 in.kind == SharingKind::ApartmentLighting ? ExactRatio(part, areaExact)
                                                                           : ExactQuotient(part, areaExact, 6).toDouble(),
                                 {}};
            weights.push_back(r.area);
        }
    }
    // The bill shared at the run's precision: the lines add up to it, the largest remainders
    // taking the units rounding leaves (vacant rooms' lines included, which stay unbilled).
    const std::vector<Money> amounts = ledger::ShareOut(Money::Parse(out.fee), weights, in.decimals);
    for (int i = 0; i < lines.size(); ++i) lines[i].amount = amounts[size_t(i)];

    const SharingKindInfo& k = KindInfo(in.kind);
    // The caption is stored, not the number. Billing finds the decimals again by the caption's
    // place in kPrecisionCaptions, so that list must keep its order.
    const QString precision = kPrecisionCaptions.value(in.decimals);
    const QVariant unitPrice = QVariant::fromValue(DecimalMoney(DecimalProduct(price, {1, 0}, 4)));
    // From here on, leaving without the commit undoes header and lines together, whether by a
    // return or an exception.
    Transaction t(db);
    SerialSpec spec;
    // The serial continues from the highest one of the office in this kind's own table. It does
    // not restart with a new month.
    spec.maxSql = QStringLiteral("SELECT MAX(流水号) FROM %1 WHERE 管理处 = ?").arg(k.header);
    spec.maxParams = {in.office};
    spec.format = [&](qint64 n) {
        // The serial is padded to eight digits: prefix DT, office 01, month 202405 and serial 12
        // give DT01-202405-00000012.
        return k.prefix + in.office + u'-' + month + u'-' + QStringLiteral("%1").arg(n, 8, 10, QLatin1Char('0'));
    };
    spec.taken = [&](Db& d, const QString& number) {
        return d.exists(QStringLiteral("SELECT 1 FROM %1 WHERE 编号 = ?").arg(k.header), {number});
    };
    QStringList keys;
    for (qint64 b : in.buildings) keys << QString::number(b);
    const SerialNumber number = InsertWithSerial(db, spec, [&](const SerialNumber& n) {
        // The eleven common values follow the column list of the statement below. The estate adds
        // its category, the others the address text and the building keys joined by commas, which
        // is why the placeholders vary as well.
        QVariantList values{n.number, in.office,  n.serial,   month,     total.toDouble(), unitPrice,
                            QVariant::fromValue(Money::Parse(out.fee)), areaValue, precision, in.today, in.userCode};
        if (estate) values << in.category;
        else values << in.buildingText << keys.join(u',');
        db.exec(QStringLiteral("INSERT INTO %1 (编号, 管理处, 流水号, 年月, %2, %3, 总金额, %4, 精度, 分摊日期, 分摊人, %5) "
                               "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, %6)")
                    .arg(k.header, k.totalColumn, k.priceColumn, k.areaColumn,
                         estate ? QStringLiteral("类别") : QStringLiteral("地址, L_ID"),
                         estate ? QStringLiteral("?") : QStringLiteral("?, ?")),
                values);
    });
    if (progress && !progress(2, 3)) return {kSharingStoppedText, {}, out.fee, out.area};  // rolled back
    // The lines go in as one value (a JSON list of their values) in one statement.
    const bool lift = in.kind == SharingKind::ApartmentLift;
    const bool pg = db.dialect().isPostgres();
    // Each line becomes an array read back by position: 0 label, 1 name, 2 area, 3 quantity, 4
    // amount, 5 room, 6 household, 7 nature, 8 segment, 9 coefficient. A value added in the middle
    // shifts every later at() index.
    QJsonArray values;
    for (const SharingRunLine& l : lines) {
        const SharingRoom& r = *l.room;
        // A null text stays Null, as it was bound.
        const auto text = [](const QString& t) { return t.isNull() ? QJsonValue() : QJsonValue(t); };
        // For PostgreSQL the amount travels as text, so that its cast to NUMERIC does not pass
        // through a binary fraction.
        QJsonArray v{text(r.label), text(r.name), r.area.toDouble(), l.quantity,
                     pg ? QJsonValue(l.amount.toString(4)) : QJsonValue(l.amount.toDouble()), r.roomId,
                     r.household.isNull() ? QJsonValue() : QJsonValue(r.household.toLongLong()), text(r.nature),
                     text(r.segment), l.coefficient.isNull() ? QJsonValue() : QJsonValue(l.coefficient.toDouble())};
        values.append(v);
    }
    // The value of place i of a line, as the column's type.
    const auto at = [pg](int i, const char* type) {
        return pg ? QStringLiteral("CAST(e->>%1 AS %2)").arg(i).arg(QLatin1String(type))
                  : QStringLiteral("json_extract(e.value, '$[%1]')").arg(i);
    };
    // In a SELECT list PostgreSQL has no column to infer a parameter's type from, so the type is
    // stated; SQLite needs none.
    const auto param = [pg](const char* type) {
        return pg ? QStringLiteral("CAST(? AS %1)").arg(QLatin1String(type)) : QStringLiteral("?");
    };
    // The order must match the column list of the INSERT below. The bound values follow the
    // question marks: number, unit price, item, subject, and last the JSON text, whose mark stands
    // in the FROM clause.
    QString picked = QStringList{param("TEXT"), at(0, "TEXT"), at(1, "TEXT"), at(2, "DOUBLE PRECISION"),
                                 at(3, "DOUBLE PRECISION"), param("NUMERIC(19,4)"), at(4, "NUMERIC(19,4)"), param("TEXT"),
                                 param("TEXT"), at(5, "BIGINT"), at(6, "BIGINT")}
                         .join(QStringLiteral(", "));
    if (estate) picked += QStringLiteral(", ") + at(7, "TEXT");
    if (lift) picked += QStringLiteral(", ") + at(8, "TEXT") + QStringLiteral(", ") + at(9, "DOUBLE PRECISION");
    // The rows are inserted in list order, so new IDs follow the room order; the detail listing
    // falls back on the ID for equal room texts.
    db.exec(QStringLiteral("INSERT INTO %1 (记录编号, 室, 住户姓名, 面积, %2, %3, 分摊金额, 项目, 科目, S_ID, ZH_ID%4) SELECT %5 FROM %6")
                .arg(k.detail, k.quantityColumn, k.unitColumn,
                     estate ? QStringLiteral(", 性质") : lift ? QStringLiteral(", 段号, 分摊系数") : QString(), picked,
                     pg ? QStringLiteral("json_array_elements(CAST(? AS json)) WITH ORDINALITY AS x(e, i) ORDER BY x.i")
                        : QStringLiteral("json_each(?) AS e ORDER BY e.key")),
            {number.number, unitPrice, itemText, subjectText,
             QString::fromUtf8(QJsonDocument(values).toJson(QJsonDocument::Compact))});
    // A record with fewer lines than rooms would not add up to its bill, so a differing count
    // throws and the header goes too.
    if (db.lastAffected() != int(lines.size()))
        throw DbError(-1, QStringLiteral("分摊明细未能写入全部 %1 行").arg(lines.size()));
    if (progress && !progress(3, 3)) return {kSharingStoppedText, {}, out.fee, out.area};  // rolled back
    t.commit();
    out.number = number.number;
    return out;
}

QString DeleteSharingRecord(Db& db, SharingKind kind, const QString& number) {
    const SharingKindInfo& k = KindInfo(kind);
    Transaction t(db);
    // The header goes first, and only while unbilled. The test and the delete are one statement,
    // so a billing that claimed the record first leaves no row to delete, and the lines stay
    // untouched.
    db.exec(QStringLiteral("DELETE FROM %1 WHERE 编号 = ? AND COALESCE(应收生成, 0) = 0").arg(k.header), {number});
    if (db.lastAffected() != 1) return QStringLiteral("分摊记录【") + number + QStringLiteral("】已生成应收或已被删除，不能删除！");
    db.exec(QStringLiteral("DELETE FROM %1 WHERE 记录编号 = ?").arg(k.detail), {number});
    t.commit();
    return {};
}

SharingBilling BillSharingRecord(Db& db, const ledger::Actor& actor, SharingKind kind, const QString& number,
                                 const QString& nature, const SharingProgress& progress) {
    const SharingKindInfo& k = KindInfo(kind);
    SharingBilling out;
    Transaction t(db);
    // Claim the record, reading it: another workstation that billed it first makes this none.
    std::optional<SharingHeader> header;
    {
        // The flag is tested and set in one statement, so two workstations cannot both claim a
        // record. RETURNING hands back the header as claimed, in the order SharingHeaderOf reads.
        // Each return before the commit releases the claim.
        QSqlQuery q = db.exec(QStringLiteral("UPDATE %1 SET 应收生成 = 1 WHERE 编号 = ? AND COALESCE(应收生成, 0) = 0 RETURNING %2")
                                  .arg(k.header, SharingHeaderColumns(kind)),
                              {number});
        if (q.next()) header = SharingHeaderOf(kind, q);
    }
    if (!header)
        return {QStringLiteral("分摊记录【") + number +
                    (LoadSharingHeader(db, kind, number) ? QStringLiteral("】已经生成应收！") : QStringLiteral("】已不存在！")),
                0, {}};
    // Nothing is written when the record is refused or the run stopped: the claim is undone.
    // The details as LoadSharingDetails lists them, of what billing reads.
    struct BilledDetail {
        qint64 id = 0;
        std::optional<qint64> householdId;
        QString room, natureCode, item;
        Money amount;
    };
    std::vector<BilledDetail> details;
    {
        // Six columns read by position; the nature is NULL except for the estate, whose lines each
        // carry their own.
        QSqlQuery q = db.exec(QStringLiteral("SELECT d.ID, d.ZH_ID, d.室, %1, d.项目, d.分摊金额").arg(IsEstate(kind) ? QStringLiteral("d.性质")
                                                                                                          : QStringLiteral("NULL")) +
                                  SharingDetailsOf(kind),
                              {number});
        while (q.next()) {
            BilledDetail d;
            d.id = q.value(0).toLongLong();
            if (!q.value(1).isNull()) d.householdId = q.value(1).toLongLong();
            d.room = TextOf(q.value(2));
            d.natureCode = TextOf(q.value(3));
            d.item = TextOf(q.value(4));
            d.amount = Money::FromVariant(q.value(5));
            details.push_back(std::move(d));
        }
    }
    // The item code is the part of the item text before its first space. Only lines with a
    // household need one, so vacant rooms do not block the billing.
    for (const BilledDetail& d : details)
        if (d.householdId && d.item.section(u' ', 0, 0).isEmpty())
            return {QStringLiteral("分摊记录的收费项目未设置，不能生成应收！请先设置收费项目，再重新分摊。"), 0, {}};
    const ledger::ClosedPeriods periods{ledger::PeriodTest::OfficeMonth(header->office),
                                        ledger::PeriodTest::OfficeMonth(header->office)};
    // The record's lines (vacant rooms' too) add up to its bill at its precision.
    std::vector<Money> amounts;
    amounts.reserve(details.size());
    for (const BilledDetail& d : details) amounts.push_back(d.amount);
    // An unknown caption gives -1, and the check below then falls back to two decimals.
    const int decimals = kPrecisionCaptions.indexOf(header->precision);
    // The ledger reports a mismatch by throwing. It is turned into a message here, so the caller
    // gets a refusal like the others and the claim is undone by the return.
    try {
        ledger::RequireSharesAddUp(header->fee, amounts, decimals < 0 ? 2 : decimals,
                                   QStringLiteral("分摊记录【") + number + QStringLiteral("】"));
    } catch (const ledger::LedgerError& e) {
        return {e.text() + QStringLiteral("请删除该分摊记录后重新分摊。"), 0, {}};
    }
    const int total = int(details.size());
    if (progress && !progress(0, total)) return {kSharingStoppedText, 0, {}};
    const QString word = IsEstate(kind) ? header->category : k.noteWord;
    // The whole record at once: the ledger puts every household's line onto its receivable
    // in a fixed number of statements, and the lines are linked in one more.
    std::vector<ledger::HouseholdShare> shares;
    // Holds the line of each share at the same index. Vacant rooms enter neither list, so the two
    // stay in step.
    QList<qint64> lineIds;
    for (const BilledDetail& d : details) {
        if (!d.householdId) {
            // Vacant rooms are reported by their label; their part of the bill reaches no
            // receivable.
            out.vacant << d.room;
            continue;
        }
        // An estate line is billed under its own nature, the other kinds under the one passed in.
        // The note carries the amount, for example [电梯电费分摊：金额12.50].
        shares.push_back({*d.householdId, d.item.section(u' ', 0, 0), d.amount, IsEstate(kind) ? d.natureCode : nature,
                          u'[' + word + QStringLiteral("分摊：金额") + d.amount.toString(2) + u']'});
        lineIds << d.id;
    }
    // The results are used by index: receivable i belongs to share i and so to line i.
    const std::vector<qint64> receivables = ledger::ShareOntoHouseholds(db, actor, header->month, shares, periods);
    // With vacant rooms only there is nothing to link, yet the record is still committed as
    // billed, with a count of 0.
    if (!lineIds.isEmpty()) {
        // PostgreSQL takes all pairs of line and receivable as one value in one statement. Both
        // branches touch only lines without a receivable, so an existing link is not overwritten.
        if (db.dialect().isPostgres()) {
            QList<std::pair<qint64, qint64>> links;
            for (qsizetype i = 0; i < lineIds.size(); ++i) links.push_back({lineIds[i], receivables[size_t(i)]});
            db.exec(QStringLiteral("UPDATE %1 SET ZJ_ID = p.b FROM (%2) p WHERE %1.ID = p.a AND %1.ZJ_ID IS NULL")
                        .arg(k.detail, KeyPairsSelect(db.dialect())),
                    {KeyPairsValue(links)});
        } else {
            // One prepared statement a line: cheaper on SQLite than reading the pairs out of a
            // JSON text.
            db.execEachRow(QStringLiteral("UPDATE %1 SET ZJ_ID = ? WHERE ID = ? AND ZJ_ID IS NULL").arg(k.detail),
                           int(lineIds.size()),
                           [&](int i, QVariantList& params) { params << receivables[size_t(i)] << lineIds[i]; });
        }
        // Fewer updated lines than expected means that a line vanished or was linked meanwhile.
        // Throwing undoes the receivables, the links and the claim together.
        if (db.lastAffected() != int(lineIds.size()))
            throw ConcurrencyError(QStringLiteral("分摊明细已被其他工作站修改，请重新显示！"));
    }
    out.billed = int(lineIds.size());
    if (progress && !progress(total, total)) return {kSharingStoppedText, 0, {}};  // rolled back
    t.commit();
    return out;
}

// ---- Apartment settings ----------------------------------------------------------------

QList<LiftSegment> LoadApartmentLiftSegments(Db& db, const QString& office) {
    // Natural order puts segment 2 before segment 10. RunSharing reads the coefficients through
    // this function as well, so the settings screen and a run see the same values.
    QSqlQuery q = db.exec(QStringLiteral("SELECT ID, 段号, 分摊系数, 说明 FROM 公寓电梯分摊段号设置 WHERE 管理处 = ? ORDER BY %1, ID")
                              .arg(NaturalOrderSql(QStringLiteral("段号"))),
                          {office});
    QList<LiftSegment> out;
    while (q.next())
        out << LiftSegment{q.value(0).toLongLong(), TextOf(q.value(1)), MeterNumberText(q.value(2)), TextOf(q.value(3))};
    return out;
}

// Returns an empty text when the input is good. Call it before adding or updating a segment, as
// those parse the coefficient without looking at the success flag.
QString CheckLiftSegment(const QString& number, const QString& coefficient) {
    if (number.isEmpty() || coefficient.trimmed().isEmpty()) return QStringLiteral("数据不完整，请核对！");
    bool ok = false;
    Decimal::Parse(coefficient, &ok);
    if (!ok) return QStringLiteral("分摊系数必须是不超过六位小数的数字，请核对！");
    return {};
}

qint64 AddLiftSegment(Db& db, const QString& office, const QString& number, const QString& coefficient,
                      const QString& remark) {
    // The database's unique constraint decides whether a segment is taken, so two workstations
    // adding the same one cannot both succeed; the violation reaches the user as the worded text.
    return WordUniqueViolation(kLiftSegmentTakenText, [&] {
        Transaction t(db);
        const qint64 id = db.insertReturningId(
            QStringLiteral("INSERT INTO 公寓电梯分摊段号设置 (管理处, 段号, 分摊系数, 说明) VALUES (?, ?, ?, ?) RETURNING ID"),
            {office, number, Decimal::Parse(coefficient).toDouble(), remark});
        t.commit();
        return id;
    });
}

// Only the coefficient and the remark change. Rooms refer to a segment by its number, so the
// number is left alone.
void UpdateLiftSegment(Db& db, qint64 id, const QString& coefficient, const QString& remark) {
    Transaction t(db);
    db.exec(QStringLiteral("UPDATE 公寓电梯分摊段号设置 SET 分摊系数 = ?, 说明 = ? WHERE ID = ?"),
            {Decimal::Parse(coefficient).toDouble(), remark, id});
    // No row means that the segment was deleted meanwhile; the edit is reported rather than lost
    // unnoticed.
    if (db.lastAffected() != 1) throw ConcurrencyError(QStringLiteral("该段已被其他工作站删除，请重新选择管理项目！"));
    t.commit();
}

// Deleting a segment that is already gone passes quietly. Rooms are not checked: while a chosen
// room still carries the number, RunSharing refuses the lift run and names the segment.
void DeleteLiftSegment(Db& db, qint64 id) {
    Transaction t(db);
    db.exec(QStringLiteral("DELETE FROM 公寓电梯分摊段号设置 WHERE ID = ?"), {id});
    t.commit();
}

void SaveApartmentSetting(Db& db, const QString& office, ApartmentSetting which, const QString& itemCode,
                          const QString& natureOrFloor) {
    Transaction t(db);
    // The last argument changes its meaning with the setting: a nature code for the lift, a floor
    // for the pump, and unused for the lighting.
    switch (which) {
    case ApartmentSetting::Lift:
        db.exec(QStringLiteral("UPDATE 设置管理处 SET 公寓电梯电费项目 = ?, 公寓电梯电费房屋性质 = ? WHERE GYD_DH = ?"),
                {itemCode, natureOrFloor, office});
        break;
    case ApartmentSetting::Pump:
        // The floor is stored as a whole number, and text that is not one is stored as 0.
        db.exec(QStringLiteral("UPDATE 设置管理处 SET 公寓水泵电费项目 = ?, 公寓水泵楼层 = ? WHERE GYD_DH = ?"),
                {itemCode, natureOrFloor.trimmed().toInt(), office});
        break;
    case ApartmentSetting::Lighting:
        db.exec(QStringLiteral("UPDATE 设置管理处 SET 公寓楼内照明电费项目 = ? WHERE GYD_DH = ?"), {itemCode, office});
        break;
    }
    t.commit();
}
