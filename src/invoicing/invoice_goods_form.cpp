/*
 * Edits the goods code, goods name, rate and account that one office keeps for each charge item,
 * in a grid with a single line editor floating over the current cell. Widgets are built first,
 * then the item rows are loaded; choosing an office fills those rows and enables the grid, the
 * save button and the links. Confirmed cells live only as grid text until a save reads them back
 * as lines, and a save that wrote something reloads the office. Copying, folders, numbering and
 * the account picker are frames laid over the grid. edited_ feeds the unsaved-work prompt, and
 * copyAllowed_ blocks copying once a cell has been confirmed.
 */
#include "invoicing/invoice_goods_form.h"
#include "common/clock.h"
#include "common/db.h"
#include "common/flex_grid.h"
#include "common/forms.h"
#include "common/grid_helpers.h"
#include "common/session.h"
#include "common/ui_services.h"
#include "common/unsaved_work.h"
#include "invoicing/invoice_folders.h"
#include "invoicing/invoice_numbering.h"
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScrollBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// The bars make eight columns, 0 to 7. The last has no caption and carries the id of the stored
// row. The blanks that pad the captions are trimmed off again in loadScreen.
const QString kTaxGoodsGridFormat =
    QStringLiteral("序  |<收费项目                   |<显示名称                    |<应税科目                  "
                   "|<税控盘对应项目编号            |<税控盘对应项目名称 |>税率（%）|");
// These follow the order of the captions above. The editable columns are contiguous, 3 to 6; the
// range checks and the step to the next column on Enter depend on that.
constexpr int kTaxGoodsAccountCol = 3;
constexpr int kTaxGoodsCodeCol = 4;
constexpr int kTaxGoodsNameCol = 5;
constexpr int kTaxGoodsRateCol = 6;
// Empty text here means that the office has no stored row for the item.
constexpr int kTaxGoodsIdCol = 7;

// Auto-default is off because a push button in a QDialog otherwise offers itself as the target of
// Enter, which here has to confirm cells and names.
QPushButton* TaxGoodsLink(const QString& text, QWidget* parent)
{
    auto* b = new QPushButton(text, parent);
    b->setFlat(true);
    b->setAutoDefault(false);
    QFont f = b->font();
    f.setUnderline(true);
    b->setFont(f);
    // The disabled rule is needed because a plain colour in a style sheet would also apply to a
    // disabled link.
    b->setStyleSheet(QStringLiteral("QPushButton { color: #0033aa; } QPushButton:disabled { color: gray; }"));
    return b;
}

QPushButton* TaxGoodsButton(const QString& text, QWidget* parent)
{
    auto* b = new QPushButton(text, parent);
    b->setAutoDefault(false);
    return b;
}

} // namespace

frm开票项目设置::frm开票项目设置(Db& db, QWidget* parent) : QDialog(parent), db_(db)
{
    setWindowTitle(QStringLiteral("开票项目设置"));
    buildUi();
    loadScreen();
}

// Returns a hidden frame whose layout is a QVBoxLayout with the caption row on top; callers rely
// on that type when they cast layout() to add sub-layouts. The close button is handed out
// unconnected, as closing one of the panels takes more than hiding it.
QFrame* frm开票项目设置::makePanel(const QString& title, QToolButton** close)
{
    auto* panel = new QFrame(this);
    panel->setFrameShape(QFrame::Box);
    // Without a filled background the grid underneath would show through.
    panel->setAutoFillBackground(true);
    panel->hide();
    auto* v = new QVBoxLayout(panel);
    auto* head = new QHBoxLayout;
    auto* caption = new QLabel(title, panel);
    QFont f = caption->font();
    f.setBold(true);
    caption->setFont(f);
    head->addWidget(caption, 1);
    *close = new QToolButton(panel);
    (*close)->setText(QStringLiteral("×"));
    (*close)->setAutoRaise(true);
    head->addWidget(*close);
    v->addLayout(head);
    return panel;
}

