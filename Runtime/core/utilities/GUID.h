#pragma once

#include "Runtime/core/Types.h"
#include "Runtime/core/strings/CoreString.h"

// A 128-bit identifier: four 32-bit words, serialized as "data[0]" to "data[3]".
struct GUID
{
    UInt32 data[4];

    constexpr GUID() : data{0, 0, 0, 0} {}
    constexpr GUID(UInt32 a, UInt32 b, UInt32 c, UInt32 d) : data{a, b, c, d} {}

    bool IsValid() const { return (data[0] | data[1] | data[2] | data[3]) != 0; }

    friend constexpr bool operator==(const GUID& a, const GUID& b)
    {
        return a.data[0] == b.data[0] && a.data[1] == b.data[1] && a.data[2] == b.data[2] && a.data[3] == b.data[3];
    }
    friend constexpr bool operator<(const GUID& a, const GUID& b)
    {
        for (int i = 0; i < 4; ++i)
        {
            if (a.data[i] != b.data[i])
                return a.data[i] < b.data[i];
        }
        return false;
    }
};

static_assert(sizeof(GUID) == 16, "GUID is 16 bytes");

// A fresh random (version 4) identifier.
GUID NewGuid();

// 32 lower-case hexadecimal characters, 8 per word in word order, each word
// written least significant nibble first.
core::string GuidToString(const GUID& guid);
