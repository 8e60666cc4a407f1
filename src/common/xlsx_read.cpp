// Reading workbooks: values, formats, merges, widths and heights of each sheet.
#include "common/xlsx.h"
#include "common/xlsx_package.h"
#include <QHash>
#include <QXmlStreamReader>
#include <optional>

using namespace xlsx_detail;

namespace {

// What one workbook may make the reader hold; a crafted file is refused in
// words rather than filling the memory.
class XlsxReadBudget {
public:
    // One budget serves a whole WorkbookReader, so shared strings, styles, drawings and every
    // sheet read through it draw on the same total; nothing resets it between sheets.
    XlsxReadBudget(const QString& path, qint64 maxItems) : path_(path), max_(maxItems) {}
    void spend(qint64 items) {
        // Adding comes before the check, so with a limit of 100 the hundredth item passes and the
        // next one throws.
        used_ += items;
        if (used_ > max_) throw XlsxTooLarge(path_);
    }
    void merge() {
        if (++merges_ > kXlsxMaxMerges) throw XlsxTooLarge(path_);
    }
private:
    QString path_;
    qint64 max_;
    qint64 used_ = 0;
    int merges_ = 0;
};

// Turns a reference such as "AB12" into a row and column counted from 0. The letters are base-26
// digits without a zero: A gives 1, then B gives 1 * 26 + 2 = 28, so the column is 27 and the row
// is 11. On failure row and col keep what the caller put there.
bool ParseCellRef(QStringView ref, int& row, int& col) {
    int i = 0, c = 0;
    while (i < ref.size() && ref[i].isLetter()) {
        c = c * 26 + (ref[i].toUpper().unicode() - u'A' + 1);
        // Checked after every letter, so a long run of letters is refused before c can overflow.
        // XFD, the last column of a sheet, comes to exactly 16384 and passes.
        if (c > 16384) return false;
        ++i;
    }
    // Refuses a reference without letters ("12") or without a row number ("AB").
    if (i == 0 || i == ref.size()) return false;
    bool ok = false;
    int r = ref.mid(i).toInt(&ok);
    if (!ok || r < 1 || r > 1048576) return false;
    row = r - 1;
    col = c - 1;
    return true;
}

// A missing attribute reads as empty and counts as false, the opposite of FlagElement below, where
// a bare element means on.
bool AttrTrue(const QXmlStreamAttributes& a, QLatin1String name) {
    auto v = a.value(name);
    return v == QLatin1String("1") || v == QLatin1String("true");
}

// <b/> is on, <b val="0"/> is off.
bool FlagElement(const QXmlStreamAttributes& a) {
    auto v = a.value(QLatin1String("val"));
    return v.isEmpty() || v == QLatin1String("1") || v == QLatin1String("true");
}

// The text of an <si> or <is> element: its <t> and run texts, without phonetic runs.
QString ReadRichText(QXmlStreamReader& r) {
    QString text;
    // The caller has already read the start tag of the <si> or <is>, so depth starts at 1 and
    // reaches 0 at that element's own end tag, where the reader is left. readElementText and
    // skipCurrentElement consume the end tag of their element themselves, which is why those two
    // branches leave depth alone.
    int depth = 1;
    while (depth > 0 && !r.atEnd()) {
        r.readNext();
        if (r.isStartElement()) {
            if (r.name() == QLatin1String("rPh")) {
                // A phonetic run holds a <t> of its own; skipping the whole element keeps its
                // reading out of the cell's text.
                r.skipCurrentElement();
            } else if (r.name() == QLatin1String("t")) {
                text += r.readElementText();
            } else {
                ++depth;
            }
        } else if (r.isEndElement()) {
            --depth;
        }
    }
    // Unescaping happens once, here, on the joined text. ParseSheet therefore takes shared and
    // inline strings as they come and unescapes just the values it reads from <v> itself.
    return UnescapeCellText(text);
}

QStringList ParseSharedStrings(QIODevice* xml, XlsxReadBudget& budget) {
    QStringList strings;
    QXmlStreamReader r(xml);
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement() && r.name() == QLatin1String("si")) {
            // Spent before the text is read, so the item over the limit is not stored. An empty
            // <si> still adds an entry, because cells refer to strings by their position in this
            // list.
            budget.spend(1);
            strings << ReadRichText(r);
        }
    }
    // A parse error also ends the loop, since atEnd() turns true on it; without this check a
    // broken part would pass as a short list.
    if (r.hasError()) throw XlsxError(QStringLiteral("共享字符串无法读取：") + XmlProblemText(r));
    return strings;
}

