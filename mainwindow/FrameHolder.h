// The preview's last frame: where the stream's bytes for it are, how large it is, and the
// picture made from them, made once per frame. The picture is always the holder's own memory (the
// RGB path copies the bytes, the MJPG path decodes them), because the stream refills its buffer
// at the next getFrame and frees it at release. GUI thread only.
#pragma once

#include "mainwindow/JpegDecoder.h"

#include <QImage>
#include <QPixmap>

class FrameHolder
{
public:
    // The frame size; the byte size becomes width x height x bytesPerPixel.
    void setSize(int width, int height, int bytesPerPixel);
    // An uncompressed frame: data holds length bytes (the stream's, valid until its next getFrame
    // or release); at most the byte size of them is used.
    void setFrame(const unsigned char *data, int length);
    // A JPEG frame of length bytes; the byte size becomes the length.
    void setJpegFrame(const unsigned char *data, int length);
    // The stream has let go of its buffer: a frame not yet made into a picture is dropped.
    void dropFrame();

    // The frame as an image of the set size, copied from the bytes when a new frame came.
    QImage image();
    // The JPEG frame decoded, when a new frame came; null when it does not decode.
    QPixmap pixmap();

    int width() const { return m_width; }
    int height() const { return m_height; }
    int bytesPerPixel() const { return m_bytesPerPixel; }
    int byteSize() const { return m_byteSize; }
    bool isDirty() const { return m_dirty; }

private:
    int m_width = 0;
    int m_height = 0;
    int m_bytesPerPixel = 0;
    int m_byteSize = 0;
    bool m_dirty = false;
    const unsigned char *m_frame = nullptr;
    int m_frameLength = 0;
    QImage m_image;
    QPixmap m_pixmap;
    JpegDecoder m_decoder;
    // The pixmap shows the pixels of the image it was made from. Frames are decoded into these
    // two in turn, so the one the label shows now is never written over, and the other, which
    // nothing shows any more, is reused without a new allocation.
    QImage m_decoded[2];
    int m_nextDecoded = 0;
};
