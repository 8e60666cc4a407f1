/*
 * Checks how the picture viewer places, steps through and loads pictures. Placement and navigation
 * are tested as plain calculations, without a window. The window tests then supply pictures from
 * database rows or from files, press the navigation buttons through their handler, and recognise
 * the picture shown by its width. A picture that cannot be loaded must leave the area empty
 * without a message box or a stop to navigation.
 */
#include "common/picture_viewer_form.h"
#include "support/db_fixture.h"
#include <QBuffer>
#include <QPushButton>
#include <sys/stat.h>

// Area decides whether a picture is scaled, not its sides: 9000 x 3000 is 27 million against the
// frame's 48 million, so it stays unscaled at x = (8000 - 9000) / 2 = -500. 6000 x 9000 is 54
// million and shrinks by 6000 / 9000 to 4000 x 6000, leaving 2000 on each side. An equal area
// counts as larger.
TEST(PictureFit, DrawsSmallerPicturesUnscaledAndScalesLargerOnesToFit) {
    struct Case { double w, h, x, y, width, height; };
    const Case cases[] = {
        {2000, 1000, 3000, 2500, 2000, 1000},   // smaller area: centred
        {6000, 9000, 2000, 0, 4000, 6000},      // larger, area relatively wider: full height
        {16000, 6000, 0, 1500, 8000, 3000},     // larger, area relatively narrower: full width
        {9000, 3000, -500, 1500, 9000, 3000},   // wider but smaller in area: unscaled, cut off
        {8000, 6000, 0, 0, 8000, 6000},         // equal area and shape: scaled (to the same size)
        {12000, 4000, 0, (6000 - 8000.0 / 3) / 2, 8000, 8000.0 / 3},  // equal area, other shape: scaled
    };
    for (const Case& c : cases) {
        const PictureRect r = FitPicture(c.w, c.h, 8000, 6000);
        // A tolerance is needed because a height such as 8000 / 3 has no exact double.
        EXPECT_NEAR(r.x, c.x, 1e-6) << c.w << "x" << c.h;
        EXPECT_NEAR(r.y, c.y, 1e-6) << c.w << "x" << c.h;
        EXPECT_NEAR(r.width, c.width, 1e-6) << c.w << "x" << c.h;
        EXPECT_NEAR(r.height, c.height, 1e-6) << c.w << "x" << c.h;
    }
}

// The second argument is the last index, not a count: (0, 3) means four pictures and (0, 0) a
// single one. The flags stand for first, previous, next and last. At either end only the single
// step in that direction is disabled; the jump to that end stays enabled.
TEST(PictureNavigation, ButtonsFollowThePictureShown) {
    EXPECT_EQ(PictureNavigator(0, 0).activationButtons(), (PictureButtons{false, false, false, false}));
    EXPECT_EQ(PictureNavigator(0, 3).activationButtons(), (PictureButtons{true, false, true, true}));
    EXPECT_EQ(PictureNavigator(3, 3).activationButtons(), (PictureButtons{true, true, false, true}));
    EXPECT_EQ(PictureNavigator(1, 3).activationButtons(), (PictureButtons{true, true, true, true}));

    PictureNavigator nav(1, 2);
    nav.move(PictureNavigator::Previous);
    EXPECT_EQ(nav.current(), 0);
    nav.move(PictureNavigator::Previous);
    // A step beyond the first picture stays on it and does not wrap round.
    EXPECT_EQ(nav.current(), 0);
    nav.move(PictureNavigator::Last);
    EXPECT_EQ(nav.current(), 2);
    EXPECT_EQ(nav.buttons(), (PictureButtons{true, true, false, true}));
    nav.move(PictureNavigator::Next);
    EXPECT_EQ(nav.current(), 2);
    nav.move(PictureNavigator::First);
    EXPECT_EQ(nav.current(), 0);
    // a start index outside the list is held inside it
    EXPECT_EQ(PictureNavigator(7, 2).current(), 2);
}

class PictureViewer : public DbTest {
protected:
    // Makes a real PNG in memory; tests give each picture its own width to tell them apart.
    static QByteArray Png(int w, int h) {
        QImage img(w, h, QImage::Format_RGB32);
        img.fill(Qt::red);
        QByteArray bytes;
        QBuffer buf(&bytes);
        buf.open(QIODevice::WriteOnly);
        img.save(&buf, "PNG");
        return bytes;
    }
    qint64 attachment(const QByteArray& bytes) {
        return db().insertReturningId(
            "INSERT INTO 装修违章记录附件 (名称, 类别, 违章ID, 附件) VALUES ('照片', '图片', 1, ?) RETURNING ID", {bytes});
    }
    // The button array is not in navigation order: index 2 is first, 0 previous, 1 next and 3
    // last. This puts them in the order of PictureButtons.
    static PictureButtons Buttons(const frm图片浏览& f) {
        return {f.Command1[2]->isEnabled(), f.Command1[0]->isEnabled(), f.Command1[1]->isEnabled(),
                f.Command1[3]->isEnabled()};
    }
};