void frm开票项目设置::buildUi()
{
    resize(960, 600);
    auto* v = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("请选择项目"), this));
    Combo1 = new QComboBox(this);
    Combo1->setObjectName(QStringLiteral("Combo1"));
    Combo1->setMinimumWidth(220);
    top->addWidget(Combo1);
    top->addStretch(1);
    const QStringList links{QStringLiteral("应用到其他项目"), QStringLiteral("接口文件目录设置"),
                            QStringLiteral("接口文件编号设置")};
    for (int i = 0; i < 3; ++i) {
        Label2[i] = TaxGoodsLink(links[i], this);
        Label2[i]->setObjectName(QStringLiteral("Label2_%1").arg(i));
        // The links stay off until fillGrid has loaded an office, since they all work on the
        // chosen one.
        Label2[i]->setEnabled(false);
        top->addWidget(Label2[i]);
    }
    v->addLayout(top);

    MSFlexGrid1 = new FlexGrid(this);
    MSFlexGrid1->setObjectName(QStringLiteral("MSFlexGrid1"));
    MSFlexGrid1->installEventFilter(this);
    v->addWidget(MSFlexGrid1, 1);

    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    Command1 = TaxGoodsButton(QStringLiteral("保存"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->setEnabled(false);
    Command2 = TaxGoodsButton(QStringLiteral("退出"), this);
    Command2->setObjectName(QStringLiteral("Command2"));
    bottom->addWidget(Command1);
    bottom->addWidget(Command2);
    v->addLayout(bottom);

    // The cell editor and its "…" float over the grid.
    Text1 = new QLineEdit(this);
    // The editor and its button belong to the dialog and to no layout, so layEditor places them in
    // dialog coordinates, and they do not move when the grid scrolls.
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->hide();
    Text1->installEventFilter(this);
    Command3 = TaxGoodsButton(QStringLiteral("…"), this);
    Command3->setObjectName(QStringLiteral("Command3"));
    Command3->hide();
    // Both validators are shared by all cells of their column and owned by the dialog, because
    // setValidator takes no ownership. They restrict typing only: the rate pattern lets "6", "6.5"
    // and ".5" through, but also an empty text.
    goodsCodeKeys_ = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), this);
    rateKeys_ = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*\\.?[0-9]*")), this);

    // Copy to other offices.
    Picture1 = makePanel(QStringLiteral("应用到其他项目"), &Image1);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    Picture1->layout()->addWidget(new QLabel(QStringLiteral("请选择应用到的项目"), Picture1));
    List1 = new QListWidget(Picture1);
    List1->setObjectName(QStringLiteral("List1"));
    List1->setMinimumSize(260, 220);
    Picture1->layout()->addWidget(List1);
    Command4 = TaxGoodsButton(QStringLiteral("应用"), Picture1);
    Command4->setObjectName(QStringLiteral("Command4"));
    Picture1->layout()->addWidget(Command4);

    // Exchange folders.
    Picture2 = makePanel(QStringLiteral("接口文件目录设置"), &Image2);
    Picture2->setObjectName(QStringLiteral("Picture2"));
    auto* folders = new QGridLayout;
    const QStringList captions = InvoiceFolderCaptions();
    for (int i = 0; i < 4; ++i) {
        folders->addWidget(new QLabel(captions[i], Picture2), i, 0);
        Text2[i] = new QLineEdit(Picture2);
        Text2[i]->setObjectName(QStringLiteral("Text2_%1").arg(i));
        Text2[i]->setMinimumWidth(300);
        folders->addWidget(Text2[i], i, 1);
        Command6[i] = TaxGoodsButton(QStringLiteral("…"), Picture2);
        Command6[i]->setObjectName(QStringLiteral("Command6_%1").arg(i));
        folders->addWidget(Command6[i], i, 2);
    }
    static_cast<QVBoxLayout*>(Picture2->layout())->addLayout(folders);
    Command5 = TaxGoodsButton(QStringLiteral("保存"), Picture2);
    Command5->setObjectName(QStringLiteral("Command5"));
    Picture2->layout()->addWidget(Command5);

    // Folder chooser.
    Picture3 = makePanel(QString(), &Image3);
    Picture3->setObjectName(QStringLiteral("Picture3"));
    // The caption is the only label in the panel at this point, so findChild can only return that
    // one. Look it up before adding further labels.
    Label1_7 = Picture3->findChild<QLabel*>();
    Drive1 = new QComboBox(Picture3);
    Drive1->setObjectName(QStringLiteral("Drive1"));
    for (const QFileInfo& d : QDir::drives())
        Drive1->addItem(QDir::toNativeSeparators(d.absolutePath()), d.absolutePath());
    Picture3->layout()->addWidget(Drive1);
    Dir1 = new QListWidget(Picture3);
    Dir1->setObjectName(QStringLiteral("Dir1"));
    Dir1->setMinimumSize(320, 220);
    Picture3->layout()->addWidget(Dir1);
    Text3 = new QLineEdit(Picture3);
    Text3->setObjectName(QStringLiteral("Text3"));
    Text3->setReadOnly(true);
    Picture3->layout()->addWidget(Text3);
    // As a child of the list's viewport, the rename box can use item rectangles without mapping
    // them.
    Text4 = new QLineEdit(Dir1->viewport());
    Text4->setObjectName(QStringLiteral("Text4"));
    Text4->hide();
    Text4->installEventFilter(this);
    auto* chooserButtons = new QHBoxLayout;
    Command9 = TaxGoodsButton(QStringLiteral("新建文件夹"), Picture3);
    Command9->setObjectName(QStringLiteral("Command9"));
    Command7 = TaxGoodsButton(QStringLiteral("确定"), Picture3);
    Command7->setObjectName(QStringLiteral("Command7"));
    Command8 = TaxGoodsButton(QStringLiteral("取消"), Picture3);
    Command8->setObjectName(QStringLiteral("Command8"));
    chooserButtons->addWidget(Command9);
    chooserButtons->addStretch(1);
    chooserButtons->addWidget(Command7);
    chooserButtons->addWidget(Command8);
    static_cast<QVBoxLayout*>(Picture3->layout())->addLayout(chooserButtons);

    // Exchange numbering.
    Picture4 = makePanel(QStringLiteral("接口文件编号设置"), &Image4);
    Picture4->setObjectName(QStringLiteral("Picture4"));
    auto* numbering = new QGridLayout;
    numbering->addWidget(new QLabel(QStringLiteral("编号字"), Picture4), 0, 0);
    numbering->addWidget(new QLabel(QStringLiteral("起始编号"), Picture4), 1, 0);
    Text5[0] = new QLineEdit(Picture4);
    Text5[0]->setMaxLength(3);
    // One to three digits without a leading zero: "7" and "120" pass, "012" cannot be typed.
    Text5[0]->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[1-9][0-9]{0,2}")), Text5[0]));
    Text5[1] = new QLineEdit(Picture4);
    // Fifteen digits at most, which keeps the number well inside a signed 64-bit integer.
    Text5[1]->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[1-9][0-9]{0,14}")), Text5[1]));
    for (int i = 0; i < 2; ++i) {
        Text5[i]->setObjectName(QStringLiteral("Text5_%1").arg(i));
        numbering->addWidget(Text5[i], i, 1);
    }
    numbering->addWidget(new QLabel(QStringLiteral("（数字，最多3位，第一位不能为0）"), Picture4), 0, 2);
    static_cast<QVBoxLayout*>(Picture4->layout())->addLayout(numbering);
    Label1_11 = new QLabel(QStringLiteral("【说明】导出文件的编号将从000000001开始"), Picture4);
    Label1_11->setObjectName(QStringLiteral("Label1_11"));
    Picture4->layout()->addWidget(Label1_11);
    Command10 = TaxGoodsButton(QStringLiteral("确定"), Picture4);
    Command10->setObjectName(QStringLiteral("Command10"));
    Picture4->layout()->addWidget(Command10);

    // Taxable-account picker.
    Picture5 = makePanel(QStringLiteral("应税科目选择"), &Image5);
    Picture5->setObjectName(QStringLiteral("Picture5"));
    TreeView1 = new QTreeWidget(Picture5);
    TreeView1->setObjectName(QStringLiteral("TreeView1"));
    TreeView1->setHeaderHidden(true);
    TreeView1->setMinimumSize(300, 260);
    Picture5->layout()->addWidget(TreeView1);
    auto* pick = new QHBoxLayout;
    Text6 = new QLineEdit(Picture5);
    Text6->setObjectName(QStringLiteral("Text6"));
    Command11 = TaxGoodsButton(QStringLiteral("确定"), Picture5);
    Command11->setObjectName(QStringLiteral("Command11"));
    pick->addWidget(Text6, 1);
    pick->addWidget(Command11);
    static_cast<QVBoxLayout*>(Picture5->layout())->addLayout(pick);

    // activated fires only on a choice by the user, so filling the combo or setting its index in
    // code loads nothing.
    connect(Combo1, &QComboBox::activated, this, [this] { Combo1_Click(); });
    connect(MSFlexGrid1, &FlexGrid::cellClicked, this, [this] { MSFlexGrid1_Click(); });
    // The editor would stay where it is while its cell moves away, so scrolling hides it.
    connect(MSFlexGrid1->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { hideEditor(); });
    connect(MSFlexGrid1->horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] { hideEditor(); });
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command2, &QPushButton::clicked, this, [this] { reject(); });
    // work_ learns of unconfirmed changes through edited_, watches the office combo and saves
    // through the same handler as the button. Combo1_Click and reject ask it before the grid
    // contents are given up.
    work_ = new UnsavedWork(this, QStringLiteral("开票项目设置"));
    work_->alsoUnsaved([this] { return edited_; });
    work_->chooses({Combo1});
    work_->savesBy([this] { Command1_Click(); });
    connect(Command3, &QPushButton::clicked, this, [this] { Command3_Click(); });
    for (int i = 0; i < 3; ++i)
        connect(Label2[i], &QPushButton::clicked, this, [this, i] { Label2_Click(i); });
    connect(Command4, &QPushButton::clicked, this, [this] { Command4_Click(); });
    connect(Command5, &QPushButton::clicked, this, [this] { Command5_Click(); });
    for (int i = 0; i < 4; ++i)
        connect(Command6[i], &QPushButton::clicked, this, [this, i] { Command6_Click(i); });
    connect(Command7, &QPushButton::clicked, this, [this] { Command7_Click(); });
    connect(Command8, &QPushButton::clicked, this, [this] { Picture3->hide(); });
    connect(Command9, &QPushButton::clicked, this, [this] { Command9_Click(); });
    connect(Command10, &QPushButton::clicked, this, [this] { Command10_Click(); });
    connect(Command11, &QPushButton::clicked, this, [this] { Command11_Click(); });
    // Label2_Click disables the grid while the copy panel is open, so closing that panel has to
    // enable it again.
    connect(Image1, &QToolButton::clicked, this, [this] {
        Picture1->hide();
        MSFlexGrid1->setEnabled(true);
    });
    connect(Image2, &QToolButton::clicked, this, [this] { Picture2->hide(); });
    connect(Image3, &QToolButton::clicked, this, [this] { Picture3->hide(); });
    connect(Image4, &QToolButton::clicked, this, [this] { Picture4->hide(); });
    connect(Image5, &QToolButton::clicked, this, [this] { Picture5->hide(); });
    for (QToolButton* close : {Image1, Image2, Image3, Image4, Image5})
        close->installEventFilter(this);
    // Either box changes the sample number, and so does filling the boxes from code, because
    // textChanged fires for both.
    for (QLineEdit* box : Text5) {
        connect(box, &QLineEdit::textChanged, this, [this] {
            Label1_11->setText(InvoiceNumberPreview(Text5[0]->text(), Text5[1]->text()));
        });
    }
    connect(Drive1, &QComboBox::activated, this, [this] { moveChooserTo(Drive1->currentData().toString()); });
    connect(Dir1, &QListWidget::itemActivated, this,
            [this](QListWidgetItem* item) { moveChooserTo(item->data(Qt::UserRole).toString()); });
    // A click only puts the subject into the text box; activating the node also confirms it.
    connect(TreeView1, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) { Text6->setText(item->text(0)); });
    connect(TreeView1, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem* item) {
        Text6->setText(item->text(0));
        Command11_Click();
    });
}

