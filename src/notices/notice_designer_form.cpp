/*
 * Puts a NoticeDesigner model on screen as a sheet of paper and turns mouse, keys, toolbar, menus
 * and floating panels into changes of that model. The paper widget holds a reference to the
 * window's model, converts pixels to millimetres, and reports back through the callbacks changed
 * and menuRequested. The window runs a command on the model and then calls refresh or repaints, so
 * the widgets follow the model. Most panel commands act on the model's current element, which must
 * therefore be set before a panel or menu is used. Layout and paper files are read and written
 * through the model or the notice file functions, whose errors end in message boxes.
 */
#include "notices/notice_designer_form.h"
#include "common/clock.h"
#include "common/db.h"
#include "common/forms.h"
#include "common/notice_painter.h"
#include "common/session.h"
#include "common/ui_services.h"
#include "common/values.h"
#include "notices/notice_render.h"
#include "notices/notice_toolbar.h"
#include <QAction>
#include <QFontDialog>
#include <QGroupBox>
#include <QHash>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPageSize>
#include <QPrinter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSqlQuery>
#include <QStatusBar>
#include <QToolBar>
#include <QVBoxLayout>

namespace {
// The first four characters of each entry are the format code, padded with blanks; the rest is for
// the reader. Command6_Click and 设置类型 both cut the code out with left(4).trimmed(), so "L4
// 前四位" yields "L4". A code longer than four characters would be cut short.
const QStringList kDesignerFormats = {QStringLiteral("T      字符"), QStringLiteral("YYYY   年份"), QStringLiteral("MM     月份"),
                                      QStringLiteral("DD     日期"), QStringLiteral("N      数字"), QStringLiteral("C      货币"),
                                      QStringLiteral("L4     前四位"), QStringLiteral("R2     后两位"), QStringLiteral("XZ     房屋性质")};
// The chosen text becomes the new element's caption unchanged, see addFromPanel.
const QStringList kDesignerNoticeFields = {
    QStringLiteral("地址"),   QStringLiteral("建筑面积"), QStringLiteral("客户名称"), QStringLiteral("单据年月"), QStringLiteral("本月抄见数"),
    QStringLiteral("大写"),   QStringLiteral("备注"),     QStringLiteral("上月抄见数"), QStringLiteral("单价"),   QStringLiteral("实耗数"),
    QStringLiteral("本月应收"), QStringLiteral("倍率"),   QStringLiteral("车牌号"),   QStringLiteral("操作员")};
const QStringList kDesignerItemColumns = {
    QStringLiteral("表具编号"), QStringLiteral("倍率"), QStringLiteral("收费项目"), QStringLiteral("本月抄见数"), QStringLiteral("备注"),
    QStringLiteral("上月抄见数"), QStringLiteral("单价"), QStringLiteral("实耗数"), QStringLiteral("本月应收"), QStringLiteral("抄表日期")};
}  // namespace

// Keeps a reference to the model, which must outlive the widget's use of it. With mouse tracking
// off, move events arrive only while a button is held, so mouseMoveEvent needs no button check.
// The strong focus policy lets a click or Tab bring the arrow and page keys here.
DesignerPaper::DesignerPaper(NoticeDesigner& model, QWidget* parent) : QWidget(parent), m_(model) {
    setMouseTracking(false);
    setFocusPolicy(Qt::StrongFocus);
    resizeToPaper();
}

// Shared by the screen and the print preview, which differ only in pxPerMm; grid, squares and
// handles are left to paintEvent so that they don't print. Elements are painted in list order
// after the lines, so a later element covers an earlier one, and mousePressEvent relies on that
// order.
void DrawDesign(QPainter& p, const NoticeDesigner& m, double pxPerMm) {
    NoticePainter t(p, 25.4);
    for (const DesignLine& l : m.lines) t.line(l.x1, l.y1, l.x2, l.y2);
    for (const DesignElement& e : m.elements) {
        // The painter itself works in device pixels, so the rectangle is scaled here, while the
        // NoticePainter calls get millimetres. At 96 dpi the factor is about 3.78, so a left edge
        // of 10 mm lies at about 37.8 pixels.
        const QRectF r(QPointF(e.left, e.top) * pxPerMm, QSizeF(m.width(e) * pxPerMm, m.height(e) * pxPerMm));
        if (e.family == int(DesignFamily::BarCode)) {
            // A bar code shows as a grey block with a fixed label. It skips the font, caption and
            // border steps below.
            p.fillRect(r, QColor(230, 230, 230));
            p.setPen(Qt::black);
            p.drawText(r, Qt::AlignCenter, QStringLiteral("条码"));
            continue;
        }
        t.setFontName(e.fontName);
        t.setFontSize(e.fontSize);
        t.printAt(e.left, e.top, e.caption);
        if (e.bordered) {
            // Width 0 is a cosmetic pen: one device pixel wide whatever the scale.
            p.setPen(QPen(Qt::black, 0));
            p.drawRect(r);
        }
    }
}

// Pixels per millimetre of this screen, about 3.78 at 96 dpi. Painting, hit testing and the
// placing of editor and panels all have to use this same factor.
double DesignerPaper::scale() const { return logicalDpiX() / 25.4; }

void DesignerPaper::resizeToPaper() {
    // Adding 0.5 before the cut to int rounds to the nearest pixel: 210 mm at 96 dpi is 793.7 and
    // gives 794. A model that has no paper size yet has 0 by 0 mm, and the lower bound keeps the
    // widget at one pixel then.
    setFixedSize(std::max(1, int(m_.paperWidth * scale() + 0.5)), std::max(1, int(m_.paperHeight * scale() + 0.5)));
    update();
}

