// Walking USB descriptors for a video-control interface's units.
#include "platform/linux/UvcDescriptors.h"

#include <cstddef>

namespace {

constexpr uint8_t ConfigurationDescriptor = 0x02;
constexpr uint8_t InterfaceDescriptor = 0x04;
constexpr uint8_t ClassSpecificInterface = 0x24;
constexpr uint8_t VideoClass = 0x0E;
constexpr uint8_t VideoControlSubclass = 0x01;

// Offsets in an extension unit descriptor: the GUID, the number of input pins, then after the
// pins the size of the control bitmap; the fixed part is 24 bytes.
constexpr size_t GuidOffset = 4;
constexpr size_t PinCountOffset = 21;
constexpr size_t ExtensionUnitFixedLength = 24;

// Each length check guards the next read, since the pin count sets where the control size sits.
// With 2 pins and a control size of 3, the size byte is at 24 and the bitmap at 25 to 27, so the
// descriptor needs 24 + 2 + 3 = 29 bytes.
bool readExtensionUnit(const uint8_t *descriptor, size_t length, UvcUnit &unit)
{
    if (length < ExtensionUnitFixedLength)
        return false;
    const size_t pins = descriptor[PinCountOffset];
    if (length < ExtensionUnitFixedLength + pins)
        return false;
    const size_t controlSize = descriptor[PinCountOffset + 1 + pins];
    if (length < ExtensionUnitFixedLength + pins + controlSize)
        return false;
    for (size_t i = 0; i < unit.guid.bytes.size(); ++i)
        unit.guid.bytes[i] = descriptor[GuidOffset + i];
    const uint8_t *controls = descriptor + PinCountOffset + 2 + pins;
    unit.controls.assign(controls, controls + controlSize);
    return true;
}

} // namespace

bool UvcUnit::hasSelector(uint32_t selector) const
{
    if (selector == 0)
        return false;
    // Selector 0 has no bit. Selector 9 is bit 8, which is bit 0 of byte 1. A selector past the
    // end of the bitmap is absent.
    const uint32_t bit = selector - 1;
    return bit / 8 < controls.size() && (controls[bit / 8] >> (bit % 8)) & 1;
}

namespace UvcDescriptors {

std::vector<UvcUnit> videoControlUnits(
    const std::vector<uint8_t> &descriptors, int configurationValue, int interfaceNumber)
{
    std::vector<UvcUnit> units;
    int configuration = -1;
    bool inInterface = false;
    size_t at = 0;
    while (at + 2 <= descriptors.size()) {
        const uint8_t *descriptor = descriptors.data() + at;
        const size_t length = descriptor[0];
        // A length below 2 would not move the walk forward, and one past the end cuts the
        // descriptor short. Either ends the walk with the units found so far.
        if (length < 2 || at + length > descriptors.size())
            break;
        // Moving on first lets the skips below go straight to the next descriptor.
        at += length;
        const uint8_t type = descriptor[1];
        if (type == ConfigurationDescriptor && length >= 9) {
            // Byte 5 is the configuration value; a new configuration closes any interface of the
            // one before.
            configuration = descriptor[5];
            inInterface = false;
        } else if (type == InterfaceDescriptor && length >= 9) {
            // Every interface descriptor decides this again. Units are taken only between a
            // matching interface descriptor and the next interface or configuration.
            inInterface = configuration == configurationValue && descriptor[2] == interfaceNumber
                && descriptor[5] == VideoClass && descriptor[6] == VideoControlSubclass;
        } else if (type == ClassSpecificInterface && inInterface && length >= 4) {
            UvcUnit unit;
            unit.subtype = descriptor[2];
            // Other subtypes, such as the interface header, are not units.
            if (unit.subtype < UvcUnit::InputTerminal || unit.subtype > UvcUnit::EncodingUnit)
                continue;
            unit.id = descriptor[3];
            if (unit.subtype == UvcUnit::ExtensionUnit
                && !readExtensionUnit(descriptor, length, unit))
                continue;
            units.push_back(std::move(unit));
        }
    }
    return units;
}

} // namespace UvcDescriptors
