/*
 * Reads two change histories of a room, lays them side by side as text rows, and puts a grid
 * filled with such rows on a worksheet or on ruled paper. The outputs take their texts and column
 * widths from the grid, not from the database, so they count on heading rows 0 and 1 and on data
 * from row 2. Printing and the rows-per-page query both go through MeasureLedger and
 * LedgerRowsThatFit, which keeps the row count and the drawn ruling in step.
 */
#include "reports/ledgers/room_ledger.h"
#include <QRect>
#include "common/clock.h"
#include "common/db.h"
#include "common/flex_grid.h"
#include "common/text_order.h"
#include "common/twips_printer.h"
#include "common/values.h"
#include "property/room_entry.h"
#include "reports/frame/report_frame.h"
#include <QSqlQuery>
#include <algorithm>
#include <cmath>

// A room without a 室 sorts as an empty text, and S_ID settles ties, so rooms of the same name keep
// a fixed order from one load to the next.
QList<LedgerRoom> LoadLedgerRooms(Db& db, qint64 lId) {
    QSqlQuery q = db.exec(QStringLiteral("SELECT S_ID, 室 FROM 室表 WHERE L_ID = ? ORDER BY ")
                              + NaturalOrderSql(QStringLiteral("COALESCE(室, '')")) + QStringLiteral(", S_ID"),
                          {lId});
    QList<LedgerRoom> out;
    while (q.next()) out << LedgerRoom{q.value(0).toLongLong(), TextOf(q.value(1))};
    return out;
}

// Text without a readable day gives an empty result. The time is what follows the ten characters
// of the date and one separator: "2020-05-06 14:30:00" gives "14:30:00", while "2020-05-06
// 00:00:00" or a bare date shows the day alone. Testing the start of the time also drops a
// midnight that carries fractions of a second.
QString LedgerDateText(const QVariant& stored) {
    const QString day = ReportDay(stored);
    if (day.isEmpty()) return {};
    const QString text = TextOf(stored).trimmed();
    const QString time = text.size() > 10 ? text.mid(11).trimmed() : QString();
    return time.isEmpty() || time.startsWith(QLatin1String("00:00:00")) || time == QLatin1String("00:00")
               ? day
               : day + u' ' + time;
}

std::vector<QStringList> LoadRoomLedger(Db& db, qint64 sId, const QList<NatureEntry>& natures) {
    std::vector<QStringList> rows;
    // Grows the ledger up to row k, numbering new rows from 1. The reference it returns lasts only
    // until the next growth of the vector, so it is fetched anew for each record read.
    const auto row = [&rows](size_t k) -> QStringList& {
        while (rows.size() <= k) rows.push_back({QString::number(rows.size() + 1), {}, {}, {}, {}, {}});
        return rows[k];
    };
    // Both histories in one read: the nature changes (kind 0), then the household changes. The
    // clerk clicks room after room: the statement is prepared once and kept.
    const QList<QVariantList> read = db.readReused(QStringLiteral("SELECT 0 AS kind, GG_GGRQ AS day, FWXZ_DH AS what, NULL AS who, NULL AS note,"
                                         " GG_ID AS id FROM WYXZ_GG WHERE S_ID = ?"
                                         // A change that names no occupant (the program's own changes keep
                                         // the household's key) shows the household's name.
                                         " UNION ALL SELECT 1, g.变更日期, g.说明, g.BG_xzh,"
                                         " CASE WHEN COALESCE(g.备注, '') = '' THEN y.姓名 ELSE g.备注 END, g.ID"
                                         " FROM 业主信息变更 g LEFT JOIN 业主表 y ON y.ZH_ID = g.ZH_ID WHERE g.S_ID = ?"
                                         " ORDER BY kind, day NULLS FIRST, id"),
                          {sId, sId});
    // Each history has its own counter and fills from the top. With three nature changes and one
    // household change there are three rows: the nature loop makes rows 1 to 3, then the household
    // change goes into row 1 beside the first nature change, and columns 3 to 5 of the other two
    // stay empty.
    size_t natureRows = 0, changeRows = 0;
    for (const QVariantList& v : read) {
        if (v[0].toInt() == 0) {
            QStringList& r = row(natureRows++);
            r[1] = LedgerDateText(v[1]);
            // A null code, or one the nature list lacks, leaves the nature cell empty but keeps
            // the row with its date.
            if (!v[2].isNull()) {
                const QString code = TextOf(v[2]);
                const auto it =
                    std::find_if(natures.cbegin(), natures.cend(), [&](const NatureEntry& e) { return e.code == code; });
                if (it != natures.cend()) r[2] = it->text();
            }
        } else {
            QStringList& r = row(changeRows++);
            r[3] = LedgerDateText(v[1]);
            r[4] = TextOf(v[2]);
            // Only a null BG_xzh falls through to the note column, where the query has already put
            // the household's name in place of an empty 备注.
            r[5] = !v[3].isNull() ? TextOf(v[3]) : TextOf(v[4]);
        }
    }
    // A room without changes still gets one row, here without a number, so the grid keeps a body
    // row to show and print.
    if (rows.empty()) rows.push_back({QString(), {}, {}, {}, {}, {}});
    return rows;
}

