#pragma once
#include "common/money.h"
#include "reports/frame/report_frame.h"
#include <optional>
#include <vector>

class Db;
class ReportProgress;

// The sign-off reduction statistics (签报情况统计): the reductions granted under sign-off
// documents whose changes were applied, for chosen offices, reduction natures and reduction
// days, grouped by office (by code: two offices of one name stay apart) with a subtotal row
// each and a total row.
struct SignoffReductionRun {
    QStringList offices;       // office codes
    QStringList natures;       // 签报性质 as listed (the whole text)
    bool withoutNature = false;  // documents without a nature count too
    ReportRange dates;         // 减免日期, whole days
};
struct SignoffReductionRow {
    QString officeCode, officeName, household, number, type, typeDetail, nature, item, from, to;
    std::optional<Money> before, after, reduced;  // OLD应收金额, 应收金额, 减免金额
};
// In order of office code, then document number.
std::vector<SignoffReductionRow> ListSignoffReductions(Db& db, const SignoffReductionRun& run,
                                                       ReportProgress* progress = nullptr);
// The grid's rows: each row numbered by its place in the grid, "小计" after each office and
// "合计" at the end (none when there are no rows); an amount that is Null shows empty and
// counts as 0.
ReportTable SignoffReductionTable(const std::vector<SignoffReductionRow>& rows);
// The reduction natures offered: every value of the setting '减免性质' (Null as empty).
QStringList LoadReductionNatures(Db& db);

inline const QString kSignoffReductionFormat = QStringLiteral(
    "<序|<管理处 |<业主|签报文号|<类型|<类型详细|>减免性质|<收费项目|>减免开始日期|>减免结束日期|>原应收金额|>现应收金额|>减免金额 ");
