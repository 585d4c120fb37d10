// Seam: an instance of one topology node, asked for its property-request interface.
#pragma once

#include <cstdint>
#include <memory>

class XuControl;

class XuNode
{
public:
    virtual ~XuNode() = default;

    // Status as in ExtensionUnitBackend. The control stays usable after the node is released.
    virtual int32_t queryControl(std::unique_ptr<XuControl> &control) = 0;
};
