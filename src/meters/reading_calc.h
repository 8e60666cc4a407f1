#pragma once
#include "common/money.h"
#include <QSet>
#include <QString>
#include <QStringList>

// The two reading grids of frm耗量输入 and the arithmetic of their rows. A grid row is
// the list of its cell texts; a cell's number is its whole text (IsNumberText). An empty
// cell is 0; a typed text that is not a number is refused where it is typed and saved
// (ReadingNotANumberText), and counts 0 in the arithmetic meanwhile.

// The household meter grid (MSFlexGrid1).
namespace HouseholdCol {
enum {
    No, Meter, Attribute, Address, Household, PrevNormal, CurNormal, PrevValley, CurValley, Date, NormalUse, ValleyUse,
    TotalUse, Multiplier, Price, ValleyPrice, Subsidy, ItemName, Amount, Rate, Surcharge, SurchargeItemName, Billed,
    HouseholdId, LinkId, ItemCode, SurchargeItemCode, ReceivableId, ReadingId, Count
};
}
// The non-household meter grid (MSFlexGrid2).
namespace MeterCol {
enum { No, Meter, PrevNormal, CurNormal, PrevValley, CurValley, Date, NormalUse, ValleyUse, Multiplier, TotalUse, Shared,
       Attribute, Empty, ReadingId, Count };
}
using ReadingRow = QStringList;

inline const QString kHouseholdGridFormat = QStringLiteral(
    "<序|<表具          |<表具属性|<地址|<业户|>上月平时抄见数|>本月平时抄见数|>上月谷时抄见数|>本月谷时抄见数|^抄表日期  |"
    ">平时耗量|>谷时耗量|>总耗量|>倍率|>平时单价|>谷时单价|>固定补额|<对应项目|>应收金额|>附加费率|>附加费|"
    "对应附加费项目|<应收生成||||||");
inline const QString kMeterGridFormat = QStringLiteral(
    "<序|<表具          |>上月平时抄见数|>本月平时抄见数|>上月谷时抄见数|>本月谷时抄见数|^抄表日期  |>平时耗量|"
    ">谷时耗量|>倍率|>总耗量|^分摊|<表具属性||");
inline const QString kBilledYes = QStringLiteral("是");
inline const QString kBilledNo = QStringLiteral("否");

// The amount precision options "元", "角", "分": 0, 1 or 2 decimals.
inline const QStringList kPrecisionCaptions = {QStringLiteral("元"), QStringLiteral("角"), QStringLiteral("分")};

// A cell's number, exact (0 when it is empty or no number).
Decimal CellNumber(const QString& text);
// A cell's amount or unit price, at four decimals (0 when it is empty or no number).
Money CellMoney(const QString& text);
// The caption of column `col` of a grid format ("倍率").
QString ReadingCaption(const QString& gridFormat, int col);
// The refusal of a cell whose text is not a number, naming the row, the meter and the cell:
// "第1行【H1】的倍率“1,000”不是数字，请改正！"
QString ReadingNotANumberText(int row, const QString& meter, const QString& caption, const QString& typed);
// A number as plain text: no grouping, no trailing zeros ("50", "-2.5").
QString PlainDecimal(Decimal d);

// Consumption of a reading pair: empty when the present reading is 0, else present
// minus previous, exact.
QString ConsumptionText(const QString& previous, const QString& present);

// The household amount of a row: multiplier x normal consumption x normal price +
// fixed subsidy + valley price x valley consumption, computed exactly and rounded
// once, half away from zero, to `decimals`.
Money HouseholdAmount(const ReadingRow& row, int decimals);
// The surcharge: the amount x the rate (a factor), rounded once to `decimals`.
Money SurchargeOf(Money amount, const QString& rateText, int decimals);

// After an entry in a household reading column: the consumptions and the total.
void RecomputeHouseholdUse(ReadingRow& row);
// The amount and, where the rate is not 0, the surcharge of a household row.
void RecomputeHouseholdAmount(ReadingRow& row, int decimals);
// After an entry in column `enteredCol` of a non-household row: the consumption
// (unless it was typed in that column) and the total, (normal + valley) x multiplier.
void RecomputeMeterUse(ReadingRow& row, int enteredCol);

// The refusal of a number typed into a row that the row's arithmetic cannot hold (a
// consumption, total or amount out of range), naming the row, the meter and the cell:
// "第1行【H1】的本月平时抄见数“99999999999999999999”超出范围，请重新输入！"
QString ReadingOutOfRangeText(int row, const QString& meter, const QString& caption, const QString& typed);

// A new, empty row of either grid.
ReadingRow EmptyHouseholdRow();
ReadingRow EmptyMeterRow();

// Equal texts held once: the rows of a grid repeat their attribute, prices, items and date,
// and a text kept once per row costs an office's grid as much again as its own cells.
class RepeatedTexts {
public:
    QString operator()(const QString& text) { return *texts_.insert(text); }

private:
    QSet<QString> texts_;
};

// Exact arithmetic of quantities (consumptions, shares, coefficients); results keep at
// most six decimals, rounded half away from zero where a number of places is given.
Decimal DecimalSum(Decimal a, Decimal b);
Decimal DecimalDifference(Decimal a, Decimal b);
Decimal DecimalQuotient(Decimal numerator, Decimal denominator, int places);  // denominator not 0
Decimal DecimalProduct(Decimal a, Decimal b, int places);

// An exact number v x 10^-scale in 128 bits: sums and products of quantities kept whole
// until they are divided and rounded once (a share of a weighted area).
struct ExactNumber {
    __int128 v = 0;
    int scale = 0;
    static ExactNumber Of(Decimal d) { return {d.digits, d.scale}; }
    static ExactNumber Whole(qint64 n) { return {n, 0}; }
};
// Sum and product; throw MoneyRangeError when the result does not fit.
ExactNumber ExactSum(ExactNumber a, ExactNumber b);
ExactNumber ExactProduct(ExactNumber a, ExactNumber b);
// a / b rounded once, half away from zero, to `places` (at most six); b not 0.
Decimal ExactQuotient(ExactNumber a, ExactNumber b, int places);
// a / b as a floating number: a share kept at full precision.
double ExactRatio(ExactNumber a, ExactNumber b);
// The number as plain text: no trailing zeros ("325", "12.375").
QString ExactNumberText(ExactNumber e);
