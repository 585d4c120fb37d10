// One pass over the emulated capture devices, taken when the category is opened.
#pragma once

#include "platform/CaptureDeviceList.h"
#include "platform/emulated/EmulatedCaptureBackend.h"

#include <vector>

class EmulatedDeviceList : public CaptureDeviceList
{
public:
    explicit EmulatedDeviceList(EmulatedCaptureBackend &backend);

    int32_t openVideoInputCategory() override;
    int32_t next(std::shared_ptr<CaptureDevice> &device) override;

private:
    EmulatedCaptureBackend &m_backend;
    std::vector<EmulatedCaptureBackend::ListedDevice> m_devices;
    size_t m_next = 0;
};
