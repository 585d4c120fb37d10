// A 16-byte identifier in memory order, as the extension-unit protocol and the device topology
// name property sets and node types.
#pragma once

#include <array>
#include <cstdint>

struct Guid
{
    std::array<uint8_t, 16> bytes {};

    bool operator==(const Guid &other) const { return bytes == other.bytes; }
    bool operator!=(const Guid &other) const { return bytes != other.bytes; }
};
