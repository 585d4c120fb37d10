// The shared fuzz helpers.
#include "fuzz/common/FuzzSupport.h"

#include "app/Log.h"

#include <cstdio>
#include <cstdlib>
#include <string>

void FuzzSupport::silenceLog()
{
    Log::setSink([](const std::string &) {});
}

void FuzzSupport::check(bool holds, const char *property)
{
    if (holds)
        return;
    std::fprintf(stderr, "fuzz check failed: %s\n", property);
    std::abort();
}