// Serves number format ids that the file does not define itself. Ids not listed give a null
// string, which leaves the format's numberFormat empty. numFmtOf in xlsx_replace.cpp holds the
// reverse table, without 14, so "m/d/yy" is written there as a custom format.
QString BuiltinNumberFormat(int id) {
    switch (id) {
    case 1: return QStringLiteral("0");
    case 2: return QStringLiteral("0.00");
    case 3: return QStringLiteral("#,##0");
    case 4: return QStringLiteral("#,##0.00");
    case 9: return QStringLiteral("0%");
    case 10: return QStringLiteral("0.00%");
    case 14: return QStringLiteral("m/d/yy");
    case 49: return QStringLiteral("@");
    default: return {};
    }
}

// A size of 0 or an empty name means the font did not state it; the writing side replaces either
// with the workbook's default font.
struct FontInfo {
    bool bold = false, italic = false;
    double size = 0;
    QString name;
};

// Collects the fonts, fills and borders in one pass and resolves them when an <xf> of cellXfs
// names them by index, which relies on those lists standing before cellXfs, as the format's schema
// orders them. The result is indexed by the s attribute of a cell.
QList<XlsxFormat> ParseStyles(const QByteArray& xml, XlsxReadBudget& budget) {
    QHash<int, QString> numFmts;
    QList<FontInfo> fonts;
    QList<QColor> fills;
    QList<bool> borders;
    QList<XlsxFormat> xfs;
    QXmlStreamReader r(xml);
    // The list being read. Elements of the same name occur elsewhere, such as <xf> in cellStyleXfs
    // or <font> in dxfs; counting those too would shift the positions that cells and xfs refer to.
    QString section;
    while (!r.atEnd()) {
        r.readNext();
        if (r.isEndElement()) {
            auto n = r.name();
            if (n == QLatin1String("fonts") || n == QLatin1String("fills") || n == QLatin1String("borders") ||
                n == QLatin1String("cellXfs") || n == QLatin1String("numFmts") || n == QLatin1String("cellStyleXfs") ||
                n == QLatin1String("dxfs"))
                section.clear();
            continue;
        }
        if (!r.isStartElement()) continue;
        budget.spend(1);
        auto n = r.name();
        auto a = r.attributes();
        if (n == QLatin1String("fonts") || n == QLatin1String("fills") || n == QLatin1String("borders") ||
            n == QLatin1String("cellXfs") || n == QLatin1String("numFmts") || n == QLatin1String("cellStyleXfs") ||
            n == QLatin1String("dxfs")) {
            section = n.toString();
        } else if (section == QLatin1String("numFmts") && n == QLatin1String("numFmt")) {
            numFmts.insert(a.value(QLatin1String("numFmtId")).toInt(), a.value(QLatin1String("formatCode")).toString());
        } else if (section == QLatin1String("fonts")) {
            // An entry is added at the start tag even if nothing follows inside it, so that
            // positions in fonts match the fontId values.
            if (n == QLatin1String("font")) fonts.append(FontInfo());
            else if (fonts.isEmpty()) continue;
            else if (n == QLatin1String("b")) fonts.last().bold = FlagElement(a);
            else if (n == QLatin1String("i")) fonts.last().italic = FlagElement(a);
            else if (n == QLatin1String("sz")) fonts.last().size = a.value(QLatin1String("val")).toDouble();
            else if (n == QLatin1String("name")) fonts.last().name = a.value(QLatin1String("val")).toString();
        } else if (section == QLatin1String("fills")) {
            // An invalid QColor stands for no fill and still takes up its index. A pattern other
            // than solid is skipped together with its colours, so its fgColor cannot pass for a
            // background.
            if (n == QLatin1String("fill")) fills.append(QColor());
            else if (fills.isEmpty()) continue;
            else if (n == QLatin1String("patternFill") && a.value(QLatin1String("patternType")) != QLatin1String("solid"))
                r.skipCurrentElement();
            else if (n == QLatin1String("fgColor") && a.hasAttribute(QLatin1String("rgb"))) {
                // Keeps the last six digits and drops the alpha: "FFCC8800" becomes "#CC8800". A
                // colour given by theme or index has no rgb attribute and leaves the fill invalid.
                QString argb = a.value(QLatin1String("rgb")).toString();
                fills.last() = QColor(QChar(u'#') + argb.right(6));
            }
        } else if (section == QLatin1String("borders")) {
            // A border is reduced to yes or no: one styled side of the four is enough, and a
            // diagonal does not count.
            if (n == QLatin1String("border")) borders.append(false);
            else if (borders.isEmpty()) continue;
            else if ((n == QLatin1String("left") || n == QLatin1String("right") || n == QLatin1String("top") ||
                      n == QLatin1String("bottom")) &&
                     !a.value(QLatin1String("style")).isEmpty() && a.value(QLatin1String("style")) != QLatin1String("none"))
                borders.last() = true;
        } else if (section == QLatin1String("cellXfs")) {
            if (n == QLatin1String("xf")) {
                XlsxFormat f;
                // A missing id reads as 0 and so selects the first entry of its list. The range
                // checks below leave the field at its default when the index lies outside the
                // list.
                int font = a.value(QLatin1String("fontId")).toInt();
                int fill = a.value(QLatin1String("fillId")).toInt();
                int border = a.value(QLatin1String("borderId")).toInt();
                int numFmt = a.value(QLatin1String("numFmtId")).toInt();
                if (font >= 0 && font < fonts.size()) {
                    f.bold = fonts[font].bold;
                    f.italic = fonts[font].italic;
                    f.fontSize = fonts[font].size;
                    f.fontName = fonts[font].name;
                }
                if (fill >= 0 && fill < fills.size()) f.background = fills[fill];
                if (border >= 0 && border < borders.size()) f.border = borders[border];
                // A format code defined in the file wins over the built-in one with the same id.
                f.numberFormat = numFmts.contains(numFmt) ? numFmts.value(numFmt) : BuiltinNumberFormat(numFmt);
                xfs.append(f);
            } else if (n == QLatin1String("alignment") && !xfs.isEmpty()) {
                // <alignment> is a child of the <xf> just appended, so it applies to the last one.
                // Values not listed here, such as "justify", leave the field at its default.
                auto h = a.value(QLatin1String("horizontal"));
                auto v = a.value(QLatin1String("vertical"));
                XlsxFormat& f = xfs.last();
                if (h == QLatin1String("left")) f.hAlign = XlsxHAlign::Left;
                else if (h == QLatin1String("center")) f.hAlign = XlsxHAlign::Center;
                else if (h == QLatin1String("right")) f.hAlign = XlsxHAlign::Right;
                if (v == QLatin1String("top")) f.vAlign = XlsxVAlign::Top;
                else if (v == QLatin1String("center")) f.vAlign = XlsxVAlign::Center;
                else if (v == QLatin1String("bottom")) f.vAlign = XlsxVAlign::Bottom;
                else if (v == QLatin1String("distributed")) f.vAlign = XlsxVAlign::Distributed;
            }
        }
    }
    if (r.hasError()) throw XlsxError(QStringLiteral("样式无法读取：") + XmlProblemText(r));
    return xfs;
}

