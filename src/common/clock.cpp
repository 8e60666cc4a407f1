#include "common/clock.h"

namespace { QDateTime gFixed; }

QDateTime Now() { return gFixed.isValid() ? gFixed : QDateTime::currentDateTime(); }
QDate Today() { return Now().date(); }
QString NowText() { return Now().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")); }
QString TodayText() { return Today().toString(QStringLiteral("yyyy-MM-dd")); }
QString StampText() { return Now().toString(QStringLiteral("yyyyMMddHHmmss")); }
void SetFixedClock(const QDateTime& t) { gFixed = t; }
