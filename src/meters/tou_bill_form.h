#pragma once
#include "meters/tou_bill.h"
#include <QWidget>
#include <functional>

class Db;
class FlexGrid;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

// "分时电表电费帐单": the monthly bill of each time-of-use master meter of an estate and
// the calculated unit price worked out from it.
class frm分时电表电费帐单输入 : public QWidget {
public:
    explicit frm分时电表电费帐单输入(Db& db, QWidget* parent = nullptr);

    void Form_Load();
    void Command1_Click();  // 表具显示 (and choosing an office)
    void MSFlexGrid1_Click();
    void comQi_Click();
    void comSum_Click();
    void comOK_Click();

    // The boxes as texts (line order: base, peak, valley, normal).
    TouBillBoxes boxes() const;
    // The month the grid was listed for; a save writes the bill of that month.
    QString listedMonth() const { return listedMonth_; }

    QComboBox* Combo1;
    QLineEdit* Text1;
    QPushButton* Command1;
    FlexGrid* MSFlexGrid1;
    QGroupBox* Frame1;
    QLineEdit* txtJB[3];
    QLineEdit* txtFS[3];
    QLineEdit* txtGS[3];
    QLineEdit* txtPS[3];
    QLineEdit* Text2;
    QLineEdit* txtLV;
    QLineEdit* txtXS;
    QLineEdit* labCS;
    QLabel* labShow;
    QPushButton* comQi;
    QPushButton* comSum;
    QPushButton* comOK;

private:
    bool eventFilter(QObject* watched, QEvent* event) override;
    QLineEdit** line(int tou);
    void lineChanged(int tou, int box);
    // Runs arithmetic on the typed boxes; an amount out of range is refused in words naming
    // the master meter (false).
    bool amountsFit(const std::function<void()>& work);
    void setControlsFor(int method);
    int currentMethod() const;

    Db& db_;
    QString listedMonth_;
    int loadedRow_ = -1;
};
