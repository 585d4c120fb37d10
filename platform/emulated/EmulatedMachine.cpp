// The demo's emulated machine.
#include "platform/emulated/EmulatedMachine.h"

#include "platform/Platform.h"

EmulatedMachine::EmulatedMachine(EmulatedCamera::Identity camera, Clock &clock)
    : m_camera(std::make_shared<EmulatedCamera>(std::move(camera), clock))
    , m_capture(m_bus, clock)
    , m_extensionUnit(m_bus)
{
    m_bus.attach(m_camera);
    m_capture.setPacing(EmulatedStream::Pacing::RealTime);
}

EmulatedMachine::~EmulatedMachine()
{
    if (m_installed) {
        Platform::setCaptureBackend(nullptr);
        Platform::setExtensionUnitBackend(nullptr);
    }
}

void EmulatedMachine::install()
{
    Platform::setCaptureBackend(&m_capture);
    Platform::setExtensionUnitBackend(&m_extensionUnit);
    m_installed = true;
}
