/*
 * Reads parts out of a zip package under size limits, parses and writes the XML that links them,
 * and moves a finished file into place over an old one. A reader starts with a ZipIn; WorkbookPart
 * finds the workbook part, ParseWorkbookSheets gives the relationship id of a sheet, and
 * RelsPartOf, ParseRelationships and ResolveTarget lead from that id to a part name. read() and
 * open() both go through checkedIndex and so share one running total of inflated bytes. Failures
 * are thrown as XlsxError, except while a Stream is being read: it ends early and sets a flag that
 * the caller has to query. The width and text functions at the end convert single values and keep
 * no state.
 */
#include "common/xlsx_package.h"
#include "common/xlsx.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QUrl>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include <cmath>
#include <cstdio>
#include <zip.h>

namespace xlsx_detail {

QString XlsxTooLargeText(const QString& path) {
    return QStringLiteral("工作簿过大或结构异常（数据、列或合并区域过多），无法读取：") + path;
}

XlsxError XlsxTooLarge(const QString& path) { return XlsxError(XlsxTooLargeText(path), true); }

}  // namespace xlsx_detail

XlsxError XlsxTooLargeError(const QString& path) { return xlsx_detail::XlsxTooLarge(path); }

namespace xlsx_detail {

QString XmlProblemText(const QXmlStreamReader& r) {
    const QString where = QStringLiteral("（第%1行第%2列）").arg(r.lineNumber()).arg(r.columnNumber());
    switch (r.error()) {
    case QXmlStreamReader::PrematureEndOfDocumentError: return QStringLiteral("内容不完整，文件可能已损坏") + where;
    case QXmlStreamReader::UnexpectedElementError: return QStringLiteral("含有不应出现的元素") + where;
    case QXmlStreamReader::NotWellFormedError: return QStringLiteral("内容不是格式正确的XML") + where;
    case QXmlStreamReader::CustomError:
    case QXmlStreamReader::NoError: break;
    }
    // Reached for a custom error, and also when the reader holds no error at all, so callers test
    // hasError() first.
    return QStringLiteral("内容无法读取") + where;
}

namespace {
// After a part's stated size: libzip tests the checksum (CRC-32) on the read that finds the
// end, and a part that holds more than it states has bytes left.
bool AtCheckedEnd(zip_file_t* f) {
    // Call this only once the stated size has been consumed. zip_fread then gives 0 at a proper
    // end, 1 when the part holds more than it states, and -1 when the checksum or the inflating
    // fails; only 0 passes.
    char extra = 0;
    return zip_fread(f, &extra, 1) == 0;
}
}  // namespace

ZipIn::ZipIn(const QString& path) : path_(path) {
    if (!QFileInfo(path).isFile()) throw XlsxError(QStringLiteral("找不到文件：") + path);
    int err = 0;
    z_ = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &err);
    if (!z_) {
        // Splits a file that cannot be opened or read from one that opens but is no zip archive,
        // so that the user is told which it is.
        if (err == ZIP_ER_OPEN || err == ZIP_ER_READ) throw XlsxError(QStringLiteral("无法打开文件：") + path);
        throw XlsxError(QStringLiteral("文件不是有效的Excel工作簿(.xlsx)：") + path);
    }
    // Parts are looked up without regard to (ASCII) case: a package naming one part twice
    // would be read by whichever entry the lookup meets first.
    QHash<QByteArray, QString> seen;
    const zip_int64_t entries = zip_get_num_entries(z_, 0);
    for (zip_int64_t i = 0; i < entries; ++i) {
        const char* n = zip_get_name(z_, zip_uint64_t(i), 0);
        if (!n) continue;
        const QString name = QString::fromUtf8(n);
        QByteArray key(n);
        // Folds only A to Z and leaves other bytes alone, which matches the lookup in indexOf:
        // "XL/Workbook.xml" and "xl/workbook.xml" get one key, while names that differ in an
        // accented letter's case stay apart.
        for (char& c : key)
            if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
        const auto first = seen.constFind(key);
        if (first == seen.cend()) {
            seen.insert(key, name);
            continue;
        }
        const QString twice = *first == name ? QStringLiteral("（部件 %1 出现两次）").arg(name)
                                             : QStringLiteral("（部件 %1 与 %2 同名）").arg(*first, name);
        // A constructor that throws never gets its destructor run, so the archive has to be closed
        // here by hand.
        zip_discard(z_);
        z_ = nullptr;
        throw XlsxError(QStringLiteral("文件不是有效的Excel工作簿(.xlsx)：") + path + twice);
    }
}

