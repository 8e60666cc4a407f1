/*
 * Builds the receipt layout designer and ties together the views of one model: the grids and page
 * boxes of the tool panel, the paper Picture4, and the editors that float over them. Row i of a
 * grid stands for element i of the matching list in model.elements, so adding and removing go
 * through the model first and the grid follows. pageToModel hands the page boxes to the model
 * before a command uses them, and pageFromModel shows what the model holds afterwards. Combo2
 * keeps the order of model.layouts(), which lets one index serve both.
 */
#include "receipt_layouts/layout_designer_form.h"
#include "common/db.h"
#include "common/forms.h"
#include "common/session.h"
#include "common/ui_services.h"
#include <QCheckBox>
#include <QComboBox>
#include <QFontDialog>
#include <QFormLayout>
#include <QGroupBox>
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
#include <algorithm>

namespace {
const QColor kDesignerPanelBoxColour(210, 234, 236);

// Hands the key presses of a widget to a function; true swallows the key.
class DesignerKeyHook : public QObject {
public:
    DesignerKeyHook(QObject* parent, std::function<bool(QKeyEvent*)> onKey) : QObject(parent), onKey_(std::move(onKey)) {}
    bool eventFilter(QObject*, QEvent* e) override {
        return e->type() == QEvent::KeyPress && onKey_(static_cast<QKeyEvent*>(e));
    }

private:
    std::function<bool(QKeyEvent*)> onKey_;
};

void DesignerHookKeys(QWidget* w, std::function<bool(QKeyEvent*)> onKey) {
    w->installEventFilter(new DesignerKeyHook(w, std::move(onKey)));
}

QTableWidget* DesignerMakeGrid(const QStringList& headers) {
    // One column more than the headers is made and hidden at the end: the six headers of
    // MSFlexGrid1 give columns 0 to 6, with 6 hidden. The grid starts with no rows.
    auto* g = new QTableWidget(0, int(headers.size()) + 1);
    QStringList h = headers;
    h << QString();
    g->setHorizontalHeaderLabels(h);
    g->verticalHeader()->hide();
    g->setColumnHidden(int(headers.size()), true);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);  // cells are edited by the floating editors
    g->setTabKeyNavigation(false);  // arrows move between cells; Tab leaves the grid for its buttons
    return g;
}
}

