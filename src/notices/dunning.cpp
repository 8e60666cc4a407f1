/*
 * Produces payment notices for unpaid charges, from the choice of households to the drawn page.
 * The node functions supply the trees of buildings, rooms and charge items; the chosen keys go to
 * BuildDunningTable, which copies the owed rows into a work table. DunningHouseholds then fixes
 * the order of the sheets, and DunningSheetOf or ReadDunningSheets gathers each household's rows
 * into lines and totals for DrawDunningPage. The work table's name links these steps, so the table
 * has to exist until the last sheet is read.
 */
#include "notices/dunning.h"
#include "ledger/states.h"
#include "common/capitals.h"
#include "common/db.h"
#include "common/key_list.h"
#include "common/notice_painter.h"
#include "common/session.h"
#include "common/text_order.h"
#include "common/year_month.h"
#include <QHash>
#include <QSqlQuery>
#include <cmath>

namespace {

// Sorting by length before text puts number-like parts in numeric order: "2" (length 1) comes
// before "10" (length 2), which plain text order would reverse. The query using it must give 楼表
// the alias l.
const QString kDunningOrder = QStringLiteral("length(COALESCE(l.地址1,'')), l.地址1 NULLS FIRST, length(COALESCE(l.地址2,'')), "
                                             "l.地址2 NULLS FIRST, length(COALESCE(l.地址3,'')), l.地址3 NULLS FIRST, "
                                             "length(COALESCE(l.地址4,'')), l.地址4 NULLS FIRST");

// The chosen households' rows of WYZJ w, the keys bound as one value. The households are picked
// from their own table and joined: "= ANY" of thousands of keys on WYZJ made PostgreSQL walk its
// household index key by key, which no parallel worker shares. A key listed twice is joined
// once; one of no household selects nothing (its rows had no sheet either).
QString DunningChosen(const Dialect& d) {
    return QStringLiteral("w.ZH_ID IN (SELECT y.ZH_ID FROM 业主表 y WHERE %1)").arg(KeyListIn(d, QStringLiteral("y.ZH_ID")));
}

}  // namespace

// L_ID ends the sort, so buildings with equal addresses keep a fixed order.
QList<DunningNode> DunningBuildings(Db& db, const QString& officeCode) {
    QList<DunningNode> out;
    QSqlQuery q = db.exec(QStringLiteral("SELECT l.L_ID, %1 FROM 楼表 l WHERE l.管理处 = ? ORDER BY %2, l.L_ID")
                              .arg(AddressSql(QStringLiteral("l")), kDunningOrder),
                          {officeCode});
    while (q.next()) out << DunningNode{QStringLiteral("ID") + q.value(0).toString(), q.value(1).toString(), {}};
    return out;
}

// Leaves out households whose charging starts after the cutoff month. Months are compared as year
// * 12 + month: cutoff "202403" gives 24291, and a start of "2024-04-01" gives 24292, so that
// household is skipped. A start date shorter than 7 characters can't be placed and keeps the
// household in the list. An invalid cutoff throws before any query.
QList<DunningNode> DunningRooms(Db& db, qint64 buildingId, const QString& cutoffMonth) {
    if (!YearMonth::IsValid(cutoffMonth))
        throw std::invalid_argument(QStringLiteral("截止日期“%1”不是有效的年月").arg(cutoffMonth).toStdString());
    const int cutoff = cutoffMonth.left(4).toInt() * 12 + cutoffMonth.right(2).toInt();
    QList<DunningNode> out;
    QSqlQuery q = db.exec(QStringLiteral("SELECT s.室, s.字, y.ZH_ID, y.姓名, y.开始收费日期 FROM 室表 s JOIN 业主表 y ON y.S_ID = s.S_ID "
                                         "WHERE y.说明 = '新进户' AND s.L_ID = ? ORDER BY length(COALESCE(s.室,'')), s.室 NULLS FIRST, y.ZH_ID"),
                          {buildingId});
    while (q.next()) {
        const QString from = q.value(4).toString().trimmed();
        if (from.size() >= 7) {
            const int index = from.left(4).toInt() * 12 + from.mid(5, 2).toInt();
            if (index > cutoff) continue;
        }
        const QString name = q.value(3).toString();
        out << DunningNode{q.value(2).toString() + QStringLiteral("S"),
                           q.value(0).toString() + q.value(1).toString() + QStringLiteral("室 (") +
                               (name.isEmpty() ? QStringLiteral(" ") : name) + QStringLiteral(")"),
                           {}};
    }
    return out;
}