// Paints from back to front: white sheet, grid, layout, then the squares and handles, which must
// stay visible over the elements they mark.
void DesignerPaper::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    const double s = scale();
    if (m_.gridOn) {
        p.setPen(QPen(palette().color(QPalette::Button).darker(110), 0));
        // Horizontal lines every 5 mm, each crossed by 1 mm long ticks every 10 mm. Both loops
        // stop short of the paper's far edge: a sheet 30 mm wide and 20 mm high gets lines at 5,
        // 10 and 15 with ticks at 10 and 20.
        for (double y = 5; y < m_.paperHeight; y += 5) {
            p.drawLine(QPointF(0, y * s), QPointF(m_.paperWidth * s, y * s));
            for (double x = 10; x < m_.paperWidth; x += 10) p.drawLine(QPointF(x * s, (y - 0.5) * s), QPointF(x * s, (y + 0.5) * s));
        }
    }
    DrawDesign(p, m_, s);
    if (m_.focusShown)
        if (const DesignElement* e = m_.element(m_.cur))
            for (const QRectF& f : m_.focusRects(*e)) p.fillRect(QRectF(toPx(f.topLeft()), f.size() * s), palette().color(QPalette::WindowText));
    // The null test covers the state without handles, where handleLine is 0.
    if (DesignLine* l = m_.line(m_.handleLine))
        for (const QRectF& h : m_.handleRects(*l)) p.fillRect(QRectF(toPx(h.topLeft()), h.size() * s), Qt::black);
}

// Decides what a press takes hold of and keeps it in grab_ for the moves and the release that
// follow. The order of the tests matters: handles of the selected line first, then the squares of
// the current element, then elements, and bare paper last.
void DesignerPaper::mousePressEvent(QMouseEvent* ev) {
    const QPointF mm = toMm(ev->position());
    grab_ = Grab::None;
    if (DesignLine* l = m_.line(m_.handleLine)) {
        const auto handles = m_.handleRects(*l);
        for (int j = 0; j < 3; ++j)
            if (handles[j].contains(mm)) {
                grab_ = Grab::Handle;
                handle_ = j;
                // The model gets the offset inside the handle, the same frame that mouseMoveEvent
                // uses later for moveHandle.
                m_.pressHandle(mm - handles[j].topLeft());
                return;
            }
    }
    // A press on a square is swallowed with grab_ still None, so it neither starts a drag nor
    // reaches an element or the paper beneath.
    if (m_.focusShown)
        if (const DesignElement* e = m_.element(m_.cur))
            for (const QRectF& f : m_.focusRects(*e))
                if (f.contains(mm)) return;  // the squares only mark
    // Runs backwards because the last element is painted on top; where two overlap, the visible
    // one is hit.
    for (int i = int(m_.elements.size()) - 1; i >= 0; --i) {
        const DesignElement& e = m_.elements[i];
        QRectF r = m_.rect(e);
        // Gives a very narrow element a target 2 mm wide. Only this local copy is widened; the
        // element keeps its size.
        if (r.width() < 2) r.setWidth(2);
        if (!r.contains(mm)) continue;
        // Remembers family and number instead of a pointer, because elements live in a QList and
        // are looked up afresh on every move.
        grabbed_ = {e.family, e.n};
        grab_ = Grab::Element;
        // The model decides whether this press starts a drag and which menu belongs to it; the
        // widget only reads back dragging and the returned menu. The menu request comes last
        // because its handler reads the model's current element, which the press may have changed.
        const DesignMenu menu = m_.pressElement(grabbed_, ev->button(), ev->modifiers(), mm - r.topLeft());
        if (m_.dragging) setCursor(Qt::SizeAllCursor);
        update();
        if (changed) changed();
        if (menu != DesignMenu::None && menuRequested) menuRequested(menu, ev->globalPosition().toPoint());
        return;
    }
    grab_ = Grab::Paper;
    m_.pressPaper(mm, ev->button());
    update();
}

void DesignerPaper::mouseMoveEvent(QMouseEvent* ev) {
    const QPointF mm = toMm(ev->position());
    if (grab_ == Grab::Element) {
        // The offset is taken from where the element stands now, not from where it stood at the
        // press. With the element at 20 mm and the pointer at 28 mm the model is told 8 mm, which
        // it can compare with the offset of the grab.
        if (const DesignElement* e = m_.element(grabbed_)) m_.moveElement(grabbed_, mm - QPointF(e->left, e->top));
    } else if (grab_ == Grab::Handle) {
        // The handle rectangles are computed again on each move, since dragging a handle changes
        // the line they belong to.
        if (DesignLine* l = m_.line(m_.handleLine)) m_.moveHandle(handle_, mm - m_.handleRects(*l)[handle_].topLeft());
    }
    update();
    if (changed) changed();
}

// Only a press that began on bare paper ends as a click on the paper. The other steps run for
// every release, so no drag, grab or drag cursor outlasts the button.
void DesignerPaper::mouseReleaseEvent(QMouseEvent*) {
    if (grab_ == Grab::Paper) m_.clickPaper();
    m_.release();
    grab_ = Grab::None;
    unsetCursor();
    update();
    if (changed) changed();
}

