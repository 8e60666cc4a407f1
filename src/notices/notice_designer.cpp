/*
 * Keeps the editable state of one notice layout, in millimetres: placed elements, lines, the
 * current selection and the drag under way. Each object is held twice, with its geometry in
 * elements or lines and as a numbered entry in lists or lineList; the two are matched by number
 * and have to be changed together. A drag starts with a press that records the grab point, and the
 * move calls then shift by the difference from it. load fills the state through setLayout, and
 * save writes back what layout() collects from the entries. These two also convert between the
 * left edge used here and the right edge that some elements have in the stored layout.
 */
#include "notices/notice_designer.h"
#include "common/notice_painter.h"
#include "common/values.h"

namespace {
// The position is the family, the value its Kind in a stored layout. Reordering it changes what
// stored layouts mean.
const int kFamilyKinds[kDesignFamilies] = {1, 2, 4, 5, 6, 7, 8, 9};

// Tells whether the stored X1 is the right edge. It depends on the caption too: an item column
// starting with 备注 or 收费项目 stores its left edge like other texts.
bool RightEdgeStored(const DesignElement& e) {
    if (e.family == int(DesignFamily::Total)) return true;
    return e.family == int(DesignFamily::ItemColumn) && !e.caption.startsWith(QStringLiteral("备注")) &&
           !e.caption.startsWith(QStringLiteral("收费项目"));
}
}  // namespace

// Gives -1 for a kind that belongs to no family, so check before using the result as an index.
int DesignFamilyOfKind(int kind) {
    for (int f = 0; f < kDesignFamilies; ++f)
        if (kFamilyKinds[f] == kind) return f;
    return -1;
}
// The family must be a valid index; there is no range check.
int KindOfDesignFamily(int family) { return kFamilyKinds[family]; }

// The pointer leads into `elements`, so it must not be kept across an addition or removal there.
// Null when no element matches.
DesignElement* NoticeDesigner::element(const DesignRef& r) {
    for (DesignElement& e : elements)
        if (e.family == r.family && e.n == r.n) return &e;
    return nullptr;
}
const DesignElement* NoticeDesigner::element(const DesignRef& r) const {
    return const_cast<NoticeDesigner*>(this)->element(r);
}
DesignLine* NoticeDesigner::line(int n) {
    for (DesignLine& l : lines)
        if (l.n == n) return &l;
    return nullptr;
}

// Measured on each call, not stored: a new caption or font moves the right edge at once, while
// `left` stays.
double NoticeDesigner::width(const DesignElement& e) const {
    if (e.family == int(DesignFamily::BarCode)) return BarCodeWidth();
    return NoticeTextWidthMm(e.fontName, e.fontSize, e.caption);
}
double NoticeDesigner::height(const DesignElement& e) const {
    if (e.family == int(DesignFamily::BarCode)) return BarCodeHeight();
    return NoticeTextHeightMm(e.fontName, e.fontSize);
}

// Order: the corners top left, top right, bottom left, bottom right, then the middles of the top,
// right, left and bottom sides. The markers lie outside the element and touch its edge.
std::array<QRectF, 8> NoticeDesigner::focusRects(const DesignElement& e) const {
    const double L = e.left, T = e.top, W = width(e), H = height(e), w = kMarker, h = kMarker;
    const QPointF at[8] = {{L - w, T - h}, {L + W, T - h}, {L - w, T + H}, {L + W, T + H},
                           {L + W / 2 - w / 2, T - h}, {L + W, T + H / 2 - h / 2}, {L - w, T + H / 2 - h / 2},
                           {L + W / 2 - w / 2, T + H}};
    std::array<QRectF, 8> out;
    for (int i = 0; i < 8; ++i) out[i] = QRectF(at[i], QSizeF(w, h));
    return out;
}

// Order: start, middle, end, each centred on its point. moveHandle relies on both.
std::array<QRectF, 3> NoticeDesigner::handleRects(const DesignLine& l) const {
    const double w = kMarker;
    auto around = [w](double x, double y) { return QRectF(x - w / 2, y - w / 2, w, w); };
    return {around(l.x1, l.y1), around((l.x1 + l.x2) / 2, (l.y1 + l.y2) / 2), around(l.x2, l.y2)};
}

