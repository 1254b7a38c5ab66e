/*
 * Keeps one file-local generator, seeded during static initialisation, and hands out a mutable
 * reference, so that all callers advance the same sequence.
 */
#include "Runtime/math/XorshiftRandom.h"

#include <ctime>

namespace
{
XorshiftRandom SeedFromCalendarTime()
{
    XorshiftRandom random;
    random.Seed(static_cast<UInt32>(std::time(nullptr)));
    return random;
}

XorshiftRandom gScriptingRandom = SeedFromCalendarTime();
} // namespace

XorshiftRandom& GetScriptingRandom()
{
    return gScriptingRandom;
}
