#pragma once
#include "meters/sharing_records.h"
#include <QWidget>

class Db;
class FlexGrid;
class QComboBox;
class QLineEdit;
class QPushButton;

// "公寓电梯电费分摊段号设置": an apartment estate's lift segments with their sharing
// coefficients, the house nature of the rooms that share, the charge items of the lift,
// water-pump and lighting sharing and the floor from which rooms share the water pump.
class frm公寓电梯电费分摊段号设置 : public QWidget {
public:
    explicit frm公寓电梯电费分摊段号设置(Db& db, QWidget* parent = nullptr);

    void Form_Load();
    void Combo1_Click();
    // A click on a cell of the segment grid (also Enter or F2 on the current cell).
    void MSFlexGrid1_Click(int row, int col);
    void Command1_Click();  // 保存 (lift box)
    void Command2_Click();  // 删除
    void Command4_Click();  // 保存 (pump box)
    void Command5_Click();  // 保存 (lighting box)
    // Whether the new-segment row's number is that of a row above it (compared exactly).
    bool 重复() const;

    QComboBox* Combo1;
    QComboBox* Combo3;
    FlexGrid* MSFlexGrid1;
    QLineEdit* Text1;  // the cell editor
    QComboBox* Combo2;
    QPushButton* Command1;
    QPushButton* Command2;
    QLineEdit* Text2;  // 水泵楼层
    QComboBox* Combo4;
    QPushButton* Command4;
    QComboBox* Combo5;
    QPushButton* Command5;
    QPushButton* Command3;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fillGrid(const QList<LiftSegment>& segments);
    void openEditor(int row, int col);
    void numberRows();
    bool savedRow(int row) const;
    qint64 rowKey(int row) const;
    SharingEstate* estate();

    Db& db_;
    QList<SharingEstate> estates_;
    int editRow_ = 0, editCol_ = 0;  // the cell the editor lies over (0: none)
};
