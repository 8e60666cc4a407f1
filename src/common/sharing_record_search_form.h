#pragma once
#include "common/screens.h"
#include "common/sharing_record_search.h"
#include <QWidget>
#include <array>

class Db;

class FlexGrid;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QStatusBar;

// What the calling screen hands the search: its office entry ("code name") and its
// item list.
struct SharingSearchRequest {
    QString office;
    QList<SharingSearchItem> items;
};

// Lists the sharing records of one office and month (a SharingSearchRequest).
class Frm搜索 : public QWidget {
public:
    Frm搜索(Db& db, const ScreenRequest& request, QWidget* parent = nullptr);

    void Cmd刷新_Click();
    void cmd退出_Click();

    std::array<QLabel*, 4> Label1{};
    std::array<QLineEdit*, 4> Text1{};
    QGroupBox* Frame1;
    QRadioButton* Opt未分摊数据;
    QRadioButton* Opt已分摊数据;
    QRadioButton* Opt所有数据;
    QCheckBox* Check1;
    QPushButton* Cmd刷新;
    QPushButton* cmd打印;
    QPushButton* cmd退出;
    FlexGrid* Grid1;
    QStatusBar* StatusBar1;

protected:
    void showEvent(QShowEvent* e) override;

private:
    Db& db_;
    QString office_;
    QList<SharingSearchItem> items_;
    bool centred_ = false;
};

inline const QString kSharingSearchForm = QStringLiteral("Frm搜索");
