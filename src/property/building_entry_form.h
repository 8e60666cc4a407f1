#pragma once
#include "common/screens.h"
#include "property/building_entry.h"
#include <QDialog>
#include <array>

class Db;

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;

// Building entry: the buildings (door numbers) of one office. Opened modally by
// the estate browser and by room entry (see entry_screens.h for the request).
class frm门牌号数据输入 : public QDialog {
public:
    frm门牌号数据输入(Db& db, const ScreenRequest& request, QWidget* parent = nullptr);

    // Boxes of Text1: 0 幢编号, 5 接管日期, 6 接管验收, 7 楼层数, 8 建筑面积,
    // 9 住房面积, 10 车位面积 (1 to 4 are unused); 11 备注 is Text1_11.
    std::array<QLineEdit*, 11> Text1{};
    QPlainTextEdit* Text1_11 = nullptr;
    QComboBox* cobLYSX = nullptr;
    std::array<QLineEdit*, 4> txtDZ{}, txtZ{}, txtDZ_ENG{}, txtZ_ENG{};
    QPushButton* Command1 = nullptr;  // 确定
    QPushButton* Command4 = nullptr;  // 新增门牌 / 取消新增
    QCheckBox* Check1 = nullptr;      // 连续新增
    QPushButton* Command5 = nullptr;  // 室数据处理
    std::array<QPushButton*, 2> Command3{};  // down, up
    QPushButton* Command2 = nullptr;  // 关闭
    QPushButton* Command6 = nullptr;  // the list
    QLineEdit* Text2 = nullptr;       // title
    QListWidget* List1 = nullptr;
    QGroupBox* Frame1 = nullptr;

    QString officeCode;  // the office of every save
    qint64 roomKey = 0;  // the room of room entry that opened the dialog

    void LoadBuildingAttributes();
    void List1_Click();
    void Command3_Click(int index);
    void Command6_Click();
    void Command4_Click();
    void Command1_Click();
    void Command5_Click();
    void Command2_Click();
    void clearForm();

    bool adding() const;
    BuildingFields fields() const;
    void showFields(const BuildingFields& f);
    bool saved() const { return saved_; }

protected:
    void reject() override;
    void resizeEvent(QResizeEvent* e) override;

private:
    Db& db_;
    std::optional<BuildingFields> asRead_;  // the shown building as read
    qint64 asReadKey_ = 0;
    void buildUi();
    void setUpFrom(const ScreenRequest& request);
    void updateTitle();
    void sumAreas();
    void placeList();
    void focusField(BuildingField f);
    qint64 currentKey() const;
    bool saved_ = false;
};