// Returning true ends the handling of a key. Otherwise Enter and Escape could travel on to the
// dialog, where Escape closes a panel or the whole dialog instead of just the cell editor.
bool frm开票项目设置::eventFilter(QObject* o, QEvent* e)
{
    if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        const bool enter = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
        if (o == Text1) {
            if (enter) {
                Text1_KeyPress(13);
                return true;
            }
            if (k->key() == Qt::Key_Escape) {
                hideEditor();
                MSFlexGrid1->setFocus();
                return true;
            }
            if (k->key() == Qt::Key_F4 && MSFlexGrid1->col() == kTaxGoodsAccountCol) {
                Command3_Click();
                return true;
            }
        } else if (o == Text4 && enter) {
            Text4_KeyPress(13);
            return true;
        } else if (o == MSFlexGrid1 && (enter || k->key() == Qt::Key_F2)) {
            MSFlexGrid1_Click();
            return true;
        } else if (enter && (o == Image1 || o == Image2 || o == Image3 || o == Image4 || o == Image5)) {
            static_cast<QToolButton*>(o)->click();
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

// Escape closes one panel per press. The folder chooser comes before the folder panel because it
// is opened from there. With no panel visible the key reaches QDialog, which ends in reject().
void frm开票项目设置::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Escape) {
        const std::pair<QFrame*, QToolButton*> panels[] = {
            {Picture5, Image5}, {Picture3, Image3}, {Picture2, Image2}, {Picture4, Image4}, {Picture1, Image1}};
        for (const auto& [panel, close] : panels) {
            if (!panel->isVisible())
                continue;
            // Clicking instead of hiding runs the panel's own close handler. For the copy panel
            // that enables the grid first, so the focus on the next line can go to the grid.
            close->click();
            (MSFlexGrid1->isEnabled() ? static_cast<QWidget*>(MSFlexGrid1) : Combo1)->setFocus();
            e->accept();
            return;
        }
    }
    QDialog::keyPressEvent(e);
}