TEST_F(PictureViewer, StepsThroughTheViolationsPicturesFromTheDatabase) {
    // Widths 40, 50 and 60 belong to indexes 0, 1 and 2; the viewer starts at 1, so it shows 50.
    const QList<qint64> ids{attachment(Png(40, 30)), attachment(Png(50, 30)), attachment(Png(60, 30))};
    frm图片浏览 f({.role = "装修违章", .request = PictureViewerRequest{AttachmentPictures(ids), 1}});
    EXPECT_EQ(f.windowTitle(), "图片浏览");
    EXPECT_EQ(f.Image1.width(), 50);
    EXPECT_EQ(Buttons(f), (PictureButtons{true, true, true, true}));

    f.Command1_Click(PictureNavigator::Next);
    EXPECT_EQ(f.Image1.width(), 60);
    EXPECT_EQ(Buttons(f), (PictureButtons{true, true, false, true}));
    f.Command1_Click(PictureNavigator::First);
    EXPECT_EQ(f.Image1.width(), 40);
    EXPECT_EQ(Buttons(f), (PictureButtons{true, false, true, true}));
    f.Command1_Click(PictureNavigator::First);  // again: the same picture, the same buttons
    EXPECT_EQ(f.currentIndex(), 0);
    EXPECT_EQ(Buttons(f), (PictureButtons{true, false, true, true}));
    EXPECT_EQ(f.Command1[2]->text(), "第一张");
    EXPECT_EQ(f.Command2->text(), "关闭");
}

TEST_F(PictureViewer, SinglePictureDisablesNavigationAndOtherRolesShowNothing) {
    const QString path = tempPath("一.png");
    {
        // The inner block closes the file, and so writes out its data, before the viewer reads it.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(Png(20, 10));
    }
    frm图片浏览 single({.role = "装修违章", .request = PictureViewerRequest{FilePictures({path}), 0}});
    EXPECT_EQ(single.Image1.size(), QSize(20, 10));
    EXPECT_EQ(Buttons(single), (PictureButtons{false, false, false, false}));

    // The same readable file under another role: nothing is loaded, and the buttons all stay
    // enabled although there is a single picture.
    frm图片浏览 other({.role = "别的", .request = PictureViewerRequest{FilePictures({path}), 0}});
    EXPECT_TRUE(other.Image1.isNull());
    EXPECT_EQ(Buttons(other), (PictureButtons{true, true, true, true}));
}

TEST_F(PictureViewer, MissingOrUnreadablePictureLeavesTheAreaEmpty) {
    // Three cases in a row: bytes that are no picture, a key without a row, and a good picture.
    // Reaching the third proves that a failed load does not block the steps after it.
    const QList<qint64> ids{attachment(QByteArray("not a picture")), qint64(999999), attachment(Png(30, 30))};
    frm图片浏览 f({.role = "装修违章", .request = PictureViewerRequest{AttachmentPictures(ids), 0}});
    EXPECT_TRUE(f.Image1.isNull());
    f.Command1_Click(PictureNavigator::Next);
    EXPECT_TRUE(f.Image1.isNull());
    f.Command1_Click(PictureNavigator::Next);
    EXPECT_EQ(f.Image1.width(), 30);
    frm图片浏览 gone({.role = "装修违章", .request = PictureViewerRequest{FilePictures({tempPath("没有.png")}), 0}});
    EXPECT_TRUE(gone.Image1.isNull());
    EXPECT_TRUE(ui.messages.isEmpty());
}

// A picture file is read as every picked file is: a named pipe is refused at once, not waited on,
// and the area says why it shows nothing.
TEST_F(PictureViewer, APictureThatIsNoFileIsRefusedWithItsReason) {
    const QString pipe = tempPath("照片.jpg");
    // Opening a pipe for reading normally waits for a writer, and there is none here, so a plain
    // open would hang the test.
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    QString problem;
    EXPECT_TRUE(LoadPicture(nullptr, FilePictures({pipe}).first(), &problem).isNull());
    EXPECT_TRUE(problem.contains("这不是普通文件")) << problem.toStdString();
    EXPECT_EQ(PictureProblemText(DecodePicture("not a picture")), "不是可以显示的图片");
    // An empty text means no problem, so a picture that decodes must give none.
    EXPECT_TRUE(PictureProblemText(DecodePicture(Png(3, 2))).isEmpty());
}