// Builds the two levels in one pass: a new parent starts when the category differs from the last
// one, which works because the rows come sorted by category. A NULL category reads as an empty
// text and shares its node with empty ones. Items with an end date are left out.
QList<DunningNode> DunningItemTree(Db& db) {
    QList<DunningNode> out;
    QSqlQuery q = db.exec(QStringLiteral("SELECT 收费类别, DH, XM FROM SETUPSFXM WHERE COALESCE(终止日期, '') = '' "
                                         "ORDER BY 收费类别 NULLS FIRST, DH"));
    while (q.next()) {
        const QString category = q.value(0).toString();
        if (out.isEmpty() || out.last().text != category) out << DunningNode{QStringLiteral("L") + category, category, {}};
        out.last().children << DunningNode{QStringLiteral("X") + q.value(1).toString(), q.value(2).toString(), {}};
    }
    return out;
}

// Copies the chosen households' owed rows up to the cutoff month and hands the table to the
// caller. With cutoff 202403, a row of 202402 stays and one of 202404 isn't selected; a row
// without a valid month is selected, counted and deleted. The bound values must keep the order of
// the conditions: households, items, cutoff. `withoutMonth` may be null when the count isn't
// wanted.
std::unique_ptr<WorkTable> BuildDunningTable(Db& db, const DunningRequest& r, qint64* withoutMonth) {
    // The households and items go in as one value each, whatever their number.
    const Dialect& d = db.dialect();
    const QString valid = ledger::states::ValidChargeMonth(QStringLiteral("w"));
    // The columns the sheets read: a copy of the rows' other columns only took time. A month
    // stored with spaces around it is shown and ordered as that month. The rows of no valid
    // month are read in the same pass, counted and dropped: they are in no month.
    auto table = std::make_unique<WorkTable>(
        db, QStringLiteral("催缴工作表"),
        QStringLiteral("SELECT w.ZJ_ID, w.ZH_ID, w.ZJ_LX, %4 AS ZJ_CNY, w.ZJ_JE FROM WYZJ w WHERE %1 AND %2 AND %3 AND (%4 <= ? OR %4 IS NULL)")
            .arg(DunningChosen(d), TextListIn(d, QStringLiteral("w.ZJ_LX")), ledger::states::Owed(QStringLiteral("w")), valid),
        QVariantList{KeyListValue(d, r.households), TextListValue(d, r.itemCodes), r.cutoffMonth});
    const qint64 undated = db.scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE ZJ_CNY IS NULL").arg(table->name())).toLongLong();
    if (undated) db.exec(QStringLiteral("DELETE FROM %1 WHERE ZJ_CNY IS NULL").arg(table->name()));
    if (withoutMonth) *withoutMonth = undated;
    // The sheets read the table household by household.
    db.exec(QStringLiteral("CREATE INDEX %1_zh ON %1 (ZH_ID)").arg(table->name()));
    return table;
}

bool LateFeeRatesExist(Db& db, const QStringList& itemCodes) {
    return db.exists(QStringLiteral("SELECT 1 FROM 滞纳金费率 WHERE ") + TextListIn(db.dialect(), QStringLiteral("代号")),
                     {TextListValue(db.dialect(), itemCodes)});
}

