/*
 * Builds the picture dialog and ties its buttons to the navigator. The request supplies the list
 * and the starting index; each move loads the chosen picture afresh and hands it to the drawing
 * area, which fits it while painting. If loading fails, the area shows the source's name and the
 * reason instead.
 */
#include "common/picture_viewer_form.h"
#include "common/session.h"
#include <QHBoxLayout>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

void PictureArea::setPicture(const QImage& image, const QString& missingName) {
    image_ = image;
    // Kept only for a null image, so the text of an earlier failure disappears once a picture
    // loads.
    missing_ = image.isNull() ? missingName : QString();
    update();
}

// Worked out from the current widget size on each call, so a resized window needs no stored
// layout.
PictureRect PictureArea::drawnRect() const {
    if (image_.isNull()) return {};
    return FitPicture(image_.width(), image_.height(), width(), height());
}

void PictureArea::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), palette().window());
    if (!image_.isNull()) {
        const PictureRect r = drawnRect();
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawImage(QRectF(r.x, r.y, r.width, r.height), image_);
    } else if (!missing_.isEmpty()) {
        p.drawText(rect(), Qt::AlignCenter, QStringLiteral("图片无法显示：") + missing_);
    }
}

// A request of another type gives an empty list and index 0. nav_ reads the size of pictures_, so
// pictures_ must stay declared before it.
frm图片浏览::frm图片浏览(const ScreenRequest& request, QWidget* parent)
    : QDialog(parent), tag_(request.role),
      pictures_(RequestAs<PictureViewerRequest>(request) ? RequestAs<PictureViewerRequest>(request)->pictures
                                                         : QList<PictureSource>()),
      nav_(RequestAs<PictureViewerRequest>(request) ? RequestAs<PictureViewerRequest>(request)->index : 0,
           int(pictures_.size()) - 1) {
    setWindowTitle(QStringLiteral("图片浏览"));
    Picture1 = new PictureArea(this);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    Picture2 = new QWidget(this);
    Picture2->setObjectName(QStringLiteral("Picture2"));
    // The order must match PictureNavigator::Button, because the array index goes straight to
    // move().
    const char* captions[4] = {"上一张", "下一张", "第一张", "最后一张"};
    for (int i = 0; i < 4; ++i) {
        Command1[i] = new QPushButton(QString::fromUtf8(captions[i]), Picture2);
        Command1[i]->setObjectName(QStringLiteral("Command1_%1").arg(i));
        connect(Command1[i], &QPushButton::clicked, this, [this, i] { Command1_Click(i); });
    }
    Command2 = new QPushButton(QStringLiteral("关闭"), Picture2);
    Command2->setObjectName(QStringLiteral("Command2"));
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });

    auto* bar = new QHBoxLayout(Picture2);
    // Shown as first, previous, next, last, while the array keeps the enum's order.
    for (int i : {2, 0, 1, 3}) bar->addWidget(Command1[i]);
    bar->addStretch();
    bar->addWidget(Command2);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Picture1, 1);
    layout->addWidget(Picture2);
    resize(800, 600);

    // Comes last because it uses the buttons and the drawing area created above.
    Form_Activate();
}

void frm图片浏览::setButtons(const PictureButtons& b) {
    Command1[PictureNavigator::First]->setEnabled(b.first);
    Command1[PictureNavigator::Previous]->setEnabled(b.previous);
    Command1[PictureNavigator::Next]->setEnabled(b.next);
    Command1[PictureNavigator::Last]->setEnabled(b.last);
}

void frm图片浏览::显示图片(const PictureSource& source) {
    QString problem;
    Image1 = LoadPicture(gConn.get(), source, &problem);
    // A missing attachment 12 reads "#12（没有内容）"; setPicture discards this text when the image is
    // not null.
    Picture1->setPicture(Image1, problem.isEmpty() ? source.name() : source.name() + QStringLiteral("（") + problem + QStringLiteral("）"));
}

void frm图片浏览::Form_Activate() {
    if (tag_ != kPictureViewerRole) return;
    if (pictures_.isEmpty()) {
        setButtons({false, false, false, false});
        return;
    }
    setButtons(nav_.activationButtons());
    显示图片(pictures_[nav_.current()]);
}

void frm图片浏览::Command1_Click(int index) {
    // The navigator reports index 0 even for an empty list, so the list must be checked before
    // indexing.
    if (pictures_.isEmpty()) return;
    nav_.move(index);
    显示图片(pictures_[nav_.current()]);
    setButtons(nav_.buttons());
}

void frm图片浏览::Command2_Click() { reject(); }
