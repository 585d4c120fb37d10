// Benchmark of the Linux capture backend's frame path, each against the bare work it wraps:
// - an MJPG buffer from dequeue to the frame store and back to the camera, against memcpy of the
//   same bytes (the fake camera hands buffers back at once, so this is the backend's own cost:
//   the calls through the seam, the sample grabber callback, the copy);
// - YUYV to RGB32 at 1920x1080 against the bare sws_scale call;
// - H.264 to RGB32 at 1920x1080 against the bare avcodec and sws_scale calls.
// Times are CPU seconds of the process, medians of repeated rounds, so a busy machine moves
// them little.
#include "capture/dsv.h"
#include "platform/linux/LinuxFrameConverter.h"
#include "tests/common/LogCapture.h"
#include "tests/platform/linux/FakeLinuxMachine.h"
#include "tests/platform/linux/ReferencePicture.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include <linux/videodev2.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <functional>
#include <thread>
#include <vector>

namespace {

constexpr int rounds = 7;
constexpr int width = 1920;
constexpr int height = 1080;
// A 1920x1080 MJPG frame of a webcam is some 150 to 400 kB.
constexpr size_t mjpgBytes = 300000;

double processSeconds()
{
    timespec now {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + now.tv_nsec / 1e9;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double cpuSecondsPerRun(int runs, const std::function<void()> &work)
{
    const double start = processSeconds();
    for (int run = 0; run < runs; ++run)
        work();
    return (processSeconds() - start) / runs;
}

struct Comparison
{
    double backend;
    double bare;
    double ratio;
};

// The backend's work and the bare work in turns, so that both meet the same load; the medians
// over rounds of each time and of their ratio.
Comparison compare(
    int runs, const std::function<void()> &backendWork, const std::function<void()> &bareWork)
{
    std::vector<double> backend;
    std::vector<double> bare;
    std::vector<double> ratios;
    for (int round = 0; round < rounds; ++round) {
        backend.push_back(cpuSecondsPerRun(runs, backendWork));
        bare.push_back(cpuSecondsPerRun(runs, bareWork));
        ratios.push_back(backend.back() / bare.back());
    }
    return {median(backend), median(bare), median(ratios)};
}

void report(const char *what, const Comparison &result, const char *goal)
{
    std::printf("%-34s %9.1f us   bare %9.1f us   ratio %.3f   (goal %s)\n", what,
        result.backend * 1e6, result.bare * 1e6, result.ratio, goal);
}

int framesIn(int slot)
{
    std::lock_guard<std::mutex> lock(dsv_State().devices[slot].mutex);
    return dsv_State().devices[slot].framesReceived;
}

void mjpgPath()
{
    LogCapture quiet;
    FakeLinuxMachine machine;
    std::vector<uint8_t> frame(mjpgBytes);
    for (size_t i = 0; i < frame.size(); ++i)
        frame[i] = static_cast<uint8_t>(i * 7 + i / 1021);
    machine.camera.queueFrame(frame);
    const int slot = machine.openEntry(3, 1); // MJPG 1920x1080 at 30 fps, as it comes
    if (slot < 0) {
        std::printf("MJPG stream did not open\n");
        return;
    }
    // The streaming thread takes frames as fast as it can; the process's CPU time per frame is
    // its cost (the main thread sleeps meanwhile). Four buffers into one store, as the stream
    // has them, for the bare copy.
    std::vector<std::vector<uint8_t>> sources(4, frame);
    std::vector<uint8_t> store(size_t(width) * height * 4);
    size_t next = 0;
    std::vector<double> backend;
    std::vector<double> bare;
    std::vector<double> ratios;
    for (int round = 0; round < rounds; ++round) {
        machine.camera.setEndlessFrame(frame);
        const int before = framesIn(slot);
        const double start = processSeconds();
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        machine.camera.setEndlessFrame({});
        const double spent = processSeconds() - start;
        backend.push_back(spent / std::max(1, framesIn(slot) - before));
        bare.push_back(cpuSecondsPerRun(2000, [&] {
            std::memcpy(store.data(), sources[next++ % sources.size()].data(), frame.size());
        }));
        ratios.push_back(backend.back() / bare.back());
    }
    DSV_Close(slot);
    report("MJPG buffer into the frame store", {median(backend), median(bare), median(ratios)},
        "<= 1.3");
}

void yuyvPath()
{
    const std::vector<uint8_t> yuyv = ReferencePicture(width, height).yuyv();
    LinuxFrameConverter converter(V4L2_PIX_FMT_YUYV, width, height, width * 2);
    SwsContext *scaler = sws_getContext(width, height, AV_PIX_FMT_YUYV422, width, height,
        AV_PIX_FMT_RGB32, SWS_BILINEAR, nullptr, nullptr, nullptr);
    std::vector<uint8_t> rgb(size_t(width) * height * 4);
    const uint8_t *planes[4] = {yuyv.data(), nullptr, nullptr, nullptr};
    const int strides[4] = {width * 2, 0, 0, 0};
    uint8_t *rows[4] = {rgb.data(), nullptr, nullptr, nullptr};
    const int rowStrides[4] = {width * 4, 0, 0, 0};
    const Comparison result = compare(
        20, [&] { converter.convert(yuyv.data(), yuyv.size()); },
        [&] { sws_scale(scaler, planes, strides, 0, height, rows, rowStrides); });
    sws_freeContext(scaler);
    report("YUYV 1920x1080 to RGB32", result, "+5 % at most");
}

// A second of H.264 from a camera: a key frame, then frames that change a little each.
std::vector<std::vector<uint8_t>> h264Stream(int frames)
{
    const AVCodec *encoder = avcodec_find_encoder_by_name("libx264");
    if (!encoder)
        return {};
    AVCodecContext *context = avcodec_alloc_context3(encoder);
    context->width = width;
    context->height = height;
    context->pix_fmt = AV_PIX_FMT_YUV420P;
    context->time_base = {1, 30};
    context->gop_size = frames;
    context->max_b_frames = 0;
    context->bit_rate = 4000000;
    av_opt_set(context->priv_data, "preset", "veryfast", 0);
    av_opt_set(context->priv_data, "tune", "zerolatency", 0);
    avcodec_open2(context, encoder, nullptr);
    AVFrame *frame = av_frame_alloc();
    frame->format = AV_PIX_FMT_YUV420P;
    frame->width = width;
    frame->height = height;
    av_frame_get_buffer(frame, 0);
    AVPacket *packet = av_packet_alloc();
    std::vector<std::vector<uint8_t>> units;
    for (int index = 0; index < frames; ++index) {
        av_frame_make_writable(frame);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                frame->data[0][y * frame->linesize[0] + x]
                    = static_cast<uint8_t>(x + y + index * 4);
        for (int plane = 1; plane < 3; ++plane)
            for (int y = 0; y < height / 2; ++y)
                std::memset(frame->data[plane] + y * frame->linesize[plane],
                    static_cast<int>(64 * plane + y / 8), static_cast<size_t>(width / 2));
        frame->pts = index;
        avcodec_send_frame(context, frame);
        while (avcodec_receive_packet(context, packet) == 0) {
            units.emplace_back(packet->data, packet->data + packet->size);
            av_packet_unref(packet);
        }
    }
    av_packet_free(&packet);
    av_frame_free(&frame);
    avcodec_free_context(&context);
    return units;
}

void h264Path()
{
    const std::vector<std::vector<uint8_t>> units = h264Stream(30);
    if (units.empty()) {
        std::printf("no H.264 encoder for the benchmark's stream\n");
        return;
    }
    // The same decoder set-up and conversion, called bare on padded packets.
    std::vector<std::vector<uint8_t>> padded;
    for (const auto &unit : units) {
        padded.push_back(unit);
        padded.back().resize(unit.size() + AV_INPUT_BUFFER_PADDING_SIZE, 0);
    }
    std::vector<uint8_t> rgb(size_t(width) * height * 4);
    auto throughConverter = [&] {
        LinuxFrameConverter converter(V4L2_PIX_FMT_H264, width, height, 0);
        for (const auto &unit : units)
            converter.convert(unit.data(), unit.size());
    };
    auto bare = [&] {
        const AVCodec *decoder = avcodec_find_decoder(AV_CODEC_ID_H264);
        AVCodecContext *context = avcodec_alloc_context3(decoder);
        context->flags |= AV_CODEC_FLAG_LOW_DELAY;
        context->thread_type = FF_THREAD_SLICE;
        context->thread_count = 0;
        avcodec_open2(context, decoder, nullptr);
        AVPacket *packet = av_packet_alloc();
        AVFrame *frame = av_frame_alloc();
        SwsContext *scaler = nullptr;
        for (size_t i = 0; i < units.size(); ++i) {
            packet->data = padded[i].data();
            packet->size = static_cast<int>(units[i].size());
            avcodec_send_packet(context, packet);
            while (avcodec_receive_frame(context, frame) == 0) {
                scaler = sws_getCachedContext(scaler, frame->width, frame->height,
                    static_cast<AVPixelFormat>(frame->format), width, height, AV_PIX_FMT_RGB32,
                    SWS_BILINEAR, nullptr, nullptr, nullptr);
                uint8_t *rows[4] = {rgb.data(), nullptr, nullptr, nullptr};
                const int rowStrides[4] = {width * 4, 0, 0, 0};
                sws_scale(scaler, frame->data, frame->linesize, 0, frame->height, rows, rowStrides);
                av_frame_unref(frame);
            }
        }
        sws_freeContext(scaler);
        av_frame_free(&frame);
        av_packet_free(&packet);
        avcodec_free_context(&context);
    };
    Comparison result = compare(1, throughConverter, bare);
    result.backend /= static_cast<double>(units.size());
    result.bare /= static_cast<double>(units.size());
    report("H.264 1920x1080 to RGB32", result, "+5 % at most");
}

} // namespace

int main()
{
    std::printf("Linux capture backend, CPU time per frame, median of %d rounds\n", rounds);
    mjpgPath();
    yuyvPath();
    h264Path();
    return 0;
}
