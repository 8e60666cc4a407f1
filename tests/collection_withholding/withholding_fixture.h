#pragma once
#include "collection/bank_withholding.h"
#include "collection/collection_fixture.h"
#include "ledger/ledger.h"

// The cashier's estate with bank withholding on top: office 01 managed by D01, 张三
// (room 101) paying 物业管理费 and 水费 by bank transfer from 中国工商银行, 李四 (room 102)
// paying 物业管理费 from 中国建设银行.
class WithholdingTest : public CollectionTest {
protected:
    void SetUp() override;
    void setBank(qint64 zh, const QString& bank, const QString& account, const QString& holder,
                 const QString& province = {}, const QString& city = {});
    void payByBank(qint64 zh, const QString& item);
    // A receivable of a household, open.
    qint64 due(qint64 zh, const QString& item, const QString& month, const QString& amount) {
        return addReceivable(zh, item, month, amount);
    }
    QVariant column(qint64 zjId, const QString& col);
    // Lists the candidates of `items` over 202401 to 202403 and builds office 01's batch of 202403.
    WithholdingBatchResult build(Db& on, const QStringList& items = {"01", "02"});
    // 张明 (1001) of D01 acting on that day.
    static ledger::Actor actorOn(const QDate& day, const QString& code = QStringLiteral("1001"),
                                 const QString& name = QStringLiteral("张明")) {
        return ledger::Actor{code, name, QStringLiteral("D01"), day, QDateTime(day, QTime(16, 0))};
    }
};
