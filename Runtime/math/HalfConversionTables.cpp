#include "Runtime/math/HalfConversionTables.h"

namespace
{
constexpr UInt32 HalfToFloatBits(UInt32 h)
{
    const UInt32 s = (h >> 15) & 1, e = (h >> 10) & 0x1F;
    UInt32 m = h & 0x3FF;
    if (e == 31)
        return s << 31 | 0x7F800000u | m << 13;
    if (e != 0)
        return s << 31 | (e + 112) << 23 | m << 13;
    if (m == 0)
        return s << 31;
    UInt32 k = 0;
    while ((m & 0x400) == 0)
    {
        m <<= 1;
        ++k;
    }
    return s << 31 | (113 - k) << 23 | (m & 0x3FF) << 13;
}

constexpr UInt16 FloatToHalfExponentEntry(UInt32 i)
{
    const UInt32 exponent = i & 0xFF;
    if (exponent >= 113 && exponent <= 141)
        return static_cast<UInt16>((exponent - 112) << 10 | ((i & 0x100) ? 0x8000 : 0));
    return 0;
}

// The tables are computed by the compiler and kept read-only in the program:
// filling 256 KiB at start-up cost the process's start fresh pages for
// tables most runs never read.
struct HalfConversionData
{
    UInt32 halfToFloat[65536];
    UInt16 floatToHalfExponent[512];
};

constexpr HalfConversionData MakeHalfTables()
{
    HalfConversionData tables{};
    for (UInt32 h = 0; h < 65536; ++h)
        tables.halfToFloat[h] = HalfToFloatBits(h);
    for (UInt32 i = 0; i < 512; ++i)
        tables.floatToHalfExponent[i] = FloatToHalfExponentEntry(i);
    return tables;
}

constexpr HalfConversionData kHalfTables = MakeHalfTables();
} // namespace

const UInt32* gHalfToFloatTable = kHalfTables.halfToFloat;
const UInt16* gFloatToHalfExponentTable = kHalfTables.floatToHalfExponent;
bool gHalfTablesInitialized = true;

void InitHalfTables()
{
    gHalfTablesInitialized = true;
}

UInt16 FloatToHalfSlow(UInt32 floatBits)
{
    const UInt32 s = (floatBits >> 16) & 0x8000;
    int exponent = static_cast<int>((floatBits >> 23) & 0xFF);
    UInt32 mantissa = floatBits & 0x007FFFFF;
    if (exponent <= 112)
    {
        // Too small for a half subnormal: plain zero, whatever the sign.
        if (exponent < 102)
            return 0;
        mantissa = (mantissa | 0x00800000) >> (113 - exponent);
        if (mantissa & 0x1000)
            mantissa += 0x2000;
        return static_cast<UInt16>(s | (mantissa >> 13));
    }
    if (exponent == 255)
        return static_cast<UInt16>(s | 0x7C00 | (mantissa >> 13));
    if (mantissa & 0x1000)
    {
        mantissa += 0x2000;
        if (mantissa & 0x00800000)
        {
            mantissa = 0;
            ++exponent;
        }
    }
    if (exponent - 112 >= 31)
    {
        // Raise the floating-point overflow flag as a hardware conversion would.
        volatile float f = 1e10f;
        for (int i = 0; i < 10; ++i)
            f = f * f;
        return static_cast<UInt16>(s | 0x7C00);
    }
    return static_cast<UInt16>(s | (exponent - 112) << 10 | (mantissa >> 13));
}
