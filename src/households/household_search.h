#pragma once
#include "common/household_search_results.h"
#include <QList>
#include <optional>

// Walks the result set of the register screen's last search; starts on its first row.
class SearchCursor {
public:
    SearchCursor() = default;
    explicit SearchCursor(QList<HouseholdHit> rows) : rows_(std::move(rows)) {}
    bool isOpen() const { return !rows_.isEmpty(); }
    int size() const { return int(rows_.size()); }
    int position() const { return pos_; }
    // The next / previous row, or nullopt at the end (the cursor stays on the last /
    // first row).
    std::optional<HouseholdHit> next();
    std::optional<HouseholdHit> previous();
    const QList<HouseholdHit>& rows() const { return rows_; }

private:
    QList<HouseholdHit> rows_;
    int pos_ = 0;
};
