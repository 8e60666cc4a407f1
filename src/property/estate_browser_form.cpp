/*
 * Shows one office's rooms as a coloured grid and starts work on the room that is clicked.
 * Choosing an office makes state_ read the map, and the grid mirrors what state_ holds. A click
 * goes to state_ first; its answer decides whether the highlight appears and which commands are
 * enabled. Clicking the highlight opens a tabbed popup that fills its pages as they are visited.
 * Commands that can change a room run another form, let state_ catch up and then repaint the cell
 * or the whole map. Clicks on plain labels arrive through eventFilter.
 */
#include "property/estate_browser_form.h"
#include "common/screens_requests.h"
#include "common/db.h"
#include "common/flex_grid.h"
#include "common/forms.h"
#include "common/grid_helpers.h"
#include "common/offices.h"
#include "common/screens.h"
#include "common/session.h"
#include "common/ui_services.h"
#include "property/estate_details.h"
#include "property/estate_statistics.h"
#include "property/payment_history.h"
#include "common/clock.h"
#include "common/year_month.h"
#include "property/entry_screens.h"
#include <QFontMetrics>
#include <cmath>
#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QFrame>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QStatusBar>
#include <QStyledItemDelegate>
#include <QTabBar>
#include <QTime>
#include <QVBoxLayout>

namespace {
const QString kHouseholdForm = QStringLiteral("frm业户信息");
const QString kRenovationForm = QStringLiteral("frm装修登记");
const QString kLeaseForm = QStringLiteral("frm租赁信息");
const QString kPaymentHistoryForm = QStringLiteral("frm业户缴费信息");
// Sent with the household, renovation, lease and payment forms; the room entry form gets
// kRoleFromBrowser instead, which holds the same text.
const QString kRole = QStringLiteral("产业信息");
const QColor kHighlight(0, 0, 192);
const QColor kListBack(217, 234, 255);

// These are twips, like the other layout figures of the form, and have to pass through Tw before
// they meet pixel values such as width() or y().
constexpr int kMapLeft = 30, kMapTop = 510, kCommandBarHeight = 615, kStatisticsHeight = 2715;

int Tw(double twips) { return TwipsToPixels(twips); }

// A plain child widget lets its parent show through, so the palette colour has no effect until
// autoFillBackground is switched on.
void SetBack(QWidget* w, const QColor& c) {
    QPalette p = w->palette();
    p.setColor(QPalette::Window, c);
    w->setPalette(p);
    w->setAutoFillBackground(true);
}

QLabel* MakeLabel(QWidget* parent, const QString& text, const QString& name = {}) {
    auto* l = new QLabel(text, parent);
    if (!name.isEmpty()) l->setObjectName(name);
    return l;
}

// Header rows of the map are written from the left; room cells stay centred.
class MapDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // The base call comes first because it copies the model's alignment, which fillMap sets to
    // centred, and would overwrite a value set before it. A header is known by its background
    // colour alone, so a room status must not use BuildingHeaderColour.
    void initStyleOption(QStyleOptionViewItem* o, const QModelIndex& i) const override {
        QStyledItemDelegate::initStyleOption(o, i);
        if (i.data(Qt::BackgroundRole).value<QColor>() == BuildingHeaderColour)
            o->displayAlignment = Qt::AlignLeft | Qt::AlignVCenter;
    }
};

// Data starts below the fixed rows: with one fixed row, three data rows make four grid rows and
// the first lands in row 1. Values beyond the last column are dropped. A short data row leaves the
// rest of its grid row untouched, which is why callers cut the grid back to its headings first.
void FillRows(FlexGrid* g, const QList<QStringList>& rows) {
    g->setRows(g->fixedRows() + int(rows.size()));
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < rows[r].size() && c < g->cols(); ++c) g->setTextMatrix(g->fixedRows() + r, c, rows[r][c]);
}

// As an MDI child the form sits inside a QMdiSubWindow, and that frame is what has to close; a
// form standing alone closes itself.
void CloseScreen(QWidget* w) {
    if (auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget())) sub->close();
    else w->close();
}
}

frm产业信息::frm产业信息(Db& db, QWidget* parent) : QWidget(parent), db_(db) {
    setObjectName(QStringLiteral("frm产业信息"));
    setWindowTitle(QStringLiteral("产业信息"));
    buildTopBar();
    buildMap();
    buildStatistics();
    buildCommandBar();
    buildPopup();
    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    Panels = {new QLabel, new QLabel(Today().toString(QStringLiteral("yyyy-MM-dd"))),
              new QLabel(Now().time().toString(QStringLiteral("HH:mm")))};
    StatusBar1->addWidget(Panels[0], 1);
    StatusBar1->addPermanentWidget(Panels[1]);
    StatusBar1->addPermanentWidget(Panels[2]);
    ShowClockIn(Panels[1], QStringLiteral("yyyy-MM-dd"));
    ShowClockIn(Panels[2], QStringLiteral("HH:mm"));
    resize(Tw(14925), Tw(9495));
    loadOffices();
    // Needs all the controls built before it, since it reads the size hint of StatusBar1 and
    // places Picture1, Picture5 and Command8. It also sets cols_, which the DrawMap call below
    // hands to state_.
    layoutControls();
    // With one office there is nothing to choose: its map opens at once.
    if (Combo1->count() == 1) {
        // setCurrentIndex does not emit activated, so the map has to be drawn by hand.
        Combo1->setCurrentIndex(0);
        DrawMap();
    }
}

void frm产业信息::loadOffices() {
    Combo1->clear();
    try {
        // DrawMap gets the office code back from the displayed text through OfficeCodeOf, so
        // o.text() has to keep a form which that function can read.
        for (const EstateOffice& o : LoadEstateOffices(db_)) Combo1->addItem(o.text(), o.code);
    } catch (const DbError& e) {
        ShowErrorDetails(e);
    }
    // A combo box selects its first item by itself while it is being filled. Setting -1 returns it
    // to no choice, which DrawMap takes as no office.
    Combo1->setCurrentIndex(-1);
}

