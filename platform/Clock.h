// Time as the device logic sees it: a millisecond tick count and a sleep. The program runs on the
// real clock; tests run on a virtual one so that waits of seconds cost nothing.
#pragma once

#include <cstdint>

class Clock
{
public:
    virtual ~Clock() = default;

    // Any thread. Milliseconds since an arbitrary start; wraps after 2^32 like the system count.
    virtual uint32_t tickCount() = 0;

    // Any thread. Returns after ms milliseconds of this clock have passed.
    virtual void sleep(uint32_t ms) = 0;
};
