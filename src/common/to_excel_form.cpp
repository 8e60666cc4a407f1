#include "common/to_excel_form.h"
#include "common/clock.h"
#include "common/flex_grid.h"
#include "common/forms.h"
#include "common/grid_export.h"
#include "common/grid_helpers.h"
#include "common/session.h"
#include "common/ui_services.h"
#include <QCheckBox>
#include <QGridLayout>
#include <QDir>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QToolBar>
#include <QVBoxLayout>

frmToExcel::frmToExcel(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmToExcel"));
    setWindowTitle(QStringLiteral("输出到Excel表"));
    auto* layout = new QVBoxLayout(this);

    Toolbar1 = new QToolBar(this);
    Toolbar1->setObjectName(QStringLiteral("Toolbar1"));
    Toolbar1->setToolButtonStyle(Qt::ToolButtonTextOnly);
    for (const auto& [caption, key] : {std::pair{QStringLiteral(" 输  出 "), QStringLiteral("输出")},
                                       std::pair{QStringLiteral(" 退  出 "), QStringLiteral("退出")}}) {
        QAction* button = Toolbar1->addAction(caption);
        button->setObjectName(key);
        connect(button, &QAction::triggered, this, [this, key = key] { Toolbar1_ButtonClick(key); });
        // Reached by Tab (a tool bar's buttons are not), so that Enter can press them.
        if (QWidget* w = Toolbar1->widgetForAction(button)) w->setFocusPolicy(Qt::TabFocus);
    }
    layout->addWidget(Toolbar1);

    Grid1 = new FlexGrid(this);
    Grid1->setObjectName(QStringLiteral("Grid1"));
    Grid1->setFixedRows(1);
    Grid1->setRows(2);
    Grid1->setMinimumHeight(90);
    Grid1->setMaximumHeight(110);
    layout->addWidget(Grid1);
    connect(Grid1, &FlexGrid::cellClicked, this, [this](int, int col) { Grid1_Click(col); });
    connect(Grid1, &FlexGrid::cellDoubleClicked, this, [this](int, int col) { Grid1_DblClick(col); });
    Grid1->installEventFilter(this);
    connect(Grid1->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int col) { Grid1_Click(col); });
    connect(Grid1->horizontalHeader(), &QHeaderView::sectionDoubleClicked, this,
            [this](int col) { Grid1_DblClick(col); });

    auto* fields = new QGridLayout();
    const QString labels[3] = {QStringLiteral("Excel文件路径和名称"), QStringLiteral("文档标题"), QStringLiteral("工作表名称")};
    for (int i = 0; i < 3; ++i) {
        Label1[i] = new QLabel(labels[i], this);
        Label1[i]->setObjectName(QStringLiteral("Label1_%1").arg(i));
        Text1[i] = new QLineEdit(this);
        Text1[i]->setObjectName(QStringLiteral("Text1_%1").arg(i));
        fields->addWidget(Label1[i], i, 0);
        fields->addWidget(Text1[i], i, 1);
    }
    Command1 = new QPushButton(QStringLiteral("..."), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    fields->addWidget(Command1, 0, 2);
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    layout->addLayout(fields);

    Check1 = new QCheckBox(QStringLiteral("输出时启动Microsoft Excel程序"), this);
    Check1->setObjectName(QStringLiteral("Check1"));
    Check1->setChecked(true);
    layout->addWidget(Check1);

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    StatusBar1->addWidget(new QLabel(QStringLiteral("提示: 打“√”表示要输出的列，双击可取消选择。"), StatusBar1));
    ProgressBar1 = new QProgressBar(StatusBar1);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setMaximumWidth(160);
    ProgressBar1->setTextVisible(false);
    ProgressBar1->hide();
    StatusBar1->addPermanentWidget(ProgressBar1);
    layout->addWidget(StatusBar1);

    resize(620, 330);
    Form_Load();
}

void frmToExcel::Form_Load() { CenterForm(this); }

