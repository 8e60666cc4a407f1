#pragma once
#include <QString>

// A workbook as a real spreadsheet program reads it: LibreOffice (Debian's
// libreoffice-calc-nogui, installed by scripts/deps) converts its first sheet (or the sheet of
// that number, from 1) to CSV with the UTF-8 filter (text cells quoted, numbers bare, cells
// separated by commas). A test
// failure, and an empty text, when soffice is missing or the conversion fails: the check
// always runs.
QString SpreadsheetCsv(const QString& workbook, int sheet = 1);
