/*
 * Reads the cashier screen's data through Db and turns result rows into plain structs. The payer
 * trees (buildings, households, garages) supply the ids that the payer, receivable, history and
 * other-charge queries then take as keys. Columns are read by position, so a row reader shared by
 * several queries fixes the order of their leading columns, and a change to a SELECT must be
 * matched in its reader. Nothing is cached here between calls. What counts as open, unsettled or
 * in withholding is asked of ledger::states, so that the lists agree with each other.
 */
#include "collection/front_desk.h"
#include "ledger/left_values.h"
#include "ledger/states.h"
#include "invoicing/invoice_settings_files.h"
#include "invoicing/invoice_dialog.h"
#include "common/db.h"
#include "common/key_list.h"
#include "common/stored_forms.h"
#include "common/text_order.h"
#include "common/values.h"
#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QTextStream>

namespace {
// NULL and an empty text look the same to the caller of this helper. Code that must tell them
// apart tests isNull on the column itself, as the remark builders below do.
QString FrontDeskText(const QSqlQuery& q, int i) { return q.value(i).isNull() ? QString() : q.value(i).toString(); }
// 0 stands for "no key"; the tests on PayerKeys below (DJ_ID != 0, `if (payer.ZH_ID)`) depend on
// it.
qint64 FrontDeskKey(const QSqlQuery& q, int i) { return q.value(i).isNull() ? 0 : q.value(i).toLongLong(); }
}

QList<ChargeItemTax> LoadChargeItemTaxes(Db& db, const QString& officeCode) {
    QList<ChargeItemTax> out;
    if (officeCode.isEmpty()) return out;
    // The office is filtered inside the derived table and not in the outer WHERE. An item without
    // a settings row for this office therefore still comes back, with NULL in the tax columns,
    // instead of vanishing from the list.
    QSqlQuery q = db.exec(QStringLiteral(
        "SELECT S.DH, S.XM, S.对应科目, S.收费类别, T.税率, T.应税科目, T.SKDH, T.SKXM FROM SETUPSFXM S "
        "LEFT JOIN (SELECT DH, SKDH, SKXM, 税率, 应税科目 FROM 税控盘收费项目设置 WHERE 管理处 = ?) T ON S.DH = T.DH "
        "WHERE S.终止日期 IS NULL ORDER BY S.收费类别 NULLS FIRST, S.DH"),
                          {officeCode});
    while (q.next()) {
        ChargeItemTax c;
        c.DH = FrontDeskText(q, 0);
        c.XM = FrontDeskText(q, 1);
        c.对应科目 = FrontDeskText(q, 2);
        c.收费类别 = FrontDeskText(q, 3);
        // The column arrives as a double and is taken to four decimals at once, so that later
        // steps work on a Decimal. fraction() then just moves the scale by two: digits 130000 at
        // scale 4 (13 percent) become 130000 at scale 6, which is 0.13.
        c.税率 = q.value(4).isNull() ? Decimal{} : Decimal::FromDouble(q.value(4).toDouble(), 4);
        c.应税科目 = FrontDeskText(q, 5);
        c.SKDH = FrontDeskText(q, 6);
        c.SKXM = FrontDeskText(q, 7);
        out << c;
    }
    return out;
}

// The result points into the caller's list, so it holds only while that list lives and is not
// changed; do not pass a temporary list and keep the pointer. With duplicate codes the first item
// wins.
const ChargeItemTax* FindChargeItem(const QList<ChargeItemTax>& items, const QString& code) {
    for (const ChargeItemTax& c : items)
        if (c.DH == code) return &c;
    return nullptr;
}

ItemTaxSetting TaxSettingOf(const ChargeItemTax& item) {
    ItemTaxSetting s;
    s.DH = item.DH;
    s.XM = item.XM;
    s.对应科目 = item.对应科目;
    s.收费类别 = item.收费类别;
    // ItemTaxSetting carries the rate as an amount, so one yuan is multiplied by the percentage:
    // 13 gives 13.0000, still in percent and not the fraction 0.13.
    s.税率 = Money::Yuan(1).times(item.税率, 4);
    s.应税科目 = item.应税科目;
    s.SKDH = item.SKDH;
    s.SKXM = item.SKXM;
    return s;
}

QList<CashierBuilding> OfficeBuildings(Db& db, const QString& officeCode) {
    QStringList order;
    // Each of the four address parts is a sort key of its own: a later part decides only where the
    // earlier ones are equal, and L_ID settles what remains. COALESCE lets a missing part sort as
    // an empty text.
    for (int i = 1; i <= 4; ++i) order << NaturalOrderSql(QStringLiteral("COALESCE(L.地址%1,'')").arg(i));
    QSqlQuery q = db.exec(QStringLiteral("SELECT L.L_ID, ") + AddressSql(QStringLiteral("L")) +
                              QStringLiteral(" FROM 楼表 L WHERE L.管理处 = ? ORDER BY ") + order.join(u',') +
                              QStringLiteral(", L.L_ID"),
                          {officeCode});
    QList<CashierBuilding> out;
    while (q.next()) out << CashierBuilding{q.value(0).toLongLong(), FrontDeskText(q, 1)};
    return out;
}

