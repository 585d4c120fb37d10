// Status values of the capture seam: 0 is success, negative values are failures, and the values
// keep their usual platform meanings because the log prints them.
#pragma once

#include <cstdint>

namespace CaptureStatus {
inline constexpr int32_t Ok = 0;
// Success with nothing more to give (an enumeration that has run out).
inline constexpr int32_t False = 1;
inline constexpr int32_t NotImplemented = static_cast<int32_t>(0x80004001u);
inline constexpr int32_t NoInterface = static_cast<int32_t>(0x80004002u);
// A wait that ran out of time.
inline constexpr int32_t Abort = static_cast<int32_t>(0x80004004u);
inline constexpr int32_t Fail = static_cast<int32_t>(0x80004005u);
inline constexpr int32_t InvalidArgument = static_cast<int32_t>(0x80070057u);
// A property the device does not have.
inline constexpr int32_t NotFound = static_cast<int32_t>(0x80070490u);
// The device has left the bus.
inline constexpr int32_t DeviceNotConnected = static_cast<int32_t>(0x8007048Fu);
inline constexpr int32_t InvalidMediaType = static_cast<int32_t>(0x80040200u);
} // namespace CaptureStatus
