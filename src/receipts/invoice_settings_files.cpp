/*
 * Keeps two workstation settings as one-line GBK files, read from disk on each call and replaced
 * as a whole on saving. The public functions add only their defaults and checks to the shared read
 * and write helpers.
 */
#include "receipts/invoice_settings_files.h"
#include "common/session.h"
#include "receipts/invoice_gbk.h"
#include <QDir>
#include <QFile>
#include <QSaveFile>

namespace {

QString InvoiceSettingsPath(const QString& name)
{
    return QDir(ProgramFolder()).filePath(name);
}

// Leaves *line untouched when the file cannot be opened. An empty file still returns true, so the
// caller's default is not used for it.
bool InvoiceSettingsFirstLine(const QString& name, QString* line)
{
    QFile f(InvoiceSettingsPath(name));
    if (!f.open(QIODevice::ReadOnly))
        return false;
    QByteArray bytes = f.readLine();
    while (bytes.endsWith('\n') || bytes.endsWith('\r'))
        bytes.chop(1);
    *line = InvoiceDecodeGbk(bytes);
    return true;
}

QString InvoiceSettingsWrite(const QString& name, const QString& text)
{
    QByteArray bytes;
    // A line break would cut the setting short on the next read, which takes the first line only.
    if (text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r')) || !InvoiceEncodeGbk(text, &bytes))
        return QStringLiteral("[") + text + QStringLiteral("]含有无法保存的字符");
    bytes += "\r\n";
    QDir().mkpath(ProgramFolder());
    // QSaveFile replaces the target only on commit, so a failed write keeps the old setting.
    QSaveFile f(InvoiceSettingsPath(name));
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit())
        return QStringLiteral("无法写入文件") + f.fileName();
    return {};
}

const QString kInvoiceVersionFile = QStringLiteral("商品编码版本号.BBH");
const QString kInvoiceReceiptTypeFile = QStringLiteral("ZPDYPJLX.INI");

} // namespace

QString ReadInvoiceGoodsCodeVersion()
{
    QString line;
    return InvoiceSettingsFirstLine(kInvoiceVersionFile, &line) ? line : QStringLiteral("10.0");
}

QString SaveInvoiceGoodsCodeVersion(const QString& version)
{
    // Only the check trims; spaces around the version are saved.
    if (version.trimmed().isEmpty())
        return QStringLiteral("请输入商品编码版本号");
    return InvoiceSettingsWrite(kInvoiceVersionFile, version);
}

QString ReadInvoiceDefaultReceiptType()
{
    QString line;
    InvoiceSettingsFirstLine(kInvoiceReceiptTypeFile, &line);
    return line;
}

QString SaveInvoiceDefaultReceiptType(const QString& entry)
{
    return InvoiceSettingsWrite(kInvoiceReceiptTypeFile, entry);
}
