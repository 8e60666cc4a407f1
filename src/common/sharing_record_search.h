#pragma once
#include "common/money.h"
#include <QList>
#include <QString>
#include <QVariant>

class Db;

enum class SharingState { NotShared, Shared, All };

struct SharingSearch {
    QString officeCode;
    QString month;              // YYYYMM; anything else finds nothing
    SharingState state = SharingState::NotShared;
    bool includeRooms = false;  // also the records of single rooms
};

// One listed line: the records of one address, item and date, summed.
struct SharingLine {
    QString 路, 弄, 支弄, 号, 室;   // Null as empty text
    qint64 MX_ID = 0;
    QString date;
    Money amount;
};
// Ordered by 路, then 弄, 支弄, 号 and 室 in natural order.
QList<SharingLine> SearchSharingRecords(Db& db, const SharingSearch& search);

// 路, then 弄+"弄", 支弄+"支弄" (each left out when empty or "0"), 号+"号" and
// 室+"室" (each left out when empty).
QString SharingAddress(const SharingLine& line);

// An entry of the calling screen's item list.
struct SharingSearchItem {
    QString name;
    qint64 id = 0;
};
// The name of the first item with that id; empty when there is none.
QString SharingItemName(const QList<SharingSearchItem>& items, qint64 id);
