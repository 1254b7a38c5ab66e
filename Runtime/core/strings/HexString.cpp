/*
 * Converts between raw bytes and hexadecimal text, with each byte as two characters. Hash printing
 * goes through one helper that sizes a string and lets the raw writer fill it. Reading has two
 * digit decoders: an unchecked one for plain byte buffers and a tolerant one for hashes.
 */
#include "Runtime/core/strings/HexString.h"

#include <cstring>

namespace
{
const char kHexDigits[] = "0123456789abcdef";

inline UInt8 HexDigitValueUnchecked(char c)
{
    // Relies on the ASCII order of digits, capitals, small letters, so two comparisons suffice:
    // 'B' is 66 - 55 = 11 and 'b' is 98 - 87 = 11.
    if (c <= '9')
        return static_cast<UInt8>(c - '0');
    if (c <= 'Z')
        return static_cast<UInt8>(c - 55);
    return static_cast<UInt8>(c - 87);
}

inline UInt8 HexDigitValueOrZero(char c)
{
    if (c >= '0' && c <= '9')
        return static_cast<UInt8>(c - '0');
    if (c >= 'a' && c <= 'f')
        return static_cast<UInt8>(c - 'a' + 10);
    if (c >= 'A' && c <= 'F')
        return static_cast<UInt8>(c - 'A' + 10);
    return 0;
}

core::string BytesToHexText(const UInt8* bytes, size_t length)
{
    core::string r(kMemString);
    // Sizing comes first because it may move the text to the heap; it also sets the terminator,
    // which the writer below leaves alone.
    r.resize_uninitialized(length * 2);
    BytesToHexString(bytes, length, r.data());
    return r;
}
} // namespace

void BytesToHexString(const void* data, size_t length, char* out)
{
    const UInt8* bytes = static_cast<const UInt8*>(data);
    for (size_t i = 0; i < length; ++i)
    {
        out[2 * i] = kHexDigits[bytes[i] >> 4];
        out[2 * i + 1] = kHexDigits[bytes[i] & 15];
    }
}

void HexStringToBytes(const char* text, size_t length, void* out)
{
    UInt8* bytes = static_cast<UInt8*>(out);
    for (size_t i = 0; i < length; ++i)
        bytes[i] =
            static_cast<UInt8>((HexDigitValueUnchecked(text[2 * i]) << 4) | HexDigitValueUnchecked(text[2 * i + 1]));
}

core::string Hash128ToString(const Hash128& hash)
{
    return BytesToHexText(hash.GetBytes(), sizeof(Hash128));
}

core::string Hash128ToString(UInt32 a, UInt32 b, UInt32 c, UInt32 d)
{
    const UInt32 words[4] = {a, b, c, d};
    UInt8 bytes[16];
    // Copies the words as they lie in memory, so on a little-endian machine 0x01020304 prints as
    // "04030201".
    memcpy(bytes, words, sizeof(bytes));
    return BytesToHexText(bytes, sizeof(bytes));
}

Hash128 StringToHash128(const char* text, size_t length)
{
    Hash128 hash;
    UInt8* bytes = hash.GetBytes();
    size_t count = length / 2;
    // Keeps the writes inside the hash: characters after the 32nd are ignored. The halving above
    // also drops an odd last character.
    if (count > sizeof(Hash128))
        count = sizeof(Hash128);
    for (size_t i = 0; i < count; ++i)
        bytes[i] = static_cast<UInt8>(16 * HexDigitValueOrZero(text[2 * i]) + HexDigitValueOrZero(text[2 * i + 1]));
    return hash;
}
