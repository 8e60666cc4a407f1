#pragma once
#include "common/screens_requests.h"
#include <QDialog>

class Db;
class FlexGrid;
class QLabel;
class QLineEdit;
class QPushButton;

inline const QString kSplitForm = QStringLiteral("frm应收金额调整");

// The split dialog (caption "应收金额调整"): the receivable as row 1 of the parts,
// new parts below; saves through SplitReceivable and tells the caller in `outcome`.
class frm应收金额调整 : public QDialog {
public:
    frm应收金额调整(Db& db, const SplitScreenRequest& request, QWidget* parent = nullptr);

    FlexGrid* MSFlexGrid1;
    QLineEdit* Text1;  // 拆分前金额
    QLineEdit* Text3;  // 拆分后金额
    QLineEdit* Text4;  // 拆分余额
    QLineEdit* Text2;  // the amount editor
    QPushButton* Command1;
    QPushButton* Command2;
    QPushButton* Command3;
    QPushButton* Command4;

    void MSFlexGrid1_Click();
    void Text2_Change();
    void Command1_Click();
    void Command2_Click();
    void Command3_Click();

protected:
    // Enter in the amount editor ends the edit and presses no button.
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void showTotals();
    Db& db_;
    SplitScreenRequest req_;
};
