// The kernel's table of mounts in the mountinfo format (/proc/self/mountinfo): for each mount the
// device's number, the part of its file system mounted, where, and the file system's type.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

class MountTable
{
public:
    struct Mount
    {
        std::string deviceNumber; // "major:minor"
        std::string root; // the part of the file system mounted, "/" for all of it
        std::filesystem::path mountPoint;
        std::string fileSystem;
    };

    // The table in that file; empty when it cannot be read.
    static MountTable read(const std::filesystem::path &mountInfo);
    // The table in that text, one mount a line; lines that do not hold a mount are skipped.
    static MountTable parse(const std::string &text);

    const std::vector<Mount> &mounts() const { return m_mounts; }
    // The mount of the device with that number, the whole file system's before a part's; null
    // when it is not mounted.
    const Mount *find(const std::string &deviceNumber) const;

    // A path field as the kernel writes it, with space, tab, line end and backslash as "\ooo",
    // read back.
    static std::string unescape(const std::string &field);

private:
    std::vector<Mount> m_mounts;
};
