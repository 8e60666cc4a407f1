/*
 * Builds the report window, turns its controls into a run and puts the result in the grid. The
 * constructor creates and connects the controls, loads the lists and then lays everything out.
 * Command1_Click copies the choices with TakeInputs, has them checked and hands them to the
 * runner, whose result becomes both the grid's rows and run_. A later change of a choice drops
 * run_ and the rows together. Image1_Click and Image2_Click fold the two panels so that opening
 * one closes the other, and Form_Resize works out all positions again from the window's size.
 */
#include "reports/monthly/monthly_form.h"
#include "common/clock.h"
#include "common/flex_grid.h"
#include "common/forms.h"
#include "common/session.h"
#include "common/ui_services.h"
#include "common/year_month.h"
#include "ledger/states.h"
#include "reports/frame/report_lists.h"
#include "reports/monthly/monthly_run.h"
#include "reports/monthly/monthly_window.h"
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStatusBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
int Px(double twips) { return TwipsToPixels(twips); }

// The tip doubles as the accessible name because the button shows an arrow and no text. Strong
// focus lets a click focus the arrow as the Tab key does; the fold methods ask which arrow has the
// focus before they hide it.
QToolButton* MonthlyArrow(QWidget* parent, const QString& name, Qt::ArrowType arrow, const QString& tip) {
    auto* b = ReportNamed(new QToolButton(parent), name);
    b->setArrowType(arrow);
    b->setAutoRaise(true);
    b->setToolTip(tip);
    b->setAccessibleName(tip);
    b->setFocusPolicy(Qt::StrongFocus);
    return b;
}

// Sizes of the window's regions in twips.
constexpr double kStripWidth = 255, kScopeWidth = 3675, kBarHeight = 975, kSettingsHeight = 2955, kStatusHeight = 315;
}  // namespace

MonthlyDetailPanel::MonthlyDetailPanel(bool draggable, QWidget* parent) : QFrame(parent), draggable_(draggable) {
    setFrameShape(QFrame::Box);
    // A child frame paints no background of its own by default, and the grid beneath would show
    // through.
    setAutoFillBackground(true);
}

void MonthlyDetailPanel::resizeEvent(QResizeEvent* e) {
    QFrame::resizeEvent(e);
    // The callback is optional: calling an empty std::function would throw.
    if (resized) resized();
}

// Keeps the grabbed point in the panel's own coordinates; mouseMoveEvent measures the drag from
// it.
void MonthlyDetailPanel::mousePressEvent(QMouseEvent* e) {
    if (!draggable_) return QFrame::mousePressEvent(e);
    mPanelDragging = true;
    mPanelDragX = e->position().toPoint().x();
    mPanelDragY = e->position().toPoint().y();
}

void MonthlyDetailPanel::mouseMoveEvent(QMouseEvent* e) {
    if (!draggable_ || !mPanelDragging) return QFrame::mouseMoveEvent(e);
    const QPoint p = e->position().toPoint();
    // The mouse position is relative to the panel, so moving by the difference brings the grabbed
    // point back under the pointer. Grabbed at x 10 with the panel at 100, a move to local x 30
    // puts the panel at 120, where the pointer is at local 10 again. The start point must
    // therefore stay unchanged during the drag.
    move(x() + p.x() - mPanelDragX, y() + p.y() - mPanelDragY);
}

void MonthlyDetailPanel::mouseReleaseEvent(QMouseEvent* e) {
    mPanelDragging = false;
    QFrame::mouseReleaseEvent(e);
}

