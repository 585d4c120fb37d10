// The capture seam's entry point: device enumeration and capture graphs. One instance is active
// per process (see Platform).
#pragma once

#include <cstdint>
#include <memory>

class CaptureDeviceList;
class CaptureGraph;

class CaptureBackend
{
public:
    virtual ~CaptureBackend() = default;

    // Any thread. Prepares the calling thread for the capture calls: Ok when this call did it,
    // CaptureStatus::False when the thread was already prepared, a failure otherwise.
    virtual int32_t initializeThread() = 0;
    // Any thread. Undoes one successful initializeThread on the calling thread.
    virtual void uninitializeThread() = 0;

    // Any thread. A new pass over the video input devices.
    virtual int32_t createDeviceList(std::unique_ptr<CaptureDeviceList> &list) = 0;
    // Any thread. An empty capture graph.
    virtual int32_t createGraph(std::shared_ptr<CaptureGraph> &graph) = 0;
};
