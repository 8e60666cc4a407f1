#pragma once
#include "households/household_members.h"
#include <QWidget>
#include <array>
#include <functional>

class Db;

class FlexGrid;
class QComboBox;
class QLabel;
class QPushButton;
class UnsavedWork;

// The members editor of a household: the grid Grid2 with the edit panel Picture3
// below it (Text3(0)..(12), Combo4 sex, Combo5 marital status, Command5 "确定(&Q)",
// Command6 "新增(&A)"/"取消新增", Command7 "删除(&D)"). The register screen and the
// details window each host one; they differ in the points of `Host`.
class MemberEditorPanel : public QWidget {
public:
    enum class Host { Register, Details };
    enum class State { NothingPicked, MemberPicked, AddingMember };

    MemberEditorPanel(Db& db, Host host, QWidget* parent = nullptr);

    // The household whose members are edited (0: none yet); set by the host.
    std::function<qint64()> householdKey;

    FlexGrid* Grid2;
    QWidget* Picture3;
    std::array<QWidget*, 13> Text3{};
    QComboBox* Combo4;
    QComboBox* Combo5;
    QPushButton* Command5;
    QPushButton* Command6;
    QPushButton* Command7;

    // Loads the household's members into the grid (住户资料); Command7 disabled.
    void loadMembers(qint64 zhId);
    // The editor back to nothing picked: caption "新增(&A)", Command5 and Command7 disabled.
    void resetEditor();
    // Empties the member boxes, the combo selections and the grid (down to its header).
    void clearAll();
    // The start state for a household shown by the details window.
    void startForDetails();

    // Shows the member of the grid's current row in the boxes (a click on the grid asks
    // first while the boxes hold unsaved work).
    void Grid2_Click();
    void Command5_Click();
    void Command6_Click();
    void Command7_Click();

    State state() const { return state_; }
    int memberRows() const;
    // The member typed and not yet saved by 确定: the host asks for it with its own work
    // (UnsavedWork::alsoAsks).
    UnsavedWork* work() const { return work_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Db& db_;
    std::array<QVariant, kMemberColumns> valuesFromBoxes() const;
    void writeRow(int row, const Member& m);
    void emptyBoxes();
    void memberClicked();
    // What the boxes show now is the member as loaded or saved.
    void markShown();
    QStringList boxValues() const;
    Host host_;
    State state_ = State::NothingPicked;
    int pickedRow_ = 0;
    UnsavedWork* work_;
    QStringList shown_;
    int shownRow_ = 0;
};
