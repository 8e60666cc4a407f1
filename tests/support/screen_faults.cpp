/*
 * Looks over a laid-out screen and describes what a clerk would see as faults: texts cut off,
 * boxes without a caption, amounts with the wrong decimals. A page's check first sets aside what
 * floating panels cover, then collects the captions and input boxes among the widgets left, and
 * sends item views to one check and other widgets to another. Both take an amount's kind from its
 * caption and judge its text by that kind. The other pages of tab widgets are brought up in turn,
 * so events run during the call. Recorded message boxes are judged apart from this, by their text
 * alone.
 */
#include "support/screen_faults.h"
#include "common/flex_grid.h"
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QStyleOption>
#include <QTabWidget>
#include <QTableView>
#include <QTextDocument>
#include <QTextEdit>
#include <QTreeView>

namespace {

// The range covers the CJK ideographs of Extension A and the basic block. A mark such as "。"
// (U+3002) lies below it and does not make a text Chinese by itself.
bool HasChinese(const QString& s) {
    for (QChar c : s)
        if (c.unicode() >= 0x3400 && c.unicode() <= 0x9FFF) return true;
    return false;
}

// The text a button or label shows: "&&" is one "&", a single "&" marks the mnemonic.
QString ShownText(QString t) {
    // The pair "&&" is parked as \x01 while the single marks are removed: "A&&B(&C)" becomes
    // "A&B(C)".
    t.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    t.remove(u'&');
    t.replace(u'\x01', u'&');
    return t;
}

// The search starts at the parent and ends before `stop`, so neither `w` nor `stop` is returned.
// With a null `stop` it runs up to the top window.
template <class T>
T* AncestorOf(const QWidget* w, const QWidget* stop) {
    for (QWidget* p = w->parentWidget(); p && p != stop; p = p->parentWidget())
        if (auto* t = qobject_cast<T*>(p)) return t;
    return nullptr;
}

// PageFaults passes over the viewport, headers and editors inside a view, because ItemViewFaults
// judges the view as a whole.
bool InsideItemView(const QWidget* w) {
    for (QWidget* p = w->parentWidget(); p; p = p->parentWidget())
        if (qobject_cast<QAbstractItemView*>(p)) return true;
    return false;
}

// isVisibleTo asks whether the widget would show if the screen did, so the answer does not depend
// on the screen's own window being up.
bool Shown(const QWidget* w, const QWidget* screen) {
    return w->isVisibleTo(screen) && w->width() > 0 && w->height() > 0;
}

// The boxes a clerk types into or chooses from (a spin box's or combo box's own line edit is
// the box itself).
bool IsInputBox(const QWidget* w) {
    if (qobject_cast<const QComboBox*>(w) || qobject_cast<const QAbstractSpinBox*>(w) || qobject_cast<const QTextEdit*>(w) ||
        qobject_cast<const QPlainTextEdit*>(w))
        return true;
    if (qobject_cast<const QLineEdit*>(w)) {
        QWidget* p = w->parentWidget();
        return !(qobject_cast<QComboBox*>(p) || qobject_cast<QAbstractSpinBox*>(p));
    }
    return false;
}

// Widgets under different parents can be compared only in common coordinates. `screen` must be `w`
// itself or one of its ancestors, as mapTo requires.
QRect RectIn(const QWidget* w, const QWidget* screen) { return QRect(w->mapTo(screen, QPoint(0, 0)), w->size()); }

// A text that can caption a box: a label's, or a check or option button's.
QString CaptionText(const QWidget* w) {
    if (auto* l = qobject_cast<const QLabel*>(w)) return ShownText(l->text()).trimmed();
    if (qobject_cast<const QCheckBox*>(w) || qobject_cast<const QRadioButton*>(w))
        return ShownText(static_cast<const QAbstractButton*>(w)->text()).trimmed();
    return {};
}

QString PlaceholderOf(const QWidget* w) {
    if (auto* e = qobject_cast<const QLineEdit*>(w)) return e->placeholderText();
    if (auto* c = qobject_cast<const QComboBox*>(w)) return c->placeholderText();
    if (auto* t = qobject_cast<const QTextEdit*>(w)) return t->placeholderText();
    if (auto* t = qobject_cast<const QPlainTextEdit*>(w)) return t->placeholderText();
    return {};
}

// Boxes stacked right under a header, one column of a table of boxes, down to the box at r.
bool ColumnOfBoxes(const QRect& r, const QRect& header, const QList<QWidget*>& boxes, const QWidget* screen) {
    // Steps down from the header over boxes with the same left and right edges (within 6 pixels),
    // each at most 40 pixels below the last. With a header ending at 20, boxes at 30 to 50 and 60
    // to 80 and the box at 120, `reached` goes 20, 50, 80, and 80 is near enough. Without the two
    // boxes it stays at 20 and the header does not count.
    int reached = header.bottom();
    // The boxes are not sorted by position, so passes repeat until one adds nothing or the box is
    // within reach.
    for (bool grew = true; grew && reached < r.top() - 40;) {
        grew = false;
        for (QWidget* o : boxes) {
            const QRect ob = RectIn(o, screen);
            if (std::abs(ob.left() - r.left()) <= 6 && std::abs(ob.right() - r.right()) <= 6 && ob.top() > reached &&
                ob.top() - reached <= 40 && ob.bottom() < r.top()) {
                reached = ob.bottom();
                grew = true;
            }
        }
    }
    return reached >= r.top() - 40;
}

// The caption a clerk reads for a box: the label whose buddy it is, its placeholder, a label
// (or check or option button) just left of it or just above it with no other box between,
// the title of a group box or the tab of a page that holds it alone.
QString CaptionOf(const QWidget* box, const QWidget* screen, const QList<QWidget*>& captions, const QList<QWidget*>& boxes) {
    // A buddy is an explicit link and wins over position, however far away the label stands.
    for (QWidget* c : captions)
        if (auto* l = qobject_cast<QLabel*>(c); l && l->buddy() == box) return CaptionText(l);
    if (const QString p = PlaceholderOf(box).trimmed(); !p.isEmpty()) return p;
    const QRect r = RectIn(box, screen);
    QString best;
    int bestGap = INT_MAX;
    for (QWidget* c : captions) {
        const QString text = CaptionText(c);
        if (text.isEmpty() || c == box) continue;
        const QRect l = RectIn(c, screen);
        int gap = INT_MAX;
        QRect between;
        // A caption on the left shares some of the box's height and may reach 2 pixels into it;
        // beyond 160 pixels it is taken to belong to something else.
        if (l.right() <= r.left() + 2 && l.top() < r.bottom() && l.bottom() > r.top()) {
            gap = r.left() - l.right();
            if (gap > 160) continue;
            // The strip between caption and box, at the box's height. When the two touch it has no
            // width, isValid() is false and nothing can block the caption.
            between = QRect(QPoint(l.right() + 1, r.top()), QPoint(r.left() - 1, r.bottom()));
        } else if (l.bottom() <= r.top() + 2 && l.left() < r.right() && l.right() > r.left()) {
            gap = r.top() - l.bottom();
            // A caption above counts up to 40 pixels away, or farther when a column of boxes leads
            // from it down to this one.
            if (gap > 40 && !ColumnOfBoxes(r, l, boxes, screen)) continue;
            between = QRect(QPoint(r.left(), l.bottom() + 1), QPoint(r.right(), r.top() - 1));
        } else {
            continue;
        }
        // Boxes between a header and the box in the same column of a table of boxes do not
        // block it: the header captions the whole column.
        const bool above = l.bottom() <= r.top() + 2;
        bool blocked = false;
        if (between.isValid())
            for (QWidget* o : boxes) {
                const QRect ob = RectIn(o, screen);
                const bool sameColumn = above && std::abs(ob.left() - r.left()) <= 6 && std::abs(ob.right() - r.right()) <= 6;
                if (o != box && !sameColumn && ob.intersects(between)) blocked = true;
            }
        // Captions on the left and above compete by distance alone. At equal distance the one
        // earlier in the list stays.
        if (!blocked && gap < bestGap) {
            bestGap = gap;
            best = text;
        }
    }
    if (!best.isEmpty()) return best;
    // The title of a group box captions the box right under it, above everything else in it.
    if (QGroupBox* g = AncestorOf<QGroupBox>(box, screen); g && !ShownText(g->title()).trimmed().isEmpty()) {
        const QRect gr = RectIn(g, screen);
        // The 2 pixels of allowance below let boxes standing side by side in the group's first row
        // share its title.
        bool first = r.top() - gr.top() <= 60;
        for (const QList<QWidget*>* list : {&boxes, &captions})
            for (QWidget* o : *list)
                if (o != box && g->isAncestorOf(o) && RectIn(o, screen).top() < r.top() - 2) first = false;
        if (first) return ShownText(g->title());
    }
    // Goes outward while the parent holds at most one input box. From the first parent that holds
    // two, a title would no longer tell which box it means, so the search ends.
    for (QWidget* p = box->parentWidget(); p && p != screen; p = p->parentWidget()) {
        int inside = 0;
        for (QWidget* o : boxes)
            if (p->isAncestorOf(o)) ++inside;
        if (inside > 1) break;
        if (auto* g = qobject_cast<QGroupBox*>(p); g && !g->title().trimmed().isEmpty()) return ShownText(g->title());
        // A tab page lies in the stacked widget of its QTabWidget, so the tab widget is two
        // parents up from the page.
        if (auto* tabs = qobject_cast<QTabWidget*>(p->parentWidget() ? p->parentWidget()->parentWidget() : nullptr)) {
            const int i = tabs->indexOf(p);
            if (i >= 0 && !tabs->tabText(i).trimmed().isEmpty()) return ShownText(tabs->tabText(i));
        }
    }
    return {};
}

// Whole text lines and the width of the widest, in a font.
QSize TextSize(const QFontMetrics& fm, const QString& text) {
    int w = 0;
    const QStringList lines = text.split(u'\n');
    for (const QString& line : lines) w = std::max(w, fm.horizontalAdvance(line));
    // split keeps empty parts, so a line break at the end of the text adds one more line to the
    // height.
    return QSize(w, int(lines.size()) * fm.lineSpacing());
}

// Keeps a fault on a single line: line breaks become blanks, and a text of more than 40 characters
// is cut to its first 40 with "…" after them.
QString Quote(const QString& t) {
    QString s = t;
    s.replace(u'\n', u' ');
    return u'"' + (s.size() > 40 ? s.left(40) + QStringLiteral("…") : s) + u'"';
}

// An amount column, or a unit price column, by its header.
enum class AmountKind { None, Money, UnitPrice };
// Blanks, brackets, colons and the unit are taken out first, so that "应收 金额（元）" is compared as
// "应收金额". The order of the tests below matters, since a caption can hold words of several lists.
AmountKind AmountKindOfCaption(QString h) {
    h.remove(u' ');
    h.remove(u'\n');
    h.remove(u'(');
    h.remove(u')');
    h.remove(u'（');
    h.remove(u'）');
    h.remove(u'：');
    h.remove(u':');
    h.remove(QStringLiteral("元"));
    static const QStringList notMoney = {
        QStringLiteral("月"),   QStringLiteral("日期"), QStringLiteral("年"),   QStringLiteral("项目"), QStringLiteral("方式"),
        QStringLiteral("号"),   QStringLiteral("人"),   QStringLiteral("率"),   QStringLiteral("名称"), QStringLiteral("数"),
        QStringLiteral("量"),   QStringLiteral("面积"), QStringLiteral("类型"), QStringLiteral("标志"), QStringLiteral("说明"),
        QStringLiteral("备注"), QStringLiteral("状态"), QStringLiteral("时间"), QStringLiteral("科目"), QStringLiteral("性质"),
        QStringLiteral("码"),   QStringLiteral("次"),   QStringLiteral("户"),   QStringLiteral("天"),   QStringLiteral("系数"),
        QStringLiteral("度"),   QStringLiteral("表"),   QStringLiteral("摘要"), QStringLiteral("种类"), QStringLiteral("对象"), QStringLiteral("比例"),
        QStringLiteral("百分比")};
    // Asked before the exclusions: "电表单价" holds 表, which would otherwise make it no amount at all.
    if (h.contains(QStringLiteral("单价"))) return AmountKind::UnitPrice;
    // The sum of the shared quantities of a meter's difference.
    if (h == QStringLiteral("分摊合计")) return AmountKind::None;
    // Exclusions come before the money words: "欠费月数" holds 欠费 but counts months, and 月 settles it
    // as None.
    for (const QString& w : notMoney)
        if (h.contains(w)) return AmountKind::None;
    static const QStringList money = {
        QStringLiteral("金额"), QStringLiteral("应收"), QStringLiteral("实收"), QStringLiteral("欠费"), QStringLiteral("欠款"),
        QStringLiteral("余额"), QStringLiteral("合计"), QStringLiteral("小计"), QStringLiteral("总计"), QStringLiteral("押金"),
        QStringLiteral("税额"), QStringLiteral("费用"), QStringLiteral("应缴"), QStringLiteral("实缴"), QStringLiteral("已收"),
        QStringLiteral("未收"), QStringLiteral("预收"), QStringLiteral("溢收"), QStringLiteral("减免"), QStringLiteral("滞纳金"),
        QStringLiteral("价款"), QStringLiteral("退款"), QStringLiteral("总额"), QStringLiteral("分摊额"), QStringLiteral("电费"),
        QStringLiteral("租金"), QStringLiteral("收入"), QStringLiteral("面值"), QStringLiteral("收款额")};
    for (const QString& w : money)
        if (h.contains(w)) return AmountKind::Money;
    return AmountKind::None;
}

// Matches a text that is a number and nothing else. Group 1 holds the decimals without the point:
// "1,234.50" gives "50", "60" gives an empty group, and "60元" does not match.
const QRegularExpression& NumberPattern() {
    static const QRegularExpression re(QStringLiteral("^-?\\d[\\d,]*(?:\\.(\\d+))?$"));
    return re;
}

// Why an amount's text is not as it must be shown; empty when it is.
QString AmountTextFault(const QString& text, AmountKind kind) {
    const QString t = text.trimmed();
    const QRegularExpressionMatch m = NumberPattern().match(t);
    // A text that is not a plain number, such as a name or an empty cell, is no fault whatever the
    // column.
    if (!m.hasMatch()) return {};
    if (kind == AmountKind::None) return {};
    // As Money, "60" (0 places), "103.2" (1) and "12.345" (3) are faults, while "12.30" and
    // "12.3456" pass. As UnitPrice "12.345" passes too. A sum such as 0.30000000000000004 has 17
    // places and is caught by the first test.
    const int places = int(m.captured(1).size());
    if (places > 4) return QStringLiteral("shows the noise of a binary fraction");
    // Four places: an amount per unit (per square metre) shown at its precision.
    if (kind == AmountKind::Money && places != 2 && places != 4) return QStringLiteral("is not shown with two decimals");
    if (kind == AmountKind::UnitPrice && (places < 2 || places > 4)) return QStringLiteral("is not shown with two to four decimals");
    return {};
}

// What a box captioned so holds when in use, for the boxes that open empty: a full date, an
// 18-digit ID card number, a memo as a clerk types one or a voucher line carries it (a nature
// and an item).
QStringList SamplesForCaption(QString caption) {
    // The first match decides. Without a match the list is empty, and LeafFaults leaves an empty
    // box unmeasured.
    caption.remove(u' ');
    if (caption.contains(QStringLiteral("身份证")) || caption.contains(QStringLiteral("证件号")))
        return {QStringLiteral("11010119900307123X")};
    if (caption.contains(QStringLiteral("摘要"))) return {QStringLiteral("预收明年物业管理费")};
    if (caption.contains(QStringLiteral("日期"))) return {QStringLiteral("2026-12-17")};
    return {};
}

// An amount in a caption's sentence ("合计：103.2", "金额 60元").
QString LabelAmountFault(const QString& text) {
    // Up to six characters other than digits, minus signs and line breaks may stand between the
    // word and the number. After the number must come 元, the end of the text or a separator, so
    // "合计 3 户" is no match, while "合计：103.2" yields "103.2" and its single decimal is a fault.
    static const QRegularExpression re(
        QStringLiteral("(金额|合计|总计|小计|应收|实收|欠费|余额|税额|总额)[^0-9\\-\\n]{0,6}?(-?\\d[\\d,]*(?:\\.\\d+)?)(?=元|\\s*(?:$|[，,；;|]))"));
    for (QRegularExpressionMatchIterator it = re.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        if (const QString f = AmountTextFault(m.captured(2), AmountKind::Money); !f.isEmpty())
            return Quote(m.captured(0)) + u' ' + f;
    }
    return {};
}

QString HeaderText(QAbstractItemView* view, int col) {
    // A FlexGrid keeps its captions in its fixed rows, one part per row: "应收" over "金额" is read as
    // "应收 金额". Empty parts are dropped, so that they leave no stray blanks.
    if (auto* g = qobject_cast<FlexGrid*>(view)) {
        QStringList parts;
        for (int r = 0; r < g->fixedRows() && r < g->rows(); ++r) parts << g->textMatrix(r, col).trimmed();
        parts.removeAll(QString());
        return parts.join(u' ');
    }
    // This needs a model. GridName asks for no column without one, and ItemViewFaults returns
    // before it gets here.
    return view->model()->headerData(col, Qt::Horizontal, Qt::DisplayRole).toString().trimmed();
}

// Other views, such as lists, give nullptr, and ItemViewFaults then skips the caption and header
// checks.
QHeaderView* HorizontalHeader(QAbstractItemView* view) {
    if (auto* t = qobject_cast<QTableView*>(view)) return t->horizontalHeader();
    if (auto* t = qobject_cast<QTreeView*>(view)) return t->header();
    return nullptr;
}

bool ColumnShown(QAbstractItemView* view, int col) {
    if (auto* t = qobject_cast<QTableView*>(view)) return !t->isColumnHidden(col) && t->columnWidth(col) > 0;
    if (auto* t = qobject_cast<QTreeView*>(view)) return !t->isColumnHidden(col) && t->columnWidth(col) > 0;
    // A view that is neither table nor tree is judged by its column 0 alone.
    return col == 0;
}

// The style works out the section's size, so the margins it puts around the text are part of the
// result.
int HeaderWidthNeeded(QHeaderView* header, int col, const QString& text) {
    QStyleOptionHeader opt;
    opt.initFrom(header);
    opt.orientation = Qt::Horizontal;
    opt.section = col;
    opt.text = text;
    return header->style()->sizeFromContents(QStyle::CT_HeaderSection, &opt, QSize(), header).width();
}

// Up to three captions of shown columns follow the name, so that a grid without an object name can
// still be told from the others.
QString GridName(QAbstractItemView* view) {
    QStringList heads;
    const int cols = view->model() ? view->model()->columnCount() : 0;
    for (int c = 0; c < cols && heads.size() < 3; ++c)
        if (ColumnShown(view, c) && !HeaderText(view, c).isEmpty()) heads << HeaderText(view, c);
    const QString name = view->objectName().isEmpty() ? QString::fromLatin1(view->metaObject()->className()) : view->objectName();
    return heads.isEmpty() ? name : name + QStringLiteral(" (") + heads.join(u'|') + u')';
}

// The rows of a view a clerk can see or scroll to: every row of a table (a sample of a
// large one), the rows of a tree that are expanded into view.
QList<QModelIndex> RowsOf(QAbstractItemView* view) {
    QList<QModelIndex> out;
    QAbstractItemModel* m = view->model();
    if (!m) return out;
    if (auto* tree = qobject_cast<QTreeView*>(view)) {
        // Enters a row's children only when the row is expanded, since the children of a collapsed
        // row are not in view. The limit of 2000 rows holds across all levels, because they share
        // `out`.
        std::function<void(const QModelIndex&)> walk = [&](const QModelIndex& parent) {
            for (int r = 0; r < m->rowCount(parent) && out.size() < 2000; ++r) {
                const QModelIndex i = m->index(r, 0, parent);
                out << i;
                if (tree->isExpanded(i)) walk(i);
            }
        };
        walk({});
        return out;
    }
    const int n = m->rowCount();
    // Up to 1999 rows the step is 1 and no row is left out. With 2500 rows it is 2, which gives
    // 1250 indexes.
    const int step = std::max(1, n / 1000);
    for (int r = 0; r < n; r += step) out << m->index(r, 0);
    return out;
}

}  // namespace