frm自定义票据格式设置::frm自定义票据格式设置(Db& db, QWidget* parent) : QWidget(parent), model(db) {
    setWindowTitle(QStringLiteral("自定义票据格式设置"));
    setObjectName(QStringLiteral("frm自定义票据格式设置"));
    // The window deletes itself when closed, so it must be made with new, and no pointer to it may
    // be used afterwards.
    setAttribute(Qt::WA_DeleteOnClose);
    chooseFont = [this](QFont& f) {
        bool ok = false;
        const QFont chosen = QFontDialog::getFont(&ok, f, this, QString(), QFontDialog::FontDialogOptions());
        if (ok) f = chosen;
        return ok;
    };

    // Top bar.
    Combo2 = new QComboBox;
    Combo2->setEditable(true);
    // Without NoInsert, Enter would add the typed text as an item, and the items would no longer
    // match model.layouts() index for index.
    Combo2->setInsertPolicy(QComboBox::NoInsert);
    // A new layout takes the name exactly as typed: no completion from the stored names.
    Combo2->setCompleter(nullptr);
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
        // As a child of the viewport the editor shares the cells' coordinates and is clipped to
        // the cell area.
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
        b->setFocusPolicy(Qt::NoFocus);
        b->hide();
    }
    // Belongs to the panel and not to the viewport, so the list may reach past the grid's edge.
    List1 = new QListWidget(Frame3);
    List1->addItems(LayoutFieldNames());
    List1->resize(120, kList1Height);
    List1->hide();

    TabStrip1 = new QTabWidget;
    TabStrip1->addTab(Frame1, QStringLiteral("画线"));
    TabStrip1->addTab(Frame2, QStringLiteral("文字"));
    TabStrip1->addTab(Frame3, QStringLiteral("票据内容"));
    TabStrip1->addTab(Frame4, QStringLiteral("插入图片"));
    Frame5 = new QGroupBox(QStringLiteral("页面大小"));
    auto* form = new QFormLayout(Frame5);
    // The texts given to Text3, Text4 and Text10 are only starting values, which pageFromModel
    // replaces further down. The grid spacings in Text6 and Text5 are not copied by it and stay as
    // set here until the user edits them.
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
    // A child of the paper, so it scrolls with the sheet and uses its pixel coordinates.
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

    // No row is chosen yet, so there is nothing to delete; applyMode sets Command10 and Command11
    // again at the end.
    Command2->setEnabled(false);
    Command4->setEnabled(false);
    Command6->setEnabled(false);
    Command10->setEnabled(false);
    Command11->setEnabled(false);

    // activated comes from the user's choice only, so the setCurrentIndex calls in this class do
    // not run Combo2_Click.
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
    QObject::connect(List1, &QListWidget::itemActivated, this, [this] { List1_Click(); });
    QObject::connect(Check1, &QCheckBox::toggled, this, [this] { 纸张尺寸调整(); });
    QObject::connect(TabStrip1, &QTabWidget::currentChanged, this, [this] { Picture4->selectLine(-1); });

    // Grids: a click (or Enter, F2 from the keyboard) chooses the cell.
    const std::function<void()> clicks[] = {[this] { MSFlexGrid1_Click(); }, [this] { MSFlexGrid2_Click(); },
                                            [this] { MSFlexGrid3_Click(); }};
    QTableWidget* grids[] = {MSFlexGrid1, MSFlexGrid2, MSFlexGrid3};
    for (int k = 0; k < 3; ++k) {
        QTableWidget* g = grids[k];
        // Copied on each turn, because the lambda below outlives the loop and the array.
        const std::function<void()> click = clicks[k];
        QObject::connect(g, &QTableWidget::cellClicked, this, [g, click](int r, int c) {
            if (c == 0) g->setCurrentCell(r, 1);  // the row number is not a cell to edit
            click();
        });
        DesignerHookKeys(g, [this, g](QKeyEvent* k) { return gridKey(g, k); });
        for (QScrollBar* sb : {g->verticalScrollBar(), g->horizontalScrollBar()})
            QObject::connect(sb, &QScrollBar::valueChanged, this, [this, g] { placeFloating(g); });
    }
    DesignerHookKeys(Text1, [this](QKeyEvent* k) { return editorKey(Text1, MSFlexGrid1, k, true); });
    // The flag is worked out at each key press, since the current column changes: false in 内容,
    // true in the other columns.
    DesignerHookKeys(Text2, [this](QKeyEvent* k) {
        return editorKey(Text2, MSFlexGrid2, k, MSFlexGrid2->currentColumn() != LayoutTextColumn::内容);
    });
    DesignerHookKeys(Text8, [this](QKeyEvent* k) { return editorKey(Text8, MSFlexGrid3, k, true); });
    DesignerHookKeys(List1, [this](QKeyEvent* k) {
        // Escape closes the list without a choice and gives the focus back to the grid; other keys
        // stay with the list.
        if (k->key() != Qt::Key_Escape) return false;
        List1->hide();
        MSFlexGrid3->setFocus();
        return true;
    });

    // The paper.
    Picture4->onPressed = [this](LayoutSheet::Kind kind, int i) { elementPressed(kind, i); };
    Picture4->onMoved = [this](LayoutSheet::Kind kind, int i) { elementMoved(kind, i); };
    Picture4->onEmptyClicked = [this] { clearSelection(); };
    Picture4->onTextDoubleClicked = [this](int i) {
        // textRect is in sheet units: its corner goes through toPixels and its size is multiplied
        // by scale(). toAlignedRect rounds outwards, so a span from 10.4 to 30.2 pixels becomes 10
        // to 31 and the editor covers the whole text.
        const QRectF r = Picture4->textRect(model.elements.texts[i]);
        Text7->setProperty("row", i);
        Text7->setGeometry(QRectF(Picture4->toPixels(r.topLeft()), r.size() * Picture4->scale()).toAlignedRect());
        // setText does not emit textEdited, so filling the editor writes nothing back.
        Text7->setText(model.elements.texts[i].内容);
        Text7->selectAll();
        Text7->show();
        Text7->raise();
        Text7->setFocus();
        // Makes the text's row current in the grid. A column left of 内容, or -1 for no current
        // cell, is raised to 内容; one further right is kept.
        MSFlexGrid2->setCurrentCell(i, std::max(MSFlexGrid2->currentColumn(), int(LayoutTextColumn::内容)));
    };
    QObject::connect(Text7, &QLineEdit::textEdited, this, [this](const QString& t) { text7Edited(t); });
    DesignerHookKeys(Text7, [this](QKeyEvent* k) {
        // Each edit has already gone to text7Edited, so these keys have nothing left to store and
        // only hide the editor.
        if (k->key() != Qt::Key_Return && k->key() != Qt::Key_Enter && k->key() != Qt::Key_Escape) return false;
        Text7->hide();
        return true;
    });

    // Opening: the department's layouts.
    const LayoutOutcome opened = model.open(gDeptCode);
    for (const ReceiptLayoutRecord& r : model.layouts()) Combo2->addItem(r.格式名称, r.id);
    // The first item added makes itself current, so the index is set even when the model has
    // chosen none (-1).
    Combo2->setCurrentIndex(model.chosen());
    if (model.chosen() < 0) Combo2->setEditText(QString());
    // Must come before 纸张尺寸调整, which copies the height and width boxes into the model; the other
    // way round, the starting 290 and 210 would overwrite what the model opened with.
    pageFromModel();
    if (model.newMode()) TabStrip1->setCurrentWidget(Frame5);
    applyMode();
    纸张尺寸调整();
    resize(1100, 700);
    report(opened);
}

