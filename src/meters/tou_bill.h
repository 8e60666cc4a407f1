#pragma once
#include <QList>
#include <QString>
#include <optional>

class Db;

// The monthly electricity bill of a time-of-use master meter (分时电表信息) and the
// calculated unit price the household meters under it are billed at. A master meter
// is a meter at the top of its tree in the register (类型 1).

// MeterPriceCalculation: 单价测算 of a master meter.
inline const QStringList kMeterPriceMethodTexts = {QStringLiteral("不需要进行测算"), QStringLiteral("不计契约电费测算"),
                                                  QStringLiteral("计契约电费测算")};

struct TouMasterRow {
    QString number;     // 电表编号
    bool inUse = false; // 状态
    QString price;      // 测算单价 of the month's bill; empty without one
    qint64 billId = 0;  // 0: no bill of the month
    int method = -1;    // 单价测算
};
// The office's time-of-use electricity master meters that price by a calculation
// (单价测算 not 0) and were installed by the month, with their bills of the month.
QList<TouMasterRow> ListTouMasters(Db& db, const QString& office, const QString& month);

// The bill's boxes as texts: lines base (契约电费), peak, valley, normal.
enum TouLine { TouBase, TouPeak, TouValley, TouNormal };
struct TouBillBoxes {
    QString quantity[4], price[4], amount[4];
    QString powerFactor;  // 力率调整金额
    QString unitPrice;    // 测算单价 as calculated (labCS)
};
// A stored bill (a Null shows as "0"); nullopt when it is gone.
std::optional<TouBillBoxes> LoadTouBill(Db& db, qint64 billId);

// A line's amount: quantity x price, exact at four decimals, as plain text; empty when
// either box is empty or not a number.
QString TouLineAmount(const QString& quantity, const QString& price);
// Valley + normal + peak amounts, as plain text (an empty box counts 0); empty when one
// of them is not a number.
QString TouPeriodSum(const TouBillBoxes& b);

// The refusal of the first box that holds a text which is not a number ("1,000", "1e20",
// "nan"), naming the box: "峰时电费的单价“1,000”不是数字，请改正！"; empty when every box
// holds a number or nothing. The calculated price (labCS) is looked at with `unitPrice`.
QString TouNumberProblem(const TouBillBoxes& b, bool unitPrice);
// The same for the quantity and price of one line.
QString TouLineNumberProblem(int line, const QString& quantity, const QString& price);

// The calculated unit price of a master meter of `method`: the price at `decimalsText`
// decimals (0 to 4), or the message why it can't be calculated (a box that is not a
// number among them).
struct TouPriceResult {
    QString price;
    QString problem;
};
TouPriceResult CalculateTouPrice(int method, const TouBillBoxes& b, const QString& decimalsText);

// The message when the boxes can't be saved (empty period boxes, no price, a box that is
// not a number).
QString TouSaveProblem(const TouBillBoxes& b);

// Saves the bill of a master meter for a month, in one transaction. With method 1 the
// contract charge is shared by floor area over the household meter links under the
// master that are in force in the month and priced by rule 1 (the calculated price plus
// the contract share), and the shares are stored for that month (the links themselves
// are not changed). Returns the bill's ID, or the message when
// another workstation saved the same bill first.
struct TouSave {
    QString master, month, userCode;
    int method = -1;
    qint64 billId = 0;
    TouBillBoxes boxes;
};
struct TouSaveResult {
    qint64 billId = 0;
    QString problem;
};
TouSaveResult SaveTouBill(Db& db, const TouSave& s);