void frm产业信息::buildTopBar() {
    Label1[0] = MakeLabel(this, QStringLiteral("管理项目"), QStringLiteral("Label1_0"));
    Label1[0]->setGeometry(Tw(210), Tw(150), Tw(720), Tw(240));
    Combo1 = new QComboBox(this);
    Combo1->setObjectName(QStringLiteral("Combo1"));
    Combo1->setGeometry(Tw(990), Tw(90), Tw(3765), Tw(330));
    // activated fires for a choice by the user, even of the item already shown, so picking the
    // same office again reads its map afresh.
    connect(Combo1, &QComboBox::activated, this, [this](int) { Combo1_Click(); });
    // Both arrays have five places, so kRoomStatusCount may not exceed five without new positions.
    // The loop index doubles as the RoomStatus value, which keeps colour and caption together.
    const int swatchLeft[5] = {4890, 6420, 7860, 9300, 10740};
    const int captionLeft[5] = {5550, 7080, 8520, 9960, 11490};
    for (int i = 0; i < kRoomStatusCount; ++i) {
        Picture2[size_t(i)] = MakeLabel(this, QString(), QStringLiteral("Picture2_%1").arg(i));
        Picture2[size_t(i)]->setGeometry(Tw(swatchLeft[i]), Tw(120), Tw(555), Tw(180));
        Picture2[size_t(i)]->setFrameShape(QFrame::Box);
        SetBack(Picture2[size_t(i)], RoomStatusColour(RoomStatus(i)));
        Label2[size_t(i)] = MakeLabel(this, RoomStatusCaption(RoomStatus(i)), QStringLiteral("Label2_%1").arg(i));
        Label2[size_t(i)]->setGeometry(Tw(captionLeft[i]), Tw(90), Tw(900), Tw(240));
    }
}

void frm产业信息::buildMap() {
    MSFlexGrid1 = new FlexGrid(this);
    MSFlexGrid1->setObjectName(QStringLiteral("MSFlexGrid1"));
    // Without fixed rows a grid row has the same number as its row in state_; clicks, painting and
    // the highlight all pass row numbers across unchanged.
    MSFlexGrid1->setFixedRows(0);
    MSFlexGrid1->setRows(0);
    MSFlexGrid1->setFont(QFont(QStringLiteral("宋体"), 9));
    MSFlexGrid1->setSelectionMode(QAbstractItemView::NoSelection);
    MSFlexGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    MSFlexGrid1->setFocusPolicy(Qt::StrongFocus);
    // A view does not take ownership of its delegate, so the grid is also made its parent.
    MSFlexGrid1->setItemDelegate(new MapDelegate(MSFlexGrid1));
    MSFlexGrid1->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    QPalette mapPalette = MSFlexGrid1->palette();
    mapPalette.setColor(QPalette::Base, mapPalette.color(QPalette::Window));  // beyond the cells
    MSFlexGrid1->setPalette(mapPalette);
    MSFlexGrid1->installEventFilter(this);
    connect(MSFlexGrid1, &FlexGrid::cellClicked, this, [this](int r, int c) { MSFlexGrid1_Click(r, c); });
    // The highlight is a label lying over the grid, not a part of it. Scrolling would leave it
    // above some other cell, so it is hidden; the selection in state_ is not touched.
    auto hide = [this] {
        Picture3->hide();
        MSFlexGrid1->viewport()->update();
    };
    connect(MSFlexGrid1->verticalScrollBar(), &QScrollBar::valueChanged, this, hide);
    connect(MSFlexGrid1->horizontalScrollBar(), &QScrollBar::valueChanged, this, hide);

    // Picture3 is a child of the form and not of the grid's viewport, so placeHighlight has to
    // convert the cell's coordinates.
    Picture3 = MakeLabel(this, QString(), QStringLiteral("Picture3"));
    SetBack(Picture3, kHighlight);
    Picture3->setCursor(Qt::PointingHandCursor);
    Label3 = MakeLabel(Picture3, QString(), QStringLiteral("Label3"));
    Label3->setAlignment(Qt::AlignCenter);
    Label3->setStyleSheet(QStringLiteral("color: white"));
    Label3->setFont(MSFlexGrid1->font());
    // Label3 covers all of Picture3 and receives the mouse first, so both are watched.
    Picture3->installEventFilter(this);
    Label3->installEventFilter(this);
    Picture3->hide();
}