namespace {
// Expects S_ID, ZH_ID, 室, 字 and 姓名 in columns 0 to 4. When 室 is NULL the 字 is dropped too, and the
// text is a space followed by the name.
CashierRoomHousehold CashierHouseholdOf(const QSqlQuery& q) {
    CashierRoomHousehold n;
    n.S_ID = q.value(0).toLongLong();
    n.ZH_ID = q.value(1).toLongLong();
    const QString room = q.value(2).isNull() ? QString() : FrontDeskText(q, 2) + FrontDeskText(q, 3);
    n.text = room + u' ' + FrontDeskText(q, 4);
    return n;
}
}  // namespace

QHash<qint64, QList<CashierRoomHousehold>> OfficeHouseholds(Db& db, const QString& officeCode, bool movedOut) {
    // One query for the whole office: a query per building costs a plan per building, and
    // PostgreSQL plans each as a scan of every household.
    const QString filter = movedOut ? QStringLiteral("Z.说明 IS NOT NULL AND Z.说明 <> '新进户'")
                                    : QStringLiteral("Z.说明 = '新进户'");
    QSqlQuery q = db.exec(QStringLiteral("SELECT R.S_ID, Z.ZH_ID, R.室, R.字, Z.姓名, R.L_ID FROM 楼表 L "
                                         "JOIN 室表 R ON R.L_ID = L.L_ID JOIN 业主表 Z ON Z.S_ID = R.S_ID "
                                         "WHERE L.管理处 = ? AND ") +
                              filter + QStringLiteral(" ORDER BY R.L_ID, ") +
                              NaturalOrderSql(QStringLiteral("COALESCE(R.室,'')")) + QStringLiteral(", Z.ZH_ID"),
                          {officeCode});
    // The rows come sorted for the whole office, and appending keeps that order within each
    // building's list. A building without a matching household gets no entry at all, so a missing
    // key has to be read as an empty list.
    QHash<qint64, QList<CashierRoomHousehold>> out;
    while (q.next()) out[q.value(5).toLongLong()] << CashierHouseholdOf(q);
    return out;
}

QList<qint64> BuildingsWithRoom(Db& db, const QString& officeCode, const QString& room, bool movedOut) {
    // The same split as in OfficeHouseholds, so that with equal `movedOut` a building found here
    // has households in its tree. A household whose 说明 is NULL belongs to neither side.
    const QString filter = movedOut ? QStringLiteral("Z.说明 IS NOT NULL AND Z.说明 <> '新进户'")
                                    : QStringLiteral("Z.说明 = '新进户'");
    // mid(1) cuts the leading wildcard off the pattern, which turns "contains" into "begins with":
    // 10 finds room 101 but not 210. Both sides are lowered, so letters match in either case, and
    // DISTINCT gives a building once however many of its rooms match.
    QSqlQuery q = db.exec(QStringLiteral("SELECT DISTINCT R.L_ID FROM 楼表 L JOIN 室表 R ON R.L_ID = L.L_ID "
                                         "JOIN 业主表 Z ON Z.S_ID = R.S_ID WHERE L.管理处 = ? AND ") +
                              filter + QStringLiteral(" AND lower(COALESCE(R.室,'') || COALESCE(R.字,'')) LIKE lower(?)") +
                              kLikeEscape,
                          {officeCode, LikePattern(room).mid(1)});
    QList<qint64> out;
    while (q.next()) out << q.value(0).toLongLong();
    return out;
}

std::optional<HouseholdPayer> LoadHouseholdPayer(Db& db, qint64 zhId) {
    // Room and building are inner joins, so a household lacking either gives no row and the result
    // is nullopt. The house nature is a left join: when 房屋性质 has no match in FWXZK, the payer is
    // still returned with natureCode and nature empty, since the code too is taken from FWXZK.
    QSqlQuery q = db.exec(QStringLiteral("SELECT ") + AddressSql(QStringLiteral("L")) +
                              QStringLiteral(" || COALESCE(R.室,'') || COALESCE(R.字,''), L.L_ID, R.S_ID, Z.ZH_ID, R.建筑面积, Z.姓名, "
                                             "N.FWXZ_DH, N.FWXZ_XZ, Z.固定电话, Z.移动电话 FROM 楼表 L "
                                             "JOIN 室表 R ON R.L_ID = L.L_ID JOIN 业主表 Z ON Z.S_ID = R.S_ID "
                                             "LEFT JOIN FWXZK N ON N.FWXZ_DH = R.房屋性质 WHERE Z.ZH_ID = ?"),
                          {zhId});
    if (!q.next()) return std::nullopt;
    HouseholdPayer p;
    p.address = FrontDeskText(q, 0);
    p.L_ID = q.value(1).toLongLong();
    p.S_ID = q.value(2).toLongLong();
    p.ZH_ID = q.value(3).toLongLong();
    // A missing area stays an empty text, so it cannot be mistaken for a recorded 0.
    p.area = q.value(4).isNull() ? QString() : QString::number(q.value(4).toDouble());
    p.name = FrontDeskText(q, 5);
    p.natureCode = FrontDeskText(q, 6);
    p.nature = FrontDeskText(q, 7);
    p.phone = FrontDeskText(q, 8);
    p.mobile = FrontDeskText(q, 9);
    return p;
}

