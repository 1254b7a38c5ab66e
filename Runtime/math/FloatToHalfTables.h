#pragma once

#include "Runtime/core/Types.h"
#include "Runtime/math/MathUtility.h"

// Table-driven float to half-float conversion: a base and a shift per 8-bit
// exponent field. The dropped mantissa bits are cut off, not rounded. The
// tables are filled once at engine initialisation through the init and
// cleanup registry; before that every conversion gives only the sign.
struct FloatToHalfTables
{
    static UInt16 baseTable[256];
    static UInt8 shiftTable[256];

    static void Init();
};

inline UInt16 FloatToHalf(float f)
{
    const UInt32 bits = FloatBits(f);
    const UInt32 exponent = (bits >> 23) & 0xFF;
    const UInt32 mantissa = bits & 0x007FFFFF;
    UInt16 half = static_cast<UInt16>(((bits >> 16) & 0x8000) | FloatToHalfTables::baseTable[exponent] |
                                      (mantissa >> FloatToHalfTables::shiftTable[exponent]));
    // A not-a-number whose mantissa bits all fall below the cut would come out
    // as infinity: keep it a not-a-number.
    if (exponent == 0xFF && mantissa != 0 && (mantissa >> 13) == 0)
        half |= 0x0200;
    return half;
}
