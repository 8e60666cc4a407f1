/*
 * Lets the user tick meters in a tree and shows the shares of their energy use in a grid and a
 * pie. Combo2_Click rebuilds the tree together with nodes_, the flat list in which Command3_Click
 * looks for ticks. Command3_Click checks the ticked levels, completes an EnergyRun and hands it to
 * 能耗占比分析, which queries the database and fills MSFlexGrid1. 绘制饼图 reads names, shares and colour
 * entries back from that grid, so the grid must be filled before a chart is drawn.
 */
#include "meters/energy_share_form.h"
#include "common/db.h"
#include "common/flex_grid.h"
#include "common/forms.h"
#include "meters/energy_canvas.h"
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
// ImageList1: 1 the meter type, 2 a first-level meter in use, 3 a lower meter in use,
// 4 a meter out of use.
const QIcon& ShareTreeIcon(int picture) {
    // Built on the first call and then shared; pixmaps need the running QGuiApplication, so this
    // cannot be a namespace-level constant.
    static const QList<QIcon> icons = [] {
        QList<QIcon> out;
        const QColor colours[4] = {QColor(70, 110, 180), QColor(40, 150, 60), QColor(60, 160, 200), QColor(150, 150, 150)};
        for (const QColor& c : colours) {
            QPixmap pm(16, 16);
            pm.fill(Qt::transparent);
            QPainter p(&pm);
            p.setRenderHint(QPainter::Antialiasing);
            p.setBrush(c);
            p.setPen(c.darker(140));
            p.drawRoundedRect(QRectF(2.5, 2.5, 11, 11), 3, 3);
            out << QIcon(pm);
        }
        return out;
    }();
    // Pictures count from 1 and the list from 0; a number outside 1 to 4 takes the nearest icon.
    return icons[std::clamp(picture, 1, 4) - 1];
}
}  // namespace

frm能耗分析统计图表::frm能耗分析统计图表(Db& db, QWidget* parent) : EnergyChartScreen(db, EnergyScreenSpecOf(EnergyScreenKind::Share), parent) {
    auto* frame = new QGroupBox(QStringLiteral("请勾选表具"), Picture1);
    frame->setObjectName(QStringLiteral("Frame1"));
    auto* v = new QVBoxLayout(frame);
    Check1 = new QCheckBox(QStringLiteral("含负载损耗"), frame);
    Check1->setObjectName(QStringLiteral("Check1"));
    v->addWidget(Check1, 0, Qt::AlignRight);
    TreeView1 = new QTreeWidget(frame);
    TreeView1->setObjectName(QStringLiteral("TreeView1"));
    TreeView1->setHeaderHidden(true);
    // A long meter name scrolls into view rather than being cut.
    TreeView1->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    TreeView1->header()->setStretchLastSection(false);
    v->addWidget(TreeView1, 1);
    assemble(frame, false);
    setTabOrder(Combo2, Check1);
    setTabOrder(Check1, TreeView1);
    setTabOrder(TreeView1, Combo3);
    connect(TreeView1, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* node, int column) {
        if (column == 0) TreeView1_NodeCheck(node);
    });
    Form_Load();
}

void frm能耗分析统计图表::Form_Load() {
    showLogin();
    生成系列颜色();
    设置统计表格();
    设置预览表格();
    加载年月选项();
    加载表具类型();
    加载管理处();
    Combo2_Click();
}

QString frm能耗分析统计图表::openingHeader() const { return ShareOpeningHeader(); }
QString frm能耗分析统计图表::monthHeader(int start, int end) const { return ShareMonthHeader(start, end); }

void frm能耗分析统计图表::Combo2_Click() {
    // Setting data and check states below would otherwise send itemChanged to TreeView1_NodeCheck
    // while the tree is half built.
    const QSignalBlocker block(TreeView1);
    TreeView1->clear();
    // clear() has deleted the items, so the pointers kept here must go as well.
    nodes_.clear();
    auto* root = new QTreeWidgetItem(TreeView1, {Combo1->currentText()});
    root->setData(0, kKeyRole, QStringLiteral("Root"));
    root->setData(0, kPictureRole, 1);
    root->setIcon(0, ShareTreeIcon(1));
    root->setFlags(root->flags() | Qt::ItemIsUserCheckable);
    root->setCheckState(0, Qt::Unchecked);
    // Without a meter type or an office the tree stays at its bare root.
    if (Combo1->currentIndex() < 0 || !officeChosen()) return;
    QList<EnergyTreeMeter> meters;
    try {
        meters = LoadEnergyMeterTree(db_, officeCode(), Combo1->currentText());
    } catch (const DbError& e) {
        errorBox(e);
        return;
    }
    QHash<QString, QTreeWidgetItem*> byNumber;
    for (const EnergyTreeMeter& m : meters) {
        // A meter whose master is missing (or not one level up) stands at the top.
        QTreeWidgetItem* parent = root;
        if (m.level > 1) {
            QTreeWidgetItem* master = byNumber.value(m.master);
            // The master is found only if it came earlier in the list, so the load order matters:
            // a level 3 meter goes under its master only when that one is already added with level
            // 2.
            if (master && master->data(0, kLevelRole).toInt() == m.level - 1) parent = master;
        }
        const int picture = !m.inUse ? 4 : m.level == 1 ? 2 : 3;
        auto* node = new QTreeWidgetItem(parent, {m.nodeText()});
        // The level precedes the number: level 2 and number 0105 give the key L20105.
        node->setData(0, kKeyRole, QStringLiteral("L") + QString::number(m.level) + m.number);
        node->setData(0, kLevelRole, m.level);
        node->setData(0, kPictureRole, picture);
        node->setData(0, kNumberRole, m.number);
        node->setIcon(0, ShareTreeIcon(picture));
        node->setFlags(node->flags() | Qt::ItemIsUserCheckable);
        node->setCheckState(0, Qt::Unchecked);
        byNumber.insert(m.number, node);
        nodes_ << node;
    }
    root->setExpanded(true);
}

