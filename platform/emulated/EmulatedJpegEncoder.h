// JPEG encoding of planar 4:2:0 YCbCr pictures for the emulated camera's MJPG frames. The
// planes go to the encoder as they are, so no colour conversion or downsampling is paid per
// frame, and the output buffer is reused.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

class EmulatedJpegEncoder
{
public:
    EmulatedJpegEncoder();
    ~EmulatedJpegEncoder();
    EmulatedJpegEncoder(const EmulatedJpegEncoder &) = delete;
    EmulatedJpegEncoder &operator=(const EmulatedJpegEncoder &) = delete;

    // One thread at a time. The luma plane has yStride bytes a row and at least height rounded
    // up to 16 rows; the chroma planes have cStride bytes a row and half as many rows. Strides
    // cover the width rounded up to 16 (luma) and 8 (chroma). False if the encoder failed.
    bool encode(const uint8_t *y, int yStride, const uint8_t *cb, const uint8_t *cr, int cStride,
        int width, int height, int quality, std::vector<uint8_t> &out);

private:
    struct State;
    std::unique_ptr<State> m_state;
};
