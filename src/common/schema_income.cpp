#include "common/schema_income.h"
#include "common/db.h"
#include <QFile>

void FillCollectedIncome(Db& db) {
    QFile f(QStringLiteral(":/schema/fill_wyzj_income.sql"));
    if (!f.open(QIODevice::ReadOnly)) throw DbError(-2147217900, QStringLiteral("缺少数据库结构文件 fill_wyzj_income.sql"));
    db.execScript(QString::fromUtf8(f.readAll()));
}

void SchemaFillCollectedIncome(Db& db, int versionBefore) {
    if (versionBefore > 0 && versionBefore < 22) FillCollectedIncome(db);
}