QString ParkingKindWord(ParkingKind k) { return k == ParkingKind::Rented ? QStringLiteral("登记") : QStringLiteral("产权"); }

namespace {
QString FrontDeskSpaceText(bool byName, const QString& number, const QString& name, const QString& plate,
                         const QString& person) {
    return (byName ? QStringLiteral("车位名：") + name : QStringLiteral("车位：") + number) + QStringLiteral(" 车牌：") +
           plate + u' ' + person;
}
}

QList<CashierGarage> OfficeGarages(Db& db, const QString& officeCode, bool byName) {
    QList<CashierGarage> out;
    QSqlQuery g = db.exec(QStringLiteral("SELECT 车库编号, 车库名 FROM 车库名 WHERE 管理处 = ? ORDER BY 车库编号 NULLS LAST, ID"),
                          {officeCode});
    while (g.next()) out << CashierGarage{FrontDeskText(g, 0), FrontDeskText(g, 1), {}, {}};
    // The spaces are hung under the garages read above; without a garage there is nowhere to put
    // them, and the two larger queries are spared.
    if (out.isEmpty()) return out;
    const QString named = byName ? QStringLiteral(" AND V.车位名称 IS NOT NULL AND V.车位名称 <> ''") : QString();
    // Sorting by length first puts A2 ahead of A10. The bare 车位编号 is the alias that both queries
    // below give their output column, needed because more than one joined table can have a column
    // of that name. The closing 1 means the first selected column, the row's id, and settles ties.
    const QString order = byName ? QStringLiteral(" ORDER BY length(V.车位名称), V.车位名称, 1")
                                 : QStringLiteral(" ORDER BY 车位编号 NULLS FIRST, 1");
    // A space is matched within the registration's own office, so that equal garage and
    // space numbers of two offices never give one registration twice.
    QSqlQuery r = db.exec(QStringLiteral("SELECT D.登记ID, D.车库编号, D.车位编号 AS 车位编号, V.车位名称, D.牌照号, D.车主姓名 "
                                         "FROM 车位申请登记表 D JOIN 车位说明表 V ON V.车位编号 = D.车位编号 AND V.车库编号 = D.车库编号 "
                                         "AND V.管理处 = D.管理处 WHERE D.ZH_ID IS NULL AND D.结账日期 IS NULL AND D.管理处 = ?") +
                              named + order,
                          {officeCode});
    while (r.next()) {
        // `n` is a reference, so the space lands in `out` itself. The break puts a space under the
        // first garage with its code even if two garage rows share that code; a space whose garage
        // code is not in the list is left out.
        for (CashierGarage& n : out)
            if (n.code == FrontDeskText(r, 1)) {
                CashierParkingSpace s{ParkingKind::Rented, r.value(0).toLongLong(), {}, {}};
                s.spaceText = byName ? FrontDeskText(r, 3) : FrontDeskText(r, 2);
                s.text = FrontDeskSpaceText(byName, FrontDeskText(r, 2), FrontDeskText(r, 3), FrontDeskText(r, 4),
                                          FrontDeskText(r, 5));
                n.rented << s;
                break;
            }
    }
    // An owned space is listed only when its fee is set and not zero, a condition the rented query
    // does not have. The ownership row is linked to its space by 车位ID, and the office is tested on
    // the space.
    QSqlQuery o = db.exec(QStringLiteral("SELECT C.ID, V.车库编号, V.车位编号 AS 车位编号, V.车位名称, C.车牌号, C.产权人 "
                                         "FROM 车位产权 C JOIN 车位说明表 V ON C.车位ID = V.ID WHERE C.ZH_ID IS NULL "
                                         "AND C.结账日期 IS NULL AND C.费用 IS NOT NULL AND C.费用 <> 0 AND V.管理处 = ?") +
                              named + order,
                          {officeCode});
    while (o.next()) {
        for (CashierGarage& n : out)
            if (n.code == FrontDeskText(o, 1)) {
                CashierParkingSpace s{ParkingKind::Owned, o.value(0).toLongLong(), {}, {}};
                s.spaceText = byName ? FrontDeskText(o, 3) : FrontDeskText(o, 2);
                s.text = FrontDeskSpaceText(byName, FrontDeskText(o, 2), FrontDeskText(o, 3), FrontDeskText(o, 4),
                                          FrontDeskText(o, 5));
                n.owned << s;
                break;
            }
    }
    return out;
}

std::optional<CashierParkingPayer> LoadParkingPayer(Db& db, ParkingKind kind, qint64 id) {
    // Both queries return owner, space, plate and phone in this order, so one return statement
    // serves either kind. The space of an owned entry is left-joined: if its description is gone
    // the owner is still found, with an empty space. `id` is a registration key or an ownership
    // key according to `kind`; the same number can exist in both tables.
    QSqlQuery q = kind == ParkingKind::Rented
                      ? db.exec(QStringLiteral("SELECT 车主姓名, 车位编号, 牌照号, 联系电话 FROM 车位申请登记表 WHERE 登记ID = ?"), {id})
                      : db.exec(QStringLiteral("SELECT C.产权人, V.车位编号, C.车牌号, C.联系电话 FROM 车位产权 C "
                                               "LEFT JOIN 车位说明表 V ON C.车位ID = V.ID WHERE C.ID = ?"),
                                {id});
    if (!q.next()) return std::nullopt;
    return CashierParkingPayer{kind, id, FrontDeskText(q, 0), FrontDeskText(q, 1), FrontDeskText(q, 2), FrontDeskText(q, 3)};
}

