// The system's monotonic clock.
#include "platform/RealClock.h"

#include <chrono>
#include <thread>

uint32_t RealClock::tickCount()
{
    using namespace std::chrono;
    // Cut to 32 bits, the millisecond count wraps after about 49.7 days, so ticks are compared by
    // their signed difference, as isPresent does.
    return static_cast<uint32_t>(
        duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

void RealClock::sleep(uint32_t ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}
