#pragma once

#include "Runtime/Animation/ossira/human/Human.h"

namespace ossira
{
namespace human
{
// The look-at and the four limb goals of a world-space pose solved on the
// local and global skeleton poses (the global one consistent on entry).
void HumanGoalIK(const Human* human, HumanPose& humanPose, SkeletonPose* localPose, SkeletonPose* globalPose,
                 SkeletonPose* scratchPose);
math::float4 LookAtRotation(const math::float4& nodePosition, const math::float4& pivot, const math::float4& frame,
                            const math::float4& axis, const math::float4& target, float weight);
void HumanSetGoalRotation(const Human* human, const math::float4& rotation, UInt32 goal, SkeletonPose* localPose,
                          SkeletonPose* globalPose, SkeletonPose* scratchPose);
// cos through the engine's polynomial sine.
float PolynomialCos(float angle);

// Spreads the twist of arms and legs between each bone and its child.
void HumanTwistSolve(const Human* human, SkeletonPose* localPose, SkeletonPose* scratchPose);
void HumanTwistBone(const Human* human, SkeletonPose* localPose, SkeletonPose* scratchPose, UInt32 bone,
                    UInt32 childBone, float share);
} // namespace human
} // namespace ossira