// Joins the object name (or class name), the text shown, the position if there is no object name,
// and the nearest titled group around it: an unnamed label reads QLabel "总电费" at 12,40.
QString DescribeWidget(const QWidget* w) {
    QString name = w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
    QString hint;
    if (auto* l = qobject_cast<const QLabel*>(w)) hint = ShownText(l->text());
    else if (auto* b = qobject_cast<const QAbstractButton*>(w)) hint = ShownText(b->text());
    else if (auto* g = qobject_cast<const QGroupBox*>(w)) hint = g->title();
    if (!hint.trimmed().isEmpty()) name += u' ' + Quote(hint.trimmed());
    // A widget without a name is found by where it stands in its window.
    if (w->objectName().isEmpty() && w->window() != w) {
        const QPoint at = w->mapTo(w->window(), QPoint(0, 0));
        name += QStringLiteral(" at %1,%2").arg(at.x()).arg(at.y());
    }
    if (const QGroupBox* g = AncestorOf<QGroupBox>(w, nullptr); g && !g->title().isEmpty()) name += QStringLiteral(" in ") + Quote(g->title());
    return name;
}

// A summary line that counts households ("按应缴户数统计：") holds counts in the amount columns.
bool CountsHouseholds(FlexGrid* flex, int r) {
    // Looks at the first four columns at most. ItemViewFaults skips the amount check for such a
    // row, because a count like 12 rightly has no decimals.
    for (int c = 0; c < flex->cols() && c < 4; ++c)
        if (flex->textMatrix(r, c).contains(QStringLiteral("户数"))) return true;
    return false;
}

