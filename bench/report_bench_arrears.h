#pragma once
#include "reports/frame/report_frame.h"
#include <memory>

class Db;

// The arrears and collection statistics on the generated company (bench/company_generator.h),
// steps of bench_reports: each one's run, up to the table its screen shows, and one bare query
// over the same rows. Cut-off 2024-06-30: the receivables of 202405 and later are owed (the last
// four months open, two more collected in July and September); collections of the first quarter
// of 2024.
std::shared_ptr<const ReportTable> ArrearsListStep(Db& db);
qint64 ArrearsListBare(Db& db);
std::shared_ptr<const ReportTable> OverpaymentListStep(Db& db);
qint64 OverpaymentListBare(Db& db);
std::shared_ptr<const ReportTable> ItemArrearsDetailStep(Db& db);
qint64 ItemArrearsDetailBare(Db& db);
std::shared_ptr<const ReportTable> ItemOverpaymentDetailStep(Db& db);
qint64 ItemOverpaymentDetailBare(Db& db);
std::shared_ptr<const ReportTable> ItemArrearsSummaryStep(Db& db);
qint64 ItemArrearsSummaryBare(Db& db);
std::shared_ptr<const ReportTable> ItemOverpaymentSummaryStep(Db& db);
qint64 ItemOverpaymentSummaryBare(Db& db);
std::shared_ptr<const ReportTable> CollectionAnalysisStep(Db& db);
qint64 CollectionAnalysisBare(Db& db);
std::shared_ptr<const ReportTable> YearlyReceiptsStep(Db& db);
qint64 YearlyReceiptsBare(Db& db);
std::shared_ptr<const ReportTable> YearlyReceiptsDetailStep(Db& db);
qint64 YearlyReceiptsDetailBare(Db& db);
std::shared_ptr<const ReportTable> RefundStatisticsStep(Db& db);
qint64 RefundStatisticsBare(Db& db);
