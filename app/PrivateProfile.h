// Reads integers from an INI file the way the Windows private-profile reader does, so that an
// APSet.ini written for the Windows build means the same here. Never writes the file.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

class PrivateProfile
{
public:
    explicit PrivateProfile(const std::string &path);

    // The key's value as an integer, or defaultValue when the file, the section or the key is
    // missing or the value is empty. Names compare without regard to case; only the first
    // section of a name is searched and the first occurrence of a key in it wins.
    uint32_t readInt(const std::string &section, const std::string &key, int defaultValue) const;

    // The key's value, trimmed and with one pair of matching surrounding quotes removed.
    std::optional<std::string> readString(const std::string &section, const std::string &key) const;

    // Decimal, or 0x / 0o / 0b after an optional sign; digits up to the first one that does
    // not fit; wraps modulo 2^32.
    static uint32_t parseInteger(const std::string &text);

private:
    std::optional<std::string> m_text;
};
