#pragma once
#include <QDialog>

class Db;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class UnsavedWork;

// "表具属性设置": the attributes of each meter type, with their codes.
class frm表具属性设置 : public QDialog {
public:
    explicit frm表具属性设置(Db& db, QWidget* parent = nullptr);

    void Form_Load();
    void Combo1_Click();
    void List1_Click();
    void Command1_Click();
    void Command2_Click();
    void Command3_Click();
    void 刷新属性列表();
    void reject() override;

    QComboBox* Combo1;
    QListWidget* List1;
    QLineEdit* Text1[2];
    QCheckBox* Check1;
    QPushButton* Command1;
    QPushButton* Command2;
    QPushButton* Command3;
    QPushButton* Command4;

private:
    Db& db_;
    UnsavedWork* work_ = nullptr;
    int shownRow_ = -1;  // the list entry the boxes show
};
