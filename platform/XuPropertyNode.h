// The addressing of one property request on a topology node: property set, property id, request
// type and node. Laid out as the platform's 32-byte node property structure.
#pragma once

#include "platform/Guid.h"

#include <cstdint>

struct XuPropertyNode
{
    // Request types; a request to an extension unit is a read or a write combined with the
    // topology type.
    static constexpr uint32_t TypeGet = 0x00000001;
    static constexpr uint32_t TypeSet = 0x00000002;
    static constexpr uint32_t TypeTopology = 0x10000000;

    Guid set;
    uint32_t id = 0;
    uint32_t flags = 0;
    uint32_t nodeId = 0;
    uint32_t reserved = 0;
};

static_assert(sizeof(XuPropertyNode) == 32, "the platform's node property structure is 32 bytes");
