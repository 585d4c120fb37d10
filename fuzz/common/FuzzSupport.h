// What every fuzz target shares: checks whose failure is a finding, and (FuzzSupport.cpp) the
// libFuzzer start-up hook that silences the diagnostic log, so a target defines only
// LLVMFuzzerTestOneInput.
#pragma once

namespace FuzzSupport {

// A property the code under test must keep for every input. A broken one aborts, so libFuzzer
// keeps the input as a reproducer like any crash.
void check(bool holds, const char *property);

} // namespace FuzzSupport
