/*
 * Declares a widget that holds one layout model by value next to the sheet, grids and input
 * controls that work with it. The handlers are public members, so other code can call them
 * directly as well as through a signal.
 */
#pragma once
#include "receipts/layout_model.h"
#include "receipts/layout_sheet.h"
#include <QWidget>

// Pointers and references need only these names. The two layout headers are included whole because
// the model is a value member and LayoutSheet::Kind is a nested type.
class Db;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QScrollArea;
class QTableWidget;
class QTabWidget;

// The receipt layout designer of the user's department.
class frm自定义票据格式设置 : public QWidget {
public:
    explicit frm自定义票据格式设置(Db& db, QWidget* parent = nullptr);

    LayoutDesignerModel model;

    // These pointers have no initial value here, so the constructor must set each one before a
    // handler reads it.
    QComboBox* Combo2;
    QPushButton *Command9, *Command11, *Command12, *Command13, *Command14;
    QTabWidget* TabStrip1;
    QWidget* Picture1;          // tool panel
    QScrollArea* Picture3;      // desk
    LayoutSheet* Picture4;      // paper
    QTableWidget *MSFlexGrid1, *MSFlexGrid2, *MSFlexGrid3, *MSFlexGrid4;
    QPushButton *Command1, *Command2, *Command3, *Command4, *Command5, *Command6, *Command15, *Command16;
    QListWidget* List1;
    QLineEdit *Text3, *Text4, *Text9, *Text10, *Text5, *Text6, *Text7;
    QCheckBox *Check1, *Check2;
    QPushButton* Command10;

    // The class has no Q_OBJECT, so connect the handlers by member pointer or lambda; string-based
    // SLOT() cannot find them.
    void Combo2_Click(int index);
    void Command1_Click();
    void Command2_Click();
    void Command3_Click();
    void Command4_Click();
    void Command5_Click();
    void Command6_Click();
    void Command9_Click();
    void Command10_Click();
    void Command12_Click();
    void Command13_Click();
    void Command15_Click();
    void Command16_Click();
    void List1_Click();
    void 纸张尺寸调整();

private:
    void pageToModel();
    void pageFromModel();
    void fillGrids();
    void fillLineRow(int i);
    void fillTextRow(int i);
    void fillFieldRow(int i);
    void gridEdited(QTableWidget* grid, int row, int col);
    void applyMode();
    void elementMoved(LayoutSheet::Kind kind, int index);
    bool report(const LayoutOutcome& out);
    bool filling_ = false;
};
