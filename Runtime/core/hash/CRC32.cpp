#include "Runtime/core/hash/CRC32.h"

#include <array>

namespace
{
constexpr std::array<UInt32, 256> MakeCRC32Table()
{
    std::array<UInt32, 256> table{};
    for (UInt32 i = 0; i < 256; ++i)
    {
        UInt32 c = i;
        for (int bit = 0; bit < 8; ++bit)
            c = (c & 1) ? (0xEDB88320u ^ (c >> 1)) : (c >> 1);
        table[i] = c;
    }
    return table;
}

constexpr std::array<UInt32, 256> kCRC32Table = MakeCRC32Table();
} // namespace

UInt32 CRC32Update(UInt32 crc, const void* data, size_t length)
{
    const UInt8* p = static_cast<const UInt8*>(data);
    for (size_t i = 0; i < length; ++i)
        crc = kCRC32Table[(crc ^ p[i]) & 0xFF] ^ (crc >> 8);
    return crc;
}
