// The emulated extension-unit backend.
#include "platform/emulated/EmulatedExtensionUnitBackend.h"

#include "platform/emulated/EmulatedCamera.h"
#include "platform/emulated/EmulatedXuDeviceQuery.h"

#include <cstdio>

EmulatedExtensionUnitBackend::EmulatedExtensionUnitBackend(EmulatedBus &bus)
    : m_bus(bus)
{
}

int32_t EmulatedExtensionUnitBackend::createDeviceQuery(std::unique_ptr<XuDeviceQuery> &query)
{
    const int32_t status = listingStatus(ListingStep::CreateDeviceQuery);
    if (status == 0)
        query = std::make_unique<EmulatedXuDeviceQuery>(*this);
    return status;
}

void EmulatedExtensionUnitBackend::failListingStep(ListingStep step, int32_t status)
{
    m_faults.fail(step, status);
}

int32_t EmulatedExtensionUnitBackend::listingStatus(ListingStep step)
{
    return m_faults.check(step);
}

std::string EmulatedExtensionUnitBackend::symbolicLink(
    const EmulatedCamera &camera, size_t instance)
{
    // Shaped like a USB camera interface path on the platform: lowercase identifiers after
    // "#vid_" and "&pid_", an instance part, the camera interface class.
    char link[160];
    std::snprintf(link, sizeof link,
        "\\\\?\\usb#vid_%04x&pid_%04x&mi_00#7&2f1c3a5&0&%04zu"
        "#{e5323777-f976-4f5b-9b55-b94699c46e44}\\global",
        camera.identity().vid, camera.identity().pid, instance);
    return link;
}
