#pragma once
#include "exchange/receipt_exchange.h"
#include "support/builders.h"
#include "support/db_fixture.h"
#include <QStringList>
#include <QTimer>

// Receipts to exchange: office 01 of department D01 with the household 张三; items 01 物业管理费
// (6 %), 04 停车费 (9 %) and 06 公共能耗费 (no tax settings); the internal receipt type 04 with
// book NB01 and the tax invoice type 02 with book FP01 (numbers 20000001 to 20000010), both
// issued to D01; D01's layout 东城收据 with generated numbers (ZDSJ01). The clock stands at
// 2026-12-17.
class ExchangeTest : public DbTest {
protected:
    void SetUp() override;
    void TearDown() override;
    // An issued receipt of book `book` with lines ("项目|摘要|数量|单价|金额|税率|税额|代号" each).
    qint64 issued(const QString& book, const QString& number, const QString& date, const QStringList& lines,
                  const QString& method = QStringLiteral("现金"), const QString& payer = QStringLiteral("张三"));
    // The three receipts of 张三: NB01 00000001 (December), NB01 00000002 (December) and the tax
    // invoice FP01 20000001 of November.
    void threeReceipts();
    std::vector<FoundReceipt> found(const ExchangeSearch& s);
    ExchangeSearch lastMonth();
    // The collection of the found receipts, all added.
    ExchangeCollection collected(const std::vector<FoundReceipt>& receipts);
    ExchangeCommit commit(const ExchangeCollection& c, bool noPrint);
    ledger::Actor clerk() const;
    // An older receipt's rows: the receipt names no office, and its receivables collected on it
    // are of item `item` and `amount` each, 张三's for office "01", for office "02" 王五's of
    // 西城管理处 (department D02, made the first time).
    void forgetOffice(const QString& book, const QString& number);
    void receivableOn(const QString& book, const QString& number, const QString& office, const QString& item,
                      const QString& month, const QString& amount);
    // The receivables of threeReceipts, collected on them: NB01 00000001 物业管理费 200 and
    // 停车费 100, NB01 00000002 100 and 50, FP01 20000001 212.
    void receivablesOfThreeReceipts();
    // Office 01's 收款汇总表 and 收款日报表 over the days: "rows | amount | tax | daily amount |
    // daily tax | the numbers the daily list shows".
    QString collectionReports(const QDate& from, const QDate& to);
    // What the reports that read the receivables collected over the same days: 综合月报表's
    // collected columns of the days' months (whole months), 收费汇总 and 收款分析, "monthly | charges | analysis".
    QString receivableReports(const QDate& from, const QDate& to);
    // The amount of the income voucher of cash receipts that D01 would gather by the cut-off
    // (its attachment list), nothing booked before.
    QString incomeVoucherAmount(const QDate& cutoff);
    // The receipt lookup's 票据重开 of a receipt of D01: "done", or the lookup's words.
    QString reopenInLookup(const QString& book, const QString& number);
    // The desk collects 李四's 100.00 of 物业管理费 (December) on 17 December on the number
    // typed, `number` of `book`, when it is free, else on the book's first free number:
    // returns the number used.
    QString deskCollects(const QString& book, const QString& number);
    // Office 01's 开票数据明细表 over the issue days, every item, type and method: each listed
    // receipt as "book number amount" in the listed order, then "| amount | tax" of the totals row.
    QString invoiceRegister(const QDate& from, const QDate& to);

    std::vector<ItemTaxSetting> settings_;
    std::vector<ExchangeType> types_;
    qint64 zh_ = 0, zh2_ = 0, westZh_ = 0;
};

// Works every tax-control dialog that opens modally as the clerk would: 批量导出文件, then, once
// the outside program answered, 打印完成. Keeps what each dialog showed.
struct InvoiceDialogDriver {
    QStringList captions, totals, firstLines;
    QString failure;
    QTimer timer;
    void start();
};
