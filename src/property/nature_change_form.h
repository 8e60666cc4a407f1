#pragma once
#include <QWidget>
#include <array>

class Db;

class FlexGrid;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStatusBar;
class QTreeWidget;
class QTreeWidgetItem;

// House-nature change: the dated nature history (WYXZ_GG) of one room at a time,
// and the room's current nature. A child window of the main window.
class frm房屋性质变更 : public QWidget {
public:
    explicit frm房屋性质变更(Db& db, QWidget* parent = nullptr);

    QComboBox* Combo1 = nullptr;        // 管理项目 (offices)
    QTreeWidget* TreeView1 = nullptr;   // buildings and rooms; node keys in Qt::UserRole
    QGroupBox* Frame1 = nullptr;        // 变更处理
    FlexGrid* Grid3 = nullptr;          // the room's history
    std::array<QLineEdit*, 3> Text1{};  // 变更日期, 变更文件号, 说明
    QComboBox* Combo2 = nullptr;        // 房屋性质
    QPushButton* Command1 = nullptr;    // 存盘(确定)
    QPushButton* Command2 = nullptr;    // 删除
    QStatusBar* StatusBar1 = nullptr;
    std::array<QLabel*, 4> Panels{};    // panel 2 (index 1) shows the mode

    qint64 Grid3Tag = 0;        // S_ID of the room whose history is shown
    bool editPermission = false;

    void Form_Load();
    void Combo1_Click();
    void TreeView1_NodeClick(QTreeWidgetItem* node);
    void Grid3_Click();
    void To_Data_Grid3();
    void Command1_Click() { To_Data_Grid3(); }
    void Command2_Click();
    void Text1_KeyPress(int index, int keyAscii);

    QString mode() const;
    // The tree node with this key ("ID" + L_ID, or S_ID + "S"), or null.
    QTreeWidgetItem* findNode(const QString& key) const;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    Db& db_;
    void buildUi();
    void resetGrid();
    void clearFields();
    void setMode(bool adding);
    void widenRow(int row);
    void handOffStandards(qint64 zhId);

    QStringList natureCodes_;  // parallel to Combo2
    bool centred_ = false;
};
