// Where the running program lies: its configuration, translation and notice files sit beside it.
#pragma once

#include <string>

class ExecutablePath
{
public:
    // Directory of the running executable, without a trailing separator.
    static std::string directory();

    // The part of a module path before its last '\' or '/'; the whole path if it has neither.
    static std::string directoryOf(const std::string &modulePath);
};
