#pragma once
#include "common/screens.h"
#include <QDialog>
#include <array>

class Db;

class FlexGrid;
class QLabel;
class QLineEdit;
class QPushButton;

// The payment history "业户缴费信息" of one household: every receivable by charge item
// and month, and the arrears. Opened modally with data "ZH_ID".
class frm业户缴费信息 : public QDialog {
public:
    explicit frm业户缴费信息(Db& db, const ScreenRequest& request = {}, QWidget* parent = nullptr);

    std::array<QLabel*, 2> Label1{};
    FlexGrid* MSFlexGrid1;
    QLineEdit* Text1;
    QPushButton* Command1;

    // Builds the list (each activation).
    void Form_Activate();
    void MSFlexGrid1_Click();
    bool wheelHooked() const { return hooked_; }

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    Db& db_;
    qint64 zhId_ = 0;
    bool hooked_ = false;
};
