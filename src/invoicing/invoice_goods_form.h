#pragma once
#include "invoicing/invoice_goods.h"
#include <QDialog>
#include <QHash>
#include <array>

class Db;
class FlexGrid;
class UnsavedWork;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class QValidator;

// 开票项目设置: each office's tax goods settings of the active charge items,
// the copy to other offices, and the side panels of the exchange numbering and
// folders.
class frm开票项目设置 : public QDialog {
public:
    explicit frm开票项目设置(Db& db, QWidget* parent = nullptr);

    QComboBox* Combo1 = nullptr;
    FlexGrid* MSFlexGrid1 = nullptr;
    QLineEdit* Text1 = nullptr;          // cell editor
    QPushButton* Command3 = nullptr;     // "…" of the account column
    QPushButton* Command1 = nullptr;     // 保存
    QPushButton* Command2 = nullptr;     // 退出
    std::array<QPushButton*, 3> Label2{};   // 应用到其他项目, 接口文件目录设置, 接口文件编号设置

    // Copy to other offices.
    QFrame* Picture1 = nullptr;
    QListWidget* List1 = nullptr;
    QPushButton* Command4 = nullptr;
    QToolButton* Image1 = nullptr;

    // Exchange folders.
    QFrame* Picture2 = nullptr;
    std::array<QLineEdit*, 4> Text2{};
    std::array<QPushButton*, 4> Command6{};
    QPushButton* Command5 = nullptr;
    QToolButton* Image2 = nullptr;

    // Folder chooser.
    QFrame* Picture3 = nullptr;
    QLabel* Label1_7 = nullptr;
    QComboBox* Drive1 = nullptr;
    QListWidget* Dir1 = nullptr;
    QLineEdit* Text3 = nullptr;
    QLineEdit* Text4 = nullptr;
    QPushButton* Command7 = nullptr;
    QPushButton* Command8 = nullptr;
    QPushButton* Command9 = nullptr;
    QToolButton* Image3 = nullptr;

    // Exchange numbering.
    QFrame* Picture4 = nullptr;
    std::array<QLineEdit*, 2> Text5{};
    QLabel* Label1_11 = nullptr;
    QPushButton* Command10 = nullptr;
    QToolButton* Image4 = nullptr;

    // Taxable-account picker.
    QFrame* Picture5 = nullptr;
    QTreeWidget* TreeView1 = nullptr;
    QLineEdit* Text6 = nullptr;
    QPushButton* Command11 = nullptr;
    QToolButton* Image5 = nullptr;

    void 科目列表();
    void 获取编号();

    void Combo1_Click();
    void MSFlexGrid1_Click();
    void Text1_KeyPress(int keyAscii);
    void Command1_Click();
    void Command3_Click();
    void Command4_Click();
    void Command5_Click();
    void Command6_Click(int index);
    void Command7_Click();
    void Command9_Click();
    void Command10_Click();
    void Command11_Click();
    void Label2_Click(int index);
    void Text4_KeyPress(int keyAscii);

    // The chooser's current folder (what Dir1 shows).
    QString chooserFolder() const { return chooserPath_; }
    void moveChooserTo(const QString& path);

    // 关闭, Escape and the window's close ask before edited lines are dropped.
    void reject() override;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    // Escape closes the open panel on top before it would close the screen.
    void keyPressEvent(QKeyEvent* e) override;

private:
    void buildUi();
    QFrame* makePanel(const QString& title, QToolButton** close);
    void showPanel(QFrame* panel);
    void closePanels(bool withCopyPanel);
    void hideEditor();
    void layEditor(int row, int col);
    void loadScreen();
    void fillGrid();
    void fitColumns();
    QString officeCode() const;
    QList<TaxGoodsLine> gridLines() const;
    void refreshDirList(const QString& select = {});

    Db& db_;
    QList<TaxGoodsItem> items_;
    QList<OfficeEntry> offices_;
    QHash<QString, QTreeWidgetItem*> subjectNodes_;
    QList<QTreeWidgetItem*> subjectOrder_;
    int chooserSlot_ = -1;
    QString chooserPath_;
    QString renamingPath_;
    bool copyAllowed_ = false;
    bool edited_ = false;  // lines changed since the office was listed or saved
    UnsavedWork* work_ = nullptr;
    QValidator* goodsCodeKeys_ = nullptr;
    QValidator* rateKeys_ = nullptr;
};
