#pragma once

#include "Runtime/Animation/ossira/human/Human.h"

namespace ossira
{
namespace human
{
// The skeleton node of a body bone, -1 when the bone is absent or its stored
// index leaves the human skeleton.
SInt32 HumanBoneNode(const Human* human, UInt32 bone);

// Muscle values to and from the local rotations of the bones' nodes.
void HumanBoneDoFToSkeletonPose(const Human* human, const HumanPose& humanPose, SkeletonPose* localPose, UInt32 bone);
void SkeletonPoseToHumanBoneDoF(const Human* human, const SkeletonPose* localPose, HumanPose& humanPose, UInt32 bone);
void HumanPoseToSkeletonPose(const Human* human, const HumanPose& humanPose, SkeletonPose* localPose);
void SkeletonPoseToHumanPose(const Human* human, const SkeletonPose* localPose, HumanPose& humanPose);
void HandPoseToSkeletonPose(const Hand* hand, const Skeleton* skeleton, const HandPose& handPose,
                            SkeletonPose* localPose);
void SkeletonPoseToHandPose(const Hand* hand, const Skeleton* skeleton, const SkeletonPose* localPose,
                            HandPose& handPose);
// Moves the muscle values of absent optional bones onto present ones.
void HumanFixMissingDoF(const Human* human, HumanPose& humanPose);

// A skeleton pose as a human pose (root relative to the hips, muscles, goals
// and, when asked and the human has them, translation offsets). A, B, C and
// D are scratch poses of the human skeleton.
void RetargetFrom(const Human* human, const SkeletonPose* localPose, HumanPose& humanPose, SkeletonPose* A,
                  SkeletonPose* B, SkeletonPose* C, SkeletonPose* D, const void* tdofRequest);
void RetargetUpperLimbSolve(const Human* human, SkeletonPose* C, SkeletonPose* D, UInt32 upperBone, UInt32 lowerBone,
                            int iterations, float toleranceDegrees);
void RetargetLowerLimbSolve(const Human* human, SkeletonPose* C, SkeletonPose* D, UInt32 upperBone, UInt32 lowerBone,
                            int iterations, float toleranceDegrees);

// A human pose onto the human skeleton placed by worldX; outPose receives the
// pose with its root and goals in world space. musclePose, when given,
// supplies the goals and the muscles.
void RetargetTo(const Human* human, const HumanPose& pose, const HumanPose* musclePose, const math::xform& worldX,
                HumanPose& outPose, SkeletonPose* localPose, SkeletonPose* globalPose);
void HumanApplyTDoF(const Human* human, const HumanPose& pose, SkeletonPose* localPose, SkeletonPose* globalPose);
} // namespace human
} // namespace ossira
