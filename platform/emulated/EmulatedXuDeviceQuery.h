// One listing of the emulated bus's present cameras.
#pragma once

#include "platform/XuDeviceQuery.h"

class EmulatedExtensionUnitBackend;

class EmulatedXuDeviceQuery : public XuDeviceQuery
{
public:
    // Only a reference to backend is kept, so the backend has to outlive the query and its
    // listings.
    explicit EmulatedXuDeviceQuery(EmulatedExtensionUnitBackend &backend);

    int32_t selectVideoCapture() override;
    int32_t enumerate(std::vector<std::unique_ptr<XuDevice>> &devices) override;

private:
    EmulatedExtensionUnitBackend &m_backend;
};