// The smallest free number from 1: entries 1 and 3 give 2, entries 1 and 2 give 3. If 1 to size()
// are all taken, size() + 1 must be free.
int NoticeDesigner::NextNumber(const QList<DesignEntry>& list) {
    for (int n = 1; n <= list.size(); ++n) {
        bool taken = false;
        for (const DesignEntry& e : list) taken = taken || e.n == n;
        if (!taken) return n;
    }
    return int(list.size()) + 1;
}

void NoticeDesigner::center(DesignElement& e) {
    e.left = (paperWidth - width(e)) / 2;
    e.top = (paperHeight - height(e)) / 2;
}

DesignRef NoticeDesigner::add(DesignFamily family, const QString& caption, const QString& tag) {
    const int f = int(family);
    DesignElement e;
    e.family = f;
    e.n = NextNumber(lists[f]);
    e.caption = caption;
    e.tag = tag;
    // Needs the caption, since centring measures the text.
    center(e);
    elements << e;
    lists[f] << DesignEntry{caption, e.n};
    cur = {f, e.n};
    focusShown = true;
    return cur;
}

int NoticeDesigner::addLine() {
    DesignLine l;
    l.n = NextNumber(lineList);
    lines << l;
    lineList << DesignEntry{QStringLiteral("线%1").arg(l.n), l.n};
    // Only after the line is in `lines`, because selectLine ignores a number it cannot find.
    selectLine(l.n);
    return l.n;
}

void NoticeDesigner::removeLine(int n) {
    lines.removeIf([n](const DesignLine& l) { return l.n == n; });
    lineList.removeIf([n](const DesignEntry& e) { return e.n == n; });
    // The handles go away whichever line was showing them.
    handleLine = 0;
}

// Returns the menu the caller should open. `inElement` is the pointer position relative to the
// element, which moveElement compares with the grab point.
DesignMenu NoticeDesigner::pressElement(const DesignRef& r, Qt::MouseButton button, Qt::KeyboardModifiers mods,
                                        QPointF inElement) {
    DesignElement* e = element(r);
    if (!e) return DesignMenu::None;
    // The bar code ignores modifier keys, so it does not join the selection group; it can only be
    // dragged or open its own menu.
    if (r.family == int(DesignFamily::BarCode)) {
        focusShown = true;
        cur = r;
        if (button == Qt::RightButton) return DesignMenu::Element;
        dragging = true;
        grabX = inElement.x();
        grabY = inElement.y();
        return DesignMenu::None;
    }
    // A notice field becomes current even when the press only adds it to the group. Other families
    // keep the previous current element in that case.
    if (r.family == int(DesignFamily::NoticeField)) cur = r;
    if (button == Qt::RightButton) {
        cur = r;
        // An element of the group gets the align menu. It has just become current, so it is also
        // the one the others are aligned to.
        return e->bordered ? DesignMenu::Align : DesignMenu::Element;
    }
    if (mods & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)) {
        selGroup << r;
        e->bordered = true;
        dragging = false;
        return DesignMenu::None;
    }
    dragging = true;
    grabX = inElement.x();
    grabY = inElement.y();
    focusShown = true;
    cur = r;
    return DesignMenu::None;
}

void NoticeDesigner::stepCurrent(int step) {
    const int n = int(elements.size());
    if (n == 0) return;
    int i = -1;
    for (int k = 0; k < n; ++k)
        if (DesignRef{elements[k].family, elements[k].n} == cur) i = k;
    // With nothing current, a step forward starts at the first element and a step back at the
    // last. The second + n is needed because % keeps the sign: from 0 of 5, step -1 gives -1, then
    // 4.
    i = i < 0 ? (step > 0 ? 0 : n - 1) : ((i + step) % n + n) % n;
    cur = DesignRef{elements[i].family, elements[i].n};
    focusShown = true;
    dragging = false;
}

