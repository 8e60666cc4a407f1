#pragma once
#include "reports/arrears/refund_statistics.h"
#include "reports/frame/report_screen.h"
#include <optional>

class FlexGrid;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// "退款情况统计": the receivables of one office refunded within a range of days, opened from the
// collection status screen.
class frm退款情况统计 : public ReportScreen {
public:
    explicit frm退款情况统计(Db& db, QWidget* parent = nullptr);

    void Form_Load();
    void Command1_Click();  // 统计
    void Command2_Click();  // 打印

    QComboBox* Combo1;
    QComboBox* Combo2;
    FlexGrid* MSFlexGrid1;
    QLineEdit* Text1[2];
    QPushButton* Command1;
    QPushButton* Command2;
    QLabel* StatusPanel[4];

private:
    struct Run {
        RefundRun refunds;
        QString officeText, itemText, fromText, toText;
    };
    std::optional<Run> run_;
};
