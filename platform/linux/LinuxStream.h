// One running V4L2 capture stream: memory-mapped buffers and the streaming thread that polls the
// node, takes each filled buffer, hands it on and gives it back. Buffers the driver flags as
// damaged are given back unseen. A node that has gone (an error or hang-up on poll, a failed
// dequeue or queue) ends the thread and is reported once; the buffers are then unmapped without
// stopping the stream, which the node would only refuse.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

class LinuxDeviceFile;
class LinuxSystem;

class LinuxStream
{
public:
    // Streaming thread: one good buffer, its bytes and its time in seconds since the stream
    // started. The bytes are valid during the call only.
    using FrameHandler = std::function<void(uint8_t *data, size_t size, double sampleTime)>;
    // Streaming thread, once: the node has gone.
    using LossHandler = std::function<void()>;

    LinuxStream(std::shared_ptr<LinuxDeviceFile> file, FrameHandler frame, LossHandler loss);
    // Stops first: no handler runs once the stream is gone.
    ~LinuxStream();
    LinuxStream(const LinuxStream &) = delete;
    LinuxStream &operator=(const LinuxStream &) = delete;

    // Caller thread. Buffers, stream on, thread: 0 or the negated error number of the step that
    // failed, with everything undone.
    int start();
    // Any thread but the streaming one. Returns once the thread has ended.
    void stop();

    // Any thread. What the stream has seen so far.
    struct Counters
    {
        uint64_t frames = 0; // handed on
        uint64_t damaged = 0; // flagged as errors by the driver
        uint64_t missed = 0; // gaps in the driver's sequence numbers
    };
    Counters counters() const;

private:
    struct Buffer
    {
        uint8_t *data = nullptr;
        size_t length = 0;
    };

    void run();
    void release();

    const std::shared_ptr<LinuxDeviceFile> m_file;
    LinuxSystem &m_system;
    const FrameHandler m_frame;
    const LossHandler m_loss;

    std::vector<Buffer> m_buffers;
    bool m_buffersRequested = false;
    bool m_streaming = false;
    int m_wake = -1;
    int64_t m_startMicroseconds = 0;
    std::atomic<bool> m_lost {false};
    std::atomic<uint64_t> m_frames {0};
    std::atomic<uint64_t> m_damaged {0};
    std::atomic<uint64_t> m_missed {0};
    std::thread m_thread;
};
