// The extension-unit test fixture.
#include "tests/uvcxu/EmulatedXuBench.h"

#include "app/AppConfig.h"

// clock, bus and backend bind to parts of machine, which the header declares first, so it is built
// before these references.
EmulatedXuBench::EmulatedXuBench()
    : clock(machine.virtualClock())
    , bus(machine.bus())
    , backend(machine.extensionUnitBackend())
{
    // The machine's own camera is taken off the bus, so each test chooses which cameras are
    // present.
    bus.detach(machine.camera());
    AppConfig::instance().setDeviceName(deviceName().c_str());
}

std::shared_ptr<EmulatedCamera> EmulatedXuBench::plugIn(const std::string &friendlyName)
{
    return machine.plugIn(friendlyName);
}

std::string EmulatedXuBench::deviceName()
{
    return EmulatedMachine::modelIdentity().friendlyName;
}
