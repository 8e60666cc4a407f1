/*
 * Builds and drives the window in which receipt layouts are drawn: grids of lines, texts and
 * fields on the left, the paper on the right, both showing the elements held by the model. Row i
 * of a grid is element i of its list, so edits go to the model first and the row and paper are
 * refreshed from it. Editors and buttons float over the current cell and act on the grid's current
 * row. Page settings live in their widgets until pageToModel copies them, which the commands do
 * before asking the model to refresh, start, confirm or save. Loading a layout fills the page
 * widgets first, then sizes the paper, then fills the grids.
 */
#include "receipts/layout_designer_form.h"
#include "common/db.h"
#include "common/forms.h"
#include "common/session.h"
#include "common/ui_services.h"
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFontDialog>
#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>
#include <cmath>

namespace {
const QColor kDesignerPanelBoxColour(210, 234, 236);
// Also decides in Command16_Click whether the field list fits below its cell.
constexpr int kDesignerListHeight = 180;
const QString kDesignerNotANumber = QStringLiteral("请输入数字");

// Hands the key presses of a widget to a function; true swallows the key.
class DesignerKeyHook : public QObject {
public:
    DesignerKeyHook(QObject* parent, std::function<bool(QKeyEvent*)> onKey) : QObject(parent), onKey_(std::move(onKey)) {}
    bool eventFilter(QObject*, QEvent* e) override {
        // The type test comes first, so the cast only ever sees a key event; all other events pass
        // through.
        return e->type() == QEvent::KeyPress && onKey_(static_cast<QKeyEvent*>(e));
    }

private:
    std::function<bool(QKeyEvent*)> onKey_;
};

void DesignerHookKeys(QWidget* w, std::function<bool(QKeyEvent*)> onKey) {
    // The watched widget is the hook's parent and deletes it, so nobody has to remove the filter.
    w->installEventFilter(new DesignerKeyHook(w, std::move(onKey)));
}

bool DesignerIsEnter(const QKeyEvent* k) { return k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter; }

// Adds one hidden column after the named ones: the six headers of MSFlexGrid1 give seven columns,
// with index 6 hidden.
QTableWidget* DesignerMakeGrid(const QStringList& headers) {
    auto* g = new QTableWidget(0, int(headers.size()) + 1);
    QStringList h = headers;
    h << QString();
    g->setHorizontalHeaderLabels(h);
    g->verticalHeader()->hide();
    g->setColumnHidden(int(headers.size()), true);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);  // cells are edited by the floating editors
    return g;
}

// Rows added by setRowCount have no items yet, so a missing one is created and handed to the grid,
// which owns it; otherwise only the text changes.
void DesignerSetCell(QTableWidget* g, int row, int col, const QString& text) {
    if (QTableWidgetItem* it = g->item(row, col)) {
        it->setText(text);
        return;
    }
    g->setItem(row, col, new QTableWidgetItem(text));
}

// A cell without an item, or no current cell at all (row and column -1), reads as empty text, so
// callers need no check of their own.
QString DesignerCell(const QTableWidget* g, int row, int col) {
    const QTableWidgetItem* it = g->item(row, col);
    return it ? it->text() : QString();
}

QString DesignerBoldText(bool b) { return b ? QStringLiteral("是") : QStringLiteral("否"); }
QString DesignerIdText(qint64 id) { return id ? QString::number(id) : QString(); }

// The rectangle is in viewport coordinates, which is why the floating editors are children of the
// viewport. It is empty when the grid has no current cell.
QRect DesignerCellRect(const QTableWidget* g) {
    return g->visualRect(g->model()->index(g->currentRow(), g->currentColumn()));
}

// The text an edit keeps around its selection, which a typed key replaces.
QString DesignerTextAroundSelection(const QLineEdit* edit) {
    // With "2.5" selected in "12.5" this gives "1", so a typed point is judged against "1" and not
    // against a text that already has one.
    QString t = edit->text();
    if (edit->hasSelectedText()) t.remove(edit->selectionStart(), edit->selectedText().size());
    return t;
}
}