// Returns one entry per household of the work table, ordered by building address and then room,
// with the same length-first sort as the trees. The position in this list is the index that
// ReadDunningSheets works with. The table name is inserted into the text because SQL can't bind a
// name as a value.
QList<DunningHousehold> DunningHouseholds(Db& db, const QString& table) {
    QList<DunningHousehold> out;
    QSqlQuery q = db.exec(
        QStringLiteral("SELECT w.ZH_ID, %1 || COALESCE(s.室,'') || COALESCE(s.字,''), "
                       "COALESCE(l.地址1_ENG,'') || COALESCE(l.字1_ENG,'') || COALESCE(l.地址2_ENG,'') || COALESCE(l.字2_ENG,'') || "
                       "COALESCE(l.地址3_ENG,'') || COALESCE(l.字3_ENG,'') || COALESCE(l.地址4_ENG,'') || COALESCE(l.字4_ENG,'') || "
                       "COALESCE(s.字_ENG,'') || COALESCE(s.室_ENG,''), y.姓名 "
                       "FROM (SELECT DISTINCT ZH_ID FROM %2) w JOIN 业主表 y ON y.ZH_ID = w.ZH_ID JOIN 室表 s ON s.S_ID = y.S_ID JOIN 楼表 l ON l.L_ID = s.L_ID "
                       "ORDER BY %3, length(COALESCE(s.室,'')), s.室 NULLS FIRST, w.ZH_ID")
            .arg(AddressSql(QStringLiteral("l")), table, kDunningOrder));
    while (q.next())
        out << DunningHousehold{q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString()};
    return out;
}

namespace {
struct ItemNames {
    QString XM, XM_ENG;
};
// The items' names, read once: carried on every row, they were most of what a sheet's read
// sent and converted.
QHash<QString, ItemNames> DunningItemNames(Db& db) {
    QHash<QString, ItemNames> out;
    QSqlQuery q = db.exec(QStringLiteral("SELECT DH, XM, XM_ENG FROM SETUPSFXM"));
    while (q.next()) out.insert(q.value(0).toString(), ItemNames{q.value(1).toString(), q.value(2).toString()});
    return out;
}

// A receivable of the sheet (ZH_ID, ZJ_LX, ZJ_CNY, ZJ_JE): lines follow the items, entries
// their months. A row of an item that has no SETUPSFXM row is on no sheet.
void AddDunningEntry(DunningSheetData& s, const QSqlQuery& q, const QHash<QString, ItemNames>& items) {
    // Rows must arrive sorted by item, since a row is compared with the last line alone. Charges
    // of 100 for 202401 and 50.5 for 202402 give the months text "202401[100.00] 202402[50.50]"
    // and a total of 150.50. The space between entries is where WrapDunningMonths later splits the
    // text.
    const auto names = items.constFind(q.value(1).toString());
    if (names == items.constEnd()) return;
    const Money amount = Money::FromVariant(q.value(3));
    const QString entry = q.value(2).toString() + u'[' + amount.toString(2) + u']';
    if (s.lines.isEmpty() || s.lines.last().XM != names->XM)
        s.lines << DunningLine{names->XM, names->XM_ENG, entry, amount};
    else {
        s.lines.last().months += u' ' + entry;
        s.lines.last().total += amount;
    }
    s.total += amount;
}

// The caller completes the WHERE with its choice of households and appends the order. ZH_ID leads
// that order because ReadDunningSheets expects a household's rows together.
const QString kDunningSheetRows = QStringLiteral("SELECT w.ZH_ID, w.ZJ_LX, w.ZJ_CNY, w.ZJ_JE FROM %1 w WHERE ");
const QString kDunningSheetOrder = QStringLiteral(" ORDER BY w.ZH_ID, w.ZJ_LX, w.ZJ_CNY, w.ZJ_ID");
}  // namespace

DunningSheetData DunningSheetOf(Db& db, const QString& table, const DunningHousehold& h) {
    DunningSheetData s{h.姓名, h.DZ, h.DZ_ENG, {}, {}};
    const QHash<QString, ItemNames> items = DunningItemNames(db);
    QSqlQuery q = db.exec(kDunningSheetRows.arg(table) + QStringLiteral("w.ZH_ID = ?") + kDunningSheetOrder, {h.household});
    while (q.next()) AddDunningEntry(s, q, items);
    return s;
}

