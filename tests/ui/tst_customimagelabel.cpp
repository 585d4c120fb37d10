// The preview label's size hint keeps the picture's aspect ratio inside its container.
#include "tests/ui/TopLevelWindows.h"
#include "ui/widgets/CustomImageLabel.h"

#include <QtTest>

#include <algorithm>
#include <vector>

class tst_CustomImageLabel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup();
    void sizeHint_data();
    void sizeHint();
    void pixmapAndEmptyPicture();
    void boundsFollowTheContainer();
    void keepsItsOwnCopyOfTheImage_data();
    void keepsItsOwnCopyOfTheImage();
    void paintsThePictureScaledIntoItsBox_data();
    void paintsThePictureScaledIntoItsBox();
};

void tst_CustomImageLabel::cleanup()
{
    // Any top-level window still alive after deferred deletes fails the test.
    const QStringList leaked = TopLevelWindows::remaining();
    QVERIFY2(leaked.isEmpty(), qPrintable(leaked.join(QStringLiteral(", "))));
}

void tst_CustomImageLabel::sizeHint_data()
{
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<QSize>("hint");

    // Container 800 x 450; the label itself is 300 x 400.
    QTest::addRow("wider than the box") << QSize(2000, 500) << QSize(800, 200);
    // A tall picture is held by the container's 450 height instead.
    QTest::addRow("taller than the box") << QSize(500, 1000) << QSize(200, 450);
}

void tst_CustomImageLabel::sizeHint()
{
    QFETCH(QSize, picture);
    QFETCH(QSize, hint);

    QWidget container;
    container.resize(800, 450);
    CustomImageLabel label(&container);
    // The label's own geometry is given a size unlike the hint, showing that the hint does not
    // follow it.
    label.setGeometry(0, 0, 300, 400);
    QImage image(picture, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    label.setImage(image);

    QCOMPARE(label.sizeHint(), hint);
}

void tst_CustomImageLabel::pixmapAndEmptyPicture()
{
    QWidget container;
    container.resize(800, 450);
    CustomImageLabel label(&container);
    QPixmap wide(2000, 500);
    wide.fill(Qt::darkGreen);
    // A pixmap is sized in the same way as a QImage.
    label.setFramePixmap(wide);
    QCOMPARE(label.sizeHint(), QSize(800, 200));

    // An empty pixmap leaves the earlier hint unchanged.
    label.setFramePixmap(QPixmap());
    QCOMPARE(label.sizeHint(), QSize(800, 200));
}

void tst_CustomImageLabel::boundsFollowTheContainer()
{
    QWidget container;
    container.resize(800, 450);
    CustomImageLabel label(&container);
    QImage wide(2000, 500, QImage::Format_RGB32);
    wide.fill(Qt::darkGreen);
    label.setImage(wide);
    container.show();

    // Bounds are read from the container when the hint is asked for: after shrinking it to 400 x
    // 400, the 4:1 picture hints 400 x 100, whatever the label's own size.
    container.resize(400, 400);
    label.resize(100, 100);
    QCOMPARE(label.sizeHint(), QSize(400, 100));
}

void tst_CustomImageLabel::keepsItsOwnCopyOfTheImage_data()
{
    QTest::addColumn<QImage::Format>("format");
    QTest::addRow("RGB32, as the preview decodes") << QImage::Format_RGB32;
    QTest::addRow("ARGB32") << QImage::Format_ARGB32;
    QTest::addRow("RGB888, converted on the way") << QImage::Format_RGB888;
}

void tst_CustomImageLabel::keepsItsOwnCopyOfTheImage()
{
    QFETCH(QImage::Format, format);

    // The preview hands in images that wrap a buffer it fills again with the next frame.
    const int width = 64;
    const int height = 36;
    // 64 * 36 pixels of 4 bytes each; for RGB888 the 4-byte-per-pixel stride pads every line.
    std::vector<uchar> buffer(size_t(width) * height * 4);
    // A QImage built over an external buffer does not own or copy that memory, so the label has to
    // make its own copy.
    QImage frame(buffer.data(), width, height, width * 4, format);
    frame.fill(QColor(Qt::darkGreen));
    QWidget container;
    container.resize(800, 450);
    CustomImageLabel label(&container);

    label.setImage(frame);
    // Overwriting the buffer after setImage, as the next frame would, must not reach the label's
    // pixmap.
    std::fill(buffer.begin(), buffer.end(), uchar(0xff));

    // Qt::ReturnByValue selects the pixmap() overload that returns a QPixmap instead of a pointer.
    const QImage shown = label.pixmap(Qt::ReturnByValue).toImage();
    QCOMPARE(shown.size(), QSize(width, height));
    QCOMPARE(shown.pixelColor(0, 0), QColor(Qt::darkGreen));
    QCOMPARE(shown.pixelColor(width - 1, height - 1), QColor(Qt::darkGreen));
}

void tst_CustomImageLabel::paintsThePictureScaledIntoItsBox_data()
{
    QTest::addColumn<bool>("enabled");
    QTest::addRow("enabled: the picture as it is") << true;
    QTest::addRow("disabled: the picture greyed, as a label shows it") << false;
}

void tst_CustomImageLabel::paintsThePictureScaledIntoItsBox()
{
    QFETCH(bool, enabled);

    // A 1080p picture, red on the left half and blue on the right, in a small box.
    QImage picture(1920, 1080, QImage::Format_RGB32);
    picture.fill(Qt::red);
    for (int y = 0; y < picture.height(); ++y)
        std::fill_n(reinterpret_cast<QRgb *>(picture.scanLine(y)) + 960, 960, qRgb(0, 0, 255));
    QWidget container;
    container.resize(400, 225);
    CustomImageLabel label(&container);
    // A 16:9 box for a 16:9 picture, so scaling to the box keeps both halves across its width.
    label.resize(320, 180);
    label.setEnabled(enabled);
    label.setImage(picture);

    const QImage shown = label.grab().toImage();
    const QRect box = label.contentsRect();
    // The contents rect must be inset from the label, and samples are taken inside it so they come
    // from the picture.
    QVERIFY(box.width() < label.width());
    // The quarter points of the box lie well inside the red and blue halves, and edge is the box's
    // last column.
    const QColor left = shown.pixelColor(box.left() + box.width() / 4, box.center().y());
    const QColor right = shown.pixelColor(box.right() - box.width() / 4, box.center().y());
    const QColor edge = shown.pixelColor(box.right(), box.center().y());
    if (enabled) {
        QCOMPARE(left, QColor(Qt::red));
        QCOMPARE(right, QColor(Qt::blue));
        // Scaled to the box, not cropped: its last column is still the picture's.
        QCOMPARE(edge, QColor(Qt::blue));
    } else {
        // A disabled label draws the picture greyed, so both halves lose all saturation.
        QCOMPARE(left.saturation(), 0);
        QCOMPARE(right.saturation(), 0);
    }
}

QTEST_MAIN(tst_CustomImageLabel)
#include "tst_customimagelabel.moc"
