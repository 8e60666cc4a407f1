#pragma once
// For the tests of programs that link tv_collection: a bank withholding batch built as the
// withholding screen builds it, by another workstation, and the bank's answer to it.
#include "collection/bank_withholding.h"
#include "common/db.h"
#include <QDate>
#include <QStringList>
#include <vector>

// 陈静 (1005) of D01, who runs the bank withholding, on that day.
inline ledger::Actor WithholdingClerk(const QDate& day) {
    return ledger::Actor::At(QStringLiteral("1005"), QStringLiteral("陈静"), QStringLiteral("D01"), QDateTime(day, QTime(10, 0)));
}

// Builds one batch of office `office` (named `officeName`) on `on`, one line holding the
// receivables `zjIds` of household `zh` at their stored amounts. Returns the batch's result.
inline WithholdingBatchResult WithholdOn(Db& on, const QString& office, const QString& officeName, qint64 zh,
                                         const std::vector<qint64>& zjIds) {
    WithholdingCandidate c;
    c.ZH_ID = zh;
    c.bankCode = QStringLiteral("102");
    c.bankName = QStringLiteral("中国工商银行");
    c.account = QStringLiteral("6222020000000001");
    c.holder = QStringLiteral("业主");
    QStringList keys;
    for (qint64 id : zjIds) {
        const Money amount = Money::FromVariant(on.scalar(QStringLiteral("SELECT ZJ_JE FROM WYZJ WHERE ZJ_ID = ?"), {id}));
        c.receivables << id;
        c.receivableAmounts << amount;
        c.amount += amount;
        keys << QString::number(id);
    }
    c.receivableKeys = keys.join(u',');
    c.itemCodes = QStringLiteral("01");
    NewWithholdingBatch b{office, officeName, QStringLiteral("202403"), QStringLiteral("202401"), QStringLiteral("202412"),
                          {QStringLiteral("01")}, {c}};
    return BuildWithholdingBatch(on, b, WithholdingClerk(QDate(2024, 3, 20)));
}

// The bank file written and every line of the batch withheld, confirmed on `on`. The
// confirmation's refusal, empty when it went through.
inline QString ConfirmAllWithheld(Db& on, const QString& number) {
    on.exec(QStringLiteral("UPDATE 业主银行扣缴单 SET 文件导出日期 = '2024-03-21 09:00:00' WHERE 扣缴单编号 = ?"), {number});
    QList<LineOutcome> outcomes;
    for (const WithholdingLine& l : BatchLines(on, number)) outcomes << LineOutcome{l.id, true, {}};
    return ConfirmWithholding(on, number, outcomes, WithholdingClerk(QDate(2024, 3, 25)));
}