// Hands over the sheets of positions first to last - 1 in list order; `last` must not exceed the
// size of the list. Positions 0 to 1199 take three statements, of 500, 500 and 200 households.
// When the callback returns false, reading stops and the result is false.
bool ReadDunningSheets(Db& db, const QString& table, const QList<DunningHousehold>& households, int first, int last,
                       const std::function<bool(int, const DunningSheetData&)>& sheet) {
    // A few hundred households a statement: one statement per sheet is what made long
    // runs slow, and one for the whole office would hold every sheet in memory.
    constexpr int kChunk = 500;
    const QHash<QString, ItemNames> items = DunningItemNames(db);
    for (int from = std::max(first, 0); from < last; from += kChunk) {
        const int to = std::min(last, from + kChunk);
        QHash<qint64, DunningSheetData> read;
        QList<qint64> ids;
        for (int i = from; i < to; ++i) {
            const DunningHousehold& h = households[i];
            // Entered before the rows are read, so a household without rows still gets its sheet,
            // with no lines.
            read.insert(h.household, DunningSheetData{h.姓名, h.DZ, h.DZ_ENG, {}, {}});
            ids << h.household;
        }
        QSqlQuery q = db.exec(kDunningSheetRows.arg(table) + KeyListIn(db.dialect(), QStringLiteral("w.ZH_ID")) + kDunningSheetOrder,
                              {KeyListValue(db.dialect(), ids)});
        // The rows come household by household: each household's sheet is looked up once.
        qint64 at = 0;
        // Points into `read`. The lookups below find households already entered, so they add
        // nothing that could move the entries while the pointer is in use. The null test covers
        // the first row, whatever its key.
        DunningSheetData* current = nullptr;
        while (q.next()) {
            const qint64 household = q.value(0).toLongLong();
            if (!current || household != at) {
                at = household;
                current = &read[household];
            }
            AddDunningEntry(*current, q, items);
        }
        for (int i = from; i < to; ++i)
            if (!sheet(i, read.value(households[i].household))) return false;
    }
    return true;
}

// An unknown office gives a DunningOffice with its default values. The values are assigned by
// position, so the columns of the SELECT must follow the order of its members.
DunningOffice DunningOfficeOf(Db& db, const QString& officeCode) {
    DunningOffice o;
    QSqlQuery q = db.exec(QStringLiteral("SELECT 办公地址, 办公地址_ENG, Gyd_name, GYD_Name_eng, 联系电话1, 单位名称, 开户银行, 银行账号 "
                                         "FROM 设置管理处 WHERE GYD_DH = ?"),
                          {officeCode});
    if (q.next())
        o = {q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString(),
             q.value(4).toString(), q.value(5).toString(), q.value(6).toString(), q.value(7).toString()};
    return o;
}

namespace {
// Size of the box for months and amounts, in twips, the unit of the page coordinates below.
constexpr double kMonthBoxWidth = 6105, kMonthBoxHeight = 645;
constexpr double kTwipsPerInch = 1440;
const QString kDefaultDunningFont = QStringLiteral("宋体");

// Converts millimetres to twips by way of inches: a text 25.4 mm wide gives 1440.
double TwipsWidth(const QString& font, double points, const QString& text) {
    return NoticeTextWidthMm(font, points, text) / 25.4 * kTwipsPerInch;
}
}  // namespace

// Fits the months text into the box by reducing the font size first and then breaking between
// entries. A text that fits on one line, an empty one included, comes back unbroken at the given
// size. The caller has to draw with the returned size, since the line breaks were measured at it.
DunningWrap WrapDunningMonths(const QString& months, const QString& fontName, double points) {
    DunningWrap w{points, {}};
    if (TwipsWidth(fontName, points, months) <= kMonthBoxWidth) {
        w.lines << months;
        return w;
    }
    const QStringList entries = months.split(u' ', Qt::SkipEmptyParts);
    // Counts how many entries, from the first on, fit on one line. It starts at 1, so an entry
    // wider than the box still counts as a line and the division in linesNeeded has no zero
    // divisor.
    auto perLine = [&](double pt) {
        int k = 1;
        QString line;
        for (int i = 0; i < entries.size(); ++i) {
            line += entries[i] + u' ';
            if (TwipsWidth(fontName, pt, line) > kMonthBoxWidth) break;
            k = i + 1;
        }
        return k;
    };
    // An estimate that takes the first line's count for all lines: 10 entries at 3 a line need 4.
    auto linesNeeded = [&](double pt) { return int(std::ceil(double(entries.size()) / perLine(pt))); };
    // Smallest size used: 4 points.
    while (w.points > 4 && linesNeeded(w.points) * NoticeTextHeightMm(fontName, w.points) / 25.4 * kTwipsPerInch >= kMonthBoxHeight)
        w.points -= 1;
    QString line;
    for (const QString& e : entries) {
        const QString next = line + e + u' ';
        // The test for an empty line lets a single entry wider than the box stand on its own,
        // without an empty line before it.
        if (!line.isEmpty() && TwipsWidth(fontName, w.points, next) > kMonthBoxWidth) {
            w.lines << line;
            line = e + u' ';
        } else line = next;
    }
    if (!line.isEmpty()) w.lines << line;
    return w;
}

