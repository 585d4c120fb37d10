// The shared fuzz helpers.
#include "fuzz/common/FuzzSupport.h"

#include "app/Log.h"

#include <cstdio>
#include <cstdlib>
#include <string>

// Once per process, before the first input: the diagnostic lines go nowhere. Writing them would
// cost more than the code under test and bury libFuzzer's own report.
extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    Log::setSink([](const std::string &) {});
    return 0;
}

void FuzzSupport::check(bool holds, const char *property)
{
    if (holds)
        return;
    std::fprintf(stderr, "fuzz check failed: %s\n", property);
    std::abort();
}