void frm产业信息::buildPopup() {
    Picture4 = new QFrame(this);
    Picture4->setObjectName(QStringLiteral("Picture4"));
    Picture4->setFrameShape(QFrame::Panel);
    Picture4->setFrameShadow(QFrame::Raised);
    SetBack(Picture4, palette().color(QPalette::Button));
    Picture4->resize(Tw(6585), Tw(5325));
    TabStrip1 = new QTabBar(Picture4);
    TabStrip1->setObjectName(QStringLiteral("TabStrip1"));
    for (const char* t : {"基本信息", "业户详细信息", "报修信息", "缴费情况", "投诉信息"}) TabStrip1->addTab(QString::fromUtf8(t));
    TabStrip1->setGeometry(Tw(60), Tw(60), Tw(6465), Tw(360));
    // Connected only after the tabs are in place: adding the first tab makes it current and emits
    // currentChanged, at a time when the Picture6 pages do not exist yet. Qt counts tabs from 0
    // and TabStrip1_Click from 1, hence i + 1.
    connect(TabStrip1, &QTabBar::currentChanged, this, [this](int i) { TabStrip1_Click(i + 1); });
    for (int k = 0; k < 5; ++k) {
        Picture6[size_t(k)] = new QWidget(Picture4);
        Picture6[size_t(k)]->setObjectName(QStringLiteral("Picture6_%1").arg(k));
        Picture6[size_t(k)]->setGeometry(Tw(120), Tw(420), Tw(6345), Tw(4305));
        SetBack(Picture6[size_t(k)], palette().color(QPalette::Base));
        Picture6[size_t(k)]->hide();
    }

    // Tab 1: the room's basic data.
    QWidget* p = Picture6[0];
    QFont big(QStringLiteral("宋体"));
    big.setPointSizeF(10.5);
    struct Line { int label; const char* caption; int top; int left; int width; Qt::Alignment align; const char* unit; };
    // label is the index in Label1, and left is where the value box starts, with the caption
    // filling the space from 1140 up to it. In the first line the caption is 2280 - 1140 = 1140
    // wide, the box ends at 2280 + 2100 = 4380 and the unit starts at 4410.
    const Line lines[] = {{1, "建筑面积：", 540, 2280, 2100, Qt::AlignRight, "M<sup>2</sup>"},
                          {2, "房屋性质：", 930, 2280, 2310, Qt::AlignLeft, ""},
                          {3, "业主姓名：", 1320, 2280, 2310, Qt::AlignLeft, ""},
                          {4, "联系电话：", 1710, 2280, 2310, Qt::AlignLeft, ""},
                          {5, "有欠费情况", 2100, 2280, 2310, Qt::AlignHCenter, ""},
                          {22, "分等收费标准", 2490, 2580, 1680, Qt::AlignRight, "/M<sup>2</sup>"},
                          {25, "实际收费标准", 2850, 2580, 1680, Qt::AlignRight, "/M<sup>2</sup>"}};
    // Indexes in Label4, in step with lines. 5 is left out because Label4[5] is the white-on-blue
    // strip in Picture7, made further down; together they fill places 0 to 7, which Picture3_Click
    // clears and sets without testing for null.
    const int boxes[] = {0, 1, 2, 3, 4, 6, 7};
    for (int i = 0; i < 7; ++i) {
        const Line& l = lines[i];
        Label1[size_t(l.label)] = MakeLabel(p, QString::fromUtf8(l.caption), QStringLiteral("Label1_%1").arg(l.label));
        Label1[size_t(l.label)]->setFont(big);
        Label1[size_t(l.label)]->setGeometry(Tw(1140), Tw(l.top), Tw(l.left - 1140), Tw(300));
        QLabel* box = MakeLabel(p, QString(), QStringLiteral("Label4_%1").arg(boxes[i]));
        box->setFont(big);
        box->setAlignment(l.align | Qt::AlignVCenter);
        SetBack(box, QColor(255, 224, 192));
        box->setGeometry(Tw(l.left), Tw(l.top), Tw(l.width), Tw(300));
        Label4[size_t(boxes[i])] = box;
        // An empty unit means that no unit label is made.
        if (*l.unit) {
            QLabel* unit = MakeLabel(p, QString::fromUtf8(l.unit));
            unit->setTextFormat(Qt::RichText);
            unit->setGeometry(Tw(l.left + l.width + 30), Tw(l.top), Tw(600), Tw(300));
        }
    }
    // Stays hidden until Picture3_Click finds standardsDiffer set for the room.
    Label1[28] = MakeLabel(p, QStringLiteral("【标准不相符】"), QStringLiteral("Label1_28"));
    Label1[28]->setStyleSheet(QStringLiteral("color: red"));
    Label1[28]->setFont(big);
    Label1[28]->setGeometry(Tw(2760), Tw(3180), Tw(2400), Tw(300));
    Label1[28]->hide();

    // Tab 2: the household and its members.
    {
        auto* lay = new QGridLayout(Picture6[1]);
        const char* captions[7] = {"业主姓名", "固定电话", "移动电话", "身 份 证", "户籍（国籍）", "进户日期", "职业信息"};
        for (int i = 0; i < 7; ++i) {
            Text2[size_t(i)] = new QLineEdit;
            Text2[size_t(i)]->setObjectName(QStringLiteral("Text2_%1").arg(i));
            // Two caption and box pairs share a row: field 3 goes to row 1, with its caption in
            // column 2 and its box in column 3. The seven fields use rows 0 to 3, and the member
            // list starts below them.
            lay->addWidget(new QLabel(QString::fromUtf8(captions[i])), i / 2, (i % 2) * 2);
            lay->addWidget(Text2[size_t(i)], i / 2, (i % 2) * 2 + 1);
        }
        lay->addWidget(new QLabel(QStringLiteral("成员信息")), 4, 0, 1, 4);
        Grid2 = new FlexGrid;
        Grid2->setObjectName(QStringLiteral("Grid2"));
        Grid2->setFormatString(kMembersFormat);
        Grid2->setRows(1);
        lay->addWidget(Grid2, 5, 0, 1, 4);
        lay->setRowStretch(5, 1);
    }
    // Tab 3: repairs; tab 4: the household's receivables; tab 5: complaints.
    auto gridPanel = [this](QWidget* panel, const QString& name, const QString& format) {
        auto* lay = new QVBoxLayout(panel);
        auto* g = new FlexGrid;
        g->setObjectName(name);
        if (!format.isEmpty()) g->setFormatString(format);
        g->setRows(1);
        g->setEditTriggers(QAbstractItemView::NoEditTriggers);
        g->setSelectionByRow(true);
        lay->addWidget(g, 1);
        // A click makes this grid the target of the mouse wheel; the event filter set next
        // releases it when the grid loses the focus.
        connect(g, &FlexGrid::cellClicked, this, [this, g](int, int) { gridClicked(g); });
        g->installEventFilter(this);
        return g;
    };
    MSFlexGrid4 = gridPanel(Picture6[2], QStringLiteral("MSFlexGrid4"), kRepairsFormat);
    MSFlexGrid5 = gridPanel(Picture6[3], QStringLiteral("MSFlexGrid5"),
                            QStringLiteral("<序 |<项目            |<年月  |>金额  |<收费日期  |<备注                               "));
    Label1[16] = MakeLabel(nullptr, QStringLiteral("欠费合计：0元"), QStringLiteral("Label1_16"));
    // The cast relies on gridPanel having given this page a QVBoxLayout. The label was made
    // without a parent and gets one by entering the layout.
    static_cast<QVBoxLayout*>(Picture6[3]->layout())->addWidget(Label1[16]);
    MSFlexGrid6 = gridPanel(Picture6[4], QStringLiteral("MSFlexGrid6"), kComplaintsFormat);
    auto* counts = new QHBoxLayout;
    const char* countCaptions[3] = {"投诉总数", "已经处理数", "投诉处理结果认可数"};
    for (int i = 0; i < 3; ++i) {
        Label1[size_t(19 + i)] = MakeLabel(nullptr, QString::fromUtf8(countCaptions[i]), QStringLiteral("Label1_%1").arg(19 + i));
        counts->addWidget(Label1[size_t(19 + i)]);
    }
    static_cast<QVBoxLayout*>(Picture6[4]->layout())->addLayout(counts);

    Picture7 = new QFrame(Picture4);
    Picture7->setObjectName(QStringLiteral("Picture7"));
    Picture7->setGeometry(Tw(150), Tw(4890), Tw(4335), Tw(315));
    SetBack(Picture7, kHighlight);
    Label4[5] = MakeLabel(Picture7, QString(), QStringLiteral("Label4_5"));
    Label4[5]->setGeometry(0, 0, Picture7->width(), Picture7->height());
    Label4[5]->setAlignment(Qt::AlignCenter);
    Label4[5]->setStyleSheet(QStringLiteral("color: white"));
    Command7 = new QPushButton(QStringLiteral("关闭窗口"), Picture4);
    Command7->setObjectName(QStringLiteral("Command7"));
    Command7->setGeometry(Tw(4740), Tw(4860), Tw(1365), Tw(345));
    connect(Command7, &QPushButton::clicked, this, [this] { Command7_Click(); });
    Picture4->hide();
}