// Rows come in ascending order and each row's cells in ascending columns, as every writer
// writes them (with gaps, and with or without their references): a row or cell given twice or
// out of order would leave one value silently in place of another, so the sheet is refused.
class SheetOrder {
public:
    explicit SheetOrder(const QString& sheetName) : name_(sheetName) {}
    // A <row>, with its number (from 1) when it gives one.
    void startRow(std::optional<int> number) {
        // before_ takes the row just finished, for enter() to compare with. After row 4 (row_ is
        // 3) an unnumbered <row> becomes row 5, while <row r="4"> gives 3 again and is refused as
        // a duplicate.
        before_ = row_;
        lastCol_ = -1;
        numbered_ = number.has_value();
        enter(number ? *number - 1 : row_ + 1);
    }
    // A <c> at its reference (row, column from 0) or, without one, after the row's last cell:
    // its place.
    std::pair<int, int> cell(const std::optional<std::pair<int, int>>& ref) {
        if (row_ < 0) startRow(std::nullopt);  // a cell before any row: a row of its own
        int col = lastCol_ + 1;
        if (ref) {
            // An unnumbered row was placed provisionally right after the last one. If its first
            // cell is A9, enter(8) moves it to row 9; before_ is unchanged, so the order is still
            // checked against the row before.
            const auto [refRow, refCol] = *ref;
            // A row without a number is the row of its first cell's reference.
            if (!numbered_ && lastCol_ < 0 && refRow != row_) enter(refRow);
            if (refRow != row_)
                refuse(QStringLiteral("第%1行中出现了单元格%2").arg(row_ + 1).arg(XlsxCellName(refRow, refCol)));
            col = refCol;
            if (col == lastCol_) refuse(QStringLiteral("单元格%1重复出现").arg(XlsxCellName(row_, col)));
            if (col < lastCol_)
                refuse(QStringLiteral("单元格%1排在同一行的%2之后").arg(XlsxCellName(row_, col), XlsxCellName(row_, lastCol_)));
        } else if (col >= kXlsxMaxColumns) {
            // A reference was already bounded by ParseCellRef, but a column counted up from the
            // last cell is bounded here; ParseSheet indexes its column mask with the result.
            refuse(QStringLiteral("第%1行的单元格超出工作表的最后一列").arg(row_ + 1));
        }
        lastCol_ = col;
        return {row_, col};
    }
    int row() const { return row_; }

private:
    static constexpr int kMaxRows = 1048576;
    void enter(int row) {
        // before_ is -1 until a second row starts, so the first row passes both comparisons.
        // Messages count rows from 1, as Excel shows them.
        if (row == before_) refuse(QStringLiteral("第%1行重复出现").arg(row + 1));
        if (row < before_) refuse(QStringLiteral("第%1行排在第%2行之后").arg(row + 1).arg(before_ + 1));
        if (row >= kMaxRows) refuse(QStringLiteral("第%1行超出工作表的范围").arg(row + 1));
        row_ = row;
    }
    [[noreturn]] void refuse(const QString& what) const {
        throw XlsxError(QStringLiteral("工作表“%1”无法读取：").arg(name_) + what);
    }
    QString name_;
    int row_ = -1;     // the row being read
    int before_ = -1;  // the row before it
    int lastCol_ = -1;
    bool numbered_ = false;
};

