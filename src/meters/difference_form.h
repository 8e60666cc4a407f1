#pragma once
#include "meters/difference_sharing.h"
#include <QWidget>

class Db;
class FlexGrid;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

// "总分表差额分摊处理": shares a master meter's loss of a month over its sub-meters'
// households, saves, undoes and bills the shares.
class frm总分表差额分摊处理 : public QWidget {
public:
    explicit frm总分表差额分摊处理(Db& db, QWidget* parent = nullptr);

    void Form_Load();
    void 总表列表();
    void Command7_Click(int index);
    void MSFlexGrid1_Click();
    void Command1_Click();  // 分摊
    void Command2_Click();  // 保存
    void Command3_Click();  // 分摊恢复
    void Command4_Click();  // 生成单据

    int decimals() const;
    const QList<SubMeterShare>& shares() const { return rows_; }

    QComboBox* Combo1;
    QComboBox* Combo2;
    QLineEdit* Text1;
    QPushButton* Command7[2];
    QCheckBox* Check1;
    FlexGrid* MSFlexGrid1;
    FlexGrid* MSFlexGrid2;
    QLineEdit* Text2[4];
    QRadioButton* Option1[3];
    QPushButton* Command1;
    QPushButton* Command2;
    QPushButton* Command3;
    QPushButton* Command4;

private:
    DifferenceScope scope() const;
    void showShares();
    int masterRow() const;

    Db& db_;
    QList<MasterReading> masters_;
    QList<SubMeterShare> rows_;
    DifferenceScope shown_;  // what the sub-meter list was loaded for
    QString master_;
    qint64 masterReading_ = 0;
};
