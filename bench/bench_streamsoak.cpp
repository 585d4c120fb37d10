// A real-time run of the preview stream on the emulated camera: the default mode (1920x1080
// MJPG at 30 fps) read the way the preview timer reads it, every 33 ms, for a number of seconds
// (30 unless given). Reports frames delivered and read, skipped frames, the process's CPU time
// and its resident memory along the way.
#include "app/AppConfig.h"
#include "app/Log.h"
#include "bench/ResidentMemory.h"
#include "capture/UvcStream.h"
#include "capture/dsv.h"
#include "platform/emulated/EmulatedMachine.h"

#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

namespace {

// User plus system CPU time of the whole process, so the emulated camera's threads count along
// with this poll loop.
double cpuSeconds()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec
        + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

} // namespace

int main(int argc, char **argv)
{
    const int seconds = argc > 1 ? std::atoi(argv[1]) : 30;
    std::atomic<int> skips {0};
    // Only log lines containing "Skip Frame!!" are counted; every other line is dropped, and the
    // count is read once at the end.
    Log::setSink([&](const std::string &text) {
        if (text.find("Skip Frame!!") != std::string::npos)
            ++skips;
    });

    // Real-time pacing with the capture installed, so frames arrive at the camera's own rate
    // rather than as fast as they can be made.
    EmulatedMachine machine(EmulatedMachine::Pacing::RealTime, EmulatedMachine::InstallCapture);
    // The device name is set to the emulated camera's friendly name before the stream is opened
    // below.
    AppConfig::instance().setDeviceName(machine.camera()->identity().friendlyName.c_str());

    UvcStream stream;
    stream.openAsRgbStream();
    if (!stream.isOpen()) {
        std::printf("the stream did not open\n");
        return 1;
    }
    // The slot indexes dsv_State().devices; the reference is kept for the size and rate printed
    // now and the frame count read at the end.
    const int slot = stream.getCamera()->slot();
    const dsv_Device &device = dsv_State().devices[slot];
    std::printf("streaming %dx%d %s at %.2f fps for %d s\n", device.width, device.height,
        device.nativeSubtypeName, device.frameRate, seconds);

    using namespace std::chrono;
    const auto start = steady_clock::now();
    const double cpuStart = cpuSeconds();
    long firstResident = 0;
    int read = 0;
    long bytes = 0;
    for (int tick = 1; steady_clock::now() - start < std::chrono::seconds(seconds); ++tick) {
        // Each wake is due at an absolute time, start plus 33 ms per tick, so a slow read does not
        // push later ones back: tick 3 wakes at 99 ms whatever tick 2 cost.
        std::this_thread::sleep_until(start + milliseconds(33) * tick);
        // A frame is read only when one is waiting; getFrame returns its byte count, summed for
        // the average.
        if (stream.newFrameCount() > 0) {
            unsigned char *frame = nullptr;
            bytes += stream.getFrame(&frame);
            ++read;
        }
        // 150 ticks of 33 ms is 4.95 s, the "after 5 s" figure in the report.
        if (tick == 150)
            firstResident = residentKiB();
        // Every 300 ticks, about 9.9 s, a progress line.
        if (tick % 300 == 0)
            std::printf("  %5.1f s: %ld KiB resident\n",
                duration<double>(steady_clock::now() - start).count(), residentKiB());
    }
    const double elapsed = duration<double>(steady_clock::now() - start).count();
    const double cpu = cpuSeconds() - cpuStart;
    int delivered;
    {
        // The received count is read under the slot's mutex.
        std::lock_guard<std::mutex> lock(dsv_State().devices[slot].mutex);
        delivered = device.framesReceived;
    }
    // Taken before release, so it measures the process with the stream still running.
    const long lastResident = residentKiB();
    stream.release();
    // The sink captures the local counter by reference, so it is cleared before that counter's
    // last use.
    Log::setSink({});

    std::printf("frames delivered %d in %.1f s (%.2f fps), read by the 33 ms poll %d, average "
                "%ld bytes\n",
        delivered, elapsed, delivered / elapsed, read, read ? bytes / read : 0);
    std::printf("skipped frames %d\n", skips.load());
    std::printf("CPU %.2f s for %.1f s of streaming: %.0f%% of one core\n", cpu, elapsed,
        cpu / elapsed * 100);
    std::printf("resident memory %ld KiB after 5 s, %ld KiB at the end (%+ld KiB)\n", firstResident,
        lastResident, lastResident - firstResident);
    return 0;
}
