#pragma once
#include "accounting/payment_fees.h"
#include "accounting/voucher_sheets.h"
#include "ledger/vouchers.h"
#include <QDate>
#include <vector>

// The income voucher (收入凭证): gathering a department's receipts that no voucher has booked
// yet, up to a cut-off date and for the chosen payment methods, into credit lines by finance
// subject and an attachment list; and saving it.
//
// What one receipt books, side by side (each side only while its voucher column is empty):
//   collection  collected by the cut-off in a chosen method: its receivables by period
//               nature, its non-daily lines by their own subjects        (收款凭证编号)
//   tax         issued by the cut-off in a chosen method, or pre-issued: its VAT
//                                                                         (税额凭证编号)
//   refund      refunded by the cut-off, chosen method: its lines and VAT reversed
//                                                                         (退票凭证编号)
//   exchange    exchanged by the cut-off, chosen method: its lines and VAT reversed
//                                                                         (内换凭证编号)
// The confirmation marks exactly the sides the gathering booked, each receipt once.

struct IncomeGathering {
    QString deptCode;
    QDate cutoff;
    const PaymentChoice* choice = nullptr;  // the chooser's entry (nullptr: none chosen)
    QStringList methods;                    // ChosenPaymentMethods of that entry
    QString feeText;                        // the fee box (an amount, or the rate shown)
};
// The checks before gathering: empty when fine, else the message.
QString CheckIncomeGathering(const IncomeGathering& g);

// One attachment row, with the receipts it stands for.
struct IncomeAttachment {
    VoucherAttachment row;
    bool single = true;                 // false: a quota group
    bool hadCollectionVoucher = false;  // its 收款凭证编号 was set when gathered
};

struct IncomeProposal {
    QString method;                    // the payment method text the voucher covers
    QDate cutoff;
    std::vector<VoucherLine> lines;    // the credit lines, by subject code
    std::optional<VoucherLine> fee;    // the negative fee line
    VoucherSheets sheets;
    Money total;                       // credit lines less the fee
    std::vector<IncomeAttachment> attachments;
    int attachmentCount = 0;           // the receipts the voucher books
    std::vector<ledger::ReceiptBooking> bookings;
    // Income that has no finance subject (an item without its period nature's subject, a
    // subject that is no finance subject), summed as the lines are: while any is left the
    // voucher is not saved, so that no receipt is marked booked for income it does not carry.
    std::vector<VoucherLine> unresolved;
    QString unresolvedText() const;    // the message naming them; empty when none
    // A voucher can be confirmed only with at least one credit line (a fee alone is none) and
    // nothing unresolved.
    bool confirmable() const { return !lines.empty() && unresolved.empty(); }
    Money attachmentAmount() const;
    Money attachmentTax() const;
};

// Gathers the proposal (reads only; its work table is private to the connection). With no
// payment method chosen (全部无手续费方式 while every method carries a fee) it is empty.
IncomeProposal GatherIncomeVoucher(Db& db, const IncomeGathering& g);

// Saves the proposal as a voucher of the department dated today, numbered "I" + this month,
// with its lines, attachment list and the receipts' marks, in one transaction. Throws
// LedgerError when a receipt was booked or voided meanwhile (nothing is saved).
SavedVoucher SaveIncomeVoucher(Db& db, const ledger::Actor& actor, const IncomeProposal& p);
