// Resident memory read from /proc/self/statm.
#include "bench/ResidentMemory.h"

#include <unistd.h>

#include <cstdio>

long residentKiB()
{
    long pages = 0, resident = 0;
    if (FILE *statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(statm);
    }
    // statm counts pages: with 4096-byte pages, 1000 resident pages give 4000 KiB. A failed read
    // leaves resident at 0.
    return resident * sysconf(_SC_PAGESIZE) / 1024;
}
