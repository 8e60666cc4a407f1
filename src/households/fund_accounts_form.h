#pragma once
#include "common/screens.h"
#include "households/fund_accounts.h"
#include <QDialog>
#include <QWidget>
#include <array>

class Db;
class FlexGrid;
class QLabel;
class QLineEdit;
class QPushButton;
class QStatusBar;

// The account list of a committee, opened from the committees screen.
struct FundAccountListRequest {
    QString office{};
    qint64 committeeId = 0;
    QString committeeCode{};
    QString committeeName{};
};

// The columns of the account list that the editing panel reads and writes.
enum FundListColumn {
    kFundColAccount = 1, kFundColOwner = 2, kFundColStreet = 3, kFundColLane = 4, kFundColSubLane = 5,
    kFundColHouseNo = 6, kFundColRoom = 7, kFundColNature = 8, kFundColFirstAmount = 9, kFundColRoomKey = 15,
    kFundColAccountKey = 16
};

// "业主开户数据": the rooms of a committee's buildings with their owner fund accounts;
// 修改开户数据 (or Enter on a row) opens the editing panel on the current row.
class frm业主开户数据 : public QWidget, public AcceptsRequests {
public:
    explicit frm业主开户数据(Db& db, const ScreenRequest& request = {}, QWidget* parent = nullptr);

    QLabel* Label1;
    FlexGrid* Grid1;
    QPushButton* Command1;  // 修改开户数据
    QPushButton* Command2;  // 关闭

    QString committeeCode() const { return request_.committeeCode; }
    void ListAccounts();
    void Command1_Click();
    void takeRequest(const ScreenRequest& request) override;

private:
    Db& db_;
    FundAccountListRequest request_;
};

// "修改开户数据" (frm添加与修改): edits the opener's current row of Grid1, creating the
// room's account when it has none; the arrows step through the list.
class frm添加与修改 : public QDialog {
public:
    // `committeeCode` is the Tag of Text2(0).
    frm添加与修改(Db& db, FlexGrid* grid, const QString& committeeCode, QWidget* parent = nullptr);

    QLabel* Label1_2;  // the address line
    std::array<QLineEdit*, kFundBoxes> Text2{};
    std::array<QPushButton*, 2> Command3{};  // 0 next row, 1 previous row
    QPushButton* Command1;  // 确定
    QPushButton* Command2;  // 取消
    QStatusBar* StatusBar1;

    // Fills the boxes and the address line from the grid's current row.
    void ShowCurrentRow();
    void Command1_Click();
    void Command2_Click();
    void Command3_Click(int index);
    void Text2_GotFocus(int index);

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    FundBoxes rowBoxes(int row) const;
    void selectAccountTail();
    Db& db_;
    FlexGrid* grid_;
    QString code_;
};
