#pragma once
#include "common/screens.h"
#include <QDialog>

class Db;

class FlexGrid;
class QCheckBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class UnsavedWork;

// The sub-lease window "租赁信息" of one household: its let flag and date, and its
// sub-tenants. Opened modally with data "ZH_ID" and "地址" (the room's address).
class frm租赁信息 : public QDialog {
public:
    explicit frm租赁信息(Db& db, const ScreenRequest& request = {}, QWidget* parent = nullptr);

    QLineEdit* Text1;
    QCheckBox* Check1;
    QLineEdit* Text2;
    QDateEdit* DTPicker1;
    QPushButton* Command1;
    QCheckBox* Check2;
    FlexGrid* MSFlexGrid1;
    QLineEdit* Text4;
    QLineEdit* Text5;
    QLineEdit* Text6;
    QLineEdit* Text7;
    QLineEdit* Text8;
    QLabel* Label1_8;
    QPushButton* Command3;
    QPushButton* Command4;
    QPushButton* Command5;
    QPushButton* Command6;
    QPushButton* Command2;

    qint64 householdKey() const { return zhId_; }

    void Form_Activate();
    void Text2_GotFocus();
    void MSFlexGrid1_Click();
    void Command1_Click();
    void Command2_Click();
    void Command3_Click();
    void Command4_Click();
    void Command5_Click();
    void Command6_Click();
    // Closing (关闭, Escape) asks for each typed and unsaved part first.
    void reject() override;

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    Db& db_;
    void setRowEnabled(bool on);
    void showSubTenant();  // the boxes show the grid's current row
    int dataRows() const;
    qint64 zhId_ = 0;
    QString address_;
    bool adding_ = false;
    bool loaded_ = false;
    int shownRow_ = 0;  // the grid row the boxes show
    // The typed work: the let flag and date, a sub-tenant's entry, its end date.
    UnsavedWork* letWork_ = nullptr;
    UnsavedWork* entryWork_ = nullptr;
    UnsavedWork* endWork_ = nullptr;
};
