#pragma once
#include "company_generator.h"

class Db;

// The company's long runs (dunning sheets, bank withholding, payment notice details),
// each beside the bare SQL of the same rows on the same connection.
struct CompanyRunTiming {
    double runMs = 0, bareMs = 0;
    QString note;
};
struct CompanyRun {
    const char* step;   // the child's --step and the name on the "ratio" line
    const char* label;  // as the table prints it
};
const QList<CompanyRun>& CompanyRuns();
// Runs `step` when it is one of CompanyRuns(); false otherwise.
bool RunCompanyRun(const QString& step, Db& db, const GeneratedCompany& c, CompanyRunTiming* out);
