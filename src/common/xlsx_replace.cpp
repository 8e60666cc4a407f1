// Putting one sheet into an existing workbook, keeping every other part as it is.
#include "common/xlsx.h"
#include "common/xlsx_package.h"
#include <QFile>
#include <QHash>
#include <QLocale>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryFile>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include <algorithm>
#include <functional>
#include <set>
#include <zip.h>

using namespace xlsx_detail;

namespace {

// The shortest digits that read back as the same double, with a point as separator whatever the
// locale: 0.1 gives "0.1".
QString Num(double v) { return QString::number(v, 'g', QLocale::FloatingPointShortest); }

QString EscapeAttr(QString s) {
    // The ampersand goes first; later it would also escape the ones that the other replacements
    // bring in, turning "&lt;" into "&amp;lt;". Single quotes may stay, because the attributes
    // built here use double quotes.
    s.replace(u'&', QLatin1String("&amp;"));
    s.replace(u'<', QLatin1String("&lt;"));
    s.replace(u'>', QLatin1String("&gt;"));
    s.replace(u'"', QLatin1String("&quot;"));
    return s;
}

// An XML part as text, with the byte-order mark kept aside.
struct XmlText {
    // Offsets found by FindSections count from the start of text, without the mark; bytes() puts
    // it back in front.
    QString bom, text;
    explicit XmlText(const QByteArray& bytes) {
        text = QString::fromUtf8(bytes);
        if (text.startsWith(QChar(0xFEFF))) {
            bom = text.left(1);
            text.remove(0, 1);
        }
    }
    QByteArray bytes() const { return (bom + text).toUtf8(); }
};

// Where an element lies in the text: [start, startTagEnd) is its start tag,
// [endTagStart, end) its end tag (both empty ranges for <x/>).
struct ElementSpan {
    // In <x><fonts count="1"><font/></fonts></x> the span of fonts has start 3, startTagEnd 20,
    // endTagStart 27, end 35 and one child.
    QString qname, prefix;
    qsizetype start = -1, startTagEnd = -1, endTagStart = -1, end = -1;
    int children = 0;
    bool found() const { return start >= 0; }
    // True for <x/> but not for <x></x>, whose end lies past its end tag. A span that was not
    // found also compares equal (-1 and -1), so found() has to be asked first.
    bool empty() const { return startTagEnd == end; }
};

// Spans of the children of the root element whose local names are listed.
QHash<QString, ElementSpan> FindSections(const QString& text, const QStringList& names, ElementSpan* root) {
    QHash<QString, ElementSpan> spans;
    QXmlStreamReader r(text);
    int depth = 0;
    QString open;
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement()) {
            ++depth;
            // After a start tag the reader stands just past its '>', so the nearest '<' before
            // that opens the tag; XML allows no raw '<' inside an attribute value.
            qsizetype after = r.characterOffset();
            qsizetype start = text.lastIndexOf(u'<', after - 1);
            if (depth == 1 && root) {
                // For the root just the names and the start tag are recorded; its end stays -1.
                root->qname = r.qualifiedName().toString();
                root->prefix = r.prefix().toString();
                root->start = start;
                root->startTagEnd = after;
            } else if (depth == 2 && names.contains(r.name().toString())) {
                open = r.name().toString();
                ElementSpan& s = spans[open];
                s.qname = r.qualifiedName().toString();
                s.prefix = r.prefix().toString();
                s.start = start;
                s.startTagEnd = after;
            } else if (depth == 3 && !open.isEmpty()) {
                // Counts direct children; anything nested deeper has a depth above 3. The count
                // later gives the index of the next entry appended to the section.
                ++spans[open].children;
            }
        } else if (r.isEndElement()) {
            if (depth == 2 && !open.isEmpty()) {
                ElementSpan& s = spans[open];
                s.end = r.characterOffset();
                // For <x/> start and end are reported at the same offset, so there is no end tag
                // to look for.
                s.endTagStart = s.end == s.startTagEnd ? s.end : text.lastIndexOf(u'<', s.end - 1);
                open.clear();
            }
            // Lowered after the test above, because an end tag belongs to the same depth as its
            // start tag.
            --depth;
        }
    }
    if (r.hasError()) throw XlsxError(QStringLiteral("工作簿部件无法读取：") + XmlProblemText(r));
    return spans;
}

// Text edits applied from the back, so that earlier offsets stay valid.
struct Splice {
    // The range [from, to) is replaced by with; equal offsets insert without removing anything.
    qsizetype from, to;
    QString with;
};
void ApplySplices(QString& text, QList<Splice> splices) {
    std::sort(splices.begin(), splices.end(), [](const Splice& a, const Splice& b) { return a.from > b.from; });
    for (const Splice& s : splices) text.replace(s.from, s.to - s.from, s.with);
}

