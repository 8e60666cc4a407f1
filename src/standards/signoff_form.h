#pragma once
#include "standards/signoff_panel.h"
#include <QMap>
#include <QStringList>
#include <QWidget>

class FlexGrid;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QStatusBar;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class Db;
class UnsavedWork;

// 日常收费标准调整签报: the register of an office's sign-off documents, the document
// panel, the drafting panel and the approval view. The document's state lives in
// SignOffPanel; the handlers read the controls into it, call it and show it.
class frm日常收费标准调整签报 : public QWidget {
public:
    explicit frm日常收费标准调整签报(Db& db, QWidget* parent = nullptr);

    SignOffPanel& panel() { return panel_; }

    // Filter row, register, button strip and status bar.
    QComboBox* Combo3;
    QRadioButton* Option2[5];
    QLineEdit* Text3[2];
    QPushButton* Command10;
    FlexGrid* MSFlexGrid1;
    QWidget* Picture1;
    QPushButton *Command15, *Command1, *Command6;
    QStatusBar* StatusBar1;
    QLabel* StatusPanel[7];

    // Document panel.
    QFrame* Picture3;
    QLabel* Label1[12] = {};
    QLineEdit* Text4;
    QComboBox* Combo1;
    QDateEdit* DTPicker1;
    QPlainTextEdit* Text1;
    QLabel* Label2;
    FlexGrid* MSFlexGrid3;
    QLineEdit* Text5;
    QPushButton *Command7, *Command11, *Command12, *Command2, *Command3, *Command4, *Command5, *Command14, *Command13;
    QToolButton* Image1;
    QLabel* Label4;
    QFrame* Shape1;
    QLabel* Label3;

    // Drafting panel.
    QFrame* Picture2;
    QComboBox* Combo2;
    FlexGrid* MSFlexGrid4;
    QRadioButton* Option1[3];
    QLineEdit* Text2;
    QGroupBox* Frame3;
    QRadioButton* Option3[3];
    QCheckBox* Check2;
    QCheckBox* Check1;
    QTreeWidget* TreeView1;
    QPushButton *Command8, *Command9;

    // Approval view.
    QFrame* Picture4;
    FlexGrid* MSFlexGrid2;
    QToolButton* Image2;

    // Handlers.
    void Combo3_Click();
    void Command10_Click();
    void MSFlexGrid1_Click();
    void MSFlexGrid1_DblClick();
    void Command15_Click();
    void Command1_Click();
    void Command2_Click();
    void Command3_Click();
    void Command4_Click();
    void Command5_Click();
    void Command7_Click();
    void Command8_Click();
    void Command11_Click();
    void Command12_Click();
    void Command14_Click();
    void Combo1_Click();
    void Combo2_Click();
    void Check1_Click();
    void TreeView1_NodeCheck(QTreeWidgetItem* node);
    void Option1_Click(int index);
    void MSFlexGrid3_Click();
    void Text5_Enter();

    void 分等标准();
    void 显示清单();
    void 显示审批情况();

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void buildFilterAndRegister();
    void buildDocumentPanel();
    void buildDraftingPanel();
    void buildApprovalPanel();
    void loadLists();
    void layoutPanels();
    QString officeCode() const;
    QString itemCode() const;
    // Controls -> state, state -> controls.
    void readDocumentControls();
    void readDraftingControls();
    void showDocument();
    void showLines();
    void fillLineRow(int row, const SignOffLine& l);
    // The register row of the document shown (appended when the document is new there).
    void syncRegisterRow();
    void paintRegisterRow(int row, bool voided);
    void hidePanels();
    void resetDocumentFields();
    // The document shown as loaded or saved: neither its boxes nor its lines are unsaved.
    void markDocument();
    QMap<qint64, QString> lineTexts() const;
    QStringList documentBoxes() const;

    UnsavedWork* work_ = nullptr;
    QStringList markedBoxes_;
    QMap<qint64, QString> markedLines_;  // by room: the lines as loaded or saved
    int shownRow_ = 0;                   // the register row of the document shown

    Db& db_;
    SignOffPanel panel_;
};
