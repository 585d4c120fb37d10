// Seam: an opened capture device, held while the extension-unit channel is open.
#pragma once

#include <cstdint>
#include <memory>

class XuTopology;

class XuMediaSource
{
public:
    virtual ~XuMediaSource() = default;

    // Attaches a reader to the source, as the platform needs before the source can be used.
    // Status as in ExtensionUnitBackend.
    virtual int32_t createSourceReader() = 0;

    // The source's topology: its units and terminals as numbered nodes.
    virtual int32_t openTopology(std::unique_ptr<XuTopology> &topology) = 0;

    // Stops the source and shuts it down, before the channel lets go of it.
    virtual void shutdown() = 0;
};