// A section with new children appended and its count attribute updated.
Splice AppendChildren(const QString& text, const ElementSpan& s, const QString& children, int newCount) {
    // The attribute is optional, and a start tag without it stays without. Otherwise count="1"
    // becomes, for example, count="3" after two additions.
    static const QRegularExpression count(QStringLiteral("\\bcount\\s*=\\s*(\"[^\"]*\"|'[^']*')"));
    QString startTag = text.mid(s.start, s.startTagEnd - s.start);
    startTag.replace(count, QStringLiteral("count=\"%1\"").arg(newCount));
    QString inner;
    if (s.empty()) {
        // <numFmts count="0"/> has to be opened before it can take children: the text is cut at
        // its last slash and closed with '>'. The end tag is then written below for both forms.
        startTag = startTag.left(startTag.lastIndexOf(u'/')) + u'>';
    } else {
        inner = text.mid(s.startTagEnd, s.endTagStart - s.startTagEnd);
    }
    // Replaces the element as a whole, with its old children copied character for character in
    // front of the new ones, so their positions do not change.
    return {s.start, s.end, startTag + inner + children + QStringLiteral("</") + s.qname + u'>'};
}

// The start for a workbook without styles. It holds the four sections StyleAppender insists on,
// with the defaults at index 0. Entries added to it begin at font 1, fill 2, border 1 and xf 1.
const char* kNewStyles =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
    "<styleSheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
    "<fonts count=\"1\"><font><sz val=\"11\"/><name val=\"Calibri\"/><family val=\"2\"/></font></fonts>"
    "<fills count=\"2\"><fill><patternFill patternType=\"none\"/></fill><fill><patternFill patternType=\"gray125\"/></fill></fills>"
    "<borders count=\"1\"><border><left/><right/><top/><bottom/><diagonal/></border></borders>"
    "<cellStyleXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\"/></cellStyleXfs>"
    "<cellXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\"/></cellXfs>"
    "<cellStyles count=\"1\"><cellStyle name=\"Normal\" xfId=\"0\" builtinId=\"0\"/></cellStyles>"
    "</styleSheet>";

// Appends the formats of the new sheet to the workbook's styles; the existing
// entries keep their numbers, so the other sheets look as before.
class StyleAppender {
public:
    // Reads the part twice: first for where the sections lie, then for the default font and the
    // number format ids in use.
    explicit StyleAppender(const QByteArray& stylesXml) : xml_(stylesXml) {
        static const QStringList sections = {QStringLiteral("numFmts"), QStringLiteral("fonts"), QStringLiteral("fills"),
                                             QStringLiteral("borders"), QStringLiteral("cellXfs")};
        spans_ = FindSections(xml_.text, sections, &root_);
        QXmlStreamReader r(xml_.text);
        bool inFonts = false;
        // Font 0 is taken as the workbook's default; its name, size and family fill in what a new
        // format leaves open.
        int fontIndex = -1;
        while (!r.atEnd()) {
            r.readNext();
            if (r.isEndElement() && r.name() == QLatin1String("fonts")) inFonts = false;
            if (!r.isStartElement()) continue;
            auto a = r.attributes();
            if (r.name() == QLatin1String("fonts")) inFonts = true;
            else if (r.name() == QLatin1String("numFmt"))
                nextNumFmt_ = std::max(nextNumFmt_, a.value(QLatin1String("numFmtId")).toInt() + 1);
            else if (inFonts && r.name() == QLatin1String("font")) ++fontIndex;
            else if (inFonts && fontIndex == 0 && r.name() == QLatin1String("name"))
                fontName_ = a.value(QLatin1String("val")).toString();
            else if (inFonts && fontIndex == 0 && r.name() == QLatin1String("sz"))
                fontSize_ = a.value(QLatin1String("val")).toDouble();
            else if (inFonts && fontIndex == 0 && r.name() == QLatin1String("family"))
                fontFamily_ = a.value(QLatin1String("val")).toString();
        }
        // New entries are appended to these sections, so a part lacking one is refused here,
        // before anything is written. numFmts is optional and can be created in result().
        for (const char* name : {"fonts", "fills", "borders", "cellXfs"})
            if (!spans_.value(QLatin1String(name)).found())
                throw XlsxError(QStringLiteral("工作簿的样式部件不完整（缺少 %1）").arg(QLatin1String(name)));
        // fontOf falls back on this size, so it has to be above zero even if font 0 states none.
        if (fontSize_ <= 0) fontSize_ = 11;
    }