// Loads what does not depend on the office: the subject tree, the office list and one grid row per
// charge item. A database error is shown and the dialog stays open.
void frm开票项目设置::loadScreen()
{
    try {
        科目列表();
        MSFlexGrid1->setRows(1);
        MSFlexGrid1->setFixedRows(1);
        MSFlexGrid1->setFormatString(kTaxGoodsGridFormat);
        for (int c = 0; c < MSFlexGrid1->cols(); ++c) {
            MSFlexGrid1->setTextMatrix(0, c, MSFlexGrid1->textMatrix(0, c).trimmed());
            MSFlexGrid1->setFixedAlignment(c, FlexGrid::CenterCenter);
        }
        MSFlexGrid1->setColWidth(kTaxGoodsIdCol, 0);

        offices_ = TaxGoodsOffices(db_, gUserCode, gAllOffices, TodayText());
        Combo1->clear();
        for (const OfficeEntry& o : offices_)
            Combo1->addItem(o.text(), o.code);
        // No office is preselected; the user's first choice triggers the load.
        Combo1->setCurrentIndex(-1);

        items_ = LoadTaxGoodsItems(db_);
        // Grid row r belongs to items_[r - 1] from here on. fillGrid and gridLines rely on this
        // pairing, so the rows must not be sorted or removed.
        MSFlexGrid1->setRows(int(items_.size()) + 1);
        for (int i = 0; i < items_.size(); ++i) {
            const TaxGoodsItem& it = items_[i];
            const int r = i + 1;
            MSFlexGrid1->setTextMatrix(r, 0, QString::number(r));
            MSFlexGrid1->setTextMatrix(r, 1, it.text());
            MSFlexGrid1->setTextMatrix(r, 2, it.displayName);
            MSFlexGrid1->setTextMatrix(r, kTaxGoodsAccountCol, it.ownAccount);
        }
        fitColumns();
    } catch (const DbError& e) {
        ShowErrorBrief(e);
    }
    // This stands outside the try block so that the grid is also locked after a failed load;
    // fillGrid unlocks it.
    MSFlexGrid1->setEnabled(false);
}

// Builds the tree in two passes: every subject first becomes a top-level node, then each moves
// under its parent. A parent is therefore found wherever it stands in the list.
void frm开票项目设置::科目列表()
{
    TreeView1->clear();
    subjectNodes_.clear();
    subjectOrder_.clear();
    const QList<FinanceSubject> subjects = LoadFinanceSubjects(db_);
    for (const FinanceSubject& s : subjects) {
        auto* node = new QTreeWidgetItem(TreeView1, QStringList{s.text()});
        node->setData(0, Qt::UserRole, QStringLiteral("$") + s.code);
        // With a duplicate code the first node receives the children; the later one still appears
        // in the tree.
        if (!subjectNodes_.contains(s.code))
            subjectNodes_.insert(s.code, node);
        // subjectOrder_ keeps the same index as subjects, which lets the second pass pair node i
        // with subjects[i].
        subjectOrder_ << node;
    }
    // Each subject moves under its parent; one whose parent is unknown, or that
    // would hang under itself, stays at the top.
    for (int i = int(subjectOrder_.size()) - 1; i >= 0; --i) {
        QTreeWidgetItem* node = subjectOrder_[i];
        const QString parentCode = subjects[i].parent;
        if (parentCode.isEmpty())
            continue;
        QTreeWidgetItem* parent = subjectNodes_.value(parentCode);
        if (!parent)
            continue;
        // Walks from the intended parent up to the root. If A names B and B names A, with A listed
        // first, B is hung under A, then A meets itself above B and stays at the top. A subject
        // naming itself is caught at the first step.
        bool cycle = false;
        for (QTreeWidgetItem* p = parent; p; p = p->parent())
            cycle = cycle || p == node;
        if (cycle)
            continue;
        // A tree item must be detached before it is inserted elsewhere, because Qt ignores an
        // insert of an item that still has a place.
        QTreeWidgetItem* holder = node->parent();
        if (holder)
            holder->removeChild(node);
        else
            TreeView1->takeTopLevelItem(TreeView1->indexOfTopLevelItem(node));
        // Going backwards and inserting at the front keeps the list order: for children 1001 and
        // 1002, 1002 goes in first and 1001 is then put before it.
        parent->insertChild(0, node);
        parent->setExpanded(false);
    }
}

// Fitting gives every column a width, so the id column has to be set back to zero afterwards.
void frm开票项目设置::fitColumns()
{
    GridAutoColWidthAll(*MSFlexGrid1, this);
    MSFlexGrid1->setColWidth(kTaxGoodsIdCol, 0);
}