// Creates the widgets, connects them, and only then opens the model and shows its state. Filling
// the combo box at the end does not run Combo2_Click, because activated is emitted for a user's
// choice only.
frm自定义票据格式设置::frm自定义票据格式设置(Db& db, QWidget* parent) : QWidget(parent), model(db) {
    setWindowTitle(QStringLiteral("自定义票据格式设置"));
    setObjectName(QStringLiteral("frm自定义票据格式设置"));
    // The window deletes itself on closing, so it must be created with new and not be used after
    // close().
    setAttribute(Qt::WA_DeleteOnClose);
    // The font dialog sits behind a replaceable function; the font passed in is changed only when
    // the user accepts.
    chooseFont = [this](QFont& f) {
        bool ok = false;
        const QFont chosen = QFontDialog::getFont(&ok, f, this, QString(), QFontDialog::FontDialogOptions());
        if (ok) f = chosen;
        return ok;
    };

    // Top bar.
    Combo2 = new QComboBox;
    Combo2->setEditable(true);
    // A name typed into the box does not become a list entry; pageToModel reads it from the edit
    // text.
    Combo2->setInsertPolicy(QComboBox::NoInsert);
    Combo2->setMinimumWidth(200);
    Command9 = new QPushButton(QStringLiteral("新增格式"));
    Command11 = new QPushButton(QStringLiteral("删除格式"));
    Command12 = new QPushButton(QStringLiteral("刷新"));
    Command13 = new QPushButton(QStringLiteral("保存格式"));
    Command14 = new QPushButton(QStringLiteral("退出"));
    auto* bar = new QHBoxLayout;
    bar->addWidget(new QLabel(QStringLiteral("自定义格式名称")));
    for (QWidget* w : std::initializer_list<QWidget*>{Combo2, Command9, Command11, Command12, Command13, Command14})
        bar->addWidget(w);
    bar->addStretch();
    auto* line1 = new QFrame;
    line1->setFrameShape(QFrame::HLine);
    line1->setFrameShadow(QFrame::Sunken);

    // Tool panel.
    MSFlexGrid1 = DesignerMakeGrid({QStringLiteral("序"), QStringLiteral("X1"), QStringLiteral("Y1"), QStringLiteral("X2"),
                                  QStringLiteral("Y2"), QStringLiteral("线宽")});
    MSFlexGrid2 = DesignerMakeGrid({QStringLiteral("序"), QStringLiteral("内容"), QStringLiteral("L"), QStringLiteral("T"),
                                  QStringLiteral("字体"), QStringLiteral("字号"), QStringLiteral("粗体")});
    MSFlexGrid3 = DesignerMakeGrid({QStringLiteral("序"), QStringLiteral("内容"), QStringLiteral("L"), QStringLiteral("T"),
                                  QStringLiteral("W"), QStringLiteral("行"), QStringLiteral("字体"), QStringLiteral("字号"),
                                  QStringLiteral("粗体")});
    MSFlexGrid4 = DesignerMakeGrid({QStringLiteral("序"), QStringLiteral("图片"), QStringLiteral("L"), QStringLiteral("T"),
                                  QStringLiteral("W"), QStringLiteral("H")});
    Command1 = new QPushButton(QStringLiteral("画线"));
    Command2 = new QPushButton(QStringLiteral("删除线"));
    Command3 = new QPushButton(QStringLiteral("添加"));
    Command4 = new QPushButton(QStringLiteral("删除"));
    Command5 = new QPushButton(QStringLiteral("添加"));
    Command6 = new QPushButton(QStringLiteral("删除"));
    Command8 = new QPushButton(QStringLiteral("添加"));
    Command7 = new QPushButton(QStringLiteral("删除"));
    // Layouts hold no pictures: the picture panel offers nothing to do.
    Command8->setEnabled(false);
    Command7->setEnabled(false);
    // The layouts make the page the parent of the grid and its buttons, so they live and die with
    // it.
    auto panel = [](QTableWidget* grid, std::initializer_list<QWidget*> buttons) {
        auto* w = new QWidget;
        auto* v = new QVBoxLayout(w);
        v->addWidget(grid);
        auto* h = new QHBoxLayout;
        for (QWidget* b : buttons) h->addWidget(b);
        h->addStretch();
        v->addLayout(h);
        return w;
    };
    Frame1 = panel(MSFlexGrid1, {Command1, Command2});
    Frame2 = panel(MSFlexGrid2, {Command3, Command4});
    Frame3 = panel(MSFlexGrid3, {Command5, Command6});
    Frame4 = panel(MSFlexGrid4, {Command8, Command7});

    // The floating editors, "…" buttons and field list; shown over a cell when it is chosen.
    auto editor = [](QTableWidget* grid) {
        // placeFloating finds the editors of a grid by this parent, so an editor created elsewhere
        // would not follow its cell.
        auto* e = new QLineEdit(grid->viewport());
        e->setFrame(false);
        e->hide();
        return e;
    };
    Text1 = editor(MSFlexGrid1);
    Text2 = editor(MSFlexGrid2);
    Text8 = editor(MSFlexGrid3);
    Command15 = new QPushButton(QStringLiteral("…"), MSFlexGrid2->viewport());
    Command16 = new QPushButton(QStringLiteral("…"), MSFlexGrid3->viewport());
    for (QPushButton* b : {Command15, Command16}) {
        b->setFixedWidth(24);
        // Clicking "…" leaves the keyboard focus where it was.
        b->setFocusPolicy(Qt::NoFocus);
        b->hide();
    }
    // A child of the panel and not of the grid's viewport, so the list can reach beyond the grid's
    // edge; Command16_Click converts the cell position to match.
    List1 = new QListWidget(Frame3);
    List1->addItems(LayoutFieldNames());
    List1->resize(120, kDesignerListHeight);
    List1->hide();

    TabStrip1 = new QTabWidget;
    TabStrip1->addTab(Frame1, QStringLiteral("画线"));
    TabStrip1->addTab(Frame2, QStringLiteral("文字"));
    TabStrip1->addTab(Frame3, QStringLiteral("票据内容"));
    TabStrip1->addTab(Frame4, QStringLiteral("插入图片"));
    Frame5 = new QWidget;
    auto* form = new QFormLayout(Frame5);
    Text3 = new QLineEdit(QStringLiteral("290"));
    Text4 = new QLineEdit(QStringLiteral("210"));
    Text9 = new QLineEdit;
    Check1 = new QCheckBox(QStringLiteral("显示网格"));
    Check1->setChecked(true);
    Text6 = new QLineEdit(QStringLiteral("5"));
    Text5 = new QLineEdit(QStringLiteral("10"));
    Check2 = new QCheckBox(QStringLiteral("需使用票据管理"));
    Text10 = new QLineEdit(QStringLiteral("100"));
    Command10 = new QPushButton(QStringLiteral("确定"));
    // The cell editors are left out here because Text2 holds free text in one column and numbers
    // in others; editorKey filters them per key press.
    for (QLineEdit* e : {Text3, Text4, Text5, Text6}) InstallDecimalFilter(e);
    InstallIntegerFilter(Text10);
    for (QLineEdit* e : {Text3, Text4, Text9, Text10, Text5, Text6, Text1, Text2, Text8}) {
        QPalette p = e->palette();
        p.setColor(QPalette::Base, kDesignerPanelBoxColour);
        e->setPalette(p);
    }
    form->addRow(QStringLiteral("高"), Text3);
    form->addRow(QStringLiteral("宽"), Text4);
    form->addRow(QString(), Command10);
    form->addRow(QStringLiteral("票据类别编号"), Text9);
    form->addRow(QString(), Check1);
    form->addRow(QStringLiteral("高"), Text6);
    form->addRow(QStringLiteral("宽"), Text5);
    form->addRow(new QLabel(QStringLiteral("所有尺寸单位：MM")));
    form->addRow(QString(), Check2);
    form->addRow(QStringLiteral("票据份数"), Text10);
    TabStrip1->addTab(Frame5, QStringLiteral("页面设置"));
    Picture1 = new QWidget;
    auto* pv = new QVBoxLayout(Picture1);
    pv->setContentsMargins(0, 0, 0, 0);
    pv->addWidget(TabStrip1);
    Picture1->setMinimumWidth(420);

    // Desk and paper.
    Picture4 = new LayoutSheet(model);
    Text7 = new QLineEdit(Picture4);
    Text7->setFrame(false);
    Text7->hide();
    Picture3 = new QScrollArea;
    Picture3->setWidget(Picture4);
    Picture3->setAlignment(Qt::AlignCenter);
    Picture3->setBackgroundRole(QPalette::Dark);
    StatusBar1 = new QStatusBar;
    StatusBar1->setSizeGripEnabled(false);

    auto* body = new QHBoxLayout;
    body->addWidget(Picture1);
    body->addWidget(Picture3, 1);
    auto* top = new QVBoxLayout(this);
    top->addLayout(bar);
    top->addWidget(line1);
    top->addLayout(body, 1);
    top->addWidget(StatusBar1);

    // The delete buttons stay off until a grid row is chosen, and the page and layout buttons
    // until applyMode finds a loaded layout.
    Command2->setEnabled(false);
    Command4->setEnabled(false);
    Command6->setEnabled(false);
    Command10->setEnabled(false);
    Command11->setEnabled(false);

    QObject::connect(Combo2, &QComboBox::activated, this, [this](int i) { Combo2_Click(i); });
    QObject::connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    QObject::connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    QObject::connect(Command3, &QPushButton::clicked, this, [this] { Command3_Click(); });
    QObject::connect(Command4, &QPushButton::clicked, this, [this] { Command4_Click(); });
    QObject::connect(Command5, &QPushButton::clicked, this, [this] { Command5_Click(); });
    QObject::connect(Command6, &QPushButton::clicked, this, [this] { Command6_Click(); });
    QObject::connect(Command9, &QPushButton::clicked, this, [this] { Command9_Click(); });
    QObject::connect(Command10, &QPushButton::clicked, this, [this] { Command10_Click(); });
    QObject::connect(Command12, &QPushButton::clicked, this, [this] { Command12_Click(); });
    QObject::connect(Command13, &QPushButton::clicked, this, [this] { Command13_Click(); });
    QObject::connect(Command14, &QPushButton::clicked, this, [this] { close(); });
    QObject::connect(Command15, &QPushButton::clicked, this, [this] { Command15_Click(); });
    QObject::connect(Command16, &QPushButton::clicked, this, [this] { Command16_Click(); });
    QObject::connect(List1, &QListWidget::itemClicked, this, [this] { List1_Click(); });
    // Activation serves the Enter key. Where a mouse click also activates, List1_Click runs twice
    // and merely writes the same name again.
    QObject::connect(List1, &QListWidget::itemActivated, this, [this] { List1_Click(); });
    // Only the check box redraws the guide grid at once; a new spacing in Text5 or Text6 is picked
    // up the next time 纸张尺寸调整 runs.
    QObject::connect(Check1, &QCheckBox::toggled, this, [this] { 纸张尺寸调整(); });
    QObject::connect(TabStrip1, &QTabWidget::currentChanged, this, [this] { Picture4->selectLine(-1); });

    // Grids: a click (or Enter, F2 from the keyboard) chooses the cell.
    const std::function<void()> clicks[] = {[this] { MSFlexGrid1_Click(); }, [this] { MSFlexGrid2_Click(); },
                                            [this] { MSFlexGrid3_Click(); }};
    // Paired by index with the handlers above, so both arrays must keep the same order.
    QTableWidget* grids[] = {MSFlexGrid1, MSFlexGrid2, MSFlexGrid3};
    for (int k = 0; k < 3; ++k) {
        QTableWidget* g = grids[k];
        // Copied into the lambda by value, since the array is gone when the constructor returns.
        const std::function<void()> click = clicks[k];
        QObject::connect(g, &QTableWidget::cellClicked, this, [g, click](int r, int c) {
            if (c == 0) g->setCurrentCell(r, 1);  // the row number is not a cell to edit
            click();
        });
        DesignerHookKeys(g, [this, g](QKeyEvent* k) { return gridKey(g, k); });
        // After scrolling, whatever floats over the grid is placed on the current cell's new
        // rectangle.
        for (QScrollBar* sb : {g->verticalScrollBar(), g->horizontalScrollBar()})
            QObject::connect(sb, &QScrollBar::valueChanged, this, [this, g] { placeFloating(g); });
    }
    DesignerHookKeys(Text1, [this](QKeyEvent* k) { return editorKey(Text1, MSFlexGrid1, k, true); });
    // One editor serves several columns, so whether the cell is numeric is decided at each key
    // press; only 内容 takes free text.
    DesignerHookKeys(Text2, [this](QKeyEvent* k) {
        return editorKey(Text2, MSFlexGrid2, k, MSFlexGrid2->currentColumn() != LayoutTextColumn::内容);
    });
    // Text8 is opened only over the columns from L to 行, which all hold numbers.
    DesignerHookKeys(Text8, [this](QKeyEvent* k) { return editorKey(Text8, MSFlexGrid3, k, true); });
    DesignerHookKeys(List1, [this](QKeyEvent* k) {
        if (k->key() != Qt::Key_Escape) return false;
        List1->hide();
        MSFlexGrid3->setFocus();
        return true;
    });

    // The paper.
    Picture4->onPressed = [this](LayoutSheet::Kind kind, int i) { elementPressed(kind, i); };
    Picture4->onMoved = [this](LayoutSheet::Kind kind, int i) { elementMoved(kind, i); };
    Picture4->onEmptyClicked = [this] { clearSelection(); };
    // Edits a text directly on the paper. The element's index is kept in the "row" property for
    // text7Edited, and setText emits no textEdited, so opening the editor writes nothing back.
    Picture4->onTextDoubleClicked = [this](int i) {
        const QRectF r = Picture4->textRect(model.elements.texts[i]);
        Text7->setProperty("row", i);
        // The corner is mapped to pixels and the size multiplied by the scale: at a scale of 4, a
        // 30 by 5 text gets an editor of 120 by 20 pixels. Rounding goes outward, so the text is
        // not clipped.
        Text7->setGeometry(QRectF(Picture4->toPixels(r.topLeft()), r.size() * Picture4->scale()).toAlignedRect());
        Text7->setText(model.elements.texts[i].内容);
        Text7->selectAll();
        Text7->show();
        Text7->raise();
        Text7->setFocus();
        // Keeps the grid's column but moves at least to 内容, since the current column may be -1 or
        // the row number.
        MSFlexGrid2->setCurrentCell(i, std::max(MSFlexGrid2->currentColumn(), int(LayoutTextColumn::内容)));
    };
    QObject::connect(Text7, &QLineEdit::textEdited, this, [this](const QString& t) { text7Edited(t); });
    // Enter and Escape both just close the editor: text7Edited has already stored each keystroke,
    // so Escape does not bring the old text back.
    DesignerHookKeys(Text7, [this](QKeyEvent* k) {
        if (!DesignerIsEnter(k) && k->key() != Qt::Key_Escape) return false;
        Text7->hide();
        return true;
    });

    // Opening: the department's layouts.
    const LayoutOutcome opened = model.open(gDeptCode);
    // Entries follow the order of model.layouts(), so a combo index can be passed to model.choose
    // and set from model.chosen.
    for (const ReceiptLayoutRecord& r : model.layouts()) Combo2->addItem(r.格式名称, r.id);
    Combo2->setCurrentIndex(model.chosen());
    // The first item added to an empty combo box becomes current, so having no chosen layout must
    // be restored explicitly, with an empty name.
    if (model.chosen() < 0) Combo2->setEditText(QString());
    pageFromModel();
    if (model.newMode()) TabStrip1->setCurrentWidget(Frame5);
    applyMode();
    纸张尺寸调整();
    resize(1100, 700);
    report(opened);
}

