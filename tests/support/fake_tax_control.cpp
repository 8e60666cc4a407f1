/*
 * Plays the tax-control program's side of a file exchange: a background thread polls the import
 * folder for XML files, checks each against a strict layout and answers with a GBK text file in
 * the result folder. start() launches the thread and stop() ends it; handle() does the work for
 * one file. The lists of processed names and errors are shared with the test's thread under
 * mutex_.
 */
#include "support/fake_tax_control.h"
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QXmlStreamReader>
#include <cerrno>
#include <chrono>
#include <iconv.h>

namespace {

QByteArray FakeTaxIconv(const char* from, const char* to, const QByteArray& in, bool* ok)
{
    *ok = false;
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1))
        return {};
    // Three output bytes per input byte is room enough both ways: a two-byte GBK character needs
    // at most three in UTF-8. The unused tail is cut off after the conversion.
    QByteArray out(in.size() * 3 + 16, '\0');
    char* src = const_cast<char*>(in.constData());
    size_t srcLeft = static_cast<size_t>(in.size());
    char* dst = out.data();
    size_t dstLeft = static_cast<size_t>(out.size());
    *ok = iconv(cd, &src, &srcLeft, &dst, &dstLeft) != static_cast<size_t>(-1) && srcLeft == 0;
    iconv_close(cd);
    out.resize(out.size() - static_cast<qsizetype>(dstLeft));
    return out;
}

// The tag that opens each line after the declaration, in order: 18 of heading, 16 for each goods
// line and 5 closing, so two goods lines give 55.
QStringList FakeTaxExpectedTags(int lines)
{
    QStringList t{"Kp", "Version", "Fpxx", "Zsl", "Fpsj", "Fp", "Djh", "Gfmc", "Gfsh", "Gfyhzh", "Gfdzdh", "Bz",
                  "Fhr", "Skr", "Spbmbbh", "Hsbz", "Sgbz", "Spxx"};
    for (int i = 0; i < lines; ++i)
        t << QStringList{"Sph", "Xh", "Spmc", "Ggxh", "Jldw", "Spbm", "Qyspbm", "Syyhzcbz", "Lslbz", "Yhzcsm", "Dj",
                         "Sl", "Je", "Slv", "Kce", "/Sph"};
    t << QStringList{"/Spxx", "/Fp", "/Fpsj", "/Fpxx", "/Kp"};
    return t;
}

} // namespace

FakeTaxControl::FakeTaxControl(QString importFolder, QString resultFolder)
    : importFolder_(std::move(importFolder)), resultFolder_(std::move(resultFolder)) {}

FakeTaxControl::~FakeTaxControl() { stop(); }

// A second start() needs a stop() before it, since assigning to a std::thread that is still
// joinable terminates the process.
void FakeTaxControl::start()
{
    stop_ = false;
    thread_ = std::thread([this] { run(); });
}

// Returns only after the scan in progress has ended. The joinable() test lets the destructor call
// it again, or without any start().
void FakeTaxControl::stop()
{
    stop_ = true;
    if (thread_.joinable())
        thread_.join();
}

QStringList FakeTaxControl::processed() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return processed_;
}

QStringList FakeTaxControl::errors() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return errors_;
}

