#pragma once
#include "common/values.h"
#include <QDate>
#include <QString>
#include <QVariant>
#include <QStringList>
#include <QVector>

class Db;
class QComboBox;

// A charge item (SETUPSFXM) as the standards screens list it.
struct ChargeItem {
    QString code;  // DH
    QString name;  // XM
    QString text() const { return code + u' ' + name; }
};

// The values of 收费类别 that the standards screens test.
inline const QString kDailyCategory = QStringLiteral("日常收费");

// Items in use (终止日期 empty), ordered by DH; with a category, only that category's.
QVector<ChargeItem> LoadItemsInUse(Db& db, const QString& category = {});

// An item list as a combo box shows it, with each entry's code kept beside it.
// Codes come from here, never from the leading characters of the shown text.
class ItemList {
public:
    ItemList() = default;
    explicit ItemList(QVector<ChargeItem> items) : items_(std::move(items)) {}
    const QVector<ChargeItem>& items() const { return items_; }
    int size() const { return int(items_.size()); }
    // The code of entry `index`; empty for no entry.
    QString codeAt(int index) const;
    // The entry text of the item whose code equals `code` with blanks trimmed;
    // empty when the item is not in the list.
    QString textOf(const QString& code) const;
    // Fills a combo box: entry text shown, code as item data.
    void fill(QComboBox* combo) const;
    // The code of the combo box's chosen entry (its item data); empty when none.
    static QString ChosenCode(const QComboBox* combo);

private:
    QVector<ChargeItem> items_;
};

// StandardChargeType: 类型 "0" 固定金额, "1" 单价, "2" 其他.
inline const QStringList kChargeTypeTexts = {QStringLiteral("固定金额"), QStringLiteral("单价"), QStringLiteral("其他")};
// The text a stored 类型 shows as: 固定金额 for 0, 单价 for 1, 其他 otherwise (NULL included).
QString ChargeTypeText(const QVariant& storedType);
// UnitPriceBasis: the values of 计算方式.
inline const QStringList kUnitPriceBases = {QStringLiteral("单价*数量"), QStringLiteral("单价*抄见数"),
                                            QStringLiteral("单价*建筑面积")};

// StandardAdjustmentKind: the kinds a user chooses for a household standard.
inline const QStringList kHouseholdAdjustmentKinds = {
    QStringLiteral("增加"),       QStringLiteral("减少"),       QStringLiteral("取消"),       QStringLiteral("减免(增加)"),
    QStringLiteral("减免(减少)"), QStringLiteral("超标(增加)"), QStringLiteral("超标(减少)")};
inline const QString kKindNew = QStringLiteral("新增");
inline const QString kKindCancel = QStringLiteral("取消");
// The room screen's list: 新增 first, then the seven above.
QStringList RoomAdjustmentKinds();

// The type block written with a standard: 类型 and 计算方式 (null: not written).
struct TypeBlock {
    QString type = QStringLiteral("2");
    QString basis;  // only with type "1"
    // From the type list's position (-1 none) and the basis text.
    static TypeBlock FromChoice(int typeIndex, const QString& basisText);
};

// Stored form of a date: "YYYY-MM-DD".
QString StoredDate(const QDate& d);
// A stored date as "yyyy-MM-dd"; the text unchanged when it is no date; empty for NULL.
QString ShownDate(const QVariant& stored);
