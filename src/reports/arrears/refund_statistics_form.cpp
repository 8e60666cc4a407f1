/*
 * Lets the user pick an office, a charge item and two days, runs the refund statistics on them and
 * prints the grid. Command1_Click checks the input, freezes it in a Run and hands it to the
 * runner; the completion handler stores it in run_ and fills the grid. A change to one of the
 * choices drops run_ and the rows again, so printing works from a result that matches its
 * subtitle.
 */
#include "reports/arrears/refund_statistics_form.h"
#include "reports/frame/report_screen.h"
#include "common/clock.h"
#include "common/db.h"
#include "common/flex_grid.h"
#include "common/forms.h"
#include "common/grid_export.h"
#include "common/offices.h"
#include "common/session.h"
#include "common/ui_services.h"
#include "common/values.h"
#include "reports/frame/report_lists.h"
#include "reports/frame/statistics_grid.h"
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QStatusBar>
#include <QVBoxLayout>

namespace {
// Stands at index 0 of Combo2 and carries no code. Command1_Click tells it from a real item by
// that position, so it must stay the first entry.
const QString kAllItems = QStringLiteral("全部项目（默认）");
}  // namespace

frm退款情况统计::frm退款情况统计(Db& db, QWidget* parent) : ReportScreen(db, QStringLiteral("退款情况统计"), parent) {
    setFixedSize(TwipsToPixels(8355), TwipsToPixels(5625));
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    auto* top = new QHBoxLayout;
    root->addLayout(top);
    Combo1 = ReportNamed(new QComboBox(this), QStringLiteral("Combo1"));
    Combo2 = ReportNamed(new QComboBox(this), QStringLiteral("Combo2"));
    for (const auto& [caption, box] : {std::pair<QString, QComboBox*>{QStringLiteral("管理处(所)"), Combo1},
                                       {QStringLiteral("收费项目"), Combo2}}) {
        auto* label = new QLabel(caption, this);
        label->setBuddy(box);
        top->addWidget(label);
        top->addWidget(box, 1);
    }
    MSFlexGrid1 = ReportGrid(this, QStringLiteral("MSFlexGrid1"), kRefundStatisticsFormat);
    root->addWidget(MSFlexGrid1, 1);
    auto* bottom = new QHBoxLayout;
    root->addLayout(bottom);
    auto* dates = new QLabel(QStringLiteral("统计日期"), this);
    Text1[0] = ReportNamed(new QLineEdit(this), QStringLiteral("Text1_0"));
    Text1[1] = ReportNamed(new QLineEdit(this), QStringLiteral("Text1_1"));
    dates->setBuddy(Text1[0]);
    Command1 = ReportNamed(new QPushButton(QStringLiteral("统计"), this), QStringLiteral("Command1"));
    Command2 = ReportNamed(new QPushButton(QStringLiteral("打印"), this), QStringLiteral("Command2"));
    auto* to = new QLabel(QStringLiteral("至"), this);
    for (QWidget* w : std::initializer_list<QWidget*>{dates, Text1[0], to, Text1[1], Command1, Command2}) bottom->addWidget(w);
    bottom->addStretch(1);
    QStatusBar* bar = makePlainStatusBar(StatusPanel, 4, {1, 0, 0, 0});
    ShowClockIn(StatusPanel[2], QStringLiteral("yyyy-MM-dd"));
    ShowClockIn(StatusPanel[3], QStringLiteral("HH:mm"));
    setRunMessagePanel(StatusPanel[0]);
    root->addWidget(bar);

    QWidget* order[] = {Combo1, Combo2, Text1[0], Text1[1], Command1, Command2, stopButton(), MSFlexGrid1};
    // Links each widget to the one before it, so the array's order is the tab order.
    for (size_t i = 1; i < std::size(order); ++i) setTabOrder(order[i - 1], order[i]);
    for (QLineEdit* t : Text1) EnterMovesFocus(t);
    runner()->setLockedWhileRunning({Command1, Command2, Combo1, Combo2, Text1[0], Text1[1]});
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    OfferExportOnRightButton(MSFlexGrid1, [this] { ShowGridExport(MSFlexGrid1, QString(), QString(), QString(), this); });
    Form_Load();
    // Set up after Form_Load has filled the boxes and days, so the callback is not yet in place
    // during that first filling.
    clearOnChoice({Combo1, Combo2, Text1[0], Text1[1]}, [this] {
        // Without a run Command2_Click returns at once, so a cleared grid cannot be printed under
        // the subtitle of an earlier result. One row is left in the grid, its header.
        run_.reset();
        MSFlexGrid1->setRows(1);
        StatusPanel[0]->clear();
    });
}

