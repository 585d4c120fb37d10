// Test fixture: an emulated machine on a virtual clock whose bus starts empty, with its
// extension-unit backend installed and the model's device name configured; the tests plug in
// cameras with the model's USB identifiers under the names they need.
#pragma once

#include "platform/VirtualClock.h"
#include "platform/emulated/EmulatedMachine.h"

#include <memory>
#include <string>

class EmulatedXuBench
{
public:
    EmulatedXuBench();
    EmulatedXuBench(const EmulatedXuBench &) = delete;
    EmulatedXuBench &operator=(const EmulatedXuBench &) = delete;

    // Plugs in one more camera with the model's USB identifiers, named as given.
    std::shared_ptr<EmulatedCamera> plugIn(const std::string &friendlyName);

    // The configured device name, from the model profile.
    static std::string deviceName();

    EmulatedMachine machine {
        EmulatedMachine::Pacing::Virtual, EmulatedMachine::InstallExtensionUnit};
    // The machine's parts, by the names the extension-unit tests use.
    VirtualClock &clock;
    EmulatedBus &bus;
    EmulatedExtensionUnitBackend &backend;
};
