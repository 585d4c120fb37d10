// Seam: the nodes of an opened device's topology, numbered from 0.
#pragma once

#include "platform/Guid.h"

#include <cstdint>
#include <memory>

class XuNode;

class XuTopology
{
public:
    // The node type of a vendor-specific unit (the kernel-streaming device-specific type,
    // {941C7AC0-C559-11D0-8A2B-00A0C9255AC1}): how an extension unit shows in a topology.
    static constexpr Guid DevSpecificNodeType {{0xC0, 0x7A, 0x1C, 0x94, 0x59, 0xC5, 0xD0, 0x11,
        0x8A, 0x2B, 0x00, 0xA0, 0xC9, 0x25, 0x5A, 0xC1}};

    virtual ~XuTopology() = default;

    // The number of nodes; 0 when it cannot be read.
    virtual uint32_t nodeCount() = 0;

    // Status as in ExtensionUnitBackend.
    virtual int32_t nodeType(uint32_t index, Guid &type) = 0;

    virtual int32_t createNodeInstance(uint32_t index, std::unique_ptr<XuNode> &node) = 0;
};
