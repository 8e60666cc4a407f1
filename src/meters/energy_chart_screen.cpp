/*
 * Builds and runs the window shared by the three energy chart screens: a condition panel, a chart
 * above a grid, a button bar and a hidden preview panel. An EnergyScreenSpec supplies the texts,
 * object names and positions in which the screens differ, while headers, drawing and export texts
 * come from calls such as monthHeader(), drawChart() and exportOf(). The main grid is the source
 * of the results: the preview copies it, and the chart data are read back from it. Printing takes
 * the preview's grid and chart; the export takes the main grid with the preview's chart. The
 * constructor only creates widgets, so assemble() and the loading methods have to follow.
 */
#include "meters/energy_chart_screen.h"
#include "common/clock.h"
#include "common/db.h"
#include "common/flex_grid.h"
#include "common/forms.h"
#include "common/grid_helpers.h"
#include "common/offices.h"
#include "common/session.h"
#include "common/ui_services.h"
#include "meters/energy_canvas.h"
#include "meters/meter_types.h"
#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPrinter>
#include <QPushButton>
#include <QShortcut>
#include <QStatusBar>
#include <QVBoxLayout>
#include <stdexcept>

namespace {
// These sizes and the positions in the specs are twips; they become pixels only when a widget is
// placed.
constexpr double kConditionWidth = 3960;
constexpr double kButtonBarHeight = 540;
constexpr double kPanelWidth = 12600;
constexpr double kTitleHolderWidth = 3600;
const QRectF kPreviewChart(120, 930, 12300, 4830);
const QColor kEnergyDarkRed(128, 0, 0);

QRect EnergyPixels(const QRectF& twips) {
    return QRect(TwipsToPixels(twips.left()), TwipsToPixels(twips.top()), TwipsToPixels(twips.width()),
                 TwipsToPixels(twips.height()));
}

QPushButton* EnergyButton(QWidget* parent, const QString& name, const QString& text) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    return b;
}

QFrame* EnergyFrame(QWidget* parent, const QString& name, const QColor& colour = {}) {
    auto* f = new QFrame(parent);
    f->setObjectName(name);
    // A default QColor is invalid, so a frame created without a colour keeps its normal
    // background. The palette colour needs autoFillBackground to be painted.
    if (colour.isValid()) {
        f->setAutoFillBackground(true);
        QPalette p = f->palette();
        p.setColor(QPalette::Window, colour);
        f->setPalette(p);
    }
    return f;
}

QFont EnergyTitleFont() {
    QFont f(QStringLiteral("微软雅黑"));
    f.setPointSize(12);
    f.setBold(true);
    return f;
}

void EnergyDarkRed(QLabel* label) {
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, kEnergyDarkRed);
    label->setPalette(p);
    label->setFont(EnergyTitleFont());
}

// The close picture: a white cross on a red rounded button, 31 x 17 pixels.
QPixmap EnergyClosePicture() {
    QPixmap pm(31, 17);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(200, 40, 40));
    p.drawRoundedRect(QRectF(0.5, 0.5, 30, 16), 4, 4);
    p.setPen(QPen(Qt::white, 2));
    p.drawLine(QPointF(11, 4), QPointF(20, 13));
    p.drawLine(QPointF(20, 4), QPointF(11, 13));
    return pm;
}

// The preview's title strip: 1365 x 26 pixels shaded from top to bottom.
QPixmap EnergyTitleStrip() {
    QPixmap pm(1365, 26);
    QPainter p(&pm);
    QLinearGradient g(0, 0, 0, 26);
    g.setColorAt(0, QColor(154, 181, 208));
    g.setColorAt(1, QColor(184, 210, 235));
    p.fillRect(pm.rect(), g);
    return pm;
}

// Sets a size only when it is not negative: a step that fails is skipped.
void EnergyWidth(QRectF& r, double w) {
    if (w >= 0) r.setWidth(w);
}
void EnergyHeight(QRectF& r, double h) {
    if (h >= 0) r.setHeight(h);
}
}  // namespace

