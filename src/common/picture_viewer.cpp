#include "common/picture_viewer.h"
#include "common/db.h"
#include <QFile>
#include <QFileInfo>

PictureRect FitPicture(double w, double h, double W, double H) {
    PictureRect r;
    if (w <= 0 || h <= 0 || W <= 0 || H <= 0) return r;
    if (float(w * h) >= float(W * H)) {
        const double ratio = w / h;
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

QImage LoadPicture(Db* db, const PictureSource& source) {
    QByteArray bytes;
    if (source.attachmentId >= 0) {
        const BlobRef ref{QStringLiteral("装修违章记录附件"), QStringLiteral("附件"), QStringLiteral("ID"),
                          source.attachmentId};
        try {
            if (!db || !ReadBlob(*db, ref, bytes)) return {};
        } catch (const DbError&) {
            return {};
        }
    } else {
        QFile f(source.path);
        if (source.path.isEmpty() || !f.open(QIODevice::ReadOnly)) return {};
        bytes = f.readAll();
    }
    return QImage::fromData(bytes);
}
