// The emulated camera's picture: a fixed synthetic view (colour bars, a colour wheel with a
// target, a grey wedge, coloured corners, a grid) seen through the camera's current settings.
// Zoom, pan and tilt choose the crop of the view; brightness, contrast and gamma act on luma;
// hue, saturation and white balance on chroma. A frame counter and a moving block show that the
// stream is live. Tables and crop maps are rebuilt only when a setting changes, so a frame costs
// one pass over the output and, for MJPG, one JPEG encoding.
#pragma once

#include "platform/VideoFormat.h"
#include "platform/emulated/EmulatedJpegEncoder.h"
#include "platform/emulated/EmulatedVideo.h"

#include <array>
#include <cstdint>
#include <vector>

class EmulatedScene
{
public:
    // Width and height of the full view that zoom crops from.
    static constexpr int ViewWidth = 2560;
    static constexpr int ViewHeight = 1440;

    // One thread at a time (a stream's own thread). Draws frame frameNumber of format into out:
    // RGB32 rows bottom-up when rgb32 is set, else the format's own bytes (JPEG for MJPG, packed
    // YUY2, a stand-in access unit for H264).
    void render(const VideoFormat &format, bool rgb32, const EmulatedVideo::Settings &settings,
        uint64_t frameNumber, std::vector<uint8_t> &out);

private:
    void preparePlanes(int width, int height);
    void updateCrop(const EmulatedVideo::Settings &settings);
    void updateLumaTable(const EmulatedVideo::Settings &settings);
    void updateChromaTable(const EmulatedVideo::Settings &settings);
    void drawView();
    void drawLiveMarks(uint64_t frameNumber);
    void fillBox(int x, int y, int width, int height, uint8_t luma);
    void padPlanes();
    void toRgb32(std::vector<uint8_t> &out) const;
    void toYuy2(std::vector<uint8_t> &out) const;
    void toJpeg(std::vector<uint8_t> &out);
    void toStandInAccessUnit(uint64_t frameNumber, std::vector<uint8_t> &out) const;

    int m_width = 0;
    int m_height = 0;
    int m_chromaWidth = 0;
    int m_chromaHeight = 0;
    int m_lumaStride = 0;
    int m_chromaStride = 0;
    int m_paddedHeight = 0;
    std::vector<uint8_t> m_y;
    std::vector<uint8_t> m_cb;
    std::vector<uint8_t> m_cr;

    std::array<int32_t, 3> m_cropKey {{-1, -1, -1}};
    std::vector<int> m_lumaColumns;
    std::vector<int> m_lumaRows;
    std::vector<int> m_chromaColumns;
    std::vector<int> m_chromaRows;

    std::array<int32_t, 3> m_lumaKey {{-1, -1, -1}};
    std::array<uint8_t, 256> m_lumaTable {};
    std::array<int32_t, 4> m_chromaKey {{-1, -1, -1, -1}};
    std::vector<uint16_t> m_chromaTable;

    EmulatedJpegEncoder m_jpeg;
};