// The order matters: controls first, then tab order, locks and connections, which need the
// pointers, then the load and the first layout. The rule that clears an outdated report is
// registered last.
frm综合月报表::frm综合月报表(Db& db, MonthlyEditionKind edition, QWidget* parent)
    : ReportScreen(db, edition == MonthlyEditionKind::C ? QStringLiteral("综合月报表B(营改增)") : QStringLiteral("综合月报表B"),
                   parent),
      editionKind_(edition), edition_(Edition(edition)) {
    const bool c = edition_.vat;
    if (c) setFont(QFont(QStringLiteral("微软雅黑"), 9));
    // The window is not visible yet, so Qt holds back the resize event until it is shown.
    // Form_Resize could not run here, as the controls it moves do not exist.
    resize(Px(c ? 20400 : 19320), Px(c ? 10905 : 10065));

    Label1[0] = ReportNamed(new QLabel(this), QStringLiteral("Label1_0"));
    QFont title(c ? QStringLiteral("微软雅黑") : QStringLiteral("宋体"));
    title.setPointSizeF(14.25);
    title.setBold(true);
    Label1[0]->setFont(title);
    MSFlexGrid1 = ReportNamed(new FlexGrid(this), QStringLiteral("MSFlexGrid1"));
    MSFlexGrid1->setFont(QFont(c ? QStringLiteral("微软雅黑") : QStringLiteral("宋体"), 9));
    MSFlexGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    MSFlexGrid1->installEventFilter(this);
    MSFlexGrid1->move(Px(300), Px(c ? 555 : 450));
    // As a child of the viewport the button is placed in the coordinates of the visible cells and
    // is clipped with them.
    Command10 = ReportNamed(new QPushButton(QStringLiteral("…"), MSFlexGrid1->viewport()), QStringLiteral("Command10"));
    Command10->setToolTip(QStringLiteral("统计详细信息"));
    Command10->hide();

    Picture3 = ReportNamed(new QWidget(this), QStringLiteral("Picture3"));
    Image1[0] = MonthlyArrow(Picture3, QStringLiteral("Image1_0"), Qt::RightArrow, QStringLiteral("打开选择范围"));
    Image1[1] = MonthlyArrow(Picture3, QStringLiteral("Image1_1"), Qt::LeftArrow, QStringLiteral("收起选择范围"));
    for (QToolButton* b : Image1) b->resize(Px(kStripWidth), Px(1035));
    Image1[1]->hide();

    // The control pointers have no initial value in the class. These calls have to assign them
    // before the code below uses them.
    buildScopePanel();
    buildSettingsPanel();
    buildButtonBar();
    buildChooser();
    buildExcelFrame();
    buildDetailPanel();

    auto* status = new QStatusBar(this);
    status->setObjectName(QStringLiteral("StatusBar1"));
    status->setSizeGripEnabled(false);
    for (int i = 0; i < 5; ++i) {
        StatusPanel[i] = ReportNamed(new QLabel(status), QStringLiteral("Panel%1").arg(i + 1));
        StatusPanel[i]->setFrameShape(QFrame::StyledPanel);
        // The third panel alone has a stretch factor, so it takes the spare width and the others
        // keep their own size.
        status->addWidget(StatusPanel[i], i == 2 ? 1 : 0);
    }
    status->addPermanentWidget(progressBar());
    status->addPermanentWidget(stopButton());
    showLoginNames(StatusPanel[0], StatusPanel[1]);
    ShowClockIn(StatusPanel[3], QStringLiteral("yyyy-MM-dd"));
    ShowClockIn(StatusPanel[4], QStringLiteral("HH:mm"));
    // This panel is shared: it is handed to showLoginNames above, then takes run messages, and a
    // changed choice blanks it.
    setRunMessagePanel(StatusPanel[1]);
    StatusBar1 = status;

    QWidget* order[] = {Image1[0], Image1[1], Check3, Combo1, Check6, TreeView2, Check7, List1, MSFlexGrid1,
                        Text1, Command1, Command13, Command4, stopButton(), Image2[0], Image2[1], Option3[0], Option1[0],
                        Option1[1], Option1[2], Option1[3], Option6[0], Option6[1], Option6[2], Check4, Command5,
                        Option3[1], Option4[0], Option4[1], Option4[2], Command9, Check5, List3, Option2[0],
                        Option2[1], Option2[2], Text3[1], Text3[2], Command2, Check8, List2, TreeView1,
                        Command6[0], Command6[1], Text2, Command3, Text3[0], Check1, Command8, Command7,
                        Option5[0], Option5[1], Command11, Command12, MSFlexGrid2};
    // Each call puts one control behind its predecessor, so the pairs must be chained from front
    // to back.
    for (size_t i = 1; i < std::size(order); ++i) setTabOrder(order[i - 1], order[i]);
    // Picture6 and Frame7 are handed over whole instead of control by control. The stop button is
    // left out because it is needed during a run.
    runner()->setLockedWhileRunning({Command1, Command13, Command4, Command10, Command11, Command12, Command8, Picture6,
                                     Frame7, MSFlexGrid1});

    for (int i = 0; i < 2; ++i) {
        connect(Image1[i], &QToolButton::clicked, this, [this, i] { Image1_Click(i); });
        connect(Image2[i], &QToolButton::clicked, this, [this, i] { Image2_Click(i); });
    }
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    connect(Command4, &QPushButton::clicked, this, [this] { Command4_Click(); });
    connect(Command13, &QPushButton::clicked, this, [this] { Command13_Click(); });
    connect(Command3, &QPushButton::clicked, this, [this] { Command3_Click(); });
    connect(Command7, &QPushButton::clicked, this, [this] { Command7_Click(); });
    connect(Command8, &QPushButton::clicked, this, [this] { Command8_Click(); });
    connect(Command10, &QPushButton::clicked, this, [this] { Command10_Click(); });
    connect(Command11, &QPushButton::clicked, this, [this] { Command11_Click(); });
    connect(Command12, &QPushButton::clicked, this, [this] { Command12_Click(); });
    connect(MSFlexGrid1, &FlexGrid::cellClicked, this, [this](int row, int col) { MSFlexGrid1_Click(row, col); });
    connect(MSFlexGrid2, &FlexGrid::cellClicked, this, [this](int row, int) { MSFlexGrid2_Click(row); });
    // Scrolling in either direction hides the drill-down button, so it does not linger away from
    // the cell it was shown for.
    for (QScrollBar* bar : {MSFlexGrid1->verticalScrollBar(), MSFlexGrid1->horizontalScrollBar()})
        connect(bar, &QScrollBar::valueChanged, Command10, &QWidget::hide);
    connectScope();
    maximizeWhenActive();
    // The load sets the title and its width, and the layout centres the title by that width, so
    // the load comes first.
    Form_Load();
    Form_Resize();
    // The report stands under the choices it was run for: another scope, grouping, payer, month,
    // office, item, nature, unit or garage clears it down to its header, with its panels.
    QList<QWidget*> choosers = {Combo1, Check3, TreeView2, Check6, List1, Check7, Text1, Check4, List2, TreeView1,
                                Check8, List3, Check5};
    for (QWidget* w : std::initializer_list<QWidget*>{Option1[0], Option1[1], Option1[2], Option1[3], Option6[0], Option6[1],
                                                      Option6[2], Option3[0], Option3[1], Option4[0], Option4[1],
                                                      Option4[2], Option2[0], Option2[1], Option2[2]})
        choosers << w;
    clearOnChoice(choosers, [this] {
        // Without a finished run there is nothing to clear, and changing choices before the first
        // run leaves the window alone.
        if (!run_) return;
        // The word is copied because the reset destroys the run that holds it, while BT still
        // needs it for the empty header.
        const QString word = run_->word.word;
        run_.reset();
        drillColumn_.reset();
        // Row 0 belongs to the header, so 0 can mean that no row is highlighted.
        mHighlightedRow = 0;
        Command10->hide();
        MSFlexGrid1->setDataRows({});
        BT(word);
        if (detailShown()) Command12_Click();
        Frame3->hide();
        StatusPanel[1]->clear();
    });
}

