#pragma once
#include <QString>
#include <QStringList>
#include <array>

// The four exchange folders of one office, in the order of its settings file.
struct InvoiceFolders {
    enum Slot { Export = 0, Result = 1, Backup = 2, Manual = 3 };
    std::array<QString, 4> paths;
    const QString& at(Slot s) const { return paths[static_cast<size_t>(s)]; }
};

// The captions of the four folders, in file order.
QStringList InvoiceFolderCaptions();

// The office's settings file in the program's folder, named from the office
// code. Empty when the code could reach another folder.
QString InvoiceFoldersFile(const QString& officeCode);

// Reads the file line by line: each whole line is one folder (a comma or a
// leading blank stays). A missing file or missing lines leave folders empty.
// With `officeName` (GYD_Name), a file "<name up to its first blank>.Cfg" written by earlier
// versions is read when the office's own file is missing, and then written under its new name.
InvoiceFolders ReadInvoiceFolders(const QString& officeCode, const QString& officeName = {});

// Rewrites the whole file (four lines, empty ones included) and creates each
// folder that does not exist (one level). Returns the message to show, or empty.
QString SaveInvoiceFolders(const QString& officeCode, const InvoiceFolders& folders);

// The export, write-back and backup folders must differ (exact text).
// `slot` is the folder just chosen; returns the message when it clashes.
QString CheckInvoiceFolderChoice(const InvoiceFolders& folders, int slot, const QString& chosen);

// A folder the exchange may create files in and delete its own files from:
// not empty, absolute, not a root or system folder. Returns the message, or empty.
QString CheckExchangeFolder(const QString& path);

// An export number names the exchange's files: letters, digits, "_" and "-" only, so
// it holds no separator and no "..". Returns the message when it may not, or empty.
QString InvoiceExportNumberProblem(const QString& exportNumber);

// The exchange's own files, by number; empty for a number that may not name a file.
QString InvoiceImportFileName(const QString& exportNumber);   // "<number>.XML"
QString InvoiceResultFileName(const QString& exportNumber);   // "<number>_开票结果.txt"
// The result file of the exchange in `folder`: the file of that name in any letter
// case (the outside program may write ".TXT"); the expected path when none lies there,
// empty for a number that may not name a file.
QString InvoiceResultFilePath(const QString& folder, const QString& exportNumber);

// Deletes from `folder` only the named files (the exchange's own expected
// files), never anything else. Returns false when one cannot be removed or
// the folder is refused by CheckExchangeFolder.
bool RemoveExchangeFiles(const QString& folder, const QStringList& fileNames);

// "新建文件夹", then "新建文件夹1", "新建文件夹2", … : the first name not taken in `parent`.
QString NextNewFolderName(const QString& parent);
