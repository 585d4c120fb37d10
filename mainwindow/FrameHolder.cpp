// The preview's frame copy and decode.
#include "mainwindow/FrameHolder.h"

#include <algorithm>
#include <cstring>

void FrameHolder::setSize(int width, int height, int bytesPerPixel)
{
    m_width = width;
    m_height = height;
    m_bytesPerPixel = bytesPerPixel;
    m_byteSize = width * height * bytesPerPixel;
}

void FrameHolder::setFrame(const unsigned char *data, int length)
{
    m_frame = data;
    m_frameLength = length;
    m_dirty = true;
}

void FrameHolder::setJpegFrame(const unsigned char *data, int length)
{
    m_frame = data;
    m_frameLength = length;
    m_byteSize = length;
    m_dirty = true;
}

void FrameHolder::dropFrame()
{
    m_frame = nullptr;
    m_frameLength = 0;
    m_dirty = false;
}

QImage FrameHolder::image()
{
    if (m_dirty) {
        m_image = QImage(m_width, m_height, QImage::Format_RGB32);
        const qsizetype bytes
            = std::min<qsizetype>({m_byteSize, m_frameLength, m_image.sizeInBytes()});
        // A frame shorter than the set size (a mode that differs from it) fills what it can;
        // the rest stays black rather than being read from past the frame's end.
        if (bytes < m_image.sizeInBytes())
            m_image.fill(Qt::black);
        if (m_frame && bytes > 0)
            std::memcpy(m_image.bits(), m_frame, static_cast<size_t>(bytes));
        m_dirty = false;
    }
    return m_image;
}

QPixmap FrameHolder::pixmap()
{
    if (m_dirty) {
        QImage &target = m_decoded[m_nextDecoded];
        m_nextDecoded ^= 1;
        // The pixmap takes the decoded pixels as they are, without a copy.
        m_pixmap = m_decoder.decode(m_frame, m_byteSize, target) ? QPixmap::fromImage(target)
                                                                 : QPixmap();
        m_dirty = false;
    }
    return m_pixmap;
}
