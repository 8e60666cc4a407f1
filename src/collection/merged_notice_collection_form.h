#pragma once
#include "collection/merged_notice_collection.h"
#include "common/screens.h"
#include <QPointer>
#include <QSet>
#include <QWidget>

class Db;

class FlexGrid;
class UnsavedWork;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStatusBar;

// The current row of the calling screen's notice grid.
struct NoticeRowView {
    QString notice;     // column 1: HB_ID, empty for a month without a notice
    QString month;      // column 2
    QString due;        // column 3
    QString collected;  // column 4
    qint64 household = 0;
};

// What the calling screen offers (it is the request's caller and implements this).
class MergedNoticeCaller {
public:
    virtual ~MergedNoticeCaller() = default;
    // The current notice row and the household of the selected tree node.
    virtual NoticeRowView CurrentNoticeRow() = 0;
    // Writes columns 4 (collected) and 5 (balance) of the current notice row.
    virtual void SetNoticeRowAmounts(const QString& collected, const QString& balance) = 0;
    // Refreshes the calling screen's display.
    virtual void 信息显示() = 0;
};

// The notice row handed over by a caller that is no MergedNoticeCaller.
struct MergedNoticeRequest {
    NoticeRowView row;
};

// Collects the receivables of one payment notice. Without a MergedNoticeCaller the
// row comes from a MergedNoticeRequest.
class frmhebin查询 : public QWidget {
public:
    frmhebin查询(Db& db, const ScreenRequest& request, QWidget* parent = nullptr);

    void Form_Load();
    void Form_Activate();
    void Grid4_Click(int row, int col);
    void Text1_KeyPress(int keyAscii);
    void Command1_Click();
    void CmdClose_Click();

    // The notice row as this screen knows it (updated after a collection).
    const NoticeRowView& noticeRow() const { return row_; }

    FlexGrid* Grid4;
    QLineEdit* Text1;
    QString Text1Tag;       // the last date entered
    QLabel* Label1;
    QComboBox* Combo1;
    QLabel* Label2;
    QLineEdit* Text2;
    QPushButton* Command1;
    QPushButton* CmdClose;
    QStatusBar* StatusBar1;
    QLabel* StatusPanel1;

protected:
    bool event(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    Db& db_;
    void loadReceivables();
    // A row that takes a date: neither collected nor in a bank withholding batch.
    bool takesDate(int row) const;
    QPointer<QWidget> caller_;
    QSet<int> withheldRows_;
    NoticeRowView row_;
    QString loadedKey_;
    QString declinedKey_;  // the notice the clerk chose not to leave the typed dates for
    UnsavedWork* work_ = nullptr;
    int editRow_ = -1;
    bool centred_ = false;
};

inline const QString kMergedNoticeForm = QStringLiteral("frmhebin查询");
