// The frame path of a device slot.
#include "capture/dsv_SampleGrabberCB.h"

#include "app/Log.h"
#include "capture/dsv.h"
#include "platform/Clock.h"
#include "platform/MediaSubtype.h"
#include "platform/Platform.h"

#include <cmath>
#include <cstring>

namespace {

constexpr int32_t latenessJumpMs = 500;
constexpr int32_t skipLength = 20;

} // namespace

dsv_SampleGrabberCB::dsv_SampleGrabberCB(int slot)
    : m_slot(slot)
{
}

void dsv_SampleGrabberCB::reset()
{
    m_clockBase = 0;
    m_lastLateness = 0;
    m_skipCount = 0;
    m_takeNext = false;
}

int32_t dsv_SampleGrabberCB::BufferCB(double sampleTime, uint8_t *buffer, long length)
{
    dsv_Device &device = dsv_State().devices[m_slot];
    std::lock_guard<std::mutex> lock(device.mutex);
    if (length <= 0) {
        Log::printf("BufferCB lBufferSize(%ld)\n", length);
        length = 0;
    }

    // Tick arithmetic wraps like the 32-bit count it comes from.
    const uint32_t now = Platform::clock().tickCount();
    const uint32_t sampleMs = static_cast<uint32_t>(std::lround(sampleTime * 1000.0));
    if (m_clockBase == 0)
        m_clockBase = static_cast<int32_t>(now - sampleMs);
    const int32_t lateness
        = static_cast<int32_t>(now - static_cast<uint32_t>(m_clockBase) - sampleMs);

    if (device.nativeSubtype == MEDIASUBTYPE_H264) {
        if (m_skipCount > 0) {
            --m_skipCount;
            return 0;
        }
        // After a jump and its 20 drops the next sample is kept whatever its lateness: measured
        // against the old reference, a lasting step (a suspend and resume) would drop every
        // sample for good and freeze the preview.
        if (!m_takeNext
            && static_cast<int64_t>(lateness)
                > static_cast<int64_t>(m_lastLateness) + latenessJumpMs) {
            Log::printf("Skip Frame!! currentDiffer(%ld) differ(%ld) \n",
                static_cast<long>(m_lastLateness), static_cast<long>(lateness));
            m_skipCount = skipLength;
            m_takeNext = true;
            return 0;
        }
        m_takeNext = false;
    }
    m_lastLateness = lateness;

    // A frame that does not fit the store is dropped rather than written past it.
    const size_t size = static_cast<size_t>(length);
    if (size > device.frameStore.size())
        return 0;
    device.frameSize = static_cast<int32_t>(length);
    uint8_t *store = device.frameStore.data();
    if (device.outputSubtype == GUID_NULL || device.height <= 0) {
        if (size > 0)
            std::memcpy(store, buffer, size);
    } else {
        // RGB32 arrives bottom-up; the store holds it top-down.
        const int rows = device.height;
        const size_t rowBytes = size / static_cast<size_t>(rows);
        for (int row = 0; row < rows; ++row)
            std::memcpy(store + static_cast<size_t>(rows - 1 - row) * rowBytes,
                buffer + static_cast<size_t>(row) * rowBytes, rowBytes);
    }
    device.storedSampleTime = sampleTime;
    ++device.framesReceived;
    device.storedFrameNumber = device.framesReceived;
    return 0;
}
