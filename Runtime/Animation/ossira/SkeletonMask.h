/*
 * Pairs path hashes with float weights in a counted element array; a default mask has count zero,
 * so check m_Count before reading elements.
 */
#pragma once

#include "Runtime/Animation/ossira/ValueArray.h"

namespace ossira
{
namespace skeleton
{
struct SkeletonMaskElement
{
    OSSIRA_BLOB_RECORD("SkeletonMaskElement")
    UInt32 m_PathHash = 0;
    float m_Weight = 0.0f;
};

struct SkeletonMask
{
    OSSIRA_BLOB_RECORD("SkeletonMask")
    UInt32 m_Count = 0;
    OffsetPtr<SkeletonMaskElement> m_Data;
};
} // namespace skeleton
} // namespace ossira
