#pragma once
#include "reports/frame/report_frame.h"
#include "reports/frame/report_lists.h"
#include <QList>
#include <QString>

class Db;

// What the comprehensive monthly report's window reads besides the report: its lists and the
// report numbers kept beside the program.

// The offices of the list: 商用物业 0 or 2, every office with the all-offices right, else
// those of the department; by code, shorter first.
QList<ReportCode> LoadMonthlyOffices(Db& db, const QString& deptCode, bool allOffices);
// The charge items in force (终止日期 empty), by category, then code.
QList<ReportItem> LoadMonthlyItems(Db& db);
// The garages of an office, or of every office for an empty code, by garage code.
QList<ReportCode> LoadMonthlyGarages(Db& db, const QString& officeCode);

// The two report numbers of "综合月报表.INI" in the program's folder: line 1 the receivables
// report's (应收表编号), line 2 the collections report's (实收表编号), in the workstation's
// code page (GBK), each line ended by CR LF.
struct MonthlyReportNumbers {
    QString receivables = QStringLiteral("统01-1表");
    QString collections = QStringLiteral("统01-2表");
};
QString MonthlyNumbersPath();
// Each line is read whole (a comma or a quote stays in it); a line the file lacks keeps its
// default, and so does either while the file is missing. A file that cannot be read throws
// std::runtime_error with the reason.
MonthlyReportNumbers ReadMonthlyNumbers(const QString& path);
// Replaces the file with the two lines; throws std::runtime_error with the reason when it
// cannot be written (the file is then left as it was).
void SaveMonthlyNumbers(const QString& path, const MonthlyReportNumbers& numbers);
