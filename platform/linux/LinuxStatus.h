// The Linux backends' error numbers as the seam's statuses. The device logic prints statuses
// with their Windows meanings, so each error number becomes the status a Windows driver gives
// for the same trouble.
#pragma once

#include <cstdint>

namespace LinuxStatus {

// A request the device refused or could not carry out (a stall on the control pipe).
inline constexpr int32_t DeviceStalled = static_cast<int32_t>(0x8007001Fu);
// A unit, control or selector the device does not have.
inline constexpr int32_t NotFound = static_cast<int32_t>(0x80070490u);
inline constexpr int32_t DeviceNotConnected = static_cast<int32_t>(0x8007048Fu);
inline constexpr int32_t AccessDenied = static_cast<int32_t>(0x80070005u);
inline constexpr int32_t Busy = static_cast<int32_t>(0x800700AAu);
inline constexpr int32_t TimedOut = static_cast<int32_t>(0x80070079u);
inline constexpr int32_t OutOfMemory = static_cast<int32_t>(0x8007000Eu);

// For a failed capture, format or control call; 0 stays 0. error is positive or negated.
int32_t fromCaptureError(int error);
// For a failed extension-unit request: a stall, an unknown element or a device that has gone.
int32_t fromExtensionUnitError(int error);

} // namespace LinuxStatus
