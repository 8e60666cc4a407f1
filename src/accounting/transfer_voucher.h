#pragma once
#include "accounting/voucher_sheets.h"
#include <QDate>
#include <vector>

// The transfer voucher (转帐凭证): in a charge month, the receivables of that month that were
// collected in earlier months move from the prepaid-receipts subject (debit) to the item's
// income subject (credit).

struct TransferGroup {
    bool earlierYears = false;  // collected before January of the month's year (历年预收)
    QString itemName;           // 收款年月性质对应科目设置.收费项目名称
    QString debitCode, debitName;    // the item's "预收当年" subject
    QString creditCode, creditName;  // SETUPSFXM.对应科目
    Money amount;
};

struct TransferProposal {
    QString month;   // "YYYYMM": the month of the voucher's number
    QDate date;      // 凭证日期: the day of the month picker
    std::vector<TransferGroup> groups;
    VoucherSheets sheets;
    Money total;     // debit total = credit total
    // The receivables the lines were summed from: the confirmation marks exactly these.
    std::vector<qint64> receivables;
    bool confirmable() const { return !groups.empty(); }
};

// The department's receivables of the month (households of its offices' rooms, and parking
// registrations of its offices without household or customer number) that are collected
// before the month, of a prepaid item, and not on a transfer voucher yet; summed by item and
// subjects (the groups collected in earlier years first). A receivable whose item lacks a
// "预收当年" subject or a finance subject forms no line and is not kept.
TransferProposal GatherTransferVoucher(Db& db, const QString& deptCode, const QDate& monthDate);

// Saves the proposal as a voucher of the department ("C" + the gathered month, dated the
// gathered day) with its lines, and marks its receivables, in one transaction. Throws
// LedgerError when a receivable was put on another voucher meanwhile (nothing is saved).
SavedVoucher SaveTransferVoucher(Db& db, const ledger::Actor& actor, const TransferProposal& p);