void frm产业信息::buildStatistics() {
    Picture5 = new QWidget(this);
    Picture5->setObjectName(QStringLiteral("Picture5"));
    SetBack(Picture5, palette().color(QPalette::Window));
    // grid points to the member itself, so that the loop can store each new grid in it.
    struct Part { FlexGrid** grid; const char* name; const char* caption; int left; int width; };
    const Part parts[] = {{&MSFlexGrid2, "MSFlexGrid2", "产业统计信息", 120, 4200},
                          {&MSFlexGrid3, "MSFlexGrid3", "产业状态统计信息", 4440, 3900},
                          {&MSFlexGrid7, "MSFlexGrid7", "分等收费情况", 8460, 4920}};
    for (const Part& p : parts) {
        MakeLabel(Picture5, QString::fromUtf8(p.caption))->setGeometry(Tw(p.left), Tw(120), Tw(p.width), Tw(240));
        auto* g = new FlexGrid(Picture5);
        g->setObjectName(QString::fromUtf8(p.name));
        g->setGeometry(Tw(p.left), Tw(390), Tw(p.width), Tw(2200));
        g->setEditTriggers(QAbstractItemView::NoEditTriggers);
        *p.grid = g;
    }
    for (FlexGrid* g : {MSFlexGrid2, MSFlexGrid3}) {
        // These two grids have no heading row, so 统计信息 empties them with setRows(0), while
        // MSFlexGrid7 keeps one row for its headings.
        g->setFixedRows(0);
        g->setCols(3);
        g->setRows(0);
        g->setColAlignment(0, FlexGrid::CenterCenter);
        g->setColAlignment(1, FlexGrid::CenterCenter);
        QFontMetrics fm(font());
        // The sample text is never shown; its length in the form's font sets the width, twelve
        // characters here and four for each of the other two columns.
        g->setColWidth(0, std::round(PixelsToTwips(fm.horizontalAdvance(QStringLiteral("的地的地的的的德地得的嘚")))));
        g->setColWidth(1, std::round(PixelsToTwips(fm.horizontalAdvance(QStringLiteral("的地的地")))));
        g->setColWidth(2, std::round(PixelsToTwips(fm.horizontalAdvance(QStringLiteral("的地的地")))));
    }
    connect(MSFlexGrid3, &FlexGrid::cellClicked, this, [this](int, int) { gridClicked(MSFlexGrid3); });
    MSFlexGrid3->installEventFilter(this);
    MSFlexGrid7->setFormatString(kGradedFormat);
    MSFlexGrid7->setRows(1);

    Image1 = MakeLabel(Picture5, QString(), QStringLiteral("Image1"));
    Image1->setGeometry(Tw(13710), Tw(150), Tw(1155), Tw(255));
    Label5 = MakeLabel(Image1, QStringLiteral("更多统计"), QStringLiteral("Label5"));
    Label5->setStyleSheet(QStringLiteral("color: blue"));
    Label5->setAlignment(Qt::AlignCenter);
    Label5->setGeometry(0, 0, Image1->width(), Image1->height());
    // The label covers Image1, so mouse events must pass through it to reach the widget that
    // eventFilter watches.
    Label5->setAttribute(Qt::WA_TransparentForMouseEvents);
    Image1->installEventFilter(this);

    MSFlexGrid8 = new FlexGrid(Picture5);
    MSFlexGrid8->setObjectName(QStringLiteral("MSFlexGrid8"));
    MSFlexGrid8->setGeometry(Tw(13500), Tw(420), Tw(1665), Tw(2145));
    MSFlexGrid8->setFixedRows(0);
    MSFlexGrid8->setCols(1);
    MSFlexGrid8->setRows(4);
    // setColWidth takes twips, unlike setGeometry, so the value does not go through Tw. The column
    // is 90 twips narrower than the grid.
    MSFlexGrid8->setColWidth(0, 1665 - 90);
    MSFlexGrid8->setEditTriggers(QAbstractItemView::NoEditTriggers);
    MSFlexGrid8->setShowGrid(false);
    MSFlexGrid8->setStyleSheet(QStringLiteral("QTableView { background: rgb(217,234,255); }"));
    const char* entries[4] = {"收缴率统计", "报修统计", "投诉统计", "欠缴户数统计"};
    for (int r = 0; r < 4; ++r) {
        MSFlexGrid8->setTextMatrix(r, 0, QString::fromUtf8(entries[r]));
        MSFlexGrid8->setRowHeight(r, 300);
        MSFlexGrid8->setCellBackColor(r, 0, kListBack);
    }
    // Without tracking, a widget gets mouse moves only while a button is held, and the bar would
    // not follow the pointer. The viewport is the part that receives those moves, so the filter is
    // put there.
    MSFlexGrid8->setMouseTracking(true);
    MSFlexGrid8->viewport()->setMouseTracking(true);
    MSFlexGrid8->viewport()->installEventFilter(this);
    MSFlexGrid8->hide();

    // The bar that marks the entry under the pointer. It lies over MSFlexGrid8 as a sibling, so it
    // hides the cell below and takes the click in its place.
    Picture8 = MakeLabel(Picture5, QString(), QStringLiteral("Picture8"));
    SetBack(Picture8, QColor(0, 0, 255));
    Label6 = MakeLabel(Picture8, QString(), QStringLiteral("Label6"));
    Label6->setStyleSheet(QStringLiteral("color: white"));
    Label6->setAttribute(Qt::WA_TransparentForMouseEvents);
    Picture8->installEventFilter(this);
    Picture8->hide();
    Picture5->hide();
}

void frm产业信息::buildCommandBar() {
    Picture1 = new QWidget(this);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    struct B { QPushButton** b; int index; const char* caption; int left; };
    const B buttons[] = {{&Command1, 1, "新增房产信息", 2820}, {&Command2, 2, "入住处理", 4260}, {&Command3, 3, "装修登记", 5700},
                         {&Command4, 4, "租赁信息", 7140},     {&Command9, 9, "统计信息", 8580}, {&Command8, 8, "关闭", 11040}};
    // Only the close button starts enabled. The others wait for applyCommands, which first runs
    // when a map has been drawn.
    for (const B& x : buttons) {
        *x.b = new QPushButton(QString::fromUtf8(x.caption), Picture1);
        (*x.b)->setObjectName(QStringLiteral("Command%1").arg(x.index));
        (*x.b)->setGeometry(Tw(x.left), Tw(150), Tw(1365), Tw(345));
        (*x.b)->setEnabled(x.index == 8);
    }
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    connect(Command3, &QPushButton::clicked, this, [this] { Command3_Click(); });
    connect(Command4, &QPushButton::clicked, this, [this] { Command4_Click(); });
    connect(Command8, &QPushButton::clicked, this, [this] { Command8_Click(); });
    connect(Command9, &QPushButton::clicked, this, [this] { Command9_Click(); });
    // Built hidden, and nothing shows them.
    Command5 = new QPushButton(QStringLiteral("查看业户详细信息"), this);
    Command6 = new QPushButton(QStringLiteral("查看业户缴费信息"), this);
    Command5->setObjectName(QStringLiteral("Command5"));
    Command6->setObjectName(QStringLiteral("Command6"));
    Command5->setGeometry(Tw(420), Tw(4650), Tw(1965), Tw(345));
    Command6->setGeometry(Tw(420), Tw(5070), Tw(1965), Tw(345));
    Command5->hide();
    Command6->hide();
    connect(Command5, &QPushButton::clicked, this, [this] { Command5_Click(); });
    connect(Command6, &QPushButton::clicked, this, [this] { Command6_Click(); });
}