void frm综合月报表::buildButtonBar() {
    Picture4 = ReportNamed(new QWidget(this), QStringLiteral("Picture4"));
    Picture4->resize(width(), Px(kBarHeight));
    Command1 = ReportNamed(new QPushButton(QStringLiteral("统计确定"), Picture4), QStringLiteral("Command1"));
    QFont bold = Command1->font();
    bold.setBold(true);
    Command1->setFont(bold);
    Command13 = ReportNamed(new QPushButton(QStringLiteral("输出Excel"), Picture4), QStringLiteral("Command13"));
    Command4 = ReportNamed(new QPushButton(QStringLiteral("退出"), Picture4), QStringLiteral("Command4"));
    Command1->setGeometry(Px(120), Px(120), Px(1260), Px(375));
    Command13->setGeometry(Px(1500), Px(120), Px(1260), Px(375));
    Command4->setGeometry(Px(3000), Px(120), Px(edition_.vat ? 1155 : 1260), Px(375));
    // The month beside the buttons, reachable with the choices open or folded.
    Label1[2] = ReportNamed(new QLabel(QStringLiteral("统计年月"), Picture4), QStringLiteral("Label1_2"));
    Text1 = ReportNamed(new QLineEdit(Picture4), QStringLiteral("Text1"));
    // This limits the length and not the content; the month itself is judged when the inputs are
    // checked at the start of a run.
    Text1->setMaxLength(6);
    Label1[2]->setBuddy(Text1);
    Label1[2]->adjustSize();
    // The label's height depends on the font, so it is centred on the button height: a label 15
    // pixels high beside a button of 25 starts 5 pixels lower. Text1 then starts behind the
    // label's measured width.
    Label1[2]->move(Px(2940), Px(120) + (Px(375) - Label1[2]->height()) / 2);
    Text1->setGeometry(Label1[2]->x() + Label1[2]->width() + Px(90), Px(120), Px(1000), Px(375));
    Picture5 = ReportNamed(new QWidget(Picture4), QStringLiteral("Picture5"));
    Image2[0] = MonthlyArrow(Picture5, QStringLiteral("Image2_0"), Qt::UpArrow, QStringLiteral("打开统计设置"));
    Image2[1] = MonthlyArrow(Picture5, QStringLiteral("Image2_1"), Qt::DownArrow, QStringLiteral("收起统计设置"));
    for (QToolButton* b : Image2) b->resize(Px(1215), Px(240));
    Image2[1]->hide();
}

