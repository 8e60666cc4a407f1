/*
 * Shows a grid whose first fixedRows_ rows are painted as header bands while the others are rows
 * of a table model, so grid row r is model row r - fixedRows_. Texts come from text_, the grid's
 * own rows, and from source_, a block of rows starting at sourceFirst_ and read on demand through
 * the caller's functions. Writing to a block row copies that row to sourceEdits_; inserting,
 * removing or cutting inside the block copies all of it into text_. Structural changes stand
 * between the model's begin and end calls, while changes to data cells are gathered into one
 * queued signal.
 */
#include "common/flex_grid.h"
#include "common/forms.h"
#include <QHeaderView>
#include <QStyleOptionHeader>
#include <QStyleOptionViewItem>
#include <QAbstractItemDelegate>
#include <QPainter>
#include <QPaintEvent>
#include <QScrollBar>
#include <algorithm>
#include <utility>

namespace {
// Codes 0 to 8 run through top, centre and bottom for left, then centre, then right: 7 is right
// and vertically centred. Any other value goes by the content, numbers to the right and texts to
// the left.
Qt::Alignment ToQt(int a, bool numeric) {
    switch (a) {
    case 0: return Qt::AlignLeft | Qt::AlignTop;
    case 1: return Qt::AlignLeft | Qt::AlignVCenter;
    case 2: return Qt::AlignLeft | Qt::AlignBottom;
    case 3: return Qt::AlignHCenter | Qt::AlignTop;
    case 4: return Qt::AlignCenter;
    case 5: return Qt::AlignHCenter | Qt::AlignBottom;
    case 6: return Qt::AlignRight | Qt::AlignTop;
    case 7: return Qt::AlignRight | Qt::AlignVCenter;
    case 8: return Qt::AlignRight | Qt::AlignBottom;
    default: return (numeric ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
    }
}
bool LooksNumeric(const QString& s) {
    bool ok = false;
    s.toDouble(&ok);
    return ok;
}

// The header of a flex grid: one band per header row, merged cells drawn as one section.
class FlexGridHeader : public QHeaderView {
public:
    explicit FlexGridHeader(FlexGrid* grid) : QHeaderView(Qt::Horizontal, grid), g_(grid) {}

protected:
    void paintEvent(QPaintEvent* e) override {
        const int bands = g_->fixedRows();
        // Without fixed rows or sections there are no bands to draw, and the base class paints.
        if (bands < 1 || count() == 0) return QHeaderView::paintEvent(e);
        QPainter painter(viewport());
        const int height = viewport()->height();
        // Each edge is worked out from the full height, so rounding leaves no gap: 50 pixels in 3
        // bands give the edges 0, 16, 33 and 50.
        const auto bandTop = [&](int r) { return height * r / bands; };
        int first = logicalIndexAt(e->rect().left()), last = logicalIndexAt(e->rect().right());
        // logicalIndexAt returns -1 beyond the sections; the range then widens to the first or the
        // last column.
        if (first < 0) first = 0;
        if (last < 0) last = count() - 1;
        QSet<quint64> drawn;
        for (int c = first; c <= last; ++c) {
            if (isSectionHidden(c) || sectionSize(c) <= 0) continue;
            for (int r = 0; r < bands; ++r) {
                const QRect m = g_->mergedCell(r, c);
                if (m.isEmpty()) continue;
                // The top row and left column identify a merged cell. The loops reach it once for
                // each of its columns and bands, but it is painted only the first time.
                const quint64 key = (quint64(quint32(m.top())) << 32) | quint32(m.left());
                if (drawn.contains(key)) continue;
                drawn.insert(key);
                int x = -1, width = 0;
                for (int k = m.left(); k <= m.right(); ++k) {
                    if (isSectionHidden(k) || sectionSize(k) <= 0) continue;
                    if (x < 0) x = sectionViewportPosition(k);
                    width += sectionSize(k);
                }
                QStyleOptionHeader opt;
                initStyleOption(&opt);
                // The bottom edge is the top of the band after the cell, so a cell over bands 0
                // and 1 covers both heights.
                opt.rect = QRect(x, bandTop(m.top()), width, bandTop(m.bottom() + 1) - bandTop(m.top()));
                opt.section = c;
                opt.text = g_->textMatrix(m.top(), m.left()).trimmed();
                opt.textAlignment = model()->headerData(m.left(), Qt::Horizontal, Qt::TextAlignmentRole)
                                        .value<Qt::Alignment>();
                opt.position = QStyleOptionHeader::Middle;
                style()->drawControl(QStyle::CE_Header, &opt, &painter, this);
            }
        }
    }

private:
    FlexGrid* g_;
};
}

FlexGridModel::FlexGridModel(FlexGrid* grid) : QAbstractTableModel(grid), g_(grid) {}

int FlexGridModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : std::max(0, g_->rows() - g_->fixedRows());
}
int FlexGridModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : g_->cols(); }

