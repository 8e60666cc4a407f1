#pragma once
#include <QList>
#include <QString>
#include <QWidget>
#include <array>
#include <utility>

class Db;
class Frm产业信息管理;
class QCheckBox;
class QGroupBox;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

// Room copying: template rooms chosen from a building's rooms are copied once each
// ("*" + number) or floor by floor. Modeless; 确定 closes it once the copy is stored.
class frm室复制 : public QWidget {
public:
    frm室复制(Db& db, Frm产业信息管理* hub);

    std::array<QListWidget*, 2> lstSCopy{};     // 源室号, 样板室号 (S_ID as item data)
    std::array<QPushButton*, 2> cmdSCopy{};     // ">", "<"
    QRadioButton* Option1 = nullptr;            // 简单复制
    QRadioButton* Option2 = nullptr;            // 自动复制
    QGroupBox* Frame2 = nullptr;
    std::array<QLineEdit*, 3> txtSCopy{};       // 从, 到, 保留室号位数
    QCheckBox* Check1 = nullptr;                // 复制房屋性质
    std::array<QPushButton*, 2> cmdSCopy3d{};   // 确定, 取消

    qint64 buildingKey = 0;  // the building the listed rooms belong to

    // Lists a building's rooms (text, S_ID) as the source; the templates stay while the
    // building is the same.
    void setSource(qint64 lId, const QList<std::pair<QString, qint64>>& rooms);
    void cmdSCopy_Click(int index);
    void cmdSCopy3d_Click(int index);

private:
    Db& db_;
    Frm产业信息管理* hub_;
    void buildUi();
};

// Unit copying: a new building of the source's office under a typed number and address,
// with a copy of every room of the source. Stays open after a copy.
class frm单元复制 : public QWidget {
public:
    frm单元复制(Db& db, Frm产业信息管理* hub);

    QLineEdit* Text3 = nullptr;              // 幢编号
    std::array<QLineEdit*, 8> Text1{};       // 地址1, 字1, ... 地址4, 字4
    QCheckBox* Check1 = nullptr;             // 复制房屋性质
    QPushButton* Command1 = nullptr;         // 复制确定
    QPushButton* Command2 = nullptr;         // 取消
    QPlainTextEdit* Text2 = nullptr;         // the copy source

    qint64 sourceKey = 0;  // L_ID of the building copied

    // Prepares the copy of building lId shown as `address`; false when it is gone (the
    // address boxes are then empty).
    bool setSource(qint64 lId, const QString& address);
    void Command1_Click();
    void Command2_Click();

private:
    Db& db_;
    Frm产业信息管理* hub_;
    void buildUi();
};
