#include "common/ui_services.h"
#include <QApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSaveFile>
#include <QVBoxLayout>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QUrl>

namespace {
class DialogServices : public UiServices {
public:
    MsgResult msgBox(const QString& text, const QString& title, MsgIcon icon, MsgButtons buttons) override {
        QMessageBox box(QApplication::activeWindow());
        box.setText(text);
        box.setWindowTitle(title.isEmpty() ? kAppTitle : title);
        switch (icon) {
        case MsgIcon::None: box.setIcon(QMessageBox::NoIcon); break;
        case MsgIcon::Information: box.setIcon(QMessageBox::Information); break;
        case MsgIcon::Question: box.setIcon(QMessageBox::Question); break;
        case MsgIcon::Warning: box.setIcon(QMessageBox::Warning); break;
        case MsgIcon::Critical: box.setIcon(QMessageBox::Critical); break;
        }
        switch (buttons) {
        case MsgButtons::Ok: box.setStandardButtons(QMessageBox::Ok); break;
        case MsgButtons::OkCancel: box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel); break;
        case MsgButtons::YesNo: box.setStandardButtons(QMessageBox::Yes | QMessageBox::No); break;
        case MsgButtons::YesNoCancel:
            box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel); break;
        case MsgButtons::RetryCancel: box.setStandardButtons(QMessageBox::Retry | QMessageBox::Cancel); break;
        }
        switch (box.exec()) {
        case QMessageBox::Ok: return MsgResult::Ok;
        case QMessageBox::Yes: return MsgResult::Yes;
        case QMessageBox::No: return MsgResult::No;
        case QMessageBox::Retry: return MsgResult::Retry;
        default: return MsgResult::Cancel;
        }
    }
    bool inputText(const QString& prompt, const QString& title, QString& value) override {
        bool ok = false;
        QString v = QInputDialog::getText(QApplication::activeWindow(), title.isEmpty() ? kAppTitle : title, prompt,
                                          QLineEdit::Normal, value, &ok);
        if (ok) value = v;
        return ok;
    }
    QString chooseOpenFile(const QString& caption, const QString& filter, const QString& dir) override {
        return QFileDialog::getOpenFileName(QApplication::activeWindow(), caption, dir, filter);
    }
    QString chooseSaveFile(const QString& caption, const QString& filter, const QString& dir) override {
        return QFileDialog::getSaveFileName(QApplication::activeWindow(), caption, dir, filter);
    }
    bool runPrintJob(const QString& title, const std::function<void(QPrinter&)>& job, bool preview) override {
        QPrinter printer(QPrinter::HighResolution);
        printer.setDocName(title);
        if (preview) {
            QPrintPreviewDialog dlg(&printer, QApplication::activeWindow());
            dlg.setWindowTitle(title);
            QObject::connect(&dlg, &QPrintPreviewDialog::paintRequested, [&](QPrinter* p) { job(*p); });
            return dlg.exec() == QDialog::Accepted;
        }
        QPrintDialog dlg(&printer, QApplication::activeWindow());
        if (dlg.exec() != QDialog::Accepted) return false;
        job(printer);
        return true;
    }
    bool openWithRegisteredProgram(const QString& path) override {
        return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
    }
    bool openWebPage(const QString& url) override { return QDesktopServices::openUrl(QUrl(url)); }
    void showLines(const QString& text, const QString& title, const QStringList& lines) override {
        QDialog box(QApplication::activeWindow());
        box.setWindowTitle(title.isEmpty() ? kAppTitle : title);
        auto* layout = new QVBoxLayout(&box);
        auto* label = new QLabel(text, &box);
        label->setWordWrap(true);
        layout->addWidget(label);
        auto* list = new QPlainTextEdit(&box);
        list->setReadOnly(true);
        list->setLineWrapMode(QPlainTextEdit::NoWrap);
        list->setPlainText(lines.join(QLatin1Char('\n')));
        list->setMinimumSize(480, 240);
        layout->addWidget(list, 1);
        auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, &box);
        QPushButton* save = buttons->addButton(QStringLiteral("保存..."), QDialogButtonBox::ActionRole);
        layout->addWidget(buttons);
        QObject::connect(buttons, &QDialogButtonBox::accepted, &box, &QDialog::accept);
        QObject::connect(save, &QPushButton::clicked, &box, [&box, lines] {
            const QString path = ChooseSaveFile(QStringLiteral("保存"), QStringLiteral("文本文件 (*.txt)"));
            if (path.isEmpty()) return;
            if (const QString failed = SaveLinesToFile(path, lines); !failed.isEmpty())
                MsgBox(failed, box.windowTitle(), MsgIcon::Warning);
        });
        buttons->button(QDialogButtonBox::Ok)->setFocus();
        box.exec();
    }
    bool choosePrinter(QPrinter& printer) override {
        QPrintDialog dlg(&printer, QApplication::activeWindow());
        dlg.setOption(QAbstractPrintDialog::PrintPageRange, false);
        dlg.setOption(QAbstractPrintDialog::PrintCollateCopies, false);
        return dlg.exec() == QDialog::Accepted;
    }
};

