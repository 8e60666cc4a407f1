#pragma once
#include "meters/readings.h"
#include <QSet>
#include <QWidget>

class Db;
class FlexGrid;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class UnsavedWork;
class QRadioButton;
class QStackedWidget;

// "抄见数输入": the month's readings of an estate and meter type, in the household grid
// (one building's household meter links) or the non-household grid (the estate's other
// meters); entry in the grids, save, receivables, print and export.
class frm耗量输入 : public QWidget {
public:
    explicit frm耗量输入(Db& db, QWidget* parent = nullptr);

    void Form_Load();
    void Combo1_Click();
    void CbLou_Click();
    void Combo2_Click();
    void Check2_Click();
    void Command7_Click(int index);
    void Text1_Enter();
    // Reloads the grid in front.
    void Refresh();
    void 业户表具显示();
    void 总表显示();
    void MSFlexGrid1_Click();
    void MSFlexGrid2_Click();
    void Text2_Enter();
    void Text3_Enter();
    void Option1_Click(int index);
    void Command1_Click();  // 存盘
    void Command2_Click();  // 打印
    void Command3_Click();  // 输出至Excel
    void Command4_Click();  // 生成应收帐
    void Command5_Click();  // 删除
    void Command6_Click();  // 抄表数导入

    // The amount precision chosen: 0 元, 1 角, 2 分.
    int decimals() const;
    // What the household grid was last loaded for (billing takes this, not the boxes).
    const ReadingSelection& loaded() const { return loaded_; }
    // Grid rows (from 1) changed since they were loaded or saved.
    const QSet<int>& changedRows() const { return changed_; }
    ReadingRow rowOf(const FlexGrid* grid, int row) const;
    void putRow(FlexGrid* grid, int row, const ReadingRow& cells);

    QComboBox* Combo1;
    QComboBox* CbLou;
    QLineEdit* Text1;
    QPushButton* Command7[2];
    QComboBox* Combo2;
    QCheckBox* Check2;
    QStackedWidget* grids;
    FlexGrid* MSFlexGrid1;
    FlexGrid* MSFlexGrid2;
    QLineEdit* Text2;
    QLineEdit* Text3;
    QRadioButton* Option1[3];
    QPushButton* Command1;
    QPushButton* Command2;
    QPushButton* Command3;
    QPushButton* Command4;
    QPushButton* Command5;
    QPushButton* Command6;
    QPushButton* Command8;
    QLabel* StatusPanel[2];

    // Readings typed, recalculated or imported and not saved yet (either grid).
    bool hasUnsavedReadings() const { return !changed_.isEmpty() || meterEdited_; }

private:
    // What the grid in front was loaded for, as the boxes showed it.
    struct View {
        int office = -1, building = -1, type = -1;
        QString month;
        bool meters = false;
    };
    View currentView() const;
    void showView(const View& v);
    void fillBuildings();
    bool eventFilter(QObject* watched, QEvent* event) override;
    QString officeCode() const;
    qint64 buildingId() const;
    bool householdMode() const;
    void hideEditors();
    void placeEditor(FlexGrid* grid, QLineEdit* editor, int row, int col);
    // Moves the editor on to `col` of `row`, or with `wrap` to `firstCol` of the next row
    // (after the last row it closes).
    void moveEditor(FlexGrid* grid, QLineEdit* editor, int row, int col, bool wrap, int firstCol);
    void fillGrid(FlexGrid* grid, const QList<ReadingRow>& rows, int widenUpTo);
    bool editorKey(QLineEdit* editor, QKeyEvent* key);
    // A typed number the row's arithmetic cannot hold: refused in words, the editor kept on it.
    // The typed number refused (out of range, or no number); the editor keeps it.
    void refuseCell(FlexGrid* grid, QLineEdit* editor, int row, int col, bool outOfRange);
    void appendTiming(qint64 ms);

    Db& db_;
    ReadingSelection loaded_;
    QSet<int> changed_;
    bool meterEdited_ = false;  // the non-household grid holds unsaved readings
    View shown_;
    UnsavedWork* work_;
    QString nextMeterDate_;  // the date an empty non-household date cell proposes
};
