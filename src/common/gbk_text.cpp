/*
 * Converts text between QString and GBK with iconv, passing through UTF-8, and builds on that to
 * read and write whole files as lists of lines. Reading is lenient: undecodable bytes vanish and
 * three kinds of line end are taken. Writing is strict: the lines are checked and encoded in
 * memory first, and only then are the folder and the file touched.
 */
#include "common/gbk_text.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <cerrno>
#include <iconv.h>

namespace {

// Runs iconv over the whole input; `skipInvalid` steps over bad input bytes.
bool GbkConvert(const char* from, const char* to, const QByteArray& in, QByteArray* out, bool skipInvalid)
{
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1))
        return false;
    out->clear();
    // GBK to UTF-8 grows at most from two bytes to three, so this normally fits in one pass; the
    // 16 keeps tiny inputs from getting a useless buffer.
    QByteArray buf(in.size() * 2 + 16, '\0');
    char* src = const_cast<char*>(in.constData());
    size_t srcLeft = static_cast<size_t>(in.size());
    bool ok = true;
    while (srcLeft > 0) {
        char* dst = buf.data();
        size_t dstLeft = static_cast<size_t>(buf.size());
        const size_t r = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
        // Taken before the result is looked at, because iconv may have converted a good stretch
        // before it stopped.
        out->append(buf.constData(), buf.size() - static_cast<qsizetype>(dstLeft));
        if (r != static_cast<size_t>(-1))
            continue;
        // src already stands behind what was converted, so the next pass goes on from there with
        // the buffer empty again.
        if (errno == E2BIG)
            continue;
        if (!skipInvalid) {
            ok = false;
            break;
        }
        // Only the first byte of a bad pair goes; the second is tried again as the start of a
        // character.
        ++src;   // EILSEQ or EINVAL: drop one byte and go on
        --srcLeft;
    }
    iconv_close(cd);
    return ok;
}

} // namespace

bool EncodeGbk(const QString& text, QByteArray* out)
{
    return GbkConvert("UTF-8", "GBK", text.toUtf8(), out, false);
}

QString DecodeGbk(const QByteArray& bytes)
{
    QByteArray utf8;
    GbkConvert("GBK", "UTF-8", bytes, &utf8, true);
    return QString::fromUtf8(utf8);
}

std::optional<QStringList> ReadGbkLines(const QString& path)
{
    QFile f(path);
    if (!f.exists())
        return std::nullopt;
    if (!f.open(QIODevice::ReadOnly))
        throw GbkFileError(GbkFileError::Kind::Unreadable,
                           QStringLiteral("文件 %1 无法读取").arg(QDir::toNativeSeparators(path)));
    QString text = DecodeGbk(f.readAll());
    // CR LF must go first: replacing CR alone before it would turn "a\r\nb" into "a\n\nb", with an
    // extra empty line.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QStringList lines = text.split(QLatin1Char('\n'));
    // An empty file splits into one empty string and so ends as an empty list; "a\n\n" keeps one
    // empty line after "a".
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

void WriteGbkLines(const QString& path, const QStringList& lines)
{
    QByteArray bytes;
    for (const QString& line : lines) {
        if (line.contains(QLatin1Char('\n')) || line.contains(QLatin1Char('\r')))
            throw GbkFileError(GbkFileError::Kind::LineBreak, QStringLiteral("“%1”含有换行，不能保存").arg(line), line);
        QByteArray encoded;
        if (!EncodeGbk(line, &encoded))
            throw GbkFileError(GbkFileError::Kind::NotGbk, QStringLiteral("“%1”含有不能保存为GBK编码的字符").arg(line),
                               line);
        bytes += encoded;
        bytes += "\r\n";
    }
    const QString unwritable = QStringLiteral("文件 %1 无法写入").arg(QDir::toNativeSeparators(path));
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        throw GbkFileError(GbkFileError::Kind::Unwritable, unwritable);
    // Nothing reaches the old file before commit() succeeds; a throw before that discards the
    // temporary file.
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit())
        throw GbkFileError(GbkFileError::Kind::Unwritable, unwritable);
}

QString FirstDelimitedField(const QString& line)
{
    qsizetype i = 0;
    while (i < line.size() && (line[i] == QLatin1Char(' ') || line[i] == QLatin1Char('\t')))
        ++i;
    if (i < line.size() && line[i] == QLatin1Char('"')) {
        // A missing closing quote takes the rest of the line, and a doubled quote is no escape:
        // "a""b" gives a.
        const qsizetype close = line.indexOf(QLatin1Char('"'), i + 1);
        return close < 0 ? line.mid(i + 1) : line.mid(i + 1, close - i - 1);
    }
    QString field = line.mid(i).section(QLatin1Char(','), 0, 0);
    while (field.endsWith(QLatin1Char(' ')) || field.endsWith(QLatin1Char('\t')))
        field.chop(1);
    return field;
}
