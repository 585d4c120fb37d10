// Takes a fuzz input apart front to back in a fixed layout, so that a seed file can be written
// by hand field after field. Past the end every field reads as zeros, so every input is whole.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

class InputBytes
{
public:
    InputBytes(const uint8_t *data, size_t size);

    uint8_t byte();
    // Two bytes, the lower first.
    uint16_t word();
    // Fills count bytes, with zeros once the input runs out.
    void fill(uint8_t *out, size_t count);
    // Up to count bytes as text: shorter when the input runs out.
    std::string text(size_t count);
    // Everything not taken yet.
    std::string rest();

private:
    const uint8_t *m_data;
    size_t m_size;
    size_t m_offset = 0;
};
