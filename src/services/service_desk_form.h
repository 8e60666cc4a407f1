#pragma once
#include "services/complaints.h"
#include "services/repair_orders.h"
#include "services/service_desk.h"
#include <QList>
#include <QSet>
#include <QWidget>

class Db;
class DbError;
class DateTimePickerPanel;
class FlexGrid;
class UnsavedWork;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QFrame;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QStatusBar;
class QTreeWidget;
class QTreeWidgetItem;

inline const QString kServiceDeskForm = QStringLiteral("frm服务受理");

// "服务受理": the service desk. The repair half registers repair requests as dispatch orders
// (PG派工单), lists, dispatches, voids and prints them; the complaint half registers and
// lists complaints (投诉信息). The database work is in repair_orders, complaints and
// service_desk; this class holds the controls and their handlers.
class frm服务受理 : public QWidget {
public:
    explicit frm服务受理(Db& db, QWidget* parent = nullptr);

    // Start-up, activation, halves.
    void Form_Load();
    void Form_Activate();
    void Command14_Click();  // 报修接待
    void Command15_Click();  // 客户投诉
    void Command6_Click();   // 退出
    void 管理处列表();
    void 管理处列表TS();
    void Combo3_Click();
    void Combo30_Click();
    void 楼列表();
    void 楼列表TS();
    void TreeView1_NodeClick(QTreeWidgetItem* node);

    // Repair half.
    void Command3_Click();   // 新报修 / 取消
    void Command4_Click();   // 确定
    void SaveData();
    void UpdateData();
    void Command1_Click();   // household picker
    void Command9_Click();   // picker for 报修时间
    void Command10_Click();  // picker for 预约时间
    void Option2_Click(int index);
    void Option3_Click(int index);
    void Command2_Click();   // refresh the list
    void FillGrid1();
    void MSFlexGrid1_Click();
    void Command12_Click();  // 派工
    void Command13_Click();  // 作废派工单
    void Command17_Click();  // equipment picker
    void TreeView2_NodeClick(QTreeWidgetItem* node);
    void Command5_Click();   // 打印
    void Command11_Click();  // 打印任务单

    // Complaint half.
    void Command30_Click();  // 新投诉 / 取消
    void Command40_Click();  // 确定
    void SaveDataTS();
    void UpdateDataTS();
    void Command130_Click(); // 投诉作废
    void Command20_Click();  // refresh the list
    void FillGridTS();
    void MSFlexGrid11_Click();
    void TreeView10_NodeClick(QTreeWidgetItem* node);
    void Command90_Click();  // picker for 投诉时间
    void Command100_Click(); // household picker

    // The orders and complaints the entries show (0: none); dispatch and the voids act on them.
    qint64 shownOrderId() const { return shownOrder_.id; }
    qint64 shownComplaintId() const { return shownComplaint_.id; }

    // Top row, halves and status bars.
    QPushButton *Command14, *Command15, *Command16, *Command6;
    QFrame* Line1;
    QWidget *Picture10, *Picture11;
    QStatusBar *StatusBar1, *StatusBar2, *StatusBar20;
    QLabel* Panels2[7];
    QLabel* Panels20[7];

    // Repair list and its query options.
    QRadioButton* Option1[4];
    QDateEdit* DTPicker1[2];
    QComboBox* Combo1;
    QLineEdit* Text2;
    QPushButton* Command2;
    FlexGrid* MSFlexGrid1;
    // Repair entry.
    QGroupBox* Frame1;
    QLineEdit* Text1[9] = {};      // Text1(4), the request text, is the tall box Text1_4
    QPlainTextEdit* Text1_4;       // 报修内容
    qint64 Text1Tag[9] = {};       // Tag of Text1(1) (ZH_ID), Text1(2) (室ID), Text1(7) (设备ID)
    QRadioButton* Option2[2];
    QRadioButton* Option3[2];
    QCheckBox* Check1;
    QComboBox* Combo2;
    QPushButton *Command1, *Command9, *Command10, *Command17;
    QPushButton *Command3, *Command4, *Command12, *Command5, *Command11, *Command13;
    DateTimePickerPanel* Picture4;
    // Household picker and equipment panel of the repair half.
    QFrame* Picture3;
    QComboBox* Combo3;
    QTreeWidget* TreeView1;
    QFrame* Picture5;
    QTreeWidget* TreeView2;
    qint64 Picture5Tag = 0;        // the household whose items TreeView2 holds
    QList<DeskOfficeEntry> RepairOfficeEntries;

    // Complaint list and its query options (Option10(0), (1), (3)).
    QRadioButton* Option10[4] = {};  // (0), (1) and (3)
    QDateEdit* DTPicker10[2];
    QLineEdit* Text20;
    QPushButton* Command20;
    FlexGrid* MSFlexGrid11;
    // Complaint entry.
    QGroupBox* Frame10;
    QLineEdit* Text10[6] = {};     // Text10(4), the complaint text, is the tall box Text10_4
    QPlainTextEdit* Text10_4;
    qint64 Text10Tag1 = 0;         // Tag of Text10(1): ZH_ID of the household node
    qint64 complaintRoom = 0;      // the room of that node
    QComboBox *Combo20, *Combo40, *Combo50;
    QPushButton *Command30, *Command40, *Command130, *Command90, *Command100;
    DateTimePickerPanel* Picture40;
    QFrame* Picture30;
    QComboBox* Combo30;
    QTreeWidget* TreeView10;
    QList<DeskOfficeEntry> ComplaintOfficeEntries;

protected:
    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    QHBoxLayout* buildTop();
    void buildRepairHalf();
    void buildComplaintHalf();
    void buildPanels();
    RepairOrderInput repairInput() const;
    ComplaintInput complaintInput() const;
    void writeRepairRow(int row, const RepairOrderRow& order);
    void showRepairOrder(const RepairOrderRow& order);
    void setRepairButtons();
    int repairRowOf(qint64 id) const;
    void writeComplaintRow(int row, const ComplaintRow& c);
    void fitRowHeight(FlexGrid* grid, int row, int column);
    void placeOver(QWidget* panel, QWidget* button);
    void fillStatusBar(QLabel* const panels[7]);
    QString repairOfficeCode() const;
    QString complaintOfficeCode() const;
    void chooseOffice(QComboBox* combo, const QString& code);
    void repairError(const DbError& e);

    // Another row of `grid` while `work` is unsaved: asked on the row shown.
    bool mayLeaveRow(UnsavedWork* work, FlexGrid* grid, int shownRow);
    Db& db_;
    UnsavedWork* repairWork_ = nullptr;
    UnsavedWork* complaintWork_ = nullptr;
    bool loaded_ = false;
    // The order the repair entry shows, as read (id 0: none); voided on this screen.
    RepairOrderRow shownOrder_;
    QSet<qint64> voidedHere_;
    ComplaintRow shownComplaint_;
};
