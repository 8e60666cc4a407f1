#pragma once
#include <QList>
#include <QString>
#include <optional>

class Db;

// The equipment, facilities and furniture of a public rental flat (业主套内设备清单):
// one row per item of a tenant household and period. A row is present while its
// 终止日期 is empty, and ended (returned, or exchanged away) once it is set; ended rows
// stay as the flat's history. Other areas read the lists through this header.

// 形式 of a kit and of a list row.
inline const QString kStandardForm = QStringLiteral("标配");
inline const QString kLeaseForm = QStringLiteral("租赁");

struct FlatItem {
    qint64 id = 0;  // 0: not stored yet
    QString 类别, 编号, 名称, 规格型号, 单位;
    QString 数量;  // the number as shown ("2", "1.5"); empty for Null
    QString 形式;
    QString 开始日期, 终止日期;  // "YYYY-MM-DD"; empty for Null
    QString 备注, 产权人, 维修单位;
    QString 维修次数;  // empty for Null
    bool present() const { return 终止日期.isEmpty(); }
    bool standard() const { return 形式 == kStandardForm; }
};

// Every row of a household, ended ones included, by 形式, 类别, 名称, 开始日期.
QList<FlatItem> LoadFlatItems(Db& db, qint64 zhId);
// The items in the flat now (终止日期 empty), in the same order: what a repair request
// can name.
QList<FlatItem> LoadPresentFlatItems(Db& db, qint64 zhId);
// The leased items still in the flat (形式 '租赁', not returned), in the list's order.
QList<FlatItem> LeasedItemsOut(Db& db, qint64 zhId);
// The question before a check-out while leased items are still out, naming each one.
QString LeasedItemsOutQuestion(const QList<FlatItem>& items);
// The 备注 text of the tenant panel's short list: "在" + end + "退回 " for an ended row,
// then "维修次数：" and the count.
QString FlatItemStateText(const FlatItem& item);

// A quantity as typed: empty, or a number not below 0. The message names the grid row (from 1) when
// one is given.
std::optional<QString> CheckQuantity(const QString& text, int row = 0);

// One save of a flat's list, all or nothing.
struct FlatListSave {
    QList<FlatItem> inserts;             // rows not stored yet, in grid order
    QList<FlatItem> updates;             // edited stored rows: 编号, 数量 and 备注 are written
    QList<FlatItem> updatesAsRead;       // the same rows as they were read
    QList<qint64> replacedStandard;      // stored standard rows of a kit the list replaced
};
// Writes the save for household zhId (which must not have moved out) and returns the
// keys of the inserted rows, in order. An edited row changed or removed by another
// workstation since it was read fails the whole save (ConcurrencyError); a quantity that
// is no number is refused before anything is written (HouseholdInputError).
QList<qint64> SaveFlatList(Db& db, qint64 zhId, const FlatListSave& save);
// Deletes a stored row that is not a standard kit item ("标配物品不能删除").
void DeleteFlatItem(Db& db, qint64 zhId, qint64 id);
// A leased item given back: the present row ends on `date` with the reason as its note.
// ConcurrencyError when it was ended meanwhile.
void ReturnFlatItem(Db& db, qint64 zhId, qint64 id, const QString& date, const QString& reason);
// The exchange note: reason + " [" + number + "]".
QString ExchangeNote(const QString& reason, const QString& number);
// The reason and number of an exchange note; a note without "[" is the reason alone.
std::pair<QString, QString> SplitExchangeNote(const QString& note);
// A standard item exchanged: the present row ends on `date` with the exchange note, and
// `replacement` (its 编号 the new number) starts today, in one transaction. Returns the
// replacement's key.
qint64 ExchangeFlatItem(Db& db, qint64 zhId, qint64 id, const QString& date, const QString& reason,
                        const FlatItem& replacement);
// Replaces the household's present standard items by `kit` in one transaction: leased
// items and ended rows stay. The household must be the current one of its room.
// Returns how many rows were replaced.
int ApplyStandardKit(Db& db, qint64 zhId, const QList<FlatItem>& kit);
