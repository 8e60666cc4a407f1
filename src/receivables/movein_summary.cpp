/*
 * Sums collected move-in charges from WYZF into grids, lets those grids be corrected by hand and
 * prints them. The two Fill functions reset a grid, write its headings, query the sums and report
 * the last row and column they used. The column functions then edit the sheet in place, and the
 * caller's lastRow and lastCol must follow each change, because clicks and later additions rely on
 * them. SheetPrint and SummaryPrint read the texts back from the grid, so paper shows what the
 * grid holds at that moment, hand corrections included.
 */
#include "receivables/movein_summary.h"
#include "common/clock.h"
#include "common/db.h"
#include "common/flex_grid.h"
#include "common/grid_helpers.h"
#include "common/money.h"
#include "common/text_order.h"
#include "common/twips_printer.h"
#include "common/values.h"
#include <QFontMetricsF>
#include <cmath>

namespace {
// Builds the placeholder list for an IN clause: 3 gives "?, ?, ?". Values are bound by position,
// so the caller must append exactly n values at the matching place in its parameter list.
QString SummaryMarks(qsizetype n) {
    QStringList m;
    for (qsizetype i = 0; i < n; ++i) m << QStringLiteral("?");
    return m.join(QStringLiteral(", "));
}

QString SummaryIso(const QDate& d) { return d.toString(Qt::ISODate); }

// A cell's amount as the sums read it: the number it begins with, 0 when none.
Money SummaryCellAmount(const QString& text) {
    // Cells may hold text typed by the clerk. A number too large for Money throws instead of
    // counting as 0, so a total cannot silently leave it out; text that begins with no number
    // counts as 0.
    const AmountResult r = ParseAmount(text, AmountRules{.leading = true, .emptyIsZero = true});
    if (r.status == AmountResult::OutOfRange) throw MoneyRangeError();
    return r.ok() ? r.value : Money();
}

// The collection date in the range (both days included) and the room in a building of
// one of the offices.
QString SummaryWhere(qsizetype offices) {
    // The upper bound is exclusive and callers bind the day after the last one. For a range ending
    // on the 31st the bound is the 1st of the next month, so a value with a time of day on the
    // 31st still counts. The marks stand in the order from, day after to, offices.
    return QStringLiteral("H.ZH_SKRQ >= ? AND H.ZH_SKRQ < ? AND L.管理处 IN (%1)").arg(SummaryMarks(offices));
}
}  // namespace

QStringList LoadMoveInSummaryItems(Db& db) {
    QSqlQuery q = db.exec(QStringLiteral("SELECT DISTINCT ZF_xm FROM WYZF WHERE ZF_xm IS NOT NULL ORDER BY ZF_xm"));
    QStringList out;
    while (q.next()) out << TextOf(q.value(0));
    return out;
}

double SummaryItemWidth(const QString& name, const QFont& font) {
    // In twips, a name 100 pixels wide gives 100 * 15 * 1.3 = 1950, while one of 50 pixels gives
    // 975 and is raised to 1200.
    const double w = std::nearbyint(QFontMetricsF(font).horizontalAdvance(name) * 15.0 * 1.3);
    return w <= 1200 ? 1200 : w;
}

