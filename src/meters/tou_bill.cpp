#include "meters/tou_bill.h"
#include "common/db.h"
#include "common/values.h"
#include "meters/meter_values.h"
#include "meters/reading_calc.h"

namespace {
const QString kTouMonthSql = QStringLiteral("substr(replace(m.安装日期, '-', ''), 1, 6)");

QString TouShown(const QVariant& v, bool money) {
    if (v.isNull()) return QStringLiteral("0");
    return money ? PlainNumber(Money::FromVariant(v)) : MeterNumberText(v);
}

// Money as an exact decimal (four places).
Decimal TouExact(Money m) { return Decimal{m.raw(), 4}; }

// The sum of kWh of the three periods, exact.
Decimal PeriodKwh(const TouBillBoxes& b) {
    Decimal total;
    for (int line : {TouPeak, TouValley, TouNormal}) total = DecimalSum(total, CellNumber(b.quantity[line]));
    return total;
}

// sum / kWh at `decimals` places, halves away from zero; no decimals gives "1.".
QString PriceAt(Money sum, Decimal kwh, int decimals) {
    const int n = std::max(decimals, 0);
    const Decimal price = DecimalQuotient(TouExact(sum), kwh, n);
    QString text = QString::number(price.digits < 0 ? -price.digits : price.digits);
    while (text.size() <= n) text.prepend(u'0');
    text.insert(text.size() - n, u'.');
    return (price.digits < 0 ? QStringLiteral("-") : QString()) + text;
}

bool AllFilled(std::initializer_list<QString> texts) {
    for (const QString& t : texts)
        if (t.isEmpty()) return false;
    return true;
}

// A box's text is read whole: an empty box is no number yet, anything else must be one.
bool TouIsNumber(const QString& text) { return text.isEmpty() || IsNumberText(text); }

QString TouNotANumber(const QString& box, const QString& text) {
    return box + QStringLiteral("“%1”不是数字，请改正！").arg(text);
}

const QString kTouLineNames[4] = {QStringLiteral("基本电费(契约电费)"), QStringLiteral("峰时电费"),
                                  QStringLiteral("谷时电费"), QStringLiteral("平时电费")};

QString TouBoxProblem(int line, const char16_t* column, const QString& text) {
    return TouIsNumber(text) ? QString() : TouNotANumber(kTouLineNames[line] + u'的' + QString::fromUtf16(column), text);
}
}  // namespace

QString TouLineNumberProblem(int line, const QString& quantity, const QString& price) {
    if (QString p = TouBoxProblem(line, u"数量", quantity); !p.isEmpty()) return p;
    return TouBoxProblem(line, u"单价", price);
}

QString TouNumberProblem(const TouBillBoxes& b, bool unitPrice) {
    for (int line : {TouBase, TouPeak, TouValley, TouNormal}) {
        if (QString p = TouLineNumberProblem(line, b.quantity[line], b.price[line]); !p.isEmpty()) return p;
        if (QString p = TouBoxProblem(line, u"金额", b.amount[line]); !p.isEmpty()) return p;
    }
    if (!TouIsNumber(b.powerFactor)) return TouNotANumber(QStringLiteral("力率调整金额"), b.powerFactor);
    if (unitPrice && !TouIsNumber(b.unitPrice)) return TouNotANumber(QStringLiteral("单价测算"), b.unitPrice);
    return {};
}

QList<TouMasterRow> ListTouMasters(Db& db, const QString& office, const QString& month) {
    QSqlQuery q = db.exec(QStringLiteral("SELECT m.电表编号, m.状态, b.测算单价, b.ID, m.单价测算 FROM 电表设置 m "
                                         "LEFT JOIN 分时电表信息 b ON b.总表编号 = m.电表编号 AND b.年月 = ? "
                                         "WHERE m.管理处 = ? AND m.种类 = '电表' AND m.分时电表 = 1 AND m.单价测算 <> 0 "
                                         "AND COALESCE(m.类型, 1) = 1 AND (m.安装日期 IS NULL OR %1 <= ?) "
                                         "ORDER BY m.电表编号")
                              .arg(kTouMonthSql),
                          {month, office, month});
    QList<TouMasterRow> out;
    while (q.next()) {
        TouMasterRow r;
        r.number = TextOf(q.value(0));
        r.inUse = q.value(1).toInt() != 0;
        r.price = q.value(2).isNull() ? QString() : PlainNumber(Money::FromVariant(q.value(2)));
        r.billId = q.value(3).toLongLong();
        r.method = q.value(4).isNull() ? -1 : q.value(4).toInt();
        out << r;
    }
    return out;
}

