// The Linux capture backend.
#include "platform/linux/LinuxCaptureBackend.h"

#include "platform/CaptureStatus.h"
#include "platform/linux/LinuxCaptureGraph.h"
#include "platform/linux/LinuxDeviceList.h"

namespace {

// The number of initializeThread calls on this thread that no uninitializeThread has undone yet.
thread_local int threadPreparations = 0;

} // namespace

LinuxCaptureBackend::LinuxCaptureBackend(LinuxSystem &system)
    : m_system(system)
{
}

int32_t LinuxCaptureBackend::initializeThread()
{
    // Only the first call on a thread gives Ok. Two calls give Ok and then False.
    return ++threadPreparations == 1 ? CaptureStatus::Ok : CaptureStatus::False;
}

void LinuxCaptureBackend::uninitializeThread()
{
    // Never drops below zero, so extra calls do nothing.
    if (threadPreparations > 0)
        --threadPreparations;
}

int32_t LinuxCaptureBackend::createDeviceList(std::unique_ptr<CaptureDeviceList> &list)
{
    // Every list and graph made here succeeds.
    list = std::make_unique<LinuxDeviceList>(m_system);
    return CaptureStatus::Ok;
}

int32_t LinuxCaptureBackend::createGraph(std::shared_ptr<CaptureGraph> &graph)
{
    graph = std::make_shared<LinuxCaptureGraph>();
    return CaptureStatus::Ok;
}
