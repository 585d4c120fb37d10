// Seam: property requests on a device's topology nodes; on the wire a class request to a unit
// (GET_CUR for a read, SET_CUR for a write).
#pragma once

#include "platform/XuPropertyNode.h"

#include <cstdint>

class XuControl
{
public:
    virtual ~XuControl() = default;

    // Any thread. A read (TypeGet) fills length bytes of data, a write (TypeSet) sends them.
    // Status as in ExtensionUnitBackend; the device rejects a length or a direction its control
    // does not have.
    virtual int32_t request(const XuPropertyNode &property, uint8_t *data, uint32_t length) = 0;
};
