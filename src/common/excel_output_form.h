#pragma once
#include <QDialog>
#include <QPointer>
#include <QString>

class FlexGrid;
class QCheckBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

// "输出到Excel文件": writes every row and column of a caller's grid, with its
// italics and cell colours, into a sheet of an .xlsx workbook below a main and
// a second title. The caller sets SourceGrid and the texts, then shows it.
class frm输出到Excel文件 : public QDialog {
public:
    explicit frm输出到Excel文件(QWidget* parent = nullptr);

    // Writes the workbook; false with LastError() set when it was not saved.
    bool To_Execl(FlexGrid* grid, const QString& title, const QString& sheetName);
    QString LastError() const { return lastError_; }

    void Command1_Click();
    void Command2_Click();
    void Command3_Click();
    void Grid1_Click(int col);
    void Grid1_DblClick(int col);

    QPointer<FlexGrid> SourceGrid;
    // 0 file, 1 main title, 2 sheet name, 3 second title.
    QLineEdit* Text1[4];
    QLabel* Label1[4];
    QCheckBox* Check1;
    QPushButton* Command1;
    QPushButton* Command2;
    QPushButton* Command3;
    FlexGrid* Grid1;
    QProgressBar* ProgressBar1;   // shown while a long export is written

private:
    QString lastError_;
};
