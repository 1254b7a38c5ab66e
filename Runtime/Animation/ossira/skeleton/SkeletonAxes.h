#pragma once

#include "Runtime/Animation/ossira/skeleton/Skeleton.h"

namespace ossira
{
// The default axes of a body bone or phalanx: limits in degrees, the
// reference vector in the xyz of m_Post, and how the bone's main axis is found.
struct BoneAxesDefaults
{
    math::float4 m_Pre;
    math::float4 m_Post;
    math::float4 m_Min;
    math::float4 m_Max;
    math::float4 m_Sgn;
    SInt32 m_Type;
    // 0 toward the child node; 1, 2, 3 = +X, +Y, +Z; -1, -2 = -X, -Y; else -Z.
    SInt32 m_RefAxis;
};

// Fast approximations shared with the limb solvers.
float AxesFastAtan(float x);
float AxesFastAtan2(float y, float x);
float AxesFastAcos(float x);
void AxesFastSinCos(float angle, float& sine, float& cosine);

// Rotation matrix given by its columns to a unit quaternion.
math::float4 QuatFromFrame(const math::float4& x, const math::float4& y, const math::float4& z);

// Limit mapping of one component: value to angle and back.
float AxesUnproject(float value, float minimum, float maximum);
float AxesProject(float angle, float minimum, float maximum);

math::float4 SkeletonNodeToAxes(const Skeleton* skeleton, const SkeletonPose* localPose, SInt32 index);
void SkeletonNodeFromAxes(const Skeleton* skeleton, SkeletonPose* localPose, const math::float4* values, SInt32 index);
void SkeletonAlignBoneAxis(const Skeleton* skeleton, const math::float4& sourceQ, math::float4& destinationQ,
                           SInt32 index);
void SkeletonPoseAlignBoneAxis(const Skeleton* skeleton, const SkeletonPose* sourcePose, SkeletonPose* destinationPose,
                               SInt32 index);
void SkeletonSetupAxes(Skeleton* skeleton, const SkeletonPose* globalPose, SInt32 index, SInt32 childIndex, float scale,
                       bool sideFlag, const BoneAxesDefaults& limits);

// The muscle-value names the humanoid code uses.
inline math::float4 SkeletonGetDoF(const Skeleton* skeleton, const SkeletonPose* localPose, SInt32 index)
{
    return SkeletonNodeToAxes(skeleton, localPose, index);
}
inline void SkeletonSetDoF(const Skeleton* skeleton, SkeletonPose* localPose, const math::float4& values, SInt32 index)
{
    SkeletonNodeFromAxes(skeleton, localPose, &values, index);
}

void LimbStretch(const Skeleton* skeleton, SInt32 top, SInt32 middle, SInt32 end, const math::float4& target,
                 float stretch, SkeletonPose* localPose, const SkeletonPose* globalPose);
void LimbIK(const Skeleton* skeleton, SInt32 top, SInt32 middle, SInt32 end, const math::float4& target,
            SkeletonPose* localPose, SkeletonPose* globalPose, float weight);
void LimbHint(const Skeleton* skeleton, SInt32 top, SInt32 middle, SInt32 end, const math::float4& hint,
              SkeletonPose* localPose, SkeletonPose* globalPose, float weight, float threshold);
} // namespace ossira
