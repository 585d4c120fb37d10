// Fault injection for the emulated capture backend: any seam step can be made to fail with a
// chosen status, and every step counts its calls so a test can see retries.
#pragma once

#include "platform/emulated/EmulatedFaults.h"

enum class EmulatedCaptureStep {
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

using EmulatedCaptureFaults = EmulatedFaults<EmulatedCaptureStep>;