// Fits the controls to the model's mode and has to run after each step that may change it.
// Confirming the page and deleting need a layout that is loaded (ID not 0), editable and not a new
// one still being entered.
void frm自定义票据格式设置::applyMode() {
    Command9->setText(model.newMode() ? QStringLiteral("取消新增") : QStringLiteral("新增格式"));
    Picture1->setEnabled(model.editable());
    Picture3->setVisible(model.editable());
    const bool loaded = !model.newMode() && model.loadedId() != 0 && model.editable();
    Command10->setEnabled(loaded);
    Command11->setEnabled(loaded);
}

// Shows the errors, then the warnings, and returns ok unchanged, so a success can still carry
// warnings.
bool frm自定义票据格式设置::report(const LayoutOutcome& out) {
    for (const QString& e : out.errors) MsgBox(e, kAppTitle, MsgIcon::Critical);
    for (const QString& w : out.warnings) MsgBox(w, kAppTitle, MsgIcon::Information);
    return out.ok;
}

// Passes the number boxes on as raw text, without checking or converting them. The name goes only
// this way: pageFromModel leaves Combo2 alone, so a command that needs another name shown sets it
// itself.
void frm自定义票据格式设置::pageToModel() {
    model.高Text = Text3->text();
    model.宽Text = Text4->text();
    model.编号字 = Text9->text();
    model.票据管理 = Check2->isChecked();
    model.份数Text = Text10->text();
    model.name = Combo2->currentText();
}

void frm自定义票据格式设置::pageFromModel() {
    Text3->setText(model.高Text);
    Text4->setText(model.宽Text);
    Text9->setText(model.编号字);
    Check2->setChecked(model.票据管理);
    Text10->setText(model.份数Text);
}

// Copies height and width from the boxes into the model before sizing the paper. When the model
// holds the newer values, pageFromModel has to run first, or they are lost. With Text6 at 5 and
// Text5 at 10 the guide grid is 5 high and 10 wide.
void frm自定义票据格式设置::纸张尺寸调整() {
    model.高Text = Text3->text();
    model.宽Text = Text4->text();
    // A grid box that holds no number draws no grid lines that way.
    Picture4->setGuideGrid(Check1->isChecked(), LayoutNumber(Text6->text()).value_or(0), LayoutNumber(Text5->text()).value_or(0));
    Picture4->resizeToSheet();
}

// ---- Commands -----------------------------------------------------------------------------

void frm自定义票据格式设置::Combo2_Click(int index) {
    // Only tells the model which layout is meant; the grids and page boxes are refilled by
    // Command12_Click.
    model.choose(index);
    applyMode();
}

