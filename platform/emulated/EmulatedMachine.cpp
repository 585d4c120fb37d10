// The demo's emulated machine.
#include "platform/emulated/EmulatedMachine.h"

#include "platform/Platform.h"

EmulatedMachine::EmulatedMachine(EmulatedCamera::Identity camera, Clock &clock)
    : m_camera(std::make_shared<EmulatedCamera>(std::move(camera), clock))
    , m_capture(m_bus, clock)
    , m_extensionUnit(m_bus)
    , m_volumes(m_bus)
{
    m_bus.attach(m_camera);
    m_capture.setPacing(EmulatedStream::Pacing::RealTime);
}

EmulatedMachine::~EmulatedMachine()
{
    if (m_installed) {
        Platform::setCaptureBackend(nullptr);
        Platform::setExtensionUnitBackend(nullptr);
        Platform::setVolumeBackend(nullptr);
    }
}

void EmulatedMachine::install()
{
    Platform::setCaptureBackend(&m_capture);
    Platform::setExtensionUnitBackend(&m_extensionUnit);
    // The emulated camera's drive is a folder no system lists: the update finds it here.
    Platform::setVolumeBackend(&m_volumes);
    m_installed = true;
}
