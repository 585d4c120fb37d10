// Error numbers to statuses, as tables.
#include "platform/linux/LinuxStatus.h"

#include "platform/CaptureStatus.h"

#include <cerrno>
#include <cstdlib>

namespace LinuxStatus {

namespace {

struct Mapping
{
    int error;
    int32_t status;
};

// Video nodes and their controls. A stall surfaces as EPIPE, or as the request error the kernel
// read back from the camera (EILSEQ wrong state, EREMOTE power, EIO invalid request).
constexpr Mapping captureErrors[] = {
    {ENODEV, DeviceNotConnected},
    {ENXIO, DeviceNotConnected},
    {ESHUTDOWN, DeviceNotConnected},
    {ENOENT, DeviceNotConnected}, // the node went away between listing and opening
    {EINVAL, CaptureStatus::InvalidArgument},
    {ERANGE, CaptureStatus::InvalidArgument},
    {EACCES, AccessDenied},
    {EPERM, AccessDenied},
    {EBUSY, Busy}, // another program streams from the camera
    {ETIMEDOUT, TimedOut},
    {EPIPE, DeviceStalled},
    {EILSEQ, DeviceStalled},
    {EREMOTE, DeviceStalled},
    {EIO, DeviceStalled},
    {EPROTO, DeviceStalled},
    {ENOSPC, DeviceStalled}, // not enough USB bandwidth for the format
    {ENOTTY, CaptureStatus::NotImplemented},
    {ENOMEM, OutOfMemory},
};

// The extension unit: uvcvideo answers ENOENT for a unit or selector it does not know, and
// checks length and direction before any USB traffic (ENOBUFS, EBADRQC); the camera refuses the
// rest with a stall.
constexpr Mapping extensionUnitErrors[] = {
    {ENOENT, NotFound},
    {ENOTTY, NotFound}, // not a node with extension units at all
    {ENODEV, DeviceNotConnected},
    {ENXIO, DeviceNotConnected},
    {ESHUTDOWN, DeviceNotConnected},
    {EPIPE, DeviceStalled},
    {EILSEQ, DeviceStalled},
    {EACCES, DeviceStalled},
    {EREMOTE, DeviceStalled},
    {ERANGE, DeviceStalled},
    {EIO, DeviceStalled},
    {EINVAL, DeviceStalled},
    {EBUSY, DeviceStalled},
    {EBADRQC, DeviceStalled},
    {ENOBUFS, DeviceStalled},
    {EPROTO, DeviceStalled},
    {ETIMEDOUT, DeviceStalled},
};

template<size_t N> int32_t lookUp(const Mapping (&table)[N], int error)
{
    error = std::abs(error);
    if (error == 0)
        return CaptureStatus::Ok;
    for (const Mapping &mapping : table) {
        if (mapping.error == error)
            return mapping.status;
    }
    return CaptureStatus::Fail;
}

} // namespace

int32_t fromCaptureError(int error)
{
    return lookUp(captureErrors, error);
}

int32_t fromExtensionUnitError(int error)
{
    return lookUp(extensionUnitErrors, error);
}

} // namespace LinuxStatus
