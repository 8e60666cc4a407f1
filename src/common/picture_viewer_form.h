#pragma once
#include "common/picture_viewer.h"
#include "common/screens.h"
#include <QDialog>
#include <QImage>
#include <array>

class QPushButton;

// The drawing area: paints the loaded picture fitted into itself.
class PictureArea : public QWidget {
public:
    explicit PictureArea(QWidget* parent = nullptr) : QWidget(parent) {}
    void setPicture(const QImage& image, const QString& missingName);
    const QImage& picture() const { return image_; }
    // Where the picture is drawn now, in the area's pixels.
    PictureRect drawnRect() const;
protected:
    void paintEvent(QPaintEvent*) override;
private:
    QImage image_;
    QString missing_;
};

// What the violation screen hands the viewer: its pictures and the one to start at.
struct PictureViewerRequest {
    QList<PictureSource> pictures;
    int index = 0;
};

// Shows the picture attachments of a renovation violation one at a time.
// Request: role "装修违章" and a PictureViewerRequest.
class frm图片浏览 : public QDialog {
public:
    explicit frm图片浏览(const ScreenRequest& request, QWidget* parent = nullptr);

    void 显示图片(const PictureSource& source);
    void Form_Activate();
    void Command1_Click(int index);
    void Command2_Click();

    int currentIndex() const { return nav_.current(); }
    QString roleTag() const { return tag_; }

    PictureArea* Picture1;
    QWidget* Picture2;
    QImage Image1;
    std::array<QPushButton*, 4> Command1{};
    QPushButton* Command2;

private:
    void setButtons(const PictureButtons& b);
    QString tag_;
    QList<PictureSource> pictures_;
    PictureNavigator nav_;
};

inline const QString kPictureViewerForm = QStringLiteral("frm图片浏览");
inline const QString kPictureViewerRole = QStringLiteral("装修违章");
