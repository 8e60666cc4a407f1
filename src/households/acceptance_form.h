#pragma once
#include "common/screens.h"
#include <QWidget>
#include <array>

class Db;

class QLabel;
class QPushButton;
class QStatusBar;
class UnsavedWork;

// The acceptance record "新进户验收情况" of a room and its new household. Opened with
// data "S_ID", "ZH_ID" and "Label1" (the description line).
class Frm新进户验收情况 : public QWidget {
public:
    explicit Frm新进户验收情况(Db& db, const ScreenRequest& request = {}, QWidget* parent = nullptr);

    QLabel* Label1;
    std::array<QLabel*, 4> Label2{};
    std::array<QWidget*, 4> Text1{};
    std::array<QPushButton*, 3> Command1{};
    QStatusBar* StatusBar1;

    int roomId() const { return roomId_; }          // Tag
    qint64 householdKey() const { return zhId_; }   // Label1.Tag

    void ClearText();
    void Form_Activate();
    void Command1_Click(int index);

protected:
    void showEvent(QShowEvent* e) override;

private:
    Db& db_;
    void closeWindow();
    // Checks and saves the boxes; false (with the reason shown) when nothing was saved.
    bool save();
    int roomId_ = 0;
    qint64 zhId_ = 0;
    UnsavedWork* work_ = nullptr;
};
