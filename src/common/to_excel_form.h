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
class QStatusBar;
class QToolBar;

// "输出到Excel表": writes the ticked columns of a caller's grid into a sheet of
// an .xlsx workbook, below a title block of three rows.
class frmToExcel : public QDialog {
public:
    explicit frmToExcel(QWidget* parent = nullptr);

    // Takes the caller's grid (read at export time) and proposes sheet name and title; a
    // column without a header or hidden in the grid (width 0) is not ticked.
    void Config(FlexGrid* grid, const QString& sheetName, const QString& title);
    // Writes the workbook; false with LastError() set when it was not saved.
    bool To_Execl(FlexGrid* grid, const QString& title, const QString& sheetName);
    QString LastError() const { return lastError_; }

    void Form_Load();
    void Command1_Click();
    void Grid1_Click(int col);
    void Grid1_DblClick(int col);
    void Toolbar1_ButtonClick(const QString& key);

    QString Tag;   // the text of cell A2
    QPointer<FlexGrid> SourceGrid;
    FlexGrid* Grid1;
    QLineEdit* Text1[3];
    QLabel* Label1[3];
    QCheckBox* Check1;
    QPushButton* Command1;
    QToolBar* Toolbar1;
    QStatusBar* StatusBar1;
    QProgressBar* ProgressBar1;   // shown while a long export is written

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QString lastError_;
};
