// The units and terminals of a UVC camera's video-control interface, read from the raw USB
// descriptors that sysfs serves (the device descriptor, then every configuration whole). The
// walk takes the configuration and interface asked for and reads each class-specific descriptor
// by offset; a descriptor that is cut short ends the walk, a unit descriptor too short for its
// own counts is left out.
#pragma once

#include "platform/Guid.h"

#include <cstdint>
#include <vector>

struct UvcUnit
{
    // The class-specific descriptor subtypes of a video-control interface.
    static constexpr uint8_t InputTerminal = 0x02;
    static constexpr uint8_t OutputTerminal = 0x03;
    static constexpr uint8_t SelectorUnit = 0x04;
    static constexpr uint8_t ProcessingUnit = 0x05;
    static constexpr uint8_t ExtensionUnit = 0x06;
    static constexpr uint8_t EncodingUnit = 0x07;

    uint8_t subtype = 0;
    uint8_t id = 0;
    // Extension units only: the unit's GUID in the descriptor's byte order and the bitmap of
    // its controls (bit i is selector i + 1).
    Guid guid;
    std::vector<uint8_t> controls;

    bool hasSelector(uint32_t selector) const;
};

namespace UvcDescriptors {

// The units and terminals of video-control interface interfaceNumber in configuration
// configurationValue, in descriptor order.
std::vector<UvcUnit> videoControlUnits(
    const std::vector<uint8_t> &descriptors, int configurationValue, int interfaceNumber);

} // namespace UvcDescriptors