void frmToExcel::Config(FlexGrid* grid, const QString& sheetName, const QString& title) {
    try {
        SourceGrid = grid;
        const int cols = grid ? grid->cols() : 0;
        Grid1->setCols(cols);
        for (int col = 0; col < cols; ++col) {
            Grid1->setTextMatrix(0, col, grid->textMatrix(0, col));
            Grid1->setFixedAlignment(col, grid->fixedAlignment(col));
            Grid1->setTextMatrix(1, col, QStringLiteral("√"));
            Grid1->setColWidth(col, grid->colWidth(col));
        }
        if (grid && grid->fixedRows() == 2 && grid->rows() >= 2) {
            for (int col = 0; col < cols; ++col) {
                QString upper = Grid1->textMatrix(0, col);
                QString lower = grid->textMatrix(1, col);
                if (upper.trimmed() != lower.trimmed())
                    Grid1->setTextMatrix(0, col, upper + u'(' + lower + u')');
            }
        }
        GridAutoColWidth(*Grid1, this);
        // A column without a header, or hidden in the grid (a key), is not offered.
        for (int col = 0; col < cols; ++col)
            if (Grid1->textMatrix(0, col).isEmpty() || grid->colWidth(col) == 0) {
                Grid1->setColWidth(col, 0);
                Grid1->setTextMatrix(1, col, QString());
            }
        Text1[1]->setText(title);
        Text1[2]->setText(sheetName);
    } catch (const std::exception& e) {
        ShowErrorBrief(0, QString::fromUtf8(e.what()));
    }
}

void frmToExcel::Command1_Click() {
    try {
        QString file = ChooseSaveFile(QString(), QStringLiteral("Excel Flie *.xlsx (*.xlsx);;All flie *.* (*)"),
                                      ProgramFolder());
        if (!file.isEmpty()) Text1[0]->setText(file);
    } catch (const std::exception& e) {
        ShowErrorBrief(0, QString::fromUtf8(e.what()));
    }
}

void frmToExcel::Grid1_Click(int col) {
    if (col < 0 || col >= Grid1->cols()) return;
    Grid1->setTextMatrix(1, col, QStringLiteral("√"));
    Grid1->setColAlignment(col, FlexGrid::CenterCenter);
}

void frmToExcel::Grid1_DblClick(int col) {
    if (col < 0 || col >= Grid1->cols()) return;
    Grid1->setTextMatrix(1, col, QString());
}

// Space ticks the current column, or unticks a ticked one: the keyboard's click and double click.
bool frmToExcel::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Grid1 && event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Space) {
        const int col = Grid1->col();
        if (Grid1->textMatrix(1, col).isEmpty()) Grid1_Click(col);
        else Grid1_DblClick(col);
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void frmToExcel::Toolbar1_ButtonClick(const QString& key) {
    try {
        if (key == QStringLiteral("输出")) {
            if (Text1[1]->text().isEmpty() || Text1[2]->text().isEmpty()) {
                MsgBox(QStringLiteral("请输入标题内容"));
                return;
            }
            if (To_Execl(SourceGrid, Text1[1]->text(), Text1[2]->text())) close();
            else MsgBox(QStringLiteral("输出到Execl失败: ") + lastError_, QString(), MsgIcon::Information);
        } else if (key == QStringLiteral("退出")) {
            close();
        }
    } catch (const std::exception& e) {
        ShowErrorBrief(0, QString::fromUtf8(e.what()));
    }
}

bool frmToExcel::To_Execl(FlexGrid* grid, const QString& title, const QString& sheetName) {
    lastError_.clear();
    QString path = ExportWorkbookPath(Text1[0]->text());
    if (path.isEmpty()) {
        MsgBox(QStringLiteral("请确定输出的文件名"), kAppTitle);
        return false;
    }
    if (!grid) {
        lastError_ = QStringLiteral("要输出的表格已经关闭");
        return false;
    }
    QList<int> columns;
    for (int col = 0; col < Grid1->cols() && col < grid->cols(); ++col)
        if (!Grid1->textMatrix(1, col).isEmpty()) columns << col;
    try {
        SaveSheetToWorkbook(path, BuildGridExportSheet(*grid, columns, sheetName, title, Tag, Today(),
                                                       ExportProgressOn(ProgressBar1)),
                            ExportBusyOn(ProgressBar1));
    } catch (const XlsxError& e) {
        ProgressBar1->hide();
        lastError_ = e.text();
        return false;
    }
    ProgressBar1->hide();
    MsgBox(QStringLiteral("已输出到Excel文件：") + QDir::toNativeSeparators(path), kAppTitle, MsgIcon::Information);
    if (Check1->isChecked()) OpenWithRegisteredProgram(path);
    return true;
}
