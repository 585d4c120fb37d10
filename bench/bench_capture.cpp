// Benchmark of the frame path: storing a frame in a slot (RGB32 with row reversal, and a JPEG
// frame) and reading it out, each against a plain copy of the same bytes, with a count of heap
// allocations per frame; and the emulated camera's cost to draw one 1920x1080 frame.
#include "capture/dsv.h"
#include "capture/dsv_SampleGrabberCB.h"
#include "platform/MediaSubtype.h"
#include "platform/VirtualClock.h"
#include "platform/emulated/EmulatedCamera.h"
#include "platform/emulated/EmulatedScene.h"
#include "platform/emulated/EmulatedVideo.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <new>
#include <vector>

namespace {

std::atomic<long> allocations {0};

double secondsPerRun(int runs, const std::function<void(int)> &work)
{
    using namespace std::chrono;
    std::vector<double> times;
    for (int round = 0; round < 5; ++round) {
        const auto start = steady_clock::now();
        for (int i = 0; i < runs; ++i)
            work(i);
        times.push_back(duration<double>(steady_clock::now() - start).count() / runs);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// Heap allocations made by count runs of work.
long allocationsIn(int count, const std::function<void(int)> &work)
{
    const long before = allocations;
    for (int i = 0; i < count; ++i)
        work(i);
    return allocations - before;
}

void report(const char *what, double seconds, double baseline)
{
    std::printf("%-44s %9.3f ms   %5.2fx memcpy\n", what, seconds * 1e3, seconds / baseline);
}

} // namespace

void *operator new(std::size_t size)
{
    ++allocations;
    if (void *p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}

// Through a pointer the compiler cannot see into: it would otherwise take the free below for a
// mismatch with the operator new it knows.
static void (*volatile releaseMemory)(void *) = std::free;

void operator delete(void *p) noexcept
{
    releaseMemory(p);
}

void operator delete(void *p, std::size_t) noexcept
{
    releaseMemory(p);
}

int main()
{
    constexpr int width = 1920, height = 1080;
    constexpr size_t rgbBytes = size_t(width) * height * 4;
    constexpr size_t jpegBytes = 300 * 1024;

    dsv_Device &slot = dsv_State().devices[0];
    slot.width = width;
    slot.height = height;
    slot.frameStore.assign(rgbBytes, 0);
    slot.active = 1;
    slot.callback = std::make_unique<dsv_SampleGrabberCB>(0);

    std::vector<uint8_t> source(rgbBytes);
    for (size_t i = 0; i < source.size(); ++i)
        source[i] = static_cast<uint8_t>(i * 31);
    std::vector<uint8_t> target(rgbBytes);
    const int runs = 50;

    std::printf("Frame path, 1920x1080, median of 5 rounds of %d frames\n", runs);
    const double copyRgb
        = secondsPerRun(runs, [&](int) { std::memcpy(target.data(), source.data(), rgbBytes); });
    const double copyJpeg = secondsPerRun(
        runs * 20, [&](int) { std::memcpy(target.data(), source.data(), jpegBytes); });
    std::printf("%-44s %9.3f ms\n", "memcpy 8100 KiB (RGB32 frame)", copyRgb * 1e3);
    std::printf("%-44s %9.3f ms\n", "memcpy 300 KiB (MJPG frame)", copyJpeg * 1e3);

    // RGB32 delivered for an H.264 stream, stamped in real time so nothing is skipped.
    slot.outputSubtype = MEDIASUBTYPE_RGB32;
    slot.nativeSubtype = MEDIASUBTYPE_H264;
    const auto start = std::chrono::steady_clock::now();
    auto sampleTime = [&] {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
    const auto storeRgbFrame = [&](int) {
        slot.callback->BufferCB(sampleTime(), source.data(), static_cast<long>(rgbBytes));
    };
    const double storeRgb = secondsPerRun(runs, storeRgbFrame);
    const long rgbAllocations = allocationsIn(runs, storeRgbFrame);
    report("BufferCB RGB32 with row reversal", storeRgb, copyRgb);

    slot.outputSubtype = GUID_NULL;
    slot.nativeSubtype = MEDIASUBTYPE_MJPG;
    const auto storeJpegFrame = [&](int) {
        slot.callback->BufferCB(sampleTime(), source.data(), static_cast<long>(jpegBytes));
    };
    const double storeJpeg = secondsPerRun(runs * 20, storeJpegFrame);
    const long jpegAllocations = allocationsIn(runs, storeJpegFrame);
    report("BufferCB MJPG 300 KiB", storeJpeg, copyJpeg);

    const auto readFrame = [&](int) { dsv_ReadFrame(0, target.data(), target.size()); };
    const double readJpeg = secondsPerRun(runs * 20, readFrame);
    report("read-out MJPG 300 KiB", readJpeg, copyJpeg);
    slot.callback->BufferCB(sampleTime(), source.data(), static_cast<long>(rgbBytes));
    const double readRgb = secondsPerRun(runs, readFrame);
    const long readAllocations = allocationsIn(runs, readFrame);
    report("read-out RGB32 8100 KiB", readRgb, copyRgb);
    std::printf("heap allocations in %d frames: storing %ld (RGB32), %ld (MJPG); reading %ld\n",
        runs, rgbAllocations, jpegAllocations, readAllocations);

    // The emulated camera drawing frames, one core.
    VirtualClock clock;
    EmulatedCamera camera({"KORA-ZT51MV", 1, 2}, clock);
    const EmulatedVideo::Settings settings = camera.video().settings();
    EmulatedScene scene;
    std::vector<uint8_t> frame;
    VideoFormat format;
    format.width = width;
    format.height = height;
    format.subtype = MEDIASUBTYPE_MJPG;
    scene.render(format, false, settings, 0, frame);
    std::printf("\nEmulated camera, 1920x1080, median of 5 rounds of %d frames\n", runs);
    const double drawJpeg = secondsPerRun(runs,
        [&](int i) { scene.render(format, false, settings, static_cast<uint64_t>(i), frame); });
    std::printf("%-44s %9.3f ms   (%zu bytes, %.0f%% of a 30 fps interval)\n", "one MJPG frame",
        drawJpeg * 1e3, frame.size(), drawJpeg / (1.0 / 30) * 100);
    format.subtype = MEDIASUBTYPE_H264;
    const double drawRgb = secondsPerRun(runs,
        [&](int i) { scene.render(format, true, settings, static_cast<uint64_t>(i), frame); });
    std::printf("%-44s %9.3f ms\n", "one RGB32 frame (H264 mode)", drawRgb * 1e3);

    slot.active = 0;
    return 0;
}
