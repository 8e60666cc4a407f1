/*
 * Builds the window that report screens share: the constructor makes the progress bar, the stop
 * button and the runner that is handed both, and a status bar maker later takes the two widgets
 * into its bar. The runner's words reach the user through messagePanel_, which is null until
 * makeStatusBar or the screen sets it. A close asks the runner first. clearOnChoice and
 * selectAllFollows connect a screen's choice controls by their runtime type.
 */
#include "reports/frame/report_screen.h"
#include "common/clock.h"
#include "common/flex_grid.h"
#include "common/forms.h"
#include "common/screens.h"
#include "common/session.h"
#include <QAbstractButton>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QListWidget>
#include <QTreeWidget>
#include <QLabel>
#include <QMdiSubWindow>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>

FlexGrid* ReportGrid(QWidget* parent, const QString& name, const QString& format, int fixedCols, int rows) {
    auto* g = ReportNamed(new FlexGrid(parent), name);
    g->setFixedRows(1);
    g->setFormatString(format);
    g->setFixedCols(fixedCols);
    g->setRows(rows);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setSelectionByRow(true);
    return g;
}

ReportDateEdit::ReportDateEdit(QWidget* parent) : DateBox(parent) {
    setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    setCalendarPopup(true);
}

ReportScreen::ReportScreen(Db& db, const QString& caption, QWidget* parent) : QWidget(parent), db_(db) {
    setWindowTitle(caption);
    bar_ = new QProgressBar(this);
    bar_->setObjectName(QStringLiteral("ProgressBar1"));
    bar_->setTextVisible(false);
    bar_->setMaximumWidth(TwipsToPixels(2500));
    // A range with a real span shows an empty bar at rest; with minimum and maximum both 0, Qt
    // would show it as busy.
    bar_->setRange(0, 1000);
    bar_->setValue(0);
    stop_ = new QPushButton(QStringLiteral("停止"), this);
    stop_->setObjectName(QStringLiteral("cmdStop"));
    // The lambda looks at messagePanel_ on each call, so a panel set after construction is used
    // from then on, and words that come before one is set are dropped.
    runner_ = new ReportRunner(this, bar_, stop_, [this](const QString& text) {
        if (messagePanel_) messagePanel_->setText(text);
    });
}

void ReportScreen::closeEvent(QCloseEvent* e) {
    // While the close is held, the base handler must not run, because it would accept the event
    // and let the window close under the run.
    if (runner_->holdClose(e)) return;
    QWidget::closeEvent(e);
}

// `panels` must have room for `count` pointers; the labels put there belong to the bar. A panel
// past the end of `stretch` gets factor 0 and keeps its natural width.
QStatusBar* ReportScreen::makePlainStatusBar(QLabel** panels, int count, const QList<int>& stretch) {
    auto* bar = new QStatusBar(this);
    bar->setObjectName(QStringLiteral("StatusBar1"));
    bar->setSizeGripEnabled(false);
    for (int i = 0; i < count; ++i) {
        panels[i] = new QLabel(bar);
        panels[i]->setObjectName(QStringLiteral("Panel%1").arg(i + 1));
        panels[i]->setFrameShape(QFrame::StyledPanel);
        bar->addWidget(panels[i], stretch.value(i, 0));
    }
    // Adding them here makes the bar their parent, so a second status bar would take both widgets
    // away from the first.
    bar->addPermanentWidget(bar_);
    bar->addPermanentWidget(stop_);
    return bar;
}

QStatusBar* ReportScreen::makeStatusBar(QLabel* panels[7]) {
    // Only panel 4, the one for run messages, stretches and takes the spare width.
    QStatusBar* bar = makePlainStatusBar(panels, 7, {0, 0, 0, 0, 1, 0, 0});
    // Trimming serves the test alone: the name is shown as stored, after one space.
    if (!gDeptName.trimmed().isEmpty()) {
        panels[0]->setText(QStringLiteral("部门"));
        panels[1]->setText(u' ' + gDeptName);
    }
    if (!gPostName.trimmed().isEmpty()) {
        panels[2]->setText(QStringLiteral("岗位"));
        panels[3]->setText(u' ' + gPostName);
    }
    ShowClockIn(panels[5], QStringLiteral("yyyy-MM-dd"));
    ShowClockIn(panels[6], QStringLiteral("HH:mm"));
    setRunMessagePanel(panels[4]);
    return bar;
}

void ReportScreen::showLoginNames(QLabel* department, QLabel* post) {
    department->setText(gDeptName.trimmed());
    post->setText(gPostName.trimmed());
}

void ReportScreen::maximizeWhenActive() {
    OnScreenActivate(this, [this] {
        // The parent is looked up at each activation, since the screen may be put into its
        // subwindow after this call; outside one, nothing happens.
        if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()); sub && !sub->isMaximized()) sub->showMaximized();
    });
}

void ReportScreen::clearOnChoice(const QList<QWidget*>& choosers, std::function<void()> clear) {
    // Each connection keeps its own copy of this lambda. The signals also come when code fills or
    // sets a control, so `clear` must work when nothing is shown yet.
    const auto changed = [this, clear = std::move(clear)] {
        if (!runner_->running()) clear();
    };
    // The first matching type decides the signal, and a control of another type gets no
    // connection.
    for (QWidget* w : choosers) {
        if (auto* c = qobject_cast<QComboBox*>(w)) connect(c, &QComboBox::currentIndexChanged, this, changed);
        else if (auto* t = qobject_cast<QLineEdit*>(w)) connect(t, &QLineEdit::textChanged, this, changed);
        else if (auto* d = qobject_cast<QDateTimeEdit*>(w)) connect(d, &QDateTimeEdit::dateTimeChanged, this, changed);
        else if (auto* b = qobject_cast<QAbstractButton*>(w)) connect(b, &QAbstractButton::toggled, this, changed);
        else if (auto* l = qobject_cast<QListWidget*>(w)) {
            // A list of ticks chooses by its ticks: the current line moving over it is no choice.
            connect(l, &QListWidget::itemSelectionChanged, this, [l, changed] {
                // The count is tested first because item(0) of an empty list is null; the first
                // line's flags are taken for the whole list.
                if (l->count() == 0 || !(l->item(0)->flags() & Qt::ItemIsUserCheckable)) changed();
            });
            connect(l, &QListWidget::itemChanged, this, changed);
        } else if (auto* tree = qobject_cast<QTreeWidget*>(w)) {
            connect(tree, &QTreeWidget::itemChanged, this, changed);
        }
    }
}

// This works one way only: ticking the last open line by hand does not tick the box. If box and
// list are both choosers of clearOnChoice, one unticked line can run `clear` twice, once for each.
void ReportScreen::selectAllFollows(const QList<std::pair<QCheckBox*, QWidget*>>& boxes) {
    for (const auto& entry : boxes) {
        QCheckBox* box = entry.first;
        QWidget* lines = entry.second;
        if (auto* l = qobject_cast<QListWidget*>(lines))
            connect(l, &QListWidget::itemChanged, this, [box](QListWidgetItem* e) {
                if (e->checkState() == Qt::Unchecked) box->setChecked(false);
            });
        else if (auto* t = qobject_cast<QTreeWidget*>(lines))
            connect(t, &QTreeWidget::itemChanged, this, [box](QTreeWidgetItem* n) {
                // Only column 0 counts. A parent node that turns partially checked does not clear
                // the box; the unticked child below it does.
                if (n->checkState(0) == Qt::Unchecked) box->setChecked(false);
            });
    }
}
