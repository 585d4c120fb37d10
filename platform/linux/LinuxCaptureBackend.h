// The capture seam on Linux: V4L2 capture nodes as capture devices and capture graphs that
// stream from them, all through the system-call seam.
#pragma once

#include "platform/CaptureBackend.h"

class LinuxSystem;

class LinuxCaptureBackend : public CaptureBackend
{
public:
    // system outlives the backend and everything it hands out.
    explicit LinuxCaptureBackend(LinuxSystem &system);

    // Nothing to prepare on Linux, but the calls pair up as the device logic expects: Ok the
    // first time on a thread, False while it is prepared.
    int32_t initializeThread() override;
    void uninitializeThread() override;
    int32_t createDeviceList(std::unique_ptr<CaptureDeviceList> &list) override;
    int32_t createGraph(std::shared_ptr<CaptureGraph> &graph) override;

private:
    LinuxSystem &m_system;
};