// Works in two guarded stages. A database failure ends the load before the header, month and
// titles are set, while a failure to read the report numbers leaves the lists and everything set
// before it in place.
void frm综合月报表::Form_Load() {
    CenterForm(this);
    try {
        {
            // Signals are blocked while a list is filled, so the click rules do not run on a
            // half-filled list. The braces end the block before the next list.
            const QSignalBlocker block(Combo1);
            FillTickList(Combo1, LoadMonthlyOffices(db_, gDeptCode, gAllOffices));
        }
        {
            const QSignalBlocker block(TreeView2);
            TreeView2->clear();
            QTreeWidgetItem* category = nullptr;
            QString last;
            for (const ReportItem& item : LoadMonthlyItems(db_)) {
                // A new category node starts whenever the category differs from the item before,
                // so the items must arrive grouped: A, A, B gives two nodes, but A, B, A would
                // give three.
                if (!category || item.category != last) {
                    category = new QTreeWidgetItem(TreeView2, {item.category});
                    category->setData(0, Qt::UserRole, u'L' + item.category);
                    category->setBackground(0, QColor(230, 240, 250));
                    category->setForeground(0, QColor(0, 0, 255));
                    QFont f = category->font(0);
                    f.setBold(true);
                    category->setFont(0, f);
                    category->setCheckState(0, Qt::Unchecked);
                    last = item.category;
                }
                auto* node = new QTreeWidgetItem(category, {item.name});
                // The first letter of the key tells the levels apart: L for a category, X for an
                // item. TakeInputs relies on it to skip categories and cuts it off to get the
                // code.
                node->setData(0, Qt::UserRole, u'X' + item.code);
                node->setCheckState(0, Qt::Unchecked);
            }
        }
        {
            const QSignalBlocker block(List1);
            FillTickList(List1, LoadReportNatures(db_));
        }
    } catch (const DbError& e) {
        ShowError(e.number(), QStringLiteral("Form_Load"), windowTitle());
        return;
    }
    BT(QStringLiteral("按小区统计"));
    Text1->setText(YearMonth::Current());
    Text3[0]->setText(gReportUnitName);
    Label1[0]->setText(gReportUnitName + (edition_.vat ? QStringLiteral("综合月报表(营改增)") : QStringLiteral("综合月报表")));
    // Form_Resize reads this width to centre the title over the grid.
    Label1[0]->adjustSize();
    try {
        const MonthlyReportNumbers n = ReadMonthlyNumbers(MonthlyNumbersPath());
        Text3[1]->setText(n.receivables);
        Text3[2]->setText(n.collections);
    } catch (const std::exception&) {
        ShowError(-1, QStringLiteral("Form_Load"), windowTitle());
    }
}

void frm综合月报表::BT(const QString& grouping) {
    MonthlyGridHeader(*MSFlexGrid1, edition_, MonthlyGroupingWordOf(grouping), this);
}

void frm综合月报表::resizeEvent(QResizeEvent* e) {
    ReportScreen::resizeEvent(e);
    Form_Resize();
}

