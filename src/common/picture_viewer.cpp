/*
 * Does the viewer's work that needs no window: fitting a picture into an area, stepping through a
 * list, and loading one picture. Loading takes bytes from a database attachment or a file, decodes
 * them, and turns a failure into a sentence for the user. An attachmentId of zero or more selects
 * the database, otherwise the path is used.
 */
#include "common/picture_viewer.h"
#include "common/attached_files.h"
#include "common/db.h"
#include <QBuffer>
#include <QFileInfo>
#include <QImageReader>

PictureRect FitPicture(double w, double h, double W, double H) {
    PictureRect r;
    // An empty side yields an all-zero rectangle and keeps the divisions below from dividing by
    // zero.
    if (w <= 0 || h <= 0 || W <= 0 || H <= 0) return r;
    // A 1000 x 100 picture in an 800 x 600 area has the smaller surface, so it keeps its size and
    // gets x = -100.
    if (float(w * h) >= float(W * H)) {
        const double ratio = w / h;
        // The area is relatively wider, so height is the limit: 400 x 800 in 800 x 400 becomes 200
        // x 400 at x = 300.
        if (W / H > ratio) {
            r.width = ratio * H;
            r.height = H;
            r.x = (W - H / h * w) / 2;
            r.y = 0;
        } else {
            r.width = W;
            r.height = W / ratio;
            r.x = 0;
            r.y = (H - W / w * h) / 2;
        }
    } else {
        r.width = w;
        r.height = h;
        r.x = (W - w) / 2;
        r.y = (H - h) / 2;
    }
    return r;
}

// An empty list arrives as last = -1 and is raised to 0. k_ is clamped in the body because n_ is
// initialised after it.
PictureNavigator::PictureNavigator(int current, int last) : k_(current), n_(std::max(last, 0)) {
    k_ = std::clamp(k_, 0, n_);
}

void PictureNavigator::move(int button) {
    switch (button) {
    case Previous: if (k_ > 0) --k_; break;
    case Next: if (n_ > k_) ++k_; break;
    case First: k_ = 0; break;
    case Last: k_ = n_; break;
    default: break;
    }
}

PictureButtons PictureNavigator::activationButtons() const {
    // For a single picture buttons() would turn off only Previous.
    if (n_ == 0) return {false, false, false, false};
    return buttons();
}

PictureButtons PictureNavigator::buttons() const {
    PictureButtons b;
    if (k_ == 0) b.previous = false;
    else if (k_ == n_) b.next = false;
    return b;
}

QString PictureSource::name() const {
    return attachmentId >= 0 ? QStringLiteral("#%1").arg(attachmentId) : QFileInfo(path).fileName();
}

QList<PictureSource> AttachmentPictures(const QList<qint64>& attachmentIds) {
    QList<PictureSource> list;
    for (qint64 id : attachmentIds) {
        PictureSource s;
        s.attachmentId = id;
        list << s;
    }
    return list;
}

QList<PictureSource> FilePictures(const QStringList& paths) {
    QList<PictureSource> list;
    for (const QString& path : paths) {
        PictureSource s;
        s.path = path;
        list << s;
    }
    return list;
}

DecodedPicture DecodePicture(const QByteArray& bytes) {
    DecodedPicture out;
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // Taken before decoding, so the size can be reported even when read() fails.
    out.size = reader.size();
    if (reader.read(&out.image)) return out;
    // Drops whatever a failed read left behind, since a null image is the sign of failure.
    out.image = QImage();
    // The decoder refuses a picture whose pixels pass its memory limit (a large photograph).
    const qint64 limit = qint64(QImageReader::allocationLimit()) * 1024 * 1024;
    const QImage::Format format = reader.imageFormat();
    const qint64 bitsPerPixel = format == QImage::Format_Invalid ? 32 : QImage::toPixelFormat(format).bitsPerPixel();
    // Widened to 64 bits before multiplying: 10000 x 10000 at 32 bits is 400,000,000 bytes, past a
    // limit of 256 MB. A limit of 0 means none.
    out.tooLarge = limit > 0 && out.size.isValid() && qint64(out.size.width()) * out.size.height() * bitsPerPixel / 8 > limit;
    return out;
}

QString PictureProblemText(const DecodedPicture& picture) {
    if (!picture.image.isNull()) return {};
    if (picture.tooLarge)
        return QStringLiteral("是%1×%2像素的图片，太大了，无法显示").arg(picture.size.width()).arg(picture.size.height());
    return QStringLiteral("不是可以显示的图片");
}

QImage LoadPicture(Db* db, const PictureSource& source, QString* problem) {
    QByteArray bytes;
    QString why;
    if (source.attachmentId >= 0) {
        const BlobRef ref{QStringLiteral("装修违章记录附件"), QStringLiteral("附件"), QStringLiteral("ID"),
                          source.attachmentId};
        try {
            if (!db || !ReadBlob(*db, ref, bytes)) why = QStringLiteral("没有内容");
        } catch (const DbError& e) {
            why = e.text();
        }
    } else {
        bytes = ReadPickedFile(source.path, &why);
    }
    DecodedPicture picture;
    if (why.isEmpty()) {
        picture = DecodePicture(bytes);
        why = PictureProblemText(picture);
    }
    // Written on success too, as an empty text, so an old message in the caller's string does not
    // survive.
    if (problem) *problem = why;
    return picture.image;
}