// Empty when no office is chosen; fillGrid and Command1_Click stop on that.
QString frm开票项目设置::officeCode() const
{
    return Combo1->currentIndex() >= 0 ? Combo1->currentData().toString() : QString();
}

// Label2_Click passes false because it is about to show the copy panel itself. Hiding that panel
// here does not enable the grid; fillGrid does so after loading.
void frm开票项目设置::closePanels(bool withCopyPanel)
{
    if (withCopyPanel)
        Picture1->hide();
    for (QFrame* p : {Picture2, Picture3, Picture4, Picture5})
        p->hide();
}

// Puts the panel at the top right of the grid. With the grid's right edge at 950 and a panel 300
// wide, x is 650; a panel wider than that is held at 0.
void frm开票项目设置::showPanel(QFrame* panel)
{
    // The size must be settled first, since the position is computed from the width.
    panel->adjustSize();
    const QRect g = MSFlexGrid1->geometry();
    int x = g.right() - panel->width();
    // The chooser straddles the left edge of the folder panel: with that at x 600 and a chooser
    // 340 wide, it starts at 430.
    if (panel == Picture3 && Picture2->isVisible())
        x = Picture2->x() - panel->width() / 2;
    panel->move(std::max(0, x), g.top());
    panel->show();
    panel->raise();
}

// Text not confirmed with Enter is dropped here, because the editor's content reaches the grid
// only through Text1_KeyPress.
void frm开票项目设置::hideEditor()
{
    Text1->hide();
    Command3->hide();
}

void frm开票项目设置::Combo1_Click()
{
    // The question comes before anything is hidden or refilled, so a refusal leaves the grid
    // contents as they are.
    if (!work_->mayLeave(Combo1))
        return;
    closePanels(true);
    hideEditor();
    fillGrid();
}

void frm开票项目设置::fillGrid()
{
    const QString office = officeCode();
    if (office.isEmpty())
        return;
    QList<TaxGoodsRow> rows;
    try {
        rows = LoadTaxGoodsRows(db_, office);
    } catch (const DbError& e) {
        ShowErrorBrief(e);
        return;
    }
    MSFlexGrid1->setUpdatesEnabled(false);
    // Everything of the previous office goes: the account shows the item's own
    // until this office's row names an existing subject.
    for (int i = 0; i < items_.size(); ++i) {
        const int r = i + 1;
        MSFlexGrid1->setTextMatrix(r, kTaxGoodsAccountCol, items_[i].ownAccount);
        // The id must be cleared as well. A leftover id would tie the line to the previous
        // office's stored row.
        for (int c = kTaxGoodsCodeCol; c <= kTaxGoodsIdCol; ++c)
            MSFlexGrid1->setTextMatrix(r, c, QString());
    }
    for (const TaxGoodsRow& row : rows) {
        // Rows are matched by item code. A stored row whose item is not among the active ones is
        // passed over.
        for (int i = 0; i < items_.size(); ++i) {
            if (items_[i].code != row.itemCode)
                continue;
            const int r = i + 1;
            MSFlexGrid1->setTextMatrix(r, kTaxGoodsCodeCol, row.goodsCode);
            MSFlexGrid1->setTextMatrix(r, kTaxGoodsNameCol, row.goodsName);
            MSFlexGrid1->setTextMatrix(r, kTaxGoodsRateCol, row.rate);
            MSFlexGrid1->setTextMatrix(r, kTaxGoodsIdCol, QString::number(row.id));
            if (!row.account.isEmpty())
                MSFlexGrid1->setTextMatrix(r, kTaxGoodsAccountCol, row.account);
            break;
        }
    }
    fitColumns();
    MSFlexGrid1->setUpdatesEnabled(true);
    MSFlexGrid1->setEnabled(true);
    Command1->setEnabled(true);
    for (QPushButton* link : Label2)
        link->setEnabled(true);
    // The grid now shows what is stored, so it may be copied again and there is nothing to save.
    copyAllowed_ = true;
    edited_ = false;
    work_->mark();

    // The copy targets are all listed offices but the current one. The list is rebuilt on each
    // fill, so earlier ticks are gone, also after a save.
    List1->clear();
    for (int i = 0; i < Combo1->count(); ++i) {
        if (i == Combo1->currentIndex())
            continue;
        auto* entry = new QListWidgetItem(Combo1->itemText(i), List1);
        entry->setData(Qt::UserRole, Combo1->itemData(i));
        entry->setFlags(entry->flags() | Qt::ItemIsUserCheckable);
        entry->setCheckState(Qt::Unchecked);
    }
}

// Also runs for Enter and F2 from eventFilter, which is why the cell is taken from the grid's
// current row and column. The copy panel needs no hiding here, as the grid is disabled while it is
// open.
void frm开票项目设置::MSFlexGrid1_Click()
{
    Picture2->hide();
    Picture3->hide();
    Picture4->hide();
    Picture5->hide();
    hideEditor();
    if (MSFlexGrid1->rows() <= 1 || !MSFlexGrid1->isEnabled())
        return;
    const int r = MSFlexGrid1->row();
    const int c = MSFlexGrid1->col();
    if (r < 1 || c < kTaxGoodsAccountCol || c > kTaxGoodsRateCol)
        return;
    layEditor(r, c);
}