// Page keys walk through the elements, arrows move the current one, and the menu key opens its
// menu. Arrows and menu key need a current element; without one they go on to the base class like
// any other key.
void DesignerPaper::keyPressEvent(QKeyEvent* ev) {
    if (ev->key() == Qt::Key_PageDown || ev->key() == Qt::Key_PageUp) {
        m_.stepCurrent(ev->key() == Qt::Key_PageDown ? 1 : -1);
        update();
        return;
    }
    DesignElement* e = m_.element(m_.cur);
    // Millimetres per key press: Shift+Left takes an element from 12.0 to 11.9, Left alone to
    // 11.0.
    const double step = ev->modifiers() & Qt::ShiftModifier ? 0.1 : 1.0;
    if (e && (ev->key() == Qt::Key_Left || ev->key() == Qt::Key_Right || ev->key() == Qt::Key_Up || ev->key() == Qt::Key_Down)) {
        e->left += ev->key() == Qt::Key_Left ? -step : ev->key() == Qt::Key_Right ? step : 0;
        // The top coordinate grows downwards, so Up subtracts. An arrow key changes one of the two
        // coordinates and adds 0 to the other.
        e->top += ev->key() == Qt::Key_Up ? -step : ev->key() == Qt::Key_Down ? step : 0;
        m_.focusShown = true;
        update();
        if (changed) changed();
        return;
    }
    if (e && ev->key() == Qt::Key_Menu && menuRequested) {
        // A bordered element gets the alignment menu, any other the element menu. It opens at the
        // element's lower left corner, turned into screen coordinates as QMenu::popup expects.
        menuRequested(e->bordered ? DesignMenu::Align : DesignMenu::Element,
                      mapToGlobal(toPx(QPointF(e->left, e->top + m_.height(*e))).toPoint()));
        return;
    }
    QWidget::keyPressEvent(ev);
}

