// Decoding and colour conversion with FFmpeg.
#include "platform/linux/LinuxFrameConverter.h"

#include <linux/videodev2.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/imgutils.h>
#include <libavutil/log.h>
#include <libswscale/swscale.h>
}

#include <cstring>
#include <mutex>

namespace {

// Pairs a V4L2 pixel format with the libswscale input format it is fed to directly, without
// decoding.
struct RawFormat
{
    uint32_t pixelFormat;
    AVPixelFormat avFormat;
};

// Only these formats go through convertRaw. A format found neither here nor in compressedFormats
// fails canConvert.
constexpr RawFormat rawFormats[] = {
    {V4L2_PIX_FMT_YUYV, AV_PIX_FMT_YUYV422},
    {V4L2_PIX_FMT_UYVY, AV_PIX_FMT_UYVY422},
    {V4L2_PIX_FMT_NV12, AV_PIX_FMT_NV12},
    {V4L2_PIX_FMT_YUV420, AV_PIX_FMT_YUV420P},
};

struct CompressedFormat
{
    uint32_t pixelFormat;
    AVCodecID codec;
};

// MJPEG and JPEG both use the MJPEG decoder.
constexpr CompressedFormat compressedFormats[] = {
    {V4L2_PIX_FMT_MJPEG, AV_CODEC_ID_MJPEG},
    {V4L2_PIX_FMT_JPEG, AV_CODEC_ID_MJPEG},
    {V4L2_PIX_FMT_H264, AV_CODEC_ID_H264},
};

// AV_PIX_FMT_NONE means the format is not raw. ready() and the constructor use this to choose
// between scaling directly and decoding first.
AVPixelFormat rawFormatOf(uint32_t pixelFormat)
{
    for (const RawFormat &format : rawFormats) {
        if (format.pixelFormat == pixelFormat)
            return format.avFormat;
    }
    return AV_PIX_FMT_NONE;
}

AVCodecID codecOf(uint32_t pixelFormat)
{
    for (const CompressedFormat &format : compressedFormats) {
        if (format.pixelFormat == pixelFormat)
            return format.codec;
    }
    return AV_CODEC_ID_NONE;
}

// The full-range ("J") formats are the limited-range ones with the range told apart.
AVPixelFormat withoutRange(AVPixelFormat format, bool &fullRange)
{
    // fullRange is only ever set to true here, never cleared. A caller's value taken from the
    // frame's colour range therefore survives for formats without a "J" twin. For example,
    // YUVJ420P becomes YUV420P with fullRange true.
    switch (format) {
    case AV_PIX_FMT_YUVJ420P:
        fullRange = true;
        return AV_PIX_FMT_YUV420P;
    case AV_PIX_FMT_YUVJ422P:
        fullRange = true;
        return AV_PIX_FMT_YUV422P;
    case AV_PIX_FMT_YUVJ444P:
        fullRange = true;
        return AV_PIX_FMT_YUV444P;
    default:
        return format;
    }
}

} // namespace

// Owns the decoder objects. When the constructor returns early, a partly built Codec is destroyed,
// and m_codec stays null.
struct LinuxFrameConverter::Codec
{
    AVCodecContext *context = nullptr;
    AVPacket *packet = nullptr;
    AVFrame *frame = nullptr;
    // Decoders read a little past a packet's end; that tail must be there and zero.
    std::vector<uint8_t> input;

    ~Codec()
    {
        av_frame_free(&frame);
        av_packet_free(&packet);
        avcodec_free_context(&context);
    }
};