// Fills the sheet in one pass over the stream. Cells refer to strings and xfs by index, so both
// must be loaded first. An empty keep means every column; cells outside it are not stored but told
// to skipped, if that is set.
void ParseSheet(QIODevice* xml, const QStringList& strings, const QList<XlsxFormat>& xfs, XlsxSheet& sheet,
                XlsxReadBudget& budget, const std::vector<bool>& keep, const XlsxSkippedCell& skipped) {
    QXmlStreamReader r(xml);
    SheetOrder order(sheet.name());
    while (!r.atEnd()) {
        r.readNext();
        if (!r.isStartElement()) continue;
        auto n = r.name();
        auto a = r.attributes();
        // Cells are counted further down, once it is known that they are kept, so columns the
        // caller did not ask for do not use up the budget.
        if (n != QLatin1String("c")) budget.spend(1);
        if (n == QLatin1String("col")) {
            // Columns beyond Excel's last are left out; each width set counts.
            qint64 first = a.value(QLatin1String("min")).toLongLong(), last = a.value(QLatin1String("max")).toLongLong();
            // Missing or unreadable bounds read as 0 and are dropped here. Clamping last
            // afterwards keeps a huge max from being charged or looped over: min 2 and max 5 spend
            // 4 items and set columns 1 to 4.
            if (first < 1 || last < first || first > kXlsxMaxColumns) continue;
            last = std::min<qint64>(last, kXlsxMaxColumns);
            budget.spend(last - first + 1);
            // A hidden column is held as width 0, which WriteSheetXml turns back into a hidden
            // one.
            double w = AttrTrue(a, QLatin1String("hidden")) ? 0 : ShownColumnWidth(a.value(QLatin1String("width")).toDouble());
            for (int c = int(first); c <= int(last); ++c) sheet.setColumnWidth(c - 1, w);
        } else if (n == QLatin1String("row")) {
            bool ok = false;
            // A number that is missing, unreadable or below 1 counts as not given, and the row
            // follows the one before it.
            const int rr = a.value(QLatin1String("r")).toInt(&ok);
            order.startRow(ok && rr > 0 ? std::optional<int>(rr) : std::nullopt);
            if (AttrTrue(a, QLatin1String("customHeight")) && a.hasAttribute(QLatin1String("ht")))
                sheet.setRowHeight(order.row(), a.value(QLatin1String("ht")).toDouble());
        } else if (n == QLatin1String("c")) {
            std::optional<std::pair<int, int>> ref;
            if (a.hasAttribute(QLatin1String("r"))) {
                int refRow = 0, refCol = 0;
                if (!ParseCellRef(a.value(QLatin1String("r")), refRow, refCol))
                    throw XlsxError(QStringLiteral("单元格地址无效：") + a.value(QLatin1String("r")).toString());
                ref = {refRow, refCol};
            }
            // Must run before a cell is skipped: it moves the column count on, and without it a
            // later cell with no reference would land too far left.
            const auto [cr, cc] = order.cell(ref);
            const bool kept = keep.empty() || keep[size_t(cc)];
            if (!kept && !skipped) {
                r.skipCurrentElement();
                continue;
            }
            if (kept) budget.spend(1);
            QString type = a.value(QLatin1String("t")).toString();
            int style = a.value(QLatin1String("s")).toInt();
            QString value;
            bool hasValue = false, formula = false;
            // Each child is consumed whole, so the first </c> met here is the cell's own.
            while (!r.atEnd()) {
                r.readNext();
                if (r.isEndElement() && r.name() == QLatin1String("c")) break;
                if (!r.isStartElement()) continue;
                if (r.name() == QLatin1String("f")) {
                    formula = true;
                    r.skipCurrentElement();
                } else if (r.name() == QLatin1String("v")) {
                    value = r.readElementText();
                    hasValue = true;
                } else if (r.name() == QLatin1String("is")) {
                    value = ReadRichText(r);
                    hasValue = true;
                } else {
                    r.skipCurrentElement();
                }
            }
            if (hasValue) {
                std::optional<double> number;
                QString text;
                bool emptyText = true;  // an empty text is still a text cell
                if (type == QLatin1String("s")) {
                    bool ok = false;
                    int index = value.toInt(&ok);
                    if (!ok || index < 0 || index >= strings.size())
                        throw XlsxError(QStringLiteral("共享字符串编号无效：") + value);
                    text = strings[index];
                } else if (type == QLatin1String("inlineStr")) {
                    text = value;
                } else if (type == QLatin1String("str") || type == QLatin1String("e") || type == QLatin1String("d")) {
                    // Formula texts, error values such as #N/A and ISO dates are all kept as text.
                    text = UnescapeCellText(value);
                } else if (type == QLatin1String("b")) {
                    // A boolean becomes the number 1 or 0.
                    number = value.trimmed() == QLatin1String("1") ? 1 : 0;
                } else {
                    bool ok = false;
                    double v = value.toDouble(&ok);
                    if (ok) number = v;
                    else text = value;
                    // An untyped empty <v/> leaves the cell empty, whereas t="str" with an empty
                    // <v/> keeps emptyText true and stores an empty text.
                    emptyText = false;
                }
                if (!kept) {
                    XlsxCell told;
                    if (number || !text.isEmpty() || emptyText)
                        told.kind = number ? XlsxCell::Kind::Number : XlsxCell::Kind::Text;
                    told.numberValue = number.value_or(0);
                    told.textValue = text;
                    told.formula = formula;
                    // Cells that carry neither a value nor a formula are not reported.
                    if (told.kind != XlsxCell::Kind::Empty || formula) skipped(cr, cc, told);
                } else if (number) {
                    sheet.setNumber(cr, cc, *number);
                } else if (!text.isEmpty() || emptyText) {
                    sheet.setText(cr, cc, text);
                }
            } else if (!kept && formula) {
                XlsxCell told;
                // A formula without a stored result is still reported, with the formula flag as
                // its sole content.
                told.formula = true;
                skipped(cr, cc, told);
            }
            if (!kept) continue;
            if (formula) sheet.markFormula(cr, cc);
            // Index 0 is the workbook's default format and is left unset; an index past the list
            // is ignored.
            if (style > 0 && style < xfs.size()) sheet.setFormat(cr, cc, xfs[style]);
        } else if (n == QLatin1String("mergeCell")) {
            QStringList parts = a.value(QLatin1String("ref")).toString().split(u':');
            XlsxRange m;
            if (parts.size() != 2 || !ParseCellRef(parts[0], m.firstRow, m.firstCol) ||
                !ParseCellRef(parts[1], m.lastRow, m.lastCol))
                continue;
            // Counted before the attempt, so merges left out for overlapping use up the limit as
            // well.
            budget.merge();
            try {
                sheet.mergeCells(m);
            } catch (const XlsxError&) {
                // Overlapping merges are left out; Excel repairs such files the same way.
            }
        }
    }
    if (r.hasError()) throw XlsxError(QStringLiteral("工作表“%1”无法读取：").arg(sheet.name()) + XmlProblemText(r));
}

