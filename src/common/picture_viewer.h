#pragma once
#include <QImage>
#include <QList>
#include <QSize>
#include <QString>
#include <QVariantMap>

class Db;

// Where a picture of natural size w x h is drawn in an area W x H (one unit for
// both): a picture of at least the area's size (compared by area) is scaled to fit
// keeping its aspect ratio and centred; a smaller one is centred at natural size,
// cut off at the edges where it is wider or taller than the area.
struct PictureRect {
    double x = 0, y = 0, width = 0, height = 0;
};
PictureRect FitPicture(double w, double h, double W, double H);

// The picture shown (k) among the pictures 0 .. n, and the navigation buttons.
struct PictureButtons {
    bool first = true, previous = true, next = true, last = true;
    bool operator==(const PictureButtons&) const = default;
};
class PictureNavigator {
public:
    enum Button { Previous = 0, Next = 1, First = 2, Last = 3 };  // the buttons' indexes
    PictureNavigator(int current = 0, int last = 0);
    int current() const { return k_; }
    int last() const { return n_; }
    void move(int button);
    // The buttons when the viewer becomes active: all off for a single picture.
    PictureButtons activationButtons() const;
    // The buttons after a move.
    PictureButtons buttons() const;
private:
    int k_, n_;
};

// One picture of the list: a file, or an attachment stored in the database.
struct PictureSource {
    QString path;
    qint64 attachmentId = -1;   // >= 0: 装修违章记录附件.ID
    QString name() const;
};
// The pictures of attachment keys (in thumbnail order) or of picture files.
QList<PictureSource> AttachmentPictures(const QList<qint64>& attachmentIds);
QList<PictureSource> FilePictures(const QStringList& paths);
// Picture bytes decoded: a null image when they are no picture the program can show,
// `tooLarge` when they are one too large to show (its pixels past the decoder's limit).
struct DecodedPicture {
    QImage image;
    bool tooLarge = false;
    QSize size;  // as the picture's header gives it
};
DecodedPicture DecodePicture(const QByteArray& bytes);
// Why a decoded picture cannot be shown ("不是可以显示的图片", or that it is too large);
// empty when it can.
QString PictureProblemText(const DecodedPicture& picture);
// Loads a picture (an attachment needs the database; a file is read as a picked file);
// a null image when it is missing or cannot be shown, `problem` saying why.
QImage LoadPicture(Db* db, const PictureSource& source, QString* problem = nullptr);
