// Test fixture: an emulated machine whose bus holds KORA-ZT51MV cameras (the model profile's name
// and USB identifiers), installed as the active extension-unit backend, with the profile's device
// name configured.
#pragma once

#include "platform/VirtualClock.h"
#include "platform/emulated/EmulatedBus.h"
#include "platform/emulated/EmulatedExtensionUnitBackend.h"

#include <memory>
#include <string>

class EmulatedCamera;

class EmulatedXuBench
{
public:
    EmulatedXuBench();
    ~EmulatedXuBench();
    EmulatedXuBench(const EmulatedXuBench &) = delete;
    EmulatedXuBench &operator=(const EmulatedXuBench &) = delete;

    // Plugs in one more camera with the model's USB identifiers, named as given.
    std::shared_ptr<EmulatedCamera> plugIn(const std::string &friendlyName);

    // The configured device name, from the model profile.
    static std::string deviceName();

    VirtualClock clock;
    EmulatedBus bus;
    EmulatedExtensionUnitBackend backend {bus};
};
