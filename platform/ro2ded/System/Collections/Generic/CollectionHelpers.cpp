/*
 * Picks array sizes for the hashed collections: the smallest listed prime that fits, or past the
 * list the next prime found by trial division.
 */
#include "platform/ro2ded/System/Collections/Generic/CollectionHelpers.h"

namespace ro2ded
{
namespace
{
bool IsPrime(int32_t candidate)
{
    if ((candidate & 1) == 0)
        return candidate == 2;
    // The square is taken in 64 bits: for candidates near the top of the range divisor reaches
    // 46341, whose square no longer fits int32_t.
    for (int32_t divisor = 3; static_cast<int64_t>(divisor) * divisor <= candidate; divisor += 2)
    {
        if (candidate % divisor == 0)
            return false;
    }
    return true;
}
} // namespace

int32_t GetHashPrime(int32_t min)
{
    static const int32_t kPrimes[] = {3,     7,     11,    17,    23,     29,     37,     47,     59,     71,    89,
                                      107,   131,   163,   197,   239,    293,    353,    431,    521,    631,   761,
                                      919,   1103,  1327,  1597,  1931,   2333,   2801,   3371,   4049,   4861,  5839,
                                      7013,  8419,  10103, 12143, 14591,  17519,  21023,  25229,  30293,  36353, 43627,
                                      52361, 62851, 75431, 90523, 108631, 130363, 156437, 187751, 225307, 270371};
    for (int32_t prime : kPrimes)
    {
        if (prime >= min)
            return prime;
    }
    // Setting the low bit makes the start odd, so steps of 2 skip even numbers: 270372 starts at
    // 270373.
    for (int32_t candidate = min | 1; candidate < 0x7FFFFFFF; candidate += 2)
    {
        if (IsPrime(candidate))
            return candidate;
    }
    RaiseOverflowException();
}
} // namespace ro2ded
