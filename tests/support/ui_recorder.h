#pragma once
#include "common/ui_services.h"
#include <QList>
#include <QStringList>

// Stands in for every dialog of the program: records the boxes and answers them
// as the test says, prints to PDF, and never blocks.
struct RecordedMessage {
    QString text, title;
    MsgIcon icon;
    MsgButtons buttons;
    QStringList lines;  // the list of a ShowLines box
};

class UiRecorder : public UiServices {
public:
    UiRecorder();
    ~UiRecorder() override;

    QList<RecordedMessage> messages;
    QList<MsgResult> answers;              // answered in order; then the default
    MsgResult defaultAnswer = MsgResult::Ok;  // OK for OK boxes, Yes for questions
    QStringList inputs;                    // answers to text prompts; none: cancelled
    QStringList openFiles, saveFiles;      // answers to file choices; none: cancelled
    QStringList openDirs;                  // the folders the open-file choices started in
    QStringList printedPdfs;               // one file per print job
    QStringList printJobNames;             // the name each print job went by (its dialog
                                           // offers it as a PDF file's, with ".pdf")
    QList<bool> printPreviews;             // per print job: asked through the preview
    QString printFolder;                   // where the PDFs go
    bool cancelPrint = false;
    QStringList opened;                    // files opened with their program
    bool programsOpen = true;              // false: the desktop has no program for any file
    QStringList webPages;                  // web pages opened in the browser
    bool browserOpens = true;              // false: the desktop has no browser
    QStringList printerChoices;            // answers to the printer dialog: a PDF file name
                                           // (in printFolder); none or "": cancelled

    QStringList texts() const;
    QString lastText() const { return messages.isEmpty() ? QString() : messages.last().text; }
    void clear() { messages.clear(); }

    MsgResult msgBox(const QString& text, const QString& title, MsgIcon icon, MsgButtons buttons) override;
    bool inputText(const QString& prompt, const QString& title, QString& value) override;
    QString chooseOpenFile(const QString& caption, const QString& filter, const QString& dir) override;
    QString chooseSaveFile(const QString& caption, const QString& filter, const QString& dir) override;
    bool runPrintJob(const QString& title, const std::function<void(QPrinter&)>& job, bool preview) override;
    bool openWithRegisteredProgram(const QString& path) override;
    bool openWebPage(const QString& url) override;
    bool choosePrinter(QPrinter& printer) override;
    void showLines(const QString& text, const QString& title, const QStringList& lines) override;
};

// Text and page count of a PDF (through pdftotext / pdfinfo).
QString PdfText(const QString& path);
int PdfPageCount(const QString& path);
