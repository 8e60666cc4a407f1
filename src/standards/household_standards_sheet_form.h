#pragma once
#include "standards/household_standards.h"
#include <QDialog>

class Db;
class UnsavedWork;

class FlexGrid;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The household standards sheet (caption "业户收费标准设置"): one household's
// current standards, seeded from its room's standards when it has none; start
// dates can be moved and rows marked for bank withholding.
class frm业户收费标准设置 : public QDialog {
public:
    frm业户收费标准设置(Db& db, qint64 householdId, qint64 roomId, const QString& startDate, QWidget* parent = nullptr);

    FlexGrid* MSFlexGrid1;
    QCheckBox* Check1;   // 显示历史记录
    QCheckBox* Check2;   // 调整起始日期
    QPushButton* Command1;  // 保存
    QPushButton* Command2;  // 关闭
    QPushButton* Command3;  // 调整确定
    QLineEdit* Text1;    // in-cell editor of a start date
    QLabel* Label1;

    // The activation: listing, and seeding when the list stays empty.
    void Form_Activate();
    void Check1_Click();
    void MSFlexGrid1_Click(int row, int col);
    void Text1_Enter();
    void Command3_Click();

    // 关闭, Escape and the window's close ask before typed start dates are dropped.
    void reject() override;

protected:
    void showEvent(QShowEvent* e) override;

private:
    Db& db_;
    UnsavedWork* work_ = nullptr;
    void listing(bool history);
    void addRow(const SheetRow& r);
    void placeEditor(int row, bool selectAll);

    qint64 householdId_;  // the form's Tag
    qint64 roomId_;       // Command2.Tag
    QString startDate_;   // Command1.Tag
    bool activated_ = false;
};