ZipIn::~ZipIn() {
    // zip_discard closes the archive without writing anything back to the file.
    if (z_) zip_discard(z_);
}

int ZipIn::count() const { return int(zip_get_num_entries(z_, 0)); }

QString ZipIn::nameAt(int index) const {
    const char* n = zip_get_name(z_, zip_uint64_t(index), ZIP_FL_ENC_GUESS);
    return n ? QString::fromUtf8(n) : QString();
}

int ZipIn::indexOf(const QString& partName) const {
    // Content types name parts with a leading "/", zip entries have none; both forms are accepted
    // here.
    QString name = partName.startsWith(u'/') ? partName.mid(1) : partName;
    return int(zip_name_locate(z_, name.toUtf8().constData(), ZIP_FL_NOCASE));
}

// The gate in front of every inflating read: it finds the entry, tests its stated size and adds
// that size to the total before a byte is inflated. inflated_ is mutable because read() and open()
// are const.
int ZipIn::checkedIndex(const QString& partName, quint64 limit) const {
    int index = indexOf(partName);
    QString bad = QStringLiteral("文件不是有效的Excel工作簿(.xlsx)：") + path_;
    if (index < 0) throw XlsxError(bad + QStringLiteral("（缺少 ") + partName + QStringLiteral("）"));
    zip_stat_t st;
    zip_stat_init(&st);
    // An entry that does not state its size cannot be held to a limit, so it is refused.
    if (zip_stat_index(z_, zip_uint64_t(index), 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE)) throw XlsxError(bad);
    // The part's own limit is tested first, which also keeps the sum from overflowing. With 200 MB
    // already counted, a part of 60 MB passes a 64 MB limit but is refused, since 260 MB exceeds
    // the total of 256 MB.
    if (st.size > limit || inflated_ + st.size > kXlsxMaxInflated) throw XlsxTooLarge(path_);
    // The total never goes down: a part read twice counts twice, and one that fails later on stays
    // counted.
    inflated_ += st.size;
    return index;
}

QByteArray ZipIn::read(const QString& partName) const {
    const int index = checkedIndex(partName, partLimit_);
    QString bad = QStringLiteral("文件不是有效的Excel工作簿(.xlsx)：") + path_;
    zip_stat_t st;
    zip_stat_init(&st);
    zip_stat_index(z_, zip_uint64_t(index), 0, &st);
    zip_file_t* f = zip_fopen_index(z_, zip_uint64_t(index), 0);
    if (!f) throw XlsxError(bad);
    // The buffer may start uninitialized because it is returned only when the read has filled all
    // of it.
    QByteArray data(qsizetype(st.size), Qt::Uninitialized);
    // An empty part skips this read, yet still has to pass the end test below.
    zip_int64_t got = st.size ? zip_fread(f, data.data(), st.size) : 0;
    // The part's checksum is tested only when its end is read past.
    const bool whole = got == zip_int64_t(st.size) && AtCheckedEnd(f);
    zip_fclose(f);
    if (!whole) throw XlsxError(bad);
    return data;
}

// The stream reads through this ZipIn's archive, so the ZipIn must stay alive for as long as the
// stream is read.
std::unique_ptr<ZipIn::Stream> ZipIn::open(const QString& partName, quint64 limit) const {
    const int index = checkedIndex(partName, std::min(limit, kXlsxMaxInflated));
    zip_stat_t st;
    zip_stat_init(&st);
    zip_stat_index(z_, zip_uint64_t(index), 0, &st);
    zip_file_t* f = zip_fopen_index(z_, zip_uint64_t(index), 0);
    if (!f) throw XlsxError(QStringLiteral("文件不是有效的Excel工作簿(.xlsx)：") + path_);
    // Stream's constructor is private and open to ZipIn as a friend, which std::make_unique is
    // not. The stream takes over the file handle and closes it in its destructor.
    std::unique_ptr<Stream> s(new Stream(f, st.size));
    // QIODevice hands reads on to readData only after the device has been opened.
    s->QIODevice::open(QIODevice::ReadOnly);
    return s;
}

ZipIn::Stream::Stream(zip_file* f, quint64 size) : f_(f), left_(size) {}

ZipIn::Stream::~Stream() { zip_fclose(f_); }

