#pragma once
#include "ledger/receipts.h"
#include "support/builders.h"
#include "support/db_fixture.h"
#include <QStringList>
#include <functional>
#include <initializer_list>

// The clerk of department D01 on 2024-02-20 09:30.
ledger::Actor LedgerClerk();

// Every row of the tables named, each as one text, sorted: what a refused call must leave.
QStringList LedgerSnapshot(Db& db, std::initializer_list<const char*> tables);

// An estate of one household (office 01, department D01), the item 01 物业费 and the
// payment methods 现金 and 转帐.
class LedgerTest : public DbTest {
protected:
    void SetUp() override;
    // Runs `act` in a transaction of `on` (default: the first workstation) that commits when
    // it does not throw; the reason of the ledger's refusal, if any.
    std::optional<ledger::Refusal> run(const std::function<void(Db&)>& act, Db* on = nullptr);
    // One column of a row of `table` by its key column.
    QVariant col(const char* table, const char* key, qint64 id, const char* column);
    qint64 zh_ = 0;
};
