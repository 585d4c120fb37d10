// The emulated camera's streaming thread.
#include "platform/emulated/EmulatedStream.h"

#include "platform/Clock.h"
#include "platform/MediaSubtype.h"
#include "platform/SampleGrabberCallback.h"
#include "platform/emulated/EmulatedCamera.h"
#include "platform/emulated/EmulatedVideo.h"

#include <pthread.h>

#include <algorithm>
#include <chrono>

EmulatedStream::EmulatedStream(
    std::shared_ptr<EmulatedCamera> camera, Clock &clock, Pacing pacing, int pin)
    : m_camera(std::move(camera))
    , m_clock(clock)
    , m_pacing(pacing)
    , m_pin(pin)
{
}

EmulatedStream::~EmulatedStream()
{
    // The thread captures this and uses m_scene, m_frame and the mutex, so it has to be joined
    // before any member is destroyed.
    stop();
}

void EmulatedStream::start(SampleGrabberCallback *callback, const Guid &grabberSubtype)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_callback = callback;
        m_grabberSubtype = grabberSubtype;
        m_startTick = m_clock.tickCount();
        // m_started is set before a stepped thread exists, so the step(1, 0) below is not refused;
        // the start tick is the origin of stepped sample times.
        m_started = true;
    }
    if (m_pacing == Pacing::RealTime) {
        m_thread = std::thread([this] {
            // Named, so that a measurement of the program can leave the camera's own work out.
            pthread_setname_np(pthread_self(), ThreadName);
            runRealTime();
        });
        return;
    }
    m_thread = std::thread([this] { runStepped(); });
    // A stepped start blocks here until the thread has handed over the first frame, or until stop
    // or halt releases the wait.
    step(1, 0);
}

void EmulatedStream::setCallback(SampleGrabberCallback *callback)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_callback = callback;
}

void EmulatedStream::setGrabberSubtype(const Guid &subtype)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_grabberSubtype = subtype;
}

void EmulatedStream::stop()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stopping = true;
        m_pending.clear();
        // Marking every requested frame as done wakes any step caller that is blocked on
        // m_delivered; without it, that caller would wait for frames that were just discarded.
        m_done = m_requested;
    }
    m_wake.notify_all();
    m_delivered.notify_all();
    if (m_thread.joinable())
        m_thread.join();
}

void EmulatedStream::halt()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Unlike stop, halt does not join; the thread sees m_halted at its next wait and ends, and
        // the destructor's stop still joins it.
        m_halted = true;
        m_pending.clear();
        m_done = m_requested;
    }
    m_wake.notify_all();
    m_delivered.notify_all();
}

void EmulatedStream::step(int count, int latenessMs)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    if (m_pacing != Pacing::Stepped || m_stopping || m_halted || !m_started)
        return;
    m_pending.insert(m_pending.end(), static_cast<size_t>(count), latenessMs);
    m_requested += static_cast<uint64_t>(count);
    const uint64_t target = m_requested;
    m_wake.notify_all();
    // target is taken before waiting, so steps from other threads do not lengthen this caller's
    // wait.
    m_delivered.wait(lock, [&] { return m_done >= target; });
}

void EmulatedStream::runStepped()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [&] { return m_stopping || m_halted || !m_pending.empty(); });
        if (m_stopping || m_halted)
            return;
        const int lateness = m_pending.front();
        m_pending.pop_front();
        // Subtracting unsigned 32-bit ticks stays correct across a counter wrap. Example: start
        // tick 5000, now 5400, lateness 100 gives (400 - 100) / 1000.0 = 0.3 seconds.
        const int32_t sinceStart = static_cast<int32_t>(m_clock.tickCount() - m_startTick);
        lock.unlock();
        deliver((sinceStart - lateness) / 1000.0);
        lock.lock();
        // stop or halt may already have set m_done to m_requested while the frame was out; this
        // check keeps m_done from passing m_requested.
        if (m_done < m_requested)
            ++m_done;
        m_delivered.notify_all();
    }
}

void EmulatedStream::runRealTime()
{
    using namespace std::chrono;
    const steady_clock::time_point start = steady_clock::now();
    uint64_t index = 0;
    for (;;) {
        VideoFormat format;
        m_camera->video().currentFormat(m_pin, format);
        // frameInterval is in 100-nanosecond units, hence the division by 1e7; the clamp to 1
        // keeps a zero interval from making every frame due at once. Example: 333333 gives about
        // 33.3 ms.
        const auto interval = duration_cast<steady_clock::duration>(
            duration<double>(std::max<int64_t>(format.frameInterval, 1) / 1e7));
        // Due times are counted from one fixed start, so late wake-ups do not add up to drift.
        const steady_clock::time_point due = start + interval * static_cast<int64_t>(index);
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            // wait_until yields true only on stop or halt; reaching the due time yields false, and
            // the frame is sent.
            if (m_wake.wait_until(lock, due, [&] { return m_stopping || m_halted; }))
                return;
        }
        deliver(duration<double>(due - start).count());
        ++index;
        // A frame that took longer than an interval does not make the next ones burst.
        const steady_clock::time_point now = steady_clock::now();
        // Example: interval 33.3 ms, index now 5, now 250 ms; 250 > 200, so index becomes 7,
        // frames 5 and 6 are skipped, and due time 233 ms has passed, so that frame goes out at
        // once.
        if (now > start + interval * static_cast<int64_t>(index + 1))
            index = static_cast<uint64_t>((now - start) / interval);
    }
}

void EmulatedStream::deliver(double sampleTime)
{
    EmulatedVideo &video = m_camera->video();
    if (!video.deliversFrames())
        return;
    VideoFormat format;
    if (video.currentFormat(m_pin, format) != 0)
        return;
    Guid grabberSubtype;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        grabberSubtype = m_grabberSubtype;
    }
    // Only an RGB32 grabber subtype selects RGB32 output. The frame number advances even when a
    // halt or stop below drops the frame.
    m_scene.render(
        format, grabberSubtype == MEDIASUBTYPE_RGB32, video.settings(), m_frameNumber++, m_frame);
    // The callback is read under the lock but called outside it, so that setCallback and stop
    // never wait for a frame; stop still joins this thread before the callback can go away.
    SampleGrabberCallback *callback;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        callback = m_callback;
        // This is checked again after rendering, so a halt or stop that arrives during drawing
        // suppresses the callback.
        if (m_halted || m_stopping)
            return;
    }
    if (callback)
        callback->BufferCB(sampleTime, m_frame.data(), static_cast<long>(m_frame.size()));
}