    // Gives the cellXfs index for a format, adding an entry the first time that format is seen.
    // The parts of the format are added first, since the new xf names them by index.
    int styleOf(const XlsxFormat& f) {
        if (f.isDefault()) return 0;
        QString key = f.key();
        if (xfs_.contains(key)) return xfs_.value(key);
        int font = 0, fill = 0, border = 0, numFmt = 0;
        // A font equal to the workbook's default adds nothing and keeps fontId 0, so asking for 11
        // point in a workbook whose font 0 is 11 point changes nothing.
        if (f.bold || f.italic || (f.fontSize > 0 && f.fontSize != fontSize_) ||
            (!f.fontName.isEmpty() && f.fontName != fontName_))
            font = fontOf(f);
        if (f.background.isValid()) fill = fillOf(f.background);
        if (f.border) border = borderOf();
        if (!f.numberFormat.isEmpty()) numFmt = numFmtOf(f.numberFormat);
        QString xf = QStringLiteral("<%1 numFmtId=\"%2\" fontId=\"%3\" fillId=\"%4\" borderId=\"%5\" xfId=\"0\"")
                         .arg(q(QStringLiteral("xf")))
                         .arg(numFmt)
                         .arg(font)
                         .arg(fill)
                         .arg(border);
        // Here 0 stands for the workbook's default entry, so the apply flag is written just for
        // the parts that differ from it.
        if (numFmt) xf += QStringLiteral(" applyNumberFormat=\"1\"");
        if (font) xf += QStringLiteral(" applyFont=\"1\"");
        if (fill) xf += QStringLiteral(" applyFill=\"1\"");
        if (border) xf += QStringLiteral(" applyBorder=\"1\"");
        QString align;
        // Indexed by the value of the enum, so reordering XlsxHAlign or XlsxVAlign would write the
        // wrong word. None has no word and is tested before the lookup.
        static const char* h[] = {nullptr, "left", "center", "right"};
        static const char* v[] = {nullptr, "top", "center", "bottom", "distributed"};
        if (f.hAlign != XlsxHAlign::None) align += QStringLiteral(" horizontal=\"%1\"").arg(QLatin1String(h[int(f.hAlign)]));
        if (f.vAlign != XlsxVAlign::None) align += QStringLiteral(" vertical=\"%1\"").arg(QLatin1String(v[int(f.vAlign)]));
        if (align.isEmpty()) xf += QStringLiteral("/>");
        else xf += QStringLiteral(" applyAlignment=\"1\"><%1%2/></%3>").arg(q(QStringLiteral("alignment")), align, q(QStringLiteral("xf")));
        // The position after the existing entries and those already added: with 5 xfs in the
        // workbook and 2 new ones this is 7. It is taken before the append below; the other way
        // round would be one too high.
        int index = spans_.value(QStringLiteral("cellXfs")).children + int(newXfs_.size());
        newXfs_ << xf;
        xfs_.insert(key, index);
        return index;
    }

    // Looking at the xfs is enough: fonts, fills, borders and number formats are added solely from
    // styleOf, which then adds an xf as well.
    bool changed() const { return !newXfs_.isEmpty(); }

    QByteArray result() const {
        QList<Splice> splices;
        auto add = [&](const QString& name, const QStringList& items) {
            if (items.isEmpty()) return;
            const ElementSpan& s = spans_[name];
            splices.append(AppendChildren(xml_.text, s, items.join(QString()), s.children + int(items.size())));
        };
        if (!newNumFmts_.isEmpty()) {
            if (spans_.value(QStringLiteral("numFmts")).found()) {
                add(QStringLiteral("numFmts"), newNumFmts_);
            } else {
                splices.append({root_.startTagEnd, root_.startTagEnd,
                                QStringLiteral("<%1 count=\"%2\">%3</%1>")
                                    .arg(q(QStringLiteral("numFmts")))
                                    .arg(newNumFmts_.size())
                                    .arg(newNumFmts_.join(QString()))});
            }
        }
        add(QStringLiteral("fonts"), newFonts_);
        add(QStringLiteral("fills"), newFills_);
        add(QStringLiteral("borders"), newBorders_);
        add(QStringLiteral("cellXfs"), newXfs_);
        // The edits go into a copy, so xml_ stays as the offsets in spans_ describe it.
        XmlText out = xml_;
        ApplySplices(out.text, splices);
        return out.bytes();
    }

private:
    // An element name with the prefix the styles part uses for its namespace.
    QString q(const QString& local) const { return root_.prefix.isEmpty() ? local : root_.prefix + u':' + local; }

    int fontOf(const XlsxFormat& f) {
        // The gaps are filled before the key is built, so a bold format without a size and one
        // that states the default size share one font, for example under "1|0|11|Calibri".
        double size = f.fontSize > 0 ? f.fontSize : fontSize_;
        const QString name = f.fontName.isEmpty() ? fontName_ : f.fontName;
        // The name goes in last: a "%1" inside it would be taken for a placeholder by a later
        // arg().
        QString key = QStringLiteral("%1|%2|%3|%4").arg(int(f.bold)).arg(int(f.italic)).arg(size).arg(name);
        if (fonts_.contains(key)) return fonts_.value(key);
        QString x = u'<' + q(QStringLiteral("font")) + u'>';
        if (f.bold) x += u'<' + q(QStringLiteral("b")) + QStringLiteral("/>");
        if (f.italic) x += u'<' + q(QStringLiteral("i")) + QStringLiteral("/>");
        x += QStringLiteral("<%1 val=\"%2\"/>").arg(q(QStringLiteral("sz")), Num(size));
        if (!name.isEmpty()) x += QStringLiteral("<%1 val=\"%2\"/>").arg(q(QStringLiteral("name")), EscapeAttr(name));
        if (!fontFamily_.isEmpty())
            x += QStringLiteral("<%1 val=\"%2\"/>").arg(q(QStringLiteral("family")), EscapeAttr(fontFamily_));
        x += QStringLiteral("</") + q(QStringLiteral("font")) + u'>';
        int index = spans_.value(QStringLiteral("fonts")).children + int(newFonts_.size());
        newFonts_ << x;
        fonts_.insert(key, index);
        return index;
    }

