#pragma once
#include <QString>

// A month typed into a box, in its form "YYYYMM" where the one description of the stored forms
// (common/stored_forms.h) reads it as one ("２０２４０３", " 2024-03 " are 202403); else the text
// as typed, which the screen's month check refuses in its own words. Screens bring a typed month
// through this before they test, compare or store it.
QString TypedMonth(const QString& typed);