// Works column by column: missing caption, header cut off, then the cells. A column reports at
// most one cut cell and one wrong amount, so a fault that runs through a thousand rows makes one
// line. A FlexGrid is measured with its own width function over its sample rows; other views go
// through the style and their size hints.
QStringList ItemViewFaults(QAbstractItemView* view) {
    QStringList out;
    QAbstractItemModel* m = view->model();
    if (!m) return out;
    const QString name = GridName(view);
    QHeaderView* header = HorizontalHeader(view);
    const bool headerShown = header && !header->isHidden();
    auto* flex = qobject_cast<FlexGrid*>(view);
    const int cols = m->columnCount();
    const QList<QModelIndex> rows = RowsOf(view);
    for (int c = 0; c < cols; ++c) {
        if (!ColumnShown(view, c)) continue;
        const QString caption = HeaderText(view, c);
        // A column that shows nothing yet (an empty sheet before a run) has nothing to caption.
        auto showsText = [&] {
            if (flex) {
                for (int r : flex->widthSampleRows())
                    if (r >= flex->fixedRows() && !flex->textMatrix(r, c).trimmed().isEmpty()) return true;
                return false;
            }
            for (const QModelIndex& first : rows)
                if (const QModelIndex i = first.sibling(first.row(), c); i.isValid() && !i.data().toString().trimmed().isEmpty())
                    return true;
            return false;
        };
        // A view of one column may do without a caption; with several, the clerk could not tell
        // them apart.
        if (headerShown && caption.isEmpty() && cols > 1 && showsText())
            out << name + QStringLiteral(": column ") + QString::number(c) + QStringLiteral(" has no caption");
        // Header texts cut off.
        if (headerShown) {
            // For a FlexGrid each fixed row is measured by itself, because the joined caption is
            // wider than what stands in one row.
            const int width = header->sectionSize(c);
            QStringList parts;
            if (flex) {
                for (int r = 0; r < flex->fixedRows() && r < flex->rows(); ++r)
                    if (flex->cellWidthNeeded(r, c) > width) parts << flex->textMatrix(r, c);
            } else if (!caption.isEmpty() && HeaderWidthNeeded(header, c, caption) > width) {
                parts << caption;
            }
            for (const QString& p : parts) out << name + QStringLiteral(": header ") + Quote(p) + QStringLiteral(" is cut off");
        }
        // Cells cut off, amounts without their decimals.
        const AmountKind kind = AmountKindOfCaption(caption);
        bool cut = false, amount = false;
        if (flex) {
            const int width = flex->columnWidth(c);
            for (int r : flex->widthSampleRows()) {
                if (r < flex->fixedRows()) continue;
                const QString text = flex->textMatrix(r, c);
                // A cell spanning several columns has their width; the cells it covers are not shown.
                int spanWidth = width;
                // Model rows start after the fixed rows: with 2 fixed rows, grid row 5 is model
                // row 3.
                const int mr = r - flex->fixedRows();
                if (flex->columnSpan(mr, c) > 1) {
                    const QRect vr = flex->visualRect(m->index(mr, c));
                    // All cells of a span report the same rectangle, so a cell whose rectangle
                    // equals its left neighbour's is a covered one. The span's first cell goes on
                    // with the width of the whole span.
                    if (c > 0 && vr == flex->visualRect(m->index(mr, c - 1))) continue;
                    spanWidth = vr.width();
                }
                if (!cut && !flex->wordWrap() && flex->cellWidthNeeded(r, c) > spanWidth) {
                    out << name + QStringLiteral(": cell ") + Quote(text) + QStringLiteral(" of column ") + Quote(caption) +
                               QStringLiteral(" is cut off");
                    cut = true;
                }
                if (!amount && !CountsHouseholds(flex, r))
                    if (const QString f = AmountTextFault(text, kind); !f.isEmpty()) {
                        out << name + QStringLiteral(": amount ") + Quote(text) + QStringLiteral(" of column ") + Quote(caption) +
                                   u' ' + f;
                        amount = true;
                    }
                // With one fault of each kind noted, further rows could add nothing for this
                // column.
                if (cut && amount) break;
            }
            continue;
        }
        for (const QModelIndex& first : rows) {
            // RowsOf gives indexes in column 0; the sibling in column c can be invalid in a tree
            // whose branch has fewer columns.
            const QModelIndex i = first.sibling(first.row(), c);
            if (!i.isValid()) continue;
            const QString text = i.data(Qt::DisplayRole).toString();
            if (!cut && !text.isEmpty()) {
                const QRect shown = view->visualRect(i);
                const int needed = view->sizeHintForIndex(i).width();
                const bool wraps = qobject_cast<QTableView*>(view) ? static_cast<QTableView*>(view)->wordWrap()
                                   : qobject_cast<QTreeView*>(view) ? static_cast<QTreeView*>(view)->wordWrap()
                                                                    : static_cast<QListView*>(view)->wordWrap();
                // Wrapped text may run over several lines, so the width of one line says nothing
                // there. A cell whose rectangle has no width is not judged, and one pixel over is
                // let pass.
                if (!wraps && shown.width() > 0 && needed > shown.width() + 1 && !qobject_cast<QListView*>(view)) {
                    out << name + QStringLiteral(": cell ") + Quote(text) + QStringLiteral(" of column ") + Quote(caption) +
                               QStringLiteral(" is cut off");
                    cut = true;
                }
            }
            if (!amount)
                if (const QString f = AmountTextFault(text, kind); !f.isEmpty()) {
                    out << name + QStringLiteral(": amount ") + Quote(text) + QStringLiteral(" of column ") + Quote(caption) + u' ' + f;
                    amount = true;
                }
            if (cut && amount) break;
        }
    }
    return out;
}

