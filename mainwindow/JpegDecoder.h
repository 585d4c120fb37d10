// Decodes one MJPG frame straight into a 32-bit RGB image with libjpeg-turbo, the preview's one
// decoder: no image reader plug-in and no second conversion in the per-frame path.
#pragma once

#include <QImage>

class JpegDecoder
{
public:
    // Frames larger than this many pixels are refused: more than any mode a camera of this kind
    // offers, and a corrupt header must not make the preview allocate gigabytes.
    static constexpr long long MaxPixels = 7680LL * 4320LL;

    JpegDecoder();
    ~JpegDecoder();
    JpegDecoder(const JpegDecoder &) = delete;
    JpegDecoder &operator=(const JpegDecoder &) = delete;

    // GUI thread. Decodes the JPEG of length bytes into image (Format_RGB32, the JPEG's size).
    // An image of that size whose pixels nothing else shares is written over; otherwise image
    // gets pixels of its own. False when the bytes are not a JPEG this decoder can read, or when
    // the decode stopped before the last row; image then holds nothing worth showing. A frame cut
    // short still decodes; what is missing stays grey.
    bool decode(const unsigned char *data, int length, QImage &image);

private:
    void *m_handle;
};
