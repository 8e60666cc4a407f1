/*
 * Collects a file path, two titles and a sheet name, then writes SourceGrid to a workbook.
 * Command2_Click passes the main title and sheet name to To_Execl, which reads the path and the
 * second title from the fields itself, so the caller must have filled them before the user
 * confirms. The dialog closes after a successful export and stays open after a failed one, so the
 * user can correct the fields and try again.
 */
#include "common/excel_output_form.h"
#include "common/flex_grid.h"
#include "common/forms.h"
#include "common/grid_export.h"
#include "common/session.h"
#include "common/ui_services.h"
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

frm输出到Excel文件::frm输出到Excel文件(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frm输出到Excel文件"));
    setWindowTitle(QStringLiteral("输出到Excel文件"));
    auto* layout = new QVBoxLayout(this);

    auto* fields = new QGridLayout();
    // Shown in the order path, main title, second title, sheet name.
    const int order[4] = {0, 1, 3, 2};
    const QString labels[4] = {QStringLiteral("Excel文件路径/文件名"), QStringLiteral("主标题"),
                               QStringLiteral("Excel表名"), QStringLiteral("标题2")};
    for (int i = 0; i < 4; ++i) {
        Label1[i] = new QLabel(labels[i], this);
        Label1[i]->setObjectName(QStringLiteral("Label1_%1").arg(i));
        Text1[i] = new QLineEdit(i == 0 ? QString() : QStringLiteral("Text1"), this);
        Text1[i]->setObjectName(QStringLiteral("Text1_%1").arg(i));
    }
    Text1[1]->setToolTip(QStringLiteral("副标题"));
    for (int line = 0; line < 4; ++line) {
        fields->addWidget(Label1[order[line]], line, 0);
        fields->addWidget(Text1[order[line]], line, 1);
    }
    Command1 = new QPushButton(QStringLiteral("..."), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    fields->addWidget(Command1, 0, 2);
    layout->addLayout(fields);

    Check1 = new QCheckBox(QStringLiteral("启动Excel"), this);
    Check1->setObjectName(QStringLiteral("Check1"));
    Check1->setChecked(true);
    layout->addWidget(Check1);

    Grid1 = new FlexGrid(this);
    Grid1->setObjectName(QStringLiteral("Grid1"));
    Grid1->setFixedRows(1);
    // One header row and one data row: row 1 is where the click handlers set and clear the ticks.
    Grid1->setRows(2);
    Grid1->setMaximumHeight(90);
    layout->addWidget(Grid1);
    connect(Grid1, &FlexGrid::cellClicked, this, [this](int, int col) { Grid1_Click(col); });
    connect(Grid1, &FlexGrid::cellDoubleClicked, this, [this](int, int col) { Grid1_DblClick(col); });

    auto* buttons = new QHBoxLayout();
    Command2 = new QPushButton(QStringLiteral("输出"), this);
    Command2->setObjectName(QStringLiteral("Command2"));
    Command3 = new QPushButton(QStringLiteral("取消"), this);
    Command3->setObjectName(QStringLiteral("Command3"));
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setTextVisible(false);
    ProgressBar1->hide();
    buttons->addWidget(ProgressBar1, 1);
    buttons->addStretch();
    buttons->addWidget(Command2);
    buttons->addWidget(Command3);
    layout->addLayout(buttons);

    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    connect(Command3, &QPushButton::clicked, this, [this] { Command3_Click(); });
    resize(520, 300);
    CenterForm(this);
}

void frm输出到Excel文件::Command1_Click() {
    try {
        QString file = ChooseSaveFile(QString(), QStringLiteral("Excel Flie *.xlsx (*.xlsx);;All flie *.* (*)"),
                                      ProgramFolder());
        // An empty name means that no file was chosen, and a path typed earlier stays.
        if (!file.isEmpty()) Text1[0]->setText(file);
    } catch (const std::exception&) {
        // A failed file choice leaves the path as it was.
    }
}

void frm输出到Excel文件::Command2_Click() {
    if (To_Execl(SourceGrid, Text1[1]->text(), Text1[2]->text())) close();
    else MsgBox(QStringLiteral("输出到Execl失败"), kAppTitle);
}

void frm输出到Excel文件::Command3_Click() { close(); }

void frm输出到Excel文件::Grid1_Click(int col) {
    if (col < 0 || col >= Grid1->cols()) return;
    // Row 1 is the single data row, as row 0 is the fixed one.
    Grid1->setTextMatrix(1, col, QStringLiteral("√"));
    Grid1->setColAlignment(col, FlexGrid::CenterCenter);
}

void frm输出到Excel文件::Grid1_DblClick(int col) {
    if (col < 0 || col >= Grid1->cols()) return;
    Grid1->setTextMatrix(1, col, QString());
}

// Checks the path, then the grid, then builds and saves the sheet. An XlsxError turns into a false
// result with its text kept in lastError_, which is cleared at the start so that no message from
// an earlier attempt remains.
bool frm输出到Excel文件::To_Execl(FlexGrid* grid, const QString& title, const QString& sheetName) {
    lastError_.clear();
    QString path = ExportWorkbookPath(Text1[0]->text());
    if (path.isEmpty()) {
        MsgBox(QStringLiteral("请确定输出的文件名"), kAppTitle);
        return false;
    }
    // SourceGrid is a QPointer and turns null when the grid is destroyed while this dialog is
    // open.
    if (!grid) {
        lastError_ = QStringLiteral("要输出的表格已经关闭");
        return false;
    }
    try {
        // The sheet is built completely before SaveSheetToWorkbook is entered, since it is an
        // argument of that call. The same bar serves both stages, and so it is hidden on the
        // success path and the error path alike.
        SaveSheetToWorkbook(path, BuildGridOutputSheet(*grid, sheetName, title, Text1[3]->text(),
                                                       ExportProgressOn(ProgressBar1)),
                            ExportBusyOn(ProgressBar1));
    } catch (const XlsxError& e) {
        ProgressBar1->hide();
        lastError_ = e.text();
        return false;
    }
    ProgressBar1->hide();
    // The file is opened only here, after the save has returned without an error.
    if (Check1->isChecked()) OpenWithRegisteredProgram(path);
    return true;
}
