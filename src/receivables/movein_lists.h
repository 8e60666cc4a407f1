#pragma once
#include "common/money.h"
#include <QList>
#include <QString>
#include <optional>

class Db;

// Move-in charge lists (进户收费清单) of an office and their items (进户收费清单明细):
// the one-off charges a household pays when it moves in.

inline const QString kMoveInCategory = QStringLiteral("进户收费");

struct MoveInList {
    qint64 id = 0;
    QString code{}, name{};
    QString text() const { return code + u' ' + name; }
};
// The office's lists, ordered by code.
QList<MoveInList> LoadMoveInLists(Db& db, const QString& office);

// A charge item a list may hold: 收费类别 "进户收费", in use, with a finance subject.
struct MoveInItemChoice {
    QString code{}, name{};               // DH, XM
    QString subjectName{}, subjectCode{};  // 财务科目.科目名称, SETUPSFXM.对应科目
    QString text() const { return code + u' ' + name; }
};
QList<MoveInItemChoice> LoadMoveInItemChoices(Db& db);

// How an item is priced (the flags 按面积 and 按数量).
enum class MoveInPricing { Fixed, ByArea, ByQuantity };

struct MoveInListItem {
    qint64 id = 0;
    QString listCode{};                     // 代号
    QString itemCode{}, itemName{};         // 项目编号, 项目名称
    QString subjectName{}, subjectCode{};   // 对应科目 (the name), 对应科目编号
    Money amount{};                         // 金额: the amount, or the unit price
    MoveInPricing pricing = MoveInPricing::Fixed;
    std::optional<double> defaultQuantity{};  // 默认数量
    QString receiptType{};                  // 票据类型 "发票" / "收据"
    bool operator==(const MoveInListItem&) const = default;
};
// A list's items in key order.
QList<MoveInListItem> LoadMoveInListItems(Db& db, const QString& listCode);

inline const QString kListCodeTakenText = QStringLiteral("代号已经被使用，请输入新的编号");
inline const QString kListGoneText = QStringLiteral("该进户收费清单已被其他工作站删除，请重新选择管理项目。");
inline const QString kListItemChangedText =
    QStringLiteral("该收费项目已被其他工作站修改或删除，本次修改没有写入，请重新选择清单。");

// A refused input of the list screen; the message says which.
struct MoveInListProblem {
    QString message;
};
// Adds a list of the office. Refuses an empty code or name ("请输入代号", "请输入名称") and
// a code that a list of any office has (kListCodeTakenText; a unique index keeps it so
// when two workstations add the same code at once).
std::optional<MoveInListProblem> CheckNewMoveInList(Db& db, const QString& code, const QString& name);
qint64 AddMoveInList(Db& db, const QString& office, const QString& code, const QString& name);
// Deletes a list and its items in one transaction.
void DeleteMoveInList(Db& db, qint64 id);

// The item editor's input: "请选择收费项目", then an amount that is no number or zero
// ("请输入金额"), then a default quantity that is no number.
std::optional<MoveInListProblem> CheckMoveInItem(bool itemChosen, const QString& amountText,
                                                 const QString& defaultQuantityText);
// The editors as an item: the amount rounded to two decimals, an empty default quantity Null.
MoveInListItem MoveInItemFrom(const MoveInItemChoice& item, const QString& amountText, MoveInPricing pricing,
                              const QString& defaultQuantityText, const QString& receiptType);
// Inserts an item into its list (ConcurrencyError kListGoneText when the list is gone).
qint64 AddMoveInItem(Db& db, const MoveInListItem& item);
// Rewrites item `asRead.id` when it still holds what was read (else ConcurrencyError).
void UpdateMoveInItem(Db& db, const MoveInListItem& item, const MoveInListItem& asRead);
void DeleteMoveInItem(Db& db, qint64 id);

// A number as the grids show it: "0.00".
QString TwoDecimals(double v);
