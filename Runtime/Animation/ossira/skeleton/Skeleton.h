#pragma once

#include "Runtime/Animation/ossira/OffsetPtr.h"
#include "Runtime/Animation/ossira/ValueArray.h"
#include "Runtime/Animation/ossira/math/float4.h"
#include "Runtime/Animation/ossira/memory/Allocator.h"
#include "Runtime/core/Types.h"

namespace ossira
{
namespace math
{
// Columns 0..2 carry rotation and scale, column 3 the translation.
struct affineX
{
    float4 c0 = float4(1.0f, 0.0f, 0.0f, 0.0f);
    float4 c1 = float4(0.0f, 1.0f, 0.0f, 0.0f);
    float4 c2 = float4(0.0f, 0.0f, 1.0f, 0.0f);
    float4 c3 = float4(0.0f, 0.0f, 0.0f, 0.0f);
};
} // namespace math

struct Node
{
    OSSIRA_BLOB_RECORD("Node")
    SInt32 m_ParentId = -1;
    SInt32 m_AxesId = -1;
};

struct Limit
{
    OSSIRA_BLOB_RECORD("Limit")
    math::float4 m_Min = math::float4(1.0f, 1.0f, 1.0f, 1.0f);
    math::float4 m_Max = math::float4(-1.0f, -1.0f, -1.0f, -1.0f);
};

struct alignas(16) Axes
{
    OSSIRA_BLOB_RECORD("Axes")
    math::float4 m_PreQ = math::float4(0.0f, 0.0f, 0.0f, 1.0f);
    math::float4 m_PostQ = math::float4(0.0f, 0.0f, 0.0f, 1.0f);
    math::float4 m_Sgn = math::float4(1.0f, 1.0f, 1.0f, 1.0f);
    Limit m_Limit;
    float m_Length = 1.0f;
    UInt32 m_Type = 3;
};

struct Skeleton
{
    OSSIRA_BLOB_RECORD("Skeleton")
    UInt32 m_Count = 0;
    OffsetPtr<Node> m_Node;
    OffsetPtr<UInt32> m_ID;
    UInt32 m_AxesCount = 0;
    OffsetPtr<Axes> m_AxesArray;
};

template <typename T> struct SkeletonPoseT
{
    OSSIRA_BLOB_RECORD("SkeletonPose")
    UInt32 m_Count = 0;
    OffsetPtr<T> m_X;
};

typedef SkeletonPoseT<math::xform> SkeletonPose;
typedef SkeletonPoseT<math::affineX> SkeletonAffinePose;

// Transform algebra shared by the pose kernels and the limb solvers.
math::float4 quatMulVec(const math::float4& q, const math::float4& v);
math::float4 quatNormalizeFast(const math::float4& q);
math::xform xformMul(const math::xform& parent, const math::xform& child);
math::xform xformInvMul(const math::xform& parent, const math::xform& global);
math::affineX affineMul(const math::affineX& parent, const math::affineX& child);
math::affineX xformToAffine(const math::xform& x);

Skeleton* CreateSkeleton(UInt32 nodeCount, UInt32 axesCount, memory::Allocator& allocator);
void DestroySkeleton(Skeleton* skeleton, memory::Allocator& allocator);
void SkeletonCopy(const Skeleton* source, Skeleton* destination);

SkeletonPose* CreateSkeletonPose(const Skeleton* skeleton, memory::Allocator& allocator);
SkeletonAffinePose* CreateSkeletonAffinePose(const Skeleton* skeleton, memory::Allocator& allocator);
void DestroySkeletonPose(SkeletonPose* pose, memory::Allocator& allocator);
void DestroySkeletonPose(SkeletonAffinePose* pose, memory::Allocator& allocator);

void SkeletonPoseCopy(const SkeletonPose* source, SkeletonPose* destination);
void SkeletonPoseCopy(const SkeletonAffinePose* source, SkeletonAffinePose* destination);
void SkeletonPoseCopyIndexed(const SkeletonPose* source, SkeletonPose* destination, UInt32 count,
                             const SInt32* indexArray);
void SkeletonPoseCopyByID(const Skeleton* sourceSkeleton, const SkeletonPose* sourcePose,
                          const Skeleton* destinationSkeleton, SkeletonPose* destinationPose);
void SkeletonPoseToAffine(const SkeletonPose* pose, SkeletonAffinePose* affinePose);

SInt32 SkeletonFindNode(const Skeleton* skeleton, UInt32 id);
void SkeletonBuildIndexArray(SInt32* indexArray, const Skeleton* source, const Skeleton* destination);
void SkeletonBuildReverseIndexArray(SInt32* reverseIndexArray, const SInt32* indexArray, const Skeleton* source,
                                    const Skeleton* destination);

void SkeletonPoseComputeGlobal(const Skeleton* skeleton, const SkeletonPose* localPose, SkeletonPose* globalPose);
void SkeletonPoseComputeGlobal(const Skeleton* skeleton, const SkeletonAffinePose* localPose,
                               SkeletonAffinePose* globalPose);
void SkeletonPoseComputeGlobalNode(const Skeleton* skeleton, const SkeletonPose* localPose, SkeletonPose* globalPose,
                                   SInt32 index, SInt32 stopIndex);
void SkeletonPoseComputeLocal(const Skeleton* skeleton, const SkeletonPose* globalPose, SkeletonPose* localPose);
void SkeletonPoseComputeLocalChain(const Skeleton* skeleton, const SkeletonPose* globalPose, SkeletonPose* localPose,
                                   SInt32 index, SInt32 stopIndex);
void SkeletonPoseComputeGlobalQNode(const Skeleton* skeleton, const SkeletonPose* localPose, SkeletonPose* globalPose,
                                    SInt32 index, SInt32 stopIndex);
void SkeletonPoseComputeLocalQ(const Skeleton* skeleton, const SkeletonPose* globalPose, SkeletonPose* localPose);
void SkeletonPoseComputeLocalQChain(const Skeleton* skeleton, const SkeletonPose* globalPose, SkeletonPose* localPose,
                                    SInt32 index, SInt32 stopIndex);
math::float4 SkeletonGetGlobalRotation(const Skeleton* skeleton, const SkeletonPose* localPose, SInt32 index);
} // namespace ossira
