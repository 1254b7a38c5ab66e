#pragma once

#include "Runtime/Animation/ossira/BlobCopy.h"
#include "Runtime/Animation/ossira/ValueArray.h"

namespace ossira
{
// The per-instance state of an avatar's evaluation (root, feet and pivot),
// laid out as snapshots store it. It holds no pointers, so a snapshot is the
// record alone and one buffer of its size serves every later frame.
struct alignas(16) AvatarMemory
{
    OSSIRA_BLOB_RECORD("AvatarMemory")
    math::xform m_AvatarX;
    math::xform m_LeftFootX;
    math::xform m_RightFootX;
    math::float4 m_Pivot = math::float4(0.0f, 0.0f, 0.0f, 0.0f);
    float m_PivotWeight = 0.0f;
    bool m_FirstEval = false;
    bool m_SkeletonPoseOutputReady = false;
};

template <class TransferFunction> void AvatarMemory::Transfer(TransferFunction& transfer)
{
    TRANSFER(m_AvatarX);
    TRANSFER(m_LeftFootX);
    TRANSFER(m_RightFootX);
    TRANSFER(m_Pivot);
    TRANSFER(m_PivotWeight);
    TRANSFER(m_FirstEval);
    TRANSFER(m_SkeletonPoseOutputReady);
}

// A snapshot in destination (null when it refuses); size gets its length.
inline AvatarMemory* CopyAvatarMemory(AvatarMemory& memory, memory::Allocator& destination, UInt32& size)
{
    return CopyBlob(memory, destination, size);
}
} // namespace ossira