// The first four sheet rows are written here: three title lines and the upper heading. The rest
// comes from the grid, shifted down by three rows.
XlsxSheet RoomLedgerSheet(const FlexGrid& grid, const QString& unitName, const QString& building, const QString& room) {
    XlsxSheet sheet(QStringLiteral("台帐表"));
    const int cols = 6;
    // A column of width 0 is passed over and keeps the sheet's own default width.
    for (int c = 0; c < std::min(cols, grid.cols()); ++c)
        if (grid.colWidth(c) > 0) sheet.setColumnWidth(c, grid.colWidth(c) / 100);
    sheet.setText(0, 0, unitName);
    sheet.setText(1, 0, QStringLiteral("楼室台帐"));
    sheet.setText(2, 0, QStringLiteral("【") + building + QStringLiteral("】　 ") + room);
    for (int r = 0; r < 3; ++r) sheet.mergeCells({r, 0, r, cols - 1});
    sheet.setText(3, 0, QStringLiteral("序"));
    sheet.setText(3, 1, QStringLiteral("房屋性质变更"));
    sheet.setText(3, 3, QStringLiteral("住户变更"));
    // 序 spans both heading rows, while the two group headings span their columns in the upper row
    // only. The lower row of titles comes from grid row 1.
    sheet.mergeCells({3, 0, 4, 0});
    sheet.mergeCells({3, 1, 3, 2});
    sheet.mergeCells({3, 3, 3, 5});
    // Grid row r goes to sheet row r + 3 (0-based): its second heading row to row 5 of the sheet.
    for (int r = 1; r < grid.rows(); ++r)
        for (int c = 0; c < cols && c < grid.cols(); ++c)
            if (r > 1 || c > 0) sheet.setValue(r + 3, c, grid.textMatrix(r, c));
    // The last grid row, rows() - 1, lands on sheet row rows() + 2. A grid of 3 rows therefore
    // ends at sheet row 5, and the formats run that far.
    const int last = grid.rows() + 2;
    for (int r = 0; r <= last; ++r)
        for (int c = 0; c < cols; ++c) {
            XlsxFormat& f = sheet.format(r, c);
            if (r <= 3) {
                f.hAlign = XlsxHAlign::Center;
                f.vAlign = XlsxVAlign::Center;
            }
            f.fontSize = r == 0 ? 18 : r <= 2 ? 12 : 10.5;
            // Borders begin at the upper heading row, so the three title lines above it stay
            // unruled.
            f.border = r >= 3;
        }
    return sheet;
}

namespace {
// Lengths in the printer's units: W and H are a character's width and a line's height in the body
// font, and W also serves as the left margin. top() is where the ruling starts, below the title
// and subtitle.
struct LedgerMeasures {
    double W = 0, H = 0, titleHeight = 0, smallTitleHeight = 0;
    double top() const { return 3 * titleHeight + 2 * smallTitleHeight; }
};

// Text is measured in the font set last, so the order of the font calls matters. The printer is
// left with the small title font, and whoever draws next has to set its own.
LedgerMeasures MeasureLedger(TwipsPrinter& p, const QString& fontName, double fontSize, const QString& title) {
    LedgerMeasures m;
    p.setFont(fontName, fontSize);
    m.W = p.textWidth(QStringLiteral("是"));
    m.H = p.textHeight(QStringLiteral("室"));
    p.setFont(kSongTi, 16);
    m.titleHeight = p.textHeight(title);
    p.setFontSize(10);
    m.smallTitleHeight = p.textHeight(title);
    return m;
}

// Solves top + 1.5 H * (R + 2.2) + H <= pageHeight for R, the 2 being the heading rows. With H =
// 200, top = 1000 and a page of 16000, 14800 / 300 - 2.2 = 47.1 gives 47 rows: the foot then
// starts at 15760 and ends at 15960, while a 48th row would push it past the page.
int LedgerRowsThatFit(const LedgerMeasures& m, double pageHeight) {
    // The foot stands 0.3 H below the ruling and is one line high.
    const int r = int(std::floor((pageHeight - m.top() - m.H) / (1.5 * m.H) - 2.2));
    return std::max(1, r);
}
}  // namespace

int LedgerRowsPerPage(QPrinter& printer, const QString& fontName, double fontSize) {
    TwipsPrinter p(printer);
    return LedgerRowsThatFit(MeasureLedger(p, fontName, fontSize, QStringLiteral("楼 室 台 帐")), p.printableHeight());
}

