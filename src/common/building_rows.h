#pragma once
#include <QElapsedTimer>
#include <QHash>
#include <QList>
#include <functional>

// The child rows of a tree's building nodes, read for the whole office in one query when a
// building is opened. Buildings opened soon after take their rows from that read (opening
// every building of an office costs one query, not one a building); one opened later reads
// them again, so a node never shows rows older than half a minute when it is opened.
template <typename Row>
class BuildingNodeRows {
public:
    using Read = std::function<QHash<qint64, QList<Row>>()>;
    static constexpr qint64 kFreshMs = 30000;

    QList<Row> of(qint64 building, const Read& read) {
        if (!age_.isValid() || age_.elapsed() > kFreshMs) {
            rows_ = read();
            age_.start();
        }
        return rows_.value(building);
    }
    // Forgets the rows (the tree shows another office, or other rows).
    void clear() {
        rows_.clear();
        age_.invalidate();
    }

private:
    QHash<qint64, QList<Row>> rows_;
    QElapsedTimer age_;
};