void frm开票项目设置::layEditor(int row, int col)
{
    // Text1_KeyPress reads the target cell back from the grid, so the current cell has to be the
    // one being edited. This matters when the editor steps on to the next column.
    MSFlexGrid1->setRow(row);
    MSFlexGrid1->setCol(col);
    // The model is addressed without the heading: grid row 1 is model row 0.
    const QModelIndex index = MSFlexGrid1->model()->index(row - MSFlexGrid1->fixedRows(), col);
    // Scrolling has to come before the rectangle is read, since it moves the cell, and before the
    // editor is shown, since a moving scroll bar hides it.
    MSFlexGrid1->scrollTo(index);
    const QRect cell = MSFlexGrid1->visualRect(index);
    const QPoint at = MSFlexGrid1->viewport()->mapTo(this, cell.topLeft());
    // The one editor serves four columns, so its validator, alignment and read-only state are set
    // anew each time; a null validator lifts the previous restriction. Accounts cannot be typed
    // and come from the picker.
    Text1->setValidator(col == kTaxGoodsCodeCol ? goodsCodeKeys_ : col == kTaxGoodsRateCol ? rateKeys_ : nullptr);
    Text1->setAlignment(col == kTaxGoodsRateCol ? Qt::AlignRight : Qt::AlignLeft);
    Text1->setReadOnly(col == kTaxGoodsAccountCol);
    Text1->setGeometry(QRect(at, cell.size()));
    Text1->setText(MSFlexGrid1->textMatrix(row, col));
    // An empty goods name is offered the item's own name, the part of column 1 after the first
    // blank: "01 Heating fee" gives "Heating fee". It is only a proposal until Enter writes it to
    // the grid.
    if (col == kTaxGoodsNameCol && Text1->text().isEmpty())
        Text1->setText(MSFlexGrid1->textMatrix(row, 1).section(u' ', 1));
    Text1->show();
    Text1->raise();
    Text1->setFocus();
    Text1->selectAll();
    if (col == kTaxGoodsAccountCol) {
        // The button is as wide as the cell is high, but at least 20, and sits at the right end of
        // the cell: a cell at x 300, 200 wide and 24 high puts it at 476.
        const int w = std::max(cell.height(), 20);
        Command3->setGeometry(at.x() + cell.width() - w, at.y(), w, cell.height());
        Command3->show();
        Command3->raise();
        setTabOrder(Text1, Command3);
    }
}

void frm开票项目设置::Text1_KeyPress(int keyAscii)
{
    if (keyAscii != 13)
        return;
    const int r = MSFlexGrid1->row();
    const int c = MSFlexGrid1->col();
    if (r < 1 || c < kTaxGoodsAccountCol || c > kTaxGoodsRateCol)
        return;
    // Compare before the cell is overwritten; an Enter that changes nothing must not raise the
    // unsaved flag.
    if (MSFlexGrid1->textMatrix(r, c) != Text1->text())
        edited_ = true;
    MSFlexGrid1->setTextMatrix(r, c, Text1->text());
    // Copying takes the lines as shown, so it is locked from the first confirmed cell, changed or
    // not, until fillGrid runs again.
    copyAllowed_ = false;
    Label2[0]->setEnabled(false);
    // The rate is the last editable column. Before it, Enter moves on to the next cell: account,
    // goods code, goods name, rate.
    if (c == kTaxGoodsRateCol) {
        hideEditor();
        MSFlexGrid1->setFocus();
        return;
    }
    Picture5->hide();
    hideEditor();
    layEditor(r, c + 1);
}

// Works as a toggle. On opening, the tree is positioned on the subject whose full "code name" text
// equals the cell; without a match the text still stands in the box below.
void frm开票项目设置::Command3_Click()
{
    if (Picture5->isVisible()) {
        Picture5->hide();
        return;
    }
    const QString current = MSFlexGrid1->textMatrix(MSFlexGrid1->row(), kTaxGoodsAccountCol);
    Text6->setText(current);
    showPanel(Picture5);
    if (!current.isEmpty()) {
        for (QTreeWidgetItem* node : subjectOrder_) {
            if (node->text(0) == current) {
                TreeView1->setCurrentItem(node);
                TreeView1->scrollToItem(node);
                break;
            }
        }
    }
    TreeView1->setFocus();
}

void frm开票项目设置::Command11_Click()
{
    // The editor may have been hidden while the picker stayed open, for instance by scrolling;
    // then there is no cell to receive the account.
    if (!Text1->isVisible() || MSFlexGrid1->col() != kTaxGoodsAccountCol)
        return;
    // Read-only stops typing, not setText. Going through Text1_KeyPress then gives the picked
    // account the same edit flag, copy lock and step to the goods code as a confirmed cell.
    Text1->setText(Text6->text());
    Text1_KeyPress(13);
}

QList<TaxGoodsLine> frm开票项目设置::gridLines() const
{
    QList<TaxGoodsLine> lines;
    for (int i = 0; i < items_.size(); ++i) {
        const int r = i + 1;
        TaxGoodsLine l;
        // The code comes from items_ because the grid shows it joined with the name in one text.
        l.itemCode = items_[i].code;
        l.account = MSFlexGrid1->textMatrix(r, kTaxGoodsAccountCol);
        l.goodsCode = MSFlexGrid1->textMatrix(r, kTaxGoodsCodeCol);
        l.goodsName = MSFlexGrid1->textMatrix(r, kTaxGoodsNameCol);
        l.rate = MSFlexGrid1->textMatrix(r, kTaxGoodsRateCol);
        // A line without an id leaves the optional empty, which is how a save tells an insert from
        // an update.
        const QString id = MSFlexGrid1->textMatrix(r, kTaxGoodsIdCol);
        if (!id.isEmpty())
            l.id = id.toLongLong();
        lines << l;
    }
    return lines;
}