// Builds the widgets first, then the connections, then fills the choice lists, and sizes the
// window last from the finished toolbar and paper. The window deletes itself on close, so it must
// be created with new and not used after closing.
frm特殊单据格式设置::frm特殊单据格式设置(Db& db, QWidget* parent) : QWidget(parent), db_(db) {
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("frm特殊单据格式设置"));
    setWindowTitle(QStringLiteral("抄见数单据格式设置"));
    // Held as a replaceable function so that 设置字体 doesn't depend on the dialog. It writes name and
    // size only when a font was accepted; on cancel it returns false and leaves both as they were.
    chooseFont = [this](QString& name, double& size) {
        bool ok = false;
        const QFont f = QFontDialog::getFont(&ok, NoticeFont(name, size), this);
        if (ok) {
            name = f.family();
            size = f.pointSizeF();
        }
        return ok;
    };
    auto* root = new QVBoxLayout(this);
    Toolbar1 = new QToolBar(this);
    const struct { const char* caption; const char* key; } keys[] = {
        {"纸张", "ZhiZhang"}, {"文字", "Caption"}, {"线段", "Line"}, {"字段", "Fields"}, {"收费项目", "Item"},
        {"管理项目", "Inf"}, {"合计字段", "HJ"}, {"大写字段", "DX"}, {"日期", "DYRQ"}, {nullptr, nullptr},
        {"保存", "SAVE"}, {"预览", "PR"}, {nullptr, nullptr}, {"配置文件", "Change"}, {nullptr, nullptr}, {"退出", "Exit"}};
    // Alt+1 … Alt+9 for the keys that add to the layout, Ctrl+S 保存, Alt+0 预览, Ctrl+E the
    // layout file, Ctrl+Q 退出: no two keys share a shortcut.
    const QHash<QString, QKeySequence> fixed = {{QStringLiteral("SAVE"), QKeySequence(QKeySequence::Save)},
                                                {QStringLiteral("PR"), QKeySequence(QStringLiteral("Alt+0"))},
                                                {QStringLiteral("Change"), QKeySequence(Qt::CTRL | Qt::Key_E)},
                                                {QStringLiteral("Exit"), QKeySequence(Qt::CTRL | Qt::Key_Q)}};
    QList<NoticeToolKey> toolKeys;
    int shortcut = 1;
    for (const auto& k : keys) {
        // An entry without a caption becomes an empty NoticeToolKey and uses up no shortcut
        // number.
        if (!k.caption) {
            toolKeys << NoticeToolKey{};
            continue;
        }
        const QString key = QString::fromUtf8(k.key);
        // The counter moves on only for keys without a fixed shortcut: ZhiZhang gets Alt+1 and
        // DYRQ, the ninth, Alt+9. One more such key would ask for Alt+10, which is no single key.
        const QKeySequence seq = fixed.contains(key) ? fixed.value(key) : QKeySequence(QStringLiteral("Alt+%1").arg(shortcut++));
        toolKeys << NoticeToolKey{QString::fromUtf8(k.caption), key, seq};
    }
    AddNoticeToolKeys(Toolbar1, this, toolKeys, [this](const QString& k) { Toolbar1_ButtonClick(k); });
    Toolbar1->addSeparator();
    Text1 = new QLineEdit(this);
    Text1->setMaximumWidth(180);
    Toolbar1->addWidget(new QLabel(QStringLiteral("单据格式"), this));
    Toolbar1->addWidget(Text1);
    Command9 = new QPushButton(QStringLiteral("选择"), this);
    Toolbar1->addWidget(Command9);
    root->addWidget(Toolbar1);
    List8 = new QListWidget(this);
    List8->setMaximumHeight(120);
    List8->hide();
    root->addWidget(List8);

    // The desk: the paper in its scroll area, and the panels floating over it.
    desk_ = new QWidget(this);
    // Only the scroll area goes into this layout. The panels are plain children of desk_, so the
    // layout never moves them and they can be dragged about.
    auto* deskLayout = new QGridLayout(desk_);
    deskLayout->setContentsMargins(0, 0, 0, 0);
    PicBOX = new QScrollArea(desk_);
    PicBOX->setAlignment(Qt::AlignCenter);
    picPrint = new DesignerPaper(model);
    picPrint->setToolTip(QStringLiteral("PageUp/PageDown 选择元素，方向键移动（Shift 微调），菜单键打开元素菜单"));
    PicBOX->setWidget(picPrint);
    // A child of the paper, so its geometry is in paper pixels and it scrolls along with the
    // element being edited.
    Text2 = new QLineEdit(picPrint);
    Text2->hide();
    deskLayout->addWidget(PicBOX, 0, 0);
    int placed = 0;
    QList<QGroupBox*> panels;
    auto panel = [&](const QString& title) {
        auto* g = new QGroupBox(title, desk_);
        g->setLayout(new QVBoxLayout);
        g->setAutoFillBackground(true);
        // Hidden explicitly, so that showing the window doesn't show the panel too and togglePanel
        // finds isHidden() true the first time.
        g->hide();
        // Cascades the panels in the order they are created: the first at 12, the second at 40,
        // the third at 68 pixels in both directions.
        g->move(12 + 28 * placed, 12 + 28 * placed);
        ++placed;
        panels << g;
        return g;
    };
    auto button = [](QGroupBox* g, const QString& text) {
        auto* b = new QPushButton(text, g);
        b->setAutoDefault(true);
        g->layout()->addWidget(b);
        return b;
    };
    auto list = [](QGroupBox* g) {
        auto* l = new QListWidget(g);
        g->layout()->addWidget(l);
        return l;
    };
    PicZhiZhang = panel(QStringLiteral("纸张"));
    for (int i = 0; i < 2; ++i) {
        auto* row = new QHBoxLayout;
        row->addWidget(new QLabel(i == 0 ? QStringLiteral("宽") : QStringLiteral("长"), PicZhiZhang));
        Text3[i] = new QLineEdit(QStringLiteral("0"), PicZhiZhang);
        row->addWidget(Text3[i]);
        // QLayout has no addLayout for nested rows. The cast holds because the panel helper gives
        // each panel a QVBoxLayout.
        static_cast<QVBoxLayout*>(PicZhiZhang->layout())->addLayout(row);
    }
    Command1 = button(PicZhiZhang, QStringLiteral("确定"));
    PicDanju = panel(QStringLiteral("字段"));
    List1 = list(PicDanju);
    Command2[0] = button(PicDanju, QStringLiteral("选择"));
    Command2[1] = button(PicDanju, QStringLiteral("取消"));
    PicGLC = panel(QStringLiteral("管理项目"));
    List2 = list(PicGLC);
    Command3[0] = button(PicGLC, QStringLiteral("选择"));
    Command3[1] = button(PicGLC, QStringLiteral("取消"));
    PicXM = panel(QStringLiteral("收费项目"));
    List3 = list(PicXM);
    Command4[0] = button(PicXM, QStringLiteral("选择"));
    Command4[1] = button(PicXM, QStringLiteral("取消"));
    PicLine = panel(QStringLiteral("线段"));
    List4 = list(PicLine);
    Command5[0] = button(PicLine, QStringLiteral("划线"));
    Command5[1] = button(PicLine, QStringLiteral("删除线"));
    Command5[2] = button(PicLine, QStringLiteral("取消"));
    PicType = panel(QStringLiteral("打印格式"));
    List5 = list(PicType);
    Command6 = button(PicType, QStringLiteral("确定"));
    PicDyXm = panel(QStringLiteral("对应项目"));
    List7 = list(PicDyXm);
    Command7 = button(PicDyXm, QStringLiteral("确定"));
    PicTxt = panel(QStringLiteral("配置文件"));
    Text4 = new QPlainTextEdit(PicTxt);
    // Tab moves on to the buttons instead of entering a tab character into the text.
    Text4->setTabChangesFocus(true);
    PicTxt->layout()->addWidget(Text4);
    Command8[0] = button(PicTxt, QStringLiteral("保存"));
    Command8[1] = button(PicTxt, QStringLiteral("退出"));
    for (QGroupBox* g : panels) {
        // Sized only now, when the contents are in place, because no layout sets the size of a
        // floating panel.
        g->adjustSize();
        if (g != PicTxt) g->installEventFilter(this);  // the layout text panel stays where it is
    }
    root->addWidget(desk_, 1);
    root->addWidget(new QStatusBar(this));

    右键 = new QMenu(this);
    格式 = new QMenu(this);
    // The caption also serves as object name, by which menuAction finds the entry again.
    auto item = [this](QMenu* menu, const QString& name, std::function<void()> run) {
        QAction* a = menu->addAction(name);
        a->setObjectName(name);
        connect(a, &QAction::triggered, this, std::move(run));
        return a;
    };
    // The menu pops up on the press, so the release may go to it and not to the paper. The
    // commands therefore clear dragging themselves.
    item(右键, QStringLiteral("编辑文字"), [this] { model.dragging = false; 编辑文字(); })->setEnabled(false);
    右键->addSeparator();
    item(右键, QStringLiteral("设置字体"), [this] { model.dragging = false; 设置字体(); });
    item(右键, QStringLiteral("设置类型"), [this] { model.dragging = false; 设置类型(); })->setEnabled(false);
    item(右键, QStringLiteral("设置对应项目"), [this] { model.dragging = false; 设置对应项目(); });
    右键->addSeparator();
    item(右键, QStringLiteral("删除"), [this] { model.deleteCurrent(); refresh(); });
    右键->addSeparator();
    // Qt flips the check mark on its own and toggleGrid flips gridOn separately. They agree
    // because both start as true and are switched together here; changing gridOn elsewhere would
    // need setChecked as well.
    QAction* grid = item(右键, QStringLiteral("网格"), [this] { model.toggleGrid(); refresh(); });
    grid->setObjectName(QStringLiteral("Grid"));
    grid->setCheckable(true);
    grid->setChecked(true);
    右键->addSeparator();
    item(右键, QStringLiteral("取消"), [this] { model.dragging = false; });
    QMenu* align = 格式->addMenu(QStringLiteral("对齐"));
    item(align, QStringLiteral("左对齐"), [this] { model.align(DesignAlign::Left); refresh(); });
    item(align, QStringLiteral("右对齐"), [this] { model.align(DesignAlign::Right); refresh(); });
    item(align, QStringLiteral("上对齐"), [this] { model.align(DesignAlign::Top); refresh(); });
    item(align, QStringLiteral("下对齐"), [this] { model.align(DesignAlign::Bottom); refresh(); });
    item(格式, QStringLiteral("相同水平距离"), [] {});
    item(格式, QStringLiteral("相同垂直距离"), [] {});

    // Text2 follows the flag editorOpen: once the model has cleared it, the next change reported
    // by the paper hides the field.
    picPrint->changed = [this] {
        if (!Text2->isHidden() && !model.editorOpen) Text2->hide();
    };
    picPrint->menuRequested = [this](DesignMenu menu, QPoint at) {
        if (menu == DesignMenu::Align) {
            格式->popup(at);
            return;
        }
        const int f = model.cur.family;
        QAction *edit = menuAction(QStringLiteral("编辑文字")), *type = menuAction(QStringLiteral("设置类型")),
                *item = menuAction(QStringLiteral("设置对应项目"));
        // One menu serves all elements, so what the previous element enabled is still set and has
        // to be adjusted before the popup. Text editing belongs to FixedText, the format choice to
        // NoticeField.
        edit->setEnabled(f == int(DesignFamily::FixedText));
        type->setEnabled(f == int(DesignFamily::NoticeField));
        // Hidden for a NoticeField, visible but grey for an OfficeField or FixedText, and usable
        // for an ItemColumn. Hence the block below sets visibility again before the enabled state.
        if (f == int(DesignFamily::NoticeField)) item->setVisible(false);
        if (f == int(DesignFamily::ItemColumn) || f == int(DesignFamily::OfficeField) || f == int(DesignFamily::FixedText)) {
            item->setVisible(true);
            item->setEnabled(f == int(DesignFamily::ItemColumn));
        }
        右键->popup(at);
    };
    // textEdited reports typing only, so the setText in 编辑文字 doesn't come back as a change. Each
    // keystroke goes straight into the model, and the field then takes the new width: 30 mm at 96
    // dpi gives 113 + 6 = 119 pixels.
    connect(Text2, &QLineEdit::textEdited, this, [this](const QString& t) {
        model.setCaption(t);
        if (const DesignElement* e = model.element(model.cur))
            Text2->setFixedWidth(std::max(20, int(model.width(*e) * picPrint->scale()) + 6));
        picPrint->update();
    });
    // The caption is already stored by then, so Enter only closes the field and hands the focus
    // back to the paper for the arrow and page keys.
    connect(Text2, &QLineEdit::returnPressed, this, [this] {
        model.editorOpen = false;
        Text2->hide();
        picPrint->setFocus();
    });
    connect(Command9, &QPushButton::clicked, this, [this] { Command9_Click(); });
    connect(List8, &QListWidget::itemActivated, this, [this] { LoadNoticeLayout(); });
    connect(List8, &QListWidget::itemClicked, this, [this] { LoadNoticeLayout(); });
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    for (int i = 0; i < 2; ++i) {
        connect(Command2[i], &QPushButton::clicked, this, [this, i] { Command2_Click(i); });
        connect(Command3[i], &QPushButton::clicked, this, [this, i] { Command3_Click(i); });
        connect(Command4[i], &QPushButton::clicked, this, [this, i] { Command4_Click(i); });
        connect(Command8[i], &QPushButton::clicked, this, [this, i] { Command8_Click(i); });
    }
    for (int i = 0; i < 3; ++i) connect(Command5[i], &QPushButton::clicked, this, [this, i] { Command5_Click(i); });
    // The row is an index into lineList, as fillLineList adds the entries in that order. An
    // emptied list reports row -1, which the range test drops.
    connect(List4, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row >= 0 && row < model.lineList.size()) {
            model.selectLine(model.lineList[row].n);
            PicLine->hide();
            picPrint->update();
        }
    });
    connect(Command6, &QPushButton::clicked, this, [this] { Command6_Click(); });
    connect(Command7, &QPushButton::clicked, this, [this] { Command7_Click(); });

    // Loading: the choice lists.
    List5->addItems(kDesignerFormats);
    List1->addItems(kDesignerNoticeFields);
    List2->addItems({QStringLiteral("名称"), QStringLiteral("地址")});
    List3->addItems(kDesignerItemColumns);
    // A DbError ends the filling without a message, and the window opens with what was read so
    // far. If the first query fails, the type names are not read either.
    try {
        QSqlQuery q = db_.exec(QStringLiteral("SELECT ID, DH, XM FROM SETUPSFXM ORDER BY ID"));
        while (q.next()) {
            auto* it = new QListWidgetItem(q.value(1).toString() + u'\t' + q.value(2).toString(), List7);
            // The ID travels with the row, because Command7_Click stores it and 设置对应项目 finds the
            // row by it.
            it->setData(Qt::UserRole, q.value(0));
        }
        model.types = NoticeTypeNames(db_);
        List8->addItems(model.types);
    } catch (const DbError&) {
    }
    // Opens large enough to show the whole paper of the last layout (at least A5 landscape).
    const double pxPerMm = logicalDpiX() / 25.4;
    // The minimum also serves a model without a paper size: 0 becomes 210 by 148 mm, at 96 dpi 794
    // by 559 pixels.
    const QSize paper(int(std::max(210.0, model.paperWidth) * pxPerMm + 0.5), int(std::max(148.0, model.paperHeight) * pxPerMm + 0.5));
    // Room for the scroll area's two borders, one scroll bar and a small margin, so that the paper
    // fits without scrolling. The toolbar's width wins if it is larger.
    const int frame = PicBOX->frameWidth() * 2 + style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 24;
    resize(std::max(paper.width() + frame, Toolbar1->sizeHint().width() + 24), Toolbar1->sizeHint().height() + paper.height() + frame);
}

