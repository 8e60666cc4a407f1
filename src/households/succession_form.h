#pragma once
#include "common/screens.h"
#include <QWidget>

class Db;
class FlexGrid;
class QLabel;
class QPushButton;

// "业户变更情况": every household a room has had, in order of moving in; the current
// ones marked "当前业户" and shaded. Opened by the household register's 了解变更.
class frm业户变更情况 : public QWidget, public AcceptsRequests {
public:
    explicit frm业户变更情况(Db& db, const ScreenRequest& request = {}, QWidget* parent = nullptr);

    QLabel* Label1;
    FlexGrid* MSFlexGrid1;
    QPushButton* Command1;  // 关闭

    qint64 roomKey() const { return sId_; }  // the screen's Tag
    void Form_Activate();
    void Command1_Click();
    void takeRequest(const ScreenRequest& request) override;

private:
    Db& db_;
    qint64 sId_ = 0;
};