void frm开票项目设置::Command1_Click()
{
    const QString office = officeCode();
    if (office.isEmpty())
        return;
    hideEditor();
    bool written = false;
    const QString message = SaveTaxGoods(db_, office, gridLines(), &written);
    // On a message edited_ stays set, so the typed settings still count as unsaved.
    if (!message.isEmpty()) {
        MsgBox(message, kAppTitle, MsgIcon::Information);
        return;
    }
    // Cleared before the reload, because Combo1_Click asks work_, which reads this flag.
    edited_ = false;
    // The reload brings in the ids of newly inserted rows; without them a second save would insert
    // the same lines again.
    if (written)
        Combo1_Click();
}

// The exit button, Escape and the window's close button all arrive here, so one question covers
// them.
void frm开票项目设置::reject()
{
    if (work_->mayDrop())
        QDialog::reject();
}

void frm开票项目设置::Label2_Click(int index)
{
    if (index == 0) {
        closePanels(false);
        hideEditor();
        if (!copyAllowed_)
            return;
        // The grid is locked so that the lines about to be copied cannot change while targets are
        // being ticked.
        MSFlexGrid1->setEnabled(false);
        showPanel(Picture1);
        List1->setFocus();
        if (List1->count() > 0 && !List1->currentItem())
            List1->setCurrentRow(0);
        return;
    }
    Picture2->hide();
    Picture3->hide();
    Picture4->hide();
    Picture5->hide();
    hideEditor();
    if (index == 1) {
        // The office name passed on is the combo text after its first blank.
        const InvoiceFolders folders = ReadInvoiceFolders(officeCode(), Combo1->currentText().section(u' ', 1));
        for (int i = 0; i < 4; ++i)
            Text2[i]->setText(folders.paths[static_cast<size_t>(i)]);
        showPanel(Picture2);
        Text2[0]->setFocus();
    } else {
        获取编号();
        showPanel(Picture4);
        Text5[0]->setFocus();
        Text5[0]->selectAll();
    }
}

void frm开票项目设置::Command4_Click()
{
    QStringList targets;
    for (int i = 0; i < List1->count(); ++i) {
        if (List1->item(i)->checkState() == Qt::Checked)
            targets << List1->item(i)->data(Qt::UserRole).toString();
    }
    if (targets.isEmpty()) {
        MsgBox(kTaxGoodsCopyNoTarget, kAppTitle, MsgIcon::Information);
        return;
    }
    if (MsgBox(QStringLiteral("一旦应用到所选项目，将会覆盖所选项目原有设置\n是否要继续应用？"), kAppTitle,
               MsgIcon::Question, MsgButtons::YesNo) != MsgResult::Yes)
        return;
    // The panel stays open on failure with its ticks kept, so the copy can be tried again; the
    // grid is enabled only after success or when the panel is closed.
    const QString message = CopyTaxGoods(db_, gridLines(), targets);
    if (!message.isEmpty()) {
        MsgBox(message, kAppTitle, MsgIcon::Information);
        return;
    }
    MsgBox(kTaxGoodsCopyDone, kAppTitle, MsgIcon::Information);
    Picture1->hide();
    MSFlexGrid1->setEnabled(true);
}

// ---- Exchange numbering ----------------------------------------------------------

void frm开票项目设置::获取编号()
{
    try {
        const auto texts = InvoiceNumberingTexts(ReadInvoiceNumbering(db_, officeCode()));
        Text5[0]->setText(texts.first);
        Text5[1]->setText(texts.second);
    } catch (const DbError& e) {
        ShowErrorBrief(e);
    }
}

void frm开票项目设置::Command10_Click()
{
    QString message;
    try {
        message = SaveInvoiceNumbering(db_, officeCode(), Text5[0]->text(), Text5[1]->text());
    } catch (const DbError& e) {
        // A database error is turned into an ordinary message, so both kinds of failure are shown
        // alike and leave the panel open.
        message = e.text();
    }
    if (!message.isEmpty()) {
        MsgBox(message, kAppTitle, MsgIcon::Information);
        return;
    }
    Picture4->hide();
}

// ---- Exchange folders ------------------------------------------------------------

void frm开票项目设置::Command5_Click()
{
    InvoiceFolders folders;
    for (int i = 0; i < 4; ++i)
        folders.paths[static_cast<size_t>(i)] = Text2[i]->text();
    // Typed paths are held to the chooser's rule too.
    for (int i = 0; i < 3; ++i) {
        const QString& p = folders.paths[static_cast<size_t>(i)];
        // Empty boxes are passed over. The first clash puts the focus into its box, and nothing is
        // saved.
        const QString clash = p.isEmpty() ? QString() : CheckInvoiceFolderChoice(folders, i, p);
        if (!clash.isEmpty()) {
            MsgBox(clash, kAppTitle, MsgIcon::Information);
            Text2[i]->setFocus();
            return;
        }
    }
    const QString message = SaveInvoiceFolders(officeCode(), folders);
    if (!message.isEmpty()) {
        MsgBox(message, kAppTitle, MsgIcon::Information);
        return;
    }
    // The chooser writes into the boxes of the folder panel, so it closes along with it.
    Picture3->hide();
    Picture2->hide();
}

void frm开票项目设置::Command6_Click(int index)
{
    Label1_7->setText(InvoiceFolderCaptions()[index]);
    // Remembers which box Command7_Click has to fill.
    chooserSlot_ = index;
    if (Picture3->isVisible()) {
        Picture3->hide();
        return;
    }
    const QString box = Text2[index]->text();
    // Starts in the folder the box names if that exists, else where the chooser was last, and in
    // the home folder the first time.
    if (!box.isEmpty() && QFileInfo(box).isDir())
        moveChooserTo(box);
    else if (chooserPath_.isEmpty())
        moveChooserTo(QDir::homePath());
    showPanel(Picture3);
    Dir1->setFocus();
}