// Never more than the size the entry states. The part's last bytes are given only once its
// end has passed the checksum: a part changed on the way ends early, failed.
qint64 ZipIn::Stream::readData(char* data, qint64 maxSize) {
    const quint64 want = std::min<quint64>(quint64(maxSize), left_);
    if (want == 0) return -1;
    const zip_int64_t got = zip_fread(f_, data, want);
    // got == left_ marks the final chunk, and its bytes are held back until the end test passes.
    // With 100 bytes left and 60 delivered, the chunk goes out untested; the next 40 are tested
    // before they are returned.
    if (got <= 0 || (quint64(got) == left_ && !AtCheckedEnd(f_))) {
        failed_ = true;
        // Zero makes atEnd() true, so a parser stops here as it would at a normal end; only
        // failed() tells the two apart.
        left_ = 0;
        return -1;
    }
    left_ -= quint64(got);
    return got;
}

// Creates the temporary file empty, in the target's own folder so that the later rename stays
// within one file system. The handle is closed again at once; whoever writes the content opens
// tempPath() anew.
ReplacingFile::ReplacingFile(const QString& target) : target_(target) {
    QFileInfo fi(target);
    if (fi.fileName().isEmpty()) throw XlsxError(QStringLiteral("文件名无效：") + target);
    if (!fi.absoluteDir().exists()) throw XlsxError(QStringLiteral("文件夹不存在：") + fi.absolutePath());
    for (int attempt = 0; attempt < 20 && temp_.isEmpty(); ++attempt) {
        QString name = fi.absoluteDir().filePath(QStringLiteral(".%1.%2.tmp")
                                                     .arg(fi.fileName())
                                                     .arg(QRandomGenerator::global()->generate(), 8, 16, QChar(u'0')));
        QFile f(name);
        // NewOnly fails when the name exists, so another writer's file is never taken over; the
        // next attempt draws a new random number. For "book.xlsx" and the number 42 the name is
        // ".book.xlsx.0000002a.tmp".
        if (f.open(QIODevice::WriteOnly | QIODevice::NewOnly)) temp_ = name;
    }
    if (temp_.isEmpty()) throw XlsxError(QStringLiteral("无法写入文件夹：") + fi.absolutePath());
}

ReplacingFile::~ReplacingFile() {
    // Also runs while an exception unwinds, so a write that fails halfway leaves no temporary file
    // behind.
    if (!committed_) QFile::remove(temp_);
}

// Call this once the content is completely written and closed, as whatever the temporary file
// holds becomes the target.
void ReplacingFile::commit() {
    // The rename brings the new file's own permissions along, so those of the old file are copied
    // over first.
    if (QFileInfo::exists(target_)) QFile::setPermissions(temp_, QFile::permissions(target_));
    // QFile::rename refuses an existing target, whereas POSIX rename replaces it in one step. When
    // it fails, committed_ stays false and the destructor removes the temporary file.
    if (std::rename(QFile::encodeName(temp_).constData(), QFile::encodeName(target_).constData()) != 0)
        throw XlsxError(QStringLiteral("无法写入文件（文件可能正在被使用）：") + target_);
    committed_ = true;
}

QList<Relationship> ParseRelationships(const QByteArray& xml) {
    QList<Relationship> rels;
    QXmlStreamReader r(xml);
    while (!r.atEnd()) {
        r.readNext();
        // Compares the local name only, so any namespace prefix is accepted. An attribute that is
        // missing comes out as an empty string.
        if (!r.isStartElement() || r.name() != QLatin1String("Relationship")) continue;
        auto a = r.attributes();
        rels.append({a.value(QLatin1String("Id")).toString(), a.value(QLatin1String("Type")).toString(),
                     a.value(QLatin1String("Target")).toString(), a.value(QLatin1String("TargetMode")).toString()});
    }
    // atEnd() also turns true on an error, so this test is what keeps a half-read list from being
    // returned.
    if (r.hasError()) throw XlsxError(QStringLiteral("工作簿的关系部件无法读取：") + XmlProblemText(r));
    return rels;
}