// Finds a tool key by the key string kept in its action's data; null if there is none.
QAction* frm特殊单据格式设置::toolAction(const QString& key) const {
    for (QAction* a : Toolbar1->actions())
        if (a->data().toString() == key) return a;
    return nullptr;
}

// Looks among each menu's own children first, which includes the entries of the submenu 对齐, then
// among actions the menu merely shows. 右键 is searched before 格式, so it wins for a caption used in
// both. The menuRequested handler uses three results without a null test, so those captions must
// match the ones given to item.
QAction* frm特殊单据格式设置::menuAction(const QString& name) const {
    for (QMenu* m : {右键, 格式}) {
        for (QAction* a : m->findChildren<QAction*>())
            if (a->objectName() == name || a->text() == name) return a;
        for (QAction* a : m->actions())
            if (a->objectName() == name || a->text() == name) return a;
    }
    return nullptr;
}

// To be called after a model change that can touch the paper size, the lines or the open editor; a
// repaint alone would leave List4 and Text2 behind.
void frm特殊单据格式设置::refresh() {
    picPrint->resizeToPaper();
    if (!model.editorOpen) Text2->hide();
    fillLineList();
}

void frm特殊单据格式设置::fillLineList() {
    // Without the blocker, a change of the current row during the refill would run the List4
    // handler, which selects a line and hides PicLine.
    const QSignalBlocker block(List4);
    List4->clear();
    for (const DesignEntry& e : model.lineList) List4->addItem(e.text);
}

