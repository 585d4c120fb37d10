// The fuzz input reader.
#include "fuzz/common/InputBytes.h"

#include <algorithm>
#include <cstring>

InputBytes::InputBytes(const uint8_t *data, size_t size)
    : m_data(data)
    , m_size(size)
{
}

// Past the end it returns 0 and does not advance.
uint8_t InputBytes::byte()
{
    return m_offset < m_size ? m_data[m_offset++] : 0;
}

uint16_t InputBytes::word()
{
    const uint8_t low = byte();
    // low is read in its own statement first, so the bytes 0x34 0x12 give 0x1234.
    return static_cast<uint16_t>(low | byte() << 8);
}

void InputBytes::fill(uint8_t *out, size_t count)
{
    // m_offset never passes m_size, so this subtraction cannot wrap.
    const size_t available = std::min(count, m_size - m_offset);
    if (available > 0)
        std::memcpy(out, m_data + m_offset, available);
    std::memset(out + available, 0, count - available);
    m_offset += available;
}

std::string InputBytes::text(size_t count)
{
    const size_t available = std::min(count, m_size - m_offset);
    std::string taken(reinterpret_cast<const char *>(m_data + m_offset), available);
    m_offset += available;
    return taken;
}

// Leaves the offset at the end, so every later read gives zeros or empty text.
std::string InputBytes::rest()
{
    return text(m_size - m_offset);
}