// Asked by the view with model rows; adding fixedRows_ gives the grid row that the FlexGrid
// getters expect.
QVariant FlexGridModel::data(const QModelIndex& index, int role) const {
    int r = index.row() + g_->fixedRows(), c = index.column();
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole: return g_->textMatrix(r, c);
    case Qt::TextAlignmentRole: {
        QString t = g_->textMatrix(r, c);
        return QVariant::fromValue(ToQt(g_->colAlignment(c), LooksNumeric(t)));
    }
    case Qt::BackgroundRole: {
        QColor back = g_->cellBackColor(r, c);
        if (back.isValid()) return back;
        // A fixed column is grey only where neither the cell nor the caller's rows give a colour.
        if (c < g_->fixedCols()) return QColor(0xE0, 0xE0, 0xE0);
        return {};
    }
    case Qt::ToolTipRole: {
        // A cell too narrow for its text shows the whole text on hover.
        if (g_->cellWidthNeeded(r, c) > g_->columnWidth(c)) return g_->textMatrix(r, c);
        return {};
    }
    case Qt::ForegroundRole: {
        QColor fore = g_->cellForeColor(r, c);
        return fore.isValid() ? QVariant(fore) : QVariant();
    }
    case Qt::FontRole: {
        bool i = g_->cellFontItalic(r, c), b = g_->cellFontBold(r, c);
        // No value lets the view use its own font; a font is built only for italic or bold cells.
        if (!i && !b) return {};
        QFont f = g_->font();
        f.setItalic(i);
        f.setBold(b);
        return f;
    }
    default: return {};
    }
}

// Reached when a cell editor commits. The text takes the same way as a setTextMatrix call from
// code, but cellEdited is emitted only here, with the grid row, so listeners can tell an edit from
// a programmed change.
bool FlexGridModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (role != Qt::EditRole) return false;
    int r = index.row() + g_->fixedRows();
    g_->setTextMatrix(r, index.column(), value.toString());
    emit g_->cellEdited(r, index.column());
    return true;
}

QVariant FlexGridModel::headerData(int section, Qt::Orientation o, int role) const {
    if (o != Qt::Horizontal) return {};
    if (role == Qt::DisplayRole) {
        // FlexGridHeader draws the bands itself; this joined text serves the base header, which
        // measures it when it works out its size. Header rows "A" and "B" give two lines. The loop
        // also stops at rows(), because fixedRows_ may be larger than the number of rows.
        QStringList parts;
        for (int r = 0; r < g_->fixedRows() && r < g_->rows(); ++r) parts << g_->textMatrix(r, section);
        return parts.join(u'\n');
    }
    if (role == Qt::TextAlignmentRole) return QVariant::fromValue(ToQt(g_->fixedAlignment(section), false));
    return {};
}

Qt::ItemFlags FlexGridModel::flags(const QModelIndex& index) const {
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (g_->isColumnEditable(index.column())) f |= Qt::ItemIsEditable;
    return f;
}

// Gathers changes into one rectangle. The first call queues flushChanges, later ones only widen
// the rectangle: changes at row 3, column 1 and row 10, column 4 end in a single dataChanged for
// rows 3 to 10 and columns 1 to 4. Filling many cells in a loop thus costs one signal. Rows here
// are model rows.
void FlexGridModel::cellsChanged(int firstRow, int lastRow, int firstCol, int lastCol) {
    if (pending_) {
        top_ = std::min(top_, firstRow);
        bottom_ = std::max(bottom_, lastRow);
        left_ = std::min(left_, firstCol);
        right_ = std::max(right_, lastCol);
        return;
    }
    pending_ = true;
    top_ = firstRow;
    bottom_ = lastRow;
    left_ = firstCol;
    right_ = lastCol;
    QMetaObject::invokeMethod(this, &FlexGridModel::flushChanges, Qt::QueuedConnection);
}

void FlexGridModel::flushChanges() {
    // Cleared before the signal, so that a change made by a receiver of dataChanged queues a new
    // flush and is not lost.
    pending_ = false;
    // Rows or columns may have gone since the change was noted.
    const int bottom = std::min(bottom_, rowCount() - 1), right = std::min(right_, columnCount() - 1);
    // Nothing is left to report when the noted cells have all gone.
    if (top_ > bottom || left_ > right) return;
    emit dataChanged(index(top_, left_), index(bottom, right));
}

void FlexGridModel::headerChanged() { emit headerDataChanged(Qt::Horizontal, 0, std::max(0, g_->cols() - 1)); }

FlexGrid::FlexGrid(QWidget* parent) : QTableView(parent), model_(new FlexGridModel(this)) {
    setHorizontalHeader(new FlexGridHeader(this));
    setModel(model_);
    verticalHeader()->hide();
    verticalHeader()->setDefaultSectionSize(TwipsToPixels(285));
    horizontalHeader()->setHighlightSections(false);
    // Without this the style's minimum would keep narrow columns wider than colWidth_ asks.
    horizontalHeader()->setMinimumSectionSize(0);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    setWordWrap(false);
    setTabKeyNavigation(false);  // Tab moves on to the next control; the arrows move within the grid
    setRows(2);
    setCols(2);
    // The view speaks in model rows; the grid's own signals add fixedRows_, so receivers can pass
    // the row straight to textMatrix.
    connect(this, &QTableView::clicked, this, [this](const QModelIndex& i) {
        emit cellClicked(i.row() + fixedRows_, i.column());
    });
    connect(this, &QTableView::doubleClicked, this, [this](const QModelIndex& i) {
        emit cellDoubleClicked(i.row() + fixedRows_, i.column());
    });
    // This must follow setModel, which gives the view a new selection model.
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex& i) {
        // When no cell is current, row_ and col_ keep their last values.
        if (!i.isValid()) return;
        row_ = i.row() + fixedRows_;
        col_ = i.column();
        emit currentCellChanged(row_, col_);
    });
}

