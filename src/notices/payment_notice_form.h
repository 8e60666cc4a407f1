#pragma once
#include "common/screens.h"
#include "common/screens_requests.h"
#include "notices/notice_data.h"
#include "notices/notice_layout.h"
#include <QPrinter>
#include <QWidget>
#include <functional>

class Db;
class NoticePainter;
class NoticePaperWidget;
class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QScrollArea;
class QSplitter;
class QToolBar;

// 付款请求书打印: payment notices per household on a notice type's layout.
class frm付款请求书打印 : public QWidget, public AcceptsRequests {
public:
    explicit frm付款请求书打印(Db& db, QWidget* parent = nullptr);

    // State of the screen.
    QString FilePath;
    QString layoutType;  // the type whose layout is in force
    NoticeLayout Layout;
    double PaperWidth = 0, PaperHeight = 0;
    int ZoomMode = 2;
    NoticeBuildParams built;  // the choice the notices were built from
    QList<NoticeRecord> NoticeSet;
    int current = -1;         // position in NoticeSet, from 0
    NoticeDetails Details;
    QString editorType;       // the type whose layout file the text editor holds

    QComboBox *Combo1, *Combo2;
    QListWidget *List1, *List2;
    QPushButton *Command1, *Command3, *Command5;
    QPushButton* Command7[4];
    QLineEdit* Text5[2];
    QLineEdit* Text1;
    QCheckBox *Check1, *chHB;
    QToolBar* Toolbar1;
    QScrollArea* PicBOX;
    NoticePaperWidget* picPrint;
    QWidget* PicTxt;
    QPlainTextEdit* Text4;
    QPushButton* Command8[2];
    QSplitter* Image1;
    QLabel* Panels[5];
    QPrinter printer;
    // The printer setup dialog; false when cancelled.
    std::function<bool(QPrinter&)> printerSetup;

    void Form_Load();
    void Form_Activate();
    void Combo2_Click();
    void Command1_Click();
    void Command5_Click();
    void Command7_Click(int index);
    void chHB_Click();
    void Combo1_Click();
    void Command3_Click();
    void 读取通知单明细();
    void 刷新();
    void ToPictrue();
    void ToPrint();
    void Toolbar1_ButtonClick(const QString& key);
    void Command8_Click(int index);
    // Draws the notice on show.
    void PrintSource(NoticePainter& target, int divisor);
    // Prints the notices at positions first..last (from 1), one per page.
    void PrintNotices(QPrinter& target, int first, int last);
    QAction* toolAction(const QString& key) const;

    void takeRequest(const ScreenRequest& request) override;

private:
    QString officeCode() const;
    void setNoticeKeys(bool on);
    void showPosition();
    // No notices on show (another office's households were chosen).
    void clearNotices();
    // The select-all buttons' captions follow what the lists have selected.
    void showSelectCaptions();
    void applyZoom();

    Db& db_;
    bool printerChosen_ = false;  // the printer setup set a paper for the prints
    QList<QAction*> noticeKeys_;
    bool loading_ = false;
    QString paperTold_;  // the printer and notice papers last told to differ
};