namespace {
// Builds the ORDER BY for queries that alias the ledger as W and the charge items as X. `third` is
// an optional extra key placed after month and item; W.ZJ_ID closes the order, so rows that are
// otherwise equal do not change places between two loads.
QString FrontDeskReceivableOrder(ReceivableOrder order, const QString& third = {}) {
    // The cashier ticks from the top down: the months in their order, a month stored with
    // spaces around it where that month stands.
    const QString months = ledger::states::ChargeMonthOrder(QStringLiteral("W"));
    QString s = order == ReceivableOrder::ByItem ? QStringLiteral(" ORDER BY X.XM NULLS FIRST, ") + months
                                                 : QStringLiteral(" ORDER BY ") + months + QStringLiteral(", X.XM NULLS FIRST");
    if (!third.isEmpty()) s += QStringLiteral(", ") + third;
    return s + QStringLiteral(", W.ZJ_ID");
}
// The calling SELECT must begin with these ten columns in this order; its own columns start at
// index 10. The remark and the colour are left to the caller. The item name is trimmed here, so
// names that differ only in outer blanks fall into the same colour group.
FrontDeskReceivable FrontDeskReceivableFromQuery(const QSqlQuery& q) {
    FrontDeskReceivable r;
    r.ZJ_ID = q.value(0).toLongLong();
    r.itemCode = FrontDeskText(q, 1);
    r.itemName = FrontDeskText(q, 2).trimmed();
    r.subject = FrontDeskText(q, 3);
    r.month = FrontDeskText(q, 4);
    r.amount = Money::FromVariant(q.value(5));
    r.payer = PayerKeys{FrontDeskKey(q, 6), FrontDeskKey(q, 7), FrontDeskKey(q, 8), FrontDeskKey(q, 9)};
    return r;
}
}

// The charge item is an inner join, so a ledger row whose code is not in SETUPSFXM is not listed.
// Registration, garage, household, room and building are left joins: a missing one only leaves
// gaps in the remark. Space and plate are selected as NULL unless the garage itself was found, so
// they do not appear without it.
QList<FrontDeskReceivable> HouseholdReceivables(Db& db, const QList<qint64>& households, ReceivableOrder order,
                                           bool merged) {
    QList<FrontDeskReceivable> out;
    // No household chosen means an empty list, not the receivables of everyone.
    if (households.isEmpty()) return out;
    // Plain joins (no derived tables), so that both databases look up only the
    // listed households through the ledger's payer index.
    const QString sql =
        QStringLiteral("SELECT W.ZJ_ID, W.ZJ_LX, X.XM, X.对应科目, W.ZJ_CNY, W.ZJ_JE, W.ZH_ID, W.ZL_ID, W.DJ_ID, W.CW_ID, "
                       "K.车库名, CASE WHEN K.车库编号 IS NULL THEN NULL ELSE D.车位编号 END, "
                       "CASE WHEN K.车库编号 IS NULL THEN NULL ELSE D.牌照号 END, ") +
        AddressSql(QStringLiteral("L")) +
        QStringLiteral(" || COALESCE(R.室,'') || COALESCE(R.字,''), Z.姓名 FROM WYZJ W JOIN SETUPSFXM X ON W.ZJ_LX = X.DH "
                       "LEFT JOIN 车位申请登记表 D ON W.DJ_ID = D.登记ID "
                       "LEFT JOIN 车库名 K ON D.管理处 = K.管理处 AND D.车库编号 = K.车库编号 "
                       "LEFT JOIN 业主表 Z ON W.ZH_ID = Z.ZH_ID LEFT JOIN 室表 R ON Z.S_ID = R.S_ID "
                       "LEFT JOIN 楼表 L ON R.L_ID = L.L_ID WHERE ") +
        KeyListIn(db.dialect(), QStringLiteral("W.ZH_ID")) + QStringLiteral(" AND W.ZL_ID IS NULL AND ") + ledger::states::OpenReceivable(QStringLiteral("W")) +
        QStringLiteral(" AND ") + ledger::states::OutsideWithholding(QStringLiteral("W")) +
        FrontDeskReceivableOrder(order, merged ? QStringLiteral("14") : QString());  // then the address
    // The 14 in the merged order is the address column counted from one, as SQL does; the loop
    // reads the same column as index 13, counted from zero. A column added ahead of it shifts both
    // numbers.
    QSqlQuery q = db.exec(sql, {KeyListValue(db.dialect(), households)});
    bool band = false;
    QString lastItem;
    int n = 0;
    while (q.next()) {
        FrontDeskReceivable r = FrontDeskReceivableFromQuery(q);
        // A registration key on a household's row marks the charge as a parking charge; without it
        // the garage columns are ignored.
        const bool parking = r.payer.DJ_ID != 0;
        if (merged) {
            r.remark = FrontDeskText(q, 13) + FrontDeskText(q, 14);
            // In a merged list the parking part follows the address and name in brackets: garage
            // B1, space 12 and plate A123 give "[B1 第12(A123)]".
            if (parking)
                r.remark += u'[' + FrontDeskText(q, 10) + QStringLiteral(" 第") + FrontDeskText(q, 11) + u'(' +
                            FrontDeskText(q, 12) + QStringLiteral(")]");
        } else if (parking) {
            // The key at the end keeps two registrations of the household apart when garage, space
            // and plate read alike: "B1 第12(A123) 57".
            r.remark = FrontDeskText(q, 10) + QStringLiteral(" 第") + FrontDeskText(q, 11) + u'(' + FrontDeskText(q, 12) +
                       QStringLiteral(") ") + QString::number(r.payer.DJ_ID);
        }
        ++n;
        if (order == ReceivableOrder::ByItem) {
            // The colour flips at each change of name, which works because the rows are sorted by
            // item first. `n == 1` makes the first group flip too when its name is empty and so
            // equals the initial lastItem. Items A, A, B give true, true, false.
            if (r.itemName != lastItem || n == 1) band = !band;
            lastItem = r.itemName;
            r.coloured = band;
        } else {
            // n has already been raised for this row, so rows 1, 2 and 3 give false, true and
            // false.
            r.coloured = n % 2 == 0;
        }
        out << r;
    }
    return out;
}