    int fillOf(const QColor& c) {
        // QColor::name() gives "#rrggbb"; the hash is cut off and an opaque alpha put in front, so
        // "#cc8800" becomes "FFCC8800". ParseStyles drops those two digits again on reading.
        QString rgb = QStringLiteral("FF") + c.name().mid(1).toUpper();
        if (fills_.contains(rgb)) return fills_.value(rgb);
        QString x = QStringLiteral("<%1><%2 patternType=\"solid\"><%3 rgb=\"%4\"/><%5 indexed=\"64\"/></%2></%1>")
                        .arg(q(QStringLiteral("fill")), q(QStringLiteral("patternFill")), q(QStringLiteral("fgColor")), rgb,
                             q(QStringLiteral("bgColor")));
        int index = spans_.value(QStringLiteral("fills")).children + int(newFills_.size());
        newFills_ << x;
        fills_.insert(rgb, index);
        return index;
    }

    int borderOf() {
        // XlsxFormat knows a border only as on or off, so one thin border on all four sides serves
        // every format. It is created on first use and its index kept.
        if (thinBorder_ >= 0) return thinBorder_;
        QString x = u'<' + q(QStringLiteral("border")) + u'>';
        for (const char* side : {"left", "right", "top", "bottom"})
            x += QStringLiteral("<%1 style=\"thin\"><%2 auto=\"1\"/></%1>").arg(q(QLatin1String(side)), q(QStringLiteral("color")));
        x += QStringLiteral("<%1/></%2>").arg(q(QStringLiteral("diagonal")), q(QStringLiteral("border")));
        thinBorder_ = spans_.value(QStringLiteral("borders")).children + int(newBorders_.size());
        newBorders_ << x;
        return thinBorder_;
    }

    int numFmtOf(const QString& code) {
        // Codes that Excel knows by a fixed id need no entry in numFmts.
        static const QHash<QString, int> builtin = {{QStringLiteral("0"), 1},        {QStringLiteral("0.00"), 2},
                                                    {QStringLiteral("#,##0"), 3},    {QStringLiteral("#,##0.00"), 4},
                                                    {QStringLiteral("0%"), 9},       {QStringLiteral("0.00%"), 10},
                                                    {QStringLiteral("@"), 49}};
        if (builtin.contains(code)) return builtin.value(code);
        if (numFmts_.contains(code)) return numFmts_.value(code);
        // Number formats are referred to by id, not by position, so a running number is enough
        // here, unlike in the other lists.
        int id = nextNumFmt_++;
        newNumFmts_ << QStringLiteral("<%1 numFmtId=\"%2\" formatCode=\"%3\"/>").arg(q(QStringLiteral("numFmt"))).arg(id).arg(EscapeAttr(code));
        numFmts_.insert(code, id);
        return id;
    }

    XmlText xml_;
    ElementSpan root_;
    QHash<QString, ElementSpan> spans_;
    QString fontName_, fontFamily_;
    double fontSize_ = 0;
    // Ids from 164 up are the ones left to custom formats. The constructor raises this past the
    // highest id in the part: with 164 and 170 present, the next is 171.
    int nextNumFmt_ = 164;
    int thinBorder_ = -1;
    // These remember what this object has added. Equal entries already in the workbook are not
    // searched for, so such a format gets an entry of its own.
    QHash<QString, int> xfs_, fonts_, fills_, numFmts_;
    QStringList newNumFmts_, newFonts_, newFills_, newBorders_, newXfs_;
};