DialogServices gDialogs;
UiServices* gServices = &gDialogs;
}

void SetUiServices(UiServices* s) { gServices = s ? s : &gDialogs; }

void UiServices::showLines(const QString& text, const QString& title, const QStringList& lines) {
    msgBox(text + QLatin1Char('\n') + lines.join(QLatin1Char('\n')), title, MsgIcon::Information, MsgButtons::Ok);
}

void ShowLines(const QString& text, const QString& title, const QStringList& lines) {
    gServices->showLines(text, title.isEmpty() ? kAppTitle : title, lines);
}

QString SaveLinesToFile(const QString& path, const QStringList& lines) {
    QByteArray bytes;
    for (const QString& l : lines) bytes += l.toUtf8() + "\r\n";
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit())
        return QStringLiteral("无法写入文件") + QDir::toNativeSeparators(path);
    return {};
}

MsgResult MsgBox(const QString& text, const QString& title, MsgIcon icon, MsgButtons buttons) {
    return gServices->msgBox(text, title.isEmpty() ? kAppTitle : title, icon, buttons);
}
bool InputText(const QString& prompt, const QString& title, QString& value) {
    return gServices->inputText(prompt, title, value);
}
QString ChooseOpenFile(const QString& c, const QString& f, const QString& d) { return gServices->chooseOpenFile(c, f, d); }
QString ChooseSaveFile(const QString& c, const QString& f, const QString& d) { return gServices->chooseSaveFile(c, f, d); }
bool ChoosePrinter(QPrinter& printer) { return gServices->choosePrinter(printer); }

bool RunPrintJob(const QString& title, const std::function<void(QPrinter&)>& job, bool preview) {
    return gServices->runPrintJob(PrintJobName(title), job, preview);
}

QString PrintJobName(const QString& title) {
    constexpr qsizetype kRoom = 255 - 4;  // UTF-8 bytes, less ".pdf"
    if (title.toUtf8().size() <= kRoom) return title;
    const QString gap = QStringLiteral("…");
    const QList<uint> chars = title.toUcs4();
    const auto bytes = [](uint c) { return c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4; };
    const qsizetype room = kRoom - gap.toUtf8().size();
    // Whole characters: a third of the room for the ending, the rest for the beginning.
    qsizetype tail = chars.size(), used = 0;
    while (tail > 0 && used + bytes(chars[tail - 1]) <= room / 3) used += bytes(chars[--tail]);
    qsizetype head = 0;
    while (head < tail && used + bytes(chars[head]) <= room) used += bytes(chars[head++]);
    const auto* text = reinterpret_cast<const char32_t*>(chars.constData());
    return QString::fromUcs4(text, head) + gap + QString::fromUcs4(text + tail, chars.size() - tail);
}
QString NoProgramOpensText(const QString& path) {
    const QFileInfo file(path);
    const QString kind = file.suffix().isEmpty() ? QString() : QStringLiteral("（.%1）").arg(file.suffix());
    return QStringLiteral("这台电脑上没有可以打开这类文件%1的程序。文件“%2”保存在文件夹“%3”中，可以从那里用其他程序打开。")
        .arg(kind, file.fileName(), QDir::toNativeSeparators(file.absolutePath()));
}

void OpenWithRegisteredProgram(const QString& path) {
    if (!gServices->openWithRegisteredProgram(path)) MsgBox(NoProgramOpensText(path), kAppTitle, MsgIcon::Information);
}

bool UiServices::openWebPage(const QString&) { return false; }

QString NoBrowserOpensText(const QString& url) {
    return QStringLiteral("这台电脑上没有可以打开网页的浏览器。请用其他电脑或手机打开网址：%1").arg(url);
}

void OpenWebPage(const QString& url) {
    if (!gServices->openWebPage(url)) MsgBox(NoBrowserOpensText(url), kAppTitle, MsgIcon::Information);
}
