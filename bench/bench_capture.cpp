// Benchmark of the frame path: storing a frame in a slot (RGB32 with row reversal, and a JPEG
// frame) and reading it out, each against a plain copy of the same bytes, with a count of heap
// allocations per frame; and the emulated camera's cost to draw one 1920x1080 frame.
#include "app/Log.h"
#include "capture/UvcCamera.h"
#include "capture/dsv.h"
#include "capture/dsv_SampleGrabberCB.h"
#include "platform/MediaSubtype.h"
#include "platform/emulated/EmulatedMachine.h"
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
#include <string>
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
    // Positions in the camera's catalogue.
    constexpr int mjpg1920x1080at30 = 3;
    constexpr int h264At1920x1080at30 = 15;

    Log::setSink([](const std::string &) {});
    // Two slots on the emulated camera: an H.264 stream delivered as RGB32 and an MJPG stream.
    // Paced virtually, the camera sends only its first frame; the benchmark delivers the rest.
    EmulatedMachine machine;
    const std::string name = machine.camera()->identity().friendlyName;
    UvcCamera::listFormats(-1, name.c_str());
    UvcCamera rgbCamera;
    UvcCamera jpegCamera;
    if (rgbCamera.open(0, h264At1920x1080at30, nullptr, 0) < 0
        || jpegCamera.open(0, mjpg1920x1080at30, nullptr, 1) < 0) {
        std::printf("the camera did not open\n");
        return 1;
    }
    dsv_SampleGrabberCB &rgbSlot = *dsv_State().devices[rgbCamera.slot()].callback;
    dsv_SampleGrabberCB &jpegSlot = *dsv_State().devices[jpegCamera.slot()].callback;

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

    // Stamped in real time against a clock that stands still: nothing is ever late, so the
    // H.264 skip rule never drops a frame.
    const auto start = std::chrono::steady_clock::now();
    auto sampleTime = [&] {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
    const auto storeRgbFrame
        = [&](int) { rgbSlot.BufferCB(sampleTime(), source.data(), static_cast<long>(rgbBytes)); };
    const double storeRgb = secondsPerRun(runs, storeRgbFrame);
    const long rgbAllocations = allocationsIn(runs, storeRgbFrame);
    report("BufferCB RGB32 with row reversal", storeRgb, copyRgb);

    const auto storeJpegFrame = [&](int) {
        jpegSlot.BufferCB(sampleTime(), source.data(), static_cast<long>(jpegBytes));
    };
    const double storeJpeg = secondsPerRun(runs * 20, storeJpegFrame);
    const long jpegAllocations = allocationsIn(runs, storeJpegFrame);
    report("BufferCB MJPG 300 KiB", storeJpeg, copyJpeg);

    const auto readJpegFrame
        = [&](int) { dsv_ReadFrame(jpegCamera.slot(), target.data(), target.size()); };
    const double readJpeg = secondsPerRun(runs * 20, readJpegFrame);
    report("read-out MJPG 300 KiB", readJpeg, copyJpeg);
    const auto readRgbFrame
        = [&](int) { dsv_ReadFrame(rgbCamera.slot(), target.data(), target.size()); };
    const double readRgb = secondsPerRun(runs, readRgbFrame);
    const long readAllocations = allocationsIn(runs, readRgbFrame);
    report("read-out RGB32 8100 KiB", readRgb, copyRgb);
    std::printf("heap allocations in %d frames: storing %ld (RGB32), %ld (MJPG); reading %ld\n",
        runs, rgbAllocations, jpegAllocations, readAllocations);
    rgbCamera.release();
    jpegCamera.release();

    // The emulated camera drawing frames, one core.
    const EmulatedVideo::Settings settings = machine.camera()->video().settings();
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
    return 0;
}
