// Test helper: an emulated display installed for the helper's lifetime.
#pragma once

#include "platform/emulated/EmulatedDisplayInfo.h"

class ScopedDisplay : public EmulatedDisplayInfo
{
public:
    explicit ScopedDisplay(uint32_t dpi = 96);
    ~ScopedDisplay() override;
    ScopedDisplay(const ScopedDisplay &) = delete;
    ScopedDisplay &operator=(const ScopedDisplay &) = delete;
};