// The object names are part of the spec because they differ by kind: the preview panel is Picture7
// on two screens and Picture8 on the month-on-month screen, and the names after it shift likewise.
EnergyScreenSpec EnergyScreenSpecOf(EnergyScreenKind kind) {
    switch (kind) {
    case EnergyScreenKind::Share:
        return {.kind = kind, .formName = QStringLiteral("frm能耗分析统计图表"), .caption = QStringLiteral("能耗分析统计图表"),
                .panelTitle = QStringLiteral("能耗分析统计条件设置"), .yearLabel = QStringLiteral("统计年度"),
                .monthLabel = QStringLiteral("统计月份"), .startCaption = QStringLiteral("开始统计"),
                .chartTitle = QStringLiteral("能耗分析统计饼图"), .colour = QColor(192, 255, 192), .titleHeight = 420,
                .exitMargin = 3675, .panelName = QStringLiteral("Picture7"), .captionName = QStringLiteral("Label4"),
                .titleHolderName = QStringLiteral("Picture8"), .titleLabelName = QStringLiteral("Label5"),
                .chartName = QStringLiteral("Picture9"), .holderLeft = 4575, .holderTop = 420, .holderWidth = 3525,
                .titleLabelTop = 75, .exportLeft = 9495, .printLeft = 10950, .buttonTop = 510, .closeLeft = 11985};
    case EnergyScreenKind::YearOnYear:
        return {.kind = kind, .formName = QStringLiteral("frm能耗同比分析图表"), .caption = QStringLiteral("能耗同比分析图表"),
                .panelTitle = QStringLiteral("能耗同比分析条件设置"), .yearLabel = QStringLiteral("当年年度"),
                .monthLabel = QStringLiteral("同比月份"), .startCaption = QStringLiteral("开始分析"),
                .chartTitle = QStringLiteral("能耗同比分析直方图"), .colour = QColor(255, 224, 192), .titleHeight = 390,
                .exitMargin = 3930, .panelName = QStringLiteral("Picture7"), .captionName = QStringLiteral("Label4"),
                .titleHolderName = QStringLiteral("Picture8"), .titleLabelName = QStringLiteral("Label5"),
                .chartName = QStringLiteral("Picture9"), .holderLeft = 4650, .holderTop = 450, .holderWidth = 3315,
                .titleLabelTop = 45, .exportLeft = 9465, .printLeft = 10935, .buttonTop = 525, .closeLeft = 12030};
    // Leaves the switch for the return below, so the function has a value on every path while the
    // switch still names each kind.
    case EnergyScreenKind::MonthOnMonth: break;
    }
    return {.kind = kind, .formName = QStringLiteral("frm能耗环比分析图表"), .caption = QStringLiteral("能耗环比分析图表"),
            .panelTitle = QStringLiteral("能耗环比分析条件设置"), .yearLabel = QStringLiteral("环比年度"),
            .monthLabel = QStringLiteral("环比月份"), .startCaption = QStringLiteral("开始分析"),
            .chartTitle = QStringLiteral("能耗环比分析趋势图"), .colour = QColor(232, 251, 255), .titleHeight = 420,
            .exitMargin = 4560, .panelName = QStringLiteral("Picture8"), .captionName = QStringLiteral("Label5"),
            .titleHolderName = QStringLiteral("Picture9"), .titleLabelName = QStringLiteral("Label6"),
            .chartName = QStringLiteral("Picture10"), .holderLeft = 3915, .holderTop = 465, .holderWidth = 4965,
            .titleLabelTop = 45, .exportLeft = 9555, .printLeft = 10950, .buttonTop = 510, .closeLeft = 12000};
}

// Starts from the previous layout because a size that would turn negative is skipped and the
// earlier one stays. The steps build on each other, from the chart frame to the grid frame to the
// button bar, so their order matters.
EnergyLayout LayOutEnergyScreen(const EnergyLayout& before, EnergyScreenKind kind, double w, double h, double s,
                                double exitMargin) {
    EnergyLayout l = before;
    l.picture2.moveTop(0);
    l.picture2.moveLeft(kConditionWidth);
    // The chart frame takes about two thirds of the height left by the button bar and the status
    // bar. With h 9000 and s 300 this is (9000 - 540 - 300) / 3 * 2 - 8 = 5432.
    EnergyHeight(l.picture2, ((h - kButtonBarHeight - s) / 3) * 2 - 8);
    EnergyWidth(l.picture2, w - kConditionWidth);
    l.picture3.moveTop(l.picture2.height() + 15);
    l.picture3.moveLeft(l.picture2.left());
    EnergyWidth(l.picture3, l.picture2.width());
    // The grid frame gets the rest: in the same example 9000 - 5432 - 540 - 300 - 8 = 2720.
    EnergyHeight(l.picture3, h - l.picture2.height() - kButtonBarHeight - s - 8);
    l.picture4.moveTop(l.picture3.top() + l.picture3.height());
    l.picture4.moveLeft(l.picture3.left());
    EnergyWidth(l.picture4, l.picture3.width());
    EnergyHeight(l.picture4, kButtonBarHeight);
    // Only the left edge of the title holder changes here; its top and size stay as Form_Resize
    // first set them.
    l.picture5.moveLeft((l.picture2.width() - l.picture5.width()) / 2);
    QRectF& p6 = l.picture6;
    const QRectF& p5 = l.picture5;
    switch (kind) {
    case EnergyScreenKind::YearOnYear:
        p6.moveLeft(30);
        p6.moveTop(p5.top() + p5.height() + 15);
        EnergyWidth(p6, l.picture2.width() - 60);
        // Down to the frame's bottom edge, not past it.
        EnergyHeight(p6, l.picture2.height() - p6.top());
        break;
    case EnergyScreenKind::Share:
    case EnergyScreenKind::MonthOnMonth:
        // The width is set first because the centring on the next line uses it. In a frame 12000
        // wide the share chart is 6000 wide at 3000, and the month-on-month chart 9000 wide at
        // 1500.
        EnergyWidth(p6, kind == EnergyScreenKind::Share ? l.picture2.width() / 2 : (l.picture2.width() / 4) * 3);
        p6.moveLeft((l.picture2.width() - p6.width()) / 2);
        p6.moveTop(p5.top() + p5.height());
        EnergyHeight(p6, l.picture2.height() - p6.top());
        break;
    }
    // Measured from the right end of the bar: the button's width of 1170 plus the margin of the
    // screen. A bar of 14640 on the share screen gives 14640 - 1170 - 3675 = 9795.
    l.exitLeft = l.picture4.width() - 1170 - exitMargin;
    l.grid.moveTopLeft({15, 15});
    EnergyWidth(l.grid, l.picture3.width() - 45);
    EnergyHeight(l.grid, l.picture3.height() - 45);
    return l;
}