// Brings buttons and panels in line with the model's mode. Call it after anything that can change
// the mode, the choice or the loaded layout; Command10 and Command11 need a loaded, editable
// layout and stay off while a new one is being made.
void frm自定义票据格式设置::applyMode() {
    Command9->setText(model.newMode() ? QStringLiteral("取消新增") : QStringLiteral("新增格式"));
    Picture1->setEnabled(model.editable());
    Picture3->setVisible(model.editable());
    const bool loaded = !model.newMode() && model.loadedId() != 0 && model.editable();
    Command10->setEnabled(loaded);
    Command11->setEnabled(loaded);
}

// Shows the errors and then the warnings, also when the action succeeded, and returns the model's
// verdict so that callers can stop on it.
bool frm自定义票据格式设置::report(const LayoutOutcome& out) {
    for (const QString& e : out.errors) MsgBox(e, kAppTitle, MsgIcon::Critical);
    for (const QString& w : out.warnings) MsgBox(w, kAppTitle, MsgIcon::Information);
    return out.ok;
}

// Typing in these widgets does not reach the model by itself, so the commands call this before the
// model acts. Sizes and copies are handed over as raw text.
void frm自定义票据格式设置::pageToModel() {
    model.高Text = Text3->text();
    model.宽Text = Text4->text();
    model.编号字 = Text9->text();
    model.票据管理 = Check2->isChecked();
    model.份数Text = Text10->text();
    model.name = Combo2->currentText();
}