void frm退款情况统计::Form_Load() {
    CenterForm(this);
    try {
        // With the all-offices right the offices in service; else the department's, ended or not.
        QList<ReportCode> offices;
        for (const OfficeEntry& o : LoadOffices(db_, {OfficeFilter::Kind::ResidentialOrMixed, gAllOffices}))
            offices << ReportCode{o.code, o.name};
        FillOfficeCombo(Combo1, offices);
        Combo2->clear();
        Combo2->addItem(kAllItems);
        // Items with an end date are left out here, so refunds of such an item appear under the
        // first entry with an empty item name. Each entry shows code, space, name and carries the
        // trimmed code as data; Command1_Click takes both apart again.
        QSqlQuery q = db_.exec(QStringLiteral("SELECT DH, XM FROM SETUPSFXM WHERE DH IS NOT NULL "
                                              "AND (终止日期 IS NULL OR 终止日期 = '') ORDER BY DH, ID"));
        while (q.next()) Combo2->addItem(TextOf(q.value(0)).trimmed() + u' ' + TextOf(q.value(1)), TextOf(q.value(0)).trimmed());
        Combo2->setCurrentIndex(0);
    } catch (const DbError& e) {
        // A failed load is reported and the method goes on, so both days are still filled in.
        ShowError(e.number(), QStringLiteral("Form_Load"), windowTitle());
    }
    const QString today = Today().toString(QStringLiteral("yyyy/MM/dd"));
    Text1[0]->setText(today);
    Text1[1]->setText(today);
}

void frm退款情况统计::Command1_Click() {
    if (runner()->running()) return;
    QDate days[2];
    for (int i = 0; i < 2; ++i) {
        // The days are free text, so each is parsed before anything runs; the first bad one gets
        // the focus and ends the attempt.
        days[i] = ParseDate(Text1[i]->text());
        if (!days[i].isValid()) {
            MsgBox(QStringLiteral("非法日期"), kAppTitle);
            Text1[i]->setFocus();
            return;
        }
    }
    if (Combo1->currentIndex() < 0) {
        MsgBox(QStringLiteral("请选择管理处"), kAppTitle);
        return;
    }
    Run run;
    run.refunds.office = OfficeChoice(Combo1);
    run.refunds.item = Combo2->currentIndex() > 0 ? Combo2->currentData().toString() : QString();
    // Starts at 1 to pass over the entry for all items. The name is what follows the first space,
    // so a name with spaces of its own stays whole: "05 A B" gives "A B".
    for (int i = 1; i < Combo2->count(); ++i)
        run.refunds.itemList << ReportCode{Combo2->itemData(i).toString(), Combo2->itemText(i).section(u' ', 1)};
    run.refunds.dates = {days[0], days[1]};
    // The texts are kept as they stood at the start, and the print subtitle is built from them
    // rather than from the boxes.
    run.officeText = Combo1->currentText();
    run.itemText = Combo2->currentText();
    run.fromText = Text1[0]->text();
    run.toText = Text1[1]->text();
    StatusPanel[0]->setText(QStringLiteral("正在统计，请稍等。。。。。。"));
    std::optional<ReportTable> table;

    // The work gets its own copy of the input and does not reach into the window's widgets.
    const RefundRun refunds = run.refunds;
    runner()->start<ReportTable>(
        db_, [refunds](Db& db, ReportProgress& p) { return ListRefunds(db, refunds, &p); },
        [=, this](ReportTable&& tableDone) mutable {
            table = std::move(tableDone);
            if (!table) return;
            // Stored on success and not before, together with the grid it describes. After a
            // database error run_ keeps the value it had.
            run_ = run;
            ShowReportTable(*MSFlexGrid1, std::make_shared<const ReportTable>(std::move(*table)), this);
            StatusPanel[0]->setText(QStringLiteral("统计完成！"));
        },
        [=](const DbError& e) {
            ShowErrorBrief(e);
            return;
        });
}

void frm退款情况统计::Command2_Click() {
    if (!run_) return;
    // Reads run_ alone, so the printed office, days and item are those the rows were counted with.
    const QString subtitle = QStringLiteral("管理处：") + run_->officeText + QStringLiteral("  统计日期：") + run_->fromText +
                             u'-' + run_->toText + QStringLiteral("  收费项目：") + run_->itemText;
    try {
        PrintRuledGrid(*MSFlexGrid1, QStringLiteral("退款情况统计"), subtitle, this);
    } catch (const std::exception& e) {
        MsgBox(QString::fromUtf8(e.what()), kAppTitle, MsgIcon::Information);
    }
}
