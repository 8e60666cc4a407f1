#pragma once
// The package (zip and relationship) side of the xlsx layer; used by its own
// reader and sheet replacement only.
#include <QByteArray>
#include <QIODevice>
#include <QList>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <memory>

struct zip;
struct zip_file;
class XlsxError;
class QXmlStreamReader;

namespace xlsx_detail {

inline const QString kNsMain = QStringLiteral("http://schemas.openxmlformats.org/spreadsheetml/2006/main");
inline const QString kNsRel = QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships");
inline const QString kNsPackageRel = QStringLiteral("http://schemas.openxmlformats.org/package/2006/relationships");
inline const QString kNsContentTypes = QStringLiteral("http://schemas.openxmlformats.org/package/2006/content-types");
inline const QString kRelOfficeDocument = kNsRel + QStringLiteral("/officeDocument");
inline const QString kRelWorksheet = kNsRel + QStringLiteral("/worksheet");
inline const QString kRelSharedStrings = kNsRel + QStringLiteral("/sharedStrings");
inline const QString kRelStyles = kNsRel + QStringLiteral("/styles");
inline const QString kRelCalcChain = kNsRel + QStringLiteral("/calcChain");
inline const QString kTypeWorksheet =
    QStringLiteral("application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml");
inline const QString kTypeStyles = QStringLiteral("application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml");

// Limits of what one workbook may make the reader hold.
constexpr quint64 kXlsxMaxPartSize = 64ull * 1024 * 1024;
constexpr quint64 kXlsxMaxInflated = 256ull * 1024 * 1024;
constexpr int kXlsxMaxColumns = 16384;   // Excel's last column, XFD
constexpr int kXlsxMaxMerges = 10000;
QString XlsxTooLargeText(const QString& path);
// The error of a workbook refused for its size.
XlsxError XlsxTooLarge(const QString& path);
// What went wrong in an XML part, in words.
QString XmlProblemText(const QXmlStreamReader& r);

// A workbook file opened for reading.
class ZipIn {
public:
    explicit ZipIn(const QString& path);   // XlsxError when it is no zip file
    ~ZipIn();
    ZipIn(const ZipIn&) = delete;
    ZipIn& operator=(const ZipIn&) = delete;

    QString path() const { return path_; }
    zip* handle() const { return z_; }
    int count() const;
    QString nameAt(int index) const;
    // Index of a part (without leading "/", compared without regard to case); -1 if missing.
    int indexOf(const QString& partName) const;
    bool has(const QString& partName) const { return indexOf(partName) >= 0; }
    // XlsxError when missing, or when the part, or all parts read so far, would
    // inflate beyond the limits (a crafted or damaged workbook).
    QByteArray read(const QString& partName) const;
    // The part as a device that inflates it as it is read, for parts parsed as they come;
    // the same errors as read(), with `limit` (at most kXlsxMaxInflated) in place of the
    // part limit. A part that fails to inflate on the way ends early: failed() then tells.
    class Stream : public QIODevice {
    public:
        ~Stream() override;
        bool isSequential() const override { return true; }
        qint64 bytesAvailable() const override { return qint64(left_) + QIODevice::bytesAvailable(); }
        bool atEnd() const override { return left_ == 0 && QIODevice::bytesAvailable() == 0; }
        bool failed() const { return failed_; }
    protected:
        qint64 readData(char* data, qint64 maxSize) override;
        qint64 writeData(const char*, qint64) override { return -1; }
    private:
        friend class ZipIn;
        explicit Stream(::zip_file* f, quint64 size);
        ::zip_file* f_;
        quint64 left_;
        bool failed_ = false;
    };
    std::unique_ptr<Stream> open(const QString& partName, quint64 limit) const;
    // The largest part read() takes (at most kXlsxMaxPartSize).
    void setPartLimit(quint64 bytes) { partLimit_ = std::min(bytes, kXlsxMaxPartSize); }
    // The largest part open() takes (at most kXlsxMaxInflated).
    void setStreamLimit(quint64 bytes) { streamLimit_ = std::min(bytes, kXlsxMaxInflated); }
    quint64 streamLimit() const { return streamLimit_; }

private:
    QString path_;
    zip* z_ = nullptr;
    mutable quint64 inflated_ = 0;
    quint64 partLimit_ = kXlsxMaxPartSize;
    quint64 streamLimit_ = kXlsxMaxPartSize;
    // The part's entry, checked against the limits and counted as inflated.
    int checkedIndex(const QString& partName, quint64 limit) const;
};

// A new file written beside its target and renamed over it on commit; removed
// when it is not committed.
class ReplacingFile {
public:
    explicit ReplacingFile(const QString& target);
    ~ReplacingFile();
    ReplacingFile(const ReplacingFile&) = delete;
    ReplacingFile& operator=(const ReplacingFile&) = delete;
    QString tempPath() const { return temp_; }
    void commit();

private:
    QString target_, temp_;
    bool committed_ = false;
};

struct Relationship {
    QString id, type, target, targetMode;
};
QList<Relationship> ParseRelationships(const QByteArray& xml);
QByteArray WriteRelationships(const QList<Relationship>& rels);
// The rels part of a part: "xl/workbook.xml" -> "xl/_rels/workbook.xml.rels".
QString RelsPartOf(const QString& partName);
// A relationship's target as a part name, relative to the folder of `sourcePart`.
QString ResolveTarget(const QString& sourcePart, const QString& target);
// The workbook part named by the package relationships.
QString WorkbookPart(const ZipIn& zip);

struct ContentTypes {
    QList<QPair<QString, QString>> defaults;    // extension, content type
    QList<QPair<QString, QString>> overrides;   // part name ("/xl/..."), content type
};
ContentTypes ParseContentTypes(const QByteArray& xml);
QByteArray WriteContentTypes(const ContentTypes& types);

struct SheetEntry {
    QString name, sheetId, relId;
};
QList<SheetEntry> ParseWorkbookSheets(const QByteArray& workbookXml);

// Column widths: characters as Excel shows them <-> the stored width, which
// adds the cell padding of the default font.
double StoredColumnWidth(double shown);
double ShownColumnWidth(double stored);

// Text in cells: characters that XML cannot hold are written as _xHHHH_.
QString EscapeCellText(const QString& text);
QString UnescapeCellText(const QString& text);

}  // namespace xlsx_detail