// The headings are written before the queries run, so a database error leaves a grid with headings
// and no rows, and no extent is returned.
SummaryExtent FillMoveInSummary(Db& db, FlexGrid& grid, const QString& office, const QDate& from, const QDate& to,
                                const QStringList& items, const QFont& font) {
    SummaryExtent e;
    ResetGrid(grid);
    grid.setCols(2);
    grid.setTextMatrix(0, 0, QStringLiteral("序"));
    grid.setTextMatrix(0, 1, QStringLiteral("地址"));
    for (int c : {0, 1}) grid.setFixedAlignment(c, FlexGrid::LeftCenter);
    grid.setColWidth(1, 3000);
    e.lastCol = 1;
    for (const QString& item : items) {
        ++e.lastCol;
        if (e.lastCol >= grid.cols()) grid.setCols(e.lastCol + 1);
        grid.setTextMatrix(0, e.lastCol, item);
        grid.setFixedAlignment(e.lastCol, FlexGrid::RightCenter);
        grid.setColAlignment(e.lastCol, FlexGrid::RightCenter);
        grid.setColWidth(e.lastCol, SummaryItemWidth(item, font));
    }
    // Here lastRow is still 0 and no subtotal column has been added.
    if (items.isEmpty()) return e;
    ++e.lastCol;
    if (e.lastCol >= grid.cols()) grid.setCols(e.lastCol + 1);
    grid.setTextMatrix(0, e.lastCol, QStringLiteral("小计"));
    grid.setFixedAlignment(e.lastCol, FlexGrid::RightCenter);
    grid.setColAlignment(e.lastCol, FlexGrid::RightCenter);

    // These three values fill the marks of SummaryWhere(1) in order. The household query binds
    // them alone; the amounts query binds them first and the item names after them.
    const QVariantList range{SummaryIso(from), SummaryIso(to.addDays(1)), office};
    const QString from_ = QStringLiteral("FROM 业主表 H JOIN 室表 S ON S.S_ID = H.S_ID JOIN 楼表 L ON L.L_ID = S.L_ID ");
    // COALESCE makes a missing address part sort like an empty one. ZH_ID comes last, so two
    // households with the same address keep a fixed order from one run to the next.
    QString order = QStringLiteral("G, COALESCE(L.路, ''), ");
    for (const char* part : {"L.弄", "L.支弄", "L.号", "S.室"})
        order += NaturalOrderSql(QStringLiteral("COALESCE(%1, '')").arg(QString::fromUtf8(part))) + QStringLiteral(", ");
    order += QStringLiteral("H.ZH_ID");
    // The households: current ones ('新进户') first, then those that are not (a Null 说明 is neither).
    QSqlQuery households = db.exec(QStringLiteral("SELECT H.ZH_ID, %1, H.姓名, CASE WHEN H.说明 = '新进户' THEN 0 ELSE 1 END AS G ")
                                           .arg(AddressSql(QStringLiteral("L")))
                                       + from_ + QStringLiteral("WHERE H.说明 IS NOT NULL AND ") + SummaryWhere(1)
                                       + QStringLiteral(" ORDER BY ") + order,
                                   range);
    QList<qint64> keys;
    QStringList labels;
    while (households.next()) {
        keys << households.value(0).toLongLong();
        labels << TextOf(households.value(1)) + u'(' + TextOf(households.value(2)) + u')';
    }
    // Each household's sum of each chosen item: two rows of one item both count.
    QVariantList params = range;
    for (const QString& i : items) params << i;
    QSqlQuery amounts = db.exec(QStringLiteral("SELECT W.ZH_ID, W.ZF_xm, SUM(W.ZF_je) FROM WYZF W JOIN 业主表 H ON H.ZH_ID = W.ZH_ID "
                                               "JOIN 室表 S ON S.S_ID = H.S_ID JOIN 楼表 L ON L.L_ID = S.L_ID "
                                               "WHERE H.说明 IS NOT NULL AND %1 AND W.ZF_xm IN (%2) GROUP BY W.ZH_ID, W.ZF_xm")
                                    .arg(SummaryWhere(1), SummaryMarks(items.size())),
                                params);
    // Sums by household, then by item name. GROUP BY yields one row for each pair, so insert has
    // nothing to add up.
    QHash<qint64, QHash<QString, Money>> sums;
    while (amounts.next()) sums[amounts.value(0).toLongLong()].insert(TextOf(amounts.value(1)), Money::FromVariant(amounts.value(2)));

    const int subtotalCol = e.lastCol;
    // Room for the heading row, the households and the total row; a grid that already has more
    // rows keeps them.
    grid.setRows(std::max(grid.rows(), int(keys.size()) + 2));
    std::vector<Money> totals(subtotalCol + 1);
    for (int i = 0; i < keys.size(); ++i) {
        const int row = i + 1;
        grid.setTextMatrix(row, 0, QString::number(row));
        grid.setTextMatrix(row, 1, labels[i]);
        Money subtotal;
        // A household collected in the range but without any chosen item gets an empty inner table
        // here. Its item cells stay blank and its subtotal reads 0.00.
        const QHash<QString, Money>& own = sums[keys[i]];
        for (int c = 2; c < subtotalCol; ++c) {
            // The column is matched by its heading text, so row 0 must hold the item names exactly
            // as they were passed in.
            const auto it = own.constFind(grid.textMatrix(0, c));
            if (it == own.constEnd()) continue;
            // Rounding comes before adding so that the printed figures add up. Two amounts of
            // 0.333 show as 0.33 each and make 0.66, where the unrounded sum would show 0.67.
            const Money shown = it->RoundTo(2);
            grid.setTextMatrix(row, c, shown.toString(2));
            subtotal += shown;
            totals[c] += shown;
        }
        grid.setTextMatrix(row, subtotalCol, subtotal.toString(2));
        totals[subtotalCol] += subtotal;
    }
    // The total row follows the last household: with three households it is row 4. With none it is
    // row 1 and shows 0.00 in each amount column.
    e.lastRow = int(keys.size()) + 1;
    if (e.lastRow >= grid.rows()) grid.setRows(e.lastRow + 1);
    grid.setTextMatrix(e.lastRow, 1, QStringLiteral("合计:"));
    for (int c = 2; c <= subtotalCol; ++c) grid.setTextMatrix(e.lastRow, c, totals[c].toString(2));
    return e;
}

