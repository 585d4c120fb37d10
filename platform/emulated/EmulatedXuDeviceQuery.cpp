// A listing of the emulated bus: present cameras in plug order.
#include "platform/emulated/EmulatedXuDeviceQuery.h"

#include "platform/emulated/EmulatedBus.h"
#include "platform/emulated/EmulatedCamera.h"
#include "platform/emulated/EmulatedExtensionUnitBackend.h"
#include "platform/emulated/EmulatedXuDevice.h"

using ListingStep = EmulatedExtensionUnitBackend::ListingStep;

EmulatedXuDeviceQuery::EmulatedXuDeviceQuery(EmulatedExtensionUnitBackend &backend)
    : m_backend(backend)
{
}

int32_t EmulatedXuDeviceQuery::selectVideoCapture()
{
    return m_backend.listingStatus(ListingStep::SelectVideoCapture);
}

int32_t EmulatedXuDeviceQuery::enumerate(std::vector<std::unique_ptr<XuDevice>> &devices)
{
    const int32_t status = m_backend.listingStatus(ListingStep::Enumerate);
    if (status != 0)
        return status;
    const auto cameras = m_backend.bus().cameras();
    for (size_t instance = 0; instance < cameras.size(); ++instance) {
        const auto &camera = cameras[instance];
        // The generation is read first: a camera leaving between the two calls is listed with
        // its old generation and so answers as gone.
        const uint32_t generation = camera->generation();
        if (camera->isPresent())
            devices.push_back(std::make_unique<EmulatedXuDevice>(
                camera, generation, EmulatedExtensionUnitBackend::symbolicLink(*camera, instance)));
    }
    return 0;
}
