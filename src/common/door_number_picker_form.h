#pragma once
#include "common/door_number_picker.h"
#include "common/screens.h"
#include <QDialog>

class QListWidget;
class QPushButton;

// What the report hands the picker: the buildings to choose from.
struct DoorNumberPickerRequest {
    QList<DoorNumberEntry> items;
};

// Chooses several buildings for the monthly report (a DoorNumberPickerRequest). Result on "确定": {"Tag": filter text, "L_ID": the
// chosen keys}; on "取消": {"Tag": "", "Check4": false}.
class frm选择门牌 : public QDialog {
public:
    explicit frm选择门牌(const ScreenRequest& request, QWidget* parent = nullptr);

    void Command1_Click();
    void Command2_Click();
    void Command3_Click();

    QListWidget* List1;
    QPushButton* Command1;
    QPushButton* Command2;
    QPushButton* Command3;
};

inline const QString kDoorNumberPickerForm = QStringLiteral("frm选择门牌");
