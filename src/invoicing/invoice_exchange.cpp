/*
 * Turns the cell texts of the invoice dialog into the import document and puts it into the
 * exchange folder. Prices and amounts are reduced to their value before tax in 128-bit integers,
 * so no binary fraction distorts a decimal. BuildInvoiceImportXml escapes and assembles the text
 * without touching the disk. WriteInvoiceImportFile then checks number, folder and characters, and
 * replaces the file in one step.
 */
#include "invoicing/invoice_exchange.h"
#include "invoicing/invoice_folders.h"
#include "common/gbk_text.h"
#include "common/values.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <algorithm>

const QString kInvoiceExportFailed = QStringLiteral("批量导出失败");

namespace {

// A cell's leading number as digits and a count of decimals; at most 15 digits are kept.
struct InvoiceLeadingNumber {
    // The value is mantissa / 10^decimals: "-12.50" is held as -1250 with 2 decimals.
    __int128 mantissa = 0;
    int decimals = 0;
};

InvoiceLeadingNumber InvoiceReadLeadingNumber(const QString& cell)
{
    // common's reader finds the number; its digits are kept exactly here
    const QString text = LeadingNumberText(cell);
    InvoiceLeadingNumber n;
    int i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == QLatin1Char('-') || text[i] == QLatin1Char('+'))) {
        negative = text[i] == QLatin1Char('-');
        ++i;
    }
    bool point = false;
    int digits = 0;
    for (; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == QLatin1Char('.')) {
            point = true;
            continue;
        }
        // Zeros before the first digit use up none of the 15 places. Zeros after the point do
        // count, because they set the scale: "0.05" becomes mantissa 5 with 2 decimals.
        if (digits == 0 && c == QLatin1Char('0') && !point)
            continue;
        // The limit keeps InvoiceNetOfTax within 128 bits: its largest numerator is about 10^15 *
        // 10^15 * 10^6 = 10^36, and the type holds about 1.7 * 10^38.
        if (digits >= 15) {
            if (!point)
                return {};   // too large to be an amount: read as 0
            continue;        // further decimals are dropped
        }
        n.mantissa = n.mantissa * 10 + (c.unicode() - '0');
        ++digits;
        if (point)
            ++n.decimals;
    }
    if (negative)
        n.mantissa = -n.mantissa;
    return n;
}

__int128 InvoicePow10(int e)
{
    __int128 p = 1;
    while (e-- > 0)
        p *= 10;
    return p;
}

// Escapes a value for element content; a line break stays inside its element.
QString InvoiceXmlText(const QString& value)
{
    QString out;
    out.reserve(value.size());
    for (const QChar c : value) {
        switch (c.unicode()) {
        case '&': out += QStringLiteral("&amp;"); break;
        case '<': out += QStringLiteral("&lt;"); break;
        case '>': out += QStringLiteral("&gt;"); break;
        // An XML reader turns a raw CR or CR LF into a single LF; written as character references,
        // both characters survive.
        case '\r': out += QStringLiteral("&#13;"); break;
        case '\n': out += QStringLiteral("&#10;"); break;
        default: out += c;
        }
    }
    return out;
}

// Writes the document one element per line, CR LF after every line.
class InvoiceXmlLines {
public:
    // Nothing is escaped here, so text from a cell has to go through value().
    void raw(const QString& line) { text_ += line + QStringLiteral("\r\n"); }
    void open(const QString& name) { raw(QLatin1Char('<') + name + QLatin1Char('>')); }
    void close(const QString& name) { raw(QStringLiteral("</") + name + QLatin1Char('>')); }
    void value(const QString& name, const QString& v)
    {
        raw(QLatin1Char('<') + name + QLatin1Char('>') + InvoiceXmlText(v) + QStringLiteral("</") + name +
            QLatin1Char('>'));
    }
    const QString& text() const { return text_; }
private:
    QString text_;
};

} // namespace

// Computes v / (1 + r) in millionths with one integer division, the decimals of both cells being
// moved into numerator and denominator. "113" at "0.13" gives 113 * 100 * 1000000 / (1 * (100 +
// 13)) = 100000000, written as "100.000000".
QString InvoiceNetOfTax(const QString& cell, const QString& rateCell)
{
    const InvoiceLeadingNumber v = InvoiceReadLeadingNumber(cell);
    const InvoiceLeadingNumber r = InvoiceReadLeadingNumber(rateCell);
    const __int128 rateScale = InvoicePow10(r.decimals);
    __int128 num = v.mantissa * rateScale * InvoicePow10(6);
    __int128 den = InvoicePow10(v.decimals) * (rateScale + r.mantissa);
    __int128 q = 0;
    // A rate of -1 makes the divisor zero; q then stays 0 and the result is "0.000000".
    if (den != 0) {
        // A rate below -1 makes the divisor negative. Moving the sign to the numerator lets the
        // rounding below count on a positive divisor.
        if (den < 0) {
            den = -den;
            num = -num;
        }
        const bool negative = num < 0;
        const __int128 absNum = negative ? -num : num;
        q = absNum / den;
        // Twice the remainder is compared with the divisor, on absolute values, so that halves go
        // away from zero. "2" at "0.13" leaves 1769911 remainder 57; 114 >= 113 rounds it up to
        // "1.769912".
        if ((absNum % den) * 2 >= den)
            ++q;
        if (negative)
            q = -q;
    }
    // The sign is taken after rounding, so a tiny negative value that rounds to 0 shows no minus.
    const bool negative = q < 0;
    const __int128 absQ = negative ? -q : q;
    const qint64 whole = static_cast<qint64>(absQ / 1000000);
    // The fraction is padded to six places; without that, 5 millionths would read as ".5".
    const qint64 frac = static_cast<qint64>(absQ % 1000000);
    return (negative ? QStringLiteral("-") : QString()) + QString::number(whole) + QLatin1Char('.') +
           QStringLiteral("%1").arg(frac, 6, 10, QLatin1Char('0'));
}

