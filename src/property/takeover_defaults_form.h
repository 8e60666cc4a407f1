#pragma once
#include "common/screens.h"
#include <QString>
#include <QWidget>

class Db;
class QComboBox;
class QLineEdit;
class QPushButton;
class UnsavedWork;

inline const QString kTakeoverDefaultsForm = QStringLiteral("frm新产业接管默认设置");
// The office to show when the screen opens (the hub hands its own).
struct TakeoverDefaultsRequest {
    QString office{};
};

// The take-over defaults of the offices: the owner name and house nature new rooms of
// an office receive. A child window of the main window, opened from the hub.
class frm新产业接管默认设置 : public QWidget, public AcceptsRequests {
public:
    frm新产业接管默认设置(Db& db, const ScreenRequest& request = {}, QWidget* parent = nullptr);

    QComboBox* Combo1 = nullptr;     // 管理处 (code as item data)
    QLineEdit* Text1 = nullptr;      // 默认业主
    QComboBox* Combo2 = nullptr;     // 默认性质 (code as item data)
    QPushButton* Command1 = nullptr; // 确定
    QPushButton* Command3 = nullptr; // 删除
    QPushButton* Command2 = nullptr; // 退出

    qint64 rowId = 0;  // the office's row shown (0: none)

    void Combo1_Click();
    void Command1_Click();
    void Command3_Click();
    void takeRequest(const ScreenRequest& request) override;

private:
    Db& db_;
    UnsavedWork* work_ = nullptr;
    bool filling_ = false;
    void buildUi();
    void Form_Load();
};