// The output holds width x height pixels of 4 bytes, with a negative size counted as 0, so 640 x
// 480 gives 1,228,800 bytes. A zero size leaves m_output empty, and ready() then answers false.
LinuxFrameConverter::LinuxFrameConverter(
    uint32_t pixelFormat, int width, int height, uint32_t bytesPerLine)
    : m_pixelFormat(pixelFormat)
    , m_width(width)
    , m_height(height)
    , m_bytesPerLine(bytesPerLine)
    , m_output(static_cast<size_t>(width > 0 ? width : 0)
          * static_cast<size_t>(height > 0 ? height : 0) * 4)
{
    // A stream joined mid-way reports every frame before its first key frame as an error.
    static std::once_flag quiet;
    // This sets the log level once for the whole process, so it affects every other FFmpeg user in
    // it.
    std::call_once(quiet, [] { av_log_set_level(AV_LOG_FATAL); });

    // A raw format stops here with m_codec null, and convert() then takes convertRaw.
    const AVCodecID id = codecOf(pixelFormat);
    if (id == AV_CODEC_ID_NONE)
        return;
    const AVCodec *decoder = avcodec_find_decoder(id);
    if (!decoder)
        return;
    // Any failure before the move drops this Codec, so a compressed format leaves ready() false.
    auto codec = std::make_unique<Codec>();
    codec->context = avcodec_alloc_context3(decoder);
    codec->packet = av_packet_alloc();
    codec->frame = av_frame_alloc();
    if (!codec->context || !codec->packet || !codec->frame)
        return;
    // One buffer is one picture: no frame held back, threads only within a picture.
    codec->context->flags |= AV_CODEC_FLAG_LOW_DELAY;
    codec->context->thread_type = FF_THREAD_SLICE;
    // A thread count of 0 lets libavcodec choose the number of threads.
    codec->context->thread_count = 0;
    if (avcodec_open2(codec->context, decoder, nullptr) < 0)
        return;
    m_codec = std::move(codec);
}

LinuxFrameConverter::~LinuxFrameConverter()
{
    sws_freeContext(m_scaler);
}

// Only the tables are consulted. Whether a decoder can actually be found and opened shows up only
// in ready().
bool LinuxFrameConverter::canConvert(uint32_t pixelFormat)
{
    return rawFormatOf(pixelFormat) != AV_PIX_FMT_NONE || codecOf(pixelFormat) != AV_CODEC_ID_NONE;
}

bool LinuxFrameConverter::ready() const
{
    if (m_output.empty())
        return false;
    return rawFormatOf(m_pixelFormat) != AV_PIX_FMT_NONE || m_codec != nullptr;
}

uint8_t *LinuxFrameConverter::convert(const uint8_t *data, size_t size)
{
    if (!ready() || !data)
        return nullptr;
    // The path is fixed at construction by whether a decoder was opened.
    return m_codec ? decode(data, size) : convertRaw(data, size);
}

uint8_t *LinuxFrameConverter::convertRaw(const uint8_t *data, size_t size)
{
    const AVPixelFormat format = rawFormatOf(m_pixelFormat);
    const size_t rows = static_cast<size_t>(m_height);
    const size_t line = m_bytesPerLine;
    const uint8_t *planes[4] = {data, nullptr, nullptr, nullptr};
    int strides[4] = {static_cast<int>(line), 0, 0, 0};
    // A packed format (YUYV, UYVY) is one plane of line x rows. Odd heights round the chroma rows
    // up: 481 rows give 241.
    size_t needed = line * rows;
    // NV12 at 640 x 480 with 640 bytes per line: the Y plane is 307,200 bytes, the interleaved UV
    // plane 640 x 240 = 153,600, so 460,800 are needed.
    if (format == AV_PIX_FMT_NV12) {
        planes[1] = data + line * rows;
        strides[1] = static_cast<int>(line);
        needed += line * ((rows + 1) / 2);
    } else if (format == AV_PIX_FMT_YUV420P) {
        const size_t chromaLine = line / 2;
        const size_t chromaRows = (rows + 1) / 2;
        planes[1] = data + line * rows;
        planes[2] = planes[1] + chromaLine * chromaRows;
        strides[1] = strides[2] = static_cast<int>(chromaLine);
        needed += 2 * chromaLine * chromaRows;
    }
    // A buffer cut short by the camera is not a picture.
    if (size < needed || line == 0)
        return nullptr;
    // Raw input is treated as limited range. Its unspecified colour space makes scale() use BT.601
    // coefficients.
    return scale(planes, strides, m_width, m_height, format, false, AVCOL_SPC_UNSPECIFIED)
        ? m_output.data()
        : nullptr;
}

