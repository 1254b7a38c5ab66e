#include "Runtime/math/FloatToHalfTables.h"

#include "Runtime/core/init/InitCleanupRegistry.h"

UInt16 FloatToHalfTables::baseTable[256];
UInt8 FloatToHalfTables::shiftTable[256];

void FloatToHalfTables::Init()
{
    for (int e = 0; e < 256; ++e)
    {
        const int E = e - 127;
        if (E < -24)
        {
            // Too small even for a half subnormal.
            baseTable[e] = 0;
            shiftTable[e] = 24;
        }
        else if (E <= -15)
        {
            // Half subnormals: the implicit one moves into the mantissa.
            baseTable[e] = static_cast<UInt16>(0x0400 >> (-E - 14));
            shiftTable[e] = static_cast<UInt8>(-E - 1);
        }
        else if (E <= 15)
        {
            baseTable[e] = static_cast<UInt16>((E + 15) << 10);
            shiftTable[e] = 13;
        }
        else if (E < 128)
        {
            // Overflow becomes infinity.
            baseTable[e] = 0x7C00;
            shiftTable[e] = 24;
        }
        else
        {
            // Infinity and not-a-number keep their top mantissa bits.
            baseTable[e] = 0x7C00;
            shiftTable[e] = 13;
        }
    }
}

namespace
{
void InitFloatToHalfTables(void*)
{
    FloatToHalfTables::Init();
}

InitCleanupRegistration gFloatToHalfTablesRegistration(InitFloatToHalfTables, nullptr, 0, nullptr);
} // namespace
