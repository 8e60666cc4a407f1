#pragma once
#include "receivables/receivable_lists.h"
#include <QWidget>
#include <array>
#include <memory>

class Db;

class FlexGrid;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QStatusBar;
class WorkTable;

inline const QString kReceivableForm = QStringLiteral("Frm应收款处理");

// The receivable screen (caption "应收帐处理"): monthly generation for chosen
// payers, items, natures and months; payment-notice building for the print; and,
// on a second view laid over the first, the deletion of notices.
class Frm应收款处理 : public QWidget {
public:
    explicit Frm应收款处理(Db& db, QWidget* parent = nullptr);
    ~Frm应收款处理() override;

    // Generation view
    QComboBox* cobGYD;
    std::array<QLineEdit*, 2> Text5;          // month range
    std::array<QRadioButton*, 2> Option1;     // 业主, 租赁户
    QListWidget* List1;                        // buildings
    QCheckBox* Check1;
    QListWidget* List4;                        // payers
    QCheckBox* Check4;
    QListWidget* List2;                        // charge items
    QCheckBox* Check2;
    QListWidget* List3;                        // house natures
    QCheckBox* Check3;
    QPushButton* Command2;                     // 应收生成
    QLabel* labText;
    QGroupBox* FramePrint;                     // 打印通知单
    QCheckBox* Check5;                         // 按月份合并
    QLineEdit* Text7;                          // block length
    QCheckBox* Check8;                         // 只打印差额
    QPushButton* CmdPrint;
    QPushButton* Command1;                     // 通知单删除 / 返回
    QStatusBar* StatusBar1;
    std::array<QLabel*, 7> Panels;

    // Deletion view
    QWidget* Picture1;
    QComboBox* Combo2;
    QComboBox* Combo3;
    QListWidget* List5;
    QCheckBox* Check6;
    std::array<QLineEdit*, 2> Text6;
    FlexGrid* Grid2;
    FlexGrid* Grid3;
    QPushButton* Command11;
    QCheckBox* Check7;
    QGroupBox* Frame4;
    std::array<QRadioButton*, 3> Option2;
    std::array<QLineEdit*, 2> Text8;
    QPushButton* Command4;
    QPushButton* Command3;

    void cobGYD_Click();
    void List1_Click();
    void Option1_Click();
    void Check1_Click();
    void CheckAll_Click(QCheckBox* box, QListWidget* list);
    void ShouDatatoList4();
    void Command2_Click();
    void CmdPrint_Click();
    void Command1_Click();
    void Command3_Click();
    void Combo2_Click();
    void Combo3_Click();
    void List5_Click();
    void Grid2_Click();
    void Command11_Click();
    void Command4_Click();

    // The report parameters and the work table of the last notice print.
    const QList<std::pair<QString, QString>>& reportParams() const { return reportParams_; }
    QString workTableName() const;

protected:
    void showEvent(QShowEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    // A run in progress keeps the window open until it ends.
    void closeEvent(QCloseEvent* e) override;

private:
    Db& db_;
    void loadLists();
    QStringList chosenCodes(const QListWidget* list) const;
    QList<qint64> chosenKeys(const QListWidget* list) const;
    QString itemText(const QString& code) const;
    QString deletionOffice() const;

    QList<ReceivableListEntry> items_;
    QString listOffice_;      // the office whose buildings filled the lists
    bool clearing_ = false;   // the buildings' select-all box is unchoosing all
    bool centred_ = false;
    bool running_ = false;    // a generation or notice build is under way
    QList<std::pair<QString, QString>> reportParams_;
    std::unique_ptr<WorkTable> workTable_;
};