QByteArray WriteRelationships(const QList<Relationship>& rels) {
    QByteArray out;
    QXmlStreamWriter w(&out);
    w.writeStartDocument(QStringLiteral("1.0"), true);
    // Declared before the root is started, the namespace lands on the root element, and the
    // elements below it need no prefix.
    w.writeDefaultNamespace(kNsPackageRel);
    w.writeStartElement(kNsPackageRel, QStringLiteral("Relationships"));
    for (const Relationship& rel : rels) {
        w.writeEmptyElement(kNsPackageRel, QStringLiteral("Relationship"));
        w.writeAttribute(QStringLiteral("Id"), rel.id);
        w.writeAttribute(QStringLiteral("Type"), rel.type);
        w.writeAttribute(QStringLiteral("Target"), rel.target);
        // An absent TargetMode means an internal target, so an empty one is left out rather than
        // written as an empty attribute.
        if (!rel.targetMode.isEmpty()) w.writeAttribute(QStringLiteral("TargetMode"), rel.targetMode);
    }
    w.writeEndDocument();
    return out;
}

// A name without a folder works too: "workbook.xml" gives "_rels/workbook.xml.rels", and an empty
// name gives the package's own "_rels/.rels".
QString RelsPartOf(const QString& partName) {
    int slash = int(partName.lastIndexOf(u'/'));
    QString dir = slash < 0 ? QString() : partName.left(slash + 1);
    return dir + QStringLiteral("_rels/") + partName.mid(slash + 1) + QStringLiteral(".rels");
}

// Both branches build a path from the package root, which cleanPath then reduces. From
// "xl/workbook.xml", the target "worksheets/sheet1.xml" gives "xl/worksheets/sheet1.xml" and
// "../docProps/app.xml" gives "docProps/app.xml". An empty source part stands for the package
// root.
QString ResolveTarget(const QString& sourcePart, const QString& target) {
    QString t = QUrl::fromPercentEncoding(target.toUtf8());
    QString full;
    if (t.startsWith(u'/')) {
        full = t;
    } else {
        int slash = int(sourcePart.lastIndexOf(u'/'));
        full = u'/' + (slash < 0 ? QString() : sourcePart.left(slash + 1)) + t;
    }
    return QDir::cleanPath(full).mid(1);
}

// Only the end of the relationship type is compared, so the transitional and the strict form of
// the URI both match. The first match wins and is not looked up here; a missing part shows when it
// is read. Without a match the customary name is tried.
QString WorkbookPart(const ZipIn& zip) {
    if (zip.has(QStringLiteral("_rels/.rels")))
        for (const Relationship& rel : ParseRelationships(zip.read(QStringLiteral("_rels/.rels"))))
            if (rel.type.endsWith(QLatin1String("/officeDocument"))) return ResolveTarget(QString(), rel.target);
    if (zip.has(QStringLiteral("xl/workbook.xml"))) return QStringLiteral("xl/workbook.xml");
    throw XlsxError(QStringLiteral("文件不是有效的Excel工作簿(.xlsx)：") + zip.path());
}

// Keeps the entries of each kind in file order, duplicates included; elements of other names are
// dropped and so will not be written back.
ContentTypes ParseContentTypes(const QByteArray& xml) {
    ContentTypes types;
    QXmlStreamReader r(xml);
    while (!r.atEnd()) {
        r.readNext();
        if (!r.isStartElement()) continue;
        auto a = r.attributes();
        if (r.name() == QLatin1String("Default"))
            types.defaults.append({a.value(QLatin1String("Extension")).toString(), a.value(QLatin1String("ContentType")).toString()});
        else if (r.name() == QLatin1String("Override"))
            types.overrides.append({a.value(QLatin1String("PartName")).toString(), a.value(QLatin1String("ContentType")).toString()});
    }
    if (r.hasError()) throw XlsxError(QStringLiteral("工作簿的内容类型无法读取：") + XmlProblemText(r));
    return types;
}

// Writes the defaults before the overrides, however the two were mixed in the source.
QByteArray WriteContentTypes(const ContentTypes& types) {
    QByteArray out;
    QXmlStreamWriter w(&out);
    w.writeStartDocument(QStringLiteral("1.0"), true);
    w.writeDefaultNamespace(kNsContentTypes);
    w.writeStartElement(kNsContentTypes, QStringLiteral("Types"));
    for (const auto& [ext, type] : types.defaults) {
        w.writeEmptyElement(kNsContentTypes, QStringLiteral("Default"));
        w.writeAttribute(QStringLiteral("Extension"), ext);
        w.writeAttribute(QStringLiteral("ContentType"), type);
    }
    for (const auto& [part, type] : types.overrides) {
        w.writeEmptyElement(kNsContentTypes, QStringLiteral("Override"));
        w.writeAttribute(QStringLiteral("PartName"), part);
        w.writeAttribute(QStringLiteral("ContentType"), type);
    }
    w.writeEndDocument();
    return out;
}

