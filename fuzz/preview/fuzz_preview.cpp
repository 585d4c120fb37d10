// Preview frames as the stream hands them to the window's frame holder: any bytes of any length
// as an MJPG frame, decoded as the preview does it; and as an RGB32 frame whose byte count need
// not match the mode's size, copied into the holder's own image. A picture once made must stay
// as it was while later frames are decoded, and an RGB frame must never be read past its end.
//
// Input, in order: a byte whose lowest bit picks RGB32 (1) or MJPG (0); for RGB32 the mode's
// width and height (a word each, up to the camera's largest mode); then the frame's bytes.
#include "fuzz/common/FuzzSupport.h"
#include "fuzz/common/InputBytes.h"
#include "mainwindow/FrameHolder.h"
#include "mainwindow/JpegDecoder.h"

#include <QGuiApplication>
#include <QImage>
#include <QPixmap>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

namespace {

// Pixmaps need the application object; the offscreen platform needs no display. It stays until
// the process ends: torn down at exit, the platform plug-in leaves its screens behind.
void startApplication()
{
    static int argc = 1;
    static char name[] = "fuzz_preview";
    static char *argv[] = {name, nullptr};
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication *const application = new QGuiApplication(argc, argv);
    (void)application;
}

void jpegFrame(const std::string &frame)
{
    const auto *bytes = reinterpret_cast<const unsigned char *>(frame.data());
    const int length = static_cast<int>(frame.size());
    FrameHolder holder;
    // The window's default mode; a JPEG frame brings its own size.
    holder.setSize(1920, 1080, 4);
    holder.setJpegFrame(bytes, length);
    const QPixmap first = holder.pixmap();
    if (first.isNull())
        return;
    FuzzSupport::check(
        static_cast<long long>(first.width()) * first.height() <= JpegDecoder::MaxPixels,
        "no picture larger than the decoder's bound");
    const QImage firstPixels = first.toImage();

    // Two more frames of the same bytes, while the first picture is still shown.
    holder.setJpegFrame(bytes, length);
    holder.pixmap();
    holder.setJpegFrame(bytes, length);
    const QPixmap third = holder.pixmap();
    FuzzSupport::check(!third.isNull(), "the same bytes decode again");
    FuzzSupport::check(first.toImage() == firstPixels, "a shown picture is never written over");
    FuzzSupport::check(third.toImage() == firstPixels, "the same bytes give the same picture");
}

void rgbFrame(int width, int height, const std::string &frame)
{
    FrameHolder holder;
    holder.setSize(width, height, 4);
    holder.setFrame(
        reinterpret_cast<const unsigned char *>(frame.data()), static_cast<int>(frame.size()));
    const QImage image = holder.image();
    if (width == 0 || height == 0) {
        FuzzSupport::check(image.isNull(), "a mode without pixels gives no picture");
        return;
    }
    FuzzSupport::check(image.width() == width && image.height() == height
            && image.format() == QImage::Format_RGB32,
        "the picture has the mode's size");
    const auto copied = static_cast<size_t>(
        std::min<qsizetype>(static_cast<qsizetype>(frame.size()), image.sizeInBytes()));
    FuzzSupport::check(std::memcmp(image.constBits(), frame.data(), copied) == 0,
        "the frame's bytes are the picture's");
    const auto *pixels = reinterpret_cast<const QRgb *>(image.constBits());
    const size_t pixelCount = static_cast<size_t>(width) * static_cast<size_t>(height);
    for (size_t i = (copied + 3) / 4; i < pixelCount; ++i)
        FuzzSupport::check(pixels[i] == qRgb(0, 0, 0), "what the frame lacks is black");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const bool started = (startApplication(), true);
    (void)started;

    InputBytes input(data, size);
    if (input.byte() & 1) {
        const int width = input.word() % 2561;
        const int height = input.word() % 1441;
        rgbFrame(width, height, input.rest());
    } else {
        jpegFrame(input.rest());
    }
    return 0;
}