namespace {

// Compares the room the style or layout leaves for a widget's text with what the text needs in its
// font, so the geometry must be final. The branches return once their kind of widget is judged.
// `captions` and `boxes` must hold the whole page, because CaptionOf searches among them.
void LeafFaults(QWidget* w, QWidget* screen, const QList<QWidget*>& captions, const QList<QWidget*>& boxes, QStringList& out) {
    const QString name = DescribeWidget(w);
    // A widget reaching past the frame that holds it is cut off there (a scrolled area is not).
    if (QWidget* p = w->parentWidget(); p && !AncestorOf<QScrollArea>(w, nullptr) && !qobject_cast<QAbstractSpinBox*>(p) &&
                                       !qobject_cast<QComboBox*>(p)) {
        const QRect g = w->geometry();
        // right() is left + width - 1: in a parent 100 wide, a child at 0 passes up to a width of
        // 102 and is reported from 103.
        if (g.right() > p->width() + 1 || g.bottom() > p->height() + 1)
            out << name + QStringLiteral(" reaches past the edge of ") + (p == screen ? QStringLiteral("the screen") : DescribeWidget(p));
    }

    if (auto* l = qobject_cast<QLabel*>(w)) {
        const QString text = ShownText(l->text());
        if (text.trimmed().isEmpty() || l->pixmap().isNull() == false) return;
        // Font metrics would measure the tags of rich text as letters, so such labels are left
        // out.
        if (l->textFormat() == Qt::RichText || (l->textFormat() == Qt::AutoText && Qt::mightBeRichText(l->text()))) return;
        const QRect cr = l->contentsRect().adjusted(l->margin(), l->margin(), -l->margin(), -l->margin());
        const QFontMetrics fm = l->fontMetrics();
        if (l->wordWrap()) {
            // Wraps the text at the label's own width with the height left open; the resulting
            // height is what all lines need together.
            const QRect need = fm.boundingRect(QRect(0, 0, cr.width(), 100000), int(l->alignment()) | Qt::TextWordWrap, text);
            if (need.height() > cr.height() + 1) out << name + QStringLiteral(" is cut off at the bottom");
        } else {
            const QSize need = TextSize(fm, text);
            if (need.width() > cr.width() + 1) out << name + QStringLiteral(" is cut off");
            else if (need.height() > cr.height() + fm.leading() + 2) out << name + QStringLiteral(" is cut off at the bottom");
        }
        if (const QString f = LabelAmountFault(text); !f.isEmpty()) out << name + QStringLiteral(": ") + f;
        // A label that shows only a number takes its kind from the caption beside it ("总电费 | 0").
        else if (NumberPattern().match(text.trimmed()).hasMatch()) {
            // Other values (the one above it in a column of values) caption nothing.
            QList<QWidget*> words;
            for (QWidget* c : captions)
                if (!NumberPattern().match(CaptionText(c)).hasMatch()) words << c;
            // "0" beside "总电费" is Money through 电费 and lacks its two decimals. Beside "户数" the
            // kind is None and the same "0" passes.
            if (const QString caption = CaptionOf(w, screen, words, boxes); !caption.isEmpty())
                if (const QString f = AmountTextFault(text, AmountKindOfCaption(caption)); !f.isEmpty())
                    out << name + QStringLiteral(" (") + caption + QStringLiteral("): ") + Quote(text) + u' ' + f;
        }
        return;
    }
    if (auto* b = qobject_cast<QPushButton*>(w)) {
        const QString text = ShownText(b->text());
        if (text.isEmpty()) return;
        QStyleOptionButton opt;
        opt.initFrom(b);
        opt.text = text;
        opt.icon = b->icon();
        opt.iconSize = b->iconSize();
        // The style's contents rectangle leaves out the frame. An icon takes its width and 4
        // pixels more: contents 80 wide with an icon of 16 leave 60 for the text.
        QRect cr = b->style()->subElementRect(QStyle::SE_PushButtonContents, &opt, b);
        int avail = cr.width();
        if (!b->icon().isNull()) avail -= b->iconSize().width() + 4;
        const QSize need = TextSize(b->fontMetrics(), text);
        if (need.width() > avail + 1) out << name + QStringLiteral(" is cut off");
        else if (b->fontMetrics().height() > b->height()) out << name + QStringLiteral(" is cut off at the bottom");
        return;
    }
    if (qobject_cast<QCheckBox*>(w) || qobject_cast<QRadioButton*>(w)) {
        auto* b = static_cast<QAbstractButton*>(w);
        const QString text = ShownText(b->text());
        if (text.isEmpty()) return;
        QStyleOptionButton opt;
        opt.initFrom(b);
        opt.text = text;
        // This rectangle starts beside the indicator, so the room for the text is less than the
        // widget's width.
        const QRect cr = b->style()->subElementRect(
            qobject_cast<QCheckBox*>(w) ? QStyle::SE_CheckBoxContents : QStyle::SE_RadioButtonContents, &opt, b);
        if (TextSize(b->fontMetrics(), text).width() > cr.width() + 1) out << name + QStringLiteral(" is cut off");
        return;
    }
    if (auto* g = qobject_cast<QGroupBox*>(w)) {
        const QString title = ShownText(g->title());
        // The 16 pixels stand for the space the frame keeps beside its title.
        if (!title.isEmpty() && g->fontMetrics().horizontalAdvance(title) + 16 > g->width())
            out << name + QStringLiteral(": its title is cut off");
        return;
    }
    // The line edit inside a combo box or spin box passes here too. IsInputBox says no to it, so
    // no caption is asked of it, but its text is measured below.
    if (!IsInputBox(w) && !qobject_cast<QLineEdit*>(w)) return;

    QString caption;
    if (IsInputBox(w)) {
        caption = CaptionOf(w, screen, captions, boxes);
        if (caption.isEmpty()) {
            // What the box shows at the moment goes into the message, which helps to find a box
            // that has neither a name nor a caption.
            QString shown;
            if (auto* e = qobject_cast<QLineEdit*>(w); e && !e->text().isEmpty()) shown = u' ' + Quote(e->text());
            if (auto* c = qobject_cast<QComboBox*>(w); c && !c->currentText().isEmpty()) shown = u' ' + Quote(c->currentText());
            out << name + shown + QStringLiteral(" has no caption");
        }
        else if (auto* e = qobject_cast<QLineEdit*>(w); e && e->isReadOnly())
            if (const QString f = AmountTextFault(e->text(), AmountKindOfCaption(caption)); !f.isEmpty())
                out << name + QStringLiteral(" (") + caption + QStringLiteral("): ") + Quote(e->text()) + u' ' + f;
    }
    if (auto* e = qobject_cast<QLineEdit*>(w)) {
        // An empty date, ID card or memo box is measured with what it holds when in use.
        QString text = e->displayText();
        QString sample;
        if (text.isEmpty()) {
            const QStringList samples = SamplesForCaption(caption);
            for (const QString& s : samples) {
                // The ID card sample has 18 characters, so a box limited to 15 is reported here,
                // however wide it is.
                if (e->maxLength() < s.size())
                    out << name + QStringLiteral(" (") + caption + QStringLiteral(") takes only ") + QString::number(e->maxLength()) +
                               QStringLiteral(" characters of ") + Quote(s);
                // The widest sample is the one measured, as a box that holds it holds the others
                // too.
                if (sample.isEmpty() || e->fontMetrics().horizontalAdvance(s) > e->fontMetrics().horizontalAdvance(sample)) sample = s;
            }
            text = sample;
        }
        // In the other echo modes the text on display is not what was typed, so its width is not
        // judged.
        if (text.isEmpty() || e->echoMode() != QLineEdit::Normal) return;
        QStyleOptionFrame opt;
        opt.initFrom(e);
        opt.rect = e->rect();
        // The style takes this frame width off the contents; a box without a frame passes 0 and
        // keeps that room for its text.
        opt.lineWidth = e->hasFrame() ? e->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, e) : 0;
        opt.midLineWidth = 0;
        opt.state |= QStyle::State_Sunken;
        const QRect cr = e->style()->subElementRect(QStyle::SE_LineEditContents, &opt, e).marginsRemoved(e->textMargins());
        const QFontMetrics fm = e->fontMetrics();
        // The inner edit of a combo box or spin box is reported under the outer box, which is the
        // one a maintainer can find by name.
        const QString shown = qobject_cast<QAbstractSpinBox*>(e->parentWidget()) || qobject_cast<QComboBox*>(e->parentWidget())
                                  ? DescribeWidget(e->parentWidget())
                                  : name;
        // Keeps 4 pixels free beside the text: contents 100 wide hold a text of up to 96. "would
        // be cut off" tells that a sample was measured, not a text on display.
        if (fm.horizontalAdvance(text) > cr.width() - 4)
            out << shown + QStringLiteral(": ") + Quote(text) + (sample.isEmpty() ? QStringLiteral(" is cut off") : QStringLiteral(" would be cut off"));
        else if (cr.height() + 2 < fm.height()) out << shown + QStringLiteral(": ") + Quote(text) + QStringLiteral(" is cut off at the bottom");
        return;
    }
    // An editable combo box shows its text in its inner line edit, which is measured in the branch
    // above.
    if (auto* c = qobject_cast<QComboBox*>(w); c && !c->isEditable()) {
        const QString text = c->currentText();
        if (text.isEmpty()) return;
        QStyleOptionComboBox opt;
        opt.initFrom(c);
        opt.editable = false;
        opt.frame = c->hasFrame();
        opt.currentText = text;
        opt.subControls = QStyle::SC_All;
        // The edit field leaves out the arrow button, so the text is held against the part it can
        // really use.
        const QRect field = c->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, c);
        int avail = field.width() - 2;
        if (!c->itemIcon(c->currentIndex()).isNull()) avail -= c->iconSize().width() + 4;
        if (c->fontMetrics().horizontalAdvance(text) > avail) out << name + QStringLiteral(": ") + Quote(text) + QStringLiteral(" is cut off");
    }
}

