#pragma once

#include "Runtime/Animation/ossira/ValueArray.h"

namespace ossira
{
namespace human
{
// Bit k selects pose part k: 0 root, 1-55 body degrees of freedom, 56-59 the
// goals, 60 and 61 the hands, 62-69 the translation degrees of freedom.
struct HumanPoseMask
{
    OSSIRA_BLOB_RECORD("HumanPoseMask")
    UInt32 word0 = 0;
    UInt32 word1 = 0;
    UInt32 word2 = 0;

    bool Test(UInt32 bit) const
    {
        const UInt32 words[3] = {word0, word1, word2};
        return bit < 96 && ((words[bit / 32] >> (bit % 32)) & 1u) != 0;
    }
};
} // namespace human
} // namespace ossira