void frm开票项目设置::moveChooserTo(const QString& path)
{
    // Made absolute and clean, because the drive match, the parent chain and the shown path all
    // build on this text.
    chooserPath_ = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    Text3->setText(QDir::toNativeSeparators(chooserPath_));
    Text4->hide();
    for (int i = 0; i < Drive1->count(); ++i) {
        const QString root = Drive1->itemData(i).toString();
        // Case is ignored so that "c:/data" still finds the drive "C:/". Setting the index does
        // not fire activated, so this does not call itself again.
        if (chooserPath_.startsWith(root, Qt::CaseInsensitive)) {
            Drive1->setCurrentIndex(i);
            break;
        }
    }
    refreshDirList();
}

void frm开票项目设置::refreshDirList(const QString& select)
{
    Dir1->clear();
    // The chain from the drive down to the current folder, then its sub-folders.
    QStringList chain;
    // Climbs to the root and prepends each step, so C:/a/b yields C:/, C:/a and C:/a/b in that
    // order. A failed step up also ends the loop.
    for (QDir d(chooserPath_);; ) {
        chain.prepend(d.absolutePath());
        if (d.isRoot() || !d.cdUp())
            break;
    }
    int depth = 0;
    QListWidgetItem* current = nullptr;
    for (const QString& p : chain) {
        // The file name of a root is empty, so the root is shown by its path.
        const QString name = QDir(p).isRoot() ? QDir::toNativeSeparators(p) : QFileInfo(p).fileName();
        // Two blanks per level indent the text; the real path therefore travels in the item data.
        // For C:/a/b the sub-folders follow with six blanks.
        auto* item = new QListWidgetItem(QString(depth * 2, u' ') + name, Dir1);
        item->setData(Qt::UserRole, p);
        current = item;
        ++depth;
    }
    // The current folder is selected unless `select` names one of its sub-folders.
    QListWidgetItem* chosen = current;
    const QDir dir(chooserPath_);
    for (const QString& sub : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase)) {
        auto* item = new QListWidgetItem(QString(depth * 2, u' ') + sub, Dir1);
        item->setData(Qt::UserRole, dir.filePath(sub));
        if (sub == select)
            chosen = item;
    }
    Dir1->setCurrentItem(chosen);
}

void frm开票项目设置::Command7_Click()
{
    if (chooserSlot_ < 0 || chooserSlot_ > 3)
        return;
    InvoiceFolders folders;
    for (int i = 0; i < 4; ++i)
        folders.paths[static_cast<size_t>(i)] = Text2[i]->text();
    // The path is checked against the boxes as they stand now, saved or not. Accepting it only
    // fills the box; Command5_Click stores the folders.
    const QString clash = CheckInvoiceFolderChoice(folders, chooserSlot_, Text3->text());
    if (!clash.isEmpty()) {
        MsgBox(clash, kAppTitle, MsgIcon::Information);
        return;
    }
    Text2[chooserSlot_]->setText(Text3->text());
    Picture3->hide();
    Text2[chooserSlot_]->setFocus();
}

void frm开票项目设置::Command9_Click()
{
    if (chooserPath_.isEmpty())
        return;
    const QString name = NextNewFolderName(chooserPath_);
    const QString full = QDir(chooserPath_).filePath(name);
    // The folder is created under a provisional name first and then renamed in place, so leaving
    // the rename box without Enter keeps that name.
    if (!QDir().mkdir(full)) {
        MsgBox(QStringLiteral("无法在") + QDir::toNativeSeparators(chooserPath_) + QStringLiteral("中新建文件夹"),
               kAppTitle, MsgIcon::Information);
        return;
    }
    // Selecting the new folder makes it the current item, whose rectangle then places the rename
    // box.
    refreshDirList(name);
    QListWidgetItem* item = Dir1->currentItem();
    const QRect rect = item ? Dir1->visualItemRect(item) : QRect(0, 0, Dir1->viewport()->width(), 20);
    Text4->setGeometry(rect.x(), rect.y(), Dir1->viewport()->width() - rect.x(), std::max(rect.height(), 20));
    Text4->setText(name);
    Text4->show();
    Text4->raise();
    Text4->setFocus();
    Text4->selectAll();
    // Text4_KeyPress does nothing while this is empty; it holds the full path to rename from.
    renamingPath_ = full;
}

void frm开票项目设置::Text4_KeyPress(int keyAscii)
{
    if (keyAscii != 13 || renamingPath_.isEmpty())
        return;
    const QString typed = Text4->text().trimmed();
    const QString parent = QFileInfo(renamingPath_).absolutePath();
    // A separator would turn the rename into a move to another folder, and "." and ".." name
    // existing ones.
    if (typed.isEmpty() || typed == QStringLiteral(".") || typed == QStringLiteral("..") ||
        typed.contains(u'/') || typed.contains(u'\\')) {
        MsgBox(QStringLiteral("文件夹名称不正确，请重新输入"), kAppTitle, MsgIcon::Information);
        return;
    }
    const QString target = QDir(parent).filePath(typed);
    // An unchanged name skips the rename and simply ends the editing; otherwise the existence
    // check would find the folder itself.
    if (target != renamingPath_) {
        if (QFileInfo::exists(target)) {
            MsgBox(QStringLiteral("文件夹[") + typed + QStringLiteral("]已经存在，请重新输入"), kAppTitle,
                   MsgIcon::Information);
            return;
        }
        if (!QDir().rename(renamingPath_, target)) {
            MsgBox(QStringLiteral("无法将文件夹改名为") + typed, kAppTitle, MsgIcon::Information);
            return;
        }
    }
    // Reached only when the name is settled. The failures above return earlier, so the box stays
    // open for another try.
    renamingPath_.clear();
    Text4->hide();
    // The chooser stays in the parent folder with the renamed one selected; activating it moves
    // into it.
    refreshDirList(typed);
    Dir1->setFocus();
}
