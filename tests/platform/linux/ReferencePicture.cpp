// Making the reference picture and its camera encodings.
#include "tests/platform/linux/ReferencePicture.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/opt.h>
}

#include <algorithm>
#include <cmath>

namespace {

// Colours well inside what limited-range YUV holds.
constexpr uint32_t quadrantColours[4] = {0xC83228, 0x28B43C, 0x323CC8, 0x808080};

uint8_t clamped(double value)
{
    return static_cast<uint8_t>(std::clamp(std::lround(value), 0L, 255L));
}

// BT.601, limited range.
void toYuv(uint32_t rgb, double &y, double &u, double &v)
{
    const double r = (rgb >> 16) & 0xFF;
    const double g = (rgb >> 8) & 0xFF;
    const double b = rgb & 0xFF;
    y = 16 + (65.481 * r + 128.553 * g + 24.966 * b) / 255;
    u = 128 + (-37.797 * r - 74.203 * g + 112.0 * b) / 255;
    v = 128 + (112.0 * r - 93.786 * g - 18.214 * b) / 255;
}

} // namespace

ReferencePicture::ReferencePicture(int width, int height)
    : m_width(width)
    , m_height(height)
    , m_rgb(static_cast<size_t>(width) * height * 4)
{
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const uint32_t colour = quadrantColours[(y >= height / 2) * 2 + (x >= width / 2)];
            uint8_t *at = &m_rgb[(static_cast<size_t>(y) * width + x) * 4];
            at[0] = colour & 0xFF;
            at[1] = (colour >> 8) & 0xFF;
            at[2] = (colour >> 16) & 0xFF;
            at[3] = 0xFF;
        }
    }
}

uint32_t ReferencePicture::pixel(int x, int y) const
{
    const uint8_t *at = &m_rgb[(static_cast<size_t>(y) * m_width + x) * 4];
    return static_cast<uint32_t>(at[2]) << 16 | static_cast<uint32_t>(at[1]) << 8 | at[0];
}

std::vector<uint8_t> ReferencePicture::yuyv() const
{
    std::vector<uint8_t> packed(static_cast<size_t>(m_width) * m_height * 2);
    for (int y = 0; y < m_height; ++y) {
        for (int x = 0; x < m_width; x += 2) {
            double y0, u0, v0, y1, u1, v1;
            toYuv(pixel(x, y), y0, u0, v0);
            toYuv(pixel(x + 1, y), y1, u1, v1);
            uint8_t *at = &packed[(static_cast<size_t>(y) * m_width + x) * 2];
            at[0] = clamped(y0);
            at[1] = clamped((u0 + u1) / 2);
            at[2] = clamped(y1);
            at[3] = clamped((v0 + v1) / 2);
        }
    }
    return packed;
}

std::vector<uint8_t> ReferencePicture::h264() const
{
    const AVCodec *encoder = avcodec_find_encoder_by_name("libx264");
    if (!encoder)
        return {};
    AVCodecContext *context = avcodec_alloc_context3(encoder);
    context->width = m_width;
    context->height = m_height;
    context->pix_fmt = AV_PIX_FMT_YUV420P;
    context->time_base = {1, 30};
    context->gop_size = 1;
    context->max_b_frames = 0;
    av_opt_set(context->priv_data, "preset", "ultrafast", 0);
    av_opt_set(context->priv_data, "tune", "zerolatency", 0);
    av_opt_set(context->priv_data, "qp", "4", 0);
    std::vector<uint8_t> unit;
    AVFrame *frame = av_frame_alloc();
    AVPacket *packet = av_packet_alloc();
    if (avcodec_open2(context, encoder, nullptr) == 0) {
        frame->format = AV_PIX_FMT_YUV420P;
        frame->width = m_width;
        frame->height = m_height;
        av_frame_get_buffer(frame, 0);
        for (int y = 0; y < m_height; ++y) {
            for (int x = 0; x < m_width; ++x) {
                double luma, u, v;
                toYuv(pixel(x, y), luma, u, v);
                frame->data[0][y * frame->linesize[0] + x] = clamped(luma);
                if (x % 2 == 0 && y % 2 == 0) {
                    frame->data[1][y / 2 * frame->linesize[1] + x / 2] = clamped(u);
                    frame->data[2][y / 2 * frame->linesize[2] + x / 2] = clamped(v);
                }
            }
        }
        avcodec_send_frame(context, frame);
        avcodec_send_frame(context, nullptr);
        while (avcodec_receive_packet(context, packet) == 0) {
            unit.insert(unit.end(), packet->data, packet->data + packet->size);
            av_packet_unref(packet);
        }
    }
    av_packet_free(&packet);
    av_frame_free(&frame);
    avcodec_free_context(&context);
    return unit;
}
