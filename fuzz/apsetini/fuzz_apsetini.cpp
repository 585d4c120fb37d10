// Any bytes as APSet.ini beside the program: the start-up's reading of its four keys, and the
// reader's promise that names compare without regard to case.
#include "app/AppConfig.h"
#include "app/PrivateProfile.h"
#include "fuzz/common/FuzzSupport.h"
#include "fuzz/common/ScratchFile.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static ScratchFile ini("APSet.ini");
    ini.write(data, size);

    AppConfig &config = AppConfig::instance();
    config.readIniFile(ini.folder().string());

    const PrivateProfile profile(ini.path().string());
    const uint32_t debug = profile.readInt("Config", "debug", 0);
    FuzzSupport::check(config.debug == (debug != 0), "debug is on exactly for a non-zero value");
    FuzzSupport::check(profile.readInt("CONFIG", "DEBUG", 0) == debug
            && profile.readInt("config", "Debug", 0) == debug,
        "section and key names compare without regard to case");
    return 0;
}
