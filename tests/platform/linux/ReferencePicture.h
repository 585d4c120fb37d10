// Test helper: a picture whose colours a test knows, and the camera formats it travels in (YUYV
// made here with BT.601 limited-range arithmetic, an H.264 key frame from libx264, a JPEG from
// libavcodec), so a conversion back to RGB can be compared with the original.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class ReferencePicture
{
public:
    // Four quadrants of different colours, 32-bit RGB (B, G, R, X bytes), rows top-down.
    ReferencePicture(int width, int height);

    int width() const { return m_width; }
    int height() const { return m_height; }
    const std::vector<uint8_t> &rgb32() const { return m_rgb; }
    // The colour at x, y as 0xRRGGBB.
    uint32_t pixel(int x, int y) const;

    // Packed 4:2:2, rows width * 2 bytes apart.
    std::vector<uint8_t> yuyv() const;
    // One access unit with the parameter sets and a key frame; empty without an encoder.
    std::vector<uint8_t> h264() const;
    // A baseline JPEG of high quality, as an MJPG camera sends it; empty without an encoder.
    std::vector<uint8_t> jpeg() const;

private:
    // One picture through the named encoder from 4:2:0 planes in pixelFormat (an AVPixelFormat).
    std::vector<uint8_t> encode(const char *encoder, int pixelFormat,
        const char *const options[][2], size_t optionCount) const;

    int m_width;
    int m_height;
    std::vector<uint8_t> m_rgb;
};