// The sheet part, written to `out` row by row (streamed rows are never held whole).
void WriteSheetXml(const XlsxSheet& sheet, const std::function<int(const XlsxOutCell&)>& styleOf, QIODevice* out) {
    // styleOf is asked while the cells are being written, so the styles part can be produced only
    // after this returns. Texts go inline into the sheet, which leaves the workbook's shared
    // strings untouched.
    QXmlStreamWriter w(out);
    w.writeStartDocument(QStringLiteral("1.0"), true);
    // Given before the first element opens, so that both namespaces are declared on <worksheet>
    // and the elements below need no prefix.
    w.writeDefaultNamespace(kNsMain);
    w.writeNamespace(kNsRel, QStringLiteral("r"));
    w.writeStartElement(kNsMain, QStringLiteral("worksheet"));
    // The schema fixes the order of what follows: dimension, sheetViews, sheetFormatPr, cols,
    // sheetData, mergeCells, pageMargins. A new element has to go in its proper place, or Excel
    // may refuse the sheet.
    w.writeEmptyElement(kNsMain, QStringLiteral("dimension"));
    int rows = sheet.rowCount(), cols = sheet.columnCount();
    // Three rows and two columns give "A1:B3"; an empty sheet has no last cell and names A1.
    w.writeAttribute(QStringLiteral("ref"), rows && cols ? XlsxRange{0, 0, rows - 1, cols - 1}.ref() : QStringLiteral("A1"));
    w.writeStartElement(kNsMain, QStringLiteral("sheetViews"));
    w.writeEmptyElement(kNsMain, QStringLiteral("sheetView"));
    w.writeAttribute(QStringLiteral("workbookViewId"), QStringLiteral("0"));
    w.writeEndElement();
    w.writeEmptyElement(kNsMain, QStringLiteral("sheetFormatPr"));
    w.writeAttribute(QStringLiteral("defaultRowHeight"), QStringLiteral("15"));
    if (!sheet.columnWidths().empty()) {
        w.writeStartElement(kNsMain, QStringLiteral("cols"));
        for (const auto& [col, width] : sheet.columnWidths()) {
            w.writeEmptyElement(kNsMain, QStringLiteral("col"));
            w.writeAttribute(QStringLiteral("min"), QString::number(col + 1));
            w.writeAttribute(QStringLiteral("max"), QString::number(col + 1));
            w.writeAttribute(QStringLiteral("width"), Num(StoredColumnWidth(width)));
            // ParseSheet reads a hidden column as width 0, so this restores the hiding when a
            // sheet that was read is written back.
            if (width == 0) w.writeAttribute(QStringLiteral("hidden"), QStringLiteral("1"));
            w.writeAttribute(QStringLiteral("customWidth"), QStringLiteral("1"));
        }
        w.writeEndElement();
    }
    w.writeStartElement(kNsMain, QStringLiteral("sheetData"));
    sheet.writeRows([&](int row, const std::vector<XlsxOutCell>& cells) {
        w.writeStartElement(kNsMain, QStringLiteral("row"));
        w.writeAttribute(QStringLiteral("r"), QString::number(row + 1));
        if (auto h = sheet.rowHeight(row)) {
            w.writeAttribute(QStringLiteral("ht"), Num(*h));
            w.writeAttribute(QStringLiteral("customHeight"), QStringLiteral("1"));
        }
        for (const XlsxOutCell& c : cells) {
            int style = styleOf(c);
            // An empty text is not written as a value.
            bool text = c.kind == XlsxCell::Kind::Text && !c.text->isEmpty();
            bool number = c.kind == XlsxCell::Kind::Number;
            // A cell without a value is still written if it has a style, so that borders and fills
            // of blank cells survive; without either it is left out.
            if (!text && !number && style == 0) continue;
            w.writeStartElement(kNsMain, QStringLiteral("c"));
            w.writeAttribute(QStringLiteral("r"), XlsxCellName(row, c.col));
            if (style) w.writeAttribute(QStringLiteral("s"), QString::number(style));
            if (text) {
                w.writeAttribute(QStringLiteral("t"), QStringLiteral("inlineStr"));
                w.writeStartElement(kNsMain, QStringLiteral("is"));
                w.writeStartElement(kNsMain, QStringLiteral("t"));
                // Without this, leading and trailing spaces of the text could be lost on reading.
                w.writeAttribute(QStringLiteral("xml:space"), QStringLiteral("preserve"));
                // The counterpart of UnescapeCellText in the reader. The stream writer still
                // escapes markup characters such as & and < on its own.
                w.writeCharacters(EscapeCellText(*c.text));
                w.writeEndElement();
                w.writeEndElement();
            } else if (number) {
                // The number is written as a plain value; no <f> element is produced for any cell.
                w.writeTextElement(kNsMain, QStringLiteral("v"), Num(c.number));
            }
            w.writeEndElement();
        }
        w.writeEndElement();
    });
    w.writeEndElement();
    // The element is left out when there are no merges, because the schema wants at least one
    // mergeCell inside it.
    if (!sheet.merges().isEmpty()) {
        w.writeStartElement(kNsMain, QStringLiteral("mergeCells"));
        w.writeAttribute(QStringLiteral("count"), QString::number(sheet.merges().size()));
        for (const XlsxRange& m : sheet.merges()) {
            w.writeEmptyElement(kNsMain, QStringLiteral("mergeCell"));
            w.writeAttribute(QStringLiteral("ref"), m.ref());
        }
        w.writeEndElement();
    }
    w.writeEmptyElement(kNsMain, QStringLiteral("pageMargins"));
    w.writeAttribute(QStringLiteral("left"), QStringLiteral("0.7"));
    w.writeAttribute(QStringLiteral("right"), QStringLiteral("0.7"));
    w.writeAttribute(QStringLiteral("top"), QStringLiteral("0.75"));
    w.writeAttribute(QStringLiteral("bottom"), QStringLiteral("0.75"));
    w.writeAttribute(QStringLiteral("header"), QStringLiteral("0.3"));
    w.writeAttribute(QStringLiteral("footer"), QStringLiteral("0.3"));
    w.writeEndDocument();
    // The stream writer does not throw when the device fails, for instance on a full disk; it
    // remembers the error, which is asked for once at the end.
    if (w.hasError()) throw XlsxError(QStringLiteral("无法写入临时文件"));
}