// The name is not copied back; callers that change the chosen layout set the combo box themselves.
void frm自定义票据格式设置::pageFromModel() {
    Text3->setText(model.高Text);
    Text4->setText(model.宽Text);
    Text9->setText(model.编号字);
    Check2->setChecked(model.票据管理);
    Text10->setText(model.份数Text);
}

// Reads height and width from the widgets back into the model, then resizes the paper. After a
// load, pageFromModel must therefore run first, or the old texts would overwrite the loaded sizes.
void frm自定义票据格式设置::纸张尺寸调整() {
    model.高Text = Text3->text();
    model.宽Text = Text4->text();
    // The spacing is passed as height (Text6) and then width (Text5).
    Picture4->setGuideGrid(Check1->isChecked(), LayoutLeadingNumber(Text6->text()), LayoutLeadingNumber(Text5->text()));
    Picture4->resizeToSheet();
}

// ---- Grid rows ----------------------------------------------------------------------------

void frm自定义票据格式设置::fillLineRow(int i) {
    const LayoutLine& l = model.elements.lines[i];
    DesignerSetCell(MSFlexGrid1, i, 0, QString::number(i + 1));
    DesignerSetCell(MSFlexGrid1, i, LayoutLineColumn::X1, LayoutNumberText(l.x1));
    DesignerSetCell(MSFlexGrid1, i, LayoutLineColumn::Y1, LayoutNumberText(l.y1));
    DesignerSetCell(MSFlexGrid1, i, LayoutLineColumn::X2, LayoutNumberText(l.x2));
    DesignerSetCell(MSFlexGrid1, i, LayoutLineColumn::Y2, LayoutNumberText(l.y2));
    DesignerSetCell(MSFlexGrid1, i, LayoutLineColumn::W, QString::number(l.w));
    DesignerSetCell(MSFlexGrid1, i, LayoutLineColumn::Id, DesignerIdText(l.id));
}

// Takes all cells from the element, so after an edit the grid shows the stored number in the
// common format and not the text as typed.
void frm自定义票据格式设置::fillTextRow(int i) {
    const LayoutText& t = model.elements.texts[i];
    DesignerSetCell(MSFlexGrid2, i, 0, QString::number(i + 1));
    DesignerSetCell(MSFlexGrid2, i, LayoutTextColumn::内容, t.内容);
    DesignerSetCell(MSFlexGrid2, i, LayoutTextColumn::L, LayoutNumberText(t.l));
    DesignerSetCell(MSFlexGrid2, i, LayoutTextColumn::T, LayoutNumberText(t.t));
    DesignerSetCell(MSFlexGrid2, i, LayoutTextColumn::字体, t.字体);
    DesignerSetCell(MSFlexGrid2, i, LayoutTextColumn::字号, LayoutNumberText(t.字号));
    DesignerSetCell(MSFlexGrid2, i, LayoutTextColumn::粗体, DesignerBoldText(t.粗体));
    DesignerSetCell(MSFlexGrid2, i, LayoutTextColumn::Id, DesignerIdText(t.id));
}