// Lays the window out with both panels folded and then opens the scope panel again if it was open.
// The settings panel and the chooser Frame2 stay closed after a change of size. Widths and heights
// are held at zero or more for very small windows.
void frm综合月报表::Form_Resize() {
    const int W = width(), H = height(), S = Px(kStatusHeight);
    const int body = std::max(0, H - S);
    StatusBar1->setGeometry(0, body, W, S);
    Frame2->hide();
    Picture3->setGeometry(Px(15), 0, Px(kStripWidth), body);
    Picture6->setGeometry(Px(30), 0, Px(kScopeWidth), body);
    // Hidden directly, not through Image1_Click(1), which would clear scopeOpen_ before it is read
    // at the end.
    Picture6->hide();
    layoutScopePanel();
    const int stripRight = Picture3->x() + Picture3->width();
    const int settingsHeight = Px(kSettingsHeight);
    Frame7->setGeometry(stripRight, std::max(0, body - settingsHeight), std::max(0, W - stripRight - Px(30)), settingsHeight);
    Frame7->hide();
    Image1[0]->move(0, std::max(0, (Picture3->height() - Image1[0]->height()) / 2));
    Image1[1]->move(Image1[0]->pos());
    Image1[0]->show();
    Image1[1]->hide();
    const int barHeight = Px(kBarHeight);
    Picture4->setGeometry(stripRight, std::max(0, body - barHeight), std::max(0, W - stripRight), barHeight);
    placeButtonBar();
    Image2[0]->show();
    Image2[1]->hide();
    const int gridLeft = stripRight + Px(30);
    // The grid ends above the folded button bar, so the bar must be placed first. Opening a panel
    // later covers part of the grid and does not resize it.
    MSFlexGrid1->setGeometry(gridLeft, MSFlexGrid1->y(), std::max(0, W - gridLeft - Px(30)),
                             std::max(0, Picture4->y() - MSFlexGrid1->y() - Px(90)));
    Label1[0]->move(gridLeft + (MSFlexGrid1->width() - Label1[0]->width()) / 2, Px(90));
    // A detail panel that was dragged elsewhere returns to the centre with each new size.
    Picture1->move((W - Picture1->width()) / 2, (H - Picture1->height()) / 2);
    // A newcomer sees the choices: the panel open at first stays open over a new size.
    if (scopeOpen_) {
        // Opening the panel moves the focus to its closing arrow. The widget focused at this point
        // gets it back, so a new size does not take the keyboard away; QPointer turns null should
        // the widget be destroyed meanwhile.
        const QPointer<QWidget> focus = QApplication::focusWidget();
        Image1_Click(0);
        if (focus && focus != Image1[1]) focus->setFocus();
    }
}

// Must run after each move of the strip Picture3, whose right edge is the bar's left edge. It
// keeps the bar's height and vertical place, so it works with the settings panel open or folded.
void frm综合月报表::placeButtonBar() {
    // The bar starts right of the strip, so that the open choices never cover its buttons.
    const int left = Picture3->x() + Picture3->width();
    Picture4->setGeometry(left, Picture4->y(), std::max(0, width() - left), Picture4->height());
    // The exit button keeps to the right edge but never slides over the month box. With a gap of
    // 20 and a button 84 wide, a bar of 1000 puts it at 896; a bar of 400 would give 296, so if
    // the month box ends at 350 with a distance of 8, 358 wins.
    Command4->move(std::max(Text1->x() + Text1->width() + Px(120), Picture4->width() - Command4->width() - Px(300)),
                   Command4->y());
    Picture5->setGeometry(0, Picture4->height() - Px(255), Picture4->width(), Px(255));
    Image2[0]->move(std::max(0, (Picture5->width() - Image2[0]->width()) / 2), 0);
    Image2[1]->move(Image2[0]->pos());
}

// Opening this panel closes the settings panel through Image2_Click(1). The closing branches call
// nothing back, so the two methods cannot loop. scopeOpen_ records the state for Form_Resize.
void frm综合月报表::Image1_Click(int index) {
    scopeOpen_ = index == 0;
    if (index == 0) {
        Picture6->show();
        Picture6->raise();
        Picture3->move(Picture6->x() + Picture6->width(), Picture3->y());
        Picture3->raise();
        placeButtonBar();
        Image1[1]->show();
        Image1[0]->hide();
        // The focus moves before the other panel is closed. Image2_Click(1) then finds its own
        // arrow without focus and leaves the focus here.
        Image1[1]->setFocus();
        Image2_Click(1);
        Frame2->hide();
    } else {
        // Read before hiding, because a hidden widget loses the focus. The focus passes to the
        // other arrow only if this one had it.
        const bool focus = Image1[1]->hasFocus();
        Picture6->hide();
        Picture3->move(Px(15), Picture3->y());
        placeButtonBar();
        Image1[1]->hide();
        Image1[0]->show();
        if (focus) Image1[0]->setFocus();
    }
}

