/*
 * Stands in for the program's dialogs, printing and opening of files or web pages while a recorder
 * lives, so tests run with nobody at the screen. Calls are logged in public lists, and replies
 * come from queues the test fills beforehand, taken from the front. An empty queue mostly means
 * the user cancelled. The two functions at the end read printed PDFs back through outside
 * command-line tools.
 */
#include "support/ui_recorder.h"
#include "support/wait.h"
#include <QCoreApplication>
#include <QDir>
#include <QPrinter>
#include <QProcess>
#include <QTemporaryDir>

UiRecorder::UiRecorder() {
    printFolder = QDir::tempPath();
    SetUiServices(this);
}
// Clears the registration rather than restoring an earlier one, so recorders should not overlap in
// lifetime.
UiRecorder::~UiRecorder() { SetUiServices(nullptr); }

QStringList UiRecorder::texts() const {
    QStringList out;
    for (const auto& m : messages) out << m.text;
    return out;
}

MsgResult UiRecorder::msgBox(const QString& text, const QString& title, MsgIcon icon, MsgButtons buttons) {
    messages << RecordedMessage{text, title, icon, buttons, {}};
    // A queued answer is returned as it stands, even if the box has no such button.
    if (!answers.isEmpty()) return answers.takeFirst();
    // A yes/no box has no Ok button, so a default of Ok becomes Yes there.
    if (defaultAnswer == MsgResult::Ok && (buttons == MsgButtons::YesNo || buttons == MsgButtons::YesNoCancel))
        return MsgResult::Yes;
    return defaultAnswer;
}

bool UiRecorder::inputText(const QString& prompt, const QString& title, QString& value) {
    messages << RecordedMessage{prompt, title, MsgIcon::Question, MsgButtons::OkCancel, {}};
    // Cancelled: value keeps what the caller put in it.
    if (inputs.isEmpty()) return false;
    value = inputs.takeFirst();
    return true;
}

QString UiRecorder::chooseOpenFile(const QString&, const QString&, const QString& dir) {
    openDirs << dir;
    return openFiles.isEmpty() ? QString() : openFiles.takeFirst();
}
QString UiRecorder::chooseSaveFile(const QString&, const QString&, const QString&) {
    return saveFiles.isEmpty() ? QString() : saveFiles.takeFirst();
}

bool UiRecorder::runPrintJob(const QString& title, const std::function<void(QPrinter&)>& job, bool preview) {
    printJobNames << title;
    // The title is already logged, so a cancelled job appears in printJobNames but not in
    // printPreviews or printedPdfs.
    if (cancelPrint) return false;
    printPreviews << preview;
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setPageSize(QPageSize(QPageSize::A4));
    // Process 4711 prints print_4711_1.pdf, then print_4711_2.pdf; the process id keeps test
    // programs sharing the folder apart.
    QString path = QDir(printFolder).filePath(QStringLiteral("print_%1_%2.pdf")
                                                  .arg(QCoreApplication::applicationPid())
                                                  .arg(printedPdfs.size() + 1));
    printer.setOutputFileName(path);
    job(printer);
    printedPdfs << path;
    return true;
}

bool UiRecorder::openWithRegisteredProgram(const QString& path) {
    if (!programsOpen) return false;
    opened << path;
    return true;
}

bool UiRecorder::openWebPage(const QString& url) {
    if (!browserOpens) return false;
    webPages << url;
    return true;
}

void UiRecorder::showLines(const QString& text, const QString& title, const QStringList& lines) {
    messages << RecordedMessage{text, title, MsgIcon::Information, MsgButtons::Ok, lines};
}

bool UiRecorder::choosePrinter(QPrinter& printer) {
    const QString file = printerChoices.isEmpty() ? QString() : printerChoices.takeFirst();
    // An empty queued name also counts as cancelling.
    if (file.isEmpty()) return false;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QDir(printFolder).filePath(file));
    return true;
}

QString PdfText(const QString& path) {
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    p.waitForFinished(kEventWaitMs);
    return QString::fromUtf8(p.readAllStandardOutput());
}

int PdfPageCount(const QString& path) {
    QProcess p;
    p.start(QStringLiteral("pdfinfo"), {path});
    p.waitForFinished(kEventWaitMs);
    for (const QString& line : QString::fromUtf8(p.readAllStandardOutput()).split(u'\n'))
        if (line.startsWith(QLatin1String("Pages:"))) return line.mid(6).trimmed().toInt();
    // No page line was found, for instance because pdfinfo could not start.
    return -1;
}
