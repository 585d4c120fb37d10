// The system's monotonic clock.
#pragma once

#include "platform/Clock.h"

class RealClock : public Clock
{
public:
    uint32_t tickCount() override;
    void sleep(uint32_t ms) override;
};
