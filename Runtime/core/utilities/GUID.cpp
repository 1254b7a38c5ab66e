#include "Runtime/core/utilities/GUID.h"

#include <cerrno>
#include <cstring>
#include <random>
#include <sys/random.h>

namespace
{
// Fills the buffer from the kernel's random source; falls back to the C++
// random device (its own source) if that source is unavailable.
void FillRandom(UInt8* out, size_t length)
{
    size_t filled = 0;
    while (filled < length)
    {
        ssize_t n = getrandom(out + filled, length - filled, 0);
        if (n > 0)
        {
            filled += static_cast<size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        break;
    }
    if (filled == length)
        return;
    std::random_device device;
    for (; filled < length; ++filled)
        out[filled] = static_cast<UInt8>(device());
}
} // namespace

GUID NewGuid()
{
    UInt8 bytes[16];
    FillRandom(bytes, sizeof(bytes));
    // The layout of a random UUID: version 4, variant 10xx.
    bytes[6] = static_cast<UInt8>((bytes[6] & 0x0F) | 0x40);
    bytes[8] = static_cast<UInt8>((bytes[8] & 0x3F) | 0x80);
    GUID guid;
    memcpy(guid.data, bytes, sizeof(bytes));
    return guid;
}

core::string GuidToString(const GUID& guid)
{
    static const char kHexDigits[] = "0123456789abcdef";
    core::string r(kMemString);
    r.resize_uninitialized(32);
    char* out = r.data();
    for (int word = 0; word < 4; ++word)
    {
        UInt32 value = guid.data[word];
        for (int nibble = 0; nibble < 8; ++nibble)
            *out++ = kHexDigits[(value >> (4 * nibble)) & 15];
    }
    return r;
}
