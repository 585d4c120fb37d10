// Fault injection for the emulated capture backend: any seam step can be made to fail with a
// chosen status, and every step counts its calls so a test can see retries.
#pragma once

#include <cstdint>
#include <map>
#include <mutex>

class EmulatedCaptureFaults
{
public:
    enum class Step {
        InitializeThread,
        CreateDeviceList,
        OpenVideoInputCategory,
        NextDevice,
        DisplayName,
        FriendlyName,
        Pins,
        StreamConfig,
        CapabilityCount,
        Capability,
        FrameRateControl,
        FrameIntervals,
        GetFormat,
        SetFormat,
        PropertyControl,
        GetRange,
        GetProperty,
        SetProperty,
        ProcAmpPropertySet,
        QuerySupported,
        GetPropertyRecord,
        SetPropertyRecord,
        CreateGraph,
        AddCaptureFilter,
        AttachCaptureBuilder,
        AddGrabber,
        ConnectGrabber,
        SampleGrabber,
        SetMediaType,
        SetBufferSamples,
        SetOneShot,
        SetCallback,
        MediaEvent,
        MediaControl,
        Run,
        Stop,
        WaitForCompletion,
        GetEvent
    };

    // Any thread. The next `times` calls of step fail with status; a negative count means every
    // call from now on.
    void fail(Step step, int32_t status, int times = -1);
    // Any thread. No step fails any more; the call counts start again from 0.
    void clear();

    // Any thread, from the backend: counts the call and answers Ok or the status to fail with.
    int32_t check(Step step);
    // Any thread. How often step was called since the last clear.
    int calls(Step step) const;

private:
    struct Fault
    {
        int32_t status = 0;
        int remaining = 0;
    };

    mutable std::mutex m_mutex;
    std::map<Step, Fault> m_faults;
    std::map<Step, int> m_calls;
};