EnergyChartScreen::EnergyChartScreen(Db& db, const EnergyScreenSpec& spec, QWidget* parent)
    : QWidget(parent), db_(db), spec_(spec) {
    setObjectName(spec.formName);
    setWindowTitle(spec.caption);
    QFont form(QStringLiteral("微软雅黑"));
    form.setPointSize(9);
    setFont(form);
    resize(1240, 820);

    Picture1 = EnergyFrame(this, QStringLiteral("Picture1"), spec.colour);
    Combo1 = new QComboBox(Picture1);
    Combo1->setObjectName(QStringLiteral("Combo1"));
    Combo2 = new QComboBox(Picture1);
    Combo2->setObjectName(QStringLiteral("Combo2"));
    Combo3 = new QComboBox(Picture1);
    Combo3->setObjectName(QStringLiteral("Combo3"));
    Combo4 = new QComboBox(Picture1);
    Combo4->setObjectName(QStringLiteral("Combo4"));
    Combo5 = new QComboBox(Picture1);
    Combo5->setObjectName(QStringLiteral("Combo5"));
    // Year and months may be typed as well as picked. NoInsert keeps typed text from becoming a
    // list item; the months are turned into numbers by TypedWhole when a run starts.
    for (QComboBox* c : {Combo3, Combo4, Combo5}) {
        c->setEditable(true);
        c->setInsertPolicy(QComboBox::NoInsert);
    }
    Command3 = EnergyButton(Picture1, QStringLiteral("Command3"), spec.startCaption);

    Picture2 = EnergyFrame(this, QStringLiteral("Picture2"));
    Picture5 = EnergyFrame(Picture2, QStringLiteral("Picture5"));
    Label3 = new QLabel(spec.chartTitle, Picture5);
    Label3->setObjectName(QStringLiteral("Label3"));
    Label3->setAlignment(Qt::AlignCenter);
    EnergyDarkRed(Label3);
    (new QVBoxLayout(Picture5))->addWidget(Label3);
    Picture5->layout()->setContentsMargins(0, 0, 0, 0);
    Picture6 = new ChartPicture(Picture2);
    Picture6->setObjectName(QStringLiteral("Picture6"));
    Label2 = new QLabel(kEnergyBusyText, Picture2);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->move(8, 8);
    Label2->hide();
    Picture3 = EnergyFrame(this, QStringLiteral("Picture3"));
    MSFlexGrid1 = new FlexGrid(Picture3);
    MSFlexGrid1->setObjectName(QStringLiteral("MSFlexGrid1"));
    Picture4 = EnergyFrame(this, QStringLiteral("Picture4"), spec.colour);
    Command4 = EnergyButton(Picture4, QStringLiteral("Command4"), QStringLiteral("打印预览/导出Excel"));
    Command4->setGeometry(EnergyPixels({795, 105, 1905, 330}));
    Command1 = EnergyButton(Picture4, QStringLiteral("Command1"), QStringLiteral("退出"));
    Command1->resize(TwipsToPixels(1170), TwipsToPixels(330));
    Command2 = EnergyButton(Picture4, QStringLiteral("Command2"), QStringLiteral("导出Excel"));
    Command2->hide();
    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    for (int i = 0; i < 7; ++i) {
        statusPanels[i] = new QLabel(StatusBar1);
        // Panel 4 takes the spare width, which pushes the date and time panels to the right end.
        StatusBar1->addWidget(statusPanels[i], i == 4 ? 1 : 0);
    }
    statusPanels[0]->setText(QStringLiteral("用户"));
    statusPanels[2]->setText(QStringLiteral("部门"));
    ShowClockIn(statusPanels[5], QStringLiteral("yyyy-MM-dd"));
    ShowClockIn(statusPanels[6], QStringLiteral("HH:mm:ss"));
    // Has to come before the grid loop and the connections below, which use MSFlexGrid2, Command5
    // and Command6 created in it.
    buildPreview();

    for (FlexGrid* g : {MSFlexGrid1, MSFlexGrid2}) {
        g->setFixedRows(1);
        g->setFixedCols(1);
        g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    }
    // activated is sent for a choice made by the user and not when code changes the index, so code
    // that selects an item has to call the handler itself, as 加载表具类型 does.
    connect(Combo1, qOverload<int>(&QComboBox::activated), this, [this] { Combo1_Click(); });
    connect(Combo2, qOverload<int>(&QComboBox::activated), this, [this] { Combo2_Click(); });
    connect(Command3, &QPushButton::clicked, this, [this] { Command3_Click(); });
    connect(Command4, &QPushButton::clicked, this, [this] { Command4_Click(); });
    connect(Command5, &QPushButton::clicked, this, [this] { Command5_Click(); });
    connect(Command6, &QPushButton::clicked, this, [this] { Command6_Click(); });
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
}