// Works like FillMoveInSummary but groups by office, and writes neither a subtotal column nor a
// total row; AddSheetTotalRow makes the latter on request.
SummaryExtent FillMoveInSheet(Db& db, FlexGrid& grid, const QList<OfficeEntry>& offices, const QDate& from,
                              const QDate& to, const QStringList& items, const QFont& font) {
    SummaryExtent e;
    ResetGrid(grid);
    grid.setFixedRows(2);
    grid.setCols(2);
    grid.setRows(3);
    // Row 0 shows the column numbers the clerk types to merge or delete a column, so it has to
    // agree with the real column positions.
    grid.setTextMatrix(0, 0, QStringLiteral("0"));
    grid.setTextMatrix(0, 1, QStringLiteral("1"));
    grid.setTextMatrix(1, 0, QStringLiteral("序"));
    grid.setTextMatrix(1, 1, QStringLiteral("管理处"));
    grid.setColWidth(1, 2500);
    e.lastCol = 1;
    for (const QString& item : items) {
        ++e.lastCol;
        if (e.lastCol >= grid.cols()) grid.setCols(e.lastCol + 1);
        grid.setTextMatrix(0, e.lastCol, QString::number(e.lastCol));
        grid.setTextMatrix(1, e.lastCol, item);
        grid.setColAlignment(e.lastCol, FlexGrid::RightCenter);
        grid.setColWidth(e.lastCol, SummaryItemWidth(item, font));
    }
    if (items.isEmpty()) return e;
    // Row 1 is the last heading row. The loop below steps before it writes, so the first office
    // lands in row 2.
    e.lastRow = 1;
    QHash<QString, QHash<QString, Money>> sums;
    // Without offices the IN list would have no marks, so the query is skipped and lastRow stays
    // at 1.
    if (!offices.isEmpty()) {
        QVariantList params{SummaryIso(from), SummaryIso(to.addDays(1))};
        // Binding order follows the statement: the two dates, the office codes, then the item
        // names.
        for (const OfficeEntry& o : offices) params << o.code;
        for (const QString& i : items) params << i;
        QSqlQuery q = db.exec(QStringLiteral("SELECT L.管理处, W.ZF_xm, SUM(W.ZF_je) FROM WYZF W JOIN 业主表 H ON H.ZH_ID = W.ZH_ID "
                                             "JOIN 室表 S ON S.S_ID = H.S_ID JOIN 楼表 L ON L.L_ID = S.L_ID "
                                             "WHERE %1 AND W.ZF_xm IN (%2) GROUP BY L.管理处, W.ZF_xm")
                                  .arg(SummaryWhere(offices.size()), SummaryMarks(items.size())),
                              params);
        while (q.next()) sums[TextOf(q.value(0)).trimmed()].insert(TextOf(q.value(1)), Money::FromVariant(q.value(2)));
    }
    for (const OfficeEntry& o : offices) {
        ++e.lastRow;
        if (e.lastRow >= grid.rows()) grid.setRows(e.lastRow + 1);
        // Offices are numbered from 1 although their rows start at 2, hence the minus one.
        grid.setTextMatrix(e.lastRow, 0, QString::number(e.lastRow - 1));
        grid.setTextMatrix(e.lastRow, 1, o.text());
        const QHash<QString, Money>& own = sums[o.code];
        for (int c = 2; c <= e.lastCol; ++c) {
            const auto it = own.constFind(grid.textMatrix(1, c));
            if (it != own.constEnd()) grid.setTextMatrix(e.lastRow, c, it->RoundTo(2).toString(2));
        }
    }
    return e;
}