// Appends or cuts rows at the end. With one fixed row, going from 2 to 5 rows announces model rows
// 1 to 3 as new. A negative count is taken as 0.
void FlexGrid::setRows(int n) {
    n = std::max(n, 0);
    const int old = rows();
    if (n == old) return;
    // Data rows come or go as rows of the model; a change among the header rows resets it.
    const bool reset = std::min(n, old) < fixedRows_;
    if (reset) model_->beginReset();
    else if (n > old) model_->beginAppend(old - fixedRows_, n - 1 - fixedRows_);
    else model_->beginRemove(n - fixedRows_, old - 1 - fixedRows_);
    // The caller's block cannot be shortened in place. With sourceFirst_ 1 and 100 block rows, a
    // cut to 1 row drops the block, a cut to 50 first copies it into text_, and a cut to 101 or
    // more leaves it alone and trims only the rows after it.
    if (n < old && source_.count > 0) {
        if (n <= sourceFirst_) {
            source_ = {};
            sourceEdits_.clear();
        } else if (n < sourceFirst_ + source_.count) {
            materialize();
        }
    }
    QStringList empty;
    for (int c = 0; c < cols_; ++c) empty << QString();
    // text_ holds only the rows outside the block, hence the subtraction.
    text_.resize(size_t(n - source_.count), empty);
    // Row data and heights grow only when they are set, so they may be shorter than the grid and
    // are just cut here.
    if (rowData_.size() > size_t(n)) rowData_.resize(size_t(n));
    if (rowHeights_.size() > size_t(n)) rowHeights_.resize(size_t(n));
    if (n < old) {
        // Any shrinking drops all merges of data cells, also those above the cut; growing keeps
        // them.
        if (!merged_.empty()) clearMerges();
        for (auto it = attrs_.begin(); it != attrs_.end();) {
            if (int(it.key() >> 32) >= n) it = attrs_.erase(it);
            else ++it;
        }
    }
    if (reset) model_->endReset();
    else if (n > old) model_->endAppend();
    else model_->endRemove();
    // The current row must stay inside the grid, or be 0 when the grid is empty.
    if (row_ >= n) row_ = std::max(0, n - 1);
    // rowHeights_ keeps the heights in twips under grid rows; after a reset they are put on the
    // view again under model rows.
    if (reset)
        for (int r = fixedRows_; r < std::min(n, int(rowHeights_.size())); ++r)
            if (rowHeights_[r] >= 0)
                QTableView::setRowHeight(r - fixedRows_, TwipsToPixels(rowHeights_[r]));
    refreshHeaderVisibility();
}

void FlexGrid::setCols(int n) {
    n = std::max(n, 0);
    if (n == cols_) return;
    model_->beginReset();
    auto fit = [n](QStringList& l) {
        while (l.size() < n) l << QString();
        while (l.size() > n) l.removeLast();
    };
    // Each own or edited row must have exactly cols_ texts, because textMatrix and editableRow
    // index them without a further check. Block rows need no fitting; their texts are asked for by
    // column when read.
    for (QStringList& l : text_) fit(l);
    for (QStringList& l : sourceEdits_) fit(l);
    colWidth_.resize(n, 1000);
    colAlign_.resize(n, General);
    fixedAlign_.resize(n, LeftCenter);
    merge_.resize(n, false);
    cols_ = n;
    model_->endReset();
    // The reset concerns the view's columns too, so the stored widths and hidden states are
    // applied afresh.
    for (int c = 0; c < n; ++c) applyWidth(c);
    if (col_ >= n) col_ = std::max(0, n - 1);
}

void FlexGrid::setFixedRows(int n) {
    // A new count shifts the model row of every grid row, which only a full reset can announce.
    model_->beginReset();
    fixedRows_ = std::max(0, n);
    model_->endReset();
    refreshHeaderVisibility();
}

void FlexGrid::setFixedCols(int n) {
    fixedCols_ = std::max(0, n);
    // The count changes how data() colours the cells and not the model's shape, so a repaint is
    // enough.
    viewport()->update();
}

void FlexGrid::refreshHeaderVisibility() { horizontalHeader()->setVisible(fixedRows_ > 0); }

// Returns null for a row of the caller's block. Rows after the block stand in text_ directly
// behind those before it: with sourceFirst_ 2 and 100 block rows, grid row 105 is text_[5]. The
// pointer holds only until text_ changes its size.
QStringList* FlexGrid::ownRow(int row) {
    if (fromSource(row)) return nullptr;
    return &text_[size_t(row < sourceFirst_ ? row : row - source_.count)];
}

// Takes the index within the block, not the grid row. An edited copy goes before the caller's
// text.
QStringList FlexGrid::sourceRow(int i) const {
    if (auto it = sourceEdits_.constFind(i); it != sourceEdits_.cend()) return *it;
    QStringList l;
    l.reserve(cols_);
    for (int c = 0; c < cols_; ++c) l << source_.text(i, c);
    return l;
}