void frm综合月报表::Image2_Click(int index) {
    const int bottom = height() - Px(kStatusHeight);
    if (index == 0) {
        Frame7->show();
        Frame7->raise();
        // The bar rides on top of the open panel. With a bottom of 679, a panel 197 high and a bar
        // 65 high, it stands at 417 when open and at 614 when folded.
        Picture4->move(Picture4->x(), Frame7->y() - Picture4->height());
        Picture4->raise();
        Image2[1]->show();
        Image2[0]->hide();
        Image2[1]->setFocus();
        // Closing the scope panel also clears scopeOpen_, so a later change of size does not bring
        // it back.
        Image1_Click(1);
        placeGarageList();
    } else {
        const bool focus = Image2[1]->hasFocus();
        Frame7->hide();
        Picture4->move(Picture4->x(), bottom - Picture4->height());
        Image2[0]->show();
        Image2[1]->hide();
        if (focus) Image2[0]->setFocus();
    }
}

void frm综合月报表::showFailure(int number, const QString& description) {
    MsgBox(QString::number(number) + u' ' + description, MonthlyProgramName(), MsgIcon::Critical);
}

void frm综合月报表::Command2_Click() {
    try {
        // The values go in by position, receivables before collections, matching the boxes
        // Form_Load fills from the same file.
        SaveMonthlyNumbers(MonthlyNumbersPath(), {Text3[1]->text(), Text3[2]->text()});
    } catch (const std::exception& e) {
        showFailure(-1, QString::fromStdString(e.what()));
    }
}

void frm综合月报表::Command4_Click() { close(); }

void frm综合月报表::dropWorkTables() {
    // Work tables of this connection only: a table of the database of the same name stays.
    for (const QString& base : {QStringLiteral("Danju"), QStringLiteral("QCB")}) {
        try {
            db_.exec(QStringLiteral("DROP TABLE IF EXISTS ") + db_.dialect().tempTable(base + gTempSuffix));
        } catch (const DbError& e) {
            showFailure(e.number(), e.text());
            // The first failure ends the loop, so one lost connection does not bring up a box for
            // each table. The window closes all the same.
            return;
        }
    }
}

void frm综合月报表::closeEvent(QCloseEvent* e) {
    // A close held back by the runner ends here, with the work tables still in place.
    if (runner()->holdClose(e)) return;
    dropWorkTables();
    QWidget::closeEvent(e);
}

// Copies the choices out of the controls, so that a run and its later drill-down do not depend on
// what the boxes show by then. It judges nothing; incomplete choices are left to
// CheckMonthlyInputs.
MonthlyInputs frm综合月报表::TakeInputs() const {
    MonthlyInputs in;
    in.edition = editionKind_;
    in.month = Text1->text();
    in.scope = Option3[0]->isChecked() ? MonthlyScope::Daily : MonthlyScope::Parking;
    if (in.scope == MonthlyScope::Daily) {
        switch (chosen(Option1, 4)) {
        case 0: {
            // The row kind counts only while officeRowKind_ is set. With the third option chosen
            // the grouping is Item, but with the flag off the same choice gives Office.
            const int kind = officeRowKind_ ? chosen(Option6, 3) : 0;
            in.grouping = kind == 1 ? MonthlyGrouping::Nature : kind == 2 ? MonthlyGrouping::Item : MonthlyGrouping::Office;
            break;
        }
        case 1: in.grouping = MonthlyGrouping::Committee; break;
        case 2: in.grouping = MonthlyGrouping::Building; break;
        case 3: in.grouping = MonthlyGrouping::Room; break;
        default: in.grouping = MonthlyGrouping::None; break;
        }
    } else {
        const MonthlyGrouping parking[] = {MonthlyGrouping::ParkingOffice, MonthlyGrouping::Garage, MonthlyGrouping::Space};
        const int k = chosen(Option4, 3);
        // A negative index means that no option is chosen and must not reach the array.
        in.grouping = k >= 0 ? parking[k] : MonthlyGrouping::None;
    }
    const MonthlyPayers payers[] = {MonthlyPayers::RentersAndOwners, MonthlyPayers::Owners, MonthlyPayers::Renters};
    // With no payer chosen the index is raised to 0, which means renters and owners together.
    in.payers = payers[std::max(0, chosen(Option2, 3))];
    in.offices = TickedCodes(Combo1);
    for (QTreeWidgetItemIterator it(TreeView2); *it; ++it) {
        const QString key = NodeKey(*it);
        if (!key.startsWith(u'X') || (*it)->checkState(0) != Qt::Checked) continue;
        // Codes and names are added in step, so the same index in both lists is the same item. The
        // key X0102 yields the code 0102.
        in.items << key.mid(1);
        in.itemNames << (*it)->text(0);
    }
    in.natures = TickedCodes(List1);
    in.allNatures = EveryEntryTicked(List1);
    if (in.grouping == MonthlyGrouping::Building) {
        // Check4 narrows the choice: while it is unticked every listed building counts, whatever
        // its tick. Rooms below have no such rule and need their own tick. The units are thus
        // buildings or rooms, depending on the grouping settled above.
        for (int i = 0; i < List2->count(); ++i)
            if (!Check4->isChecked() || List2->item(i)->checkState() == Qt::Checked)
                in.units << List2->item(i)->data(Qt::UserRole).toLongLong();
    } else if (in.grouping == MonthlyGrouping::Room) {
        for (QTreeWidgetItemIterator it(TreeView1); *it; ++it)
            if (NodeKey(*it).startsWith(u'S') && (*it)->checkState(0) == Qt::Checked) in.units << NodeKey(*it).mid(1).toLongLong();
    }
    in.garages = TickedCodes(List3);
    return in;
}