void NoticeDesigner::moveElement(const DesignRef& r, QPointF inElement) {
    DesignElement* e = element(r);
    if (!dragging || !e) return;
    // The grab point is not updated, because the element follows the pointer: grabbed at 2 with
    // the pointer now at 5, it shifts by 3, and the pointer is at 2 within it again.
    const double dx = inElement.x() - grabX, dy = inElement.y() - grabY;
    e->left += dx;
    e->top += dy;
    // The bar code moves alone, without the selection group.
    if (r.family == int(DesignFamily::BarCode)) return;
    const DesignElement* c = element(cur);
    for (const DesignRef& m : selGroup) {
        DesignElement* s = element(m);
        if (!s || (c && s->caption == c->caption)) continue;
        s->left += dx;
        s->top += dy;
    }
}

// Selects the first line in list order that lies under the pointer, and notes in lineHit whether
// there was one. clickPaper reads that flag, so the press has to come first.
void NoticeDesigner::pressPaper(QPointF mm, Qt::MouseButton button) {
    if (button == Qt::RightButton) return;
    lineHit = false;
    // In float, ends that differ only by rounding compare equal, and the line is treated as
    // vertical or horizontal instead of being divided by a tiny difference.
    const float X = float(mm.x()), Y = float(mm.y());
    for (const DesignEntry& entry : lineList) {
        const DesignLine* l = line(entry.n);
        if (!l) continue;
        const float x1 = float(l->x1), y1 = float(l->y1), x2 = float(l->x2), y2 = float(l->y2);
        bool hit;
        // Vertical and horizontal lines allow 1 mm to either side. A slanted one allows 1.414
        // measured along y, which is 1 mm across a line at 45 degrees: on (0,0) to (10,10) a press
        // at (5, 6.2) is 1.2 off and hits. There is no allowance past the ends.
        if (x1 == x2) hit = std::fabs(X - x1) <= 1.0f && Y >= std::min(y1, y2) && Y <= std::max(y1, y2);
        else if (y1 == y2) hit = std::fabs(Y - y1) <= 1.0f && X >= std::min(x1, x2) && X <= std::max(x1, x2);
        else hit = std::fabs(Y - (y1 + (y2 - y1) / (x2 - x1) * (X - x1))) <= 1.414f && X >= std::min(x1, x2) &&
                   X <= std::max(x1, x2);
        if (hit) {
            selectLine(entry.n);
            lineHit = true;
            return;
        }
    }
}

// Ends the element selection. Line handles stay only if the press before this click hit a line;
// `cur` is kept and just loses its focus markers.
void NoticeDesigner::clickPaper() {
    if (!lineHit) handleLine = 0;
    focusShown = false;
    editorOpen = false;
    // Before the group is emptied, as it is what tells which elements have a border to take off.
    for (const DesignRef& r : selGroup)
        if (DesignElement* e = element(r)) e->bordered = false;
    selGroup.clear();
}

void NoticeDesigner::selectLine(int n) {
    if (!line(n)) return;
    handleLine = n;
}

void NoticeDesigner::pressHandle(QPointF inHandle) {
    dragging = true;
    grabX = inHandle.x();
    grabY = inHandle.y();
}

// `j` is the index in handleRects and must be 0, 1 or 2. As with elements, the handle follows the
// pointer, so the grab point stays as it was.
void NoticeDesigner::moveHandle(int j, QPointF inHandle) {
    DesignLine* l = line(handleLine);
    if (!dragging || !l) return;
    const double dx = inHandle.x() - grabX, dy = inHandle.y() - grabY;
    const QRectF h = handleRects(*l)[j].translated(dx, dy);
    const double cx = h.center().x(), cy = h.center().y();
    if (j == 0) {
        l->x1 = cx;
        l->y1 = cy;
    } else if (j == 2) {
        l->x2 = cx;
        l->y2 = cy;
    } else {
        // The middle handle shifts the whole line and keeps its length and slope. From (0,0) to
        // (10,4), dragged by (3,1), the centre becomes (8,3) and the ends (3,1) and (13,5). The
        // halves are taken before the ends are overwritten.
        const double hx = (l->x2 - l->x1) / 2, hy = (l->y2 - l->y1) / 2;
        l->x1 = cx - hx;
        l->y1 = cy - hy;
        l->x2 = cx + hx;
        l->y2 = cy + hy;
    }
}

// The tag is shared with setItem, which keeps an item id in it; the later call wins.
void NoticeDesigner::setFormat(const QString& code) {
    if (DesignElement* e = element(cur)) e->tag = code;
}