// Looks through nested layouts but not into the widgets they hold: a child of a laid-out widget
// does not count as laid out by this layout.
bool LaidOutBy(const QLayout* layout, const QWidget* w) {
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem* item = layout->itemAt(i);
        if (item->widget() == w || (item->layout() && LaidOutBy(item->layout(), w))) return true;
    }
    return false;
}

// A panel floating over its parent's laid-out widgets: placed by hand, painting its own
// background.
bool FloatingPanelOf(const QWidget* w) {
    const QWidget* parent = w->parentWidget();
    // The parent must have a layout: without one its children are all placed by hand, and that
    // would not set a panel apart.
    return parent && !w->isWindow() && w->autoFillBackground() && parent->layout() && !LaidOutBy(parent->layout(), w);
}

// Whether `p` is stacked above `w` (neither inside the other).
bool StackedAbove(const QWidget* p, const QWidget* w) {
    // Climbs from `p` to the nearest ancestor shared with `w` and compares the two branches there.
    // Qt paints later children over earlier ones, and raise() moves a widget to the end of the
    // list, so the higher index lies on top.
    for (const QWidget* cp = p; cp->parentWidget(); cp = cp->parentWidget()) {
        const QWidget* a = cp->parentWidget();
        if (!a->isAncestorOf(w)) continue;
        const QWidget* cw = w;
        while (cw->parentWidget() != a) cw = cw->parentWidget();
        return a->children().indexOf(cp) > a->children().indexOf(cw);
    }
    return false;
}

