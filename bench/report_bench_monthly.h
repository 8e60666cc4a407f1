#pragma once
#include "company_generator.h"

class Db;

// The comprehensive monthly report on a generated company (editions B and C; by office over
// both offices, by room over every room of the report office), beside one aggregate query
// over the same month window. Prints a line per case with both times and the engine's peak
// memory above what the process held before, and stores the worst ratio in `worst`.
// Returns 0, or 1 when a run failed.
int BenchMonthlyReport(Db& db, const GeneratedCompany& company, double* worst);