// Creates the panel once and leaves it hidden. Its children are placed in panel coordinates, and
// Command4_Click later sets the panel's real height and fills it.
void EnergyChartScreen::buildPreview() {
    previewPanel = EnergyFrame(this, spec_.panelName, QColor(224, 224, 224));
    previewPanel->setFrameShape(QFrame::Box);
    previewPanel->resize(TwipsToPixels(kPanelWidth), TwipsToPixels(9000));
    auto* strip = new QLabel(previewPanel);
    strip->setPixmap(EnergyTitleStrip());
    strip->setGeometry(0, 0, 1365, 26);
    // Strip and caption let mouse events through to the panel, so the panel can also be dragged by
    // its title.
    strip->setAttribute(Qt::WA_TransparentForMouseEvents);
    previewCaption = new QLabel(QStringLiteral("打印预览/导出"), previewPanel);
    previewCaption->setObjectName(spec_.captionName);
    previewCaption->move(8, 5);
    previewCaption->setAttribute(Qt::WA_TransparentForMouseEvents);
    Image1 = new QLabel(previewPanel);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setPixmap(EnergyClosePicture());
    Image1->setGeometry(EnergyPixels({spec_.closeLeft, 60, 465, 255}));
    Image1->setToolTip(QStringLiteral("关闭 (Esc)"));
    // A QLabel has no clicked signal; eventFilter turns its press and release into the Image1
    // handlers.
    Image1->installEventFilter(this);
    Command6 = EnergyButton(previewPanel, QStringLiteral("Command6"), QStringLiteral("导出Excel"));
    Command6->setGeometry(EnergyPixels({spec_.exportLeft, spec_.buttonTop, 1020, 315}));
    Command5 = EnergyButton(previewPanel, QStringLiteral("Command5"), QStringLiteral("打印"));
    Command5->setGeometry(EnergyPixels({spec_.printLeft, spec_.buttonTop, 1020, 315}));
    previewTitleHolder = EnergyFrame(previewPanel, spec_.titleHolderName, QColor(224, 224, 224));
    previewTitleHolder->setGeometry(EnergyPixels({spec_.holderLeft, spec_.holderTop, spec_.holderWidth, 450}));
    previewTitle = new QLabel(spec_.chartTitle, previewTitleHolder);
    previewTitle->setObjectName(spec_.titleLabelName);
    EnergyDarkRed(previewTitle);
    previewTitle->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    previewTitle->setGeometry(0, TwipsToPixels(spec_.titleLabelTop), previewTitleHolder->width(), TwipsToPixels(360));
    previewChart = new ChartPicture(previewPanel);
    previewChart->setObjectName(spec_.chartName);
    previewChart->setGeometry(EnergyPixels(kPreviewChart));
    MSFlexGrid2 = new FlexGrid(previewPanel);
    MSFlexGrid2->setObjectName(QStringLiteral("MSFlexGrid2"));
    // Installed once MSFlexGrid2 exists, because a resize of the panel then leads to
    // PreviewPanel_Resize, which places that grid.
    previewPanel->installEventFilter(this);
    previewPanel->hide();
    auto* close = new QShortcut(QKeySequence(Qt::Key_Escape), previewPanel);
    // Escape closes the preview only while the focus is in the panel or one of its children, which
    // is why Command4_Click gives the focus to Command6.
    close->setContext(Qt::WidgetWithChildrenShortcut);
    connect(close, &QShortcut::activated, this, [this] { Image1_Click(0); });
}

