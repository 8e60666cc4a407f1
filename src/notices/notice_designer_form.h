#pragma once
#include "notices/notice_designer.h"
#include <QWidget>
#include <functional>

class Db;
class QAction;
class QGroupBox;
class QLineEdit;
class QListWidget;
class QMenu;
class QPainter;
class QPlainTextEdit;
class QPushButton;
class QScrollArea;
class QToolBar;

// Draws the lines and elements of a layout, in millimetres, on a device of that many pixels
// to the millimetre (the designer's paper, or a printer).
void DrawDesign(QPainter& p, const NoticeDesigner& m, double pxPerMm);

// The paper of the designer: paints the designer's elements and sends it the mouse.
class DesignerPaper : public QWidget {
public:
    DesignerPaper(NoticeDesigner& model, QWidget* parent = nullptr);
    double scale() const;  // pixels per millimetre
    QPointF toMm(QPointF px) const { return px / scale(); }
    QPointF toPx(QPointF mm) const { return mm * scale(); }
    void resizeToPaper();
    // A right press asked for a menu (the element menu or the alignment menu).
    std::function<void(DesignMenu, QPoint globalPos)> menuRequested;
    std::function<void()> changed;
protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    // Keyboard: the arrows move the current element by a millimetre (a tenth with Shift),
    // the menu key opens its menu.
    void keyPressEvent(QKeyEvent* e) override;
private:
    NoticeDesigner& m_;
    enum class Grab { None, Element, Handle, Paper } grab_ = Grab::None;
    DesignRef grabbed_;
    int handle_ = 0;
};

// 抄见数单据格式设置: the layout designer of the notice types.
class frm特殊单据格式设置 : public QWidget {
public:
    explicit frm特殊单据格式设置(Db& db, QWidget* parent = nullptr);

    NoticeDesigner model;
    QToolBar* Toolbar1;
    QLineEdit* Text1;
    QPushButton* Command9;
    QListWidget* List8;
    QScrollArea* PicBOX;
    DesignerPaper* picPrint;
    QLineEdit* Text2;  // the in-place editor of a fixed text
    QGroupBox *PicZhiZhang, *PicDanju, *PicGLC, *PicXM, *PicLine, *PicType, *PicDyXm, *PicTxt;
    QLineEdit* Text3[2];
    QListWidget *List1, *List2, *List3, *List4, *List5, *List7;
    QPushButton *Command1, *Command6, *Command7;
    QPushButton *Command2[2], *Command3[2], *Command4[2], *Command5[3], *Command8[2];
    QPlainTextEdit* Text4;
    QMenu *右键, *格式;
    QString editorType;  // the type whose layout file PicTxt holds
    // The font dialog: takes the current font, returns false when cancelled.
    std::function<bool(QString& name, double& size)> chooseFont;

    void Toolbar1_ButtonClick(const QString& key);
    QAction* toolAction(const QString& key) const;
    QAction* menuAction(const QString& name) const;
    void Command1_Click();
    void Command2_Click(int i);
    void Command3_Click(int i);
    void Command4_Click(int i);
    void Command5_Click(int i);
    void Command6_Click();
    void Command7_Click();
    void Command8_Click(int i);
    void Command9_Click();
    void LoadNoticeLayout();
    void 保存数据();
    void 编辑文字();
    void 设置字体();
    void 设置类型();
    void 设置对应项目();
    void refresh();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Puts a panel with its top-left corner at the current element's top-right corner.
    void placeBesideCurrent(QWidget* panel);
    void addFromPanel(DesignFamily family, QListWidget* choices);
    void togglePanel(QWidget* panel);
    void showEditor();
    void fillLineList();
    Db& db_;
    QWidget* desk_ = nullptr;
    QWidget* draggedPanel_ = nullptr;
    QPoint panelGrab_;
};