// Gives the row for writing. The first write to a block row copies all its texts into
// sourceEdits_, and from then on its text is no longer asked of the caller; its style still is.
// Use the reference at once, since a later insert into the hash may move it.
QStringList& FlexGrid::editableRow(int row) {
    if (QStringList* own = ownRow(row)) return *own;
    const int i = row - sourceFirst_;
    auto it = sourceEdits_.find(i);
    if (it == sourceEdits_.end()) it = sourceEdits_.insert(i, sourceRow(i));
    return *it;
}

// Turns the caller's block into own rows. Row numbers and visible content stay the same, so the
// model need not be told. The cost grows with rows times columns, which is why it is put off until
// a change inside the block demands it.
void FlexGrid::materialize() {
    if (source_.count == 0) return;
    std::vector<QStringList> copied;
    copied.reserve(size_t(source_.count));
    for (int i = 0; i < source_.count; ++i) copied.push_back(sourceRow(i));
    // The look of the caller's cells becomes the cells' own, where they have none of their own.
    if (source_.style)
        for (int i = 0; i < source_.count; ++i)
            for (int c = 0; c < cols_; ++c) {
                const FlexGridCellStyle look = source_.style(i, c);
                // A cell without a look of its own gets no entry, which keeps attrs_ small.
                if (!look.back.isValid() && !look.bold) continue;
                Attr& a = attrFor(sourceFirst_ + i, c);
                if (!a.back.isValid()) a.back = look.back;
                // Bold that was set on the cell, even to off, wins over the caller's style.
                if (!a.boldSet) {
                    a.bold = look.bold;
                    a.boldSet = true;
                }
            }
    text_.insert(text_.begin() + sourceFirst_, std::make_move_iterator(copied.begin()),
                 std::make_move_iterator(copied.end()));
    // The block may go only now, since sourceRow and the style function were needed up to here.
    source_ = {};
    sourceEdits_.clear();
}

// Reading a block cell asks for that one text and copies no row. Positions outside the grid give
// an empty text.
QString FlexGrid::textMatrix(int row, int col) const {
    if (row < 0 || row >= rows() || col < 0 || col >= cols_) return {};
    if (fromSource(row)) {
        const int i = row - sourceFirst_;
        if (auto it = sourceEdits_.constFind(i); it != sourceEdits_.cend()) return it->value(col);
        return source_.text(i, col);
    }
    return text_[size_t(row < sourceFirst_ ? row : row - source_.count)][col];
}

void FlexGrid::cellChanged(int row, int col) {
    // Header texts are not model rows, so they are announced through the header; data cells go
    // into the queued rectangle.
    if (row < fixedRows_) model_->headerChanged();
    else model_->cellsChanged(row - fixedRows_, row - fixedRows_, col, col);
}

void FlexGrid::setTextMatrix(int row, int col, const QString& text) {
    if (row < 0 || row >= rows() || col < 0 || col >= cols_) return;
    editableRow(row)[col] = text;
    cellChanged(row, col);
}

// Replaces all data rows by the caller's block and keeps the texts and looks of the fixed rows.
// Own data rows, edits, merges, row data and heights below the header go. The functions in the
// block are called whenever a cell is read, so whatever they refer to must live as long as the
// block is in use.
void FlexGrid::setDataRows(FlexGridRows rows) {
    clearMerges();
    model_->beginReset();
    source_ = {};
    sourceEdits_.clear();
    QStringList empty;
    for (int c = 0; c < cols_; ++c) empty << QString();
    text_.resize(size_t(fixedRows_), empty);
    for (auto it = attrs_.begin(); it != attrs_.end();) {
        if (int(it.key() >> 32) >= fixedRows_) it = attrs_.erase(it);
        else ++it;
    }
    source_ = std::move(rows);
    source_.count = std::max(0, source_.count);
    // A block without a text function counts as empty, so source_.text is never called unset.
    if (!source_.text) source_.count = 0;
    sourceFirst_ = fixedRows_;
    if (rowData_.size() > size_t(fixedRows_)) rowData_.resize(size_t(fixedRows_));
    if (rowHeights_.size() > size_t(fixedRows_)) rowHeights_.resize(size_t(fixedRows_));
    model_->endReset();
    // The parameter hides the method of the same name, hence this->.
    if (row_ >= this->rows()) row_ = std::max(0, this->rows() - 1);
    refreshHeaderVisibility();
}

QList<int> FlexGrid::widthSampleRows() const {
    QList<int> out;
    const int n = rows();
    for (int r = 0; r < std::min(fixedRows_, n); ++r) out << r;
    const int data = n - fixedRows_;
    if (data <= kWidthSample) {
        for (int r = fixedRows_; r < n; ++r) out << r;
        return out;
    }
    // The first rows, the last ones (where totals stand) and rows spread evenly between.
    const int head = kWidthSample / 2, tail = kWidthSample / 4, middle = kWidthSample - head - tail;
    for (int i = 0; i < head; ++i) out << fixedRows_ + i;
    // The step is at least 1, so no row comes twice and the tail is not reached. Were kWidthSample
    // 8, 100 data rows would give the offsets 0 to 3, then 35 and 66 with a step of 31.33, then 98
    // and 99.
    const double step = double(data - head - tail) / (middle + 1);
    for (int k = 1; k <= middle; ++k) out << fixedRows_ + head + int(k * step);
    for (int i = tail; i > 0; --i) out << n - i;
    return out;
}

