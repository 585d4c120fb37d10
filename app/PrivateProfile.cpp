// The private-profile reader: a line scanner over the whole file, no state kept between calls.
#include "app/PrivateProfile.h"

#include <fstream>
#include <iterator>

namespace {

bool isBlank(char c)
{
    // Tab, CR, LF, every other control byte and space count as blank; bytes from 0x80 up do not,
    // because of the unsigned cast.
    return static_cast<unsigned char>(c) <= ' ';
}

std::string trimmed(const std::string &text)
{
    size_t begin = 0;
    size_t end = text.size();
    while (begin < end && isBlank(text[begin]))
        ++begin;
    while (end > begin && isBlank(text[end - 1]))
        --end;
    return text.substr(begin, end - begin);
}

// Only ASCII letters fold, so "Config" matches "CONFIG" but not "Configs".
bool sameName(const std::string &a, const std::string &b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i]))
            return false;
    }
    return true;
}

int digitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'Z')
        return c - 'A' + 10;
    // 99 is above every base, so any byte that is not a letter or digit ends the digits.
    return 99;
}

} // namespace

PrivateProfile::PrivateProfile(const std::string &path)
{
    // A file that cannot be opened leaves m_text empty, and every read then returns nothing.
    // Binary mode keeps CR bytes, which the line splitter treats as line ends.
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return;
    std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    static const std::string byteOrderMark = "\xEF\xBB\xBF";
    // A UTF-8 byte order mark is stripped, so that a first line "[Config]" does not fail to start
    // with '['.
    if (text.compare(0, byteOrderMark.size(), byteOrderMark) == 0)
        text.erase(0, byteOrderMark.size());
    m_text = std::move(text);
}

std::optional<std::string> PrivateProfile::readString(
    const std::string &section, const std::string &key) const
{
    if (!m_text)
        return std::nullopt;

    bool inSection = false;
    size_t lineStart = 0;
    const std::string &text = *m_text;
    // The <= also reads a last line that has no newline; for "a\n" it reads "a", then an empty
    // line at 2, then stops at 3. CRLF yields empty lines between, which are skipped.
    while (lineStart <= text.size()) {
        size_t lineEnd = text.find_first_of("\r\n", lineStart);
        if (lineEnd == std::string::npos)
            lineEnd = text.size();
        const std::string line = trimmed(text.substr(lineStart, lineEnd - lineStart));
        lineStart = lineEnd + 1;

        if (line.empty() || line[0] == ';')
            continue;
        if (line[0] == '[') {
            // For "[Config] x" the bracket is at 7 and the name is "Config"; text after it is
            // ignored, and a line without ']' is skipped.
            const size_t close = line.rfind(']');
            if (close == std::string::npos)
                continue;
            // Inside a matching section, the next header of any name ends the search.
            if (inSection)
                return std::nullopt; // only the first section of the name is searched
            inSection = sameName(trimmed(line.substr(1, close - 1)), section);
            continue;
        }
        if (!inSection)
            continue;
        const size_t equals = line.find('=');
        // Without '=', the whole line is the key, so a bare "debug" line matches and then yields
        // no value.
        if (!sameName(trimmed(line.substr(0, equals)), key))
            continue;
        if (equals == std::string::npos)
            return std::nullopt;
        std::string value = trimmed(line.substr(equals + 1));
        // "\"30\"" gives 30; a single quote character, or mismatched quotes, is kept.
        if (value.size() >= 2 && (value[0] == '"' || value[0] == '\'') && value.back() == value[0])
            value = value.substr(1, value.size() - 2);
        return value;
    }
    return std::nullopt;
}

uint32_t PrivateProfile::readInt(
    const std::string &section, const std::string &key, int defaultValue) const
{
    const std::optional<std::string> value = readString(section, key);
    if (!value || value->empty())
        return static_cast<uint32_t>(defaultValue);
    return parseInteger(*value);
}

uint32_t PrivateProfile::parseInteger(const std::string &text)
{
    size_t i = 0;
    while (i < text.size() && isBlank(text[i]))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
        negative = text[i] == '-';
        ++i;
    }
    uint32_t base = 10;
    // Only lowercase prefixes count: "0X10" stays decimal and reads 0, because 'X' is worth 33.
    if (i + 1 < text.size() && text[i] == '0') {
        switch (text[i + 1]) {
        case 'x':
            base = 16;
            break;
        case 'o':
            base = 8;
            break;
        case 'b':
            base = 2;
            break;
        default:
            break;
        }
        if (base != 10)
            i += 2;
    }
    uint32_t value = 0;
    for (; i < text.size(); ++i) {
        const int digit = digitValue(text[i]);
        // "12a" reads 12, and "0x1F" reads 31.
        if (digit >= static_cast<int>(base))
            break;
        // Overflow wraps: "4294967297" reads 1.
        value = value * base + static_cast<uint32_t>(digit);
    }
    // "-5" gives 4294967291, which is -5 once cast to int32_t.
    return negative ? 0u - value : value;
}
