// Making the reference picture and its camera encodings.
#include "tests/platform/linux/ReferencePicture.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/opt.h>
}

#include <algorithm>
#include <cmath>
#include <iterator>

namespace {

// Colours well inside what limited-range YUV holds.
constexpr uint32_t quadrantColours[4] = {0xC83228, 0x28B43C, 0x323CC8, 0x808080};

// Rounds to the nearest integer, then clamps to 0..255, so 255.6 gives 255 and -0.4 gives 0; every
// channel written below passes through here.
uint8_t clamped(double value)
{
    return static_cast<uint8_t>(std::clamp(std::lround(value), 0L, 255L));
}

// BT.601, limited range or (JPEG) full range.
void toYuv(uint32_t rgb, double &y, double &u, double &v, bool fullRange = false)
{
    // Splits 0xRRGGBB into its channels, so for 0xC83228 r is 200, g is 50 and b is 40.
    const double r = (rgb >> 16) & 0xFF;
    const double g = (rgb >> 8) & 0xFF;
    const double b = rgb & 0xFF;
    if (fullRange) {
        y = 0.299 * r + 0.587 * g + 0.114 * b;
        u = 128 - 0.168736 * r - 0.331264 * g + 0.5 * b;
        v = 128 + 0.5 * r - 0.418688 * g - 0.081312 * b;
        return;
    }
    // Limited range puts white (255, 255, 255) at 16 + 219 = 235. Grey 0x808080 gives u and v of
    // exactly 128 because each chroma row of weights sums to zero.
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
            // Index 0 is top left, 1 top right, 2 bottom left, 3 bottom right. With width 640, x
            // of 320 and above is the right half.
            const uint32_t colour = quadrantColours[(y >= height / 2) * 2 + (x >= width / 2)];
            uint8_t *at = &m_rgb[(static_cast<size_t>(y) * width + x) * 4];
            // Bytes go in B, G, R, X order, so the low byte of the colour (blue) comes first. The
            // top-left quadrant is stored as 28 32 C8 FF.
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
    // Reverses the constructor's byte order, giving pixel(0, 0) == 0xC83228.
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
            // Each pair of pixels becomes Y0 U Y1 V. The pair shares one U and one V, each the
            // average of the two pixels' values.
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
    // These are set on the encoder's private options before it is opened.
    const char *const options[][2]
        = {{"preset", "ultrafast"}, {"tune", "zerolatency"}, {"qp", "4"}};
    return encode("libx264", AV_PIX_FMT_YUV420P, options, std::size(options));
}

std::vector<uint8_t> ReferencePicture::jpeg() const
{
    return encode("mjpeg", AV_PIX_FMT_YUVJ420P, nullptr, 0);
}

std::vector<uint8_t> ReferencePicture::encode(
    const char *name, int pixelFormat, const char *const options[][2], size_t optionCount) const
{
    const AVCodec *encoder = avcodec_find_encoder_by_name(name);
    if (!encoder)
        return {};
    // JPEG pictures are full range; everything else here limited.
    const bool fullRange = pixelFormat == AV_PIX_FMT_YUVJ420P;
    AVCodecContext *context = avcodec_alloc_context3(encoder);
    context->width = m_width;
    context->height = m_height;
    context->pix_fmt = static_cast<AVPixelFormat>(pixelFormat);
    context->time_base = {1, 30};
    // A group of one picture with no B-frames makes the single picture a key frame, and it comes
    // out without reordering.
    context->gop_size = 1;
    context->max_b_frames = 0;
    // The finest quantiser the JPEG encoder takes.
    context->flags |= AV_CODEC_FLAG_QSCALE;
    // One FF_QP2LAMBDA is quantiser 1, the finest the fixed-quality flag allows.
    context->global_quality = FF_QP2LAMBDA;
    for (size_t i = 0; i < optionCount; ++i)
        av_opt_set(context->priv_data, options[i][0], options[i][1], 0);
    std::vector<uint8_t> unit;
    AVFrame *frame = av_frame_alloc();
    AVPacket *packet = av_packet_alloc();
    // If opening fails, unit stays empty and the frees below still run, so the caller sees an
    // empty vector.
    if (avcodec_open2(context, encoder, nullptr) == 0) {
        frame->format = pixelFormat;
        frame->width = m_width;
        frame->height = m_height;
        frame->quality = context->global_quality;
        // Rows may be padded for alignment, so the loops below index each plane by its linesize,
        // not by the width.
        av_frame_get_buffer(frame, 0);
        for (int y = 0; y < m_height; ++y) {
            for (int x = 0; x < m_width; ++x) {
                double luma, u, v;
                toYuv(pixel(x, y), luma, u, v, fullRange);
                frame->data[0][y * frame->linesize[0] + x] = clamped(luma);
                // For 4:2:0, chroma comes from the top-left pixel of each 2x2 block, not an
                // average. Within a quadrant every pixel is the same, so the quadrant interiors
                // come out exact.
                if (x % 2 == 0 && y % 2 == 0) {
                    frame->data[1][y / 2 * frame->linesize[1] + x / 2] = clamped(u);
                    frame->data[2][y / 2 * frame->linesize[2] + x / 2] = clamped(v);
                }
            }
        }
        avcodec_send_frame(context, frame);
        // The null frame flushes the encoder, so the loop drains every packet until it reports
        // EOF.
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