// Sets up the columns from texts parted by "|": "<Name|>Sum" makes two columns, the first aligned
// left, the second right, with "Name" and "Sum" in row 0. The column count becomes the number of
// parts.
void FlexGrid::setFormatString(const QString& format) {
    QStringList parts = format.split(u'|');
    setCols(int(parts.size()));
    if (rows() < 1) setRows(1);
    for (int c = 0; c < parts.size(); ++c) {
        QString p = parts[c];
        int align = General;
        if (p.startsWith(u'<')) { align = LeftCenter; p.remove(0, 1); }
        else if (p.startsWith(u'^')) { align = CenterCenter; p.remove(0, 1); }
        else if (p.startsWith(u'>')) { align = RightCenter; p.remove(0, 1); }
        colAlign_[c] = align;
        // A column without a sign aligns its data by content, but its heading to the left.
        fixedAlign_[c] = align == General ? LeftCenter : align;
        if (fixedRows_ > 0) editableRow(0)[c] = p;
        double w = QFontMetrics(font()).horizontalAdvance(p) * 15.0 + 240;
        // A heading 60 pixels wide gives 60 * 15 + 240 = 1140 twips; one of 20 pixels would give
        // 540 and is raised to 600.
        setColWidth(c, std::max(w, 600.0));
    }
    model_->headerChanged();
    viewport()->update();
}

// Returns the pixels a cell needs, measured as it is drawn: header cells through the header's
// style, data cells through the delegate with font and margins. data() compares this with the
// column width to decide on a tooltip.
int FlexGrid::cellWidthNeeded(int row, int col) const {
    const QString t = textMatrix(row, col);
    if (t.isEmpty()) return 0;
    if (row < fixedRows_) {
        QHeaderView* header = horizontalHeader();
        QStyleOptionHeader opt;
        opt.initFrom(header);
        opt.orientation = Qt::Horizontal;
        opt.section = col;
        // The text is taken untrimmed, so trailing blanks count towards the width although the
        // header paints without them.
        opt.text = t;
        opt.textAlignment = ToQt(fixedAlignment(col), false);
        return header->style()->sizeFromContents(QStyle::CT_HeaderSection, &opt, QSize(), header).width();
    }
    const QModelIndex i = model_->index(row - fixedRows_, col);
    QStyleOptionViewItem opt;
    initViewItemOption(&opt);
    int w = itemDelegateForIndex(i)->sizeHint(opt, i).width();
    // The grid line takes one pixel of the column.
    if (showGrid()) w += 1;
    return w;
}

double FlexGrid::colWidth(int col) const { return col >= 0 && col < cols_ ? colWidth_[col] : 0; }

void FlexGrid::setColWidth(int col, double twips) {
    if (col < 0 || col >= cols_) return;
    colWidth_[col] = std::max(0.0, twips);
    applyWidth(col);
}

// A width of 0 hides the column, and a later positive width shows it again. colWidth_ keeps the
// twips, so colWidth() gives back what was set and not a value rounded to pixels.
void FlexGrid::applyWidth(int col) {
    bool hide = colWidth_[col] <= 0;
    setColumnHidden(col, hide);
    if (!hide) setColumnWidth(col, TwipsToPixels(colWidth_[col]));
}

double FlexGrid::rowHeight(int row) const {
    if (row < 0 || row >= rows()) return 0;
    // An entry of -1 means that no height was set. A fixed row then gets its share of the header,
    // 25 pixels each for two rows in a header of 50, and a data row the default height.
    if (size_t(row) < rowHeights_.size() && rowHeights_[row] >= 0) return rowHeights_[row];
    if (row < fixedRows_) return PixelsToTwips(horizontalHeader()->height() / std::max(1, fixedRows_));
    return PixelsToTwips(verticalHeader()->defaultSectionSize());
}

void FlexGrid::setRowHeight(int row, double twips) {
    if (row < 0 || row >= rows()) return;
    if (rowHeights_.size() <= size_t(row)) rowHeights_.resize(size_t(row) + 1, -1);
    rowHeights_[row] = twips;
    // The height of a fixed row is only remembered; the header's bands share its height evenly.
    if (row >= fixedRows_) QTableView::setRowHeight(row - fixedRows_, TwipsToPixels(twips));
}

int FlexGrid::colAlignment(int col) const { return col >= 0 && col < cols_ ? colAlign_[col] : General; }
void FlexGrid::setColAlignment(int col, int align) {
    if (col < 0 || col >= cols_) return;
    colAlign_[col] = align;
    viewport()->update();
}
int FlexGrid::fixedAlignment(int col) const { return col >= 0 && col < cols_ ? fixedAlign_[col] : LeftCenter; }
void FlexGrid::setFixedAlignment(int col, int align) {
    if (col < 0 || col >= cols_) return;
    fixedAlign_[col] = align;
    model_->headerChanged();
}
bool FlexGrid::mergeCol(int col) const { return col >= 0 && col < cols_ && merge_[col]; }
// Takes effect in the header at once, since mergedCell works those merges out on each call. Data
// cells merge only when mergeEqualCells runs, so set the flags before calling it.
void FlexGrid::setMergeCol(int col, bool merge) {
    if (col >= 0 && col < cols_) merge_[col] = merge;
    horizontalHeader()->viewport()->update();
}
void FlexGrid::setMergeRow(int row, bool merge) {
    if (merge) mergeRows_.insert(row);
    else mergeRows_.remove(row);
    horizontalHeader()->viewport()->update();
}