QString BuildInvoiceImportXml(const QString& exportNumber, const InvoiceBuyer& buyer, const QList<InvoiceLine>& lines,
                              const QString& userName, const QString& goodsCodeVersion)
{
    InvoiceXmlLines x;
    x.raw(QStringLiteral("<?xml version=\"1.0\" encoding=\"GBK\" ?>"));
    x.open(QStringLiteral("Kp"));
    x.value(QStringLiteral("Version"), QStringLiteral("2.0"));
    x.open(QStringLiteral("Fpxx"));
    x.value(QStringLiteral("Zsl"), QStringLiteral("1"));
    x.open(QStringLiteral("Fpsj"));
    x.open(QStringLiteral("Fp"));
    x.value(QStringLiteral("Djh"), exportNumber);
    x.value(QStringLiteral("Gfmc"), buyer.name);
    x.value(QStringLiteral("Gfsh"), buyer.taxNumber);
    x.value(QStringLiteral("Gfyhzh"), buyer.bank);
    x.value(QStringLiteral("Gfdzdh"), buyer.address);
    x.value(QStringLiteral("Bz"), buyer.remark);
    x.value(QStringLiteral("Fhr"), userName);
    x.value(QStringLiteral("Skr"), userName);
    x.value(QStringLiteral("Spbmbbh"), goodsCodeVersion);
    x.value(QStringLiteral("Hsbz"), QStringLiteral("0"));
    x.value(QStringLiteral("Sgbz"), QStringLiteral("0"));
    x.open(QStringLiteral("Spxx"));
    int row = 0;
    for (const InvoiceLine& l : lines) {
        x.open(QStringLiteral("Sph"));
        // Lines are numbered from 1 in list order.
        x.value(QStringLiteral("Xh"), QString::number(++row));
        x.value(QStringLiteral("Spmc"), l.itemName);
        x.value(QStringLiteral("Ggxh"), l.spec);
        x.value(QStringLiteral("Jldw"), l.unit);
        x.value(QStringLiteral("Spbm"), l.goodsCode);
        x.value(QStringLiteral("Qyspbm"), QStringLiteral("01"));
        x.value(QStringLiteral("Syyhzcbz"), QStringLiteral("0"));
        // An empty value still writes its opening and closing tag, so the element is present in
        // each line.
        x.value(QStringLiteral("Lslbz"), QString());
        x.value(QStringLiteral("Yhzcsm"), QString());
        // Price and amount are each converted and rounded on their own, so price times quantity
        // can differ from the amount in the last decimals.
        x.value(QStringLiteral("Dj"), InvoiceNetOfTax(l.unitPrice, l.rate));
        x.value(QStringLiteral("Sl"), l.quantity);
        x.value(QStringLiteral("Je"), InvoiceNetOfTax(l.amount, l.rate));
        x.value(QStringLiteral("Slv"), l.rate);
        x.value(QStringLiteral("Kce"), QString());
        x.close(QStringLiteral("Sph"));
    }
    x.close(QStringLiteral("Spxx"));
    x.close(QStringLiteral("Fp"));
    x.close(QStringLiteral("Fpsj"));
    x.close(QStringLiteral("Fpxx"));
    x.close(QStringLiteral("Kp"));
    return x.text();
}

QString WriteInvoiceImportFile(const QString& folder, const QString& exportNumber, const QString& xml, QString* path)
{
    // The number becomes the file name, so it is checked before a path is built from it.
    if (const QString bad = InvoiceExportNumberProblem(exportNumber); !bad.isEmpty())
        return bad;
    const QString check = CheckExchangeFolder(folder);
    if (!check.isEmpty())
        return check;
    // Control characters other than tab and line breaks cannot stand in an XML document.
    const bool controls = std::any_of(xml.cbegin(), xml.cend(), [](QChar c) {
        return c.unicode() < 0x20 && c != QLatin1Char('\t') && c != QLatin1Char('\r') && c != QLatin1Char('\n');
    });
    QByteArray bytes;
    // InvoiceXmlText lets other control characters through, so they are stopped here. A refusal at
    // this point leaves an existing file of that name as it was.
    if (controls || !EncodeGbk(xml, &bytes))
        return QStringLiteral("开票信息中含有税控开票软件无法识别的字符，请修改后再导出");
    const QString name = QDir(folder).filePath(InvoiceImportFileName(exportNumber));
    // Set before the write, so the caller also has the path when writing fails.
    if (path)
        *path = name;
    // The file itself is replaced, never what a link of its name points to.
    const QFileInfo present(name);
    // The link test comes first because exists() follows links and is false for one that leads
    // nowhere. A folder of that name cannot be removed by QFile::remove and ends in the message.
    if ((present.isSymLink() || (present.exists() && !present.isFile())) && !QFile::remove(name))
        return QStringLiteral("无法写入文件") + name;
    QSaveFile f(name);
    // QSaveFile writes to a temporary file and renames it on commit, so the outside program does
    // not meet a half-written document under the final name.
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit())
        return QStringLiteral("无法写入文件") + name;
    return {};
}