// Panels are dragged by their frame: the offset of the press stays under the pointer.
bool frm特殊单据格式设置::eventFilter(QObject* watched, QEvent* event) {
    auto* panel = qobject_cast<QWidget*>(watched);
    if (!panel || panel->parentWidget() != desk_) return QWidget::eventFilter(watched, event);
    if (event->type() == QEvent::MouseButtonPress) {
        draggedPanel_ = panel;
        panelGrab_ = static_cast<QMouseEvent*>(event)->position().toPoint();
        // The flag is shared with drags on the paper. Whatever clears it also stops the panel, as
        // the move below tests both the flag and draggedPanel_.
        model.dragging = true;
        return true;
    }
    if (event->type() == QEvent::MouseMove && draggedPanel_ == panel && model.dragging) {
        // The position is relative to the panel, which itself moves. Pressed at x 10 and now at
        // 14, the panel goes 4 pixels right and the pointer is at 10 again.
        panel->move(panel->pos() + static_cast<QMouseEvent*>(event)->position().toPoint() - panelGrab_);
        return true;
    }
    if (event->type() == QEvent::MouseButtonRelease && draggedPanel_ == panel) {
        draggedPanel_ = nullptr;
        model.dragging = false;
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// Puts the panel's corner at the element's upper right corner. mapTo takes the scroll position
// into account. Without a current element the panel stays where it was.
void frm特殊单据格式设置::placeBesideCurrent(QWidget* panel) {
    const DesignElement* e = model.element(model.cur);
    if (!e) return;
    const double s = picPrint->scale();
    panel->move(picPrint->mapTo(desk_, QPoint(0, 0)) + QPointF((e->left + model.width(*e)) * s, e->top * s).toPoint());
}

void frm特殊单据格式设置::togglePanel(QWidget* panel) {
    // isHidden tells whether the panel itself was hidden, regardless of whether the window is on
    // screen, which isVisible would mix in. Raising it matters because the panels overlap.
    panel->setVisible(panel->isHidden());
    if (!panel->isHidden()) panel->raise();
}

void frm特殊单据格式设置::Toolbar1_ButtonClick(const QString& key) {
    if (key == QStringLiteral("ZhiZhang")) togglePanel(PicZhiZhang);
    else if (key == QStringLiteral("Line")) togglePanel(PicLine);
    else if (key == QStringLiteral("Fields")) togglePanel(PicDanju);
    else if (key == QStringLiteral("Item")) togglePanel(PicXM);
    else if (key == QStringLiteral("Inf")) togglePanel(PicGLC);
    else if (key == QStringLiteral("Caption")) {
        // add makes the new element current, and 编辑文字 then opens the editor on exactly that
        // element.
        model.add(DesignFamily::FixedText, QStringLiteral("请输入文字"));
        refresh();
        编辑文字();
    } else if (key == QStringLiteral("HJ")) {
        // The tag is a format code from kDesignerFormats, here C; this element needs no format
        // panel afterwards.
        model.add(DesignFamily::Total, QStringLiteral("合计金额"), QStringLiteral("C"));
        refresh();
    } else if (key == QStringLiteral("DX")) {
        model.add(DesignFamily::TotalInCapitals, QStringLiteral("合计金额(大写)"), QStringLiteral("C"));
        refresh();
    } else if (key == QStringLiteral("DYRQ")) {
        model.add(DesignFamily::PrintDate, NoticeShortDate(Today()), QStringLiteral("T"));
        refresh();
    } else if (key == QStringLiteral("SAVE")) {
        保存数据();
    } else if (key == QStringLiteral("PR")) {
        // The layout on its paper as it prints, without the grid and the marks of the editing.
        RunPrintJob(windowTitle() + QStringLiteral("预览"), [this](QPrinter& printer) {
            // Page size and margins have to be set before the painter starts the first page. The
            // zero margins put the layout's origin at the paper's corner. Without a usable size
            // the printer keeps its own page.
            if (model.paperWidth > 0 && model.paperHeight > 0)
                printer.setPageSize(QPageSize(QSizeF(model.paperWidth, model.paperHeight), QPageSize::Millimeter));
            printer.setPageMargins(QMarginsF(0, 0, 0, 0));
            QPainter p(&printer);
            DrawDesign(p, model, printer.logicalDpiX() / 25.4);
        });
    } else if (key == QStringLiteral("Change")) {
        if (!PicTxt->isHidden()) {
            PicTxt->hide();
            return;
        }
        PicTxt->show();
        PicTxt->raise();
        // Emptied first, so a name that is not valid or has no text leaves an empty editor, which
        // Command8_Click won't write.
        Text4->clear();
        // The name is fixed when the panel opens. Command8_Click saves under it even if Text1 has
        // been changed in the meantime.
        editorType = Text1->text();
        try {
            if (IsValidNoticeTypeName(editorType))
                if (const std::optional<QString> text = ReadNoticeLayoutText(editorType)) Text4->setPlainText(*text);
        } catch (const NoticeFileError& e) {
            MsgBox(e.text(), {}, MsgIcon::Critical);
        }
    } else if (key == QStringLiteral("Exit")) {
        close();
    }
}

// A refused size changes nothing and leaves the panel open; the preset "0" is refused as well. An
// accepted size is applied to the model before the file is written, so after a write error the
// paper still has the new size on screen.
void frm特殊单据格式设置::Command1_Click() {
    const auto size = NoticePaperSize(Text3[0]->text(), Text3[1]->text());
    if (!size) {
        MsgBox(kNoticePaperRefusal, kAppTitle);
        return;
    }
    model.widthText = Text3[0]->text().trimmed();
    model.heightText = Text3[1]->text().trimmed();
    model.setPaper(size->first, size->second);
    refresh();
    PicZhiZhang->hide();
    try {
        WritePaperFile(model.widthText, model.heightText);
    } catch (const NoticeFileError& e) {
        MsgBox(e.text(), {}, MsgIcon::Critical);
    }
}

void frm特殊单据格式设置::addFromPanel(DesignFamily family, QListWidget* choices) {
    // The current row may be unselected, so both are tested. With nothing chosen the element is
    // still added, with an empty caption.
    const QString caption = choices->currentItem() && choices->currentItem()->isSelected() ? choices->currentItem()->text() : QString();
    // An OfficeField starts with the format T. The others start without a tag, and the panels
    // opened by Command2_Click and Command4_Click can supply one.
    model.add(family, caption, family == DesignFamily::OfficeField ? QStringLiteral("T") : QString());
    refresh();
}

void frm特殊单据格式设置::Command2_Click(int i) {
    if (i == 1) {
        PicDanju->hide();
        return;
    }
    addFromPanel(DesignFamily::NoticeField, List1);
    // PicType works on the model's current element, which is the field just added. If another
    // element becomes current before 确定, the format goes to that one.
    placeBesideCurrent(PicType);
    MsgBox(QStringLiteral("请设置对应打印格式"), kAppTitle);
    PicType->show();
    PicType->raise();
}

void frm特殊单据格式设置::Command3_Click(int i) {
    if (i == 1) PicGLC->hide();
    else addFromPanel(DesignFamily::OfficeField, List2);
}

void frm特殊单据格式设置::Command4_Click(int i) {
    if (i == 1) {
        PicXM->hide();
        return;
    }
    addFromPanel(DesignFamily::ItemColumn, List3);
    MsgBox(QStringLiteral("请设置对应的收费项目"), kAppTitle);
    placeBesideCurrent(PicDyXm);
    PicDyXm->show();
    PicDyXm->raise();
}

void frm特殊单据格式设置::Command5_Click(int i) {
    if (i == 0) {
        model.addLine();
    } else if (i == 1) {
        const int row = List4->currentRow();
        if (row < 0 || row >= model.lineList.size()) return;
        model.removeLine(model.lineList[row].n);
    } else {
        PicLine->hide();
        return;
    }
    refresh();
    if (i == 0) {
        // The refill in refresh lost the selection, so the last row is selected again. Unblocked,
        // this would run the List4 handler and hide PicLine while further lines may still be
        // wanted.
        const QSignalBlocker block(List4);
        List4->setCurrentRow(int(model.lineList.size()) - 1);
    }
}

void frm特殊单据格式设置::Command6_Click() {
    QListWidgetItem* it = List5->currentItem();
    // "R2     后两位" gives "R2". With no row selected the model gets an empty code.
    model.setFormat(it && it->isSelected() ? it->text().left(4).trimmed() : QString());
    PicType->hide();
}

void frm特殊单据格式设置::Command7_Click() {
    QListWidgetItem* it = List7->currentItem();
    if (it && it->isSelected()) model.setItem(it->data(Qt::UserRole).toLongLong(), it->text());
    else model.setItem(std::nullopt, QString());
    PicDyXm->hide();
    picPrint->update();
}

// An empty text is never written, but the layout is still loaded again. After a write error the
// panel stays open with the typed text.
void frm特殊单据格式设置::Command8_Click(int i) {
    if (i == 1) {
        PicTxt->hide();
        return;
    }
    try {
        if (!Text4->toPlainText().isEmpty()) WriteNoticeLayoutText(editorType, Text4->toPlainText());
    } catch (const NoticeFileError& e) {
        MsgBox(e.text(), {}, MsgIcon::Critical);
        return;
    }
    // LoadNoticeLayout prefers the current row of List8 to Text1, so a row with the edited name is
    // made current before it is called.
    for (int r = 0; r < List8->count(); ++r)
        if (List8->item(r)->text() == editorType) List8->setCurrentRow(r);
    if (IsValidNoticeTypeName(editorType)) {
        Text1->setText(editorType);
        LoadNoticeLayout();
    }
}

void frm特殊单据格式设置::Command9_Click() {
    // The list is toggled first, as the button's caption is taken from its new state.
    List8->setVisible(List8->isHidden());
    Command9->setText(List8->isHidden() ? QStringLiteral("选择") : QStringLiteral("隐藏"));
}

// The type comes from the current row of List8, or from Text1 if there is none. After a read error
// the fields and the paper are still brought in line with whatever the model then holds, and the
// list closes as after a success.
void frm特殊单据格式设置::LoadNoticeLayout() {
    const QString name = List8->currentItem() ? List8->currentItem()->text() : Text1->text();
    Text1->setText(name);
    try {
        model.load(name, NoticeShortDate(Today()));
    } catch (const NoticeFileError& e) {
        MsgBox(e.text(), {}, MsgIcon::Critical);
    }
    Text3[0]->setText(model.widthText);
    Text3[1]->setText(model.heightText);
    refresh();
    List8->hide();
    Command9->setText(QStringLiteral("选择"));
}

void frm特殊单据格式设置::保存数据() {
    model.typeName = Text1->text();
    // Takes the size as it stands in the fields, even if 确定 was not pressed in the paper panel.
    model.widthText = Text3[0]->text().trimmed();
    model.heightText = Text3[1]->text().trimmed();
    try {
        // Asked before the save, because the save itself registers a new name. The list gets the
        // name only if the save didn't throw.
        const bool isNew = !model.types.contains(model.typeName);
        model.save(db_);
        if (isNew) List8->addItem(model.typeName);
    } catch (const NoticeFileError& e) {
        MsgBox(e.text(), kAppTitle);
    } catch (const DbError& e) {
        MsgBox(e.text(), kAppTitle, MsgIcon::Critical);
    }
}

// Lays Text2 over the current element in the element's own font and size, at least 20 pixels wide
// plus 6 for the field's frame. Bar codes are left out because their caption is not drawn.
void frm特殊单据格式设置::编辑文字() {
    const DesignElement* e = model.element(model.cur);
    if (!e || e->family == int(DesignFamily::BarCode)) return;
    const double s = picPrint->scale();
    Text2->setFont(NoticeFont(e->fontName, e->fontSize));
    Text2->setText(e->caption);
    Text2->setGeometry(int(e->left * s), int(e->top * s), std::max(20, int(model.width(*e) * s) + 6),
                       int(model.height(*e) * s) + 6);
    // Set before the field is shown: refresh and the changed handler hide Text2 whenever this flag
    // is false.
    model.editorOpen = true;
    Text2->show();
    Text2->raise();
    Text2->setFocus();
    Text2->selectAll();
}

void frm特殊单据格式设置::设置字体() {
    DesignElement* e = model.element(model.cur);
    if (!e || !chooseFont) return;
    QString name = e->fontName;
    double size = e->fontSize;
    // The chooser works on copies, so a cancelled dialog leaves the element as it was.
    if (chooseFont(name, size)) model.setFont(name, size);
    picPrint->update();
}

void frm特殊单据格式设置::设置类型() {
    const DesignElement* e = model.element(model.cur);
    // Drops the choice made for an earlier element. If no format matches the tag, no row stays
    // selected that 确定 could apply by mistake.
    List5->clearSelection();
    List5->setCurrentRow(-1);
    if (e)
        for (int i = 0; i < List5->count(); ++i)
            if (List5->item(i)->text().left(4).trimmed() == e->tag) {
                List5->setCurrentRow(i);
                break;
            }
    placeBesideCurrent(PicType);
    PicType->show();
    PicType->raise();
}

void frm特殊单据格式设置::设置对应项目() {
    const DesignElement* e = model.element(model.cur);
    List7->clearSelection();
    List7->setCurrentRow(-1);
    if (e)
        for (int i = 0; i < List7->count(); ++i)
            if (List7->item(i)->data(Qt::UserRole).toLongLong() == qint64(LeadingNumber(e->tag))) {
                List7->setCurrentRow(i);
                break;
            }
    placeBesideCurrent(PicDyXm);
    PicDyXm->show();
    PicDyXm->raise();
}
