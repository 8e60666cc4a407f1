#pragma once
#include "common/building_rows.h"
#include "common/screens.h"
#include "households/household_record.h"
#include "households/household_search.h"
#include "households/register_tree.h"
#include <QWidget>
#include <array>

class Db;
class UnsavedWork;

class FlexGrid;
class HouseholdRoomLocator;
class MemberEditorPanel;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QStatusBar;
class QTreeWidget;
class QTreeWidgetItem;

// The household register screen "业户信息管理": offices, the tree of buildings and
// rooms, the current household of the chosen room with its bank data and members,
// saving, move-out, search and the hand-offs to the household's other screens.
class frm业主及使用人信息管理 : public QWidget {
public:
    explicit frm业主及使用人信息管理(Db& db, const ScreenRequest& request = {}, QWidget* parent = nullptr);

    // Controls.
    QComboBox* Combo1;
    QTreeWidget* TreeView1;
    QWidget* Picture1;  // bottom bar
    QWidget* Picture2;  // household panel
    QPushButton* Command16;
    std::array<QPushButton*, 2> CmdCX{};
    QPushButton* Command11;
    QPushButton* Command9;
    std::array<QLabel*, 23> Label1{};  // 0 match count, 1 floor area, 16 room, 22 reminder
    std::array<QGroupBox*, 2> Frame1{};
    std::array<QWidget*, kHouseholdBoxes> Text2{};
    std::array<QLineEdit*, kBankBoxes> Text5{};
    QCheckBox* Check1;
    QPushButton* Command3;
    QPushButton* Command10;
    QPushButton* Command1;
    QPushButton* Command2;
    QPushButton* Command15;
    QPushButton* Command12;
    QPushButton* Command13;
    QListWidget* List1;
    MemberEditorPanel* Members;  // Grid2, Text3, Combo4, Combo5, Command5 .. Command7
    QGroupBox* Frame2;           // move-out
    QLineEdit* Text1;
    QPlainTextEdit* Text4;
    QPushButton* Command4;
    QPushButton* Command8;
    QStatusBar* StatusBar1;
    HouseholdRoomLocator* Locator;

    // Screen state.
    int CurrentRoomId = 0;
    SearchCursor SearchResults;
    QString householdKeyText() const { return householdKey_; }  // Frame1(1).Tag
    qint64 householdKey() const { return householdKey_.toLongLong(); }
    QString areaTag() const { return areaTag_; }                 // Label1(1).Tag

    // Public procedures (database errors reach the caller).
    // False when the clerk stays on the household shown, with its unsaved boxes.
    bool TreeView1_NodeClick(QTreeWidgetItem* node);
    void 添加室节点(const QString& lId);
    void 住户资料();
    void ClearCol();
    void List赋值();
    void 打开验收情况();
    QTreeWidgetItem* findNode(const QString& key) const;
    // Shows room sId of building lId (see HouseholdRoomLocator::ShowHouseholdRoom).
    bool locateRoom(int sId, int lId);
    bool showRoom(const QString& officeCode, int sId);

    // Handlers.
    void Combo1_Click();
    void CmdCX_Click(int index);
    void Command1_Click();
    void Command2_Click();
    void Command3_Click();
    void Command4_Click();
    void Command8_Click();
    void Command9_Click();
    void Command10_Click();
    void Command11_Click();
    void Command12_Click();
    void Command13_Click();
    void Command15_Click();
    void Command16_Click();
    void List1_Click();

    // The boxes as the save reads them.
    HouseholdBoxes boxes() const;
    // Particulars that another screen wrote into household zhId (the rename history
    // editor): shown in their boxes, and taken as read, while the household is shown.
    void householdRenamed(qint64 zhId, const QString& name, const QString& idCard, const QString& work,
                          const QString& remark);

protected:
    void resizeEvent(QResizeEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    Db& db_;
    UnsavedWork* work_ = nullptr;
    void buildPanel();
    void layoutScreen();
    void nodeClickSafely(QTreeWidgetItem* node);
    void hidePanel();
    void showPanel();
    void stepTo(const HouseholdHit& row);
    QString officeCode() const;
    QString householdKey_;
    std::optional<HouseholdBoxes> asRead_;  // the shown household as read
    QString areaTag_;
    BuildingNodeRows<RoomNode> rooms_;  // the rooms of the office's buildings
};
