#pragma once

#include <cstddef>

#include "Runtime/core/Types.h"

// The reflected CRC-32 with polynomial 0xEDB88320 (zlib, IEEE 802.3), in three
// steps so that data can be checksummed piece by piece:
//   crc = CRC32Begin(); crc = CRC32Update(crc, data, length) ...; CRC32End(crc)
inline UInt32 CRC32Begin()
{
    return 0xFFFFFFFFu;
}
UInt32 CRC32Update(UInt32 crc, const void* data, size_t length);
inline UInt32 CRC32End(UInt32 crc)
{
    return ~crc;
}
