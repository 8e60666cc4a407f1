#pragma once
#include <QWidget>

class QPushButton;

// The about box.
class frmAbout : public QWidget {
    Q_OBJECT
public:
    explicit frmAbout(QWidget* parent = nullptr);
    QPushButton* cmdOK;
    QPushButton* cmdSysInfo;

private:
    void cmdSysInfo_Click();
};
