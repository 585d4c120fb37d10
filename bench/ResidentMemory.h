// The process's resident memory, for the benchmarks that watch it over a run.
#pragma once

// Resident set size of this process in KiB; 0 when /proc cannot be read.
long residentKiB();