void NoticeDesigner::setItem(std::optional<qint64> id, const QString& text) {
    DesignElement* e = element(cur);
    if (!e) return;
    // The item name follows the first underscore, so choosing again replaces it: 单价_水费 becomes
    // 单价_电费, not a longer chain. Without an id the caption falls back to 单价 and the tag is
    // cleared.
    const int cut = e->caption.indexOf(u'_');
    const QString base = cut < 0 ? e->caption : e->caption.left(cut);
    if (id) {
        e->tag = QString::number(*id);
        e->caption = base + u'_' + text;
    } else {
        e->tag.clear();
        e->caption = base;
    }
}

void NoticeDesigner::setFont(const QString& name, double size) {
    if (DesignElement* e = element(cur)) {
        e->fontName = name;
        e->fontSize = size;
    }
}

void NoticeDesigner::setCaption(const QString& text) {
    // The bar code has no caption to edit.
    if (DesignElement* e = element(cur); e && e->family != int(DesignFamily::BarCode)) e->caption = text;
}

void NoticeDesigner::deleteCurrent() {
    dragging = false;
    if (!element(cur)) return;
    // A copy, since `cur` is reset below.
    const DesignRef r = cur;
    for (int i = 0; i < lists[r.family].size(); ++i)
        if (lists[r.family][i].n == r.n) {
            lists[r.family].removeAt(i);
            break;
        }
    elements.removeIf([r](const DesignElement& e) { return e.family == r.family && e.n == r.n; });
    // The number becomes free for NextNumber, so a reference left in the group would later point
    // to a different element.
    selGroup.removeAll(r);
    focusShown = false;
    editorOpen = false;
    cur = {};
}

void NoticeDesigner::align(DesignAlign how) {
    const DesignElement* ref = element(cur);
    if (!ref || selGroup.isEmpty()) return;
    // A copy of the reference as it was at the start; it may be a member of the group itself.
    const DesignElement R = *ref;
    for (const DesignRef& m : selGroup) {
        DesignElement* M = element(m);
        if (!M) continue;
        switch (how) {
        case DesignAlign::Left: M->left = R.left; break;
        // Right edges meet: a reference at 10 with width 30 ends at 40, so a member of width 12
        // gets left = 28. Bottom does the same with heights.
        case DesignAlign::Right: M->left = R.left + width(R) - width(*M); break;
        case DesignAlign::Top: M->top = R.top; break;
        case DesignAlign::Bottom: M->top = R.top + height(R) - height(*M); break;
        }
    }
    dragging = false;
}

// Paper size and typeName stay; load sets those itself.
void NoticeDesigner::clear() {
    elements.clear();
    lines.clear();
    for (auto& l : lists) l.clear();
    lineList.clear();
    focusShown = false;
    handleLine = 0;
    editorOpen = false;
    selGroup.clear();
    cur = {};
}

// Appends to what is there and numbers by list size, which is unique only if the lists start empty
// or without gaps; load therefore calls clear first.
void NoticeDesigner::setLayout(const NoticeLayout& layout, const QString& today) {
    for (const NoticeLayoutItem& item : layout) {
        if (item.Visible == 0 || item.Kind < 1 || item.Kind > 9) continue;
        if (item.Kind == int(NoticeItemKind::Line)) {
            DesignLine l{int(lines.size()) + 1, item.X1, item.Y1, item.X2, item.Y2};
            lines << l;
            lineList << DesignEntry{QStringLiteral("线%1").arg(l.n), l.n};
            continue;
        }
        const int f = DesignFamilyOfKind(item.Kind);
        DesignElement e;
        e.family = f;
        e.n = int(lists[f].size()) + 1;
        // An item without a font name keeps the default font and size of DesignElement.
        if (!item.FontName.isEmpty()) {
            e.fontName = item.FontName;
            e.fontSize = item.FontSize > 0 ? item.FontSize : 9;
        }
        e.tag = item.Tag;
        // Fixed texts are stored in Tag, and the print date shows today's date in place of its
        // stored name.
        e.caption = f == int(DesignFamily::FixedText) ? item.Tag
                    : f == int(DesignFamily::PrintDate) ? today
                    : f == int(DesignFamily::BarCode)   ? QString()
                                                        : item.ItemName;
        // The text is now the caption; layout() puts it back into Tag.
        if (f == int(DesignFamily::FixedText)) e.tag.clear();
        // Comes after font and caption, since both the width and the edge rule read them. A stored
        // X1 of 100 with a width of 18 gives left = 82, and layout() turns that back into 100.
        e.left = RightEdgeStored(e) ? item.X1 - width(e) : item.X1;
        e.top = item.Y1;
        elements << e;
        lists[f] << DesignEntry{f == int(DesignFamily::BarCode) ? QStringLiteral("条码") : e.caption, e.n};
    }
}

