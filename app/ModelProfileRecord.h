// The model profile: a fixed record that the per-model shared library hands to the program.
// Only the device name steers behaviour; the rest is logged.
#pragma once

#include <cstddef>
#include <cstdint>

struct ModelProfileRecord
{
    char manufacturer[50];
    char product[50];
    char deviceName[50]; // at most 49 characters
    uint16_t uvcVid;
    uint16_t uvcPid;
    uint16_t uacVid;
    uint16_t uacPid;
    uint16_t massStorageVid;
    uint16_t massStoragePid;
    uint8_t reserved[1724];
};

static_assert(sizeof(ModelProfileRecord) == 1886, "the library and the program share this layout");
static_assert(offsetof(ModelProfileRecord, manufacturer) == 0);
static_assert(offsetof(ModelProfileRecord, product) == 50);
static_assert(offsetof(ModelProfileRecord, deviceName) == 100);
static_assert(offsetof(ModelProfileRecord, uvcVid) == 150);
static_assert(offsetof(ModelProfileRecord, uvcPid) == 152);
static_assert(offsetof(ModelProfileRecord, uacVid) == 154);
static_assert(offsetof(ModelProfileRecord, uacPid) == 156);
static_assert(offsetof(ModelProfileRecord, massStorageVid) == 158);
static_assert(offsetof(ModelProfileRecord, massStoragePid) == 160);
static_assert(offsetof(ModelProfileRecord, reserved) == 162);

#if defined(MODELPROFILE_BUILDING)
#define MODELPROFILE_EXPORT __attribute__((visibility("default")))
#else
#define MODELPROFILE_EXPORT
#endif

extern "C" MODELPROFILE_EXPORT ModelProfileRecord getModelProfileData();
