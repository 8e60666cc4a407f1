#pragma once
#include "reports/frame/report_runner.h"
#include "common/date_box.h"
#include <QWidget>
#include <functional>

class Db;
class FlexGrid;
class QCheckBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QStatusBar;

// A control named as the form names it.
template <typename W>
W* ReportNamed(W* w, const QString& name) {
    w->setObjectName(name);
    return w;
}
// A report's grid: header and alignments from the format, `fixedCols` fixed columns, `rows`
// rows in all at first (the header row alone by default), read-only, whole rows selected.
FlexGrid* ReportGrid(QWidget* parent, const QString& name, const QString& format, int fixedCols = 1, int rows = 1);

// A date box of the report screens ("yyyy-MM-dd", calendar).
class ReportDateEdit : public DateBox {
public:
    explicit ReportDateEdit(QWidget* parent = nullptr);
};

// The window of a report screen: a runner with its progress bar and stop button ("停止"),
// a close that waits for the run, and the status bar the collection screens share. A
// screen adds its own controls, names them as its form does, and lists the controls that
// are off while a run goes.
class ReportScreen : public QWidget {
public:
    ReportScreen(Db& db, const QString& caption, QWidget* parent = nullptr);

    ReportRunner* runner() const { return runner_; }
    QPushButton* stopButton() const { return stop_; }
    QProgressBar* progressBar() const { return bar_; }

protected:
    void closeEvent(QCloseEvent* e) override;
    // Seven panels: "部门", the user's department, "岗位", the user's post, the run's
    // messages, the date and the time (the progress bar and the stop button at its end). A
    // login without a department's or post's name leaves both its panels empty.
    QStatusBar* makeStatusBar(QLabel* panels[7]);
    // The login's department and post names in two panels that carry no captions of their own
    // (in place of the design words "部门" and "岗位"); empty where the login has none.
    static void showLoginNames(QLabel* department, QLabel* post);
    // A status bar of `count` plain panels (the progress bar and the stop button at its end).
    QStatusBar* makePlainStatusBar(QLabel** panels, int count, const QList<int>& stretch = {});
    // The screen fills the main window's client area whenever it becomes the active child.
    void maximizeWhenActive();
    // Where the runner writes its stage words.
    void setRunMessagePanel(QLabel* panel) { messagePanel_ = panel; }
    // A run's figures stand only under the choices they were made for: a change of any of
    // `choosers` (a drop list's entry, a box's text or date, a tick, a list's selection, a tree
    // node's tick) runs `clear`, which empties what the run showed, while no run is going. A box
    // that ticks a whole list or tree ticks it unheard, so it is named among the choosers too.
    void clearOnChoice(const QList<QWidget*>& choosers, std::function<void()> clear);
    // Each 全选 box says whether every line of its list or tree is ticked: a line unticked by
    // hand clears it.
    void selectAllFollows(const QList<std::pair<QCheckBox*, QWidget*>>& boxes);

    Db& db_;

private:
    ReportRunner* runner_ = nullptr;
    QPushButton* stop_ = nullptr;
    QProgressBar* bar_ = nullptr;
    QLabel* messagePanel_ = nullptr;
};
