/*
 * Shows a repair task order on a scrollable page and prints that same page. The constructor builds
 * the toolbar and the scroll area and then calls fill; a later request for the open window comes
 * in through takeRequest and ends in fill too. There the department's layout or the built-in sheet
 * is chosen, handed to the view, and the print's document name is set. Printing reads the sheet
 * back from the view, so a new request changes preview and printout together.
 */
#include "services/task_order_print_form.h"
#include "common/ui_services.h"
#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolBar>
#include <QVBoxLayout>

TaskOrderSheetView::TaskOrderSheetView(QWidget* parent) : FormSheetView(parent) { setSheet(TaskOrderSheet{}); }

// The view keeps its own copy with the task order's extra fields, and sheet() returns that copy
// for printing. Both statements belong together, or the page drawn and the page printed could
// differ.
void TaskOrderSheetView::setSheet(const TaskOrderSheet& sheet) {
    sheet_ = sheet;
    setFormSheet(sheet);
}

frm维修服务任务单打印::frm维修服务任务单打印(const TaskOrderRequest& request, QWidget* parent) : QWidget(parent) {
    setWindowFlag(Qt::Window);
    setObjectName(kTaskOrderPrintForm);
    setWindowTitle(QStringLiteral("维修服务任务单打印"));
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    Toolbar1 = new QToolBar(this);
    for (const QString& key : {QStringLiteral("打印"), QStringLiteral("退出")}) {
        QAction* a = Toolbar1->addAction(key);
        a->setData(key);
        connect(a, &QAction::triggered, this, [this, key] { Toolbar1_ButtonClick(key); });
    }
    root->addWidget(Toolbar1);
    Picture1 = new QScrollArea(this);
    Picture1->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    Picture1->setBackgroundRole(QPalette::Dark);
    QPalette grey = Picture1->palette();
    grey.setColor(QPalette::Dark, QColor(128, 128, 128));
    Picture1->setPalette(grey);
    Picture2 = new TaskOrderSheetView(Picture1);
    Picture1->setWidget(Picture2);
    VScroll1 = Picture1->verticalScrollBar();
    root->addWidget(Picture1, 1);
    resize(900, 760);
    // Comes last because fill uses Picture2 and VScroll1, which must exist by then.
    fill(request);
}

// A request of another type leaves the page as it is.
void frm维修服务任务单打印::takeRequest(const ScreenRequest& request) {
    if (const auto* r = RequestAs<TaskOrderRequest>(request)) fill(*r);
}

void frm维修服务任务单打印::fill(const TaskOrderRequest& request) {
    Picture2->setSheet(request.layout ? BuildLayoutSheet(*request.layout, request.values)
                                      : BuildTaskOrderSheet(request.values));
    setWindowTitle(request.layout ? QStringLiteral("维修服务任务单打印 - ") + request.layout->name
                                  : QStringLiteral("维修服务任务单打印"));
    VScroll1->setValue(0);
    // The print is named by its document: the printer's dialog offers that name for a file, and
    // a file chosen for the document before is not offered (to be overwritten) for this one.
    QString doc = request.values.blank ? QStringLiteral("维修服务任务单（空白）")
                                       : (request.layout ? request.layout->name : QStringLiteral("维修服务任务单")) + request.values.number;
    // Characters that Windows forbids in file names become underscores: layout "A/B" with number
    // 12 gives "A_B12".
    for (QChar& c : doc)
        if (QStringLiteral("\\/:*?\"<>|").contains(c)) c = u'_';
    printer_.setDocName(doc);
    if (!printer_.outputFileName().isEmpty())
        printer_.setOutputFileName(QFileInfo(printer_.outputFileName()).dir().filePath(doc + QStringLiteral(".pdf")));
}

void frm维修服务任务单打印::Toolbar1_ButtonClick(const QString& key) {
    if (key == QStringLiteral("退出")) {
        close();
        return;
    }
    // The printer (or a PDF file) is chosen each time; cancelling the choice prints nothing.
    if (!ChoosePrinter(printer_)) return;
    if (!PrintFormSheet(printer_, Picture2->sheet()))
        MsgBox(QStringLiteral("打印出错：打印机不能打印，请检查打印机后重试。"), kAppTitle, MsgIcon::Warning);
}
