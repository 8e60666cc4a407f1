#pragma once
#include "collection/bank_file.h"
#include "collection/bank_withholding.h"
#include "collection/withholding_invoicing.h"
#include "common/lock_wait.h"
#include <QHash>
#include <QWidget>
#include <array>
#include <functional>
#include <optional>

class Db;
class FlexGrid;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QStatusBar;
class QTreeWidget;
class QTreeWidgetItem;

inline const QString kBankWithholdingForm = QStringLiteral("frm银行扣缴处理");
inline const QString kPrintFileForm = QStringLiteral("frm打印文件导出");
// What the screen's saves wait for while another workstation holds it (common/lock_wait.h).
inline const LockWaitWords kBankExportWait{QStringLiteral("银行扣缴文件"), QStringLiteral("导出扣缴文件")};
inline const LockWaitWords kBankFolderTidyWait{QStringLiteral("银行扣缴文件"), QStringLiteral("整理扣缴文件夹")};
inline const LockWaitWords kBankBatchBuildWait{QStringLiteral("扣缴单编号和所列的应收款"), QStringLiteral("生成扣缴单")};
inline const LockWaitWords kBankBatchDeleteWait{QStringLiteral("扣缴单和它的应收款"), QStringLiteral("删除扣缴单")};
inline const LockWaitWords kBankBatchConfirmWait{QStringLiteral("扣缴单和它的应收款"), QStringLiteral("确认扣缴结果")};
inline const LockWaitWords kBankInvoicesWait{QStringLiteral("扣缴单的应收款和票据"), QStringLiteral("保存发票")};
inline const LockWaitWords kBankInvoicedWait{QStringLiteral("扣缴单"), QStringLiteral("记录发票已打印")};
inline const LockWaitWords kBankMerchantWait{QStringLiteral("管理处的银行扣缴设置"), QStringLiteral("保存银联编号")};
inline const LockWaitWords kBankBusinessTypeWait{QStringLiteral("管理处的银行扣缴设置"), QStringLiteral("保存业务类型")};

// The bank withholding screen (caption "银行扣缴处理"): the department's offices with
// their bank settings, the batches of a year by month with their states and lines, and
// the panels that build a batch and invoice a confirmed one. The bank file and the reply
// go through the folder of BankFileFolder().
class frm银行扣缴处理 : public QWidget {
public:
    explicit frm银行扣缴处理(Db& db, QWidget* parent = nullptr);

    // Top row
    QComboBox* Combo1;        // offices
    QLineEdit* Text4;         // merchant number
    QPushButton* Command14;   // 设置
    QComboBox* Combo2;        // business types
    QPushButton* Command15;   // 设置
    // Batches and lines
    QTreeWidget* TreeView1;
    QLabel* Label1_11;        // the batch number shown
    FlexGrid* MSFlexGrid1;
    // Bottom bar
    QLineEdit* Text1;         // year
    QPushButton* Command8;    // 刷新
    QPushButton* Command1;    // 新扣缴单
    QPushButton* Command2;    // 导出扣缴文件
    QPushButton* Command3;    // 导入扣缴成功文件
    QPushButton* Command4;    // 扣缴成功确认
    QPushButton* Command5;    // 打印发票
    QPushButton* Command6;    // 删除扣缴单
    QLabel* Label1_15;        // total
    QPushButton* Command7;    // 退出

    // New batch panel
    QFrame* Picture2;
    QLineEdit* Text3;                       // batch month
    std::array<QLineEdit*, 2> Text2{};      // receivable months
    QListWidget* List1;                     // charge items, ticked
    QPushButton* Command9;                  // 业主列表
    FlexGrid* MSFlexGrid2;                  // candidates
    QLabel* Label1_10;                      // candidates' total
    QPushButton* Command10;                 // 扣缴单生成
    QPushButton* Command11;                 // 取消/返回
    QPushButton* Command12;                 // the receivables of a candidate
    QStatusBar* StatusBar2;                 // the panel's status line: reading, then the count
    QFrame* Picture3;
    FlexGrid* MSFlexGrid3;
    QPushButton* Command13;                 // 关闭

    // Invoice panel
    QFrame* Picture4;
    QListWidget* List5;       // invoice categories
    QListWidget* List4;       // batch items not yet placed
    QListWidget* List6;       // groupings
    QLineEdit* Text5;         // the grouping edited
    QPushButton* Command18;   // 新类别 / 撤销
    QPushButton* Command19;   // 确定
    QPushButton* Command20;   // 删除
    QComboBox* Combo3;        // receipt types
    QLabel* Label1_17;
    QPushButton* Command16;   // 确定
    QPushButton* Command17;   // 取消

    // Handlers
    void Form_Load();
    void Combo1_Click();
    void TreeView1_NodeClick(QTreeWidgetItem* node);
    void 清单列表(const QString& batchNumber);
    void Command14_Click();
    void Command15_Click();
    void Command6_Click();
    void Command1_Click();
    void Command9_Click();
    void Command12_Click();
    void Command10_Click();
    void Command2_Click();
    void Command3_Click();
    void Command4_Click();
    void Command5_Click();
    void Combo3_Click();
    void Command16_Click();
    void List5_Click(int row);
    void List4_DoubleClick(int row);
    void List6_Click(int row);
    void Command18_Click();
    void Command19_Click();
    void Command20_Click();

    // What the screen holds for the chosen office and batch.
    QList<WithholdingOffice> offices;
    QHash<qint64, HouseholdAddressEntry> householdAddresses;  // HouseholdAddressCache
    QList<WithholdingLine> lines;
    std::optional<BankReply> reply;       // the imported answer, until confirmed
    bool linesConfirmed = false;          // the batch shown is confirmed: its lines not withheld failed
    CandidateList candidates;
    InvoiceGroupingEditor editor;
    QString bankFolder;                   // BankFileFolder() at load; tests set it

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    void buildTop();
    void buildNewBatch();
    void buildInvoicePanel();
    void connectHandlers();
    void setStateButtons(WithholdingBatchState s);
    void disableStateButtons();
    void showLines();
    void clearLines();
    void showCandidates();
    void showEditor();
    QString officeCode() const;
    QString officeName() const;
    std::optional<WithholdingBatch> chosenBatch();
    // The conditions of a new batch changed: the owner list follows them.
    void candidateConditionsChanged();
    QTreeWidgetItem* batchNode(const QString& number) const;
    void refreshNode(const WithholdingBatch& b);
    void dbError(const class DbError& e);
    // Runs a save that answers its refusal in words, waiting for another workstation's lock in
    // `wait`'s words (WaitingForLocks): shows the refusal or the database error; true when it
    // was done.
    bool saved(const LockWaitWords& wait, const std::function<QString()>& save);

    Db& db_;
    bool shown_ = false;
};
