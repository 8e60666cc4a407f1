#pragma once
#include "common/screens.h"
#include "households/household_record.h"
#include <QDialog>
#include <array>

class Db;

class MemberEditorPanel;
class QCheckBox;
class QGroupBox;
class QPushButton;
class UnsavedWork;

// The household details window "业户信息": the current household of one room with its
// members, without bank data. Opened modally with a HouseholdInfoRequest (household 0 for a
// room without one; for viewing, without its saving buttons); it hands back {"ZH_ID": key}
// when it holds one.
class frm业户信息 : public QDialog {
public:
    explicit frm业户信息(Db& db, const ScreenRequest& request = {}, QWidget* parent = nullptr);

    std::array<QGroupBox*, 2> Frame1{};
    std::array<QWidget*, kHouseholdBoxes> Text2{};
    QCheckBox* Check1;
    QPushButton* Command3;
    QPushButton* Command2;
    MemberEditorPanel* Members;

    QString householdKeyText() const { return householdKey_; }  // Frame1(0).Tag
    qint64 householdKey() const { return householdKey_.toLongLong(); }
    int roomId() const { return roomKey_.toInt(); }             // Frame1(1).Tag

    // Loads the household and its members (the window's activation).
    void Form_Activate();
    void Command3_Click();
    void Command2_Click();

    void done(int r) override;
    void reject() override;

protected:
    void showEvent(QShowEvent* e) override;

private:
    Db& db_;
    QString householdKey_;
    std::optional<HouseholdBoxes> asRead_;  // the shown household as read
    QString roomKey_;
    bool loaded_ = false;
    UnsavedWork* work_ = nullptr;
};