void RemoveGridColumn(FlexGrid& grid, int col) {
    // Copying runs from left to right, so each text is read before its cell is overwritten.
    // Removing column 2 of five copies 3 to 2 and 4 to 3, then drops column 4. The lower limit of
    // 1 keeps i - 1 from going below column 0.
    for (int i = std::max(col + 1, 1); i < grid.cols(); ++i)
        for (int r = 0; r < grid.rows(); ++r) grid.setTextMatrix(r, i - 1, grid.textMatrix(r, i));
    if (grid.cols() > 1) grid.setCols(grid.cols() - 1);
}

void NumberSheetColumns(FlexGrid& grid) {
    for (int c = 1; c < grid.cols(); ++c) grid.setTextMatrix(0, c, QString::number(c));
}

std::optional<int> SheetColumnNumber(const QString& text) {
    const AmountResult r = ParseAmount(text);
    // "3" is accepted and "3.5" is not. The limit of a million keeps the value within int, and
    // since the number is whole the division in the return is exact. Negative numbers pass, so the
    // range is for the caller to judge.
    if (!r.ok() || r.value.RoundTo(0) != r.value || r.value.abs() > Money::Yuan(1000000)) return std::nullopt;
    return int(r.value.raw() / Money::kScale);
}

QString SheetColumnRefusal(const QString& box, const QString& text) {
    if (SheetColumnNumber(text)) return {};
    // The wording depends on why the text failed: "2.5" is a number but not a whole one and gets
    // 整数, while "abc" gets 数字.
    return box + QStringLiteral("“%1”不是%2，请改正！").arg(text, ParseAmount(text).ok() ? QStringLiteral("整数") : QStringLiteral("数字"));
}

void AddSheetTotalRow(FlexGrid& grid, int& lastRow) {
    ++lastRow;
    if (lastRow >= grid.rows()) grid.setRows(lastRow + 1);
    grid.setTextMatrix(lastRow, 1, QStringLiteral("合计："));
    for (int c = 2; c < grid.cols(); ++c) {
        Money sum;
        // Cells are read through SummaryCellAmount, so blanks count as 0 and a corrected cell
        // counts by the number it begins with.
        for (int r = 2; r < lastRow; ++r) sum += SummaryCellAmount(grid.textMatrix(r, c));
        grid.setTextMatrix(lastRow, c, sum.toString(2));
    }
}

