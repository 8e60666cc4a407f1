#pragma once
#include "common/money.h"
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <stdexcept>

class Db;
class WorkTable;

// Dunning notices: the unpaid receivables of chosen households and at most three items
// up to a cut-off month, copied into a work table of the connection's own.
struct DunningNode {
    QString key, text;
    QList<DunningNode> children;
};
// Buildings of an office ("ID" + L_ID), in address order, without rooms.
QList<DunningNode> DunningBuildings(Db& db, const QString& officeCode);
// The rooms of a building's current households (ZH_ID + "S") charged from the cut-off
// month or earlier. Throws std::invalid_argument for a cut-off that is not a month.
QList<DunningNode> DunningRooms(Db& db, qint64 buildingId, const QString& cutoffMonth);
// Categories ("L" + 收费类别) with their items in use ("X" + DH).
QList<DunningNode> DunningItemTree(Db& db);

struct DunningRequest {
    QList<qint64> households;
    QStringList itemCodes;
    QString cutoffMonth;
};
// The work table 催缴工作表: the receivables of the households and items up to the cut-off
// month that are neither collected nor written off, with the columns the sheets read (ZJ_ID,
// ZH_ID, ZJ_LX, ZJ_CNY, ZJ_JE).
// The owed rows of those households and items whose charge month is none are in no month up to
// the cut-off: on no sheet, counted in `withoutMonth` (the screen names how many,
// ledger::states::NoChargeMonthText).
std::unique_ptr<WorkTable> BuildDunningTable(Db& db, const DunningRequest& request, qint64* withoutMonth = nullptr);
// Whether late-fee rates exist for any of the items.
bool LateFeeRatesExist(Db& db, const QStringList& itemCodes);

// ---- the sheet ----------------------------------------------------------------

struct DunningHousehold {
    qint64 household = 0;
    QString DZ, DZ_ENG, 姓名;
};
QList<DunningHousehold> DunningHouseholds(Db& db, const QString& table);

struct DunningLine {
    QString XM, XM_ENG, months;
    Money total{};
};
struct DunningSheetData {
    QString 姓名, DZ, DZ_ENG;
    QList<DunningLine> lines;  // at most three shown
    Money total{};
};
DunningSheetData DunningSheetOf(Db& db, const QString& table, const DunningHousehold& household);
// The sheets of households[first .. last - 1] in that order, each passed to `sheet` with its
// index; stops when `sheet` returns false. Returns false when stopped.
bool ReadDunningSheets(Db& db, const QString& table, const QList<DunningHousehold>& households, int first, int last,
                       const std::function<bool(int, const DunningSheetData&)>& sheet);

// The office's texts of the sheet: 办公地址, 办公地址_ENG, Gyd_name, GYD_Name_eng,
// 联系电话1, 单位名称, 开户银行, 银行账号.
struct DunningOffice {
    QString address, addressEng, name, nameEng, phone, holder, bank, account;
};
DunningOffice DunningOfficeOf(Db& db, const QString& officeCode);

class NoticePainter;
// Draws one page in twips: on paper the month lists shrink their font until they fit
// their boxes; on screen they wrap inside them and are cut off, and data texts are blue.
void DrawDunningPage(NoticePainter& t, const DunningSheetData& sheet, const DunningOffice& office, bool paper);
// The entries per line and the point size at which a month list fits its box on paper.
struct DunningWrap {
    double points = 9;
    QStringList lines;
};
DunningWrap WrapDunningMonths(const QString& months, const QString& fontName, double points);
