// A V4L2 stream on memory-mapped buffers.
#include "platform/linux/LinuxStream.h"

#include "platform/linux/LinuxDeviceFile.h"
#include "platform/linux/LinuxSystem.h"

#include <linux/videodev2.h>

#include <cerrno>

namespace {

// Enough to keep the camera busy while one buffer is decoded and another waits.
constexpr uint32_t bufferCount = 4;

// Every buffer request must carry the same type and memory as the REQBUFS call. Index 0 suits
// DQBUF, where the driver fills in the index.
v4l2_buffer bufferRecord(uint32_t index = 0)
{
    v4l2_buffer buffer {};
    buffer.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    buffer.memory = V4L2_MEMORY_MMAP;
    buffer.index = index;
    return buffer;
}

// For example, 2 s and 500,000 us give 2,500,000.
int64_t microseconds(const timeval &time)
{
    return static_cast<int64_t>(time.tv_sec) * 1000000 + time.tv_usec;
}

} // namespace

LinuxStream::LinuxStream(
    std::shared_ptr<LinuxDeviceFile> file, FrameHandler frame, LossHandler loss)
    : m_file(std::move(file))
    , m_system(m_file->system())
    , m_frame(std::move(frame))
    , m_loss(std::move(loss))
{
}

LinuxStream::~LinuxStream()
{
    stop();
}

// Buffers are requested, queried, mapped and queued, then the wake event is made, streaming is
// turned on, and the thread starts last. Each failure returns a negated error number after
// release() undoes what was done so far.
int LinuxStream::start()
{
    v4l2_requestbuffers request {};
    request.count = bufferCount;
    request.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    request.memory = V4L2_MEMORY_MMAP;
    if (const int error = m_file->ioctl(VIDIOC_REQBUFS, &request))
        return error;
    // This is set straight after REQBUFS so that release() frees the driver's buffers even when a
    // later step fails.
    m_buffersRequested = true;
    // The driver may grant fewer buffers than asked for; none at all is treated as lack of memory.
    if (request.count == 0) {
        release();
        return -ENOMEM;
    }
    for (uint32_t index = 0; index < request.count; ++index) {
        v4l2_buffer buffer = bufferRecord(index);
        if (const int error = m_file->ioctl(VIDIOC_QUERYBUF, &buffer)) {
            release();
            return error;
        }
        void *data = m_system.mmap(m_file->descriptor(), buffer.length, buffer.m.offset);
        if (!data) {
            release();
            return -ENOMEM;
        }
        // The buffer is recorded before QBUF so that release() unmaps it if queueing fails.
        m_buffers.push_back({static_cast<uint8_t *>(data), buffer.length});
        if (const int error = m_file->ioctl(VIDIOC_QBUF, &buffer)) {
            release();
            return error;
        }
    }
    // This event lets stop() break the thread out of its wait in poll.
    m_wake = m_system.createEvent();
    if (m_wake < 0) {
        const int error = m_wake;
        release();
        return error;
    }
    int type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    // Short of USB bandwidth the node refuses here (EIO, ENOSPC).
    if (const int error = m_file->ioctl(VIDIOC_STREAMON, &type)) {
        release();
        return error;
    }
    m_streaming = true;
    // Frame times are measured from this moment.
    m_startMicroseconds = m_system.monotonicMicroseconds();
    m_thread = std::thread([this] { run(); });
    return 0;
}

void LinuxStream::stop()
{
    // A failed or never-started stream has no thread. A second call finds nothing to join, and
    // release() finds nothing left to undo.
    if (m_thread.joinable()) {
        m_system.signalEvent(m_wake);
        m_thread.join();
    }
    release();
}

LinuxStream::Counters LinuxStream::counters() const
{
    // Each counter is read separately, so the three values are not taken at one instant.
    return {m_frames.load(), m_damaged.load(), m_missed.load()};
}

void LinuxStream::release()
{
    // A node that has gone takes back its buffers by itself and refuses every request.
    const bool present = !m_lost.load();
    if (m_streaming && present) {
        int type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        m_file->ioctl(VIDIOC_STREAMOFF, &type);
    }
    m_streaming = false;
    // Mappings are undone even for a lost node.
    for (const Buffer &buffer : m_buffers)
        m_system.munmap(buffer.data, buffer.length);
    m_buffers.clear();
    // A request for zero buffers hands the driver's buffers back.
    if (m_buffersRequested && present) {
        v4l2_requestbuffers none {};
        none.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        none.memory = V4L2_MEMORY_MMAP;
        m_file->ioctl(VIDIOC_REQBUFS, &none);
    }
    m_buffersRequested = false;
    if (m_wake >= 0)
        m_system.close(m_wake);
    m_wake = -1;
}

void LinuxStream::run()
{
    bool sequenced = false;
    uint32_t nextSequence = 0;
    auto lose = [this] {
        m_lost = true;
        m_loss();
    };
    for (;;) {
        // Both descriptors are waited on with no timeout; only a frame, an error or the wake event
        // ends the wait.
        pollfd descriptors[2] = {{m_file->descriptor(), POLLIN, 0}, {m_wake, POLLIN, 0}};
        const int ready = m_system.poll(descriptors, 2, -1);
        if (ready == -EINTR)
            continue;
        if (ready < 0)
            return lose();
        // The wake event is checked before device errors, so stop() wins over a hang-up.
        if (descriptors[1].revents & POLLIN)
            return;
        // lose() sets m_lost before calling the handler, so release() later skips requests to the
        // node.
        if (descriptors[0].revents & (POLLERR | POLLHUP | POLLNVAL))
            return lose();
        if (!(descriptors[0].revents & POLLIN))
            continue;

        v4l2_buffer buffer = bufferRecord();
        const int error = m_file->ioctl(VIDIOC_DQBUF, &buffer);
        if (error == -EAGAIN)
            continue;
        if (error || buffer.index >= m_buffers.size())
            return lose();
        // A gap counts the skipped frames: after 10, a sequence of 14 adds 3. The first buffer
        // only seeds the count, and a sequence that goes backwards just resynchronises.
        if (sequenced && buffer.sequence > nextSequence)
            m_missed += buffer.sequence - nextSequence;
        sequenced = true;
        nextSequence = buffer.sequence + 1;

        const Buffer &mapped = m_buffers[buffer.index];
        // A damaged buffer is counted but still requeued below.
        if ((buffer.flags & V4L2_BUF_FLAG_ERROR) || buffer.bytesused == 0
            || buffer.bytesused > mapped.length) {
            ++m_damaged;
        } else {
            // Stamped at the start of exposure on the monotonic clock; drivers that stamp
            // otherwise get the time the buffer was taken.
            const bool monotonic
                = (buffer.flags & V4L2_BUF_FLAG_TIMESTAMP_MASK) == V4L2_BUF_FLAG_TIMESTAMP_MONOTONIC
                && (buffer.timestamp.tv_sec != 0 || buffer.timestamp.tv_usec != 0);
            const int64_t stamp
                = monotonic ? microseconds(buffer.timestamp) : m_system.monotonicMicroseconds();
            ++m_frames;
            // The time is in seconds since start(): a stamp of 5,250,000 us with a start of
            // 5,000,000 us gives 0.25. The handler runs on this thread, and the data stays valid
            // only during the call, since the buffer is requeued right after.
            m_frame(mapped.data, buffer.bytesused, (stamp - m_startMicroseconds) / 1e6);
        }
        // A buffer that cannot be requeued ends the stream as lost.
        if (m_file->ioctl(VIDIOC_QBUF, &buffer) != 0)
            return lose();
    }
}
