#pragma once
#include "common/money.h"
#include "ledger/ledger.h"
#include "receipts/receipts.h"
#include <QString>
#include <array>
#include <vector>

class Db;

// The receipt swap (frm票据调换处理): one issued receipt replaced by one or more new receipts,
// composed page by page. A page on screen becomes "kept" through 下一张; the commit works on the
// kept pages.

// The columns of a line of a page (the screen's line grid MSFlexGrid2).
enum SwapLineColumn {
    kSwapItem = 0, kSwapSummary, kSwapUnit, kSwapQuantity, kSwapPrice, kSwapAmount, kSwapRate, kSwapTax,
    kSwapSpare, kSwapSubject, kSwapTaxable, kSwapItemCode, kSwapGoodsCode, kSwapGoodsName, kSwapLineColumns
};

struct SwapLine {
    std::array<QString, kSwapLineColumns> cells;
    // The amount and tax cells as exact amounts (a cell that is no amount counts 0).
    Money amount() const;
    Money tax() const;
};

// One new receipt of a swap.
struct SwapPage {
    QString typeText;     // the new-receipt type entry
    int typeIndex = -1;   // its place in the screen's type list (-1: none chosen)
    QString book;         // 入库单编号, or "<自动生成>"
    QString number;       // 票据编号
    qint64 receiptId = 0; // the 票据 row of that number (0: none known)
    QString payer, issuer, method, issueDate, collectDate;
    QString address, account, taxNo, remark;
    std::vector<SwapLine> lines;
    Money amount() const;
    Money tax() const;
};

// Why a page cannot be kept, and the control the clerk goes back to.
struct SwapKeepCheck {
    enum class Field { None, Book, Number };
    QString message;
    Field field = Field::None;
};

// The kept pages of one swap; pages are numbered from 1.
class SwapPages {
public:
    std::vector<SwapPage> pages;
    int count() const { return int(pages.size()); }
    const SwapPage& page(int n) const { return pages.at(size_t(n - 1)); }
    Money totalAmount() const;
    Money totalTax() const;
    // Only in no-print mode: a book and a number are needed, and no other kept page (page
    // `except`, 0 for a new page) may hold the same book and number.
    SwapKeepCheck checkNew(const SwapPage& p, bool noPrint) const;
    SwapKeepCheck checkChange(int n, const SwapPage& p, bool noPrint) const;
    void keepNew(const SwapPage& p) { pages.push_back(p); }
    void keepChange(int n, const SwapPage& p) { pages.at(size_t(n - 1)) = p; }
    void clear() { pages.clear(); }
};

// A cell the screen fills (unit price, amount, rate, tax) as an exact amount; empty or no
// amount counts 0.
Money SwapCellMoney(const QString& text);

// ---- Finishing a new receipt after its print -----------------------------------------------

// 票据最终处理: stores the page's lines (up to the first without 项目, with their rate and tax)
// on the receipt the print screen issued and completes its row (dates, payer, the actor as
// issuer and payee, the page's payment method, amount and tax), linked to the old receipt.
// One transaction through the ledger; the row must be issued and still without lines.
void FinishSwapReceipt(Db& db, const ledger::Actor& actor, const PrintResult& printed, const SwapPage& page,
                       const QString& oldBook, const QString& oldNumber);
// 自定义票据最终处理: a receipt whose lines the layout print screen stored: its lines become
// non-daily and its row is linked to the old receipt. One transaction; the row must not be
// linked yet.
void FinishSwapLayoutReceipt(Db& db, const ledger::Actor& actor, const PrintResult& printed, const QString& oldBook,
                             const QString& oldNumber);