std::optional<TouBillBoxes> LoadTouBill(Db& db, qint64 billId) {
    QSqlQuery q = db.exec(QStringLiteral("SELECT 基本电费千瓦时, 基本电费单价, 基本电费金额, 峰时电费千瓦时, 峰时电费单价, 峰时电费金额, "
                                         "谷时电费千瓦时, 谷时电费单价, 谷时电费金额, 平时电费千瓦时, 平时电费单价, 平时电费金额, "
                                         "测算单价, 力率调整金额 FROM 分时电表信息 WHERE ID = ?"),
                          {billId});
    if (!q.next()) return std::nullopt;
    TouBillBoxes b;
    for (int line = 0; line < 4; ++line) {
        b.quantity[line] = TouShown(q.value(line * 3), false);
        b.price[line] = TouShown(q.value(line * 3 + 1), true);
        b.amount[line] = TouShown(q.value(line * 3 + 2), true);
    }
    b.unitPrice = TouShown(q.value(12), true);
    b.powerFactor = TouShown(q.value(13), true);
    return b;
}

QString TouLineAmount(const QString& quantity, const QString& price) {
    if (quantity.isEmpty() || price.isEmpty() || !IsNumberText(quantity) || !IsNumberText(price)) return {};
    return PlainNumber(CellMoney(price).times(CellNumber(quantity), 4));
}

QString TouPeriodSum(const TouBillBoxes& b) {
    for (int line : {TouPeak, TouValley, TouNormal})
        if (!TouIsNumber(b.amount[line])) return {};
    return PlainNumber(CellMoney(b.amount[TouValley]) + CellMoney(b.amount[TouNormal]) + CellMoney(b.amount[TouPeak]));
}

TouPriceResult CalculateTouPrice(int method, const TouBillBoxes& b, const QString& decimalsText) {
    for (int line : {TouPeak, TouValley, TouNormal})
        if (b.quantity[line].isEmpty()) return {{}, QStringLiteral("请填写实耗数(千瓦时)!")};
    for (int line : {TouPeak, TouValley, TouNormal})
        if (b.price[line].isEmpty()) return {{}, QStringLiteral("请填写单价!")};
    if (decimalsText.trimmed().isEmpty()) return {{}, QStringLiteral("必须填写保留几位小数!")};
    if (!IsWholeNumberText(decimalsText) || BoxNumber(decimalsText) > 4)
        return {{}, QStringLiteral("保留小数位数只能是0至4的整数!")};
    const int decimals = int(BoxNumber(decimalsText));
    if (const QString p = TouNumberProblem(b, false); !p.isEmpty()) return {{}, p};
    Money sum;
    if (method == 1) {
        if (!AllFilled({b.amount[TouPeak], b.amount[TouValley], b.amount[TouNormal], b.quantity[TouPeak],
                        b.quantity[TouValley], b.powerFactor}))
            return {{}, QStringLiteral("峰时金额、谷时金额、平时金额、峰时耗用数、谷时耗用数、力率调整金额,必须填写!")};
        sum = CellMoney(b.amount[TouPeak]) + CellMoney(b.amount[TouValley]) + CellMoney(b.amount[TouNormal])
              + CellMoney(b.powerFactor);
    } else if (method == 2) {
        if (!AllFilled({b.amount[TouValley], b.amount[TouPeak], b.quantity[TouPeak], b.quantity[TouValley],
                        b.amount[TouBase]}))
            return {{}, QStringLiteral("谷时金额、峰时金额、峰时耗用数、谷时耗用数、契约电费,必须填写!")};
        sum = CellMoney(b.amount[TouBase]) + CellMoney(b.amount[TouPeak]) + CellMoney(b.amount[TouValley])
              + CellMoney(b.amount[TouNormal]);
    } else {
        return {{}, QStringLiteral("总表设置为不需要进行测算!")};
    }
    const Decimal kwh = PeriodKwh(b);
    if (kwh.digits == 0) return {{}, QStringLiteral("峰时、谷时、平时耗用数合计为0,不能测算单价!")};
    return {PriceAt(sum, kwh, decimals), {}};
}

QString TouSaveProblem(const TouBillBoxes& b) {
    for (int line : {TouPeak, TouValley, TouNormal})
        if (b.quantity[line].isEmpty()) return QStringLiteral("请填写实耗数(千瓦时)!");
    for (int line : {TouPeak, TouValley, TouNormal})
        if (b.price[line].isEmpty()) return QStringLiteral("请填写单价!");
    if (b.unitPrice.isEmpty()) return QStringLiteral("单价未测算!");
    return TouNumberProblem(b, true);
}

