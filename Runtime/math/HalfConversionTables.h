#pragma once

#include "Runtime/core/Types.h"
#include "Runtime/math/MathUtility.h"

// Rounding half-float conversion through two tables computed at compile time
// (read-only data, ready before any code runs): 65536 float bit patterns
// indexed by the half, and 512 half sign-and-exponent words indexed by the
// float's sign and exponent (0 where the fast path does not apply). The pixel
// converters read them through the two pointers.
extern const UInt32* gHalfToFloatTable;
extern const UInt16* gFloatToHalfExponentTable;
extern bool gHalfTablesInitialized;

void InitHalfTables();

// Rounds half up; the cases the exponent table leaves out (subnormal and
// out-of-range results, infinity, not-a-number).
UInt16 FloatToHalfSlow(UInt32 floatBits);

inline UInt16 FloatToHalfFast(float f)
{
    const UInt32 bits = FloatBits(f);
    const UInt16 e = gFloatToHalfExponentTable[bits >> 23];
    if (e != 0)
        return static_cast<UInt16>(e + (((bits & 0x007FFFFFu) + 0x1000u) >> 13));
    return FloatToHalfSlow(bits);
}

inline float HalfToFloatFast(UInt16 half)
{
    return BitsToFloat(gHalfToFloatTable[half]);
}