QList<SheetEntry> ParseWorkbookSheets(const QByteArray& workbookXml) {
    QList<SheetEntry> sheets;
    QXmlStreamReader r(workbookXml);
    while (!r.atEnd()) {
        r.readNext();
        if (!r.isStartElement() || r.name() != QLatin1String("sheet")) continue;
        SheetEntry s;
        // Walks the attributes because the prefix of the relationship id is the file's choice; its
        // namespace decides instead. The resulting relId matches the id of a Relationship in the
        // workbook's rels part.
        for (const QXmlStreamAttribute& a : r.attributes()) {
            if (a.name() == QLatin1String("name") && a.namespaceUri().isEmpty()) s.name = a.value().toString();
            else if (a.name() == QLatin1String("sheetId")) s.sheetId = a.value().toString();
            else if (a.name() == QLatin1String("id") && a.namespaceUri().endsWith(QLatin1String("relationships")))
                s.relId = a.value().toString();
        }
        sheets.append(s);
    }
    if (r.hasError()) throw XlsxError(QStringLiteral("工作簿部件无法读取：") + XmlProblemText(r));
    return sheets;
}

// Rounds to whole pixels, 7 a character plus 5 of padding, then cuts to 1/256 of a character. A
// width of 10 gives 75 pixels and is stored as 10.7109375. Below 1 the scale is 12 pixels with no
// padding, which meets the other formula at 1 (12 pixels).
double StoredColumnWidth(double shown) {
    if (shown <= 0) return 0;
    double pixels = shown < 1 ? std::floor(shown * 12 + 0.5) : std::floor(shown * 7 + 0.5) + 5;
    return std::floor(pixels / 7 * 256) / 256;
}

double ShownColumnWidth(double stored) {
    if (stored <= 0) return 0;
    // Rounding to whole pixels undoes the cut to 1/256: 10.7109375 * 7 is 74.98, hence 75 pixels,
    // and (75 - 5) / 7 gives 10 again. The split at 12 pixels mirrors the split at width 1 above.
    double pixels = std::floor(stored * 7 + 0.5);
    return pixels >= 12 ? (pixels - 5) / 7 : pixels / 12;
}

QString EscapeCellText(const QString& text) {
    // Most texts need nothing: no character XML cannot hold, and nothing that reads as a code.
    bool plain = !text.contains(QLatin1String("_x"));
    for (qsizetype i = 0; plain && i < text.size(); ++i) {
        const ushort u = text[i].unicode();
        plain = !((u < 0x20 && u != 0x09 && u != 0x0A && u != 0x0D) || u == 0xFFFE || u == 0xFFFF);
    }
    if (plain) return text;
    static const QRegularExpression literal(QStringLiteral("(_x[0-9A-Fa-f]{4}_)"));
    QString out = text;
    // Text that already looks like a code gets its underscore escaped, so "_x0041_" is written as
    // "_x005F_x0041_" and is not read back as "A". This must come before the loop below, or the
    // codes written there would be escaped as well.
    out.replace(literal, QStringLiteral("_x005F\\1"));
    QString result;
    result.reserve(out.size());
    for (QChar ch : out) {
        ushort u = ch.unicode();
        // Tab, line feed and carriage return are legal in XML and pass through; U+0001 becomes
        // "_x0001_".
        if ((u < 0x20 && u != 0x09 && u != 0x0A && u != 0x0D) || u == 0xFFFE || u == 0xFFFF)
            result += QStringLiteral("_x") + QString::number(u, 16).rightJustified(4, u'0').toUpper() + u'_';
        else
            result += ch;
    }
    return result;
}

// Decodes in one pass from left to right and does not scan its own output again: "_x005F_x0041_"
// yields "_" followed by the plain "x0041_", which is the original "_x0041_".
QString UnescapeCellText(const QString& text) {
    if (!text.contains(QLatin1String("_x"))) return text;
    static const QRegularExpression code(QStringLiteral("_x([0-9A-Fa-f]{4})_"));
    QString out;
    qsizetype pos = 0;
    auto it = code.globalMatch(text);
    while (it.hasNext()) {
        auto m = it.next();
        out += text.mid(pos, m.capturedStart() - pos);
        // Four hex digits always fit 16 bits, so the conversion cannot fail and its ok flag is not
        // asked for.
        out += QChar(char16_t(m.captured(1).toUShort(nullptr, 16)));
        pos = m.capturedEnd();
    }
    out += text.mid(pos);
    return out;
}

}  // namespace xlsx_detail