// Gives the rectangle of the merged cell, x and width in columns, y and height in grid rows: one
// by one for a single cell, empty outside the grid.
QRect FlexGrid::mergedCell(int row, int col) const {
    if (row < 0 || row >= rows() || col < 0 || col >= cols_) return {};
    if (row >= fixedRows_) {
        if (size_t(col) < merged_.size()) {
            const std::vector<QRect>& in = merged_[size_t(col)];
            // Finds the first merge starting below the row; only the one before it can hold the
            // row. With merges over rows 3 to 5 and 8 to 9, row 4 finds the first, while row 6
            // lies past its bottom and stays single.
            auto it = std::upper_bound(in.begin(), in.end(), row, [](int r, const QRect& m) { return r < m.top(); });
            if (it != in.begin() && std::prev(it)->bottom() >= row) return *std::prev(it);
        }
        return QRect(col, row, 1, 1);
    }
    // Header: down a merge column first, then across a merge row among cells of the same rows.
    const auto down = [this, row](int c) {
        int top = row, bottom = row;
        // A header's trailing blanks only widen its column.
        const QString t = textMatrix(row, c).trimmed();
        if (mergeCol(c) && !t.isEmpty()) {
            while (top > 0 && textMatrix(top - 1, c).trimmed() == t) --top;
            while (bottom + 1 < fixedRows_ && textMatrix(bottom + 1, c).trimmed() == t) ++bottom;
        }
        return std::pair{top, bottom};
    };
    const auto rowsOf = down(col);
    const QString t = textMatrix(row, col);
    int left = col, right = col;
    bool across = false;
    for (int r = rowsOf.first; r <= rowsOf.second; ++r) across = across || mergeRow(r);
    // Neighbours join only when they cover the same header rows, otherwise the result would not be
    // a rectangle. With row 0 merging, "Q1" twice above "In" and "Out" gives one cell two columns
    // wide and one row high.
    if (across && !t.isEmpty()) {
        while (left > 0 && textMatrix(row, left - 1) == t && down(left - 1) == rowsOf) --left;
        while (right + 1 < cols_ && textMatrix(row, right + 1) == t && down(right + 1) == rowsOf) ++right;
    }
    return QRect(left, rowsOf.first, right - left + 1, rowsOf.second - rowsOf.first + 1);
}

// Records the merge twice: in merged_, where mergedCell looks it up, and as a span of the view,
// which draws it. Fixed rows are refused because their merges follow from the flags.
void FlexGrid::mergeCells(int row, int col, int rowCount, int colCount) {
    if (row < fixedRows_ || rowCount < 1 || colCount < 1 || (rowCount == 1 && colCount == 1)) return;
    addMerge(QRect(col, row, colCount, rowCount));
    setSpan(row - fixedRows_, col, rowCount, colCount);
}

void FlexGrid::addMerge(const QRect& rect) {
    if (merged_.size() < size_t(cols_)) merged_.resize(size_t(cols_));
    // A column's merges do not overlap, so they stand in the order of their tops and of their
    // bottoms. A merge laid over earlier ones replaces them.
    const auto after = [](std::vector<QRect>& in, int row) {
        return std::upper_bound(in.begin(), in.end(), row, [](int r, const QRect& m) { return r < m.top(); });
    };
    QList<QRect> covered;
    for (int c = rect.left(); c <= rect.right() && size_t(c) < merged_.size(); ++c) {
        std::vector<QRect>& in = merged_[size_t(c)];
        // Starts at the first merge below the new one and walks back over each that reaches into
        // it.
        for (auto it = after(in, rect.bottom()); it != in.begin() && std::prev(it)->bottom() >= rect.top(); --it)
            if (!covered.contains(*std::prev(it))) covered << *std::prev(it);
    }
    // An old merge leaves all its columns, not just those under the new one: a merge over rows 2
    // to 4 of columns 0 and 1 goes from both when rows 4 to 6 of column 0 are merged.
    for (const QRect& m : covered)
        for (int c = m.left(); c <= m.right() && size_t(c) < merged_.size(); ++c) std::erase(merged_[size_t(c)], m);
    for (int c = rect.left(); c <= rect.right() && size_t(c) < merged_.size(); ++c) {
        std::vector<QRect>& in = merged_[size_t(c)];
        // Merges come top to bottom as a rule: the place is then the end.
        in.insert(in.empty() || in.back().top() < rect.top() ? in.end() : after(in, rect.top()), rect);
    }
}

QList<QRect> FlexGrid::mergedCells() const {
    QList<QRect> out;
    for (int r = 0; r < std::min(fixedRows_, rows()); ++r)
        for (int c = 0; c < cols_; ++c) {
            const QRect m = mergedCell(r, c);
            // A header merge is met from each of its cells and is listed only from its top left
            // one.
            if (m.topLeft() == QPoint(c, r) && (m.width() > 1 || m.height() > 1)) out << m;
        }
    QList<QRect> body;
    // A body merge is stored under each column it covers, so only its left column counts. The sort
    // then brings the columns together row by row.
    for (size_t c = 0; c < merged_.size(); ++c)
        for (const QRect& m : merged_[c])
            if (m.left() == int(c)) body << m;
    std::sort(body.begin(), body.end(), [](const QRect& a, const QRect& b) {
        return a.top() != b.top() ? a.top() < b.top() : a.left() < b.left();
    });
    return out + body;
}

