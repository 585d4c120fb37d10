// Seam: one listing of capture devices, from the query that selects them to the list itself.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

class XuDevice;

class XuDeviceQuery
{
public:
    virtual ~XuDeviceQuery() = default;

    // Restricts the query to video capture sources. Status as in ExtensionUnitBackend.
    virtual int32_t selectVideoCapture() = 0;

    // The devices present now, in enumeration order.
    virtual int32_t enumerate(std::vector<std::unique_ptr<XuDevice>> &devices) = 0;
};
