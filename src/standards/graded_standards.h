#pragma once
#include "common/money.h"
#include <QList>
#include <QString>
#include <optional>
#include <stdexcept>

class Db;

// Input the graded-standard functions refuse; `message` is shown as it stands.
class GradedRefusal : public std::runtime_error {
public:
    explicit GradedRefusal(const QString& message) : std::runtime_error(message.toStdString()), message_(message) {}
    QString message() const { return message_; }
private:
    QString message_;
};

// The unit a monthly amount worked out from a graded standard is given to.
enum class AmountPrecision { Yuan, Jiao, Fen };
QString AmountPrecisionText(AmountPrecision p);             // '元', '角', '分'
std::optional<AmountPrecision> AmountPrecisionFromText(const QString& text);
int AmountPrecisionDecimals(AmountPrecision p);             // 0, 1, 2

// floor area x amount per square metre, rounded to the standard's precision, halves
// away from zero; none when the precision is empty or unknown.
std::optional<Money> GradedMonthlyAmount(std::optional<double> area, Money perSquareMetre, const QString& precisionText);

// A charge item as the lists show it: code, a blank, name. Component items also
// carry their finance subject.
struct ChargeItemEntry {
    QString code, name, subjectName, subjectCode;
    QString text() const { return code + u' ' + name; }
};
// 日常收费 items in use, ordered by code.
QList<ChargeItemEntry> LoadDailyChargeItems(Db& db);
// 分等收费 items in use that have a finance subject, ordered by code.
QList<ChargeItemEntry> LoadGradedComponentItems(Db& db);

struct GradedStandard {
    qint64 id = 0;
    QString office, code, name, itemCode, itemName;
    std::optional<Money> amount;    // current amount; none until a batch is made current
    QString precision;              // current precision, empty until then
    std::optional<int> startMonth;  // current start month
    QString text() const { return code + u' ' + name; }
};
// The standards of one office and item, ordered by code.
QList<GradedStandard> LoadGradedStandards(Db& db, const QString& office, const QString& itemCode);
std::optional<GradedStandard> FindGradedStandard(Db& db, const QString& code);

// Creates a standard; refuses an empty code or name, a code with a blank and a
// code any standard already bears. Returns the new ID.
qint64 CreateGradedStandard(Db& db, const QString& office, const ChargeItemEntry& item, const QString& code,
                            const QString& name);
// Deletes a standard with its amount batches and component items, in one transaction.
// Refused while a standard row of a household or a room (current or history) or a room
// names its code.
void DeleteGradedStandard(Db& db, qint64 id);

// One amount batch (history entry).
struct GradedBatch {
    int month = 0;
    Money amount;
    QString precision;
    // The history list's entry: month, blank, amount, blank, precision.
    QString entryText() const;
};
QList<GradedBatch> LoadGradedBatches(Db& db, const QString& code);

struct NewGradedBatch {
    QString code;
    QString monthText;   // YYYYMM
    QString amountText;  // per square metre and month
    AmountPrecision precision = AmountPrecision::Fen;
    bool keepItems = true;     // copy the items in force of the batch being continued, with amount 0
    bool makeCurrent = false;  // make the batch the standard's current amount
};
// Checks and saves a batch in one transaction; returns the batch saved.
GradedBatch SaveGradedBatch(Db& db, const NewGradedBatch& batch);

struct GradedComponent {
    qint64 id = 0;
    QString itemCode, itemName, subjectName, subjectCode;
    Money amount;
    double ratio = 0;               // percent of the batch amount
    std::optional<int> execMonth;   // batch month
    std::optional<int> cancelMonth;
    QString version;                // the stored row as read, for the save's check
    QString itemText() const { return itemCode + u' ' + itemName; }
    QString ratioText(int decimals = 8) const { return QString::number(ratio, 'f', decimals); }
};
// The component items of one batch, by 执行年月 then 项目编号.
QList<GradedComponent> LoadBatchComponents(Db& db, const QString& code, int month);
// Every component item of a standard, all batches, cancelled ones included.
QList<GradedComponent> LoadGradeComponents(Db& db, const QString& code);
// The component items of the batch in force, the one answer every screen and calculation
// uses: with no month, the standard's current batch (none before a batch was made
// current); with a month, the batch with the latest start month not after it. Only items
// that count for the month are given: 执行年月 the batch month and 取消年月 empty or after
// the month (without a month: after the later of the batch month and this month).
QList<GradedComponent> LoadComponentsInForce(Db& db, const QString& code, std::optional<int> month = std::nullopt);
Money ComponentsTotal(const QList<GradedComponent>& items);
// The graded total as a plain decimal text without trailing zeros ("1.8").
QString PlainDecimalText(Money m);

// amount x 100 / batch amount, to eight decimals; none when the batch amount is zero.
std::optional<QString> GradedRatioText(Money amount, Money batchAmount);

struct GradedComponentInput {
    qint64 id = 0;                  // 0: a new component item
    QString standardCode;
    std::optional<ChargeItemEntry> item;
    QString amountText;
    QString batchAmountText;        // the batch amount shown
    QString execMonthText, cancelMonthText;
    QString version;                // of the item as read (GradedComponent::version); empty: not checked
};
// Checks and writes a component item (insert or rewrite by ID); returns it as stored.
GradedComponent SaveGradedComponent(Db& db, const GradedComponentInput& in);
void DeleteGradedComponent(Db& db, qint64 id);
// Sets 取消年月 of the items to one month, all in one transaction.
void CancelGradedComponents(Db& db, const QList<qint64>& ids, const QString& monthText);

struct OfficeEntry;
// The offices of these screens: those the user may see (LoadOffices) that are not
// commercial (商用物业 = 0), in natural order of their codes.
QList<OfficeEntry> LoadGradedOffices(Db& db);
