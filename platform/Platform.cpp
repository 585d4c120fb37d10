// Holder of the active backends.
#include "platform/Platform.h"

#include "platform/RealClock.h"

#include <atomic>

namespace {

RealClock &realClock()
{
    static RealClock *clock = new RealClock;
    return *clock;
}

std::atomic<Clock *> activeClock {nullptr};

} // namespace

Clock &Platform::clock()
{
    Clock *clock = activeClock.load();
    return clock ? *clock : realClock();
}

void Platform::setClock(Clock *clock)
{
    activeClock.store(clock);
}
