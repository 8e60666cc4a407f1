/*
 * Builds the screen that collects offices, reduction natures and a date range, runs the query
 * through the report runner and shows its rows in a grid. The constructor creates and connects the
 * widgets, loads the lists and only then attaches the handler that clears an outdated result.
 * Command1_Click turns the choices into a SignoffReductionRun; when the rows arrive, that run is
 * stored in run_ and the grid is filled. The export takes its date line from run_, and a changed
 * choice empties run_ and the grid together.
 */
#include "reports/ledgers/signoff_reductions_form.h"
#include "common/clock.h"
#include "common/flex_grid.h"
#include "common/forms.h"
#include "common/grid_export.h"
#include "common/offices.h"
#include "common/ui_services.h"
#include "reports/frame/report_lists.h"
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

frm签报情况统计::frm签报情况统计(Db& db, QWidget* parent) : ReportScreen(db, QStringLiteral("签报情况统计"), parent) {
    // A twip is 1/1440 inch, so at 96 dpi these sizes come to 1000 by 600 pixels.
    resize(TwipsToPixels(15000), TwipsToPixels(9000));
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    auto* body = new QHBoxLayout;
    root->addLayout(body, 1);

    Frame1 = ReportNamed(new QGroupBox(QStringLiteral("选择管理项目"), this), QStringLiteral("Frame1"));
    Frame1->setMinimumWidth(TwipsToPixels(3435));
    auto* left = new QVBoxLayout(Frame1);
    Check1 = ReportNamed(new QCheckBox(QStringLiteral("全选"), Frame1), QStringLiteral("Check1"));
    left->addWidget(Check1, 0, Qt::AlignRight);
    List1 = ReportNamed(new QListWidget(Frame1), QStringLiteral("List1"));
    left->addWidget(List1, 1);
    Picture1 = ReportNamed(new QWidget(Frame1), QStringLiteral("Picture1"));
    auto* choices = new QGridLayout(Picture1);
    const QString captions[5] = {QStringLiteral("减免日期"), QString(), QString(), QString(), QStringLiteral("减免性质")};
    // Labels 0 and 4 get a caption and a place in the layout; 1 to 3 get neither, but are created
    // so that no element of Label1 is left uninitialized.
    for (int i = 0; i < 5; ++i) Label1[i] = ReportNamed(new QLabel(captions[i], Picture1), QStringLiteral("Label1_%1").arg(i));
    List2 = ReportNamed(new QListWidget(Picture1), QStringLiteral("List2"));
    Check2 = ReportNamed(new QCheckBox(QStringLiteral("全选"), Picture1), QStringLiteral("Check2"));
    DTPicker1 = ReportNamed(new ReportDateEdit(Picture1), QStringLiteral("DTPicker1"));
    DTPicker2 = ReportNamed(new ReportDateEdit(Picture1), QStringLiteral("DTPicker2"));
    Check3 = ReportNamed(new QCheckBox(QStringLiteral(" 含无减免性质签报"), Picture1), QStringLiteral("Check3"));
    Command1 = ReportNamed(new QPushButton(QStringLiteral("统计"), Picture1), QStringLiteral("Command1"));
    Command2 = ReportNamed(new QPushButton(QStringLiteral("导出EXCEL"), Picture1), QStringLiteral("Command2"));
    Command3 = ReportNamed(new QPushButton(QStringLiteral("退出"), Picture1), QStringLiteral("Command3"));
    Label1[4]->setBuddy(List2);
    Label1[0]->setBuddy(DTPicker1);
    choices->addWidget(Label1[4], 0, 0);
    choices->addWidget(Check2, 0, 2, Qt::AlignRight);
    choices->addWidget(List2, 1, 0, 1, 3);
    choices->addWidget(Label1[0], 2, 0);
    choices->addWidget(DTPicker1, 3, 0, 1, 3);
    choices->addWidget(new QLabel(QStringLiteral("至"), Picture1), 4, 0, Qt::AlignRight);
    choices->addWidget(DTPicker2, 4, 1, 1, 2);
    choices->addWidget(Check3, 5, 0, 1, 3);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {Command1, Command2, Command3}) buttons->addWidget(b);
    choices->addLayout(buttons, 6, 0, 1, 3);
    left->addWidget(Picture1);
    body->addWidget(Frame1);

    auto* right = new QVBoxLayout;
    Label2 = ReportNamed(new QLabel(QStringLiteral("签报情况一览表"), this), QStringLiteral("Label2"));
    QFont heiTi(QStringLiteral("黑体"));
    heiTi.setPointSizeF(10.5);
    Label2->setFont(heiTi);
    Label2->setAlignment(Qt::AlignCenter);
    right->addWidget(Label2);
    MSFlexGrid1 = ReportGrid(this, QStringLiteral("MSFlexGrid1"), kSignoffReductionFormat);
    QFont songTi(QStringLiteral("宋体"));
    songTi.setPointSize(9);
    MSFlexGrid1->setFont(songTi);
    MSFlexGrid1->setRows(2);
    right->addWidget(MSFlexGrid1, 1);
    body->addLayout(right, 1);
    root->addWidget(makeStatusBar(StatusPanel));

    // Tab order is set pairwise from this array: 12 widgets give 11 calls. A new input has to be
    // entered here at its place, or it falls outside the chain.
    QWidget* order[] = {Check1, List1, List2, Check2, DTPicker1, DTPicker2, Check3, Command1, Command2, Command3,
                        stopButton(), MSFlexGrid1};
    for (size_t i = 1; i < std::size(order); ++i) setTabOrder(order[i - 1], order[i]);
    // Frame1 holds both lists, the check boxes and the dates, so this one entry covers all the
    // choices a run was started with.
    runner()->setLockedWhileRunning({Command1, Command2, Frame1});

    // clicked comes from the user and not from setChecked, so code that sets the box to match the
    // list does not tick or untick the whole list in turn.
    connect(Check1, &QCheckBox::clicked, this, [this] { TickAll(List1, Check1->isChecked()); });
    connect(Check2, &QCheckBox::clicked, this, [this] { TickAll(List2, Check2->isChecked()); });
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    connect(Command3, &QPushButton::clicked, this, [this] { close(); });
    maximizeWhenActive();
    // The lists and dates are filled before the two calls below attach their handlers, so the
    // initial fill does not count as a choice by the user.
    Form_Load();
    selectAllFollows({{Check1, List1}, {Check2, List2}});
    clearOnChoice({Check1, List1, List2, Check2, DTPicker1, DTPicker2, Check3}, [this] {
        run_.reset();
        MSFlexGrid1->clearSpans();
        // Going down to one row first drops the old data; going straight to two would keep the
        // first data row. The second call brings back one blank row under the header, as at the
        // start.
        MSFlexGrid1->setRows(1);
        MSFlexGrid1->setRows(2);
        StatusPanel[4]->clear();
    });
}

