// Reading the mountinfo table.
#include "platform/linux/MountTable.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <sstream>

namespace {

// The kernel separates fields with one space and writes the blanks inside a path as escapes,
// except vertical tab, form feed and carriage return, which a path may hold as they are: only a
// space ends a field.
std::vector<std::string> fieldsOf(const std::string &line)
{
    std::vector<std::string> fields;
    size_t at = 0;
    while (at < line.size()) {
        size_t end = line.find(' ', at);
        if (end == std::string::npos)
            end = line.size();
        if (end > at)
            fields.push_back(line.substr(at, end - at));
        at = end + 1;
    }
    return fields;
}

} // namespace

MountTable MountTable::read(const std::filesystem::path &mountInfo)
{
    std::ifstream in(mountInfo);
    return parse(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
}

// Fields: id, parent, major:minor, root, mount point, options, optional fields, "-", type, ...
MountTable MountTable::parse(const std::string &text)
{
    constexpr size_t DeviceNumber = 2;
    constexpr size_t Root = 3;
    constexpr size_t MountPoint = 4;
    constexpr size_t FirstOptional = 6;

    MountTable table;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        const std::vector<std::string> fields = fieldsOf(line);
        const auto separator = std::find(
            fields.begin() + long(std::min(fields.size(), FirstOptional)), fields.end(), "-");
        if (separator == fields.end() || separator + 1 == fields.end())
            continue;
        Mount mount;
        mount.deviceNumber = fields[DeviceNumber];
        mount.root = unescape(fields[Root]);
        mount.mountPoint = unescape(fields[MountPoint]);
        mount.fileSystem = *(separator + 1);
        table.m_mounts.push_back(std::move(mount));
    }
    return table;
}

const MountTable::Mount *MountTable::find(const std::string &deviceNumber) const
{
    const Mount *found = nullptr;
    for (const Mount &mount : m_mounts) {
        if (mount.deviceNumber != deviceNumber)
            continue;
        if (mount.root == "/")
            return &mount;
        if (!found)
            found = &mount;
    }
    return found;
}

std::string MountTable::unescape(const std::string &field)
{
    std::string plain;
    for (size_t i = 0; i < field.size(); ++i) {
        if (field[i] == '\\' && i + 3 < field.size()
            && std::all_of(field.begin() + long(i) + 1, field.begin() + long(i) + 4,
                [](char c) { return c >= '0' && c <= '7'; })) {
            plain += static_cast<char>(std::stoi(field.substr(i + 1, 3), nullptr, 8));
            i += 3;
        } else {
            plain += field[i];
        }
    }
    return plain;
}