QString LeftHouseholdReceivablesText(Db& db, const QList<qint64>& households) {
    if (households.isEmpty()) return {};
    // Uses the payer, open and withholding conditions of HouseholdReceivables but does not join
    // SETUPSFXM, so rows that the join there leaves out are still examined. LeftValueSql narrows
    // the ledger down to ids; LeftInReceivables then returns the rows to be named, and if it
    // returns none the text is empty.
    QSqlQuery q = db.exec(QStringLiteral("SELECT W.ZJ_ID FROM WYZJ W WHERE ") + KeyListIn(db.dialect(), QStringLiteral("W.ZH_ID")) +
                              QStringLiteral(" AND W.ZL_ID IS NULL AND ") + ledger::states::OpenReceivable(QStringLiteral("W")) +
                              QStringLiteral(" AND ") + ledger::states::OutsideWithholding(QStringLiteral("W")) + QStringLiteral(" AND ") +
                              ledger::LeftValueSql(db.dialect(), QStringLiteral("W")),
                          {KeyListValue(db.dialect(), households)});
    std::vector<qint64> ids;
    while (q.next()) ids.push_back(q.value(0).toLongLong());
    const QList<ledger::RefusedRow> left = ledger::LeftInReceivables(db, ids);
    return left.isEmpty() ? QString() : ledger::LeftValuesText(left, QStringLiteral("收款"));
}

QList<FrontDeskReceivable> ParkingReceivables(Db& db, const QList<qint64>& ids, ParkingKind kind, ReceivableOrder order,
                                         const QString& currentMonth) {
    QList<FrontDeskReceivable> out;
    if (ids.isEmpty()) return out;
    const QString head = QStringLiteral("SELECT W.ZJ_ID, W.ZJ_LX, X.XM, X.对应科目, W.ZJ_CNY, W.ZJ_JE, W.ZH_ID, W.ZL_ID, W.DJ_ID, W.CW_ID, ");
    // Both variants select garage code, space, plate and 备注 at index 10 to 13, so one loop reads
    // either. A rented row keeps its place even when its registration is missing (left join); an
    // owned row needs both the ownership and the space (inner joins).
    QString sql = kind == ParkingKind::Rented
                      ? head + QStringLiteral("D.车库编号, D.车位编号, D.牌照号, W.备注 FROM WYZJ W JOIN SETUPSFXM X ON W.ZJ_LX = X.DH "
                                              "LEFT JOIN 车位申请登记表 D ON W.DJ_ID = D.登记ID WHERE ")
                      : head + QStringLiteral("V.车库编号, V.车位编号, C.车牌号, W.备注 FROM WYZJ W JOIN SETUPSFXM X ON W.ZJ_LX = X.DH "
                                              "JOIN 车位产权 C ON W.CW_ID = C.ID JOIN 车位说明表 V ON C.车位ID = V.ID "
                                              "WHERE ");
    // The ids are matched against one key column chosen by `kind`, so registrations and owned
    // spaces cannot be mixed in a single call.
    sql += KeyListIn(db.dialect(), kind == ParkingKind::Rented ? QStringLiteral("W.DJ_ID") : QStringLiteral("W.CW_ID")) +
           QStringLiteral(" AND W.ZJ_TZRQ IS NULL AND ") + ledger::states::OpenReceivable(QStringLiteral("W")) +
           QStringLiteral(" AND ") + ledger::states::OutsideWithholding(QStringLiteral("W")) +
           FrontDeskReceivableOrder(order);
    // The whole list is bound as one parameter, in the form KeyListIn expects for the dialect;
    // both calls must be given the same dialect.
    QSqlQuery q = db.exec(sql, {KeyListValue(db.dialect(), ids)});
    while (q.next()) {
        FrontDeskReceivable r = FrontDeskReceivableFromQuery(q);
        // Each part is added only when its column holds a value. The later labels bring their own
        // leading space, so a row without a garage but with space 12 reads " 车位:12", space
        // included.
        if (!q.value(10).isNull()) r.remark += QStringLiteral("车库:") + FrontDeskText(q, 10);
        if (!q.value(11).isNull()) r.remark += QStringLiteral(" 车位:") + FrontDeskText(q, 11);
        if (!q.value(12).isNull()) r.remark += QStringLiteral(" 车牌:") + FrontDeskText(q, 12);
        if (!q.value(13).isNull()) r.remark += u' ' + FrontDeskText(q, 13);
        // The month to compare with comes from the caller; no clock is read here. Colour means
        // "due" in this list, so the banding of the household list does not apply.
        r.coloured = ledger::states::DueBy(r.month, currentMonth);
        out << r;
    }
    return out;
}

