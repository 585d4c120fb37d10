// The preview's frame holder: RGB frames copied into its own image and never read past their
// end, JPEG frames decoded into its own pixels, bytes that do not decode giving a null pixmap,
// and a picture once made staying as it was whatever happens to the stream's buffer or to the
// frames after it.
#include "mainwindow/FrameHolder.h"

#include <QBuffer>
#include <QImageWriter>
#include <QPainter>
#include <QtTest>

#include <cstdint>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// A picture with four coloured quarters, so a decode that mixes up rows, columns or channels
// shows.
QImage quarters(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.fillRect(0, 0, width / 2, height / 2, QColor(220, 30, 30));
    painter.fillRect(width / 2, 0, width - width / 2, height / 2, QColor(30, 220, 30));
    painter.fillRect(0, height / 2, width / 2, height - height / 2, QColor(30, 30, 220));
    painter.fillRect(width / 2, height / 2, width - width / 2, height - height / 2, Qt::white);
    return image;
}

Bytes jpegOf(const QImage &image)
{
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "JPG");
    writer.setQuality(95);
    writer.write(image);
    return Bytes(data.begin(), data.end());
}

// The JPEG with the frame size in its start-of-frame header replaced.
Bytes withHeaderSize(Bytes jpeg, int width, int height)
{
    for (size_t i = 0; i + 8 < jpeg.size(); ++i) {
        if (jpeg[i] == 0xFF && (jpeg[i + 1] == 0xC0 || jpeg[i + 1] == 0xC2)) {
            jpeg[i + 5] = uint8_t(height >> 8);
            jpeg[i + 6] = uint8_t(height);
            jpeg[i + 7] = uint8_t(width >> 8);
            jpeg[i + 8] = uint8_t(width);
            break;
        }
    }
    return jpeg;
}

// The JPEG with its scan's spectral selection out of place for a sequential JPEG, a warning, and
// the scan's last component asking for Huffman tables that do not exist, an error before any
// row is written. TurboJPEG reports the two together as a warning.
Bytes warningThenMissingTables(Bytes jpeg)
{
    for (size_t i = 0; i + 4 < jpeg.size(); ++i) {
        if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xDA) {
            const size_t components = jpeg[i + 4];
            jpeg[i + 4 + 2 * components] = 0xFF;
            jpeg[i + 5 + 2 * components] = 0x01;
            break;
        }
    }
    return jpeg;
}

bool near(QRgb a, QRgb b)
{
    return qAbs(qRed(a) - qRed(b)) < 24 && qAbs(qGreen(a) - qGreen(b)) < 24
        && qAbs(qBlue(a) - qBlue(b)) < 24;
}

// Every quarter's centre shows its colour.
bool showsQuarters(const QImage &image)
{
    const QImage expected = quarters(image.width(), image.height());
    const int w = image.width();
    const int h = image.height();
    for (const QPoint &at : {QPoint(w / 4, h / 4), QPoint(3 * w / 4, h / 4),
             QPoint(w / 4, 3 * h / 4), QPoint(3 * w / 4, 3 * h / 4)}) {
        if (!near(image.pixel(at), expected.pixel(at)))
            return false;
    }
    return true;
}

// Frame bytes as the stream's RGB32 store holds them: top-down rows, padding byte 0xff.
Bytes rgbFrameOf(const QImage &image)
{
    const QImage frame = image.convertToFormat(QImage::Format_RGB32);
    return Bytes(frame.constBits(), frame.constBits() + frame.sizeInBytes());
}

} // namespace

Q_DECLARE_METATYPE(Bytes)

class tst_FrameHolder : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void rgbFrameIsCopied();
    void shortRgbFrameIsNotReadPastItsEnd();
    void jpegFrames_data();
    void jpegFrames();
    void shownPicturesStayAsTheyWere();
    void droppedFrameIsNotRead();
};

void tst_FrameHolder::rgbFrameIsCopied()
{
    const QImage picture = quarters(64, 36);
    Bytes frame = rgbFrameOf(picture);
    FrameHolder holder;
    holder.setSize(64, 36, 4);
    holder.setFrame(frame.data(), int(frame.size()));
    QVERIFY(holder.isDirty());

    const QImage image = holder.image();
    QVERIFY(!holder.isDirty());
    QCOMPARE(image.size(), QSize(64, 36));
    QCOMPARE(image, picture);
    // The stream refills its buffer with the next frame: the image is the holder's own.
    std::fill(frame.begin(), frame.end(), uint8_t(0));
    QCOMPARE(holder.image(), picture);
    QCOMPARE(image, picture);
}