// Subtracts what lies above and below the map from the form's height. With a form of 9495 twips
// and a status bar of 300, 9495 - 510 - 300 - 615 - 30 leaves 8040, or 5325 once the statistics
// panel takes its 2715. A form too low for this gives 0 instead of a negative height.
int frm产业信息::mapHeightTwips(bool withStatistics) const {
    double h = PixelsToTwips(height()) - kMapTop - PixelsToTwips(StatusBar1->sizeHint().height()) - kCommandBarHeight - 30;
    if (withStatistics) h -= kStatisticsHeight;
    return std::max(0, int(h));
}

void frm产业信息::layoutControls() {
    const int w = width(), h = height();
    const int statusH = StatusBar1->sizeHint().height();
    StatusBar1->setGeometry(0, h - statusH, w, statusH);
    Picture1->setGeometry(0, h - statusH - Tw(kCommandBarHeight), w, Tw(kCommandBarHeight));
    // The statistics panel stands directly on the command bar, in the space that mapHeightTwips
    // takes away from the map.
    Picture5->setGeometry(0, Picture1->y() - Tw(kStatisticsHeight), w, Tw(kStatisticsHeight));
    const double mapWidth = PixelsToTwips(w) - kMapLeft - 30;
    MSFlexGrid1->setGeometry(Tw(kMapLeft), Tw(kMapTop), std::max(0, Tw(mapWidth)),
                             Tw(mapHeightTwips(Picture5->isVisible())));
    // The number of cells of 700 twips, the narrowest allowed, that fit after 200 twips are set
    // aside. A form 14925 twips wide leaves 14865 for the map, and (14865 - 200) / 700 gives 20
    // columns. A very narrow form still gets one.
    cols_ = std::max(1, (int(std::lround(mapWidth)) - 200) / 700);
    Command8->move(Picture1->width() - Command8->width() - Tw(120), Command8->y());
}

void frm产业信息::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    // These three were placed for the old size and would now stand in the wrong spot, so they are
    // hidden instead of moved.
    Picture5->hide();
    Picture3->hide();
    Picture4->hide();
    // Has to be read before layoutControls, which overwrites cols_. The later test also looks at
    // state_.cols(), because DrawMap may have settled on fewer, wider columns than cols_; the map
    // is then drawn again even when cols_ has not changed.
    const int before = cols_;
    layoutControls();
    MSFlexGrid1->viewport()->update();
    // A new column count lays the map out again (and reads it afresh).
    if (Combo1->currentIndex() >= 0 && (cols_ != before || state_.cols() != cols_)) DrawMap();
    else if (state_.statisticsShown()) {
        // The panel was hidden above, so the flag has to follow, and applyCommands then renews the
        // caption of Command9.
        state_.setStatisticsShown(false);
        applyCommands();
    }
}

void frm产业信息::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()); sub && !sub->isMaximized()) sub->showMaximized();
}

bool frm产业信息::event(QEvent* e) {
    if (e->type() == QEvent::WindowActivate || e->type() == QEvent::FocusIn) {
        // Maximizes the form again if its subwindow was restored to a smaller size in the
        // meantime; the isMaximized test leaves a full one alone.
        if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()); sub && !sub->isMaximized()) sub->showMaximized();
    }
    return QWidget::event(e);
}

bool frm产业信息::eventFilter(QObject* o, QEvent* e) {
    const auto type = e->type();
    // Returning true ends the event here. If a release on Label3 were passed on, it could travel
    // up to its parent Picture3 and open the details a second time.
    if ((o == Picture3 || o == Label3) && type == QEvent::MouseButtonRelease) {
        Picture3_Click();
        return true;
    }
    // The press draws a box and the release removes it, so the label looks like a button being
    // pushed.
    if (o == Image1 && type == QEvent::MouseButtonPress) {
        Image1->setFrameShape(QFrame::Box);
        return true;
    }
    if (o == Image1 && type == QEvent::MouseButtonRelease) {
        Image1->setFrameShape(QFrame::NoFrame);
        Image1_Click();
        return true;
    }
    // Filters are installed on the map before buildStatistics has made MSFlexGrid8, so the pointer
    // is tested before its viewport is asked for. The move itself is passed on to the grid.
    if (MSFlexGrid8 && o == MSFlexGrid8->viewport() && type == QEvent::MouseMove) {
        int r = MSFlexGrid8->rowAt(static_cast<QMouseEvent*>(e)->position().toPoint().y());
        // rowAt gives -1 below the last entry; the bar then stays where it was.
        if (r >= 0) MSFlexGrid8_Hover(r);
        return false;
    }
    if (o == Picture8 && type == QEvent::MouseButtonRelease) {
        Picture8_Click();
        return true;
    }
    // Undoes the hook made in gridClicked. It covers the same five grids that are connected to
    // that method.
    if (type == QEvent::FocusOut && wheelHooked_ && o &&
        (o == MSFlexGrid1 || o == MSFlexGrid3 || o == MSFlexGrid4 || o == MSFlexGrid5 || o == MSFlexGrid6)) {
        UnhookMouseWheel(static_cast<FlexGrid*>(o));
        wheelHooked_ = false;
    }
    return QWidget::eventFilter(o, e);
}

// One flag serves all the connected grids. Pressing the mouse in another grid takes the focus from
// the old one, whose focus-out unhooks it and clears the flag, and the click then hooks the new
// one. Another click in the same grid finds the flag set and hooks nothing twice.
void frm产业信息::gridClicked(FlexGrid* g) {
    if (!wheelHooked_) {
        HookMouseWheel(g);
        wheelHooked_ = true;
    }
    gWheelGrid = g;
}

void frm产业信息::Combo1_Click() { DrawMap(); }

