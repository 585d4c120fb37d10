// Seam: the platform service that lists video capture devices for the extension-unit channel.
// Every call that can fail is its own step with its own status, so the channel keeps its fixed
// failure lines and a test can fail exactly one step. Statuses are 32-bit codes with the Windows
// meaning (0 success, negative failure), because the log prints them. Listing and opening run on
// the thread that opens the channel; only requests (XuControl) come from any thread.
#pragma once

#include <cstdint>
#include <memory>

class XuDeviceQuery;

class ExtensionUnitBackend
{
public:
    virtual ~ExtensionUnitBackend() = default;

    // Step 1 of a listing: a query to be narrowed to video capture devices.
    virtual int32_t createDeviceQuery(std::unique_ptr<XuDeviceQuery> &query) = 0;
};
