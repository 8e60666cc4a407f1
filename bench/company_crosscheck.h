#pragma once
#include "common/money.h"
#include "reports/frame/report_frame.h"
#include <QDate>
#include <QStringList>
#include <utility>
#include <vector>

class Db;

// The auditor's cross-check of a company: the figures of the reports, as their screens total
// them, and of the roads that collect money, as the program's own functions behind their
// screens read them, beside the ledger's own (the named states of src/ledger/states.h), each
// office apart. Where they state the same money they must agree to the fen:
//  - collected in a month: the ledger, 收款汇总表, 收款日报表, 收费汇总, 综合月报表's 实收合计 and
//    收款分析;
//  - the tax of that month: 收款汇总表, 收款日报表 and 综合月报表 (its VAT edition);
//  - owed at a cut-off: the arrears list (欠收与溢收汇总), 项目欠费汇总统计, 综合月报表's 欠收合计 of
//    the cut-off's month and the ledger (owed by the cut-off day);
//  - collected ahead at a cut-off: the overpayment list, 项目溢收汇总统计, 综合月报表's 预收余额 and
//    the ledger;
//  - owed on the day the roads are read (`today`, a cut-off too), besides the above: the desk
//    (收费处理: each household's open receivables as the cashier lists them, and what the
//    cashier would collect with every listed row ticked), the payment notices of the months up
//    to today's (缴款通知单, its notices and their detail rows) and the dunning sheets up to
//    today's month (催款通知单). The notices and the sheets reach current households alone
//    (the desk and the bank reach moved-out ones too): a company whose moved-out households
//    still owe shows their money as a difference;
//  - owed that day for the items paid by bank transfer: the ledger, the arrears list of those
//    items, the desk's rows of them, the candidates of a withholding batch of the months up to
//    today's, and the lines of the batch built of them.
// What the cashier would collect and the batch are found by collecting and building them, as
// their screens do, in a transaction that is then undone: the company is left as it was.
struct CrossCheckScope {
    QList<ReportCode> offices;  // code and name
    QStringList departments;    // each office's department, as `offices`
    QStringList items, itemNames, natures;
    QStringList months;         // the collection months ("YYYYMM")
    QList<QDate> cutoffs;       // month ends: the arrears' and overpayments' cut-offs
    // The day the desk, the notices and the bank are read: after every month, entry and
    // collection of the company (the desk lists rows of any month; the lists up to a cut-off).
    QDate today;
    QString firstMonth;         // the company's first charge month: the notices' and the bank's from
    QStringList bankItems;      // the items its households pay by bank transfer
    QString userCode, userName; // who collects at the desk and builds the batch
};
// The generated company's (bench/company_generator.h): both offices, its six items and two
// natures, March and September 2024, the cut-offs 2024-06-30 and 2024-12-31, the roads read
// on 2025-01-31 over the months from 202301, items 01 and 06 by bank transfer.
CrossCheckScope GeneratedCompanyScope();

struct CrossCheckFigure {
    QString group;   // the money stated ("collected B1 202403")
    QString source;  // who states it ("收款汇总表")
    Money amount;
    QString said;    // what the road said in words of what it left out or refused
};
struct CrossCheckResult {
    std::vector<CrossCheckFigure> figures;
    QStringList differences;  // a group whose figures differ, each figure named, with its words
    int agreeing = 0;         // the groups whose figures agree
    // The groups that differ without a word: figures that say nothing of it (or blame another
    // workstation, when none works on the company) state different money. In the others each
    // road that reads the money another way says why.
    QStringList silent;
};
CrossCheckResult CrossCheckCompany(Db& db, const CrossCheckScope& scope);
// The judging of the figures (`CrossCheckCompany`'s own): by group in their order, each that
// agrees to the fen counted, each that differs named, and silent where it is.
CrossCheckResult JudgeCompanyFigures(std::vector<CrossCheckFigure> figures);

// The figures of one company against another's, figure by figure, to the fen and word for
// word: each that differs or that one of them lacks.
QStringList CompareCompanyFigures(const CrossCheckResult& own, const CrossCheckResult& other);
