/*
 * Declares whole-pose operations on HumanPose, with the destination as first parameter where there
 * is one, and two goal helpers for axis rotation and hint position. A weighted mix needs
 * HumanPoseZero, then HumanPoseAccumulate for each source, then HumanPoseFinishMix.
 */
#pragma once

#include "Runtime/Animation/ossira/human/Human.h"

namespace ossira
{
namespace human
{
// Goal bone, upper, middle and end bone of each IK goal.
extern const SInt32 HumanGoalBoneChain[kLastGoal][4];

void HumanPoseClear(HumanPose& pose);
void HumanPoseZero(HumanPose& pose);
void HumanPoseCopy(HumanPose& dst, const HumanPose& src, bool musclesOnly = false);
void HumanPoseCopyMasked(HumanPose& dst, const HumanPose& src, const HumanPoseMask& mask);
void HumanPoseApplyMask(HumanPose& pose, const HumanPoseMask& mask);
void HumanPoseAdd(HumanPose& dst, const HumanPose& a, const HumanPose& b);
void HumanPoseSub(HumanPose& dst, const HumanPose& a, const HumanPose& b);
void HumanPoseWeight(HumanPose& dst, const HumanPose& src, float weight);
void HumanPoseMirror(HumanPose& pose);
void HumanPoseAccumulate(HumanPose& acc, const HumanPose& src, float weight);
// weightSum is the total of the weights given to HumanPoseAccumulate; a total below 1 blends the
// rotations toward identity.
void HumanPoseFinishMix(HumanPose& acc, float weightSum);
void HumanPoseBlendLayer(HumanPose& dst, const HumanPose& src, const HumanPoseMask& mask, float weight);
void HumanPoseAddLayer(HumanPose& dst, const HumanPose& src, const HumanPoseMask& mask, float weight);
math::float4 HumanGoalAxisRotation(UInt32 goal);
math::float4 HumanGoalHintPosition(const Human* human, const SkeletonPose* globalPose, UInt32 goal);
} // namespace human
} // namespace ossira