void frm产业信息::DrawMap() {
    Picture3->hide();
    Picture5->hide();
    // The statistics panel has just been hidden, so the map gets its full height back.
    MSFlexGrid1->resize(MSFlexGrid1->width(), std::max(0, Tw(mapHeightTwips(false))));
    MSFlexGrid1->clearSpans();
    MSFlexGrid1->setRows(0);
    const QString office = Combo1->currentIndex() < 0 ? QString() : OfficeCodeOf(Combo1->currentText());
    // With no office the emptied grid stays empty, and nothing is read.
    if (office.isEmpty()) return;
    try {
        // Drawn first with the narrowest cells, because the texts must be known before they can be
        // measured.
        state_.draw(db_, office, cols_);
        // Every cell shows its full room number: columns as wide as the widest one,
        // and fewer of them when that needs more room than the window has.
        const QFontMetrics fm(MSFlexGrid1->font());
        const int widest = state_.widestCellText([&fm](const QString& t) { return fm.horizontalAdvance(t); });
        // Adds two average characters and 8 pixels around the widest text. With a text of 60
        // pixels and characters of 6, 60 + 12 + 8 = 80 pixels, or 1200 twips at 15 to the pixel.
        // Short texts keep the minimum of 700.
        cellTwips_ = std::max(700, int(std::ceil(PixelsToTwips(widest + 2 * fm.averageCharWidth() + 8))));
        // In a map of 14865 twips, cells of 1200 give (14865 - 200) / 1200 = 12 columns, so a map
        // first drawn with 20 is drawn again with 12. The count is never raised here.
        const int fitting = std::max(1, (int(std::lround(PixelsToTwips(MSFlexGrid1->width()))) - 200) / cellTwips_);
        if (fitting < state_.cols()) state_.draw(db_, office, fitting);
    } catch (const DbError& e) {
        // Fills the grid from whatever state_ holds after the failure, so that grid and state_
        // still agree when the user clicks.
        fillMap();
        MsgBox(QString::number(e.number()) + QStringLiteral("错误，错误为：") + e.text());
        return;
    }
    fillMap();
    applyCommands();
}

void frm产业信息::fillMap() {
    // Keeps the grid from repainting after each cell while it is rebuilt; updates must be switched
    // on again at the end, or the map would stay frozen.
    MSFlexGrid1->setUpdatesEnabled(false);
    // Spans belong to positions, not to contents, so an old header's span would otherwise join
    // cells in a row that now holds rooms.
    MSFlexGrid1->clearSpans();
    MSFlexGrid1->setRows(0);
    MSFlexGrid1->setCols(state_.cols());
    for (int c = 0; c < state_.cols(); ++c) {
        MSFlexGrid1->setColWidth(c, cellTwips_);
        MSFlexGrid1->setColAlignment(c, FlexGrid::CenterCenter);
    }
    MSFlexGrid1->setRows(state_.rowCount());
    for (int r = 0; r < state_.rowCount(); ++r) {
        const MapRow& row = state_.row(r);
        MSFlexGrid1->setRowData(r, row.L_ID);
        if (row.header) {
            MSFlexGrid1->setRowHeight(r, 300);
            // Text and colour go into every cell of the header, also those the span will cover.
            for (int c = 0; c < state_.cols(); ++c) {
                MSFlexGrid1->setTextMatrix(r, c, row.address);
                MSFlexGrid1->setCellBackColor(r, c, BuildingHeaderColour);
                MSFlexGrid1->setCellFontBold(r, c, true);
            }
            // A span needs more than one cell; Qt rejects one of a single cell with a warning.
            if (state_.cols() > 1) MSFlexGrid1->setSpan(r, 0, 1, state_.cols());
        } else {
            MSFlexGrid1->setRowHeight(r, 650);
            for (int c = 0; c < state_.cols(); ++c) paintCell(r, c);
        }
    }
    MSFlexGrid1->setUpdatesEnabled(true);
    MSFlexGrid1->viewport()->update();
}

// A place without a room has no cell: its text is emptied, and its colour still comes from state_.
// fillMap and recolourCurrentCell both paint through here, so a refreshed cell looks the same as a
// newly drawn one.
void frm产业信息::paintCell(int r, int c) {
    const MapCell* cell = state_.cell(r, c);
    MSFlexGrid1->setTextMatrix(r, c, cell ? cell->text : QString());
    MSFlexGrid1->setCellBackColor(r, c, state_.cellColour(r, c));
}

void frm产业信息::applyCommands() {
    const EstateCommands& k = state_.commands();
    Command1->setText(k.cmd1Caption);
    // Command1 has two jobs, told apart by its caption. Command1_Click compares with the same
    // text, so a change of wording has to be made in state_ and in both places here. A button
    // whose form is not registered stays disabled.
    const bool buildingForm = k.cmd1Caption == QStringLiteral("新增房产信息");
    Command1->setEnabled(k.cmd1Enabled && HasScreen(buildingForm ? kBuildingEntryForm : kRoomEntryForm));
    Command2->setText(k.cmd2Caption);
    Command2->setEnabled(k.cmd2Enabled && HasScreen(kHouseholdForm));
    Command3->setEnabled(k.cmd3Enabled && HasScreen(kRenovationForm));
    Command4->setEnabled(k.cmd4Enabled && HasScreen(kLeaseForm));
    Command9->setText(k.cmd9Caption);
    Command9->setEnabled(k.cmd9Enabled);
}

void frm产业信息::placeHighlight() {
    QRect rect = MSFlexGrid1->visualRect(MSFlexGrid1->model()->index(state_.SelectedRow(), state_.SelectedCol()));
    // visualRect answers in viewport coordinates, while Picture3 is positioned in those of the
    // form.
    QPoint topLeft = MSFlexGrid1->viewport()->mapTo(this, rect.topLeft());
    Picture3->setGeometry(QRect(topLeft, rect.size()));
    Label3->setGeometry(0, 0, rect.width(), rect.height());
    Label3->setText(state_.Label3Caption());
    Picture3->show();
    Picture3->raise();
}

void frm产业信息::MSFlexGrid1_Click(int row, int col) {
    Picture3->hide();
    Picture4->hide();
    // clickCell moves the selection in state_, and placeHighlight reads it from there, so the
    // order matters. When the answer is false, the highlight hidden above stays hidden, but the
    // commands are still renewed for the new position.
    if (state_.clickCell(row, col)) placeHighlight();
    MSFlexGrid1->setRow(row);
    MSFlexGrid1->setCol(col);
    applyCommands();
    gridClicked(MSFlexGrid1);
}