// Same contract as the other row fillers: a valid element index and an existing row.
void frm自定义票据格式设置::fillFieldRow(int i) {
    const LayoutField& f = model.elements.fields[i];
    DesignerSetCell(MSFlexGrid3, i, 0, QString::number(i + 1));
    DesignerSetCell(MSFlexGrid3, i, LayoutFieldColumn::内容, f.内容);
    DesignerSetCell(MSFlexGrid3, i, LayoutFieldColumn::L, LayoutNumberText(f.l));
    DesignerSetCell(MSFlexGrid3, i, LayoutFieldColumn::T, LayoutNumberText(f.t));
    DesignerSetCell(MSFlexGrid3, i, LayoutFieldColumn::W, LayoutNumberText(f.w));
    DesignerSetCell(MSFlexGrid3, i, LayoutFieldColumn::行, QString::number(f.行));
    DesignerSetCell(MSFlexGrid3, i, LayoutFieldColumn::字体, f.字体);
    DesignerSetCell(MSFlexGrid3, i, LayoutFieldColumn::字号, LayoutNumberText(f.字号));
    DesignerSetCell(MSFlexGrid3, i, LayoutFieldColumn::粗体, DesignerBoldText(f.粗体));
    DesignerSetCell(MSFlexGrid3, i, LayoutFieldColumn::Id, DesignerIdText(f.id));
}

// Rebuilds all three grids, which is needed after a deletion because later elements move up: with
// the second of four gone, the old third and fourth become rows 1 and 2 and are numbered 2 and 3.
// Painting is off meanwhile and must be switched on again for each grid.
void frm自定义票据格式设置::fillGrids() {
    QTableWidget* grids[] = {MSFlexGrid1, MSFlexGrid2, MSFlexGrid3};
    for (QTableWidget* g : grids) g->setUpdatesEnabled(false);
    MSFlexGrid1->setRowCount(int(model.elements.lines.size()));
    for (int i = 0; i < model.elements.lines.size(); ++i) fillLineRow(i);
    MSFlexGrid2->setRowCount(int(model.elements.texts.size()));
    for (int i = 0; i < model.elements.texts.size(); ++i) fillTextRow(i);
    MSFlexGrid3->setRowCount(int(model.elements.fields.size()));
    for (int i = 0; i < model.elements.fields.size(); ++i) fillFieldRow(i);
    for (QTableWidget* g : grids) {
        g->resizeColumnsToContents();
        g->setUpdatesEnabled(true);
    }
    Picture4->update();
}

// ---- Selection and floating editors -------------------------------------------------------

void frm自定义票据格式设置::hideFloating() {
    Picture4->selectLine(-1);
    for (QWidget* w : std::initializer_list<QWidget*>{List1, Command15, Command16, Text8, Text1, Text2, Text7}) w->hide();
}

// The grids keep their current row, and the delete commands work from it; disabling the buttons is
// what makes the user choose a row again first.
void frm自定义票据格式设置::clearSelection() {
    hideFloating();
    Picture4->clearSelection();
    Command2->setEnabled(false);
    Command4->setEnabled(false);
    Command6->setEnabled(false);
}

// Puts the editor or "…" button shown over a grid back on its current cell.
void frm自定义票据格式设置::placeFloating(QTableWidget* grid) {
    const QRect cell = DesignerCellRect(grid);
    // isHidden is tested rather than isVisible, which would also be false for an editor that is
    // open on a tab not currently showing.
    for (QLineEdit* e : {Text1, Text2, Text8})
        if (e->parentWidget() == grid->viewport() && !e->isHidden()) e->setGeometry(cell);
    // The button sits at the cell's right edge. QRect::right() is the last pixel inside, hence the
    // + 1: a cell from 100 to 179 puts a 24 pixel button at 156 to 179.
    for (QPushButton* b : {Command15, Command16})
        if (b->parentWidget() == grid->viewport() && !b->isHidden())
            b->setGeometry(cell.right() - b->width() + 1, cell.top(), b->width(), cell.height());
}

// Loads the text shown in the grid's current cell and selects all of it, so typing replaces the
// value. The current cell must be set before the call.
void frm自定义票据格式设置::openEditor(QLineEdit* editor, QTableWidget* grid) {
    editor->setGeometry(DesignerCellRect(grid));
    editor->setText(DesignerCell(grid, grid->currentRow(), grid->currentColumn()));
    editor->selectAll();
    editor->show();
    editor->raise();
    editor->setFocus();
}

// Chooses the current row: highlights its line on the paper, opens the editor over a value column
// and allows deletion. It is also called from code after Enter or a new line, always once the
// current cell has been set.
void frm自定义票据格式设置::MSFlexGrid1_Click() {
    const int r = MSFlexGrid1->currentRow();
    if (model.elements.lines.isEmpty() || r < 0 || r >= model.elements.lines.size()) return;
    Text1->hide();
    Picture4->selectLine(r);
    const int c = MSFlexGrid1->currentColumn();
    if (c >= LayoutLineColumn::X1 && c <= LayoutLineColumn::W) openEditor(Text1, MSFlexGrid1);
    Command2->setEnabled(true);
}

// Hides both the editor and the button first, so at most one of them is left over the new cell.
// Font, size and bold are set together in one dialog and therefore get the button.
void frm自定义票据格式设置::MSFlexGrid2_Click() {
    Text2->hide();
    Command15->hide();
    const int r = MSFlexGrid2->currentRow();
    if (model.elements.texts.isEmpty() || r < 0 || r >= model.elements.texts.size()) return;
    Picture4->markText(r);
    const int c = MSFlexGrid2->currentColumn();
    if (c >= LayoutTextColumn::字体 && c <= LayoutTextColumn::粗体) {
        // Must be shown before placing, because placeFloating skips hidden buttons.
        Command15->show();
        Command15->raise();
        placeFloating(MSFlexGrid2);
    } else if (c >= LayoutTextColumn::内容 && c <= LayoutTextColumn::T) {
        openEditor(Text2, MSFlexGrid2);
    }
    Command4->setEnabled(true);
}

// Works like the text grid, except that 内容 gets the button as well, since a field name is picked
// from the list and not typed.
void frm自定义票据格式设置::MSFlexGrid3_Click() {
    Text8->hide();
    Command16->hide();
    const int r = MSFlexGrid3->currentRow();
    if (model.elements.fields.isEmpty() || r < 0 || r >= model.elements.fields.size()) return;
    Picture4->markField(r);
    const int c = MSFlexGrid3->currentColumn();
    if (c == LayoutFieldColumn::内容 || (c >= LayoutFieldColumn::字体 && c <= LayoutFieldColumn::粗体)) {
        Command16->show();
        Command16->raise();
        placeFloating(MSFlexGrid3);
    } else if (c >= LayoutFieldColumn::L && c <= LayoutFieldColumn::行) {
        openEditor(Text8, MSFlexGrid3);
    }
    Command6->setEnabled(true);
}