void AddSheetColumn(FlexGrid& grid, int& lastCol, const QString& title, const QFont& font) {
    // With lastCol 5 the new column is 6 and its heading number is 6. The data cells are not
    // written here; the clerk fills them in afterwards.
    ++lastCol;
    if (lastCol >= grid.cols()) grid.setCols(lastCol + 1);
    grid.setTextMatrix(0, lastCol, QString::number(lastCol));
    grid.setTextMatrix(1, lastCol, title);
    grid.setColAlignment(lastCol, FlexGrid::RightCenter);
    grid.setColWidth(lastCol, SummaryItemWidth(title, font));
}

QString MergeSheetColumns(FlexGrid& grid, int source, int target, const QString& title, int& lastCol) {
    // All refusals come before the first write, so a refused merge leaves the sheet untouched.
    // Negative numbers are caught here too. Requiring target to lie left of source means that
    // removing source later does not shift target.
    if (source <= 1 || target <= 1) return QStringLiteral("不能合并第0列或第1列");
    if (target >= source) return QStringLiteral("只能把后面的列合并到前面来");
    if (source >= grid.cols()) return QStringLiteral("没有第%1列，请核对列号").arg(source);
    // The loop covers the grid's rows from 2 down, not just the filled ones, so two blank cells
    // merge into "0.00".
    for (int r = 2; r < grid.rows(); ++r)
        grid.setTextMatrix(r, target,
                           (SummaryCellAmount(grid.textMatrix(r, source)) + SummaryCellAmount(grid.textMatrix(r, target))).toString(2));
    if (!title.isEmpty()) grid.setTextMatrix(1, target, title);
    RemoveGridColumn(grid, source);
    // In a grid of six columns with lastCol 5, a merge leaves five columns and lastCol becomes 4.
    // A lastCol that still lies inside the grid is kept.
    lastCol = std::min(lastCol, grid.cols() - 1);
    NumberSheetColumns(grid);
    return {};
}

void DeleteSheetColumn(FlexGrid& grid, int col, int& lastCol) {
    RemoveGridColumn(grid, col);
    lastCol = std::min(lastCol, grid.cols() - 1);
    // The shift also moved the old numbers in row 0 along with their columns, so they must be
    // written again.
    NumberSheetColumns(grid);
}

namespace {
// The comprehensive sheet on paper, in twips.
class SheetPrint {
public:
    // The grid is held by reference and must outlive the print; the date line is composed once and
    // repeated on each page.
    SheetPrint(QPrinter& printer, const FlexGrid& grid, const QFont& body, const QString& from, const QString& to)
        : p_(printer), g_(grid), body_(body), dateLine_(QStringLiteral("统计日期：") + from + QStringLiteral(" - ") + to) {}

