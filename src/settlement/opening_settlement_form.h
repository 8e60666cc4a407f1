/*
 * Declares a window that works on one database connection, keeps a list of opening items and an
 * optional view, and exposes its controls and event handlers publicly. The class has no Q_OBJECT
 * macro, so handlers are connected through member pointers or lambdas, not SIGNAL/SLOT strings.
 */
#pragma once
#include "settlement/opening_settlement.h"
#include <QWidget>
#include <optional>

class Db;
class FlexGrid;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QStatusBar;
class QTreeWidget;
class QTreeWidgetItem;

inline const QString kOpeningSettlementForm = QStringLiteral("frm单据结帐处理");

// "应收账结帐处理": settles a household's receivables together with its opening receivables.
// No menu entry opens it; the settlement screen offers it in its context menu.
class frm单据结帐处理 : public QWidget {
public:
    explicit frm单据结帐处理(Db& db, QWidget* parent = nullptr);

    void Form_Load();
    void Combo1_Click();
    void TreeView1_NodeClick(QTreeWidgetItem* node);
    void Check1_Click();
    void Command1_Click();  // 结帐
    void Command2_Click();  // 确认
    void Command3_Click();  // 打印

    // Returns a reference to the form's own optional: test it before reading, and don't keep it
    // after the form is gone.
    const std::optional<OpeningSettlementView>& view() const { return view_; }

    QGroupBox* Frame6;
    QComboBox* Combo1;
    QTreeWidget* TreeView1;
    QCheckBox* Check4;
    QLineEdit* Text3[5];
    FlexGrid* Grid2;
    QGroupBox* Frame1;
    FlexGrid* Grid3;
    QGroupBox* Frame3;
    QGroupBox* Frame2;
    QPlainTextEdit* Text4;
    QWidget* Frame4_0;
    QLineEdit *Text1, *Text2;
    QComboBox* Combo2;
    QCheckBox* Check1;
    QGroupBox* Frame4_1;
    QCheckBox *Check2, *Check3;
    QPushButton *Command1, *Command2, *Command3;
    QStatusBar* StatusBar1;

private:
    void showView();
    QString chosenItemCode() const;

    // Held by reference, so the connection must outlive the form.
    Db& db_;
    QList<OpeningItem> items_;
    std::optional<OpeningSettlementView> view_;
};