QList<ReceiptTypeEntry> LoadReceiptTypes(Db& db, const QString& deptCode) {
    QList<ReceiptTypeEntry> out;
    // `定额 = 0` keeps the quota types out; their books are reached through QuotaBooks instead.
    QSqlQuery t = db.exec(QStringLiteral("SELECT 票据类型代号, 票据类型, 无票据编号, 行数 FROM 票据类型 WHERE 定额 = 0 "
                                         "ORDER BY 票据类型代号 NULLS FIRST, ID"));
    // The text has to stay code, blank, name, because ReceiptTypeEntry::code() and name() cut it
    // at blanks. NULL reads as 0 through toInt: a NULL 无票据编号 gives a managed book, and a NULL 行数
    // sets no line limit.
    while (t.next())
        out << ReceiptTypeEntry{FrontDeskText(t, 0) + u' ' + FrontDeskText(t, 1), t.value(2).toInt() != 0 ? ReceiptKind::PrintFile : ReceiptKind::ManagedBook,
                                t.value(3).toInt()};
    // This query has no department condition, so layouts with 票据管理 = 1 are offered to all
    // departments; those with 0, read next, only to the department they belong to.
    QSqlQuery m = db.exec(QStringLiteral("SELECT 编号字, 格式名称 FROM 票据自定义格式 WHERE 票据管理 = 1 ORDER BY ID"));
    while (m.next()) out << ReceiptTypeEntry{FrontDeskText(m, 0) + u' ' + FrontDeskText(m, 1), ReceiptKind::ManagedLayout, 0};
    QSqlQuery d = db.exec(QStringLiteral("SELECT 编号字, 格式名称 FROM 票据自定义格式 WHERE 部门编号 = ? AND 票据管理 = 0 ORDER BY ID"),
                          {deptCode});
    while (d.next()) out << ReceiptTypeEntry{FrontDeskText(d, 0) + u' ' + FrontDeskText(d, 1), ReceiptKind::GeneratedLayout, 0};
    // Added without any condition, so the list has at least this entry even when the three queries
    // find nothing.
    out << ReceiptTypeEntry{kNoReceiptRecord, ReceiptKind::NoRecord, 0};
    return out;
}

int DefaultReceiptType(const QList<ReceiptTypeEntry>& types) {
    // Copied one for one and in order, so an index found among the texts is valid for `types` as
    // well. The fallback passed below is the first entry, or -1 for an empty list, which has no
    // entry 0 to select.
    QStringList texts;
    for (const ReceiptTypeEntry& t : types) texts << t.text;
    return DefaultReceiptTypeIndex(texts, types.isEmpty() ? -1 : 0);
}

QStringList UsableBooks(Db& db, const QString& deptCode, const QString& typeCode) {
    QStringList out;
    // The qualified name calls the ledger's function, not this one again. It decides which books
    // are usable and in what order; only the book codes are kept.
    for (const ledger::UsableBook& b : ledger::UsableBooks(db, deptCode, {ledger::BookFilter::Kind::OneType, typeCode}))
        out << b.book;
    return out;
}

std::optional<LocatedReceipt> LocateReceiptNumber(Db& db, const QString& typed, QString* refusal) {
    const TypedValue number = CheckTyped(StoredForm::Number, nullptr, typed, QStringLiteral("定位票据"));
    // `refusal` is written only when the text is refused. A blank entry and a number that is not
    // found also return nullopt but leave it untouched, so the caller's string must start out
    // empty for the cases to be told apart.
    if (!number.ok && refusal) *refusal = number.refusal;
    if (!number.ok || number.value.isNull()) return std::nullopt;
    // The same number can stand in more than one book; the row with the lowest ID is taken, which
    // makes the answer the same each time.
    QSqlQuery q = db.exec(QStringLiteral("SELECT 入库单编号, 票据编号 FROM 票据 WHERE 票据编号 = ? ORDER BY ID LIMIT 1"),
                          {number.value});
    if (!q.next()) return std::nullopt;
    return LocatedReceipt{FrontDeskText(q, 0), FrontDeskText(q, 1)};
}

int DisplayWidth(const QString& text) {
    int w = 0;
    // "3号楼" takes 1 + 2 + 2 = 5 places.
    for (QChar c : text) w += c.unicode() >= 127 ? 2 : 1;
    return w;
}