    void run() {
        // Grid widths are scaled by measuring the same sample text at 12 points and at the body
        // size. A 9 point body gives a ratio of about 0.75, so a column of 3000 twips prints about
        // 2250 wide.
        p_.setFont(kSongTi, 12);
        const double w12 = p_.textWidth(QStringLiteral("的123"));
        p_.setFontSize(body_.pointSizeF());
        const double r = w12 > 0 ? p_.textWidth(QStringLiteral("的123")) / w12 : 1.0;
        for (int j = 0; j < g_.cols(); ++j) {
            w_.push_back(g_.colWidth(j) * r);
            W_ += w_.back();
        }
        // The line height must be measured in the body font, since h_ spaces the rows, the heading
        // row and the footer.
        bodyFont();
        h_ = p_.textHeight(QStringLiteral("的"));
        pageHeader();
        const int last = g_.rows() - 1;
        bool first = true;
        // Row 0 with its column numbers is not printed, and row 1 is printed by pageHeader, so the
        // body starts at row 2.
        for (int row = 2; row <= last; ++row) {
            const bool isLast = row == last;
            // Room for the row (and the rule above the last one), the closing rule and the footer.
            const double need = (isLast ? 1.5 * h_ : 0) + (first ? h_ / 3 : h_ + h_ / 3) + h_ + 3 * h_ + h_;
            // With h_ at 240 an ordinary row needs 320 + 240 + 720 + 240 = 1520 twips, and the
            // last row 360 more. The first row of a page is exempt, so a row that can never fit is
            // still printed and the loop moves on.
            if (!first && y_ + need > p_.printableHeight()) {
                pageFooter();
                p_.newPage();
                pageHeader();
                first = true;
            }
            if (isLast) {
                y_ += 1.5 * h_;
                rule();
            }
            y_ += first ? h_ / 3 : h_ + h_ / 3;
            printRow(row);
            first = false;
        }
        pageFooter();
        p_.endDoc();
    }

private:
    void bodyFont() {
        p_.setFont(body_.family(), body_.pointSizeF(), body_.bold());
        p_.setFontItalic(body_.italic());
    }
    // Rules run 100 twips beyond the column widths because printRow starts its text at x = 100.
    void rule() { p_.line(0, y_, W_ + 100, y_); }
    void printRow(int row) {
        double x = 100;
        for (int j = 0; j < g_.cols(); ++j) {
            const QString t = g_.textMatrix(row, j);
            // Number and name are left-aligned; later columns end at their right edge, so the
            // decimals line up.
            p_.printText(j <= 1 ? x : x + w_[j] - p_.textWidth(t), y_, t);
            x += w_[j];
        }
    }
    void pageHeader() {
        p_.setFont(kSongTi, 16);
        // From the second page on the body font, which may be italic, was in force before this
        // heading.
        p_.setFontItalic(false);
        const QString title = QStringLiteral("进 户 收 费 综 合");
        const double t16 = p_.textHeight(title);
        p_.printText(std::nearbyint(W_ - p_.textWidth(title)) / 2, t16, title);
        y_ = 3 * t16;
        p_.setFontSize(10);
        p_.printText(std::nearbyint(W_ - p_.textWidth(dateLine_)) / 2, y_, dateLine_);
        y_ += 2 * p_.textHeight(dateLine_);
        rule();
        // The column titles and all rows after them rely on the body font being set again here.
        bodyFont();
        y_ += h_ / 2;
        printRow(1);
        y_ += h_ + h_ / 2;
        rule();
    }
    void pageFooter() {
        y_ += h_ + h_ / 2;
        rule();
        y_ += h_ + h_ / 2;
        p_.printText(150, y_, Today().toString(QStringLiteral("yyyy-MM-dd")));
        p_.printText(W_ / 3, y_, QStringLiteral("审核"));
        p_.printText(W_ / 2, y_, QStringLiteral("制单"));
    }

    TwipsPrinter p_;
    const FlexGrid& g_;
    QFont body_;
    QString dateLine_;
    std::vector<double> w_;
    // Table width, body line height and the current vertical position, in twips; y_ grows down the
    // page.
    double W_ = 0, h_ = 0, y_ = 0;
};
}  // namespace

void PrintMoveInSheet(QPrinter& printer, const FlexGrid& grid, const QFont& body, const QString& from, const QString& to) {
    SheetPrint(printer, grid, body, from, to).run();
}

namespace {
// The summary on paper, in twips; TH is the title's height in the font in force.
class SummaryPrint {
public:
    // The column limit is capped at the grid's width, because the grid may have become narrower
    // since the extent was recorded.
    SummaryPrint(QPrinter& printer, const FlexGrid& grid, int lastRow, int lastCol, const QFont& body, QString subtitle)
        : p_(printer), g_(grid), lastRow_(lastRow), lastCol_(std::min(lastCol, grid.cols() - 1)), body_(body),
          subtitle_(std::move(subtitle)) {}

