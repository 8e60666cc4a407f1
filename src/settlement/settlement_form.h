#pragma once
#include "collection/front_desk.h"
#include "common/building_rows.h"
#include "settlement/settlement.h"
#include <QStringList>
#include <QWidget>
#include <optional>
#include <utility>
#include <vector>

class Db;
class FlexGrid;
class QComboBox;
class QDateEdit;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QStatusBar;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;

inline const QString kSettlementForm = QStringLiteral("frm日常收费结账处理");

// "日常收费结账处理": settles one current household's receivables before it moves out.
class frm日常收费结账处理 : public QWidget {
public:
    explicit frm日常收费结账处理(Db& db, QWidget* parent = nullptr);

    void Form_Load();
    void Combo6_Click();
    void TreeView1_NodeClick(QTreeWidgetItem* node);
    void 结账应收列表(qint64 householdId);
    void Combo4_Click();
    void Option3_Click(int index);
    void Combo10_Click();
    void Command1_Click();  // 结账处理
    void Command2_Click();  // 结账确定
    void Command4_Click();  // 打印报销单
    // Shows voucher page `page` (0-based) of the voucher lines.
    void showVoucherPage(int page);
    // Opens the opening-balance settlement (frm单据结帐处理).
    void openOpeningSettlement();

    qint64 mHouseholdId = 0;
    QStringList mStaffCodes;
    QString mCardNumber, mCardName, mCardBank;
    // The voucher lines of the last classification as edited (all pages).
    const std::vector<SettlementVoucherLine>& voucherLines() const { return voucherLines_; }
    int voucherPage() const { return voucherPage_; }
    QString lastVoucherNumber() const { return lastVoucher_; }

    QComboBox* Combo6;
    QTreeWidget* TreeView1;
    FlexGrid* MSFlexGrid1;
    QLineEdit* Text2[3];
    QDateEdit* DTPicker1[2];
    QPushButton *Command1, *Command2, *Command3, *Command4;
    QFrame* Picture1[2];
    // Shown when the rows paid back net to 0.00: they are closed against each other, no voucher.
    QLabel* NettedNote;
    QTabWidget* SSTab1;
    QStatusBar* StatusBar2;
    // 票据信息
    QFrame* Picture3;
    QRadioButton* Option3[2];
    QStackedWidget* bookOrTyped;  // the book and number lists, or Picture4 laid over them
    QComboBox *Combo4, *Combo5;
    QFrame* Picture4;
    QLineEdit* Text7;
    QComboBox* Combo1;
    QLineEdit* Text6;
    FlexGrid* MSFlexGrid2;
    QComboBox *Combo7, *Combo8;
    QDateEdit* DTPicker2;
    // 支出凭证
    QRadioButton* Option1[5];
    QFrame* Picture2;
    QRadioButton* Option2[2];
    QLineEdit *Text1[7], *Text3[7], *Text4[7], *Text5[7];
    QPushButton *VoucherPrev, *VoucherNext;
    QLabel* VoucherPageLabel;
    QComboBox *Combo9, *Combo10;

private:
    void clearTexts();
    void resetReceiptGrid(int lines);
    void clearGrids();
    void fillVoucherBoxes();
    void voucherEdited(int row);
    void dropUsedNumber(qint64 receiptId);
    SettlementReceipt receiptOnScreen() const;
    ReimbursementVoucher voucherOnScreen(const std::vector<ReimbursementLine>& lines) const;
    QString buildingText() const;
    // The settlement month C and the adjustment month A of the two date pickers.
    std::pair<QString, QString> settlementMonths() const;
    QString householdText() const;

    Db& db_;
    std::vector<SettlementReceivable> receivables_;
    std::optional<SettlementPlan> plan_;
    std::pair<QString, QString> classifiedMonths_;  // C and A of the last classification
    std::vector<SettlementReceiptLine> receiptLines_;
    std::vector<SettlementVoucherLine> voucherLines_;
    int voucherPage_ = 0;
    QString lastVoucher_;
    bool netted_ = false;  // the classified rows paid back net to 0.00
    bool fillingVoucher_ = false;
    QString treeOffice_;                                // the office TreeView1 shows
    BuildingNodeRows<CashierRoomHousehold> households_;  // those of its buildings
};
