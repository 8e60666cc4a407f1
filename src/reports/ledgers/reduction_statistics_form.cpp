/*
 * Lays out the choices for a statistic of reduced receivables on the left and a headed grid on the
 * right. The constructor creates its controls first, then links the tab order, and calls Form_Load
 * last, because that call fills the combo box, the item tree and the two date fields. After that
 * the one interaction wired here is the select-all box, which passes its state on to the item
 * tree.
 */
#include "reports/ledgers/reduction_statistics_form.h"
#include "common/clock.h"
#include "common/db.h"
#include "common/flex_grid.h"
#include "common/forms.h"
#include "common/offices.h"
#include "common/ui_services.h"
#include "common/values.h"
#include "standards/graded_tree_widget.h"
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSqlQuery>
#include <QTreeWidget>
#include <QVBoxLayout>

frmrpt减免情况统计::frmrpt减免情况统计(Db& db, QWidget* parent) : ReportScreen(db, QStringLiteral("减免情况统计"), parent) {
    resize(TwipsToPixels(13000), TwipsToPixels(8000));
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    auto* body = new QHBoxLayout;
    root->addLayout(body, 1);
    Frame1 = ReportNamed(new QGroupBox(QStringLiteral("管理项目"), this), QStringLiteral("Frame1"));
    Frame1->setMinimumWidth(TwipsToPixels(3435));
    auto* left = new QVBoxLayout(Frame1);
    Combo1 = ReportNamed(new QComboBox(Frame1), QStringLiteral("Combo1"));
    left->addWidget(Combo1);
    auto* itemsHead = new QHBoxLayout;
    Label3 = ReportNamed(new QLabel(QStringLiteral("收费项目"), Frame1), QStringLiteral("Label3"));
    Check2 = ReportNamed(new QCheckBox(QStringLiteral("全选"), Frame1), QStringLiteral("Check2"));
    itemsHead->addWidget(Label3);
    itemsHead->addStretch();
    itemsHead->addWidget(Check2);
    left->addLayout(itemsHead);
    TreeView1 = ReportNamed(new QTreeWidget(Frame1), QStringLiteral("TreeView1"));
    TreeView1->setHeaderHidden(true);
    left->addWidget(TreeView1, 1);
    Picture1 = ReportNamed(new QWidget(Frame1), QStringLiteral("Picture1"));
    auto* choices = new QGridLayout(Picture1);
    // Captions 0 and 3 have text, and only those two labels get a place in the layout below; the
    // index also gives the object names Label1_0 to Label1_3.
    const QString captions[4] = {QStringLiteral("收款截止日期"), QString(), QString(), QStringLiteral("应收截止年月")};
    for (int i = 0; i < 4; ++i) Label1[i] = ReportNamed(new QLabel(captions[i], Picture1), QStringLiteral("Label1_%1").arg(i));
    DTPicker1 = ReportNamed(new ReportDateEdit(Picture1), QStringLiteral("DTPicker1"));
    DTPicker2 = ReportNamed(new ReportDateEdit(Picture1), QStringLiteral("DTPicker2"));
    // Shows year and month only, but the field still holds a full date: 15 March 2024 reads 202403
    // and its day stays 15.
    DTPicker2->setDisplayFormat(QStringLiteral("yyyyMM"));
    Label1[0]->setBuddy(DTPicker1);
    Label1[3]->setBuddy(DTPicker2);
    choices->addWidget(Label1[0], 0, 0);
    choices->addWidget(DTPicker1, 0, 1);
    choices->addWidget(Label1[3], 1, 0);
    choices->addWidget(DTPicker2, 1, 1);
    Command1 = ReportNamed(new QPushButton(QStringLiteral("统计"), Picture1), QStringLiteral("Command1"));
    Command2 = ReportNamed(new QPushButton(QStringLiteral("导出EXCEL"), Picture1), QStringLiteral("Command2"));
    Command3 = ReportNamed(new QPushButton(QStringLiteral("退出"), Picture1), QStringLiteral("Command3"));
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {Command1, Command2, Command3}) buttons->addWidget(b);
    choices->addLayout(buttons, 2, 0, 1, 2);
    left->addWidget(Picture1);
    body->addWidget(Frame1);

    auto* right = new QVBoxLayout;
    Label2 = ReportNamed(new QLabel(QStringLiteral("应收帐款减免情况表"), this), QStringLiteral("Label2"));
    QFont heiTi(QStringLiteral("黑体"));
    heiTi.setPointSizeF(10.5);
    Label2->setFont(heiTi);
    Label2->setAlignment(Qt::AlignCenter);
    right->addWidget(Label2);
    MSFlexGrid1 = ReportGrid(this, QStringLiteral("MSFlexGrid1"), QStringLiteral("<序|地址    |业主|建筑面积|月应收|"));
    MSFlexGrid1->setRows(2);
    right->addWidget(MSFlexGrid1, 1);
    body->addLayout(right, 1);
    root->addWidget(makeStatusBar(StatusPanel));
    stopButton()->hide();
    progressBar()->hide();

    QWidget* order[] = {Combo1, Check2, TreeView1, DTPicker1, DTPicker2, Command1, Command2, Command3, MSFlexGrid1};
    // setTabOrder links two widgets at a time, so the nine controls need eight calls, each
    // starting where the last one ended.
    for (size_t i = 1; i < std::size(order); ++i) setTabOrder(order[i - 1], order[i]);
    // clicked reports user clicks only; a setChecked from code would not re-tick the tree.
    connect(Check2, &QCheckBox::clicked, this, [this] { Check2_Click(); });
    maximizeWhenActive();
    Form_Load();
}

void frmrpt减免情况统计::Form_Load() {
    try {
        // The lambda runs at once and reduces each loaded office to its code and name, the form
        // the combo box is filled from.
        FillOfficeCombo(Combo1, [this] {
            QList<ReportCode> offices;
            for (const OfficeEntry& o : LoadOffices(db_, {OfficeFilter::Kind::ResidentialOrMixed, false}))
                offices << ReportCode{o.code, o.name};
            return offices;
        }());
        FillItemTree(TreeView1, LoadEveryChargeItem(db_));
    } catch (const DbError& e) {
        // A failure in the second load leaves the offices already in the combo box, and the return
        // skips the two date settings below.
        MsgBox(e.text(), kAppTitle, MsgIcon::Information);
        return;
    }
    DTPicker1->setDate(Today());
    DTPicker2->setDate(Today());
}

// Works one way only: ticking single items leaves the box as it is.
void frmrpt减免情况统计::Check2_Click() { TickAllNodes(TreeView1, Check2->isChecked()); }
