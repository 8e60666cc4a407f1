#pragma once
#include "common/ui_services.h"
#include "reports/monthly/monthly_rules.h"
#include <QString>
#include <QStringList>
#include <array>

// The two editions of the comprehensive monthly report: B without tax (29 grid columns) and
// C with VAT (35 columns: the tax columns, the book collections' tax and total, two more
// cumulative rates; its collection columns count the net income 收入). One engine serves
// both; an edition holds what differs: its column map, headers and message texts.
enum class MonthlyEditionKind { B, C };

// The input checks' messages, in the order the checks run.
enum class MonthlyCheck { Office, Item, Nature, Month, Building, Room, Garage };

struct MonthlyMessage {
    QString text;
    QString title;
    MsgIcon icon = MsgIcon::None;
};

struct MonthlyEdition {
    MonthlyEditionKind kind;
    bool vat;                  // 收入 feeds the collection columns; the tax columns exist
    int gridCols;              // 35 or 29, the hidden key column last
    // Grid column of each report column; -1 where the edition has none.
    std::array<int, kMonthlyCols> gridCol;
    bool has(MonthlyCol c) const { return gridCol[int(c)] >= 0; }
    int keyCol() const { return gridCols - 1; }
    // Header rows 0 (column groups) and 1 (names) of a grid column from 2 on, by the report
    // column that stands there.
    QString groupHeader(MonthlyCol c) const;
    QString nameHeader(MonthlyCol c) const;
    MonthlyMessage message(MonthlyCheck check) const;
};

const MonthlyEdition& Edition(MonthlyEditionKind kind);

// The program's executable name, the title of the boxes that name no other.
QString MonthlyProgramName();