// Draws one sheet on a fixed form, with positions in twips. Captions are black; the filled-in data
// is black on paper and blue otherwise, so the two can be told apart on screen. The helpers set
// font, size, weight and colour on each call because the painter keeps them from one text to the
// next.
void DrawDunningPage(NoticePainter& t, const DunningSheetData& s, const DunningOffice& o, bool paper) {
    const QColor fixedColor = Qt::black, dataColor = paper ? Qt::black : QColor(Qt::blue);
    auto text = [&](double x, double y, const QString& value, const QString& font, double pt, bool bold, bool data) {
        t.setFontName(font);
        t.setFontSize(pt);
        t.setFontBold(bold);
        t.setColor(data ? dataColor : fixedColor);
        t.printAt(x, y, value);
    };
    // The font has to be set before the width is measured. Between 3780 and 7095, a text 1000 wide
    // starts at 4937.5.
    auto centred = [&](double x1, double x2, double y, const QString& value, const QString& font, double pt, bool bold) {
        t.setFontName(font);
        t.setFontSize(pt);
        t.setFontBold(bold);
        t.setColor(fixedColor);
        t.printAt((x1 + x2 - t.textWidth(value)) / 2, y, value);
    };
    // Here x is the right edge, so amounts of different lengths end at the same place.
    auto right = [&](double x, double y, const QString& value, const QString& font, double pt, bool bold) {
        t.setFontName(font);
        t.setFontSize(pt);
        t.setFontBold(bold);
        t.setColor(dataColor);
        t.printAt(x - t.textWidth(value), y, value);
    };
    const QString song = QStringLiteral("宋体"), you = QStringLiteral("幼圆"), hei = QStringLiteral("黑体"), def = kDefaultDunningFont;
    t.setColor(fixedColor);
    const double rules[13][4] = {{990, 3000, 10230, 3000}, {990, 3480, 10230, 3480}, {990, 3000, 990, 9000},
                                 {10230, 3000, 10230, 9000}, {5910, 3000, 5910, 3480}, {990, 3990, 10230, 3990},
                                 {2910, 3480, 2910, 6210}, {9060, 3480, 9060, 6990}, {990, 4710, 10230, 4710},
                                 {990, 5460, 10230, 5460}, {990, 6210, 10230, 6210}, {990, 6990, 10230, 6990},
                                 {990, 9000, 10230, 9000}};
    for (const auto& r : rules) t.line(r[0], r[1], r[2], r[3]);

    centred(3780, 7095, 780, gCompanyName, you, 12, true);
    centred(3180, 7800, 1050, gCompanyNameEng, song, 10.5, false);
    text(4545, 1500, QStringLiteral("催 缴 通 知"), hei, 15, true, false);
    text(4485, 1800, QStringLiteral("Payment Notice"), you, 12, true, false);
    text(990, 2280, QStringLiteral("尊敬的业主，您有以下的款项尚未支付，请您在收到本通知后，即到我服务中心缴纳。谢谢！"), song, 10.5, false, false);
    text(990, 2550, QStringLiteral("The respected owner, you have the following found not yet paid, please pay the fee as soon as possible"),
         def, 9, false, false);
    text(990, 2730, QStringLiteral("after you receiving this notice. Thanks!"), def, 9, false, false);
    // `cn` picks the font and size: 宋体 at 10.5 points for the Chinese captions, the default font
    // at 9 for the English ones.
    const struct { double x, y; const char* s; bool cn; bool bold; } fixed[] = {
        {1080, 3060, "业主：", true, false},       {1080, 3270, "Owner:", false, false},
        {6000, 3060, "地址：", true, false},       {6000, 3270, "Address:", false, false},
        {1785, 3540, "项目", true, false},         {1815, 3780, "Item", false, false},
        {4920, 3540, "尚未缴款的月份及金额", true, false}, {4575, 3750, "Not yet pays for month & amount", false, false},
        {9390, 3540, "金 额", true, false},        {9390, 3780, "Amount", false, false},
        {1065, 6420, "合计(大写)：", true, true},   {1080, 6690, "Sum total (capital letter) :", false, false},
        {1080, 7110, "备注：缴费地址", true, false}, {1080, 7350, "Note: Payment Address", false, false},
        {1080, 7620, "联系电话：", true, false},    {1080, 7890, "Telephone:", false, false},
        {1080, 8220, "银行账号：", true, false},    {1080, 8460, "Bank account:", false, false}};
    for (const auto& f : fixed) text(f.x, f.y, QString::fromUtf8(f.s), f.cn ? song : def, f.cn ? 10.5 : 9, f.bold, false);

    text(1710, 3120, s.姓名, song, 10.5, true, true);
    text(6750, 3060, s.DZ, def, 9, false, true);
    text(6750, 3270, s.DZ_ENG, def, 9, false, true);
    // For each item row, the y of the item name, its English name, the months and the amount. The
    // rows lie between the rules at 3990, 4710, 5460 and 6210, so moving a rule means moving these
    // too.
    const double lineY[3][4] = {{4080, 4350, 4050, 4230}, {4830, 5100, 4770, 4950}, {5580, 5850, 5520, 5700}};
    const double monthX[3] = {2985, 2970, 2970};
    // The form has three item rows, hence the bound of 3; a sheet with fewer lines leaves the rest
    // blank.
    for (int i = 0; i < 3 && i < s.lines.size(); ++i) {
        const DunningLine& l = s.lines[i];
        text(1080, lineY[i][0], l.XM, def, 9, false, true);
        text(1080, lineY[i][1], l.XM_ENG, def, 9, false, true);
        t.setColor(dataColor);
        if (paper) {
            const DunningWrap w = WrapDunningMonths(l.months, def, 9);
            t.setFontName(def);
            t.setFontSize(w.points);
            t.setFontBold(false);
            // Measured after the size from the wrap is set, as the line spacing depends on it.
            const double h = t.textHeight();
            for (int k = 0; k < w.lines.size(); ++k) t.printAt(monthX[i], lineY[i][2] + k * h, w.lines[k]);
        } else {
            // On screen Qt wraps the text at a fixed 9 points and clips it to the box. This goes
            // past NoticePainter's coordinates, so twips are converted to pixels here: at 96 dpi,
            // 2985 becomes 199. save and restore keep the clip and the font from affecting later
            // texts.
            QPainter& p = t.painter();
            const double scale = p.device()->logicalDpiX() / kTwipsPerInch;
            p.save();
            p.setFont(NoticeFont(def, 9));
            p.setPen(dataColor);
            const QRectF box(monthX[i] * scale, lineY[i][2] * scale, kMonthBoxWidth * scale, kMonthBoxHeight * scale);
            p.setClipRect(box);
            p.drawText(box, Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, l.months);
            p.restore();
        }
        right(10125, lineY[i][3], l.total.toString(2), def, 9, false);
    }
    const QString total = s.total.toString(2);
    // A sheet without lines shows no total at all instead of a zero amount in words and figures.
    text(2460, 6420, s.lines.isEmpty() ? QString() : AmountInChineseCapitals(total), song, 10.5, true, true);
    right(10125, 6540, s.lines.isEmpty() ? QString() : total, song, 9, true);
    text(2640, 7140, o.address, def, 9, false, true);
    text(3090, 7350, o.addressEng, def, 9, false, true);
    // The phone number is printed twice, next to the Chinese and the English caption.
    text(2040, 7650, o.phone, def, 9, false, true);
    text(2040, 7890, o.phone, def, 9, false, true);
    text(2400, 8220, o.holder, def, 9, false, true);
    text(2400, 8460, o.bank, def, 9, false, true);
    text(5760, 8460, o.account, def, 9, false, true);
    text(7410, 9090, o.name, def, 9, false, true);
    text(7410, 9300, o.nameEng, def, 9, false, true);
}
