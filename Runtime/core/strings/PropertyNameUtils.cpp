#include "Runtime/core/strings/PropertyNameUtils.h"

#include <cstring>

#include "Runtime/core/hash/CRC32.h"
#include "Runtime/core/memory/MemorySystem.h"
#include "Runtime/core/text/UTFConversion.h"

namespace
{
// Names up to this many units are converted on the stack.
constexpr size_t kStackUnits = 256;
} // namespace

SInt32 PropertyNameFromString(const char16_t* chars, SInt32 length)
{
    if (chars == nullptr)
        return 0;
    size_t count = length > 0 ? static_cast<size_t>(length) : 0;
    bool ascii = true;
    for (size_t i = 0; i < count && ascii; ++i)
        ascii = chars[i] < 128;

    UInt32 crc = CRC32Begin();
    if (ascii)
    {
        // The UTF-8 form of ASCII is the low byte of each unit.
        UInt8 bytes[kStackUnits];
        for (size_t done = 0; done < count;)
        {
            size_t n = count - done < kStackUnits ? count - done : kStackUnits;
            for (size_t i = 0; i < n; ++i)
                bytes[i] = static_cast<UInt8>(chars[done + i]);
            crc = CRC32Update(crc, bytes, n);
            done += n;
        }
        return static_cast<SInt32>(CRC32End(crc));
    }

    char stackBuffer[kStackUnits * 4];
    char* utf8 =
        count <= kStackUnits ? stackBuffer : static_cast<char*>(AllocateWithLabel(count * 4, 16, kMemTempAlloc));
    // Out of memory (the allocator reported it): converted piecewise on the
    // stack, never splitting a surrogate pair, so the bytes and the id are
    // the same.
    if (utf8 == nullptr)
    {
        for (size_t done = 0; done < count;)
        {
            size_t n = count - done < kStackUnits ? count - done : kStackUnits;
            if (done + n < count && chars[done + n - 1] >= 0xD800 && chars[done + n - 1] <= 0xDBFF)
                --n;
            size_t pieceLength = 0;
            UTF16ToUTF8(chars + done, n, stackBuffer, pieceLength);
            const size_t used = strnlen(stackBuffer, pieceLength);
            crc = CRC32Update(crc, stackBuffer, used);
            if (used < pieceLength)
                break;
            done += n;
        }
        return static_cast<SInt32>(CRC32End(crc));
    }
    // The UTF-8 form is taken as the engine's C text: up to its first zero.
    size_t utf8Length = 0;
    UTF16ToUTF8(chars, count, utf8, utf8Length);
    crc = CRC32Update(crc, utf8, strnlen(utf8, utf8Length));
    if (utf8 != stackBuffer)
        FreeWithLabel(utf8, kMemTempAlloc);
    return static_cast<SInt32>(CRC32End(crc));
}
