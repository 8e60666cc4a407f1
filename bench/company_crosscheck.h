#pragma once
#include "common/money.h"
#include "reports/frame/report_frame.h"
#include <QDate>
#include <QStringList>
#include <utility>
#include <vector>

class Db;

// The auditor's cross-check of a company: the figures of the reports, as their screens total
// them, beside the ledger's own (the named states of src/ledger/states.h), each office apart.
// Where reports state the same money they must agree to the fen:
//  - collected in a month: the ledger, 收款汇总表, 收款日报表, 收费汇总, 综合月报表's 实收合计 and
//    收款分析;
//  - the tax of that month: 收款汇总表, 收款日报表 and 综合月报表 (its VAT edition);
//  - owed at a cut-off: the arrears list (欠收与溢收汇总), 项目欠费汇总统计, 综合月报表's 欠收合计 of
//    the cut-off's month and the ledger (owed by the cut-off day);
//  - collected ahead at a cut-off: the overpayment list, 项目溢收汇总统计, 综合月报表's 预收余额 and
//    the ledger.
struct CrossCheckScope {
    QList<ReportCode> offices;  // code and name
    QStringList departments;    // each office's department, as `offices`
    QStringList items, itemNames, natures;
    QStringList months;         // the collection months ("YYYYMM")
    QList<QDate> cutoffs;       // month ends: the arrears' and overpayments' cut-offs
};
// The generated company's (bench/company_generator.h): both offices, its six items and two
// natures, March and September 2024, the cut-offs 2024-06-30 and 2024-12-31.
CrossCheckScope GeneratedCompanyScope();

struct CrossCheckFigure {
    QString group;   // the money stated ("collected B1 202403")
    QString source;  // who states it ("收款汇总表")
    Money amount;
};
struct CrossCheckResult {
    std::vector<CrossCheckFigure> figures;
    QStringList differences;  // a group whose figures differ, each figure named
    int agreeing = 0;         // the groups whose figures agree
};
CrossCheckResult CrossCheckCompany(Db& db, const CrossCheckScope& scope);

// The figures of one company against another's, figure by figure, to the fen: each that
// differs or that one of them lacks.
QStringList CompareCompanyFigures(const CrossCheckResult& own, const CrossCheckResult& other);
