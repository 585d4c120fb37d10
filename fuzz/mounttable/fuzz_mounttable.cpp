// The mount table of the Linux volume backend, as the kernel writes it in mountinfo: a mount whose
// root and mount point hold any bytes the kernel allows in a path must read back exactly, and
// whatever follows it in the table, however broken, must be read without harm.
//
// Input, in order: a byte n and n bytes, the mount point's last part (under "/media/user/"); a
// byte m and m bytes, the mounted root (under "/"); then the rest of the table as raw text.
#include "fuzz/common/FuzzSupport.h"
#include "fuzz/common/InputBytes.h"
#include "platform/linux/MountTable.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

namespace {

// A path field as the kernel writes it: space, tab, line end and backslash as "\ooo".
std::string escaped(const std::string &path)
{
    std::string field;
    for (const char c : path) {
        if (c == ' ' || c == '\t' || c == '\n' || c == '\\') {
            char octal[5];
            std::snprintf(octal, sizeof octal, "\\%03o", static_cast<unsigned char>(c));
            field += octal;
        } else {
            field += c;
        }
    }
    return field;
}

// A path holds no zero byte.
std::string pathPart(InputBytes &input)
{
    std::string part = input.text(input.byte());
    std::replace(part.begin(), part.end(), '\0', '_');
    return part;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    InputBytes input(data, size);
    const std::string mountPoint = "/media/user/" + pathPart(input);
    const std::string root = "/" + pathPart(input);
    const std::string rest = input.rest();

    const std::string text = "36 35 8:17 " + escaped(root) + " " + escaped(mountPoint)
        + " rw,nosuid,nodev,relatime shared:98 - vfat /dev/sdb1 rw,uid=1000\n" + rest;
    const MountTable table = MountTable::parse(text);

    FuzzSupport::check(!table.mounts().empty(), "the written mount is read");
    const MountTable::Mount &first = table.mounts().front();
    FuzzSupport::check(first.deviceNumber == "8:17", "the device number");
    FuzzSupport::check(first.root == root, "the root reads back as written");
    FuzzSupport::check(first.mountPoint == mountPoint, "the mount point reads back as written");
    FuzzSupport::check(first.fileSystem == "vfat", "the file system type");

    // The written line, then the rest's lines.
    const size_t lines = 2 + static_cast<size_t>(std::count(rest.begin(), rest.end(), '\n'));
    FuzzSupport::check(table.mounts().size() <= lines, "at most one mount a line");
    for (const MountTable::Mount &mount : table.mounts()) {
        FuzzSupport::check(!mount.deviceNumber.empty() && !mount.fileSystem.empty(),
            "every mount has a device number and a type");
        const MountTable::Mount *found = table.find(mount.deviceNumber);
        FuzzSupport::check(
            found && found->deviceNumber == mount.deviceNumber, "every mount's device is found");
    }
    return 0;
}