class WorkbookReader {
public:
    explicit WorkbookReader(const QString& path, const XlsxReadLimits& limits = {})
        : zip_(path), budget_(path, limits.maxItems) {
        // The limits are set before the first part is read, so they already apply to the workbook
        // part below.
        zip_.setPartLimit(limits.maxPartBytes);
        zip_.setStreamLimit(limits.maxPartBytes);
        skipped_ = limits.skipped;
        if (!limits.columns.isEmpty()) {
            // A list of columns that are all out of range gives a mask that keeps nothing, not the
            // empty mask that keeps everything.
            keep_.assign(kXlsxMaxColumns, false);
            for (int c : limits.columns)
                if (c >= 0 && c < kXlsxMaxColumns) keep_[size_t(c)] = true;
        }
        workbookPart_ = WorkbookPart(zip_);
        entries_ = ParseWorkbookSheets(zip_.read(workbookPart_));
        QString relsPart = RelsPartOf(workbookPart_);
        if (zip_.has(relsPart)) rels_ = ParseRelationships(zip_.read(relsPart));
    }
    QStringList names() const {
        QStringList n;
        for (const SheetEntry& e : entries_) n << e.name;
        return n;
    }
    const QList<SheetEntry>& entries() const { return entries_; }

    // An entry without a worksheet relationship, such as a chart sheet, or whose part is absent
    // comes back as an empty sheet with its name.
    XlsxSheet read(const SheetEntry& entry) {
        loadShared();
        XlsxSheet sheet(entry.name);
        for (const Relationship& rel : rels_)
            if (rel.id == entry.relId && rel.type.endsWith(QLatin1String("/worksheet"))) {
                QString part = ResolveTarget(workbookPart_, rel.target);
                if (!zip_.has(part)) continue;
                // A part that several sheets name is parsed once; each copy still counts.
                auto done = parsed_.find(part.toLower());
                if (done != parsed_.end()) {
                    budget_.spend(qint64(done->cells().size() + done->columnWidths().size() + done->rowHeights().size()));
                    for (qsizetype i = 0; i < done->merges().size(); ++i) budget_.merge();
                    sheet = *done;
                    sheet.setName(entry.name);
                } else {
                    const auto xml = zip_.open(part, zip_.streamLimit());
                    readWhole(xml.get(), [&] { ParseSheet(xml.get(), strings_, xfs_, sheet, budget_, keep_, skipped_); });
                    // Pictures are added before the sheet goes into parsed_, so later copies carry
                    // them too. A part named by one sheet alone is not kept a second time.
                    readPictures(part, sheet);
                    if (usesOf(part) > 1) parsed_.insert(part.toLower(), sheet);
                }
            }
        return sheet;
    }

private:
    // Parses a streamed part to its end: a part that fails to inflate, or whose checksum fails
    // at its end, is refused as damaged whatever its parse made of it.
    void readWhole(ZipIn::Stream* xml, const std::function<void()>& parse) {
        const auto damaged = [&] { return XlsxError(QStringLiteral("文件不是有效的Excel工作簿(.xlsx)：") + zip_.path()); };
        try {
            parse();
        } catch (const XlsxError&) {
            // An XML error caused by a broken stream is reported as a damaged file, not as the
            // parse error it led to.
            if (xml->failed()) throw damaged();
            throw;
        }
        // The parser may stop before the last byte, and the checksum is settled only at the end,
        // so the rest is read and thrown away.
        char rest[4096];
        while (xml->read(rest, sizeof rest) > 0) continue;
        if (xml->failed()) throw damaged();
    }

