#include "Runtime/core/hash/CRC32.h"

#include <zlib.h>

// zlib computes the same CRC several bytes a step; it takes and returns the
// finished value (the register inverted), so the running register is inverted
// on the way in and out.
UInt32 CRC32Update(UInt32 crc, const void* data, size_t length)
{
    if (length == 0)
        return crc;
    return ~static_cast<UInt32>(crc32_z(~crc, static_cast<const Bytef*>(data), length));
}