void frm签报情况统计::Form_Load() {
    try {
        QList<ReportCode> offices;
        for (const OfficeEntry& o : LoadOffices(db_, {OfficeFilter::Kind::ResidentialOrMixed, false}))
            offices << ReportCode{o.code, o.name};
        FillTickList(List1, offices);
        QList<ReportCode> natures;
        // The nature's text itself serves as the code and the name stays empty, so
        // TickedCodes(List2) later yields the texts that the run filters by.
        for (const QString& n : LoadReductionNatures(db_)) natures << ReportCode{n, QString()};
        FillTickList(List2, natures);
    } catch (const DbError& e) {
        // If the offices load but the natures fail, List1 is filled and List2 stays empty;
        // Command1_Click then stops at its nature check.
        MsgBox(e.text(), kAppTitle, MsgIcon::Information);
        return;
    }
    DTPicker1->setDate(Today());
    DTPicker2->setDate(Today());
}

void frm签报情况统计::Command1_Click() {
    // The method is public, so it can be called without the locked button; this keeps a second run
    // from starting during the first.
    if (runner()->running()) return;
    StatusPanel[4]->setText(QStringLiteral("请稍候，正在进行统计！"));
    SignoffReductionRun run;
    run.offices = TickedCodes(List1);
    if (run.offices.isEmpty()) {
        MsgBox(QStringLiteral("您没有选择管理项目，无法进行统计！"));
        return;
    }
    run.natures = TickedCodes(List2);
    // At least one nature is required even when Check3 is ticked; that box adds documents without
    // a nature to the ticked ones and does not replace them.
    if (run.natures.isEmpty()) {
        MsgBox(QStringLiteral("您没有选择减免性质，无法进行统计！"));
        return;
    }
    // Equal dates pass and give a range of one day.
    if (DTPicker1->date() > DTPicker2->date()) {
        MsgBox(QStringLiteral("起始日期不能大于结束日期！"));
        return;
    }
    run.withoutNature = Check3->isChecked();
    run.dates = {DTPicker1->date(), DTPicker2->date()};
    // The query gets its own copy of run and uses the Db handed in by the runner, not db_, so it
    // reads no widget or member of the screen.
    runner()->start<std::vector<SignoffReductionRow>>(
        db_, [run](Db& db, ReportProgress& p) { return ListSignoffReductions(db, run, &p); },
        [=, this](std::vector<SignoffReductionRow>&& rowsDone) mutable {
            std::optional<std::vector<SignoffReductionRow>> rows(std::move(rowsDone));
            try {
                if (!rows) return;
                // Stored only once rows have arrived, so run_ describes a delivered result and not
                // merely a requested one.
                run_ = run;
                ShowReportTable(*MSFlexGrid1, std::make_shared<const ReportTable>(SignoffReductionTable(*rows)), this);
                StatusPanel[4]->setText(QStringLiteral("统计完成！"));
            } catch (const DbError& e) {
                MsgBox(e.text(), kAppTitle, MsgIcon::Information);
            }
        },
        [=](const DbError& e) { MsgBox(e.text(), kAppTitle, MsgIcon::Information); });
}

void frm签报情况统计::Command2_Click() {
    // With a result, the date line names the days that were queried; without one it falls back to
    // the dates now in the pickers. The caption of Label1[0] is the prefix, giving "减免日期：" before
    // the range.
    const ReportRange range = run_ ? run_->dates : ReportRange{DTPicker1->date(), DTPicker2->date()};
    ShowGridExport(MSFlexGrid1, windowTitle(), windowTitle(), range.text(Label1[0]->text() + QStringLiteral("：")), this);
}
