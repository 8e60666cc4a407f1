/*
 * Keeps two one-line settings as files in the program's folder. Both reads go through
 * InvoiceSettingsField and both saves through InvoiceSettingsWrite, so GbkFileError ends here: a
 * failed read becomes nullopt, a failed write a message for the user. Nothing is cached, so a
 * saved value counts from the next read.
 */
#include "invoicing/invoice_settings_files.h"
#include "common/gbk_text.h"
#include "common/session.h"
#include <QDir>

namespace {

QString InvoiceSettingsPath(const QString& name)
{
    return QDir(ProgramFolder()).filePath(name);
}

// The first field of the file's first line; nullopt without the file or when it cannot be read.
std::optional<QString> InvoiceSettingsField(const QString& name)
{
    try {
        const std::optional<QStringList> lines = ReadGbkLines(InvoiceSettingsPath(name));
        if (!lines)
            return std::nullopt;
        // An empty file gives an empty text, not nullopt: callers tell "nothing chosen" from "no
        // file".
        return lines->isEmpty() ? QString() : FirstDelimitedField(lines->first());
    } catch (const GbkFileError&) {
        return std::nullopt;
    }
}

// Returns an empty text on success, else the message to show.
QString InvoiceSettingsWrite(const QString& name, const QString& text)
{
    try {
        WriteGbkLines(InvoiceSettingsPath(name), {text});
    } catch (const GbkFileError& e) {
        // These two kinds concern the file, so the message names its path; any other kind is put
        // down to the text.
        if (e.kind() == GbkFileError::Kind::Unwritable || e.kind() == GbkFileError::Kind::Unreadable)
            return QStringLiteral("无法写入文件") + InvoiceSettingsPath(name);
        return QStringLiteral("[") + text + QStringLiteral("]含有无法保存的字符");
    }
    return {};
}

const QString kInvoiceVersionFile = QStringLiteral("商品编码版本号.BBH");
const QString kInvoiceReceiptTypeFile = QStringLiteral("ZPDYPJLX.INI");

} // namespace

QString ReadInvoiceGoodsCodeVersion()
{
    // The default also stands in for an unreadable file, but an empty file gives an empty version.
    return InvoiceSettingsField(kInvoiceVersionFile).value_or(QStringLiteral("10.0"));
}

QString SaveInvoiceGoodsCodeVersion(const QString& version)
{
    // Trimming serves only this test; the blanks typed around a version are saved with it.
    if (version.trimmed().isEmpty())
        return QStringLiteral("请输入商品编码版本号");
    return InvoiceSettingsWrite(kInvoiceVersionFile, version);
}

std::optional<QString> ReadInvoiceDefaultReceiptType()
{
    return InvoiceSettingsField(kInvoiceReceiptTypeFile);
}

QString SaveInvoiceDefaultReceiptType(const QString& entry)
{
    return InvoiceSettingsWrite(kInvoiceReceiptTypeFile, entry);
}

int DefaultReceiptTypeIndex(const QStringList& entries, int withoutFile)
{
    const std::optional<QString> entry = ReadInvoiceDefaultReceiptType();
    if (!entry)
        return withoutFile;
    // An empty default chooses no entry, even if the list holds an empty one.
    return entry->isEmpty() ? -1 : int(entries.indexOf(*entry));
}
