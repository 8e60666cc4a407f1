#pragma once
#include "common/money.h"
#include "support/db_fixture.h"
#include <QDate>
#include <QString>
#include <optional>
#include <ostream>

// An amount in yuan.
inline Money Y(double v) { return Money::FromDouble(v); }
inline void PrintTo(const Money& m, std::ostream* os) { *os << m.toString(4).toStdString(); }

// A department D01 with its finance subjects and the period natures of two items:
// 01 物业管理费 (收当年 510101, 收历年 112201, 预收当年 and 预收明年 220301) and 06 公共能耗费
// (收当年 510105 only); receipt types SJ (收据) and DE (定额发票, quota), books SJ01 and DE01,
// a book XX01 of a type no list knows, and D01's layout ZD01 whose numbers are generated;
// payment methods 现金 and 银行转账 (no fee) and 银行卡 (rate 0.006, subject 1002).
class AccountingTest : public DbTest {
protected:
    void SetUp() override;

    // A receipt of D01 issued and collected on `day` in `method` (empty day: not collected).
    struct Rcpt {
        QString book = QStringLiteral("SJ01");
        QString number;
        QString issued, collected;
        QString method = QStringLiteral("现金");
        Money amount, tax;
        QString dept = QStringLiteral("D01");
        bool preIssued = false;
        QString refunded, exchanged, voided;  // 退票日期, 内换日期, 作废日期
        QString collectionVoucher, taxVoucher; // 收款凭证编号, 税额凭证编号 booked before
        QString payer = QStringLiteral("张三");
    };
    qint64 receipt(const Rcpt& r);
    // A line of a receipt: item code empty for a non-daily line.
    void line(qint64 receiptId, const QString& item, Money amount, Money tax, const QString& subject,
              const QString& itemCode, bool nonDaily, const QString& taxSubject = QStringLiteral("22210101"));
    // A collected receivable of a receipt.
    void receivable(const QString& book, const QString& number, const QString& item, const QString& month, Money amount,
                    std::optional<Money> income, const QString& collected);
    // The voucher columns of a receipt: "收款|税额|退票|内换", each the number or "-".
    QString marks(const QString& book, const QString& number);
};
