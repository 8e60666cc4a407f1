#pragma once
#include "meters/sharing_records.h"
#include <QWidget>

class Db;
class FlexGrid;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QTreeWidget;
class QTreeWidgetItem;

// The lists of a sharing settings screen: the estates (kept in `estates`, their entries in
// `estateBox`), the house natures in `natureBox` and the daily items in force in each item
// box, codes as item data; nothing chosen. A database error is shown.
void FillSharingSettingsLists(Db& db, QList<SharingEstate>& estates, QComboBox* estateBox, QComboBox* natureBox,
                              const QList<QComboBox*>& itemBoxes);

// One kind's part of a sharing screen: the detail grid, the information panel "分摊信息"
// and the input panel of a new sharing.
class SharingPanel : public QWidget {
public:
    SharingPanel(SharingKind kind, QWidget* parent = nullptr);

    SharingKind kind() const { return kind_; }
    bool estate() const { return kind_ == SharingKind::Estate; }
    int decimals() const;
    void clearInfo();
    void showHeader(const SharingHeader& h);
    void showDetails(const QList<SharingDetailRow>& rows);
    void emptyGrid();

    FlexGrid* grid;
    QGroupBox* info;
    QLabel *totalValue, *priceValue, *quantityTotal, *amountTotal, *areaValue, *feeValue, *buildingsValue, *monthValue,
        *categoryValue;
    QFrame* input;
    QLineEdit *monthBox, *totalBox, *priceBox, *buildingBox;
    QPushButton *dropButton, *pickButton, *okButton, *cancelButton;
    QListWidget* buildingList;
    QComboBox* categoryBox;
    QRadioButton* precision[3];  // 元, 角, 分
    QList<qint64> chosenBuildings;  // the building box's keys

private:
    SharingKind kind_;
};

// The sharing screens: an estate's records of a year by month in a tree, a record's header
// and details, a new sharing, deletion, receivables and export.
class SharingScreen : public QWidget {
public:
    SharingScreen(Db& db, const QList<SharingKind>& kinds, QWidget* parent = nullptr);

    void Form_Load();
    void Combo1_Click();
    void chooseKind(int index);
    void 刷新列表();
    void TreeView1_NodeClick(QTreeWidgetItem* node);
    void newSharing();
    void dropBuildings();
    void pickBuildings();
    void confirm();
    void cancel();
    void generate();
    void deleteRecord();
    void exportGrid();

    SharingPanel* panel() const;
    QString officeCode() const { return officeCode_; }
    QString chosenRecord() const;

    QComboBox* Combo1;
    QLabel* RecordLabel;
    QTreeWidget* TreeView1;
    QStackedWidget* panels;
    QList<SharingPanel*> kindPanels;
    QLineEdit* Text1;
    QList<QRadioButton*> Option1;  // the kinds, on the shop screen
    QPushButton* Command1;   // 新分摊
    QPushButton* Generate;   // 生成应收
    QPushButton* Command2;   // 删除
    QPushButton* Command3;   // 导出到Excel
    QPushButton* Command4;   // 关闭
    QLabel* StatusPanel[2];

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    Db& db_;
    QList<SharingEstate> estates_;
    QList<SharingItem> items_;
    QString officeCode_;
};
