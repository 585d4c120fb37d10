// Settings job queue benchmark: what adding a job costs the caller, how fast the worker applies
// jobs back to back on the emulated camera, and how long a job waits before it reaches the
// camera when the worker is idle and when it is busy.
#include "app/Log.h"
#include "capture/UvcCamera.h"
#include "capture/dsv.h"
#include "mainwindow/SettingJobQueue.h"
#include "tests/capture/CaptureFixture.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>
#include <vector>

namespace {

using Steady = std::chrono::steady_clock;

double microseconds(Steady::duration d)
{
    return std::chrono::duration<double, std::micro>(d).count();
}

// Jobs applied so far, counted from their result lines as the worker writes them.
std::atomic<size_t> applied {0};

void waitForApplied(size_t count)
{
    while (applied.load() < count)
        std::this_thread::yield();
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main()
{
    Log::setSink([](const std::string &text) {
        if (text.compare(0, 9, "setValue ") == 0)
            ++applied;
    });
    CaptureFixture fixture;
    UvcCamera camera;
    UvcCamera::listFormats(-1, "KORA-ZT51MV");
    camera.open(0, 9, nullptr, 1);
    SettingJobQueue &queue = SettingJobQueue::instance();
    queue.setCamera(&camera);
    if (!queue.waitUntilReady(std::chrono::seconds(10))) {
        std::printf("the worker did not start\n");
        return 1;
    }

    // Back to back: a burst, timed from the first add to the last write.
    const int burst = 20000;
    size_t before = applied.load();
    const auto burstStart = Steady::now();
    std::vector<double> addCosts;
    addCosts.reserve(burst);
    for (int i = 0; i < burst; ++i) {
        const auto t0 = Steady::now();
        queue.addJob(ControlId::ADJ_BRIGHTNESS, i % 200);
        addCosts.push_back(microseconds(Steady::now() - t0));
    }
    waitForApplied(before + burst);
    const double burstSeconds = microseconds(Steady::now() - burstStart) / 1e6;

    // Idle worker: one job at a time after the queue has been empty a while.
    std::vector<double> idle;
    for (int i = 0; i < 30; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(120));
        before = applied.load();
        const auto t0 = Steady::now();
        queue.addJob(ControlId::ADJ_CONTRAST, i);
        waitForApplied(before + 1);
        idle.push_back(microseconds(Steady::now() - t0));
    }

    // Busy worker: the job comes after a backlog of 200.
    std::vector<double> busy;
    for (int i = 0; i < 30; ++i) {
        before = applied.load();
        for (int j = 0; j < 200; ++j)
            queue.addJob(ControlId::ADJ_SATURATION, j);
        const auto t0 = Steady::now();
        queue.addJob(ControlId::ADJ_GAMMA, 100 + i);
        waitForApplied(before + 201);
        busy.push_back(microseconds(Steady::now() - t0));
    }

    queue.deleteCamera();
    camera.release();

    std::printf("addJob on the caller: median %.2f us, max %.2f us (%d calls, worker running)\n",
        median(addCosts), *std::max_element(addCosts.begin(), addCosts.end()), burst);
    std::printf("applied back to back: %.0f jobs/s (%d jobs in %.3f s)\n", burst / burstSeconds,
        burst, burstSeconds);
    std::printf("addJob to camera write, idle worker: median %.1f us, max %.1f us\n", median(idle),
        *std::max_element(idle.begin(), idle.end()));
    std::printf("addJob to camera write, behind 200 jobs: median %.1f us, max %.1f us\n",
        median(busy), *std::max_element(busy.begin(), busy.end()));
    return 0;
}