void frm综合月报表::Command1_Click() {
    if (runner()->running()) return;
    Image1_Click(1);
    Image2_Click(1);
    Command10->hide();
    // One copy serves the check, the run and the stored result, so edits made while the report
    // runs cannot mix into it.
    const MonthlyInputs in = TakeInputs();
    if (const std::optional<MonthlyMessage> problem = CheckMonthlyInputs(in)) {
        MsgBox(problem->text, problem->title, problem->icon);
        return;
    }
    // A missing grouping that passed the check ends quietly here, before anything is started.
    if (in.effectiveGrouping() == MonthlyGrouping::None) return;
    runner()->start<MonthlyRun>(
        db_,
        [in](Db& db, ReportProgress& p) {
            const MonthlyProgress progress{[&p](const QString& text) { p.setStage(text); },
                                           [&p](qint64 n) {
                                               // The returned value tells the report whether to go
                                               // on: it turns false once a stop has been requested.
                                               p.setDone(n);
                                               return !p.stopRequested();
                                           }};
            return RunMonthlyReport(db, in, progress);
        },
        [=, this](MonthlyRun&& resultDone) mutable {
            std::optional<MonthlyRun> result(std::move(resultDone));
            try {
                // A stopped or empty run leaves before the grid is touched, so the earlier report
                // and its run_ stay as they were.
                if (!result || !result->report || result->report->stopped) return;
                MonthlyScreenRun run;
                run.inputs = in;
                run.word = MonthlyGroupingWordOf(in.scope, in.effectiveGrouping());
                // The report is shared and constant, since the grid and run_ both hold the same
                // one.
                run.report = std::make_shared<const MonthlyReport>(std::move(*result->report));
                // Taken now because moving run into run_ below empties its report pointer.
                const qint64 withoutMonth = run.report->withoutMonth;
                // BT leaves the grid without data rows, so it has to come before the report is
                // shown.
                BT(run.word.word);
                ShowMonthlyReport(*MSFlexGrid1, run.report, this);
                run_ = std::move(run);
                mHighlightedRow = 0;
                StatusPanel[1]->setText(QStringLiteral("统计完成"));
                if (withoutMonth) MsgBox(ledger::states::NoChargeMonthText(withoutMonth), kAppTitle, MsgIcon::Warning);
            } catch (const DbError& e) {
                MsgBox(e.text(), kAppTitle);
            }
        },
        [=](const DbError& e) { MsgBox(e.text(), kAppTitle); });
}

bool frm综合月报表::eventFilter(QObject* watched, QEvent* event) {
    // Enter on a summed cell of the report opens it, as the button over the cell does.
    if (watched == MSFlexGrid1 && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // The click rule decides whether the cell can be opened, and the button's visibility
            // is its answer. Enter is consumed either way, so the grid does not handle it as well.
            MSFlexGrid1_Click(MSFlexGrid1->row(), MSFlexGrid1->col());
            if (Command10->isVisible()) Command10_Click();
            return true;
        }
    }
    return ReportScreen::eventFilter(watched, event);
}
