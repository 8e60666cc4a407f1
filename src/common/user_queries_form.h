#pragma once
#include "common/screens.h"
#include "common/user_queries.h"
#include <QWidget>
#include <array>

class Db;

class FlexGrid;
class QLabel;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QStatusBar;
class QTabWidget;

// Runs the stored queries of 自定义查询, read-only, and shows the result.
class frm查询 : public QWidget {
public:
    explicit frm查询(Db& db, const ScreenRequest& request = {}, QWidget* parent = nullptr);

    void Form_Load();
    void List1_Click();
    void cmdExecuteSQL_Click();
    void Command1_Click();
    // Stops the running query (the button shows while one runs).
    void cmdCancel_Click();
    bool running() const { return running_; }

    QTabWidget* SSTab1;
    std::array<QLabel*, 3> lblSQL{};
    QListWidget* List1;
    QPlainTextEdit* Text1;
    QPushButton* cmdExecuteSQL;
    QPushButton* cmdCancel;
    FlexGrid* Grid1;
    QPushButton* Command1;
    QStatusBar* StatusBar1;
    QueryLimits limits;   // timeout and row cap of each run

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    Db& db_;
    void fillGrid(const QueryResult& result);
    QStringList texts_;   // the query text of each list entry
    bool centred_ = false;
    bool running_ = false;
    QueryCancel* cancel_ = nullptr;
};

inline const QString kUserQueriesForm = QStringLiteral("frm查询");
inline const QString kGridExportForm = QStringLiteral("frm输出到Excel文件");