// Items come out in a fixed order: families 0 and 1, the lines, then the other families, each in
// the order of its entries.
NoticeLayout NoticeDesigner::layout() const {
    NoticeLayout out;
    auto itemOf = [&](const DesignElement& e, int position) {
        NoticeLayoutItem i;
        i.Kind = KindOfDesignFamily(e.family);
        i.ItemName = e.family == int(DesignFamily::FixedText)   ? QStringLiteral("文字%1").arg(position)
                     : e.family == int(DesignFamily::PrintDate) ? QStringLiteral("打印日期")
                     : e.family == int(DesignFamily::BarCode)   ? QStringLiteral("条码")
                                                                : e.caption;
        i.X1 = RightEdgeStored(e) ? e.left + width(e) : e.left;
        i.Y1 = e.top;
        i.FontName = e.fontName;
        i.FontSize = e.fontSize;
        i.Tag = e.family == int(DesignFamily::FixedText) ? e.caption : e.tag;
        return i;
    };
    auto family = [&](int f) {
        // Counts only elements that are found, so fixed texts are named 文字0, 文字1 and so on without
        // gaps.
        int position = 0;
        for (const DesignEntry& entry : lists[f])
            if (const DesignElement* e = element({f, entry.n})) out << itemOf(*e, position++);
    };
    family(0);
    family(1);
    int position = 0;
    for (const DesignEntry& entry : lineList) {
        const DesignLine* l = const_cast<NoticeDesigner*>(this)->line(entry.n);
        if (!l) continue;
        NoticeLayoutItem i;
        // Stored names count from 0 by position, while the entries shown in the designer use the
        // line's own number, from 1.
        i.ItemName = QStringLiteral("线%1").arg(position++);
        i.Kind = int(NoticeItemKind::Line);
        i.X1 = l->x1;
        i.Y1 = l->y1;
        i.X2 = l->x2;
        i.Y2 = l->y2;
        out << i;
    }
    for (int f = 2; f < kDesignFamilies; ++f) family(f);
    return out;
}

void NoticeDesigner::load(const QString& name, const QString& today) {
    typeName = name;
    clear();
    const NoticePage page = ReadNoticePage(name);
    // The texts are kept beside the numbers because save checks and writes the texts.
    widthText = page.widthText;
    heightText = page.heightText;
    setPaper(page.width, page.height);
    // A type without a stored layout opens as an empty page.
    if (const std::optional<NoticeLayout> l = ReadNoticeLayout(name)) setLayout(*l, today);
}

std::optional<std::pair<double, double>> NoticePaperSize(const QString& widthText, const QString& heightText) {
    const AmountResult w = ParseAmount(widthText), h = ParseAmount(heightText);
    // Both texts must parse and be above zero; 0 by 297 gives no size.
    if (!w.ok() || !h.ok() || w.value <= Money() || h.value <= Money()) return std::nullopt;
    return std::pair{w.value.toDouble(), h.value.toDouble()};
}

// Name and paper size are checked before anything is written, so a refusal, thrown as
// NoticeFileError, leaves the stored page and layout as they were.
void NoticeDesigner::save(Db& db) {
    const QString name = typeName;
    if (!IsValidNoticeTypeName(name)) throw NoticeFileError(InvalidNoticeTypeNameText(name));
    if (!NoticePaperSize(widthText, heightText)) throw NoticeFileError(kNoticePaperRefusal);
    WriteNoticePage(name, widthText, heightText);
    WriteNoticeLayout(name, layout());
    // Only a new name is registered, and after both writes: an exception from either of them
    // leaves the type unregistered.
    if (!types.contains(name)) {
        RegisterNoticeType(db, name);
        types << name;
    }
}
