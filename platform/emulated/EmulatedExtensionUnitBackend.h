// The emulated extension-unit backend: lists the cameras present on an emulated bus and opens
// their extension units. A test can make each listing step fail.
#pragma once

#include "platform/ExtensionUnitBackend.h"
#include "platform/emulated/EmulatedFaults.h"

#include <string>

class EmulatedBus;
class EmulatedCamera;

class EmulatedExtensionUnitBackend : public ExtensionUnitBackend
{
public:
    enum class ListingStep { CreateDeviceQuery, SelectVideoCapture, Enumerate };

    // The bus outlives the backend, and the backend every query it hands out.
    explicit EmulatedExtensionUnitBackend(EmulatedBus &bus);

    int32_t createDeviceQuery(std::unique_ptr<XuDeviceQuery> &query) override;

    // Any thread. For tests: from now on step fails with status; status 0 heals it.
    void failListingStep(ListingStep step, int32_t status);
    EmulatedFaults<ListingStep> &faults() { return m_faults; }

    // Any thread. The query's side: the status of a listing step.
    int32_t listingStatus(ListingStep step);
    EmulatedBus &bus() { return m_bus; }

    // The system path of the instance-th camera on the bus, with its USB identifiers.
    static std::string symbolicLink(const EmulatedCamera &camera, size_t instance);

private:
    EmulatedBus &m_bus;
    EmulatedFaults<ListingStep> m_faults;
};
