#pragma once
#include "estate_generator.h"
#include <QDate>

// A company at full size for benchmarks, on top of the estate generator: two offices (of
// their own departments D01, D02) of households/2 each, 24 months of receivables for every
// household and charge item, and ten receipts a household with a line per item, each
// receipt collecting two months; the last four months stay open. Written set-based, the
// ledger's indexes dropped for the load and made again.
//
// 20,000 households give 2.88 million receivables, 200,000 receipts and 1.2 million lines.
struct GeneratedCompany {
    GeneratedEstate estate;
    QString reportOffice;        // the office the screens are measured on ("B1")
    QDate reportFrom, reportTo;  // issue dates holding six of each household's receipts
    QString receiptType;         // the one receipt type ("T1")
};

constexpr int kCompanyMonths = 24;         // 202301 .. 202412
constexpr int kCompanyReceipts = 10;       // a household's receipts, two months each
GeneratedCompany GenerateCompany(Db& db, int households);
