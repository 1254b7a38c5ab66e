/*
 * Holds the constant tables that describe the human body and the bounds-checked lookups that read
 * them. The tables translate between numberings: body bones, body muscles, translation degrees of
 * freedom, and the phalanges and muscles of one hand. Several are inverses of each other or share
 * an index order, so a change to one usually has to be repeated in the others. The lookups keep no
 * state and answer an index out of range with an empty string, -1, 0 or a neutral axes record,
 * which lets callers pass an unchecked index. The mask functions at the end build a full pose mask
 * and test its foot goal bits.
 */
#include "Runtime/Animation/ossira/human/HumanBodyTables.h"

namespace ossira
{
namespace human
{
using math::float4;

// Indexed by HumanBone and given external linkage by the extern declaration in the header. The
// Human constructor divides by the sum, so only the ratios matter there, but the sum must stay
// above zero. The last three entries, for the eyes and the jaw, are 0 and add nothing to the
// total.
const float kHumanBoneMass[kLastBone] = {12.0f, 10.0f, 10.0f, 4.0f, 4.0f, 0.8f, 0.8f, 2.5f, 12.0f,
                                         12.0f, 1.0f,  4.0f,  0.5f, 0.5f, 2.0f, 2.0f, 1.5f, 1.5f,
                                         0.5f,  0.5f,  0.2f,  0.2f, 0.0f, 0.0f, 0.0f};

namespace body_tables_detail
{
// Must follow the order of HumanBone. The array size is fixed, so a forgotten name still compiles
// and leaves a null pointer in the last slot, which HumanBoneName would return for a valid bone.
const char* const kBoneNames[kLastBone] = {
    "Hips",          "LeftUpperLeg", "RightUpperLeg", "LeftLowerLeg",  "RightLowerLeg",
    "LeftFoot",      "RightFoot",    "Spine",         "Chest",         "UpperChest",
    "Neck",          "Head",         "LeftShoulder",  "RightShoulder", "LeftUpperArm",
    "RightUpperArm", "LeftLowerArm", "RightLowerArm", "LeftHand",      "RightHand",
    "LeftToes",      "RightToes",    "LeftEye",       "RightEye",      "Jaw"};

// The position of a name is its muscle number, the one stored in kMuscleFromBone. For example,
// entry 24, "Left Lower Leg Stretch", is what bone 3 (LeftLowerLeg) has on its Z axis.
const char* const kMuscleNames[kLastMuscle] = {"Spine Front-Back",
                                               "Spine Left-Right",
                                               "Spine Twist Left-Right",
                                               "Chest Front-Back",
                                               "Chest Left-Right",
                                               "Chest Twist Left-Right",
                                               "UpperChest Front-Back",
                                               "UpperChest Left-Right",
                                               "UpperChest Twist Left-Right",
                                               "Neck Nod Down-Up",
                                               "Neck Tilt Left-Right",
                                               "Neck Turn Left-Right",
                                               "Head Nod Down-Up",
                                               "Head Tilt Left-Right",
                                               "Head Turn Left-Right",
                                               "Left Eye Down-Up",
                                               "Left Eye In-Out",
                                               "Right Eye Down-Up",
                                               "Right Eye In-Out",
                                               "Jaw Close",
                                               "Jaw Left-Right",
                                               "Left Upper Leg Front-Back",
                                               "Left Upper Leg In-Out",
                                               "Left Upper Leg Twist In-Out",
                                               "Left Lower Leg Stretch",
                                               "Left Lower Leg Twist In-Out",
                                               "Left Foot Up-Down",
                                               "Left Foot Twist In-Out",
                                               "Left Toes Up-Down",
                                               "Right Upper Leg Front-Back",
                                               "Right Upper Leg In-Out",
                                               "Right Upper Leg Twist In-Out",
                                               "Right Lower Leg Stretch",
                                               "Right Lower Leg Twist In-Out",
                                               "Right Foot Up-Down",
                                               "Right Foot Twist In-Out",
                                               "Right Toes Up-Down",
                                               "Left Shoulder Down-Up",
                                               "Left Shoulder Front-Back",
                                               "Left Arm Down-Up",
                                               "Left Arm Front-Back",
                                               "Left Arm Twist In-Out",
                                               "Left Forearm Stretch",
                                               "Left Forearm Twist In-Out",
                                               "Left Hand Down-Up",
                                               "Left Hand In-Out",
                                               "Right Shoulder Down-Up",
                                               "Right Shoulder Front-Back",
                                               "Right Arm Down-Up",
                                               "Right Arm Front-Back",
                                               "Right Arm Twist In-Out",
                                               "Right Forearm Stretch",
                                               "Right Forearm Twist In-Out",
                                               "Right Hand Down-Up",
                                               "Right Hand In-Out"};

const char* const kFingerNames[kLastFinger] = {"Thumb", "Index", "Middle", "Ring", "Little"};
const char* const kPhalanxNames[kLastPhalanx] = {"Proximal", "Intermediate", "Distal"};
// The order matches the degree numbers in HandMuscleFromPhalanx: 0 and 1 both belong to the first
// phalanx, 2 to the second and 3 to the third. "Spread" therefore sits between the first two
// stretches.
const char* const kFingerDoFNames[kLastFingerDoF] = {"1 Stretched", "Spread", "2 Stretched", "3 Stretched"};

// Muscle driven by each bone's X, Y and Z axis.
const SInt32 kMuscleFromBone[kLastBone][3] = {{-1, -1, -1}, {23, 22, 21}, {31, 30, 29}, {25, -1, 24}, {33, -1, 32},
                                              {-1, 27, 26}, {-1, 35, 34}, {2, 1, 0},    {5, 4, 3},    {8, 7, 6},
                                              {11, 10, 9},  {14, 13, 12}, {-1, 38, 37}, {-1, 47, 46}, {41, 40, 39},
                                              {50, 49, 48}, {43, -1, 42}, {52, -1, 51}, {-1, 45, 44}, {-1, 54, 53},
                                              {-1, -1, 28}, {-1, -1, 36}, {-1, 16, 15}, {-1, 18, 17}, {-1, 20, 19}};

// The inverse of kMuscleFromBone without the axis: each muscle appears in exactly one bone row
// there, and this gives that row. Muscle 27 is the Y entry of row 5, so entry 27 here is 5. Edit
// both tables together.
const SInt32 kBoneFromMuscle[kLastMuscle] = {7,  7,  7,  8,  8,  8,  9,  9,  9,  10, 10, 10, 11, 11, 11, 22, 22, 23, 23,
                                             24, 24, 1,  1,  1,  3,  3,  5,  5,  20, 2,  2,  2,  4,  4,  6,  6,  21, 12,
                                             12, 14, 14, 14, 16, 16, 18, 18, 13, 13, 15, 15, 15, 17, 17, 19, 19};

// Only these eight bones have a translation degree of freedom: Spine, Chest, UpperChest, Neck,
// both upper legs and both shoulders. The order is its own and does not follow HumanBone.
const SInt32 kBoneFromTDoF[kLastTDoF] = {7, 8, 9, 10, 1, 2, 12, 13};

// Covers the 25 body bones, then 15 left phalanges from 25 and 15 right ones from 40. Every first
// phalanx hangs from its hand, 18 or 19, and the next two from the phalanx before: 27 -> 26 -> 25
// -> 18. A parent has a lower index than its child, so a pass in ascending order meets parents
// first. The parent may be an optional bone: the neck and both shoulders name 9, UpperChest, which
// is not in kRequiredBones.
const SInt32 kTraitParent[kTraitBoneCount] = {
    -1, 0,  0,  1,  2,  3,  4,  0,  7,  8,  9,  10, 9,  9,  12, 13, 14, 15, 16, 17, 5,  6,  11, 11, 11, 18, 25, 26,
    18, 28, 29, 18, 31, 32, 18, 34, 35, 18, 37, 38, 19, 40, 41, 19, 43, 44, 19, 46, 47, 19, 49, 50, 19, 52, 53};

// The inverse of HandMuscleFromPhalanx without the axis. Each finger takes four entries, and its
// first phalanx appears twice because it both stretches and spreads: finger 1 has muscles 4 to 7
// on phalanges 3, 3, 4, 5.
const SInt32 kPhalanxFromHandMuscle[kHandMuscleCount] = {0, 0, 1, 2, 3,  3,  4,  5,  6,  6,
                                                         7, 8, 9, 9, 10, 11, 12, 12, 13, 14};

// Rows follow HumanBone. In every row but the hips, a component of the third and fourth vectors is
// zero in both exactly where kMuscleFromBone has -1 for that axis: LeftLowerLeg has (-90, 0, -80)
// and (90, 0, 80), and no Y muscle. Left and right partners share these two vectors; where their
// rows differ, it is by signs in the first or fifth vector. Keep both patterns when changing a
// value.
const BoneAxesDefaults kHumanBoneAxes[kLastBone] = {
    {float4(0, 0, 0, 1), float4(-1, 0, 0, 0), float4(-40, -40, -40, 0), float4(40, 40, 40, 0), float4(1, 1, 1, 1), 1,
     0},
    {float4(-0.268f, 0, 0, 1), float4(1, 0, 0, 0), float4(-60, -60, -90, 0), float4(60, 60, 50, 0), float4(1, 1, 1, 1),
     1, 0},
    {float4(-0.268f, 0, 0, 1), float4(1, 0, 0, 0), float4(-60, -60, -90, 0), float4(60, 60, 50, 0),
     float4(-1, -1, 1, 1), 1, 0},
    {float4(0.839f, 0, 0, 1), float4(1, 0, 0, 0), float4(-90, 0, -80, 0), float4(90, 0, 80, 0), float4(1, 1, -1, 1), 1,
     0},
    {float4(0.839f, 0, 0, 1), float4(1, 0, 0, 0), float4(-90, 0, -80, 0), float4(90, 0, 80, 0), float4(-1, 1, -1, 1), 1,
     0},
    {float4(0, 0, 0, 1), float4(1, 0, 0, 0), float4(0, -30, -50, 0), float4(0, 30, 50, 0), float4(1, 1, 1, 1), 1, -2},
    {float4(0, 0, 0, 1), float4(1, 0, 0, 0), float4(0, -30, -50, 0), float4(0, 30, 50, 0), float4(1, -1, 1, 1), 1, -2},
    {float4(0, 0, 0, 1), float4(-1, 0, 0, 0), float4(-40, -40, -40, 0), float4(40, 40, 40, 0), float4(1, 1, 1, 1), 1,
     0},
    {float4(0, 0, 0, 1), float4(-1, 0, 0, 0), float4(-40, -40, -40, 0), float4(40, 40, 40, 0), float4(1, 1, 1, 1), 1,
     0},
    {float4(0, 0, 0, 1), float4(-1, 0, 0, 0), float4(-20, -20, -20, 0), float4(20, 20, 20, 0), float4(1, 1, 1, 1), 1,
     0},
    {float4(0, 0, 0, 1), float4(-1, 0, 0, 0), float4(-40, -40, -40, 0), float4(40, 40, 40, 0), float4(1, 1, 1, 1), 1,
     0},
    {float4(0, 0, 0, 1), float4(-1, 0, 0, 0), float4(-40, -40, -40, 0), float4(40, 40, 40, 0), float4(1, 1, 1, 1), 1,
     2},
    {float4(0, 0, 0, 1), float4(0, 0, 1, 0), float4(0, -15, -15, 0), float4(0, 15, 30, 0), float4(1, 1, -1, 1), 1, 0},
    {float4(0, 0, 0, 1), float4(0, 0, 1, 0), float4(0, -15, -15, 0), float4(0, 15, 30, 0), float4(1, 1, 1, 1), 1, 0},
    {float4(0, 0.268f, 0.364f, 1), float4(0, 0, 1, 0), float4(-90, -100, -60, 0), float4(90, 100, 100, 0),
     float4(1, 1, -1, 1), 1, 0},
    {float4(0, -0.268f, -0.364f, 1), float4(0, 0, 1, 0), float4(-90, -100, -60, 0), float4(90, 100, 100, 0),
     float4(-1, 1, 1, 1), 1, 0},
    {float4(0, 0.839f, 0, 1), float4(0, 1, 0, 0), float4(-90, 0, -80, 0), float4(90, 0, 80, 0), float4(1, 1, -1, 1), 1,
     0},
    {float4(0, -0.839f, 0, 1), float4(0, 1, 0, 0), float4(-90, 0, -80, 0), float4(90, 0, 80, 0), float4(-1, 1, 1, 1), 1,
     0},
    {float4(0, 0, 0, 1), float4(0, 0, 1, 0), float4(0, -40, -80, 0), float4(0, 40, 80, 0), float4(1, 1, -1, 1), 1, 0},
    {float4(0, 0, 0, 1), float4(0, 0, 1, 0), float4(0, -40, -80, 0), float4(0, 40, 80, 0), float4(1, 1, 1, 1), 1, 0},
    {float4(0, 0, 0, 1), float4(1, 0, 0, 0), float4(0, 0, -50, 0), float4(0, 0, 50, 0), float4(1, 1, 1, 1), 1, 3},
    {float4(0, 0, 0, 1), float4(1, 0, 0, 0), float4(0, 0, -50, 0), float4(0, 0, 50, 0), float4(1, 1, 1, 1), 1, 3},
    {float4(0, 0, 0, 1), float4(1, 0, 0, 0), float4(0, -20, -10, 0), float4(0, 20, 15, 0), float4(1, 1, -1, 1), 1, 3},
    {float4(0, 0, 0, 1), float4(1, 0, 0, 0), float4(0, -20, -10, 0), float4(0, 20, 15, 0), float4(1, -1, -1, 1), 1, 3},
    {float4(0.09f, 0, 0, 1), float4(1, 0, 0, 0), float4(0, -10, -10, 0), float4(0, 10, 10, 0), float4(1, 1, -1, 1), 1,
     3}};

// Rows go finger by finger, three phalanges each, so row 7 is the second phalanx of the middle
// finger. The lookup takes no side, so a row cannot differ between left and right hand. First
// phalanges have nonzero Y and Z components in the third and fourth vectors, the others only Z,
// which matches the axes that HandMuscleFromPhalanx accepts. Within a finger the second and third
// rows are equal.
const BoneAxesDefaults kHandPhalanxAxes[kHandPhalanxCount] = {
    {float4(0, 0.125f, 0.125f, 1), float4(0, 1, 0, 0), float4(0, -25, -20, 0), float4(0, 25, 20, 0),
     float4(-1, -1, 1, -1), 1, 0},
    {float4(0, -0.2f, 0, 1), float4(0, 1, 0, 0), float4(0, 0, -40, 0), float4(0, 0, 35, 0), float4(-1, 1, 1, -1), 1, 0},
    {float4(0, -0.2f, 0, 1), float4(0, 1, 0, 0), float4(0, 0, -40, 0), float4(0, 0, 35, 0), float4(-1, 1, 1, -1), 1, 0},
    {float4(0, 0.08f, 0.3f, 1), float4(0, 0, 1, 0), float4(0, -20, -50, 0), float4(0, 20, 50, 0),
     float4(-1, -1, -1, -1), 1, 0},
    {float4(0, 0, 0.33f, 1), float4(0, 0, 1, 0), float4(0, 0, -45, 0), float4(0, 0, 45, 0), float4(-1, 1, -1, -1), 1,
     0},
    {float4(0, 0, 0.33f, 1), float4(0, 0, 1, 0), float4(0, 0, -45, 0), float4(0, 0, 45, 0), float4(-1, 1, -1, -1), 1,
     0},
    {float4(0, 0.04f, 0.3f, 1), float4(0, 0, 1, 0), float4(0, -7.5f, -50, 0), float4(0, 7.5f, 50, 0),
     float4(-1, -1, -1, -1), 1, 0},
    {float4(0, 0, 0.33f, 1), float4(0, 0, 1, 0), float4(0, 0, -45, 0), float4(0, 0, 45, 0), float4(-1, 1, -1, -1), 1,
     0},
    {float4(0, 0, 0.33f, 1), float4(0, 0, 1, 0), float4(0, 0, -45, 0), float4(0, 0, 45, 0), float4(-1, 1, -1, -1), 1,
     0},
    {float4(0, -0.04f, 0.3f, 1), float4(0, 0, 1, 0), float4(0, -7.5f, -50, 0), float4(0, 7.5f, 50, 0),
     float4(-1, 1, -1, -1), 1, 0},
    {float4(0, 0, 0.33f, 1), float4(0, 0, 1, 0), float4(0, 0, -45, 0), float4(0, 0, 45, 0), float4(-1, 1, -1, -1), 1,
     0},
    {float4(0, 0, 0.33f, 1), float4(0, 0, 1, 0), float4(0, 0, -45, 0), float4(0, 0, 45, 0), float4(-1, 1, -1, -1), 1,
     0},
    {float4(0, -0.08f, 0.3f, 1), float4(0, 0, 1, 0), float4(0, -20, -50, 0), float4(0, 20, 50, 0),
     float4(-1, 1, -1, -1), 1, 0},
    {float4(0, 0, 0.33f, 1), float4(0, 0, 1, 0), float4(0, 0, -45, 0), float4(0, 0, 45, 0), float4(-1, 1, -1, -1), 1,
     0},
    {float4(0, 0, 0.33f, 1), float4(0, 0, 1, 0), float4(0, 0, -45, 0), float4(0, 0, 45, 0), float4(-1, 1, -1, -1), 1,
     0}};

// Returned by reference for an index out of range, so the axes getters always have a valid object
// to refer to. Its third and fourth vectors are zero on every axis.
const BoneAxesDefaults kNoAxesDefaults = {
    float4(0, 0, 0, 1), float4(1, 0, 0, 0), float4(0, 0, 0, 0), float4(0, 0, 0, 0), float4(1, 1, 1, 1), 1, 0};

// Bit n stands for HumanBone n. Bits 0 to 7, 11 and 14 to 19 are set: hips, legs, feet, spine,
// head, upper arms, lower arms and hands, 15 bones in all. Chest, UpperChest, neck, shoulders,
// toes, eyes and jaw are optional. Reordering HumanBone changes what this mask means.
const UInt32 kRequiredBones = 0xFC8FF;
} // namespace body_tables_detail

const char* HumanBoneName(UInt32 bone)
{
    // The index is unsigned, so a -1 from one of the other lookups arrives as a huge value and
    // yields the empty string, not a read before the table.
    return bone < kLastBone ? body_tables_detail::kBoneNames[bone] : "";
}

const char* HumanMuscleName(UInt32 muscle)
{
    return muscle < kLastMuscle ? body_tables_detail::kMuscleNames[muscle] : "";
}

const char* HandFingerName(UInt32 finger)
{
    return finger < kLastFinger ? body_tables_detail::kFingerNames[finger] : "";
}

const char* HandPhalanxName(UInt32 phalanx)
{
    return phalanx < kLastPhalanx ? body_tables_detail::kPhalanxNames[phalanx] : "";
}

const char* HandFingerDoFName(UInt32 degree)
{
    return degree < kLastFingerDoF ? body_tables_detail::kFingerDoFNames[degree] : "";
}

int HumanRequiredBone(UInt32 bone)
{
    // The range test must come first: shifting a 32-bit value by 32 or more is undefined, and &&
    // skips the shift for such a bone. Bone 8 (Chest) gives 0, bone 11 (Head) gives 1.
    return bone < kLastBone && ((body_tables_detail::kRequiredBones >> bone) & 1u) != 0 ? 1 : 0;
}

SInt32 HumanMuscleFromBone(UInt32 bone, UInt32 axis)
{
    if (bone >= kLastBone || axis >= 3)
        return -1;
    // Can still be -1 for a valid bone and axis, for instance on all three axes of the hips, so
    // callers must check before using it as an index.
    return body_tables_detail::kMuscleFromBone[bone][axis];
}

SInt32 HumanBoneFromMuscle(UInt32 muscle)
{
    return muscle < kLastMuscle ? body_tables_detail::kBoneFromMuscle[muscle] : -1;
}

SInt32 HumanBoneFromTDoF(UInt32 tdof)
{
    return tdof < kLastTDoF ? body_tables_detail::kBoneFromTDoF[tdof] : -1;
}

SInt32 HumanTraitParentBone(UInt32 bone)
{
    // The hips give -1, and so does passing that -1 back in, so a walk up the hierarchy can stop
    // at the first negative result.
    return bone < kTraitBoneCount ? body_tables_detail::kTraitParent[bone] : -1;
}

SInt32 HandMuscleFromPhalanx(UInt32 phalanx, UInt32 axis)
{
    if (phalanx >= kHandPhalanxCount || axis >= 3)
        return -1;
    // Phalanges are numbered finger by finger, so the quotient is the finger and the remainder the
    // joint in it. Phalanx 7 gives finger 2, joint 1; on axis 2 that is degree 2, hence muscle 2 *
    // 4 + 2 = 10, which kPhalanxFromHandMuscle maps back to 7.
    const SInt32 finger = static_cast<SInt32>(phalanx / kLastPhalanx);
    const UInt32 joint = phalanx % kLastPhalanx;
    // Stays -1 for the combinations without a muscle: axis 0 on any joint, and axis 1 on the
    // second and third joints.
    SInt32 degree = -1;
    if (joint == 0 && axis == 2)
        degree = 0;
    else if (joint == 0 && axis == 1)
        degree = 1;
    else if (joint == 1 && axis == 2)
        degree = 2;
    else if (joint == 2 && axis == 2)
        degree = 3;
    return degree < 0 ? -1 : finger * static_cast<SInt32>(kLastFingerDoF) + degree;
}

SInt32 HandPhalanxFromMuscle(UInt32 muscle)
{
    // Numbers are local to one hand, 0 to 14; the trait numbering adds 25 for the left hand and 40
    // for the right.
    return muscle < kHandMuscleCount ? body_tables_detail::kPhalanxFromHandMuscle[muscle] : -1;
}

const BoneAxesDefaults& GetHumanBoneAxesDefaults(UInt32 bone)
{
    return bone < kLastBone ? body_tables_detail::kHumanBoneAxes[bone] : body_tables_detail::kNoAxesDefaults;
}

const BoneAxesDefaults& GetHandPhalanxAxesDefaults(UInt32 phalanx)
{
    return phalanx < kHandPhalanxCount ? body_tables_detail::kHandPhalanxAxes[phalanx]
                                       : body_tables_detail::kNoAxesDefaults;
}

HumanPoseMask HumanPoseMaskFull()
{
    HumanPoseMask mask;
    mask.word0 = 0xFFFFFFFFu;
    mask.word1 = 0xFFFFFFFFu;
    // Only the low six bits of the last word are set, so the full mask has 32 + 32 + 6 = 70 bits,
    // and comparing this word with all ones would fail.
    mask.word2 = 63u;
    return mask;
}

int HumanPoseMaskHasLeftFootGoal(const HumanPoseMask& mask)
{
    // Bits 56 and 57 keep the order of kLeftFootGoal and kRightFootGoal, so the bit is 56 plus the
    // goal value for the feet.
    return mask.Test(56) ? 1 : 0;
}

int HumanPoseMaskHasRightFootGoal(const HumanPoseMask& mask)
{
    return mask.Test(57) ? 1 : 0;
}
} // namespace human
} // namespace ossira