// Loads the chosen layout and rebuilds the screen from it. The editors are hidden first because
// they would otherwise float over rows about to be replaced. With nothing chosen (index -1) the
// boxes and grids stay as they are, yet the mode and the messages are still brought up to date.
void frm自定义票据格式设置::Command12_Click() {
    hideFloating();
    pageToModel();
    const LayoutOutcome out = model.refresh();
    if (model.chosen() >= 0) {
        // The name box shows the layout loaded, also after a name was typed for a new one.
        Combo2->setCurrentIndex(model.chosen());
        Combo2->setEditText(model.layouts()[model.chosen()].格式名称);
        pageFromModel();
        纸张尺寸调整();
        TabStrip1->setCurrentWidget(Frame1);
        // Selection and caption marks go by index and would otherwise point at elements of the
        // earlier layout.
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

void frm自定义票据格式设置::Command9_Click() {
    // In new mode the button reads 取消新增, and cancelling is done by a refresh.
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
    // The two spacings are checked here because pageToModel does not hand them to the model. An
    // empty refusal means the number is acceptable; the first refused box ends the command before
    // confirmPage is called.
    for (const auto& [box, text] : {std::pair{QStringLiteral("网格的高"), Text6->text()}, std::pair{QStringLiteral("网格的宽"), Text5->text()}})
        if (const QString refusal = LayoutNumberRefusal(box, text); !refusal.isEmpty()) {
            MsgBox(refusal, kAppTitle, MsgIcon::Critical);
            return;
        }
    if (report(model.confirmPage())) 纸张尺寸调整();
}

void frm自定义票据格式设置::Command13_Click() {
    pageToModel();
    // Read before save(), which may end new mode.
    const bool wasNew = model.newMode();
    const LayoutOutcome out = model.save();
    if (out.ok) {
        if (wasNew) {
            // The new record is last in model.layouts(), so appending keeps the indexes equal:
            // after layouts 0 to 2 it becomes item 3 in both. It has to be added before the chosen
            // index is set.
            const ReceiptLayoutRecord& r = model.layouts().last();
            Combo2->addItem(r.格式名称, r.id);
        }
        Combo2->setCurrentIndex(model.chosen());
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
    // After a refused save the boxes, grids and editors stay as the user left them; just the mode
    // and the messages are renewed.
    applyMode();
    report(out);
}

void frm自定义票据格式设置::Command1_Click() {
    // addLine returns the new line's index: with four lines stored it is 4, and the grid grows to
    // five rows.
    const int i = model.addLine();
    MSFlexGrid1->setRowCount(i + 1);
    fillLineRow(i);
    const int c = MSFlexGrid1->currentColumn();
    // Stays in the column last used, so one kind of value can be entered for several new lines in
    // turn; the number column, or no current cell, falls back to X1.
    MSFlexGrid1->setCurrentCell(i, c >= LayoutLineColumn::X1 && c <= LayoutLineColumn::W ? c : int(LayoutLineColumn::X1));
    Picture4->update();
    // setCurrentCell emits no cellClicked, so the click handler is called directly.
    MSFlexGrid1_Click();
}

void frm自定义票据格式设置::Command3_Click() {
    const int i = model.addText();
    MSFlexGrid2->setRowCount(i + 1);
    fillTextRow(i);
    const int c = MSFlexGrid2->currentColumn();
    MSFlexGrid2->setCurrentCell(i, c >= LayoutTextColumn::内容 && c <= LayoutTextColumn::粗体 ? c : int(LayoutTextColumn::内容));
    Picture4->update();
    MSFlexGrid2_Click();
}

void frm自定义票据格式设置::Command5_Click() {
    const int i = model.addField();
    MSFlexGrid3->setRowCount(i + 1);
    fillFieldRow(i);
    Picture4->setFieldCaptionSized(i, true);
    // Unlike a new line or text, a new field starts in 内容 whichever column was current before.
    MSFlexGrid3->setCurrentCell(i, LayoutFieldColumn::内容);
    MSFlexGrid3_Click();
    // From the keyboard, Enter then opens the field list on the new row's 内容 cell.
    MSFlexGrid3->setFocus();
}

void frm自定义票据格式设置::Command2_Click() {
    const int r = MSFlexGrid1->currentRow();
    // currentRow is -1 when no cell is current, and both ends are tested before the row is used as
    // an index into the model.
    if (r < 0 || r >= model.elements.lines.size()) return;
    // Rows count from 0, the prompt from 1: row 0 is asked about as 第1条.
    if (MsgBox(QStringLiteral("确认要删除第%1条线段？").arg(r + 1), kAppTitle, MsgIcon::Question, MsgButtons::YesNo) !=
        MsgResult::Yes)
        return;
    if (!report(model.removeLine(r))) return;
    if (model.elements.lines.isEmpty()) {
        // The button stays enabled; a further press finds nothing to delete.
        MSFlexGrid1->setRowCount(0);
        Text1->hide();
        Picture4->selectLine(-1);
        return;
    }
    // Later lines have moved up by one, so the rows are filled again from the model and the old
    // selection, which may now name another line, is dropped.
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
    // With the last text gone the row count goes to 0 and the editors that could belong to a text
    // are hidden, Text7 on the paper included, since the index it carries no longer exists.
    if (model.elements.texts.isEmpty()) {
        MSFlexGrid2->setRowCount(0);
        Text2->hide();
        Command15->hide();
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
    // Caption marks go by field index, and a removal moves the later fields down by one: with r =
    // 2, old field 3 becomes 2. The marks from r on are therefore dropped, and only after the
    // model has agreed to the removal.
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
