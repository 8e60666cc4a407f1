#pragma once
#include <QHash>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <iterator>
#include <vector>

// The data rows of a report table, each cell kept as a value and its text made when it is
// read: an amount as written ("-12.50") as its fen, a count ("12") and a rate ("3.25%") as
// numbers, any other text once for the whole table however many cells show it. A cell reads
// back exactly the text it was given. A row of a hundred thousand households' report costs
// a few dozen bytes instead of a string per cell.
class ReportRows {
public:
    // What a cell holds, for a reader that writes numbers (an export).
    enum class Kind : std::uint8_t { Empty, Text, Amount, Count, Rate };

    size_t size() const { return starts_.size(); }
    bool empty() const { return starts_.empty(); }
    void reserve(size_t rows);
    void clear();
    void push_back(const QStringList& texts);

    int columnCount(size_t row) const { return int(end(row) - starts_[row]); }
    // The text of a cell; empty beyond the row's cells.
    QString text(size_t row, int col) const;
    Kind kind(size_t row, int col) const;
    // An Amount's fen, a Count's number, a Rate's hundredths of a percent.
    qint64 number(size_t row, int col) const;

    // A row's texts, made when asked.
    QStringList operator[](size_t row) const;
    QStringList at(size_t row) const { return (*this)[row]; }
    QStringList front() const { return (*this)[0]; }
    QStringList back() const { return (*this)[size() - 1]; }
    operator std::vector<QStringList>() const;
    bool operator==(const std::vector<QStringList>& other) const;

    class const_iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = QStringList;
        using difference_type = std::ptrdiff_t;
        using pointer = void;
        using reference = QStringList;
        const_iterator(const ReportRows* rows, size_t row) : rows_(rows), row_(row) {}
        QStringList operator*() const { return (*rows_)[row_]; }
        const_iterator& operator++() {
            ++row_;
            return *this;
        }
        const_iterator operator++(int) {
            const_iterator was = *this;
            ++row_;
            return was;
        }
        bool operator==(const const_iterator& o) const { return row_ == o.row_; }
        bool operator!=(const const_iterator& o) const { return row_ != o.row_; }

    private:
        const ReportRows* rows_;
        size_t row_;
    };
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, size()}; }

private:
    size_t end(size_t row) const { return row + 1 < starts_.size() ? starts_[row + 1] : kinds_.size(); }
    std::vector<std::uint32_t> starts_;  // each row's first cell
    std::vector<Kind> kinds_;
    std::vector<qint64> values_;         // the number, or the text's place in texts_
    std::vector<QString> texts_;
    QHash<QString, qint64> textIndex_;
};