bool PrintLedgerPages(QPrinter& printer, const FlexGrid& grid, const QString& title, const QString& subtitle,
                      const QString& fontName, double fontSize) {
    // Refuses a grid of headings alone before any drawing starts on the printer.
    if (grid.rows() <= 2) return false;
    TwipsPrinter p(printer);
    const LedgerMeasures m = MeasureLedger(p, fontName, fontSize, title);
    const int R = LedgerRowsThatFit(m, p.printableHeight());
    const double W = m.W, H = m.H, Y0 = m.top(), row = 1.5 * H;
    std::vector<double> C;
    double T = 0;
    for (int n = 0; n < grid.cols(); ++n) {
        C.push_back(grid.colWidth(n));
        T += C.back();
    }
    // Left edge of column n, counted from the margin W. Passing the number of columns gives the
    // right edge of the table, which the group bounds and vertical lines make use of.
    const auto colLeft = [&C, W](int n) {
        double x = W;
        for (int i = 0; i < n; ++i) x += C[size_t(i)];
        return x;
    };
    // The upper headings are the grid's own first header row: a heading merged over several
    // columns prints once over them (the first column's stands in its second row).
    struct LedgerGroup {
        double left, right;
        QString text;
    };
    std::vector<LedgerGroup> groups;
    for (int n = 1; n < int(C.size());) {
        const QRect cell = grid.mergedCell(0, n);
        // Only a merge that stays within row 0 is taken as a group; a taller cell counts for its
        // single column. The clamp keeps the end at n or beyond, so the loop moves on. With the
        // room ledger's headings this gives two groups, columns 1 to 2 and 3 to 5.
        const int last = cell.height() == 1 ? std::clamp(cell.right(), n, int(C.size()) - 1) : n;
        groups.push_back({colLeft(n), colLeft(last + 1), grid.textMatrix(0, n).trimmed()});
        n = last + 1;
    }

    const auto head = [&] {
        p.setFont(kSongTi, 16);
        p.printText((W + T - p.textWidth(title)) / 2, m.titleHeight, title);
        p.setFontSize(10);
        p.printText((W + T - p.textWidth(subtitle)) / 2, 3 * m.titleHeight, subtitle);
        p.line(W, Y0, W + T, Y0);
        // The ruling covers two heading rows and R body rows whatever the number of records, so a
        // short last page is ruled in full.
        for (int k = 1; k <= R + 2; ++k) p.line(W, Y0 + row * k, W + T, Y0 + row * k);
        p.line(W, Y0, W, Y0 + row);
        // In the upper heading row the vertical lines stand at group bounds only, so that none
        // cuts through a heading that spans columns. Below it there is one at every column.
        for (const LedgerGroup& g : groups) p.line(g.left, Y0, g.left, Y0 + row);
        p.line(W + T, Y0, W + T, Y0 + row);
        p.line(W, Y0 + row, W, Y0 + row * (R + 2));
        for (int n = 0; n < int(C.size()); ++n) p.line(colLeft(n + 1), Y0 + row, colLeft(n + 1), Y0 + row * (R + 2));
        // The body font stays set when the heading is done; the foot and the data rows print in it
        // without setting a font themselves.
        p.setFont(fontName, fontSize);
        for (const LedgerGroup& g : groups)
            p.printText(g.left + (g.right - g.left - p.textWidth(g.text)) / 2, Y0 + H / 4, g.text);
        for (int n = 0; n < int(C.size()); ++n) {
            const QString t = grid.textMatrix(1, n);
            p.printText(colLeft(n) + (C[size_t(n)] - p.textWidth(t)) / 2, Y0 + H / 4 + row, t);
        }
    };
    const auto foot = [&](int page) {
        const double y = Y0 + row * (R + 2.2);
        p.printText(W + 100, y, QStringLiteral("打印日期") + Today().toString(QStringLiteral("yyyy-MM-dd")));
        p.printText(T / 3, y, QStringLiteral("审核"));
        p.printText(T / 1.5, y, QStringLiteral("制单"));
        const QString number = QStringLiteral("第%1页 ").arg(page);
        p.printText(W + T - p.textWidth(number), y, number);
    };

    int j = 0, page = 0;
    for (int i = 2; i < grid.rows(); ++i) {
        // A new page starts only when a further row is due, so a count that fills the last page
        // exactly adds no empty page. With R = 40, 85 rows print as 40, 40 and 5.
        if (i == 2 || j == R) {
            if (i > 2) p.newPage();
            head();
            j = 0;
            foot(++page);
        }
        ++j;
        // The body starts two rows, or 3 H, below Y0, and the text sits another H / 4 down, which
        // makes 13 H / 4. j is already raised here, so the first row of a page has j = 1 and no
        // further offset.
        const double y = Y0 + 13 * H / 4 + row * (j - 1);
        for (int n = 0; n < int(C.size()); ++n) p.printText(1.5 * W + colLeft(n) - W, y, grid.textMatrix(i, n));
    }
    p.endDoc();
    return true;
}
