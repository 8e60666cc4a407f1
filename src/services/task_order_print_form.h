#pragma once
#include "common/screens.h"
#include "services/task_order.h"
#include <QPrinter>
#include <QWidget>

class QScrollArea;
class QScrollBar;
class QToolBar;
class QAction;

// The task order on screen.
class TaskOrderSheetView : public FormSheetView {
public:
    explicit TaskOrderSheetView(QWidget* parent);
    void setSheet(const TaskOrderSheet& sheet);
    const TaskOrderSheet& sheet() const { return sheet_; }

private:
    TaskOrderSheet sheet_;
};

// "维修服务任务单打印": the task order (or the department's own layout) previewed and printed.
// One instance: a further print from the service desk refills it.
class frm维修服务任务单打印 : public QWidget, public AcceptsRequests {
public:
    explicit frm维修服务任务单打印(const TaskOrderRequest& request, QWidget* parent = nullptr);
    void takeRequest(const ScreenRequest& request) override;
    // Fills the page from its design state.
    void fill(const TaskOrderRequest& request);
    void Toolbar1_ButtonClick(const QString& key);  // "打印", "退出"
    QPrinter& printer() { return printer_; }

    QToolBar* Toolbar1;
    QScrollArea* Picture1;
    TaskOrderSheetView* Picture2;
    QScrollBar* VScroll1;

private:
    QPrinter printer_;
};
