// The model profile library for the KORA-ZT51MV: one fixed record.
#include "app/ModelProfileRecord.h"

#include <cstring>

// Builds the one fixed profile record with the camera's names and the USB vendor and product IDs
// of its video, audio and mass-storage functions. Zeroing the record first and copying at most one
// byte less than each field leaves every name null-terminated, even when it is cut short.
extern "C" ModelProfileRecord getModelProfileData()
{
    ModelProfileRecord record;
    std::memset(&record, 0, sizeof record);
    std::strncpy(record.manufacturer, "Kora Vision", sizeof record.manufacturer - 1);
    std::strncpy(record.product, "KORA-ZT51MV 4K Conference Camera", sizeof record.product - 1);
    std::strncpy(record.deviceName, "KORA-ZT51MV", sizeof record.deviceName - 1);
    record.uvcVid = 0x3A41;
    record.uvcPid = 0x5101;
    record.uacVid = 0x3A41;
    record.uacPid = 0x5102;
    record.massStorageVid = 0x3A41;
    record.massStoragePid = 0x5103;
    return record;
}