// What lies under a floating panel (a search or detail panel that is up) is not what the
// clerk reads: it is looked at once the panel is closed.
bool CoveredByPanel(const QWidget* w, const QList<QWidget*>& panels, const QWidget* screen) {
    // Any overlap with a panel above takes the widget out of the check. The panel's own contents
    // and the widgets around it are exempt, so an open panel is itself judged.
    for (const QWidget* p : panels)
        if (p != w && !p->isAncestorOf(w) && !w->isAncestorOf(p) && RectIn(w, screen).intersects(RectIn(p, screen)) &&
            StackedAbove(p, w))
            return true;
    return false;
}

void PageFaults(QWidget* screen, QStringList& out) {
    // Panels come first, because they decide which widgets count as shown. Captions and boxes are
    // then collected in full before the first widget is judged, since a caption may come later in
    // the list than its box.
    QList<QWidget*> panels;
    for (QWidget* w : screen->findChildren<QWidget*>())
        if (Shown(w, screen) && !InsideItemView(w) && FloatingPanelOf(w)) panels << w;
    QList<QWidget*> shown;
    for (QWidget* w : screen->findChildren<QWidget*>())
        if (Shown(w, screen) && !InsideItemView(w) && !CoveredByPanel(w, panels, screen)) shown << w;
    QList<QWidget*> captions, boxes;
    for (QWidget* w : shown) {
        if (!CaptionText(w).isEmpty()) captions << w;
        if (IsInputBox(w)) boxes << w;
    }
    for (QWidget* w : shown) {
        if (auto* v = qobject_cast<QAbstractItemView*>(w)) {
            out << ItemViewFaults(v);
            continue;
        }
        LeafFaults(w, screen, captions, boxes, out);
    }
}

}  // namespace