    void run() {
        p_.setFont(kSongTi, 10.5);
        const double w105 = p_.textWidth(QStringLiteral("的123"));
        p_.setFontSize(body_.pointSizeF());
        const double scale = w105 > 0 ? p_.textWidth(QStringLiteral("的123")) / w105 : 1.0;
        for (int k = 0; k < g_.cols(); ++k) {
            w_.push_back(g_.colWidth(k) * scale);
            W_ += w_.back();
        }
        // Counts the rows on the current page; 40 also serves as the mark that the page is closed
        // and the next row needs a new one.
        int pageLines = 0;
        for (int r = 1; r <= lastRow_; ++r) {
            // A page whose paper cannot take the row and the footer in this font ends early.
            if (r > 1 && pageLines < 40 && y_ + 3 * th() + (r == lastRow_ ? 2 * th() : 1.5 * th()) > p_.printableHeight()) {
                footer();
                // The footer is already drawn, so this makes the test below open a new page for
                // the current row. The space check counts the descent to the row plus three
                // heights for the footer.
                pageLines = 40;
            }
            if (r == 1 || pageLines == 40) {
                if (r > 1) p_.newPage();
                pageHeader();
                pageLines = 0;
            }
            ++pageLines;
            if (r == lastRow_) {
                y_ += 1.5 * th();
                rule();
            }
            y_ += (r == 1 || r == lastRow_) ? th() / 2 : 1.5 * th();
            printRow(r);
            // A page filled to 40 rows gets its footer at once. With 41 rows page one takes rows 1
            // to 40 and the total stands alone on page two.
            if (pageLines == 40) footer();
        }
        // If the last row was also the fortieth of its page, the footer is already there and must
        // not be drawn twice.
        if (!footed_) footer();
        p_.endDoc();
    }

private:
    // Measured anew at each call, so the result depends on the font set just before: large under
    // the 16 point title, smaller after the change to 10 points, and the body's height among the
    // rows. Moving a font change therefore moves the lines that follow it.
    double th() const { return p_.textHeight(kTitle); }
    void rule() { p_.line(0, y_, W_ + 100, y_); }
    void bodyFont() {
        p_.setFont(body_.family(), body_.pointSizeF(), body_.bold());
        p_.setFontItalic(body_.italic());
    }
    void printRow(int row) {
        double x = 100;
        for (int k = 0; k <= lastCol_; ++k) {
            const QString t = g_.textMatrix(row, k);
            p_.printText(k <= 1 ? x : x + w_[size_t(k)] - p_.textWidth(t), y_, t);
            x += w_[size_t(k)];
        }
    }
    void pageHeader() {
        footed_ = false;
        p_.setFont(kSongTi, 16);
        p_.setFontItalic(false);
        p_.printText((W_ - p_.textWidth(kTitle)) / 2, th(), kTitle);
        y_ = 3 * th();
        p_.setFontSize(10);
        p_.printText((W_ - p_.textWidth(subtitle_)) / 2, y_, subtitle_);
        y_ += 2 * th();
        rule();
        bodyFont();
        y_ += th() / 2;
        printRow(0);
        y_ += 1.5 * th();
        rule();
    }
    void footer() {
        footed_ = true;
        y_ += 1.5 * th();
        rule();
        y_ += 1.5 * th();
        p_.printText(150, y_, QStringLiteral("打印日期") + Today().toString(QStringLiteral("yyyy-MM-dd")));
        p_.printText(W_ / 3, y_, QStringLiteral("审核"));
        p_.printText(W_ / 1.5, y_, QStringLiteral("制单"));
    }

    inline static const QString kTitle = QStringLiteral("进 户 收 费 汇 总");
    TwipsPrinter p_;
    const FlexGrid& g_;
    int lastRow_, lastCol_;
    QFont body_;
    QString subtitle_;
    std::vector<double> w_;
    double W_ = 0, y_ = 0;
    bool footed_ = false;  // the page on paper carries its footer
};
}  // namespace

void PrintMoveInSummary(QPrinter& printer, const FlexGrid& grid, int lastRow, int lastCol, const QFont& body,
                        const QString& subtitle) {
    SummaryPrint(printer, grid, lastRow, lastCol, body, subtitle).run();
}