// The root stands for the meter type and is no meter, so a tick on it is taken back at once.
void frm能耗分析统计图表::TreeView1_NodeCheck(QTreeWidgetItem* node) {
    if (node->data(0, kKeyRole).toString() != QLatin1String("Root") || node->checkState(0) == Qt::Unchecked) return;
    // Unticking changes the item again; the blocker keeps that from calling this handler a second
    // time.
    const QSignalBlocker block(TreeView1);
    node->setCheckState(0, Qt::Unchecked);
}

void frm能耗分析统计图表::Command3_Click() {
    if (!officeChosen()) return;
    hidePreview();
    QList<TickedMeter> ticked;
    for (QTreeWidgetItem* n : std::as_const(nodes_))
        if (n->checkState(0) == Qt::Checked)
            ticked << TickedMeter{n->data(0, kLevelRole).toInt(), n->data(0, kNumberRole).toString()};
    const LevelCheck check = CheckTickedLevels(ticked);
    if (!check.problem.isEmpty()) {
        refuse(check.problem);
        return;
    }
    // Stored once the level check has passed, so a refused start leaves the previous condition in
    // place.
    表具条件_ = check.meters;
    std::optional<EnergyRun> run = takePanelRun(&CheckMonthRange);
    if (!run) return;
    run->meters = 表具条件_;
    run->loadLoss = Check1->isChecked();
    // 能耗占比分析 ends the busy display itself, after success and after a DbError alike.
    showBusy(true);
    BusyCursor busy;
    if (!能耗占比分析(*run)) return;
    绘制饼图(Picture6, 1);
}

bool frm能耗分析统计图表::能耗占比分析(const EnergyRun& run) {
    ShareTable table;
    try {
        // The query runs before the grid or run_ is touched, so a DbError leaves both as they
        // were.
        table = RunShareAnalysis(db_, run);
    } catch (const DbError& e) {
        showBusy(false);
        errorBox(e);
        return false;
    }
    run_ = run;
    设置月份表头(run.startMonth, run.endMonth);
    FlexGrid& g = *MSFlexGrid1;
    g.setUpdatesEnabled(false);
    // One row more than the data, for the header in row 0; data row i stands in grid row i + 1.
    g.setRows(int(table.rows.size()) + 1);
    for (int i = 0; i < table.rows.size(); ++i) {
        const int r = i + 1;
        g.setTextMatrix(r, 0, QString::number(r));
        g.setTextMatrix(r, 1, table.rows[i].name);
        g.setTextMatrix(r, 2, table.rows[i].value);
        g.setTextMatrix(r, 3, table.rows[i].share);
        // The last row is the total and gets no colour. The entry drawn is kept as row data, from
        // which 绘制饼图 gives the slice the colour of its row.
        if (table.shared && r < g.rows() - 1) {
            const int k = DrawColourEntry(kShareColourRange);
            g.setRowData(r, k);
            for (int c = 1; c <= 3; ++c) g.setCellBackColor(r, c, palette_.colour(k));
        }
    }
    g.setUpdatesEnabled(true);
    showBusy(false);
    return true;
}

void frm能耗分析统计图表::绘制饼图(ChartPicture* picture, int scale) {
    QList<PieSlice> slices;
    // Starts after the header and stops before the total, so a grid of 6 rows gives the slices of
    // rows 1 to 4.
    for (int r = 1; r < MSFlexGrid1->rows() - 1; ++r)
        slices << PieSlice{MSFlexGrid1->textMatrix(r, 1), MSFlexGrid1->textMatrix(r, 3), MSFlexGrid1->rowData(r).toInt()};
    ChartCanvas canvas = picture->newCanvas();
    DrawPieChart(canvas, slices, palette_, scale);
    picture->setCanvas(canvas);
    Picture6->show();
}

// The preview is drawn at twice the scale of the screen's chart.
void frm能耗分析统计图表::drawChart(ChartPicture* picture, bool preview) { 绘制饼图(picture, preview ? 2 : 1); }