QString 规格型号处理(const QString& summary) { return InvoiceSpecText(summary); }

int DefaultPaymentMethod(const QList<PaymentMethod>& methods) {
    int chosen = -1;
    // The loop does not stop at a match, so a later one replaces an earlier one: 现金, 银行卡, 现金支票
    // gives index 2.
    for (int i = 0; i < methods.size(); ++i)
        if (methods[i].name.contains(QStringLiteral("现金"))) chosen = i;
    return chosen;
}

QStringList DepartmentStaff(Db& db, const QString& deptCode) {
    // A post whose 工号 has no row in 员工档案 yields no name, because the join is an inner one.
    QSqlQuery q = db.exec(QStringLiteral("SELECT E.姓名 FROM 岗位信息new P JOIN 员工档案 E ON P.工号 = E.工号 "
                                         "WHERE P.职能部门代号 = ? ORDER BY P.岗位代号, E.工号"),
                          {deptCode});
    QStringList out;
    while (q.next()) out << FrontDeskText(q, 0);
    return out;
}

QString ChargeItemName(Db& db, const QString& code) {
    // There is no test on 终止日期 here, unlike in LoadChargeItemTaxes, so the name of an ended item
    // is still found for older entries.
    return db.scalar(QStringLiteral("SELECT XM FROM SETUPSFXM WHERE DH = ?"), {code}).toString();
}
QString SubjectName(Db& db, const QString& code) {
    return db.scalar(QStringLiteral("SELECT 科目名称 FROM 财务科目 WHERE 科目代号 = ?"), {code}).toString();
}

QList<QuotaBook> QuotaBooks(Db& db, const QString& deptCode) {
    QList<QuotaBook> out;
    // The same ledger function as in UsableBooks, asked for quota books of the department instead
    // of one type; type name and face value are kept because a quota sale is priced by the book.
    for (const ledger::UsableBook& b : ledger::UsableBooks(db, deptCode, {ledger::BookFilter::Kind::Quota, {}}))
        out << QuotaBook{b.book, b.typeName, b.faceValue};
    return out;
}

QList<FreeReceiptNumber> QuotaNumbers(Db& db, const QString& book) {
    const std::vector<FreeNumber> free = FreeNumbers(db, book);
    // FreeReceiptNumber is another name for FreeNumber, so the elements are copied unchanged from
    // the vector into the list, in the same order.
    return QList<FreeReceiptNumber>(free.begin(), free.end());
}

namespace {
// Both history queries must select the eight columns read at index 0 to 7 in this order.
// `withRemark` may be true only for a query that also selects garage, space and plate at 8 to 10.
QList<FrontDeskHistoryRow> FrontDeskHistoryFromQuery(QSqlQuery& q, bool withRemark) {
    QList<FrontDeskHistoryRow> out;
    while (q.next()) {
        FrontDeskHistoryRow h;
        // Whether a row is paid is derived from the collection date in column 0, which is also
        // shown as paidOn: NULL means still open.
        h.paid = !q.value(0).isNull();
        h.item = FrontDeskText(q, 1);
        h.month = FrontDeskText(q, 2);
        h.amount = Money::FromVariant(q.value(3));
        h.paidOn = FrontDeskText(q, 0);
        h.method = FrontDeskText(q, 4);
        h.cashier = FrontDeskText(q, 5);
        h.receiptNumber = FrontDeskText(q, 6);
        h.book = FrontDeskText(q, 7);
        if (withRemark) {
            if (!q.value(8).isNull()) h.remark += QStringLiteral("车库：") + FrontDeskText(q, 8);
            if (!q.value(9).isNull()) h.remark += QStringLiteral("车位：") + FrontDeskText(q, 9);
            if (!q.value(10).isNull()) h.remark += QStringLiteral("车牌：") + FrontDeskText(q, 10);
        }
        out << h;
    }
    return out;
}
// The choice swaps month and item as leading keys; W.ZJ_ID comes last either way, so equal rows
// keep a steady order.
QString FrontDeskHistoryOrder(bool byMonth) {
    const QString months = ledger::states::ChargeMonthOrder(QStringLiteral("W"));
    return byMonth ? QStringLiteral(" ORDER BY ") + months + QStringLiteral(", X.XM NULLS FIRST, W.ZJ_ID")
                   : QStringLiteral(" ORDER BY X.XM NULLS FIRST, ") + months + QStringLiteral(", W.ZJ_ID");
}
}

QList<FrontDeskHistoryRow> HouseholdHistory(Db& db, qint64 zhId, bool byMonth) {
    // Filters by ZH_ID without the test on ZL_ID that HouseholdReceivables makes, which is how the
    // sub-tenants' rows get in. The registration is a left join, so charges that are not for
    // parking stay in the list with an empty remark.
    QSqlQuery q = db.exec(QStringLiteral("SELECT W.ZJ_SKRQ, X.XM, W.ZJ_CNY, W.ZJ_JE, W.收款方式, W.收款人, W.发票号码, W.票据入库单编号, "
                                         "D.车库编号, D.车位编号, D.牌照号 FROM WYZJ W JOIN SETUPSFXM X ON W.ZJ_LX = X.DH "
                                         "LEFT JOIN 车位申请登记表 D ON W.DJ_ID = D.登记ID "
                                         "WHERE W.ZH_ID = ? AND W.ZJ_TZRQ IS NULL AND ") +
                              ledger::states::Unsettled(QStringLiteral("W")) +
                              FrontDeskHistoryOrder(byMonth),
                          {zhId});
    return FrontDeskHistoryFromQuery(q, true);
}

