#pragma once

#include "Runtime/core/hash/Hash128.h"
#include "Runtime/core/strings/CoreString.h"

// Writes 2 x length lower-case hexadecimal characters, high nibble first; no
// terminator.
void BytesToHexString(const void* data, size_t length, char* out);
// Reads 2 x length characters into length bytes, high nibble first. The
// characters are not validated: '0'-'9' are 0-9, 'A'-'Z' are c - 55 and
// anything above 'Z' is c - 87 (so 'a'-'f' are 10-15).
void HexStringToBytes(const char* text, size_t length, void* out);

// 32 lower-case hexadecimal characters, two per byte in memory order.
core::string Hash128ToString(const Hash128& hash);
// The 16 bytes that four 32-bit words occupy in memory (little-endian words).
core::string Hash128ToString(UInt32 a, UInt32 b, UInt32 c, UInt32 d);
// Byte i (i < min(length / 2, 16)) from characters 2i and 2i + 1; characters
// that are not hexadecimal digits count as 0, the rest of the hash stays 0.
Hash128 StringToHash128(const char* text, size_t length);
inline Hash128 StringToHash128(const core::string& text)
{
    return StringToHash128(text.data(), text.size());
}
