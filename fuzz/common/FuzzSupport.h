// What every fuzz target shares: a silent log, and checks whose failure is a finding.
#pragma once

namespace FuzzSupport {

// Once per process, before the first input: the diagnostic lines go nowhere. Writing them
// would cost more than the code under test and bury libFuzzer's own report.
void silenceLog();

// A property the code under test must keep for every input. A broken one aborts, so libFuzzer
// keeps the input as a reproducer like any crash.
void check(bool holds, const char *property);

} // namespace FuzzSupport
