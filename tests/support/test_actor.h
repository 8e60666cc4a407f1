#pragma once
#include "common/clock.h"
#include "ledger/ledger.h"

// Who acts in a test: user 1001 张明 of department D01, at the program's clock.
inline ledger::Actor TestActor(const QString& deptCode = QStringLiteral("D01"),
                               const QString& userCode = QStringLiteral("1001"),
                               const QString& userName = QStringLiteral("张明")) {
    return ledger::Actor::At(userCode, userName, deptCode);
}
