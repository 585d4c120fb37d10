// The media subtypes the capture path knows by name, in the Guid's memory order. Four-character
// code subtypes carry their code in the first 32 bits, so an unknown one can still be named by
// them.
#pragma once

#include "platform/Guid.h"

#include <cstdint>

inline constexpr Guid GUID_NULL {};

// The subtype for a four-character code such as 'MJPG'.
constexpr Guid fourccSubtype(char a, char b, char c, char d)
{
    return Guid {{static_cast<uint8_t>(a), static_cast<uint8_t>(b), static_cast<uint8_t>(c),
        static_cast<uint8_t>(d), 0x00, 0x00, 0x10, 0x00, 0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B,
        0x71}};
}

// The first 32 bits of a subtype as a number (little-endian, as the platform stores them).
constexpr uint32_t subtypeFirstBits(const Guid &subtype)
{
    return static_cast<uint32_t>(subtype.bytes[0]) | static_cast<uint32_t>(subtype.bytes[1]) << 8
        | static_cast<uint32_t>(subtype.bytes[2]) << 16
        | static_cast<uint32_t>(subtype.bytes[3]) << 24;
}

inline constexpr Guid MEDIASUBTYPE_YUY2 = fourccSubtype('Y', 'U', 'Y', '2');
inline constexpr Guid MEDIASUBTYPE_MJPG = fourccSubtype('M', 'J', 'P', 'G');
inline constexpr Guid MEDIASUBTYPE_H264 = fourccSubtype('H', '2', '6', '4');
inline constexpr Guid MEDIASUBTYPE_IYUV = fourccSubtype('I', 'Y', 'U', 'V');
inline constexpr Guid MEDIASUBTYPE_I420 = fourccSubtype('I', '4', '2', '0');
// {E436EB7C-524F-11CE-9F53-0020AF0BA770} and its two neighbours.
inline constexpr Guid MEDIASUBTYPE_RGB555 {{0x7C, 0xEB, 0x36, 0xE4, 0x4F, 0x52, 0xCE, 0x11, 0x9F,
    0x53, 0x00, 0x20, 0xAF, 0x0B, 0xA7, 0x70}};
inline constexpr Guid MEDIASUBTYPE_RGB24 {{0x7D, 0xEB, 0x36, 0xE4, 0x4F, 0x52, 0xCE, 0x11, 0x9F,
    0x53, 0x00, 0x20, 0xAF, 0x0B, 0xA7, 0x70}};
inline constexpr Guid MEDIASUBTYPE_RGB32 {{0x7E, 0xEB, 0x36, 0xE4, 0x4F, 0x52, 0xCE, 0x11, 0x9F,
    0x53, 0x00, 0x20, 0xAF, 0x0B, 0xA7, 0x70}};