TouSaveResult SaveTouBill(Db& db, const TouSave& s) {
    const TouBillBoxes& b = s.boxes;
    Transaction t(db);
    double coefficient = 0;
    db.exec(QStringLiteral("DELETE FROM 契约电费分摊 WHERE 总表编号 = ? AND 年月 = ?"), {s.master, s.month});
    if (s.method == 1) {
        // The links under the master in force in the bill's month, each with its room's area.
        struct Share {
            qint64 link, household;
            QVariant area;
        };
        QList<Share> shares;
        QSqlQuery q = db.exec(QStringLiteral("SELECT l.设置ID, l.ZH_ID, S.建筑面积 FROM 单元表具设置 l "
                                             "JOIN 电表设置 m ON m.电表编号 = l.表具编号 "
                                             "JOIN 业主表 Z ON Z.ZH_ID = l.ZH_ID JOIN 室表 S ON S.S_ID = Z.S_ID "
                                             "WHERE m.对应总表 = ? AND l.处理流程 = 1 AND l.起始年月 <= ? AND (l.终止日期 IS NULL OR "
                                             "substr(replace(l.终止日期, '-', ''), 1, 6) > ?) ORDER BY l.设置ID"),
                              {s.master, s.month, s.month});
        Decimal total;
        while (q.next()) {
            shares << Share{q.value(0).toLongLong(), q.value(1).toLongLong(), q.value(2)};
            if (!q.value(2).isNull()) total = DecimalSum(total, Decimal::FromDouble(q.value(2).toDouble(), 6));
        }
        const Money base = CellMoney(b.amount[TouBase]);
        if (!b.amount[TouBase].isEmpty() && total.digits != 0) {
            coefficient = base.toDouble() / total.toDouble();
            for (const Share& sh : shares) {
                QVariant amount(QMetaType::fromType<double>());
                if (!sh.area.isNull()) {
                    // base x area / total area, exact, rounded once to the fen.
                    const Decimal area = Decimal::FromDouble(sh.area.toDouble(), 6);
                    const Decimal share = DecimalQuotient(DecimalProduct(TouExact(base), area, 6), total, 2);
                    amount = QVariant::fromValue(Money::FromCents(share.digits));
                }
                db.exec(QStringLiteral("INSERT INTO 契约电费分摊 (总表编号, 年月, 设置ID, ZH_ID, 建筑面积, 分摊金额) "
                                       "VALUES (?, ?, ?, ?, ?, ?)"),
                        {s.master, s.month, sh.link, sh.household,
                         sh.area.isNull() ? QVariant(QMetaType::fromType<double>()) : QVariant(sh.area.toDouble()), amount});
            }
        } else {
            for (const Share& sh : shares)
                db.exec(QStringLiteral("INSERT INTO 契约电费分摊 (总表编号, 年月, 设置ID, ZH_ID, 建筑面积, 分摊金额) "
                                       "VALUES (?, ?, ?, ?, ?, ?)"),
                        {s.master, s.month, sh.link, sh.household,
                         sh.area.isNull() ? QVariant(QMetaType::fromType<double>()) : QVariant(sh.area.toDouble()),
                         sh.area.isNull() ? QVariant(QMetaType::fromType<double>()) : QVariant::fromValue(Money())});
        }
    }
    const bool base = !b.quantity[TouBase].isEmpty() && !b.price[TouBase].isEmpty() && !b.amount[TouBase].isEmpty();
    QVariantList values{base ? BoxNumber(b.quantity[TouBase]) : 0.0,
                        QVariant::fromValue(base ? CellMoney(b.price[TouBase]) : Money()),
                        QVariant::fromValue(base ? CellMoney(b.amount[TouBase]) : Money())};
    for (int line : {TouPeak, TouNormal, TouValley})
        values << BoxNumber(b.quantity[line]) << QVariant::fromValue(CellMoney(b.price[line]))
               << QVariant::fromValue(CellMoney(b.amount[line]));
    values << QVariant::fromValue(CellMoney(b.unitPrice)) << coefficient << QVariant::fromValue(CellMoney(b.powerFactor));
    const QString columns = QStringLiteral(
        "基本电费千瓦时, 基本电费单价, 基本电费金额, 峰时电费千瓦时, 峰时电费单价, 峰时电费金额, 平时电费千瓦时, 平时电费单价, "
        "平时电费金额, 谷时电费千瓦时, 谷时电费单价, 谷时电费金额, 测算单价, 契约电费分摊系数, 力率调整金额");
    TouSaveResult out{s.billId, {}};
    if (s.billId != 0) {
        QVariantList params = values;
        params << s.billId;
        db.exec(QStringLiteral("UPDATE 分时电表信息 SET ") + QString(columns).replace(QStringLiteral(","), QStringLiteral(" = ?,"))
                    + QStringLiteral(" = ? WHERE ID = ?"),
                params);
        if (db.lastAffected() == 1) {
            t.commit();
            return out;
        }
    }
    // No bill of the month yet (or it is gone): a new one.
    QVariantList params = values;
    params << s.master << s.month << s.userCode;
    try {
        out.billId = db.insertReturningId(QStringLiteral("INSERT INTO 分时电表信息 (") + columns
                                              + QStringLiteral(", 总表编号, 年月, 操作员) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, "
                                                               "?, ?, ?, ?, ?, ?, ?, ?, ?) RETURNING ID"),
                                          params);
    } catch (const DbError& e) {
        if (!e.isUniqueViolation()) throw;
        return {0, QStringLiteral("总表【") + s.master + QStringLiteral("】") + s.month
                       + QStringLiteral("的电费帐单已由其他工作站保存，请重新显示后再保存！")};
    }
    t.commit();
    return out;
}
