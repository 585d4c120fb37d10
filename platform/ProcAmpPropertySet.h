// Image properties reached by raw property records: the set's identifier, the property's number
// and a 40-byte record in and out. The program uses it for the power-line frequency.
#pragma once

#include "platform/Guid.h"

#include <cstddef>
#include <cstdint>

// The image-property set, {C6E13360-30AC-11D0-A18C-00A0C9118956}.
inline constexpr Guid PROPSETID_VIDCAP_VIDEOPROCAMP {{0x60, 0x33, 0xE1, 0xC6, 0xAC, 0x30, 0xD0,
    0x11, 0xA1, 0x8C, 0x00, 0xA0, 0xC9, 0x11, 0x89, 0x56}};

// Property number of the power-line frequency within that set (1 = 50 Hz, 2 = 60 Hz).
inline constexpr uint32_t KSPROPERTY_VIDEOPROCAMP_POWERLINE_FREQUENCY = 13;

// What querySupported answers, as a mask.
inline constexpr uint32_t KSPROPERTY_SUPPORT_GET = 1;
inline constexpr uint32_t KSPROPERTY_SUPPORT_SET = 2;

// Request kinds and the manual flag carried in the record.
inline constexpr uint32_t KSPROPERTY_TYPE_GET = 1;
inline constexpr uint32_t KSPROPERTY_TYPE_SET = 2;
inline constexpr uint32_t KSPROPERTY_VIDEOPROCAMP_FLAGS_MANUAL = 2;

// The record both directions carry, little-endian, 40 bytes.
struct KSPROPERTY_VIDEOPROCAMP_S2
{
    Guid set;
    uint32_t id = 0;
    uint32_t requestFlags = 0;
    int32_t Value1 = 0;
    uint32_t Flags = 0;
    uint32_t Capabilities = 0;
    int32_t Value2 = 0;
};

static_assert(sizeof(KSPROPERTY_VIDEOPROCAMP_S2) == 40, "the device reads this layout");
static_assert(offsetof(KSPROPERTY_VIDEOPROCAMP_S2, id) == 16);
static_assert(offsetof(KSPROPERTY_VIDEOPROCAMP_S2, requestFlags) == 20);
static_assert(offsetof(KSPROPERTY_VIDEOPROCAMP_S2, Value1) == 24);
static_assert(offsetof(KSPROPERTY_VIDEOPROCAMP_S2, Flags) == 28);
static_assert(offsetof(KSPROPERTY_VIDEOPROCAMP_S2, Capabilities) == 32);
static_assert(offsetof(KSPROPERTY_VIDEOPROCAMP_S2, Value2) == 36);

class ProcAmpPropertySet
{
public:
    virtual ~ProcAmpPropertySet() = default;

    // Any thread; callers serialise calls on one device.
    virtual int32_t querySupported(const Guid &set, uint32_t id, uint32_t &support) = 0;
    virtual int32_t get(const Guid &set, uint32_t id, const void *instance, uint32_t instanceLength,
        void *data, uint32_t dataLength, uint32_t &returned)
        = 0;
    virtual int32_t set(const Guid &set, uint32_t id, const void *instance, uint32_t instanceLength,
        const void *data, uint32_t dataLength)
        = 0;
};
