// One extension-unit request, built on the caller's stack for each command.
#pragma once

#include "platform/Guid.h"

#include <cstdint>

struct XuRequest
{
    // The node found when the channel was opened.
    static constexpr uint32_t ChannelNode = 0xFFFFFFFF;

    Guid set; // the extension unit's property set
    uint32_t nodeId = ChannelNode;
    uint32_t selector = 0; // the unit's control selector, logged as "wValue"
    uint32_t flags = 0; // read (0x10000001) or write (0x10000002)
    int32_t length = 0; // bytes to read or write, logged as "wLength"
    uint8_t *data = nullptr; // at least length bytes; filled by a read, sent by a write
};
