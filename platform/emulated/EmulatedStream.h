// One running stream of the emulated camera: its own thread draws each frame and hands it to the
// grabber's callback. In real time the thread keeps the format's frame interval on the system
// clock and stamps frames with their time from the stream start. Stepped, it delivers a first
// frame at start and then exactly the frames a test asks for, stamped from the platform clock,
// so tests on the virtual clock decide every frame and its lateness.
#pragma once

#include "platform/Guid.h"
#include "platform/emulated/EmulatedScene.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class Clock;
class EmulatedCamera;
class SampleGrabberCallback;

class EmulatedStream
{
public:
    enum class Pacing { RealTime, Stepped };

    // The name of a real-time stream's thread (at most 15 characters, as the system keeps it).
    static constexpr const char *ThreadName = "emulated camera";

    // camera is kept alive while the stream exists; pin names the format in use.
    EmulatedStream(std::shared_ptr<EmulatedCamera> camera, Clock &clock, Pacing pacing, int pin);
    // Stops the thread first: nothing is delivered once the stream is gone.
    ~EmulatedStream();
    EmulatedStream(const EmulatedStream &) = delete;
    EmulatedStream &operator=(const EmulatedStream &) = delete;

    // Caller thread. Starts the thread; stepped, returns after the first frame was delivered.
    void start(SampleGrabberCallback *callback, const Guid &grabberSubtype);
    // Any thread. A new callback or grabber subtype takes effect from the next frame.
    void setCallback(SampleGrabberCallback *callback);
    void setGrabberSubtype(const Guid &subtype);
    // Any thread. Returns once the thread has ended; no callback runs after that.
    void stop();
    // Any thread. The device went away: no more frames, steps return at once.
    void halt();
    // Any thread, stepped streams. Delivers count frames, each latenessMs late against the
    // platform clock, and returns when they have been handed over.
    void step(int count, int latenessMs);

private:
    void runRealTime();
    void runStepped();
    void deliver(double sampleTime);

    std::shared_ptr<EmulatedCamera> m_camera;
    Clock &m_clock;
    const Pacing m_pacing;
    const int m_pin;

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_delivered;
    bool m_started = false;
    bool m_stopping = false;
    bool m_halted = false;
    SampleGrabberCallback *m_callback = nullptr;
    Guid m_grabberSubtype;
    uint32_t m_startTick = 0;
    // Stepped: the lateness of each frame still to deliver, and frames handed over so far.
    std::deque<int> m_pending;
    uint64_t m_requested = 0;
    uint64_t m_done = 0;

    // Streaming thread only.
    uint64_t m_frameNumber = 0;
    EmulatedScene m_scene;
    std::vector<uint8_t> m_frame;

    std::thread m_thread;
};