QList<FrontDeskHistoryRow> ParkingHistory(Db& db, ParkingKind kind, qint64 id, bool byMonth) {
    // A column name cannot be bound as a parameter, so it goes into the SQL text from one of these
    // two literals, while the id is bound.
    const QString key = kind == ParkingKind::Rented ? QStringLiteral("W.DJ_ID") : QStringLiteral("W.CW_ID");
    QSqlQuery q = db.exec(QStringLiteral("SELECT W.ZJ_SKRQ, X.XM, W.ZJ_CNY, W.ZJ_JE, W.收款方式, W.收款人, W.发票号码, W.票据入库单编号 "
                                         "FROM WYZJ W JOIN SETUPSFXM X ON W.ZJ_LX = X.DH WHERE ") +
                              key + QStringLiteral(" = ? AND W.ZJ_TZRQ IS NULL AND ") + ledger::states::Unsettled(QStringLiteral("W")) +
                              FrontDeskHistoryOrder(byMonth),
                          {id});
    // This query stops after the eight common columns, so the remark must not be asked for.
    return FrontDeskHistoryFromQuery(q, false);
}

QList<FrontDeskOtherCharge> OtherCharges(Db& db, const QString& deptCode, const PayerKeys& payer, bool byMonth) {
    QString key;
    qint64 id = 0;
    // The first key that is not 0 decides, in the order household, registration, owned space: a
    // payer with both ZH_ID and DJ_ID is looked up by household alone. ZL_ID is not considered, so
    // a payer with just that key gets an empty list.
    if (payer.ZH_ID) key = QStringLiteral("P.ZH_ID"), id = payer.ZH_ID;
    else if (payer.DJ_ID) key = QStringLiteral("P.DJ_ID"), id = payer.DJ_ID;
    else if (payer.CW_ID) key = QStringLiteral("P.CW_ID"), id = payer.CW_ID;
    if (key.isEmpty()) return {};
    // `byMonth` sorts by the collection date itself. Otherwise item codes sort by length first, so
    // that 9 comes before 10, which a plain text comparison would reverse; a missing code counts
    // as length 0 and leads.
    const QString order = byMonth ? QStringLiteral(" ORDER BY P.收款日期, L.收费项目代号 NULLS FIRST, P.入库单编号, P.票据编号, L.ID")
                                  : QStringLiteral(" ORDER BY length(COALESCE(L.收费项目代号,'')), L.收费项目代号 NULLS FIRST, "
                                                   "P.收款日期, P.入库单编号, P.票据编号, L.ID");
    // Lines and receipts are joined on number and book together. The number alone would attach
    // lines of another book's receipt that carries the same number.
    QSqlQuery q = db.exec(QStringLiteral("SELECT L.项目, L.摘要, L.单价, L.数量, L.金额, P.收款日期, P.收款方式, P.收款人, P.票据编号, "
                                         "P.入库单编号, P.内换日期, P.内换票据编号 FROM 票据开票数据 L JOIN 票据 P "
                                         "ON L.票据编号 = P.票据编号 AND L.入库单编号 = P.入库单编号 WHERE P.开票部门编号 = ? "
                                         "AND P.收款日期 IS NOT NULL AND P.退票日期 IS NULL AND P.作废日期 IS NULL AND L.非日常 = 1 AND ") +
                              key + QStringLiteral(" = ?") + order,
                          {deptCode, id});
    QList<FrontDeskOtherCharge> out;
    while (q.next()) {
        FrontDeskOtherCharge r;
        r.item = FrontDeskText(q, 0);
        r.summary = FrontDeskText(q, 1);
        r.unitPrice = Money::FromVariant(q.value(2));
        // A missing quantity stays empty instead of reading 0; a stored 2.0 shows as 2, and 1.5 as
        // 1.5.
        r.quantity = q.value(3).isNull() ? QString() : QString::number(q.value(3).toDouble());
        r.amount = Money::FromVariant(q.value(4));
        r.paidOn = FrontDeskText(q, 5);
        r.method = FrontDeskText(q, 6);
        r.cashier = FrontDeskText(q, 7);
        r.number = FrontDeskText(q, 8);
        r.book = FrontDeskText(q, 9);
        // The exchange is shown only when both its date and its new number are present. The date
        // is cut to its first ten characters and given slashes: 2024-01-05T00:00:00 becomes
        // 2024/01/05.
        if (!q.value(10).isNull() && !q.value(11).isNull())
            r.exchange = QStringLiteral("换票日期：") + FrontDeskText(q, 10).left(10).replace(u'-', u'/') +
                         QStringLiteral(" 发票号码：") + FrontDeskText(q, 11);
        out << r;
    }
    return out;
}