// Workbook xml with a <sheet> entry added at the end of <sheets>.
QByteArray AddSheetEntry(const QByteArray& workbookXml, const QString& name, int sheetId, const QString& relId) {
    // The entry goes after the existing ones, so the new sheet becomes the last tab and the
    // positions of the others stay as they are.
    XmlText xml(workbookXml);
    QHash<QString, ElementSpan> spans = FindSections(xml.text, {QStringLiteral("sheets")}, nullptr);
    ElementSpan s = spans.value(QStringLiteral("sheets"));
    if (!s.found()) throw XlsxError(QStringLiteral("工作簿部件中没有工作表列表"));
    // The prefix the root declares for relationships; else one declared on the entry.
    QString relPrefix, declaration;
    QXmlStreamReader r(xml.text);
    while (!r.atEnd() && !r.isStartElement()) r.readNext();
    for (const QXmlStreamNamespaceDeclaration& ns : r.namespaceDeclarations())
        if (ns.namespaceUri() == kNsRel && !ns.prefix().isEmpty()) relPrefix = ns.prefix().toString();
    if (relPrefix.isEmpty()) {
        // If the part already uses "r" for its main namespace, declaring it again on the entry
        // would change the meaning of the entry's own element name, so "rr" is taken instead.
        relPrefix = s.prefix == QLatin1String("r") ? QStringLiteral("rr") : QStringLiteral("r");
        declaration = QStringLiteral(" xmlns:%1=\"%2\"").arg(relPrefix, kNsRel);
    }
    QString entry = QStringLiteral("<%1 name=\"%2\" sheetId=\"%3\" %4:id=\"%5\"%6/>")
                        .arg(s.prefix.isEmpty() ? QStringLiteral("sheet") : s.prefix + QStringLiteral(":sheet"),
                             EscapeAttr(name))
                        .arg(sheetId)
                        .arg(relPrefix, EscapeAttr(relId), declaration);
    ApplySplices(xml.text, {AppendChildren(xml.text, s, entry, s.children + 1)});
    return xml.bytes();
}

// Writes a copy of the package with parts replaced, removed and added, and
// renames it over the original. A part of `fromFile` (name, file) replaces the part of
// that name or is added; its file is read while the package is written.
void RewritePackage(const ZipIn& in, const QString& path, const QHash<QString, QByteArray>& replaced,
                    const QSet<QString>& removed, const QList<QPair<QString, QByteArray>>& added,
                    const QPair<QString, QString>& fromFile, const XlsxBusy& busy) {
    ReplacingFile target(path);
    int err = 0;
    zip_t* out = zip_open(QFile::encodeName(target.tempPath()).constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    if (!out) throw XlsxError(QStringLiteral("无法写入文件：") + path);
    // The message has to be fetched before zip_discard, which frees the archive it belongs to.
    // Discarding writes nothing, and the lambda always leaves by throwing.
    auto fail = [&](const QString& what) {
        QString detail = QString::fromUtf8(zip_strerror(out));
        zip_discard(out);
        throw XlsxError(what + QStringLiteral("：") + detail);
    };
    auto addBuffer = [&](const QString& name, const QByteArray& data) {
        // libzip neither copies nor frees these bytes and reads them only in zip_close, so the
        // caller's replaced and added have to live until then.
        zip_source_t* src = zip_source_buffer(out, data.constData(), zip_uint64_t(data.size()), 0);
        if (!src) fail(QStringLiteral("无法写入部件 ") + name);
        if (zip_file_add(out, name.toUtf8().constData(), src, ZIP_FL_ENC_UTF_8) < 0) {
            // The archive takes over a source once it has been added; after a failure it still
            // belongs to this code and has to be freed.
            zip_source_free(src);
            fail(QStringLiteral("无法写入部件 ") + name);
        }
    };
    auto addFile = [&](const QString& name) {
        // The file is opened by name and read to its end while the package closes, so it must
        // still exist at that point.
        zip_source_t* src = zip_source_file(out, QFile::encodeName(fromFile.second).constData(), 0, -1);
        if (!src) fail(QStringLiteral("无法写入部件 ") + name);
        if (zip_file_add(out, name.toUtf8().constData(), src, ZIP_FL_ENC_UTF_8) < 0) {
            zip_source_free(src);
            fail(QStringLiteral("无法写入部件 ") + name);
        }
    };
    // An empty part name means there is no file to add.
    bool fileAdded = fromFile.first.isEmpty();
    for (int i = 0; i < in.count(); ++i) {
        QString name = in.nameAt(i);
        // Part names are compared without regard to case, so the keys in replaced and removed have
        // to be lower case; an entry in capitals there would not be found. The written part keeps
        // the spelling of the original.
        QString key = name.toLower();
        if (removed.contains(key)) continue;
        if (!fileAdded && key == fromFile.first.toLower()) {
            addFile(name);
            fileAdded = true;
        } else if (replaced.contains(key)) {
            // The lookup returns a temporary, but it shares its bytes with the hash, so the
            // pointer given to libzip stays valid after it is gone.
            addBuffer(name, replaced[key]);
        } else if (name.endsWith(u'/')) {
            if (zip_dir_add(out, name.toUtf8().constData(), ZIP_FL_ENC_UTF_8) < 0) fail(QStringLiteral("无法写入 ") + name);
        } else {
            // The data is drawn from the open source package during zip_close, so `in` must not be
            // closed before that.
            zip_source_t* src = zip_source_zip(out, in.handle(), zip_uint64_t(i), 0, 0, -1);
            if (!src) fail(QStringLiteral("无法复制部件 ") + name);
            if (zip_file_add(out, name.toUtf8().constData(), src, ZIP_FL_ENC_UTF_8) < 0) {
                zip_source_free(src);
                fail(QStringLiteral("无法复制部件 ") + name);
            }
        }
    }
    for (const auto& [name, data] : added) addBuffer(name, data);
    if (!fileAdded) addFile(fromFile.first);
    // The parts are compressed when the package closes: the caller is told now and then.
    XlsxBusy told = busy;
    // libzip wants a plain function and a non-const pointer, hence the copy, which lives until
    // zip_close below has returned. The 0.01 asks for a call about every hundredth of the
    // progress, and nothing needs freeing afterwards.
    if (told)
        zip_register_progress_callback_with_state(
            out, 0.01, [](zip_t*, double, void* state) { (*static_cast<XlsxBusy*>(state))(); }, nullptr, &told);
    // The actual reading, compressing and writing happens here, so errors in any source show up at
    // this point. A failed close leaves the archive open, which is why fail() can still discard
    // it.
    if (zip_close(out) != 0) fail(QStringLiteral("无法写入文件 ") + path);
    // Reached only after a successful close; any failure above throws first, before the original
    // is replaced.
    target.commit();
}

// One more than the highest sheet id; where that would leave the range Excel
// accepts, the lowest id not in use.
int XlsxNextSheetId(const QList<SheetEntry>& entries) {
    // With ids 1, 2 and 7 the result is 8. With 1 and 65534 there is no room above, and the search
    // from 1 gives 2.
    constexpr qint64 kLastSheetId = 65534;
    qint64 highest = 0;
    QSet<qint64> used;
    for (const SheetEntry& e : entries) {
        // An id that is not a number reads as 0 and does not affect the result.
        const qint64 id = e.sheetId.toLongLong();
        used.insert(id);
        highest = std::max(highest, id);
    }
    if (highest < kLastSheetId) return int(highest + 1);
    qint64 id = 1;
    while (used.contains(id)) ++id;
    return int(id);
}

QString UnusedRelId(const QList<Relationship>& rels) {
    QSet<QString> ids;
    for (const Relationship& r : rels) ids.insert(r.id);
    // Three relationships make "rId4" the first guess; if it is taken, the count goes on until a
    // free one turns up.
    for (int n = int(rels.size()) + 1;; ++n)
        if (!ids.contains(QStringLiteral("rId%1").arg(n))) return QStringLiteral("rId%1").arg(n);
}

}  // namespace

