#include "common/gbk_text.h"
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
    QByteArray buf(in.size() * 2 + 16, '\0');
    char* src = const_cast<char*>(in.constData());
    size_t srcLeft = static_cast<size_t>(in.size());
    bool ok = true;
    while (srcLeft > 0) {
        char* dst = buf.data();
        size_t dstLeft = static_cast<size_t>(buf.size());
        const size_t r = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
        out->append(buf.constData(), buf.size() - static_cast<qsizetype>(dstLeft));
        if (r != static_cast<size_t>(-1))
            continue;
        if (errno == E2BIG)
            continue;
        if (!skipInvalid) {
            ok = false;
            break;
        }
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