// merged_ and the view's spans must be emptied together, or lookup and drawing would differ.
void FlexGrid::clearMerges() {
    merged_.clear();
    clearSpans();
}

// Merges runs of equal texts down each merge column. When restricted, a run also ends where the
// run of the previous merge column ends: with A, A, B beside x, x, x only the first two x merge;
// unrestricted, all three do.
void FlexGrid::mergeEqualCells(bool restricted) {
    clearMerges();
    const int first = fixedRows_, n = rows();
    // left[r]: the first row of the merged cell holding row r in the previous merge column.
    std::vector<int> left, here(size_t(n), -1);
    for (int c = 0; c < cols_; ++c) {
        if (!mergeCol(c)) continue;
        int start = first;
        // Runs one past the last row, so that the final run is closed as well.
        for (int r = first; r <= n; ++r) {
            const bool same = r < n && r > start && textMatrix(r, c) == textMatrix(start, c) &&
                              (!restricted || left.empty() || left[size_t(r)] == left[size_t(r - 1)]);
            if (same) continue;
            // Runs of empty text are not merged, but the next line still records them, and they
            // bound the runs of the next column.
            if (r > start + 1 && !textMatrix(start, c).isEmpty()) mergeCells(start, c, r - start, 1);
            for (int k = start; k < r; ++k) here[size_t(k)] = start;
            start = r;
        }
        if (restricted) left = here;
    }
}

// Null for a cell without attributes. Reads go through here because attrFor creates the entry it
// does not find.
const FlexGrid::Attr* FlexGrid::attr(int r, int c) const {
    auto it = attrs_.constFind(Key(r, c));
    return it == attrs_.cend() ? nullptr : &it.value();
}
FlexGrid::Attr& FlexGrid::attrFor(int r, int c) { return attrs_[Key(r, c)]; }

FlexGridCellStyle FlexGrid::sourceStyle(int row, int col) const {
    if (!source_.style || !fromSource(row) || col < 0 || col >= cols_) return {};
    return source_.style(row - sourceFirst_, col);
}

// A colour set on the cell wins over the style of the caller's block.
QColor FlexGrid::cellBackColor(int row, int col) const {
    auto* a = attr(row, col);
    if (a && a->back.isValid()) return a->back;
    return sourceStyle(row, col).back;
}
void FlexGrid::setCellBackColor(int row, int col, const QColor& c) {
    attrFor(row, col).back = c;
    // The header paints without these cell looks, so for a fixed row there is nothing to announce.
    if (row >= fixedRows_) cellChanged(row, col);
}
QColor FlexGrid::cellForeColor(int row, int col) const { auto* a = attr(row, col); return a ? a->fore : QColor(); }
void FlexGrid::setCellForeColor(int row, int col, const QColor& c) {
    attrFor(row, col).fore = c;
    if (row >= fixedRows_) cellChanged(row, col);
}
bool FlexGrid::cellFontItalic(int row, int col) const { auto* a = attr(row, col); return a && a->italic; }
void FlexGrid::setCellFontItalic(int row, int col, bool on) {
    attrFor(row, col).italic = on;
    if (row >= fixedRows_) cellChanged(row, col);
}
bool FlexGrid::cellFontBold(int row, int col) const {
    auto* a = attr(row, col);
    return a && a->boldSet ? a->bold : sourceStyle(row, col).bold;
}
void FlexGrid::setCellFontBold(int row, int col, bool on) {
    Attr& a = attrFor(row, col);
    a.bold = on;
    // Tells "set to off" from "never set"; without it, off could not override a bold style from
    // the caller's block.
    a.boldSet = true;
    if (row >= fixedRows_) cellChanged(row, col);
}
QVariant FlexGrid::rowData(int row) const {
    return row >= 0 && row < rows() && size_t(row) < rowData_.size() ? rowData_[row] : QVariant();
}
void FlexGrid::setRowData(int row, const QVariant& v) {
    if (row < 0 || row >= rows()) return;
    if (rowData_.size() <= size_t(row)) rowData_.resize(size_t(row) + 1);
    rowData_[row] = v;
}
QVariant FlexGrid::cellData(int row, int col) const { auto* a = attr(row, col); return a ? a->data : QVariant(); }
void FlexGrid::setCellData(int row, int col, const QVariant& v) { attrFor(row, col).data = v; }

// Moves the current cell without touching the selection. A move to another data cell also raises
// currentCellChanged through the selection model; for a fixed row only row_ changes, since the
// model has no index for it.
void FlexGrid::setRow(int r) {
    if (r < 0 || r >= rows()) return;
    row_ = r;
    if (r >= fixedRows_) selectionModel()->setCurrentIndex(model_->index(r - fixedRows_, std::max(0, col_)),
                                                           QItemSelectionModel::NoUpdate);
}
void FlexGrid::setCol(int c) {
    if (c < 0 || c >= cols_) return;
    col_ = c;
    if (row_ >= fixedRows_) selectionModel()->setCurrentIndex(model_->index(row_ - fixedRows_, c),
                                                              QItemSelectionModel::NoUpdate);
}

