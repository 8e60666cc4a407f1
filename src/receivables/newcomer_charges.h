#pragma once
#include "common/offices.h"
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

class Db;
class QPrinter;

// The one-off move-in amount of the new households (业主表.ZH_yszf) and the date it was
// paid (ZH_skrq): the lists of the new-household move-in screen, the save of the dates
// typed there, and its three reports.

// One household as the lists show it.
struct NewcomerRow {
    qint64 zhId = 0;
    QString address;   // 路, 弄, 支弄, 号, 室 of the older address layout ("" when incomplete)
    QString name;
    QString nature;    // code, a blank and name of the room's house nature ("" when unknown)
    QString moveIn;    // 进户日期 "YYYY-MM-DD"
    QString paidOn;    // ZH_skrq "YYYY/MM/DD"; "" when unpaid
    QString amount;    // ZH_yszf "0.00"; "" when Null
    QString paidAsRead;  // ZH_skrq as stored, for the save's guard
};
// The office's current households ('新进户') with a move-in amount and no payment date, in
// address order (路, then 弄, 支弄, 号 and 室 in natural order). The office is the one whose
// code is `office`.
QList<NewcomerRow> LoadUnpaidNewcomers(Db& db, const QString& office);
// The office's current households whose payment date lies from `from` to `to`, both days
// included, in the same order.
QList<NewcomerRow> LoadPaidNewcomers(Db& db, const QString& office, const QDate& from, const QDate& to);

// A payment date typed in the list: empty (not paid) or a date; nullopt when it is neither.
std::optional<QString> NewcomerDateText(const QString& typed);

// A changed row of a list: the household, its date as read and the date to store ("" clears).
struct NewcomerPayment {
    qint64 zhId = 0;
    QString name;
    QString paidAsRead;
    QString paidOn;  // as typed
};
// Writes the payment dates in one transaction with the operator and today's date; a
// household whose date another workstation changed since it was read (or that is gone)
// undoes the whole save with a ConcurrencyError naming it. Returns the rows written.
int SaveNewcomerPayments(Db& db, const QList<NewcomerPayment>& payments, const QString& userCode, const QString& today);

// ---- Reports ------------------------------------------------------------------------------

enum class NewcomerReportKind {
    Owing,    // 欠帐: a move-in amount and charging not begun; by move-in date
    Charged,  // 收费: a move-in amount and charging begun; by the date charging began
    ByItem,   // 按项目收费汇总: the move-in charges (WYZF) of households whose charging began, by item
};
struct NewcomerReportInput {
    NewcomerReportKind kind = NewcomerReportKind::Charged;
    QList<OfficeEntry> offices;  // the chosen office, or every office the user may see
    QString officeText;          // the chosen office entry as shown ("" for all)
    bool byDate = false;
    QDate from, to;              // with byDate: both days included
};
// A report: per office a group of rows with its subtotal line, and the grand total.
struct NewcomerReport {
    QString title, subtitle;
    QStringList header;          // the column titles
    QList<int> alignment;        // per column: 1 left, 4 centre, 7 right
    QList<QStringList> rows;     // groups' heads, lines, subtotals and the total, as printed
    int households = 0;
    QString total;               // the grand total amount "0.00"
};
NewcomerReport LoadNewcomerReport(Db& db, const NewcomerReportInput& in);
// Draws the report as a paged table: title, sub-title, the column titles on every page.
void PrintNewcomerReport(QPrinter& printer, const NewcomerReport& report);
