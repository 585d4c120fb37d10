// The standard properties of one family: range, current value and flags, and setting them.
#pragma once

#include <cstdint>

struct PropertyRange
{
    int32_t min = 0;
    int32_t max = 0;
    int32_t step = 0;
    int32_t defaultValue = 0;
    int32_t capabilityFlags = 0;
};

// Flags word of a property: automatic or manual.
inline constexpr int32_t PropertyFlagsAuto = 1;
inline constexpr int32_t PropertyFlagsManual = 2;

class PropertyControl
{
public:
    virtual ~PropertyControl() = default;

    // Any thread; callers serialise calls on one device. property is the family's own number.
    virtual int32_t getRange(int property, PropertyRange &range) = 0;
    virtual int32_t get(int property, int32_t &value, int32_t &flags) = 0;
    virtual int32_t set(int property, int32_t value, int32_t flags) = 0;
};