// Fills the condition panel from top to bottom, with the caller's own widget between the office
// and the months. When yearInMiddle is true the year row is left out here, and the caller has to
// place Combo3 inside that widget.
void EnergyChartScreen::assemble(QWidget* middle, bool yearInMiddle) {
    auto* v = new QVBoxLayout(Picture1);
    auto* title = new QLabel(spec_.panelTitle, Picture1);
    EnergyDarkRed(title);
    v->addWidget(title);
    const auto row = [&](const QString& caption, QWidget* box) {
        auto* h = new QHBoxLayout;
        auto* label = new QLabel(caption, Picture1);
        label->setBuddy(box);
        h->addWidget(label);
        h->addWidget(box, 1);
        v->addLayout(h);
    };
    row(QStringLiteral("表具类型"), Combo1);
    row(QStringLiteral("管理处"), Combo2);
    v->addWidget(middle, 1);
    if (!yearInMiddle) row(spec_.yearLabel, Combo3);
    auto* months = new QHBoxLayout;
    auto* monthLabel = new QLabel(spec_.monthLabel, Picture1);
    monthLabel->setBuddy(Combo4);
    months->addWidget(monthLabel);
    months->addWidget(Combo4, 1);
    months->addWidget(new QLabel(QStringLiteral("至"), Picture1));
    months->addWidget(Combo5, 1);
    v->addLayout(months);
    v->addWidget(Command3);
}

void EnergyChartScreen::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    Form_Resize();
}

void EnergyChartScreen::Form_Resize() {
    const double w = PixelsToTwips(width()), h = PixelsToTwips(height());
    const double s = PixelsToTwips(StatusBar1->sizeHint().height());
    StatusBar1->setGeometry(0, height() - StatusBar1->sizeHint().height(), width(), StatusBar1->sizeHint().height());
    // Clamped at 0 because a window lower than its status bar would give a negative height.
    Picture1->setGeometry(EnergyPixels({0, 0, kConditionWidth, std::max(0.0, h - s)}));
    // The first call finds the rectangle null and gives it its starting position and size. Later
    // calls keep it, since the layout step only centres it.
    if (layout_.picture5.isNull()) layout_.picture5 = QRectF(0, 30, kTitleHolderWidth, spec_.titleHeight);
    layout_ = LayOutEnergyScreen(layout_, spec_.kind, w, h, s, spec_.exitMargin);
    Picture2->setGeometry(EnergyPixels(layout_.picture2));
    Picture3->setGeometry(EnergyPixels(layout_.picture3));
    Picture4->setGeometry(EnergyPixels(layout_.picture4));
    // Picture5 and Picture6 are children of Picture2, so their rectangles are relative to it and
    // not to the window. The grid lies in Picture3 in the same way.
    Picture5->setGeometry(EnergyPixels(layout_.picture5));
    Picture6->setGeometry(EnergyPixels(layout_.picture6));
    MSFlexGrid1->setGeometry(EnergyPixels(layout_.grid));
    Command1->move(TwipsToPixels(layout_.exitLeft), TwipsToPixels(105));
}

