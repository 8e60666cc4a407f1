// The tax-control program's result file and the names of the exchange's files: kept apart
// from the writing of the exchange, so that the reader builds on its own (the sanitizer
// run of tests/fuzz).
#include "common/gbk_text.h"
#include "invoicing/invoice_exchange.h"
#include "invoicing/invoice_folders.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

QString InvoiceExportNumberProblem(const QString& exportNumber)
{
    static const QRegularExpression numberRe(QStringLiteral("^[0-9A-Za-z_-]+$"));
    if (numberRe.match(exportNumber).hasMatch())
        return {};
    return QStringLiteral("导出编号[") + exportNumber + QStringLiteral("]不能用作文件名，开票信息未导出");
}

QString InvoiceImportFileName(const QString& exportNumber)
{
    if (!InvoiceExportNumberProblem(exportNumber).isEmpty())
        return {};
    return exportNumber + QStringLiteral(".XML");
}

QString InvoiceResultFileName(const QString& exportNumber)
{
    if (!InvoiceExportNumberProblem(exportNumber).isEmpty())
        return {};
    return exportNumber + QStringLiteral("_开票结果.txt");
}

QString InvoiceResultFilePath(const QString& folder, const QString& exportNumber)
{
    if (!InvoiceExportNumberProblem(exportNumber).isEmpty())
        return {};
    const QDir dir(folder);
    const QString expected = InvoiceResultFileName(exportNumber);
    if (QFileInfo(dir.filePath(expected)).isFile())
        return dir.filePath(expected);
    for (const QString& name : dir.entryList(QDir::Files)) {
        if (name.compare(expected, Qt::CaseInsensitive) == 0)
            return dir.filePath(name);
    }
    return dir.filePath(expected);
}

InvoiceResult ParseInvoiceResultLine(const QString& line)
{
    InvoiceResult r;
    const QStringList pieces = line.split(QStringLiteral("："));
    if (pieces.size() < 3)
        return r;
    const QStringList parts = pieces[2].split(QStringLiteral("，"));
    if (parts.size() < 3)
        return r;
    // The code is a whole number: 0 is not issued, any other is ("nan" or "1.5" is no code).
    static const QRegularExpression codeRe(QStringLiteral("^[+-]?[0-9]+$"));
    const QString code = parts[0].trimmed();
    if (!codeRe.match(code).hasMatch())
        return r;
    r.readable = true;
    r.issued = code.contains(QRegularExpression(QStringLiteral("[1-9]")));
    r.invoiceNumber = parts[2];
    return r;
}

InvoiceResult ReadInvoiceResultFile(const QString& folder, const QString& exportNumber, bool* found)
{
    const QString path = InvoiceResultFilePath(folder, exportNumber);
    const QFileInfo info(path);
    if (found)
        *found = !path.isEmpty() && (info.exists() || info.isSymLink());
    if (path.isEmpty())
        return {};
    // Only a plain file of the folder is read (not a link, a pipe or a device), and of
    // it only the start: a first line longer than that is no result line.
    if (info.isSymLink() || !info.isFile())
        return {};
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    constexpr qint64 kInvoiceResultLineMax = 4096;
    QByteArray head = f.read(kInvoiceResultLineMax + 1);
    const qsizetype end = head.indexOf('\n');
    if (end < 0 && head.size() > kInvoiceResultLineMax)
        return {};
    QByteArray line = end < 0 ? head : head.left(end);
    while (line.endsWith('\r'))
        line.chop(1);
    return ParseInvoiceResultLine(DecodeGbk(line));
}
