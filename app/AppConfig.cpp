// Process-wide configuration and its one reader.
#include "app/AppConfig.h"

#include "app/Log.h"
#include "app/PrivateProfile.h"

#include <cstdint>
#include <cstring>

AppConfig &AppConfig::instance()
{
    // Allocated on the heap and never deleted, so no destructor runs at exit; the function-local
    // static is set up once even when threads race to the first call.
    static AppConfig *config = new AppConfig;
    return *config;
}

void AppConfig::readIniFile(const std::string &directory)
{
    const std::string path = directory + "/APSet.ini";
    Log::printf("iniFilePath: %s\n", path.c_str());

    const PrivateProfile ini(path);
    // A missing file, section or key, or an empty value, reads as 0; the unsigned result is cast
    // back, so "-1" in the file becomes -1 here.
    auto readKey
        = [&ini](const char *key) { return static_cast<int32_t>(ini.readInt("Config", key, 0)); };
    debug = readKey("debug") != 0;
    defaultWidth = readKey("defaultWidth");
    defaultHeight = readKey("defaultHeight");
    defaultFps = readKey("defaultFps");
    Log::printf("debugMode: %d\n", debug ? 1 : 0);
}

void AppConfig::setDeviceName(const char *name)
{
    // memcpy from a null source is undefined even for no bytes.
    const size_t length = name ? strnlen(name, DeviceNameSize - 1) : 0;
    if (length > 0)
        std::memcpy(deviceName, name, length);
    // strnlen caps the length at 49, so a 60-character name keeps its first 49 and the terminator
    // lands in the last slot, index 49.
    deviceName[length] = '\0';
}
