#pragma once
#include "property/office_info.h"
#include <QWidget>
#include <array>

class Db;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QStatusBar;
class UnsavedWork;

// 管理项目信息: base data of a management office and the documents attached to it.
class frm项目信息 : public QWidget {
public:
    explicit frm项目信息(Db& db, QWidget* parent = nullptr);

    // Fills the office list with every current office.
    void BMSZCL();

    // Handlers.
    void Combo1_Click();
    void Command1_Click();  // 添加资料
    void Command2_Click();  // 删除
    void Command3_Click();  // 确定
    void Command4_Click();  // 关闭
    void ListView1_DblClick();

    // The text of box Text9(i), and setting it (tests fill the boxes this way).
    QString boxText(int i) const;
    void setBoxText(int i, const QString& text);

    QComboBox* Combo1 = nullptr;
    std::array<QLineEdit*, 9> Text9{};
    QPlainTextEdit* Text9_9 = nullptr;  // Text9(9): several lines
    QPushButton *Command1 = nullptr, *Command2 = nullptr, *Command3 = nullptr, *Command4 = nullptr;
    QListWidget* ListView1 = nullptr;
    QStatusBar* StatusBar1 = nullptr;
    std::array<QLabel*, 7> Panels{};

private:
    Db& db_;
    UnsavedWork* work_ = nullptr;
    QString officeCode() const;
    void addItem(const OfficeAttachment& a);
};