void tst_FrameHolder::shortRgbFrameIsNotReadPastItsEnd()
{
    // A frame of 64x18 where the holder expects 64x36 (a mode that differs from the set size).
    const QImage upper = quarters(64, 36).copy(0, 0, 64, 18);
    const Bytes frame = rgbFrameOf(upper);
    FrameHolder holder;
    holder.setSize(64, 36, 4);
    holder.setFrame(frame.data(), int(frame.size()));

    const QImage image = holder.image();
    QCOMPARE(image.size(), QSize(64, 36));
    QCOMPARE(image.copy(0, 0, 64, 18), upper);
    QCOMPARE(image.pixel(10, 30), qRgb(0, 0, 0));
}

void tst_FrameHolder::jpegFrames_data()
{
    QTest::addColumn<Bytes>("bytes");
    QTest::addColumn<QSize>("size"); // of the pixmap; empty for a null one
    QTest::addColumn<bool>("quartersShown");

    const Bytes full = jpegOf(quarters(1920, 1080));
    QTest::addRow("1920x1080") << full << QSize(1920, 1080) << true;
    QTest::addRow("odd size") << jpegOf(quarters(641, 359)) << QSize(641, 359) << true;
    // What arrives of a frame cut short still shows, its missing rows grey.
    QTest::addRow("cut short") << Bytes(full.begin(), full.begin() + long(full.size() / 2))
                               << QSize(1920, 1080) << false;
    QTest::addRow("not a JPEG") << Bytes(4096, uint8_t(0x5A)) << QSize() << false;
    QTest::addRow("header only") << Bytes(full.begin(), full.begin() + 20) << QSize() << false;
    QTest::addRow("no bytes") << Bytes() << QSize() << false;
    // Nothing was decoded: the picture would be whatever its memory held.
    QTest::addRow("an error after a warning") << warningThenMissingTables(full) << QSize() << false;
    QTest::addRow("header claims 30000x30000")
        << withHeaderSize(full, 30000, 30000) << QSize() << false;
}

void tst_FrameHolder::jpegFrames()
{
    QFETCH(Bytes, bytes);
    QFETCH(QSize, size);
    QFETCH(bool, quartersShown);

    FrameHolder holder;
    holder.setSize(1920, 1080, 4);
    holder.setJpegFrame(bytes.data(), int(bytes.size()));
    QCOMPARE(holder.byteSize(), int(bytes.size()));

    const QPixmap pixmap = holder.pixmap();
    QVERIFY(!holder.isDirty());
    QCOMPARE(pixmap.isNull(), size.isEmpty());
    if (size.isEmpty())
        return;
    QCOMPARE(pixmap.size(), size);
    const QImage image = pixmap.toImage();
    QCOMPARE(image.format(), QImage::Format_RGB32);
    QCOMPARE(showsQuarters(image), quartersShown);
    QVERIFY(near(image.pixel(size.width() / 4, size.height() / 4), qRgb(220, 30, 30)));
    // Opaque: the padding byte is 0xff.
    QCOMPARE(qAlpha(image.pixel(size.width() - 1, size.height() - 1)), 255);
}

void tst_FrameHolder::shownPicturesStayAsTheyWere()
{
    const QImage first = quarters(320, 180);
    const QImage second = quarters(320, 180).mirrored(true, false);
    Bytes firstBytes = jpegOf(first);
    const Bytes secondBytes = jpegOf(second);
    FrameHolder holder;
    holder.setSize(320, 180, 4);

    holder.setJpegFrame(firstBytes.data(), int(firstBytes.size()));
    const QPixmap shown = holder.pixmap();
    const QImage shownBefore = shown.toImage().copy();
    // The stream's buffer is refilled, and later frames are decoded, while the label still
    // shows the first picture.
    std::fill(firstBytes.begin(), firstBytes.end(), uint8_t(0));
    for (int frame = 0; frame < 3; ++frame) {
        holder.setJpegFrame(secondBytes.data(), int(secondBytes.size()));
        QVERIFY(showsQuarters(holder.pixmap().toImage().mirrored(true, false)));
    }
    QCOMPARE(shown.toImage(), shownBefore);
    QVERIFY(showsQuarters(shown.toImage()));
}

void tst_FrameHolder::droppedFrameIsNotRead()
{
    const Bytes jpeg = jpegOf(quarters(320, 180));
    FrameHolder holder;
    holder.setJpegFrame(jpeg.data(), int(jpeg.size()));
    const QPixmap last = holder.pixmap();

    auto *released = new Bytes(jpegOf(quarters(160, 90)));
    holder.setJpegFrame(released->data(), int(released->size()));
    holder.dropFrame();
    delete released;
    QVERIFY(!holder.isDirty());
    // The last picture made stays; nothing is read from the bytes the stream let go of.
    QCOMPARE(holder.pixmap().size(), last.size());
    QCOMPARE(holder.pixmap().toImage(), last.toImage());
}

QTEST_MAIN(tst_FrameHolder)
#include "tst_frameholder.moc"
