/*
 * Defines the numbering of human bones, muscles and finger parts, and declares the lookups that
 * convert between them. Counts are derived from each other where possible, so array sizes in the
 * tables and in the pose records follow a change here. The table contents do not, and must be
 * edited by hand.
 */
#pragma once

#include "Runtime/Animation/ossira/HumanPoseMask.h"
#include "Runtime/Animation/ossira/skeleton/SkeletonAxes.h"

namespace ossira
{
namespace human
{
enum HumanBone
{
    // The values index the per-bone tables and the bits of the required-bone mask, so reordering
    // them means reordering those too.
    kHips = 0,
    kLeftUpperLeg,
    kRightUpperLeg,
    kLeftLowerLeg,
    kRightLowerLeg,
    kLeftFoot,
    kRightFoot,
    kSpine,
    kChest,
    kUpperChest,
    kNeck,
    kHead,
    kLeftShoulder,
    kRightShoulder,
    kLeftUpperArm,
    kRightUpperArm,
    kLeftLowerArm,
    kRightLowerArm,
    kLeftHand,
    kRightHand,
    kLeftToes,
    kRightToes,
    kLeftEye,
    kRightEye,
    kJaw,
    kLastBone
};

const UInt32 kLastMuscle = 55;
const UInt32 kLastTDoF = 8;
const UInt32 kLastFinger = 5;
const UInt32 kLastPhalanx = 3;
const UInt32 kLastFingerDoF = 4;
const UInt32 kHandPhalanxCount = kLastFinger * kLastPhalanx;
const UInt32 kHandMuscleCount = kLastFinger * kLastFingerDoF;
// 25 + 2 * 15 = 55. kLastMuscle is also 55, but bones and muscles are separate numberings.
const UInt32 kTraitBoneCount = kLastBone + 2 * kHandPhalanxCount;

// Default mass weight of each body bone; they add up to 82.5.
extern const float kHumanBoneMass[kLastBone];

// Names: an index out of range gives "".
const char* HumanBoneName(UInt32 bone);
const char* HumanMuscleName(UInt32 muscle);
const char* HandFingerName(UInt32 finger);
const char* HandPhalanxName(UInt32 phalanx);
const char* HandFingerDoFName(UInt32 degree);

int HumanRequiredBone(UInt32 bone);
// Gives -1 for an index out of range and also for an axis that no muscle drives.
SInt32 HumanMuscleFromBone(UInt32 bone, UInt32 axis);
SInt32 HumanBoneFromMuscle(UInt32 muscle);
SInt32 HumanBoneFromTDoF(UInt32 tdof);
SInt32 HumanTraitParentBone(UInt32 bone);
SInt32 HandMuscleFromPhalanx(UInt32 phalanx, UInt32 axis);
SInt32 HandPhalanxFromMuscle(UInt32 muscle);
const BoneAxesDefaults& GetHumanBoneAxesDefaults(UInt32 bone);
const BoneAxesDefaults& GetHandPhalanxAxesDefaults(UInt32 phalanx);

HumanPoseMask HumanPoseMaskFull();
int HumanPoseMaskHasLeftFootGoal(const HumanPoseMask& mask);
int HumanPoseMaskHasRightFootGoal(const HumanPoseMask& mask);
} // namespace human
} // namespace ossira