// Works out which part the sheet goes to, writes it to a temporary file, collects the other
// changed parts in memory and hands everything to RewritePackage. The steps before that read from
// the workbook alone, so an exception there leaves it as it was.
void ReplaceSheet(const QString& path, const XlsxSheet& sheet, const XlsxBusy& busy) {
    QString problem = XlsxSheetNameProblem(sheet.name());
    if (!problem.isEmpty()) throw XlsxError(problem);
    if (!sheet.pictures().isEmpty()) throw XlsxError(QStringLiteral("带图片的工作表只能写入新的工作簿"));
    ZipIn in(path);
    const QString workbookPart = WorkbookPart(in);
    // For "xl/workbook.xml" this is "xl/"; for a workbook part at the root lastIndexOf gives -1
    // and the folder is empty.
    const QString folder = workbookPart.left(workbookPart.lastIndexOf(u'/') + 1);
    const QString relsPart = RelsPartOf(workbookPart);
    const QString typesPart = QStringLiteral("[Content_Types].xml");
    QByteArray workbookXml = in.read(workbookPart);
    QList<SheetEntry> entries = ParseWorkbookSheets(workbookXml);
    QList<Relationship> rels = in.has(relsPart) ? ParseRelationships(in.read(relsPart)) : QList<Relationship>();
    ContentTypes types = ParseContentTypes(in.read(typesPart));

    QHash<QString, QByteArray> replaced;
    QSet<QString> removed;
    QList<QPair<QString, QByteArray>> added;
    // A part whose flag stays false is copied unchanged instead of being written out again.
    bool relsChanged = false, typesChanged = false;
    auto dropOverride = [&](const QString& part) {
        // Goes backwards, since removing an entry moves the later ones down. Overrides name parts
        // with a leading slash, which the part names used here do not have.
        for (qsizetype i = types.overrides.size() - 1; i >= 0; --i)
            if (types.overrides[i].first.compare(u'/' + part, Qt::CaseInsensitive) == 0) {
                types.overrides.removeAt(i);
                typesChanged = true;
            }
    };

    const SheetEntry* same = nullptr;
    for (const SheetEntry& e : entries) {
        // An exact match is the sheet to replace. A name that differs only in case is refused,
        // because Excel does not allow two such sheets in one workbook.
        if (e.name == sheet.name()) same = &e;
        else if (e.name.compare(sheet.name(), Qt::CaseInsensitive) == 0)
            throw XlsxError(QStringLiteral("已有同名的工作表：") + e.name);
    }

    QString sheetPart;
    if (same) {
        for (const Relationship& r : rels)
            if (r.id == same->relId) {
                // Chart sheets are listed among the sheets too, but their part has another format
                // and cannot take worksheet XML.
                if (!r.type.endsWith(QLatin1String("/worksheet")))
                    throw XlsxError(QStringLiteral("“%1”不是普通工作表，不能写入").arg(sheet.name()));
                sheetPart = ResolveTarget(workbookPart, r.target);
            }
        if (sheetPart.isEmpty()) throw XlsxError(QStringLiteral("文件不是有效的Excel工作簿(.xlsx)：") + path);
        // The old sheet's own relationships (drawings, comments) no longer apply.
        QString sheetRels = RelsPartOf(sheetPart);
        if (in.has(sheetRels)) removed.insert(in.nameAt(in.indexOf(sheetRels)).toLower());
        // The calculation chain may name formulas of the old sheet; Excel rebuilds it.
        for (qsizetype i = rels.size() - 1; i >= 0; --i)
            if (rels[i].type.endsWith(QLatin1String("/calcChain"))) {
                // The chain is taken out in all three places: the part, its content type and its
                // relationship. One of them left behind would refer to something that is gone.
                QString part = ResolveTarget(workbookPart, rels[i].target);
                if (in.has(part)) removed.insert(in.nameAt(in.indexOf(part)).toLower());
                dropOverride(part);
                rels.removeAt(i);
                relsChanged = true;
            }
    } else {
        int n = 1;
        // The overrides are asked as well as the package, since a content type may name a part
        // that does not exist; reusing that name would give it two overrides.
        auto taken = [&](const QString& part) {
            if (in.has(part)) return true;
            for (const auto& o : types.overrides)
                if (o.first.compare(u'/' + part, Qt::CaseInsensitive) == 0) return true;
            return false;
        };
        while (taken(folder + QStringLiteral("worksheets/sheet%1.xml").arg(n))) ++n;
        sheetPart = folder + QStringLiteral("worksheets/sheet%1.xml").arg(n);
        int sheetId = XlsxNextSheetId(entries);
        QString relId = UnusedRelId(rels);
        // The target is relative to the workbook part, so the folder is left off, while the
        // override below wants the full path with a leading slash.
        rels.append({relId, kRelWorksheet, QStringLiteral("worksheets/sheet%1.xml").arg(n), QString()});
        types.overrides.append({u'/' + sheetPart, kTypeWorksheet});
        relsChanged = typesChanged = true;
        replaced.insert(workbookPart.toLower(), AddSheetEntry(workbookXml, sheet.name(), sheetId, relId));
    }

    // Styles: the existing part gets the new formats appended; a workbook without one gets one.
    QString stylesPart;
    for (const Relationship& r : rels)
        if (r.type.endsWith(QLatin1String("/styles"))) stylesPart = ResolveTarget(workbookPart, r.target);
    // Also true when a relationship names a styles part that the package does not hold. That name
    // is then used below, and no second relationship is added.
    bool newStyles = stylesPart.isEmpty() || !in.has(stylesPart);
    StyleAppender styles(newStyles ? QByteArray(kNewStyles) : in.read(stylesPart));
    // The sheet goes to a temporary file, row by row.
    QTemporaryFile sheetFile;
    if (!sheetFile.open()) throw XlsxError(QStringLiteral("无法写入临时文件：") + sheetFile.errorString());
    // One slot for each format in the sheet's palette, -1 until first needed, so a format shared
    // by many cells is resolved once. Cells with a negative palette index bring their own format
    // and go to styleOf directly.
    std::vector<int> paletteStyles(size_t(sheet.formats().size()), -1);
    WriteSheetXml(
        sheet,
        [&](const XlsxOutCell& c) {
            if (c.palette < 0) return styles.styleOf(*c.format);
            int& style = paletteStyles[size_t(c.palette)];
            if (style < 0) style = styles.styleOf(*c.format);
            return style;
        },
        &sheetFile);
    // libzip opens the file by its name, so buffered bytes have to be on disk first. The file
    // itself stays until this function returns.
    if (!sheetFile.flush()) throw XlsxError(QStringLiteral("无法写入临时文件：") + sheetFile.errorString());
    if (newStyles) {
        if (stylesPart.isEmpty()) {
            stylesPart = folder + QStringLiteral("styles.xml");
            rels.append({UnusedRelId(rels), kRelStyles, QStringLiteral("styles.xml"), QString()});
            relsChanged = true;
        }
        // An override left over for a missing part would otherwise stand next to the new one.
        dropOverride(stylesPart);
        types.overrides.append({u'/' + stylesPart, kTypeStyles});
        typesChanged = true;
        // result() may be taken only now that the sheet is written, because the cells asked for
        // their formats during that writing.
        added.append({stylesPart, styles.result()});
    } else if (styles.changed()) {
        replaced.insert(in.nameAt(in.indexOf(stylesPart)).toLower(), styles.result());
    }

    // A replaced sheet keeps the name as spelled in the package; a new one, or one whose part is
    // missing, is added under the resolved name.
    const QString sheetName = same && in.has(sheetPart) ? in.nameAt(in.indexOf(sheetPart)) : sheetPart;
    // Relationships and content types are written last, since the styles step above may still have
    // added to both.
    if (relsChanged) {
        if (in.has(relsPart)) replaced.insert(in.nameAt(in.indexOf(relsPart)).toLower(), WriteRelationships(rels));
        else added.append({relsPart, WriteRelationships(rels)});
    }
    if (typesChanged) replaced.insert(in.nameAt(in.indexOf(typesPart)).toLower(), WriteContentTypes(types));
    RewritePackage(in, path, replaced, removed, added, {sheetName, sheetFile.fileName()}, busy);
}
