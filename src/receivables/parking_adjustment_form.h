#pragma once
#include "receivables/parking_adjustment.h"
#include <QHash>
#include <QWidget>

class Db;
class FlexGrid;
class QCheckBox;
class QComboBox;
class QFrame;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class UnsavedWork;
class QRadioButton;

inline const QString kParkingAdjustmentForm = QStringLiteral("frm停车应收帐款调整");

// "停车应收帐款调整": the parking receivables of a household, a car owner without
// household or an owned space, corrected row by row; batch collection date.
class frm停车应收帐款调整 : public QWidget {
public:
    explicit frm停车应收帐款调整(Db& db, QWidget* parent = nullptr);

    void Form_Load();
    void Combo6_Click();
    void Option_Click();
    void TreeView1_NodeClick(QTreeWidgetItem* node);
    void TreeView3_NodeClick(QTreeWidgetItem* node);
    void 显示单据(qint64 householdId);
    void 显示车位单据(qint64 payerId, const QString& kind);
    void MSFlexGrid1_Click();
    void SSCommand3_Click();
    void SSCommand4_Click();
    void SSCommand5_Click();
    void SSCommand7_Click();
    void Command1_Click();

    qint64 chosenHousehold() const { return household_; }
    qint64 shownReceivable() const { return shown_.zjId; }

    QComboBox* Combo6;
    QRadioButton *Option1, *Option2;
    QTreeWidget *TreeView1, *TreeView3;
    QComboBox* Combo3;
    QCheckBox* Check1;
    QPushButton* SSCommand7;
    FlexGrid* MSFlexGrid1;
    QFrame* Frame1;
    QLineEdit* Text1[12];
    QLineEdit* TxtPZ;
    QComboBox *Combo1, *Combo2, *Combo5;
    QPushButton *SSCommand3, *SSCommand4, *SSCommand5, *Command3;
    QFrame* Picture1;
    QLineEdit *Text4, *Text5, *Text3;
    QPushButton *Command1, *Command2;

private:
    QString officeCode() const;
    QString itemCode() const;
    void clearEditors();
    void fillLine(int line, const ParkingRow& r, int ordinal);
    void fillEditors(const ParkingRow& r);
    ParkingRow rowOfLine(int line) const;
    ParkingPayer chosenPayer() const;
    // Another payer or line while the editors hold unsaved work: asked on the one shown.
    bool mayLeavePayer(QTreeWidget* tree, QTreeWidgetItem* node);
    bool mayLeaveLine(int wanted);
    // The count and total of the ticked lines in the batch panel.
    void showTickedTotals();

    Db& db_;
    qint64 household_ = 0;
    QString listedOffice_;  // the office the trees and the payer's lines are of
    ParkingRow shown_;                    // the stored receivable the editors show
    QHash<qint64, ParkingRow> stored_;    // the rows as listed or last written
    QTreeWidget* shownTree_ = nullptr;     // the payer whose lines are listed
    QTreeWidgetItem* shownPayer_ = nullptr;
    UnsavedWork* work_ = nullptr;
};