// Enter and F2 do what a click does and then press the "…" button if the cell has one, so fonts
// and field names can be reached without the mouse. Returning true keeps the grid from handling
// the key as well.
bool frm自定义票据格式设置::gridKey(QTableWidget* grid, QKeyEvent* k) {
    if (!DesignerIsEnter(k) && k->key() != Qt::Key_F2) return false;
    const int c = grid->currentColumn();
    if (grid == MSFlexGrid1) {
        MSFlexGrid1_Click();
    } else if (grid == MSFlexGrid2) {
        MSFlexGrid2_Click();
        if (!Command15->isHidden()) Command15_Click();
    } else {
        MSFlexGrid3_Click();
        if (!Command16->isHidden() && (c == LayoutFieldColumn::内容 || c >= LayoutFieldColumn::字体)) Command16_Click();
    }
    return true;
}

// Keys of a cell editor: Enter takes the value, Escape drops it; in a numeric cell
// the characters typed or pasted pass the decimal key filter.
bool frm自定义票据格式设置::editorKey(QLineEdit* editor, QTableWidget* grid, QKeyEvent* k, bool numeric) {
    if (DesignerIsEnter(k)) {
        if (editor == Text1) Text1_Enter();
        if (editor == Text2) Text2_Enter();
        if (editor == Text8) Text8_Enter();
        return true;
    }
    if (k->key() == Qt::Key_Escape) {
        editor->hide();
        grid->setFocus();
        return true;
    }
    if (!numeric) return false;
    // The clipboard is tried one character at a time against the text built so far, and a single
    // refused character blocks the whole paste. Pasting "1.5" over a full selection checks "1"
    // against "", "." against "1" and "5" against "1.".
    if (k->matches(QKeySequence::Paste)) {
        QString sofar = DesignerTextAroundSelection(editor);
        for (const QChar ch : QGuiApplication::clipboard()->text()) {
            if (DecimalKeyFilter(ch.unicode(), sofar) == 0) return true;
            sofar += ch;
        }
        return false;
    }
    // Key combinations such as copy are commands and not input, so they go past the filter.
    if (k->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return false;
    const QString typed = k->text();
    if (typed.isEmpty()) return false;
    const char16_t c = typed.at(0).unicode();
    if (c < 0x20 || c == 0x7F) return false;  // Backspace, Delete and other editing keys
    // The filter answers 0 for a refused character, and true swallows the key.
    return DecimalKeyFilter(c, DesignerTextAroundSelection(editor)) == 0;
}

// Stores the typed value and moves one column to the right, so a line can be entered as X1, Y1,
// X2, Y2 and width with Enter alone. A refused value leaves the editor open on the same cell.
void frm自定义票据格式设置::Text1_Enter() {
    const int r = MSFlexGrid1->currentRow(), c = MSFlexGrid1->currentColumn();
    if (r < 0 || r >= model.elements.lines.size()) return;
    if (!model.setLineCell(r, c, Text1->text())) {
        MsgBox(kDesignerNotANumber, kAppTitle, MsgIcon::Information);
        Text1->setFocus();
        return;
    }
    fillLineRow(r);
    Picture4->update();
    if (c < LayoutLineColumn::W) {
        MSFlexGrid1->setCurrentCell(r, c + 1);
        MSFlexGrid1_Click();
    } else {
        // The width is the last column, so the editor stays there and reloads the value as the
        // model stored it.
        Text1->setText(DesignerCell(MSFlexGrid1, r, c));
        Text1->selectAll();
    }
}

// Works like Text1_Enter for texts. After T the next column has a button and no editor, so the
// focus goes to the grid, where Enter opens the font dialog.
void frm自定义票据格式设置::Text2_Enter() {
    const int r = MSFlexGrid2->currentRow(), c = MSFlexGrid2->currentColumn();
    if (r < 0 || r >= model.elements.texts.size()) return;
    if (!model.setTextCell(r, c, Text2->text())) {
        MsgBox(kDesignerNotANumber, kAppTitle, MsgIcon::Information);
        Text2->setFocus();
        return;
    }
    fillTextRow(r);
    Picture4->update();
    if (c < LayoutTextColumn::粗体) {
        MSFlexGrid2->setCurrentCell(r, c + 1);
        MSFlexGrid2_Click();
        if (Text2->isHidden()) MSFlexGrid2->setFocus();  // the "…" button on 字体
    }
}

void frm自定义票据格式设置::Text8_Enter() {
    const int r = MSFlexGrid3->currentRow(), c = MSFlexGrid3->currentColumn();
    if (r < 0 || r >= model.elements.fields.size()) return;
    if (!model.setFieldCell(r, c, Text8->text())) {
        MsgBox(kDesignerNotANumber, kAppTitle, MsgIcon::Information);
        Text8->setFocus();
        return;
    }
    // Command5_Click sets this flag for a new field; an accepted edit here or a new font takes it
    // off.
    Picture4->setFieldCaptionSized(r, false);
    fillFieldRow(r);
    Picture4->update();
    if (c < LayoutFieldColumn::粗体) {
        MSFlexGrid3->setCurrentCell(r, c + 1);
        MSFlexGrid3_Click();
        // After 行 the next column is 字体, where the editor is hidden and the grid has to take the
        // keys.
        if (Text8->isHidden()) MSFlexGrid3->setFocus();
    }
}

// ---- The paper ----------------------------------------------------------------------------

void frm自定义票据格式设置::elementPressed(LayoutSheet::Kind kind, int i) {
    QTableWidget* g = kind == LayoutSheet::Kind::Text ? MSFlexGrid2 : MSFlexGrid3;
    g->setCurrentCell(i, std::max(g->currentColumn(), 1));
    // An open editor moves with its grid's current cell and shows that cell's value.
    placeFloating(g);
    QLineEdit* e = g == MSFlexGrid2 ? Text2 : Text8;
    e->setText(DesignerCell(g, i, g->currentColumn()));
}

// The row is refilled from the model, so the new position must be there before this is called. The
// editor is reloaded too: if it is open over a coordinate, Enter would otherwise write the old
// value back.
void frm自定义票据格式设置::elementMoved(LayoutSheet::Kind kind, int i) {
    if (kind == LayoutSheet::Kind::Text) {
        fillTextRow(i);
        Text2->setText(DesignerCell(MSFlexGrid2, MSFlexGrid2->currentRow(), MSFlexGrid2->currentColumn()));
    } else if (kind == LayoutSheet::Kind::Field) {
        fillFieldRow(i);
        Text8->setText(DesignerCell(MSFlexGrid3, MSFlexGrid3->currentRow(), MSFlexGrid3->currentColumn()));
    } else if (kind == LayoutSheet::Kind::Line) {
        fillLineRow(i);
        Text1->setText(DesignerCell(MSFlexGrid1, MSFlexGrid1->currentRow(), MSFlexGrid1->currentColumn()));
    }
}

void frm自定义票据格式设置::text7Edited(const QString& text) {
    const int i = Text7->property("row").toInt();
    // The stored index is checked against the present list, which may have become shorter since
    // the editor was opened.
    if (i < 0 || i >= model.elements.texts.size()) return;
    model.elements.texts[i].内容 = text;
    fillTextRow(i);
    Text2->setText(DesignerCell(MSFlexGrid2, MSFlexGrid2->currentRow(), MSFlexGrid2->currentColumn()));
    // Measured after the new text is stored, so the editor grows with it. Three extra layout units
    // leave room at the end: a width of 20 at a scale of 4 gives (20 + 3) * 4 = 92 pixels.
    const QRectF r = Picture4->textRect(model.elements.texts[i]);
    Text7->resize(int(std::ceil((r.width() + 3) * Picture4->scale())), Text7->height());
    Picture4->update();
}

// ---- Commands -----------------------------------------------------------------------------

void frm自定义票据格式设置::Combo2_Click(int index) {
    model.choose(index);
    applyMode();
}

// Has the model refresh and, if a layout is chosen, shows it afresh. Without one, the page and
// grids keep what they show; the buttons and messages are brought up to date either way.
void frm自定义票据格式设置::Command12_Click() {
    hideFloating();
    pageToModel();
    const LayoutOutcome out = model.refresh();
    if (model.chosen() >= 0) {
        // This order matters: the page widgets receive the loaded sizes before 纸张尺寸调整 reads them
        // back.
        pageFromModel();
        纸张尺寸调整();
        TabStrip1->setCurrentWidget(Frame1);
        Picture4->clearSelection();
        // The flags are kept by field index, so those of the previous layout must not carry over
        // to the new rows.
        Picture4->clearCaptionSized();
        fillGrids();
        Command2->setEnabled(false);
        Command4->setEnabled(false);
        Command6->setEnabled(false);
    }
    applyMode();
    report(out);
}

// The button has two meanings: while a new layout is being made it cancels by refreshing,
// otherwise it starts one. Starting shows the model's page values on the settings tab and sizes
// the paper to them.
void frm自定义票据格式设置::Command9_Click() {
    if (model.newMode()) {
        Command12_Click();
        return;
    }
    pageToModel();
    model.startNew();
    pageFromModel();
    TabStrip1->setCurrentWidget(Frame5);
    纸张尺寸调整();
    applyMode();
}

void frm自定义票据格式设置::Command10_Click() {
    pageToModel();
    // The messages are shown in any case, but the paper is resized only if the model accepted the
    // page.
    if (report(model.confirmPage())) 纸张尺寸调整();
}

void frm自定义票据格式设置::Command13_Click() {
    pageToModel();
    // Read before saving, because a successful save can end the new mode and the combo box would
    // then miss its entry.
    const bool wasNew = model.newMode();
    const LayoutOutcome out = model.save();
    if (out.ok) {
        if (wasNew) {
            // A newly saved layout is the last in the model's list; appending it here keeps combo
            // indexes and layout indexes equal.
            const ReceiptLayoutRecord& r = model.layouts().last();
            Combo2->addItem(r.格式名称, r.id);
        }
        Combo2->setCurrentIndex(model.chosen());
        // From here the window is rebuilt from the saved state. After a failed save this is
        // skipped, so the user's input stays in place for another try.
        hideFloating();
        pageFromModel();
        纸张尺寸调整();
        TabStrip1->setCurrentWidget(Frame1);
        Picture4->clearSelection();
        Picture4->clearCaptionSized();
        fillGrids();
        Command2->setEnabled(false);
        Command4->setEnabled(false);
        Command6->setEnabled(false);
    }
    applyMode();
    report(out);
}

// addLine returns the new element's index, which is the last row. The editor stays in the column
// already in use if it holds a value, so several lines can be filled in column by column;
// otherwise it starts at X1.
void frm自定义票据格式设置::Command1_Click() {
    const int i = model.addLine();
    MSFlexGrid1->setRowCount(i + 1);
    fillLineRow(i);
    const int c = MSFlexGrid1->currentColumn();
    MSFlexGrid1->setCurrentCell(i, c >= LayoutLineColumn::X1 && c <= LayoutLineColumn::W ? c : int(LayoutLineColumn::X1));
    Picture4->update();
    MSFlexGrid1_Click();
}

void frm自定义票据格式设置::Command3_Click() {
    const int i = model.addText();
    MSFlexGrid2->setRowCount(i + 1);
    fillTextRow(i);
    const int c = MSFlexGrid2->currentColumn();
    // Any column from 内容 to 粗体 is kept; in a font column the new text starts with the "…" button
    // and not with an editor.
    MSFlexGrid2->setCurrentCell(i, c >= LayoutTextColumn::内容 && c <= LayoutTextColumn::粗体 ? c : int(LayoutTextColumn::内容));
    Picture4->update();
    MSFlexGrid2_Click();
}

void frm自定义票据格式设置::Command5_Click() {
    const int i = model.addField();
    MSFlexGrid3->setRowCount(i + 1);
    fillFieldRow(i);
    Picture4->setFieldCaptionSized(i, true);
    // A new field always starts at 内容, because its name has to be picked there.
    MSFlexGrid3->setCurrentCell(i, LayoutFieldColumn::内容);
    MSFlexGrid3_Click();
}

void frm自定义票据格式设置::Command2_Click() {
    const int r = MSFlexGrid1->currentRow();
    // Checked although the button needs a chosen row, since it can still be enabled when the list
    // is empty.
    if (r < 0 || r >= model.elements.lines.size()) return;
    if (MsgBox(QStringLiteral("确认要删除第%1条线段？").arg(r + 1), kAppTitle, MsgIcon::Question, MsgButtons::YesNo) !=
        MsgResult::Yes)
        return;
    // The model may refuse the removal; then its messages are shown and grid and paper stay as
    // they are.
    if (!report(model.removeLine(r))) return;
    if (model.elements.lines.isEmpty()) {
        // The button stays enabled; a further press finds nothing to delete.
        MSFlexGrid1->setRowCount(0);
        Text1->hide();
        Picture4->selectLine(-1);
        return;
    }
    // The elements after the deleted one have new indexes, so the rows are rebuilt and the old
    // selection is dropped.
    fillGrids();
    clearSelection();
}

void frm自定义票据格式设置::Command4_Click() {
    const int r = MSFlexGrid2->currentRow();
    if (r < 0 || r >= model.elements.texts.size()) return;
    if (MsgBox(QStringLiteral("确认要删除[") + model.elements.texts[r].内容 + QStringLiteral("]这段文字？"), kAppTitle,
               MsgIcon::Question, MsgButtons::YesNo) != MsgResult::Yes)
        return;
    if (!report(model.removeText(r))) return;
    if (model.elements.texts.isEmpty()) {
        MSFlexGrid2->setRowCount(0);
        Text2->hide();
        Command15->hide();
        // Text7 remembers an element index, and no text is left for it to edit.
        Text7->hide();
        Command4->setEnabled(false);
        Picture4->update();
        return;
    }
    fillGrids();
    clearSelection();
}

void frm自定义票据格式设置::Command6_Click() {
    const int r = MSFlexGrid3->currentRow();
    if (r < 0 || r >= model.elements.fields.size()) return;
    if (MsgBox(QStringLiteral("确认要删除[") + model.elements.fields[r].内容 + QStringLiteral("]这个票据内容？"), kAppTitle,
               MsgIcon::Question, MsgButtons::YesNo) != MsgResult::Yes)
        return;
    if (!report(model.removeField(r))) return;
    // Later fields move up one place, so flags from this index on would belong to the wrong
    // fields. This comes before the empty check so that it happens on both paths.
    Picture4->dropCaptionSizedFrom(r);
    if (model.elements.fields.isEmpty()) {
        // The button stays enabled; a further press finds nothing to delete.
        MSFlexGrid3->setRowCount(0);
        Text8->hide();
        Command16->hide();
        List1->hide();
        return;
    }
    fillGrids();
    clearSelection();
}

// Offers the current font and writes family, size and weight back together on acceptance; when
// cancelled it returns false and the three arguments stay unchanged.
bool frm自定义票据格式设置::editFont(QString& family, double& points, bool& bold) {
    QFont f(family);
    // A point size must be positive, so an element with size 0 or less starts from the template
    // size.
    f.setPointSizeF(points > 0 ? points : LayoutDesignerModel::kTemplateFontSize);
    f.setBold(bold);
    if (!chooseFont || !chooseFont(f)) return false;
    family = f.family();
    points = f.pointSizeF();
    bold = f.bold();
    return true;
}

void frm自定义票据格式设置::Command15_Click() {
    const int r = MSFlexGrid2->currentRow();
    if (r < 0 || r >= model.elements.texts.size()) return;
    // A reference into the model: editFont changes the element directly, and only the row and the
    // paper remain to be refreshed.
    LayoutText& t = model.elements.texts[r];
    if (!editFont(t.字体, t.字号, t.粗体)) return;
    fillTextRow(r);
    Picture4->update();
}

// The button has two uses, depending on the column: over 内容 it opens the field list, or closes it
// if open, and over the font columns it opens the font dialog.
void frm自定义票据格式设置::Command16_Click() {
    const int r = MSFlexGrid3->currentRow(), c = MSFlexGrid3->currentColumn();
    if (r < 0 || r >= model.elements.fields.size()) return;
    if (c == LayoutFieldColumn::内容) {
        if (!List1->isHidden()) {
            List1->hide();
            return;
        }
        // Under the cell, or above it where the panel ends too soon.
        const QRect cell = DesignerCellRect(MSFlexGrid3);
        const QPoint at = MSFlexGrid3->viewport()->mapTo(Frame3, cell.topLeft());
        // In a panel 400 high, a 30 high cell at 250 would put the list at 280 to 460, past the
        // limit of 398, so it opens at 250 - 180 = 70 and ends at the cell's top.
        int top = at.y() + cell.height();
        if (top + kDesignerListHeight > Frame3->height() - 2) top = at.y() - kDesignerListHeight;
        // As wide as the cell, and never too narrow for the names.
        const int width = std::max(cell.width(), List1->sizeHintForColumn(0) + List1->verticalScrollBar()->sizeHint().width() +
                                                     2 * List1->frameWidth() + 4);
        List1->setGeometry(at.x(), top, width, kDesignerListHeight);
        List1->show();
        List1->raise();
        // With the focus in the list, the arrow keys and Enter choose a name and Escape closes it.
        List1->setFocus();
        return;
    }
    if (c < LayoutFieldColumn::字体 || c > LayoutFieldColumn::粗体) return;
    LayoutField& f = model.elements.fields[r];
    if (!editFont(f.字体, f.字号, f.粗体)) return;
    Picture4->setFieldCaptionSized(r, false);
    fillFieldRow(r);
    Picture4->update();
}

void frm自定义票据格式设置::List1_Click() {
    const int r = MSFlexGrid3->currentRow();
    // The name goes to the grid's current row. If there is none, or nothing is selected, the list
    // still closes and the grid gets the focus back.
    if (r >= 0 && r < model.elements.fields.size() && List1->currentItem()) {
        model.elements.fields[r].内容 = List1->currentItem()->text();
        fillFieldRow(r);
        Picture4->update();
    }
    List1->hide();
    MSFlexGrid3->setFocus();
}
