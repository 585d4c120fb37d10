// The executable's directory, read from /proc/self/exe.
#include "app/ExecutablePath.h"

#include <climits>
#include <unistd.h>

std::string ExecutablePath::directory()
{
    char path[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path);
    // readlink does not terminate the path, and a result that fills the whole buffer may be cut
    // short, so that case and any failure fall back to ".".
    if (length <= 0 || length == static_cast<ssize_t>(sizeof path))
        return ".";
    return directoryOf(std::string(path, static_cast<size_t>(length)));
}

std::string ExecutablePath::directoryOf(const std::string &modulePath)
{
    // "/opt/app/bin/prog" gives "/opt/app/bin".
    const size_t separator = modulePath.find_last_of("\\/");
    return separator == std::string::npos ? modulePath : modulePath.substr(0, separator);
}
