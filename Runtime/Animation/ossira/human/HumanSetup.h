/*
 * Declares the setup functions of the humanoid rig: those that take a mutable Human can write to
 * it, the queries take it const and return by value, and HandSetupAxes keeps the Hand const but
 * takes a mutable Skeleton.
 */
#pragma once

#include "Runtime/Animation/ossira/human/Human.h"

namespace ossira
{
namespace human
{
void HumanAdjustMass(Human* human);
math::float4 HumanBoneMassPosition(const Human* human, const SkeletonPose* globalPose, UInt32 bone);
math::float4 HumanComputeBodyOrientation(const Human* human, const SkeletonPose* globalPose);
math::xform HumanComputeRootX(const Human* human, const SkeletonPose* globalPose);
void HumanSetupAxes(Human* human, const SkeletonPose* globalPose);
void HumanSetupColliders(Human* human, const SkeletonPose* globalPose);
void HandSetupAxes(const Hand* hand, const SkeletonPose* globalPose, Skeleton* skeleton, bool mirrorFlag);
Axes HumanGetBoneAxes(const Human* human, UInt32 bone);
float HumanFootBottomHeight(const Human* human, bool left);
} // namespace human
} // namespace ossira