bool EnergyChartScreen::eventFilter(QObject* watched, QEvent* event) {
    if (watched == previewPanel) {
        // Converts the mouse position to twips for the drag handlers. The cast is valid only
        // because the lambda is called in the mouse event cases and not for other events.
        const auto twips = [event](auto handle) {
            const QPointF at = static_cast<QMouseEvent*>(event)->position() * PixelsToTwips(1);
            handle(at.x(), at.y());
        };
        switch (event->type()) {
        case QEvent::MouseButtonPress:
            twips([this](double x, double y) { PreviewPanel_MouseDown(x, y); });
            return true;
        case QEvent::MouseMove:
            twips([this](double x, double y) { PreviewPanel_MouseMove(x, y); });
            return true;
        case QEvent::MouseButtonRelease: PreviewPanel_MouseUp(); return true;
        // Breaks instead of returning true, so the resize event still goes on to the panel itself.
        case QEvent::Resize: PreviewPanel_Resize(); break;
        default: break;
        }
    } else if (watched == Image1) {
        if (event->type() == QEvent::MouseButtonPress) {
            Image1_MouseDown(0);
            return true;
        }
        if (event->type() == QEvent::MouseButtonRelease) {
            Image1_MouseUp(0);
            // Counts as a click only when the button is released over the picture; sliding off
            // before letting go cancels the close.
            if (Image1->rect().contains(static_cast<QMouseEvent*>(event)->position().toPoint())) Image1_Click(0);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void EnergyChartScreen::layOutGrid(FlexGrid& grid, const QString& header) {
    // Drops the result rows before the new header is set, so old values do not stand under new
    // columns.
    grid.setRows(1);
    grid.setFormatString(header);
    // Runs after the header is set, so that the loop counts the columns of the new layout.
    for (int c = 0; c < grid.cols(); ++c) grid.setFixedAlignment(c, FlexGrid::CenterCenter);
}

void EnergyChartScreen::设置统计表格() { layOutGrid(*MSFlexGrid1, openingHeader()); }
void EnergyChartScreen::设置预览表格() { layOutGrid(*MSFlexGrid2, openingHeader()); }
// Changes the main grid only; the preview takes over this header with the other cells when it is
// opened.
void EnergyChartScreen::设置月份表头(int start, int end) { layOutGrid(*MSFlexGrid1, monthHeader(start, end)); }

// Fills the year and month boxes and shows today's year and month. yearsLoaded() is called when
// the year is already shown but the month boxes are still empty, so it must not depend on the
// months.
void EnergyChartScreen::加载年月选项() {
    for (int y = 1996; y <= 2079; ++y) Combo3->addItem(QString::number(y));
    // The box shows the text, on its item where the list has one (a year after 2079 has none).
    const auto show = [](QComboBox* box, const QString& text) {
        // findText gives -1 for text that is not in the list. The index is then left alone and the
        // text is put straight into the editable box, so the year 2085 would be shown without an
        // item of its own.
        const int i = box->findText(text);
        if (i >= 0) box->setCurrentIndex(i);
        box->setCurrentText(text);
    };
    const QDate today = Today();
    show(Combo3, QString::number(today.year()));
    yearsLoaded();
    for (int m = 1; m <= 12; ++m) {
        Combo4->addItem(EnergyRun::MonthText(m));
        Combo5->addItem(EnergyRun::MonthText(m));
    }
    show(Combo4, EnergyRun::MonthText(today.month()));
    show(Combo5, EnergyRun::MonthText(today.month()));
}

void EnergyChartScreen::加载表具类型() {
    Combo1->clear();
    try {
        for (const MeterType& t : LoadMeterTypes(db_)) Combo1->addItem(t.name);
    } catch (const DbError& e) {
        errorBox(e);
    }
    if (Combo1->count() > 0) {
        Combo1->setCurrentIndex(0);
        // Setting the index from code does not send activated, so the handler for the first type
        // is called here. An empty list, as after a failed read, skips it.
        Combo1_Click();
    }
}

void EnergyChartScreen::加载管理处() {
    OfficeFilter filter;
    filter.kind = OfficeFilter::Kind::Residential;
    try {
        FillOfficeBox(db_, Combo2, filter);
    } catch (const DbError& e) {
        errorBox(e);
    }
}

void EnergyChartScreen::生成系列颜色() { palette_.generate(); }

void EnergyChartScreen::showLogin() {
    statusPanels[1]->setText(gUserName);
    statusPanels[3]->setText(gDeptName);
}

// Takes the screen's month rule as a function and gives back either a run or nothing, after
// telling the user. It fills only office, type, year and months; level, attributes, years, meters
// and load loss keep their defaults until the caller sets them.
std::optional<EnergyRun> EnergyChartScreen::takePanelRun(QString (*checkMonths)(int, int)) {
    // The months are read once, so the run holds exactly the values that were checked.
    const int start = startMonth(), end = endMonth();
    const QString refused = checkMonths(start, end);
    if (!refused.isEmpty()) {
        // A refused start ends here: message, busy label off, and the cursor back in the start
        // month.
        refuse(refused);
        showBusy(false);
        Combo4->setFocus();
        return std::nullopt;
    }
    EnergyRun run;
    run.office = officeCode();
    run.meterType = Combo1->currentText();
    run.year = Combo3->currentText();
    run.startMonth = start;
    run.endMonth = end;
    return run;
}

bool EnergyChartScreen::officeChosen() const { return Combo2->currentIndex() >= 0; }
QString EnergyChartScreen::officeCode() const { return OfficeCodeOf(Combo2->currentText()); }
int EnergyChartScreen::startMonth() const { return TypedWhole(Combo4->currentText()); }
int EnergyChartScreen::endMonth() const { return TypedWhole(Combo5->currentText()); }

void EnergyChartScreen::errorBox(const DbError& e) {
    MsgBox(ErrorDetailsText(e, QStringLiteral("错误号: %1 错误描述: %2")), kEnergyTitle,
           MsgIcon::Information);
}

void EnergyChartScreen::refuse(const QString& text) { MsgBox(text, kEnergyTitle, MsgIcon::Information); }

void EnergyChartScreen::showBusy(bool on) {
    // The export borrows this label for its own message, so the text is set again on each call.
    Label2->setText(kEnergyBusyText);
    Label2->setVisible(on);
    Label2->raise();
}

void EnergyChartScreen::hidePreview() { previewPanel->hide(); }

// Builds the chart data from the main grid and not from the run's table. leading is the number of
// columns before the first month: 2 for number and attribute, 3 when the year follows them. The
// rows must already be filled and coloured.
MonthChartData EnergyChartScreen::monthChartData(int leading, double maximum) const {
    MonthChartData d;
    d.maximum = maximum;
    for (int c = leading; c < MSFlexGrid1->cols(); ++c) d.monthHeaders << MSFlexGrid1->textMatrix(0, c);
    for (int r = 1; r < MSFlexGrid1->rows(); ++r) {
        MonthSeries s;
        if (leading > 2) s.year = MSFlexGrid1->textMatrix(r, 2);
        // The colour of a series is the background of its first month cell, which ties the chart
        // to the colouring of the grid.
        s.colour = MSFlexGrid1->cellBackColor(r, leading);
        for (int c = leading; c < MSFlexGrid1->cols(); ++c) s.values << MSFlexGrid1->textMatrix(r, c);
        d.rows << s;
    }
    return d;
}

// Opens the preview as a copy of the main grid with its own drawing of the chart. Nothing happens
// while the grid has only its header row or while the preview is already open.
void EnergyChartScreen::Command4_Click() {
    if (MSFlexGrid1->rows() <= 1) return;
    if (previewPanel->isVisible()) return;
    const double w = PixelsToTwips(width()), h = PixelsToTwips(height());
    const double s = PixelsToTwips(StatusBar1->sizeHint().height());
    // Four fifths of the height above the status bar: with h 12300 and s 300 this is 9600 twips.
    const double panelHeight = ((h - s) / 5) * 4;
    previewPanel->resize(TwipsToPixels(kPanelWidth), TwipsToPixels(panelHeight));
    previewPanel->move(TwipsToPixels((w - kPanelWidth) / 2), TwipsToPixels((h - panelHeight) / 2));
    FlexGrid& from = *MSFlexGrid1;
    FlexGrid& to = *MSFlexGrid2;
    // Has to match the columns in front of the months in the header: number, attribute and
    // compared year for year-on-year, the first two otherwise.
    const int leading = spec_.kind == EnergyScreenKind::YearOnYear ? 3 : 2;
    // Updates are off while the cells are copied, so the grid is not repainted for each of them.
    to.setUpdatesEnabled(false);
    to.setRows(from.rows());
    to.setCols(from.cols());
    for (int i = 0; i < from.rows(); ++i)
        for (int j = 0; j < from.cols(); ++j) {
            to.setTextMatrix(i, j, from.textMatrix(i, j));
            to.setCellBackColor(i, j, from.cellBackColor(i, j));
        }
    if (spec_.kind != EnergyScreenKind::Share)
        for (int j = 0; j < to.cols(); ++j) {
            if (j >= leading) to.setColAlignment(j, FlexGrid::RightCenter);
            to.setFixedAlignment(j, FlexGrid::CenterCenter);
        }
    // The widths depend on the copied texts, so this comes after the loop.
    GridAutoColWidthAll(to, this);
    to.setUpdatesEnabled(true);
    from.setRow(from.rows() - 1);
    from.setCol(from.cols() - 1);
    // Can be drawn before the panel is shown because the chart's size comes from kPreviewChart and
    // not from the window.
    drawChart(previewChart, true);
    previewPanel->show();
    previewPanel->raise();
    Command6->setFocus();
}

void EnergyChartScreen::PreviewPanel_Resize() {
    // The grid starts 30 twips below the chart, at 930 + 4830 + 30 = 5790. A panel of 9600 leaves
    // it 9600 - 5790 - 30 = 3780; a very low panel leaves 0 and not a negative height.
    const double top = kPreviewChart.top() + kPreviewChart.height() + 30;
    const double height = std::max(0.0, PixelsToTwips(previewPanel->height()) - top - 30);
    MSFlexGrid2->setGeometry(EnergyPixels({kPreviewChart.left(), top, kPreviewChart.width(), height}));
}

void EnergyChartScreen::Image1_Click(int index) {
    if (index == 0) previewPanel->hide();
}

void EnergyChartScreen::Image1_MouseDown(int) { Image1->setFrameShape(QFrame::Box); }
void EnergyChartScreen::Image1_MouseUp(int) { Image1->setFrameShape(QFrame::NoFrame); }

void EnergyChartScreen::PreviewPanel_MouseDown(double x, double y) {
    // Keeps the point inside the panel where it was grabbed, in twips; the move handler holds this
    // point under the pointer.
    拖动起点X = int(RoundHalfEven(x));
    拖动起点Y = int(RoundHalfEven(y));
    拖动中 = true;
}

void EnergyChartScreen::PreviewPanel_MouseMove(double x, double y) {
    if (!拖动中) return;
    // x is relative to the panel, which moves along, so x minus the start is just the step still
    // to be made. With the panel at 1500, a start of 300 and the pointer at 450, the new left edge
    // is 1650, and the pointer is then back at 300 within the panel.
    const double left = PixelsToTwips(previewPanel->x()) + x - 拖动起点X;
    const double top = PixelsToTwips(previewPanel->y()) + y - 拖动起点Y;
    previewPanel->move(TwipsToPixels(left), TwipsToPixels(top));
}

void EnergyChartScreen::PreviewPanel_MouseUp() { 拖动中 = false; }

void EnergyChartScreen::Command1_Click() { close(); }

// Prints what the preview holds: its title, its canvas and its grid. Cancelling the printer choice
// ends the step without a message.
void EnergyChartScreen::Command5_Click() {
    QPrinter printer(QPrinter::HighResolution);
    if (!ChoosePrinter(printer)) return;
    // A page without a valid layout or printable area is refused with its own message before any
    // printing starts.
    if (!printer.pageLayout().isValid() || printer.pageRect(QPrinter::Point).isEmpty()) {
        MsgBox(kEnergyPaperText, kEnergyTitle, MsgIcon::Information);
        return;
    }
    try {
        EnergyPrintout page;
        page.title = spec_.chartTitle;
        // The label lies inside its holder, so both tops are added to get the title's place in the
        // panel: 420 + 75 = 495 on the share screen.
        page.titleTop = spec_.holderTop + spec_.titleLabelTop;
        // Title, chart and grid are handed over with their panel positions in twips; chart and
        // grid are pointers to the live widgets' content and not copies.
        page.chart = &previewChart->canvas();
        page.chartTop = kPreviewChart.top();
        page.grid = MSFlexGrid2;
        PrintEnergyAnalysis(printer, page);
    } catch (const std::exception& e) {
        MsgBox(QStringLiteral("打印失败：") + QString::fromStdString(e.what()), kEnergyTitle, MsgIcon::Critical);
    }
}

// Writes the main grid and the preview's chart picture to a workbook. The path chosen by the user
// and a failed write both lead to a message, and the buttons come back at the end in either case.
void EnergyChartScreen::Command6_Click() {
    if (MSFlexGrid1->rows() <= 1) return;
    const QList<QPushButton*> buttons{Command2, Command3, Command4};
    // Keeps a new run or another preview from being started by these buttons while the grid is
    // being exported.
    for (QPushButton* b : buttons) b->setEnabled(false);
    const EnergyExport texts = exportOf();
    const QString proposed = QDir(ProgramFolder()).filePath(SafeFileName(texts.fileName) + QStringLiteral(".xlsx"));
    const QString chosen = ChooseSaveFile(QStringLiteral("导出Excel"), QStringLiteral("电子表 (*.xlsx *.xls)"), proposed);
    if (chosen.isEmpty()) {
        MsgBox(kEnergyExportCancelledText, kEnergyTitle, MsgIcon::Information);
    } else {
        Label2->setText(kEnergyExportingText);
        Label2->show();
        Label2->raise();
        // Lets the label be painted before the write blocks the window. User input is left out, so
        // a click cannot start another action in the middle of the export.
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        QString failure;
        try {
            WriteWorkbook(EnergyWorkbookPath(chosen), {BuildEnergySheet(*MSFlexGrid1, texts.spec, previewChart->canvas().toPng())});
        } catch (const XlsxError& e) {
            // The text is kept and shown later, after the label is hidden and the grid's current
            // cell is set, so success and failure share the same clean-up.
            failure = e.text();
        }
        Label2->hide();
        // Gives the shared label its usual text back.
        Label2->setText(kEnergyBusyText);
        MSFlexGrid1->setRow(MSFlexGrid1->rows() - 1);
        MSFlexGrid1->setCol(1);
        if (failure.isEmpty()) MsgBox(texts.doneText, kEnergyTitle, MsgIcon::Information);
        else MsgBox(QStringLiteral("导出失败：") + failure, kEnergyTitle, MsgIcon::Critical);
    }
    for (QPushButton* b : buttons) b->setEnabled(true);
}