uint8_t *LinuxFrameConverter::decode(const uint8_t *data, size_t size)
{
    Codec &codec = *m_codec;
    // The input vector is reused and only grows, so the packet points at memory owned by Codec
    // rather than at the camera's buffer.
    codec.input.resize(size + AV_INPUT_BUFFER_PADDING_SIZE);
    std::memcpy(codec.input.data(), data, size);
    std::memset(codec.input.data() + size, 0, AV_INPUT_BUFFER_PADDING_SIZE);
    codec.packet->data = codec.input.data();
    codec.packet->size = static_cast<int>(size);
    if (avcodec_send_packet(codec.context, codec.packet) < 0)
        return nullptr;
    bool decoded = false;
    // Every frame the packet yields is drained into the same m_output. Only the last frame's
    // scale() result decides whether a picture is returned.
    while (avcodec_receive_frame(codec.context, codec.frame) == 0) {
        const AVFrame &frame = *codec.frame;
        bool fullRange = frame.color_range == AVCOL_RANGE_JPEG;
        const AVPixelFormat format
            = withoutRange(static_cast<AVPixelFormat>(frame.format), fullRange);
        decoded = scale(frame.data, frame.linesize, frame.width, frame.height, format, fullRange,
            frame.colorspace);
        // The frame is unreferenced so that the next receive call can reuse it.
        av_frame_unref(codec.frame);
    }
    return decoded ? m_output.data() : nullptr;
}

bool LinuxFrameConverter::scale(const uint8_t *const planes[], const int strides[], int width,
    int height, int pixelFormat, bool fullRange, int colorSpace)
{
    // The old pointer is kept only to detect whether a new scaler was returned.
    struct SwsContext *const previous = m_scaler;
    // A scaler whose set-up differs is freed and replaced, so the old pointer is dead either way.
    m_scaler
        = sws_getCachedContext(m_scaler, width, height, static_cast<AVPixelFormat>(pixelFormat),
            m_width, m_height, AV_PIX_FMT_RGB32, SWS_BILINEAR, nullptr, nullptr, nullptr);
    if (!m_scaler)
        return false;
    // Colour details are reapplied when the scaler changed or when the format, range or colour
    // space differs from the last one applied.
    if (m_scaler != previous || pixelFormat != m_scalerFormat || fullRange != m_scalerFullRange
        || colorSpace != m_scalerColorSpace) {
        // Pictures that do not say otherwise are BT.601, as cameras send them.
        const int *coefficients
            = sws_getCoefficients(colorSpace == AVCOL_SPC_BT709 ? SWS_CS_ITU709 : SWS_CS_ITU601);
        // The source range follows fullRange and the output is always full range. Brightness is 0,
        // and contrast and saturation are 1.0 in 16.16 fixed point.
        sws_setColorspaceDetails(
            m_scaler, coefficients, fullRange ? 1 : 0, coefficients, 1, 0, 1 << 16, 1 << 16);
        m_scalerFormat = pixelFormat;
        m_scalerFullRange = fullRange;
        m_scalerColorSpace = colorSpace;
    }
    // Written from the last row up: the picture comes out bottom-up without another pass.
    const int line = m_width * 4;
    // The first row written is the last in memory. At 640 wide, a line is 2,560 bytes, so writing
    // starts at offset 479 x 2,560 = 1,226,240 and each row steps back by one line.
    uint8_t *rows[4]
        = {m_output.data() + static_cast<size_t>(m_height - 1) * line, nullptr, nullptr, nullptr};
    int rowStrides[4] = {-line, 0, 0, 0};
    // sws_scale answers the number of output rows written, so anything short of m_height counts as
    // failure.
    return sws_scale(m_scaler, planes, strides, 0, height, rows, rowStrides) == m_height;
}
