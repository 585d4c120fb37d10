// One pass over the emulated capture devices.
#include "platform/emulated/EmulatedDeviceList.h"

#include "platform/CaptureStatus.h"
#include "platform/emulated/EmulatedCamera.h"
#include "platform/emulated/EmulatedCaptureDevice.h"

using Step = EmulatedCaptureFaults::Step;

EmulatedDeviceList::EmulatedDeviceList(EmulatedCaptureBackend &backend)
    : m_backend(backend)
{
}

int32_t EmulatedDeviceList::openVideoInputCategory()
{
    if (const int32_t fault = m_backend.faults().check(Step::OpenVideoInputCategory))
        return fault;
    // The device list is copied when the category opens, so cameras that arrive or leave
    // afterwards do not change this pass. Reopening the category restarts the pass from the first
    // device.
    m_devices = m_backend.listedDevices();
    m_next = 0;
    // An empty category is not an error, but there is nothing to enumerate.
    return m_devices.empty() ? CaptureStatus::False : CaptureStatus::Ok;
}

int32_t EmulatedDeviceList::next(std::shared_ptr<CaptureDevice> &device)
{
    if (const int32_t fault = m_backend.faults().check(Step::NextDevice))
        return fault;
    // Past the end the pass answers False, and so does a list whose category was never opened,
    // since m_devices starts empty.
    if (m_next >= m_devices.size())
        return CaptureStatus::False;
    const EmulatedCaptureBackend::ListedDevice &listed = m_devices[m_next++];
    // Each call builds a new device object, so two passes hand out distinct objects for the same
    // camera.
    device = std::make_shared<EmulatedCaptureDevice>(m_backend, listed.camera, listed.displayName);
    return CaptureStatus::Ok;
}
