#pragma once
#include "receipt_layouts/layout_model.h"
#include "receipt_layouts/layout_sheet.h"
#include <QFont>
#include <QWidget>
#include <functional>

class Db;
class QCheckBox;
class QComboBox;
class QKeyEvent;
class QLineEdit;
class QListWidget;
class QPushButton;
class QScrollArea;
class QStatusBar;
class QTableWidget;
class QTabWidget;

// The receipt layout designer of the user's department.
class frm自定义票据格式设置 : public QWidget {
public:
    explicit frm自定义票据格式设置(Db& db, QWidget* parent = nullptr);

    LayoutDesignerModel model;

    QComboBox* Combo2;
    QPushButton *Command9, *Command11, *Command12, *Command13, *Command14;
    QTabWidget* TabStrip1;
    QWidget* Picture1;          // tool panel
    QWidget *Frame1, *Frame2, *Frame3, *Frame4, *Frame5;
    QScrollArea* Picture3;      // desk
    LayoutSheet* Picture4;      // paper
    QStatusBar* StatusBar1;
    QTableWidget *MSFlexGrid1, *MSFlexGrid2, *MSFlexGrid3, *MSFlexGrid4;
    QPushButton *Command1, *Command2, *Command3, *Command4, *Command5, *Command6, *Command7, *Command8;
    // Floating over the grids: the cell editors, the "…" buttons and the field list.
    QLineEdit *Text1, *Text2, *Text8;
    QPushButton *Command15, *Command16;
    QListWidget* List1;
    QLineEdit *Text3, *Text4, *Text9, *Text10, *Text5, *Text6, *Text7;
    QCheckBox *Check1, *Check2;
    QPushButton* Command10;

    // The font dialog: takes the current font, returns false when cancelled.
    std::function<bool(QFont&)> chooseFont;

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
    // The click behaviour of the element grids: handles, border, editor or "…" button.
    void MSFlexGrid1_Click();
    void MSFlexGrid2_Click();
    void MSFlexGrid3_Click();
    // Enter in a cell editor: the cell and the element take the value, the editor moves on.
    void Text1_Enter();
    void Text2_Enter();
    void Text8_Enter();
    void 纸张尺寸调整();
    // Lists the chosen layout's lines in the line grid with an empty ID column, creating no
    // elements on the sheet (nothing calls it).
    void 图片列表();
    // A click on the empty paper.
    void clearSelection();

private:
    static constexpr int kList1Height = 180;
    void pageToModel();
    void pageFromModel();
    void fillGrids();
    void fillLineRow(int i);
    void fillTextRow(int i);
    void fillFieldRow(int i);
    void applyMode();
    void elementPressed(LayoutSheet::Kind kind, int index);
    void elementMoved(LayoutSheet::Kind kind, int index);
    void hideFloating();
    void placeFloating(QTableWidget* grid);
    void openEditor(QLineEdit* editor, QTableWidget* grid);
    bool editorKey(QLineEdit* editor, QTableWidget* grid, QKeyEvent* key, bool numeric);
    bool gridKey(QTableWidget* grid, QKeyEvent* key);
    bool editFont(QString& family, double& points, bool& bold);
    bool report(const LayoutOutcome& out);
    void text7Edited(const QString& text);
};
