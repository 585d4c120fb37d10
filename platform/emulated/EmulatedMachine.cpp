// The emulated machine and what it installs.
#include "platform/emulated/EmulatedMachine.h"

#include "app/ModelProfileRecord.h"
#include "platform/Platform.h"
#include "platform/VirtualClock.h"

#include <cassert>
#include <cstring>

namespace {

// An owned clock is made only for virtual pacing when no test clock is given. In real time there
// is none, so m_virtualClock stays null and m_clock becomes Platform's clock.
std::unique_ptr<VirtualClock> ownClockFor(EmulatedMachine::Pacing pacing, VirtualClock *given)
{
    if (pacing == EmulatedMachine::Pacing::Virtual && !given)
        return std::make_unique<VirtualClock>();
    return nullptr;
}

} // namespace

EmulatedMachine::EmulatedMachine(Pacing pacing, unsigned install)
    : EmulatedMachine(pacing, nullptr, install)
{
}

EmulatedMachine::EmulatedMachine(VirtualClock &clock, unsigned install)
    : EmulatedMachine(Pacing::Virtual, &clock, install)
{
}

// Members are built in declaration order. m_ownClock exists before m_virtualClock picks it, and
// m_pacing and m_clock are set before makeCamera and the capture backend use them.
EmulatedMachine::EmulatedMachine(Pacing pacing, VirtualClock *clock, unsigned install)
    : m_pacing(pacing)
    , m_ownClock(ownClockFor(pacing, clock))
    , m_virtualClock(m_ownClock ? m_ownClock.get() : clock)
    , m_clock(m_virtualClock ? static_cast<Clock &>(*m_virtualClock) : Platform::clock())
    , m_camera(makeCamera(modelIdentity()))
    , m_capture(m_bus, m_clock)
    , m_extensionUnit(m_bus)
    , m_volumes(m_bus)
    , m_install(install)
{
    // The model's camera is the first one on the bus; plugIn adds others after it.
    m_bus.attach(m_camera);
    m_capture.setPacing(pacing == Pacing::RealTime ? EmulatedStream::Pacing::RealTime
                                                   : EmulatedStream::Pacing::Stepped);
    // Each Platform value replaced here is kept so the destructor can put it back.
    if (m_virtualClock)
        m_previousClock = Platform::setClock(m_virtualClock);
    if (install & InstallCapture)
        m_previousCapture = Platform::setCaptureBackend(&m_capture);
    if (install & InstallExtensionUnit)
        m_previousExtensionUnit = Platform::setExtensionUnitBackend(&m_extensionUnit);
    // The camera's drive is a folder no system lists: the update finds it here.
    if (install & InstallVolumes)
        m_previousVolumes = Platform::setVolumeBackend(&m_volumes);
}

// Restores in the reverse order of installing, and only what m_install says was installed. A
// real-time machine leaves the clock as it found it.
EmulatedMachine::~EmulatedMachine()
{
    if (m_install & InstallVolumes)
        Platform::setVolumeBackend(m_previousVolumes);
    if (m_install & InstallExtensionUnit)
        Platform::setExtensionUnitBackend(m_previousExtensionUnit);
    if (m_install & InstallCapture)
        Platform::setCaptureBackend(m_previousCapture);
    if (m_virtualClock)
        Platform::setClock(m_previousClock);
}

// deviceName is a fixed-size field; strnlen keeps the copy within the field even if it has no
// terminating zero.
EmulatedCamera::Identity EmulatedMachine::modelIdentity()
{
    const ModelProfileRecord profile = getModelProfileData();
    return {std::string(profile.deviceName, strnlen(profile.deviceName, sizeof profile.deviceName)),
        profile.uvcVid, profile.uvcPid};
}

VirtualClock &EmulatedMachine::virtualClock()
{
    assert(m_virtualClock && "a machine in real time has no virtual clock");
    return *m_virtualClock;
}

std::shared_ptr<EmulatedCamera> EmulatedMachine::makeCamera(EmulatedCamera::Identity identity)
{
    auto camera = std::make_shared<EmulatedCamera>(std::move(identity), m_clock);
    // Cameras record what they receive only when paced virtually.
    camera->setRecording(m_pacing == Pacing::Virtual);
    return camera;
}

std::shared_ptr<EmulatedCamera> EmulatedMachine::plugIn(const std::string &friendlyName)
{
    EmulatedCamera::Identity identity = modelIdentity();
    // Only the friendly name differs from the model's identity.
    identity.friendlyName = friendlyName;
    auto camera = makeCamera(std::move(identity));
    m_bus.attach(camera);
    return camera;
}
