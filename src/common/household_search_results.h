#pragma once
#include "common/values.h"
#include <QList>
#include <QString>
#include <QVariant>

class Db;
class FlexGrid;
class QWidget;

// The household search of the register screen: the current households of one
// office whose column of a filled box contains the typed text (boxes joined by OR).
struct HouseholdSearch {
    QString officeCode;
    QString 姓名, 固定电话, 移动电话, 身份证;
    bool hasCondition() const;
};

// One row of the result list.
struct HouseholdHit {
    qint64 S_ID = 0;
    qint64 L_ID = 0;
    QString 地址, 姓名, 联系方式, 工作单位, 购房日期, 身份证, 进户日期, 开始收费日期, 车牌号, 备注;
};

// Ordered by the building's address parts, then by room, in natural order.
// No filled box: no rows.
QList<HouseholdHit> SearchHouseholds(Db& db, const HouseholdSearch& search);


inline const QString kHouseholdResultFormat =
    QStringLiteral("序|地址|姓名|联系方式|工作单位|购房日期|身份证|进户日期|开始收费日期|车牌号|备注|");

// Fills the result grid: header, one row per household (RowData = S_ID, the
// building key in the hidden last column), columns widened to their texts.
void FillHouseholdResultGrid(FlexGrid& grid, const QList<HouseholdHit>& hits, const QWidget* form);

// A stored date as "YYYY-MM-DD" (a time part dropped); empty for Null; other
// text as it stands.
QString DateText(const QVariant& value);
