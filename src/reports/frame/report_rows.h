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
    // Kept for callers that know their size; the rows grow a block at a time.
    void reserve(size_t rows);
    void clear();
    void push_back(const QStringList& texts);
    // A row appended cell by cell from values: the same cells as push_back of the texts the
    // values write, without making those texts. A text equal to the one before in its column
    // and sharing its data is kept without a lookup.
    void startRow();
    void appendText(const QString& text);  // read as push_back reads it
    void appendAmount(qint64 fen);         // "-12.50"
    void appendCount(qint64 n);            // "12"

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
    // Grows a block at a time and never moves what it holds: a table of millions of cells is
    // not copied (and held twice for the while) each time it outgrows its room.
    template <class T>
    class Blocks {
    public:
        size_t size() const { return size_; }
        bool empty() const { return size_ == 0; }
        const T& operator[](size_t i) const { return blocks_[i >> kShift][i & kMask]; }
        void push_back(T value) {
            if (blocks_.empty() || blocks_.back().size() == kBlock) blocks_.emplace_back().reserve(kBlock);
            blocks_.back().push_back(value);
            ++size_;
        }
        void clear() {
            blocks_.clear();
            size_ = 0;
        }

    private:
        static constexpr int kShift = 12;
        static constexpr size_t kBlock = size_t(1) << kShift, kMask = kBlock - 1;
        std::vector<std::vector<T>> blocks_;
        size_t size_ = 0;
    };

    size_t end(size_t row) const { return row + 1 < starts_.size() ? starts_[row + 1] : kinds_.size(); }
    Blocks<std::uint32_t> starts_;  // each row's first cell
    // A cell's kind, with kWide when its number is kept in wide_.
    static constexpr std::uint8_t kWide = 0x80;
    Kind kindAt(size_t at) const { return Kind(std::uint8_t(kinds_[at]) & ~kWide); }
    qint64 valueAt(size_t at) const {
        return std::uint8_t(kinds_[at]) & kWide ? wide_[size_t(values_[at])] : qint64(values_[at]);
    }
    Blocks<Kind> kinds_;
    Blocks<qint32> values_;         // the number, or the text's place in texts_ (or in wide_)
    std::vector<qint64> wide_;      // numbers beyond 32 bits (amounts of 21 million and more)
    std::vector<QString> texts_;
    QHash<QString, qint64> textIndex_;
    void appendValue(Kind kind, qint64 value);
    // Per column, the last text appended and what it was kept as.
    struct LastText {
        QString text;
        Kind kind = Kind::Empty;
        qint64 value = 0;
    };
    std::vector<LastText> lastTexts_;
};