    // The pictures of the sheet's drawing: each anchor's top-left cell and its image.
    void readPictures(const QString& sheetPart, XlsxSheet& sheet) {
        const QString sheetRels = RelsPartOf(sheetPart);
        if (!zip_.has(sheetRels)) return;
        for (const Relationship& rel : ParseRelationships(zip_.read(sheetRels))) {
            if (!rel.type.endsWith(QLatin1String("/drawing"))) continue;
            const QString drawing = ResolveTarget(sheetPart, rel.target);
            if (!zip_.has(drawing)) continue;
            // Maps the relationship ids of the drawing to media parts; each blip names its image
            // by such an id.
            QHash<QString, QString> images;
            const QString drawingRels = RelsPartOf(drawing);
            if (zip_.has(drawingRels))
                for (const Relationship& r : ParseRelationships(zip_.read(drawingRels)))
                    if (r.type.endsWith(QLatin1String("/image"))) images.insert(r.id, ResolveTarget(drawing, r.target));
            QXmlStreamReader r(zip_.read(drawing));
            int row = 0, col = 0;
            // A two-cell anchor also has a <to> with <col> and <row>. The flag limits reading to
            // <from>, so the bottom-right corner does not overwrite the picture's position. Both
            // numbers count from 0 and are passed on as they are.
            bool inFrom = false;
            while (!r.atEnd()) {
                r.readNext();
                if (r.isEndElement() && r.name() == QLatin1String("from")) inFrom = false;
                if (!r.isStartElement()) continue;
                budget_.spend(1);
                const auto n = r.name();
                if (n == QLatin1String("from")) inFrom = true;
                else if (inFrom && n == QLatin1String("col")) col = r.readElementText().toInt();
                else if (inFrom && n == QLatin1String("row")) row = r.readElementText().toInt();
                else if (n == QLatin1String("blip")) {
                    const QString media = images.value(r.attributes().value(QLatin1String("r:embed")).toString());
                    if (!media.isEmpty() && zip_.has(media)) sheet.insertPicture(row, col, zip_.read(media));
                }
            }
            if (r.hasError()) throw XlsxError(QStringLiteral("图片无法读取：") + XmlProblemText(r));
        }
    }

