// An emulated capture device as one enumeration found it. Like a handle to a real device, it is
// dead once its camera has left the bus: every call then fails with DeviceNotConnected.
#pragma once

#include "platform/CaptureDevice.h"
#include "platform/FrameRateControl.h"
#include "platform/ProcAmpPropertySet.h"
#include "platform/emulated/EmulatedCaptureFaults.h"

#include <memory>
#include <string>

class EmulatedCamera;
class EmulatedCaptureBackend;

class EmulatedCaptureDevice : public CaptureDevice,
                              public FrameRateControl,
                              public ProcAmpPropertySet,
                              public std::enable_shared_from_this<EmulatedCaptureDevice>
{
public:
    EmulatedCaptureDevice(EmulatedCaptureBackend &backend, std::shared_ptr<EmulatedCamera> camera,
        std::string displayName);

    int32_t displayName(std::string &name) override;
    int32_t friendlyName(std::string &name) override;
    int32_t pins(std::vector<PinDirection> &pins) override;
    int32_t streamConfig(int pin, std::shared_ptr<StreamConfig> &config) override;
    int32_t frameRateControl(std::shared_ptr<FrameRateControl> &control) override;
    int32_t propertyControl(
        PropertyFamily family, std::shared_ptr<PropertyControl> &control) override;
    int32_t procAmpPropertySet(std::shared_ptr<ProcAmpPropertySet> &set) override;

    int32_t frameIntervals(int pin, int capabilityIndex, int width, int height,
        std::vector<int64_t> &intervals) override;

    int32_t querySupported(const Guid &set, uint32_t id, uint32_t &support) override;
    int32_t get(const Guid &set, uint32_t id, const void *instance, uint32_t instanceLength,
        void *data, uint32_t dataLength, uint32_t &returned) override;
    int32_t set(const Guid &set, uint32_t id, const void *instance, uint32_t instanceLength,
        const void *data, uint32_t dataLength) override;

    // Any thread. The fault for step, or DeviceNotConnected when the camera has gone, or Ok.
    int32_t check(EmulatedCaptureFaults::Step step);
    // Any thread. DeviceNotConnected once the camera has left the bus since it was listed.
    int32_t presence();
    const std::shared_ptr<EmulatedCamera> &camera() const { return m_camera; }
    EmulatedCaptureBackend &backend() { return m_backend; }

private:
    EmulatedCaptureBackend &m_backend;
    const std::shared_ptr<EmulatedCamera> m_camera;
    const std::string m_displayName;
    const uint32_t m_generation;
};