int FlexGrid::topRow() const {
    // rowAt gives -1 when no row stands there, and the first data row is reported.
    int m = rowAt(0);
    return (m < 0 ? 0 : m) + fixedRows_;
}
void FlexGrid::setTopRow(int r) {
    int m = r - fixedRows_;
    if (m < 0 || m >= model_->rowCount()) return;
    verticalScrollBar()->setValue(m);
    scrollTo(model_->index(m, 0), QAbstractItemView::PositionAtTop);
}
bool FlexGrid::rowIsVisible(int r) const {
    int m = r - fixedRows_;
    if (m < 0) return true;
    int y = rowViewportPosition(m);
    // Only a row shown in full counts: at y 90 with a height of 19 it is not visible in a viewport
    // of 100.
    return y >= 0 && y + QTableView::rowHeight(m) <= viewport()->height();
}

// Adds a row of tab-parted texts, padded or cut to the column count. Without a valid index it goes
// to the end, the cheap way: one model row is announced, merges stay and the block is untouched.
// Inserting elsewhere drops the merges and resets the model.
void FlexGrid::addItem(const QString& tabSeparated, int index) {
    QStringList parts = tabSeparated.split(u'\t');
    while (parts.size() < cols_) parts << QString();
    while (parts.size() > cols_) parts.removeLast();
    if (index < 0 || index >= rows()) {
        int r = rows();
        bool visible = r >= fixedRows_;
        if (visible) model_->beginAppend(r - fixedRows_, r - fixedRows_);
        text_.push_back(parts);
        if (visible) model_->endAppend();
        else model_->headerChanged();
        return;
    }
    clearMerges();
    model_->beginReset();
    // Only a place inside the block forces the copy. At its first row the block simply moves down
    // by one.
    if (index > sourceFirst_ && fromSource(index)) materialize();
    if (source_.count > 0 && index <= sourceFirst_) ++sourceFirst_;
    // This needs the moved sourceFirst_: with the block of 10 rows at 1 and index 1, sourceFirst_
    // is now 2 and the place is text_[1]; the old value would give 1 - 10.
    const int at = index < sourceFirst_ ? index : index - source_.count;
    text_.insert(text_.begin() + at, parts);
    if (size_t(index) < rowData_.size()) rowData_.insert(rowData_.begin() + index, QVariant());
    if (size_t(index) < rowHeights_.size()) rowHeights_.insert(rowHeights_.begin() + index, -1.0);
    QHash<quint64, Attr> moved;
    // The row is part of the key, so entries from the insert place on are stored again under the
    // next row.
    for (auto it = attrs_.cbegin(); it != attrs_.cend(); ++it) {
        int r = int(it.key() >> 32), c = int(it.key() & 0xffffffffu);
        moved.insert(Key(r >= index ? r + 1 : r, c), it.value());
    }
    attrs_ = moved;
    model_->endReset();
}

void FlexGrid::removeItem(int row) {
    if (row < 0 || row >= rows()) return;
    clearMerges();
    model_->beginReset();
    // Removing one row of the block copies the whole block first, which takes time when it is
    // large.
    if (fromSource(row)) materialize();
    // Worked out before sourceFirst_ goes down; for the last row before the block the lower value
    // would lead to the wrong branch.
    const int at = row < sourceFirst_ ? row : row - source_.count;
    if (source_.count > 0 && row < sourceFirst_) --sourceFirst_;
    text_.erase(text_.begin() + at);
    if (size_t(row) < rowData_.size()) rowData_.erase(rowData_.begin() + row);
    if (size_t(row) < rowHeights_.size()) rowHeights_.erase(rowHeights_.begin() + row);
    QHash<quint64, Attr> moved;
    for (auto it = attrs_.cbegin(); it != attrs_.cend(); ++it) {
        int r = int(it.key() >> 32), c = int(it.key() & 0xffffffffu);
        // The attributes of the removed row go with it.
        if (r == row) continue;
        moved.insert(Key(r > row ? r - 1 : r, c), it.value());
    }
    attrs_ = moved;
    model_->endReset();
}

// Blanks all texts, those of the fixed rows included, and drops looks and cell data. The number of
// rows, the row data and the heights stay.
void FlexGrid::clearCells() {
    clearMerges();
    model_->beginReset();
    if (source_.count > 0) {
        // Block rows become own rows so that rows() does not change; the loop below brings the new
        // empty lists to cols_ texts.
        text_.insert(text_.begin() + sourceFirst_, size_t(source_.count), QStringList());
        source_ = {};
        sourceEdits_.clear();
    }
    for (QStringList& l : text_) {
        l.resize(cols_);
        for (QString& s : l) s.clear();
    }
    attrs_.clear();
    model_->endReset();
}

void FlexGrid::setEditableColumns(const QList<int>& cols) { editable_ = cols; }

void FlexGrid::setSelectionByRow(bool byRow) {
    setSelectionBehavior(byRow ? QAbstractItemView::SelectRows : QAbstractItemView::SelectItems);
}