    // Counts, on the first call, how many sheet entries lead to each part, with names in lower
    // case as in parsed_.
    int usesOf(const QString& part) {
        if (uses_.isEmpty()) {
            QHash<QString, QString> partOfRel;
            for (const Relationship& rel : rels_)
                if (rel.type.endsWith(QLatin1String("/worksheet")))
                    partOfRel.insert(rel.id, ResolveTarget(workbookPart_, rel.target).toLower());
            for (const SheetEntry& e : entries_) ++uses_[partOfRel.value(e.relId)];
        }
        return uses_.value(part.toLower());
    }

    void loadShared() {
        // Runs at the first sheet read, so listing the names alone does not parse strings or
        // styles.
        if (sharedLoaded_) return;
        sharedLoaded_ = true;
        for (const Relationship& rel : rels_) {
            QString part = ResolveTarget(workbookPart_, rel.target);
            if (rel.type.endsWith(QLatin1String("/sharedStrings")) && zip_.has(part)) {
                const auto xml = zip_.open(part, zip_.streamLimit());
                readWhole(xml.get(), [&] { strings_ = ParseSharedStrings(xml.get(), budget_); });
            }
            else if (rel.type.endsWith(QLatin1String("/styles")) && zip_.has(part))
                xfs_ = ParseStyles(zip_.read(part), budget_);
        }
    }