QStringList ScreenFaults(QWidget* screen) {
    QStringList out;
    PageFaults(screen, out);
    // The other pages of each tab widget, one at a time.
    for (QTabWidget* tabs : screen->findChildren<QTabWidget*>()) {
        if (!Shown(tabs, screen)) continue;
        const int was = tabs->currentIndex();
        for (int i = 0; i < tabs->count(); ++i) {
            // The current page was judged with the screen itself, and a disabled tab cannot be
            // opened by the clerk.
            if (i == was || !tabs->isTabEnabled(i)) continue;
            tabs->setCurrentIndex(i);
            // A page not shown before gets its layout as events are handled; measuring it earlier
            // would judge stale sizes.
            QCoreApplication::processEvents();
            QStringList page;
            // The page takes the screen's place, so positions are relative to it and captions
            // outside it are not considered. The tab's text is put before each fault, because the
            // page is not the one the screen opens with.
            PageFaults(tabs->widget(i), page);
            for (const QString& f : page) out << QStringLiteral("[") + tabs->tabText(i) + QStringLiteral("] ") + f;
        }
        // The first page comes back before the next tab widget is looked at, as whether that one
        // shows can depend on it.
        tabs->setCurrentIndex(was);
        QCoreApplication::processEvents();
    }
    out.removeDuplicates();
    return out;
}

QStringList MessageFaults(const QList<RecordedMessage>& messages) {
    QStringList out;
    for (const RecordedMessage& m : messages) {
        // The empty text is asked first, as it would otherwise be reported as not Chinese. A
        // single Chinese character is enough to pass, so "打开 file.xml" is no fault.
        if (m.text.trimmed().isEmpty()) out << QStringLiteral("an empty message box titled ") + Quote(m.title);
        else if (!HasChinese(m.text)) out << QStringLiteral("a message not in Chinese: ") + Quote(m.text);
    }
    return out;
}
