#pragma once
#include <QString>
#include <QStringList>
#include <functional>

class QPrinter;
class QWidget;

// Every message box, question, file choice and print of the program goes
// through these functions, so that tests can answer them.
enum class MsgIcon { None, Information, Question, Warning, Critical };
enum class MsgButtons { Ok, OkCancel, YesNo, YesNoCancel, RetryCancel };
enum class MsgResult { Ok, Cancel, Yes, No, Retry };

// The application title: the title of a box given none.
inline const QString kAppTitle = QStringLiteral("Tenvara");

MsgResult MsgBox(const QString& text, const QString& title = {}, MsgIcon icon = MsgIcon::None,
                 MsgButtons buttons = MsgButtons::Ok);
// A message with a list of lines under it (rows not taken, keys not found…), in a box the
// user can scroll and save as a text file, however long the list.
void ShowLines(const QString& text, const QString& title, const QStringList& lines);
// Writes the lines as a UTF-8 text file, CR LF after each; the message when it cannot.
QString SaveLinesToFile(const QString& path, const QStringList& lines);
// Asks for a line of text; false when cancelled.
bool InputText(const QString& prompt, const QString& title, QString& value);
// File choices; an empty result means cancelled.
QString ChooseOpenFile(const QString& caption, const QString& filter, const QString& dir = {});
QString ChooseSaveFile(const QString& caption, const QString& filter, const QString& dir = {});
// Prints through the printer dialog with preview; `job` draws onto the printer.
// False when the user cancelled.
// The job goes by PrintJobName(title).
bool RunPrintJob(const QString& title, const std::function<void(QPrinter&)>& job, bool preview = true);
// The name of a print job of `title`: short enough that the PDF file the print dialog offers for
// it (the name and ".pdf") fits the file system's 255 bytes; a longer title keeps its beginning
// and its ending, "…" between them.
QString PrintJobName(const QString& title);
// Opens a file with its registered program; where the desktop has none for its kind, says so in
// words, naming the folder that holds the file.
void OpenWithRegisteredProgram(const QString& path);
// The words for a file that no program of the desktop opens.
QString NoProgramOpensText(const QString& path);
// Opens a web page in the desktop's browser; where none opens it, says so in words, naming
// the page's address for the user to open by other means.
void OpenWebPage(const QString& url);
// The words for a web page that no browser opened.
QString NoBrowserOpensText(const QString& url);
// The printer set-up dialog on `printer` (a printer, or a PDF file); false when cancelled.
bool ChoosePrinter(QPrinter& printer);

class UiServices {
public:
    virtual ~UiServices() = default;
    virtual MsgResult msgBox(const QString& text, const QString& title, MsgIcon icon, MsgButtons buttons) = 0;
    virtual bool inputText(const QString& prompt, const QString& title, QString& value) = 0;
    virtual QString chooseOpenFile(const QString& caption, const QString& filter, const QString& dir) = 0;
    virtual QString chooseSaveFile(const QString& caption, const QString& filter, const QString& dir) = 0;
    virtual bool runPrintJob(const QString& title, const std::function<void(QPrinter&)>& job, bool preview) = 0;
    // False when no program took the file.
    virtual bool openWithRegisteredProgram(const QString& path) = 0;
    // False when no browser took the page (a stand-in without one opens none).
    virtual bool openWebPage(const QString& url);
    virtual bool choosePrinter(QPrinter& printer) = 0;
    // By default the lines go under the text of a message box.
    virtual void showLines(const QString& text, const QString& title, const QStringList& lines);
};
// Replaces the services (tests install a recorder); nullptr restores the dialogs.
void SetUiServices(UiServices* services);