    ZipIn zip_;
    XlsxReadBudget budget_;
    std::vector<bool> keep_;  // empty: every column
    XlsxSkippedCell skipped_;
    QHash<QString, XlsxSheet> parsed_;
    QHash<QString, int> uses_;
    QString workbookPart_;
    QList<SheetEntry> entries_;
    QList<Relationship> rels_;
    bool sharedLoaded_ = false;
    QStringList strings_;
    QList<XlsxFormat> xfs_;
};

}  // namespace

// One reader for all sheets: strings and styles are loaded once, and the item limit covers the
// workbook as a whole.
QList<XlsxSheet> ReadWorkbook(const QString& path, const XlsxReadLimits& limits) {
    WorkbookReader reader(path, limits);
    QList<XlsxSheet> sheets;
    for (const SheetEntry& e : reader.entries()) sheets.append(reader.read(e));
    return sheets;
}

QStringList ReadSheetNames(const QString& path) { return WorkbookReader(path).names(); }

XlsxSheet ReadSheet(const QString& path, const QString& name, const XlsxReadLimits& limits) {
    WorkbookReader reader(path, limits);
    // The name must match exactly, including case.
    for (const SheetEntry& e : reader.entries())
        if (e.name == name) return reader.read(e);
    throw XlsxError(QStringLiteral("工作簿中没有工作表“%1”").arg(name));
}

XlsxSheet ReadFirstSheet(const QString& path, const XlsxReadLimits& limits) {
    WorkbookReader reader(path, limits);
    if (reader.entries().isEmpty()) throw XlsxError(QStringLiteral("工作簿中没有工作表"));
    return reader.read(reader.entries().first());
}