void frm产业信息::Picture3_Click() {
    BusyCursor wait;
    Label1[28]->hide();
    // Beside the highlight: to its right, or to its left near the right edge.
    const QRect h = Picture3->geometry();
    // right() is the last pixel inside the rectangle, hence the + 1. In a form 995 pixels wide
    // with a popup of 439, a highlight from 300 to 346 puts the popup at 347. One from 600 to 646
    // would end it at 647 + 439 = 1086, so it goes to the left, at 600 - 439 = 161.
    int left = h.right() + 1 + Picture4->width() > width() ? h.left() - Picture4->width() : h.right() + 1;
    // The popup starts level with the top of the highlight unless it would pass the lower edge by
    // more than 630 twips; then it ends level with the highlight's bottom. With a form 633 pixels
    // high, a popup of 355 and a tolerance of 42, a highlight ending at 400 gives 755 > 675 and a
    // top of 45.
    int top = h.bottom() + 1 + Picture4->height() > height() + Tw(630) ? h.bottom() + 1 - Picture4->height() : h.top();
    Picture4->move(left, top);
    // Cleared before loading, so that after an error the popup shows empty boxes and not the
    // previous room.
    for (QLabel* l : Label4) l->clear();
    try {
        RoomDetails d = LoadRoomDetails(db_, state_.Label3Tag().toLongLong(), state_.Picture4Tag(),
                                        state_.Picture3Tag(), state_.Label3Caption());
        for (int i = 0; i < 8; ++i) Label4[size_t(i)]->setText(d.Label4[size_t(i)]);
        Label1[28]->setVisible(d.standardsDiffer);
    } catch (const DbError& e) {
        ShowErrorDetails(e);
    }
    // state_ must learn of the new popup before TabStrip1_Click asks it which tabs need loading.
    state_.openDetails();
    Picture4->show();
    Picture4->raise();
    {
        // If another tab was current, the change would call TabStrip1_Click through the signal; if
        // tab 1 was, no signal would come. Blocking it and calling the method directly runs it
        // exactly once in both cases.
        QSignalBlocker block(TabStrip1);
        TabStrip1->setCurrentIndex(0);
    }
    TabStrip1_Click(1);
}

void frm产业信息::TabStrip1_Click(int tab) {
    // Also stops the 0 that results when the tab bar reports -1 for no current tab.
    if (tab < 1 || tab > 5) return;
    for (QWidget* p : Picture6) p->hide();
    Picture6[size_t(tab - 1)]->show();
    Picture6[size_t(tab - 1)]->raise();
    // Showing the page comes first, so a tab that needs no loading is still brought to the front.
    if (!state_.tabNeedsLoad(tab)) return;
    try {
        switch (tab) {
        case 2: 业户信息(); break;
        case 3: 报修信息(); break;
        case 4: 收费统计(); break;
        case 5: 投诉信息(); break;
        // Tab 1 has no loader, as Picture3_Click fills it before the popup is shown.
        default: break;
        }
    } catch (const DbError& e) {
        ShowErrorDetails(e);
        // An error caught here leaves the tab unmarked, so it is not recorded as loaded.
        return;
    }
    state_.markTabLoaded(tab);
}

// Empties the page before the query, so an error leaves blanks and not another household's data.
// Errors are left to TabStrip1_Click.
void frm产业信息::业户信息() {
    for (int i = 0; i < 7; ++i) Text2[size_t(i)]->clear();
    Grid2->setRows(1);
    HouseholdTab t = LoadHouseholdTab(db_, state_.Picture4Tag());
    for (int i = 0; i < 7; ++i) Text2[size_t(i)]->setText(t.Text2[size_t(i)]);
    FillRows(Grid2, t.members);
}

void frm产业信息::报修信息() {
    MSFlexGrid4->setRows(1);
    FillRows(MSFlexGrid4, LoadRoomRepairs(db_, state_.Picture4Tag()));
}

void frm产业信息::收费统计() {
    if (state_.Picture4Tag().isEmpty()) return;
    const qint64 household = state_.Picture4Tag().toLongLong();
    // Override cursors are stacked, so each path out has to restore this one once. The catch does
    // so before showing the error, which gives the message box a normal pointer.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        PaymentHistory h = LoadPaymentHistory(db_, household, YearMonth::FromDate(Today()));
        FillPaymentGrid(*MSFlexGrid5, h, false, this);
        Label1[16]->setText(QStringLiteral("欠费合计") + h.arrears.toString(2));
    } catch (const DbError& e) {
        QApplication::restoreOverrideCursor();
        ShowErrorDetails(e, kAppTitle);
        return;
    }
    QApplication::restoreOverrideCursor();
}

void frm产业信息::投诉信息() {
    MSFlexGrid6->setRows(1);
    // Complaints are looked up by Label3Tag, the room, whereas the household, repair and payment
    // tabs use Picture4Tag, the household.
    RoomComplaints c = LoadRoomComplaints(db_, state_.Label3Tag().toLongLong());
    FillRows(MSFlexGrid6, c.rows);
    Label1[19]->setText(c.totalCaption());
    Label1[20]->setText(c.handledCaption());
    Label1[21]->setText(c.acceptedCaption());
}

void frm产业信息::统计信息() {
    // Computed before any grid is emptied: if it throws, the old figures stay whole and
    // Command9_Click reports the error.
    EstateStatistics st = ComputeEstateStatistics(db_, state_.officeCode());
    MSFlexGrid2->setRows(0);
    FillRows(MSFlexGrid2, st.natures);
    MSFlexGrid3->setRows(0);
    FillRows(MSFlexGrid3, st.status);
    MSFlexGrid7->setRows(1);
    FillRows(MSFlexGrid7, st.graded);
}

void frm产业信息::Command9_Click() {
    if (!state_.statisticsShown()) {
        try {
            // The figures are computed anew each time the panel is opened. On an error the panel
            // stays closed and the flag unset, so the next click tries again.
            统计信息();
        } catch (const DbError& e) {
            ShowErrorDetails(e);
            return;
        }
        Picture5->show();
        Picture5->raise();
        // The panel was just raised, which would cover an open details popup.
        if (Picture4->isVisible()) Picture4->raise();
        state_.setStatisticsShown(true);
    } else {
        Picture5->hide();
        state_.setStatisticsShown(false);
    }
    // Shrinks the map to make room for the panel, or gives the space back when it closes.
    MSFlexGrid1->resize(MSFlexGrid1->width(), std::max(0, Tw(mapHeightTwips(state_.statisticsShown()))));
    applyCommands();
}

void frm产业信息::Image1_Click() {
    const bool open = !MSFlexGrid8->isVisible();
    MSFlexGrid8->setVisible(open);
    if (open) {
        MSFlexGrid8->raise();
        MSFlexGrid8->setRow(0);
        // Puts the bar on the first entry at once, without waiting for the mouse to move.
        MSFlexGrid8_Hover(0);
    } else {
        // The bar is a sibling of the list, so hiding the list does not hide it.
        Picture8->hide();
    }
}

