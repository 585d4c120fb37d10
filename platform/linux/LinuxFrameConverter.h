// Turns a camera's buffers into 32-bit RGB pictures as a platform decoder delivers them to a
// frame grabber: rows bottom-up, bytes B, G, R, X. Raw YUV formats are converted with
// libswscale; compressed ones (H.264, MJPG) are decoded with libavcodec first.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class LinuxFrameConverter
{
public:
    // Frames of pixelFormat at width x height; raw formats have rows bytesPerLine apart.
    LinuxFrameConverter(uint32_t pixelFormat, int width, int height, uint32_t bytesPerLine);
    ~LinuxFrameConverter();
    LinuxFrameConverter(const LinuxFrameConverter &) = delete;
    LinuxFrameConverter &operator=(const LinuxFrameConverter &) = delete;

    // Whether frames of pixelFormat can be turned into RGB.
    static bool canConvert(uint32_t pixelFormat);
    // False when the decoder could not be set up.
    bool ready() const;

    // One caller thread at a time (the streaming thread). The picture of one buffer,
    // outputSize() bytes, valid until the next call; null when the buffer gave none (an H.264
    // stream before its first key frame, a damaged or short buffer).
    uint8_t *convert(const uint8_t *data, size_t size);
    size_t outputSize() const { return m_output.size(); }

private:
    struct Codec;

    bool scale(const uint8_t *const planes[], const int strides[], int width, int height,
        int pixelFormat, bool fullRange, int colorSpace);
    uint8_t *convertRaw(const uint8_t *data, size_t size);
    uint8_t *decode(const uint8_t *data, size_t size);

    const uint32_t m_pixelFormat;
    const int m_width;
    const int m_height;
    const uint32_t m_bytesPerLine;
    std::unique_ptr<Codec> m_codec;
    struct SwsContext *m_scaler = nullptr;
    // The scaler's set-up, so that it is only redone when a frame differs.
    int m_scalerFormat = -1;
    bool m_scalerFullRange = false;
    int m_scalerColorSpace = -1;
    std::vector<uint8_t> m_output;
};
