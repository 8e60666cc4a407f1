#pragma once
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

class Db;

// The search boxes of the register screen: 业主姓名, 固定电话, 移动电话, 身份证.
// A box takes part when its text is not empty; it is used whole, % and _ included.
struct HouseholdSearchTerms {
    QString name, phone, mobile, idCard;
    bool isEmpty() const { return name.isEmpty() && phone.isEmpty() && mobile.isEmpty() && idCard.isEmpty(); }
};

struct HouseholdSearchRow {
    qint64 zhId = 0;
    int sId = 0;
    int lId = 0;
    QString buildingAddress;  // DZ
    QString room;             // 室
    QString name, contact, employer, purchaseDate, idCard, moveInDate, chargeStartDate, plate, remark;
};

// The current households of an office's buildings that match any filled term, in
// natural order of building address and room.
QList<HouseholdSearchRow> SearchHouseholds(Db& db, const QString& officeCode, const HouseholdSearchTerms& terms);

// The result grid of the search dialog: its format string and one row of twelve cells
// (the last, hidden, holds L_ID) for the n-th household.
inline const QString kSearchGridFormat =
    QStringLiteral("序|地址|姓名|联系方式|工作单位|购房日期|身份证|进户日期|开始收费日期|车牌号|备注|");
QStringList SearchGridCells(const HouseholdSearchRow& row, int n);
// A stored date shown as YYYY-MM-DD; other text as it stands.
QString DateCellText(const QString& stored);

// Walks the result set of the last search; starts on its first row.
class SearchCursor {
public:
    SearchCursor() = default;
    explicit SearchCursor(QList<HouseholdSearchRow> rows) : rows_(std::move(rows)) {}
    bool isOpen() const { return !rows_.isEmpty(); }
    int size() const { return int(rows_.size()); }
    int position() const { return pos_; }
    // The next / previous row, or nullopt at the end (the cursor stays on the last /
    // first row).
    std::optional<HouseholdSearchRow> next();
    std::optional<HouseholdSearchRow> previous();
    const QList<HouseholdSearchRow>& rows() const { return rows_; }

private:
    QList<HouseholdSearchRow> rows_;
    int pos_ = 0;
};