void frm产业信息::MSFlexGrid8_Hover(int row) {
    if (row < 0 || row >= MSFlexGrid8->rows()) return;
    QRect cell = MSFlexGrid8->visualRect(MSFlexGrid8->model()->index(row, 0));
    // The bar is a child of Picture5, so the cell's position is converted to that widget's
    // coordinates.
    QPoint at = MSFlexGrid8->viewport()->mapTo(Picture5, cell.topLeft());
    Picture8->setGeometry(at.x(), at.y(), MSFlexGrid8->width() - Tw(15), cell.height());
    Label6->setText(MSFlexGrid8->textMatrix(row, 0));
    // The label must have its new size before the next line centres it by its height.
    Label6->adjustSize();
    Label6->move(Tw(60), (Picture8->height() - Label6->height()) / 2);
    Picture8->setProperty("Tag", row);
    Picture8->show();
    Picture8->raise();
}

void frm产业信息::Picture8_Click() { MsgBox(Label6->text()); }

void frm产业信息::Command7_Click() { Picture4->hide(); }

void frm产业信息::Command8_Click() { CloseScreen(this); }

// Repaints just the selected cell from state_, without reading the map again, so state_ has to be
// brought up to date first.
void frm产业信息::recolourCurrentCell() {
    paintCell(state_.SelectedRow(), state_.SelectedCol());
    MSFlexGrid1->viewport()->update();
}

void frm产业信息::Command1_Click() {
    const QString office = state_.officeCode();
    if (Command1->text() == QStringLiteral("新增房产信息")) {
        int index = 0;
        // Also sets index to the building that the dialog should select. With no buildings the
        // index is not used and the id 0 is passed.
        const auto buildings = state_.buildingList(&index);
        QList<std::pair<QString, qint64>> list;
        for (const auto& b : buildings) list.append({b.address, b.L_ID});
        const BuildingEntryRequest data{.office = office,
                                        .buildingId = buildings.isEmpty() ? 0 : buildings[index].L_ID,
                                        .buildings = list};
        RunScreen(kBuildingEntryForm, ScreenRequest{.role = kRoleNewProperty, .caller = this, .request = data});
        Panels[0]->setText(QStringLiteral("重新刷新数据"));
        // New buildings or rooms can shift every row, so the whole map is read again instead of
        // one cell.
        DrawMap();
        return;
    }
    // A place without a room has nothing to edit.
    if (!state_.cell(state_.SelectedRow(), state_.SelectedCol())) return;
    try {
        const qint64 buildingId = state_.row(state_.SelectedRow()).L_ID;
        const qint64 roomId = state_.Label3Tag().toLongLong();
        const RoomEntryRequest data{.office = office, .buildingId = buildingId, .roomId = roomId,
                                    .address = state_.Picture3Tag(), .editAllowed = state_.EditAllowed()};
        RunScreen(kRoomEntryForm, ScreenRequest{.role = kRoleFromBrowser, .caller = this, .request = data});
        // RunScreen returns once the dialog has closed, so state_ can now pick up what was changed
        // in it.
        state_.afterRoomForm(db_);
    } catch (const DbError& e) {
        ShowErrorDetails(e);
        return;
    }
    recolourCurrentCell();
    MSFlexGrid1->setRow(state_.SelectedRow());
    // The room number may have been edited, so the highlight takes the new caption; it is hidden
    // if state_ no longer wants one.
    if (state_.highlightVisible()) Label3->setText(state_.Label3Caption());
    else Picture3->hide();
}

void frm产业信息::Command2_Click() {
    const qint64 key = state_.householdKey();
    // A negative key is passed as 0, so the form gets no negative household id.
    const HouseholdInfoRequest data{.householdId = std::max<qint64>(key, 0), .roomId = state_.Label3Tag().toLongLong()};
    QVariantMap result = RunScreen(kHouseholdForm, ScreenRequest{.role = kRole, .caller = this, .request = data});
    try {
        // If the result holds no ZH_ID, value() gives an invalid QVariant, and state_ has to tell
        // that apart from an id.
        state_.afterHouseholdForm(db_, result.value(QStringLiteral("ZH_ID")));
    } catch (const DbError& e) {
        ShowErrorDetails(e);
    }
    recolourCurrentCell();
}

void frm产业信息::Command5_Click() {
    // Opened with viewOnly set, so neither state_ nor the cell is refreshed afterwards.
    const HouseholdInfoRequest data{.householdId = state_.householdKey(), .roomId = state_.Label3Tag().toLongLong(),
                                    .viewOnly = true};
    RunScreen(kHouseholdForm, ScreenRequest{.role = kRole, .caller = this, .request = data});
}

void frm产业信息::Command6_Click() {
    // An empty tag converts to 0.
    const PaymentHistoryRequest data{.householdId = state_.Picture4Tag().toLongLong()};
    RunScreen(kPaymentHistoryForm, ScreenRequest{.role = kRole, .caller = this, .request = data});
}

void frm产业信息::Command3_Click() {
    const MapCell* cell = state_.cell(state_.SelectedRow(), state_.SelectedCol());
    if (!cell) return;
    const qint64 key = state_.householdKey();
    // Carries two household ids: the key kept by state_, with negatives turned into 0, and the one
    // stored in the cell. The cell pointer is not used again after the form has run.
    const RenovationRequest data{.address = state_.roomAddress(), .householdId = std::max<qint64>(key, 0),
                                 .roomId = cell->roomId, .cellHouseholdId = cell->householdId};
    // The status bar names the running command until the form is closed and the cell repainted.
    Panels[0]->setText(Command3->text());
    RunScreen(kRenovationForm, ScreenRequest{.role = kRole, .caller = this, .request = data});
    try {
        state_.afterRenovation(db_);
    } catch (const DbError& e) {
        ShowErrorDetails(e);
    }
    recolourCurrentCell();
    Panels[0]->clear();
}

void frm产业信息::Command4_Click() {
    // An empty tag means that no household lives in the room, so there is nobody to let it and the
    // form is not opened.
    if (state_.Picture4Tag().isEmpty()) {
        MsgBox(QStringLiteral("未入住，不可能租赁 "));
        return;
    }
    const LeaseRequest data{.householdId = state_.householdKey(), .address = state_.roomAddress()};
    RunScreen(kLeaseForm, ScreenRequest{.role = kRole, .caller = this, .request = data});
    try {
        // After an error the cell is still repainted, with whatever state_ holds by then.
        state_.afterLease(db_);
    } catch (const DbError& e) {
        ShowErrorDetails(e);
    }
    recolourCurrentCell();
}
