// TurboJPEG decoding of the preview's MJPG frames.
#include "mainwindow/JpegDecoder.h"

#include <turbojpeg.h>

namespace {

// The byte order of QImage::Format_RGB32 (0xffRRGGBB in a native 32-bit word); the decoder fills
// the padding byte with 0xff.
constexpr int NativeRgb32 = Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? TJPF_BGRX : TJPF_XRGB;
// Where that padding byte lies in a pixel.
constexpr int PaddingByte = Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? 3 : 0;
constexpr uchar DecodedPadding = 0xff;

} // namespace

JpegDecoder::JpegDecoder()
    : m_handle(tjInitDecompress())
{
}

JpegDecoder::~JpegDecoder()
{
    if (m_handle)
        tjDestroy(m_handle);
}

bool JpegDecoder::decode(const unsigned char *data, int length, QImage &image)
{
    if (!m_handle || !data || length <= 0)
        return false;
    const auto size = static_cast<unsigned long>(length);
    int width = 0;
    int height = 0;
    int subsampling = 0;
    int colourspace = 0;
    if (tjDecompressHeader3(m_handle, data, size, &width, &height, &subsampling, &colourspace) != 0)
        return false;
    if (width <= 0 || height <= 0 || static_cast<long long>(width) * height > MaxPixels)
        return false;

    // Writing into pixels a pixmap still shows would make Qt copy them first.
    if (image.width() != width || image.height() != height || image.format() != QImage::Format_RGB32
        || !image.isDetached())
        image = QImage(width, height, QImage::Format_RGB32);
    if (image.isNull())
        return false;
    // TurboJPEG reports an error that follows a warning in the same frame as a warning too, and
    // leaves the rows it had not reached as the memory held them. It writes the padding byte of
    // every pixel it decodes, so the last pixel's tells whether the picture was finished.
    uchar &lastPadding = image.scanLine(height - 1)[(width - 1) * 4 + PaddingByte];
    lastPadding = 0;
    const int status = tjDecompress2(m_handle, data, size, image.bits(), width,
        static_cast<int>(image.bytesPerLine()), height, NativeRgb32, 0);
    if (status == 0)
        return true;
    // A warning alone (a frame cut short, a corrupt segment) still leaves a whole picture.
    return tjGetErrorCode(m_handle) == TJERR_WARNING && lastPadding == DecodedPadding;
}