// Returns an empty string for a good file, otherwise the first problem found. `exportNumber` is
// written only on success.
QString FakeTaxControl::CheckImportFile(const QByteArray& bytes, QString* exportNumber)
{
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return QStringLiteral("byte-order mark");
    bool ok = false;
    const QString text = QString::fromUtf8(FakeTaxIconv("GBK", "UTF-8", bytes, &ok));
    if (!ok)
        return QStringLiteral("not GBK");
    if (!text.endsWith(QStringLiteral("\r\n")))
        return QStringLiteral("last line without CR LF");
    QStringList lines = text.split(QStringLiteral("\r\n"));
    // The text ends in CR LF, so the split leaves an empty last piece that is no line of the file.
    lines.removeLast();
    for (const QString& l : lines) {
        if (l.contains(QLatin1Char('\n')) || l.contains(QLatin1Char('\r')) || l.isEmpty())
            return QStringLiteral("bare line break or blank line");
        if (l.contains(QStringLiteral("/>")) && !l.startsWith(QStringLiteral("<?")))
            return QStringLiteral("self-closing element: ") + l;
    }
    if (lines.isEmpty() || lines.takeFirst() != QStringLiteral("<?xml version=\"1.0\" encoding=\"GBK\" ?>"))
        return QStringLiteral("declaration");
    const int groups = text.count(QStringLiteral("<Sph>"));
    const QStringList tags = FakeTaxExpectedTags(groups);
    // Equal counts are what make tags[i] valid for every line in the loop below.
    if (lines.size() != tags.size())
        return QStringLiteral("line count %1, expected %2").arg(lines.size()).arg(tags.size());
    static const QRegularExpression tagRe(QStringLiteral("^<(/?[A-Za-z]+)>"));
    for (int i = 0; i < lines.size(); ++i) {
        const QString tag = tagRe.match(lines[i]).captured(1);
        if (tag != tags[i])
            return QStringLiteral("line %1: <%2>, expected <%3>").arg(i + 2).arg(tag, tags[i]);
    }
    QXmlStreamReader xml(text);
    int xh = 0;
    QString number;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        // ++xh runs only on an Xh element, so the goods lines must be numbered 1, 2, 3 in document
        // order.
        if (xml.name() == QLatin1String("Djh"))
            number = xml.readElementText();
        else if (xml.name() == QLatin1String("Xh") && xml.readElementText() != QString::number(++xh))
            return QStringLiteral("Xh out of order");
        else if (xml.name() == QLatin1String("Spbm") && xml.readElementText().isEmpty())
            return QStringLiteral("empty goods code");
    }
    if (xml.hasError())
        return QStringLiteral("not well-formed: ") + xml.errorString();
    // At least nine digits with no leading zero: 100000001 passes, 012345678 does not.
    static const QRegularExpression numberRe(QStringLiteral("^[1-9][0-9]{8,}$"));
    if (!numberRe.match(number).hasMatch())
        return QStringLiteral("bad document number: ") + number;
    if (exportNumber)
        *exportNumber = number;
    return {};
}

void FakeTaxControl::run()
{
    while (!stop_) {
        const QStringList files = QDir(importFolder_).entryList({QStringLiteral("*.XML")}, QDir::Files, QDir::Name);
        for (const QString& f : files) {
            bool seen = false;
            {
                // Held for the lookup only: handle() locks the same non-recursive mutex itself.
                std::lock_guard<std::mutex> lock(mutex_);
                seen = processed_.contains(f);
            }
            if (!seen)
                handle(f);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
    }
}

void FakeTaxControl::handle(const QString& fileName)
{
    QFile in(QDir(importFolder_).filePath(fileName));
    if (!in.open(QIODevice::ReadOnly))
        return;   // still being written; next round
    const QByteArray bytes = in.readAll();
    in.close();
    QString number;
    const QString problem = CheckImportFile(bytes, &number);
    // "100000001.XML" is answered as "100000001".
    if (!problem.isEmpty())
        number = fileName.chopped(4);   // answer a faulty file by its own name
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Recorded before the answer is written, so a name in processed() does not yet mean that
        // its result file exists.
        processed_ << fileName;
        if (!problem.isEmpty())
            errors_ << fileName + QStringLiteral(": ") + problem;
    }
    if (silent_)
        return;
    QString line;
    // A well-formed file whose name differs from its document number is answered as failed, but
    // adds nothing to errors_. Only a success uses up an invoice number, zero-filled to digits_
    // places: 7 with 8 digits gives 00000007.
    if (problem.isEmpty() && !refuse_ && fileName == number + QStringLiteral(".XML"))
        line = QStringLiteral("开票结果：单据号%1：1，开票成功，%2").arg(number).arg(next_++, digits_, 10, QChar(u'0'));
    else
        line = QStringLiteral("开票结果：单据号%1：0，开票失败，").arg(number);
    bool ok = false;
    const QByteArray out = FakeTaxIconv("UTF-8", "GBK", (line + QStringLiteral("\r\n")).toUtf8(), &ok);
    QFile result(QDir(resultFolder_).filePath(number + QStringLiteral("_开票结果.txt")));
    if (ok && result.open(QIODevice::WriteOnly))
        result.write(out);
}
