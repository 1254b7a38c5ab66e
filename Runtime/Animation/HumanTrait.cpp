/*
 * Numbers and names the humanoid's bones and muscles on top of the body and hand tables. Both
 * numberings run body first, then left hand, then right hand, so a query picks the range,
 * subtracts its first number, asks the table and adds the base back. The names and the two
 * bone-number maps live in one static record that is built on first need and emptied by
 * CleanupNames. The Public functions convert bone numbers around the internal ones, and -1 passes
 * through the whole chain as "none".
 */
#include "Runtime/Animation/HumanTrait.h"

#include "Runtime/Animation/ossira/human/HumanBodyTables.h"

namespace HumanTrait
{
namespace
{
using namespace ossira::human;

// Signed copies of the table counts, so that range tests on int arguments see a negative number as
// negative.
const int kHandBoneCount = static_cast<int>(kHandPhalanxCount);
const int kHandMuscles = static_cast<int>(kHandMuscleCount);
const int kBodyBones = static_cast<int>(kLastBone);
const int kBodyMuscles = static_cast<int>(kLastMuscle);
const int kLeftHandFirstBone = kBodyBones;
const int kRightHandFirstBone = kBodyBones + kHandBoneCount;
const int kLeftHandFirstMuscle = kBodyMuscles;
const int kRightHandFirstMuscle = kBodyMuscles + kHandMuscles;

// muscles is indexed by muscle number, bones by internal bone number and publicBones by public
// bone number. Nothing here may be read while built is false.
struct Names
{
    dynamic_array<core::string> muscles{kMemAnimation};
    dynamic_array<core::string> bones{kMemAnimation};
    dynamic_array<core::string> publicBones{kMemAnimation};
    int publicToInternal[BoneCount] = {};
    int internalToPublic[BoneCount] = {};
    bool built = false;
};

Names& GetNames()
{
    static Names names;
    return names;
}

const Names& BuiltNames()
{
    // Covers a query that comes before InitializeNames or after CleanupNames. The flag has no
    // lock, so the first build must be over before several threads ask.
    Names& names = GetNames();
    if (!names.built)
        InitializeNames();
    return names;
}

core::string SideName(bool left, const char* finger, const char* part)
{
    core::string name(left ? "Left " : "Right ", kMemString);
    name += finger;
    name += " ";
    name += part;
    return name;
}

core::string FingerMuscleName(int handMuscle, bool left)
{
    // Muscles of one finger are consecutive: the quotient is the finger, the remainder its degree
    // of freedom. Hand muscle kLastFingerDoF is thus finger 1, degree 0.
    return SideName(left, HandFingerName(static_cast<UInt32>(handMuscle) / kLastFingerDoF),
                    HandFingerDoFName(static_cast<UInt32>(handMuscle) % kLastFingerDoF));
}

// The public numbering moves UpperChest (internal 9) to the end.
int PublicToInternalRaw(int publicBone)
{
    // Examples: 8 stays 8, 9 becomes 10, 53 becomes 54 and 54 becomes 9.
    if (publicBone < kUpperChest)
        return publicBone;
    return publicBone < BoneCount - 1 ? publicBone + 1 : static_cast<int>(kUpperChest);
}
} // namespace

void InitializeNames()
{
    Names& names = GetNames();
    if (names.built)
        return;
    names.muscles.clear();
    names.muscles.reserve(MuscleCount);
    // The order of the three loops is the numbering: the position in the list must equal the
    // muscle number.
    for (int muscle = 0; muscle < kBodyMuscles; ++muscle)
        names.muscles.push_back(core::string(HumanMuscleName(static_cast<UInt32>(muscle)), kMemString));
    for (int muscle = 0; muscle < kHandMuscles; ++muscle)
        names.muscles.push_back(FingerMuscleName(muscle, true));
    for (int muscle = 0; muscle < kHandMuscles; ++muscle)
        names.muscles.push_back(FingerMuscleName(muscle, false));

    names.bones.clear();
    names.bones.reserve(BoneCount);
    for (int bone = 0; bone < kBodyBones; ++bone)
        names.bones.push_back(core::string(HumanBoneName(static_cast<UInt32>(bone)), kMemString));
    for (int bone = 0; bone < kHandBoneCount; ++bone)
        names.bones.push_back(FingerBoneName(bone, true));
    for (int bone = 0; bone < kHandBoneCount; ++bone)
        names.bones.push_back(FingerBoneName(bone, false));

    names.publicBones.clear();
    names.publicBones.reserve(BoneCount);
    // Needs the finished bones list. The raw mapping hits each internal number once, so one pass
    // fills both directions: public 54 sets publicToInternal[54] = 9 and internalToPublic[9] = 54.
    for (int publicBone = 0; publicBone < BoneCount; ++publicBone)
    {
        const int internalBone = PublicToInternalRaw(publicBone);
        names.publicToInternal[publicBone] = internalBone;
        names.internalToPublic[internalBone] = publicBone;
        names.publicBones.push_back(names.bones[internalBone]);
    }
    names.built = true;
}

void CleanupNames()
{
    // References handed out by the getters see emptied lists from here on. The number maps stay,
    // but are read only after a rebuild.
    Names& names = GetNames();
    names.muscles.clear_dealloc();
    names.bones.clear_dealloc();
    names.publicBones.clear_dealloc();
    names.built = false;
}

const dynamic_array<core::string>& GetMuscleNames()
{
    return BuiltNames().muscles;
}

const dynamic_array<core::string>& GetBoneNames()
{
    return BuiltNames().bones;
}

const dynamic_array<core::string>& GetPublicBoneNames()
{
    return BuiltNames().publicBones;
}

int PublicToInternalBone(int publicBone)
{
    // The range is tested first, so the index is valid and a -1 from another query comes back as
    // -1.
    return publicBone < 0 || publicBone >= BoneCount ? -1 : BuiltNames().publicToInternal[publicBone];
}

int InternalToPublicBone(int internalBone)
{
    return internalBone < 0 || internalBone >= BoneCount ? -1 : BuiltNames().internalToPublic[internalBone];
}

// handBone counts within one hand, not in the internal bone numbering; outside that range the name
// is empty.
core::string FingerBoneName(int handBone, bool left)
{
    if (handBone < 0 || handBone >= kHandBoneCount)
        return core::string(kMemString);
    return SideName(left, HandFingerName(static_cast<UInt32>(handBone) / kLastPhalanx),
                    HandPhalanxName(static_cast<UInt32>(handBone) % kLastPhalanx));
}

int BoneFromMuscle(int muscle)
{
    if (muscle < 0 || muscle >= MuscleCount)
        return -1;
    if (muscle < kBodyMuscles)
        return HumanBoneFromMuscle(static_cast<UInt32>(muscle));
    // Example: muscle 78 is not below 75, so it is right-hand muscle 3, and its phalanx is added
    // to kRightHandFirstBone.
    const bool left = muscle < kRightHandFirstMuscle;
    const int handMuscle = muscle - (left ? kLeftHandFirstMuscle : kRightHandFirstMuscle);
    const SInt32 phalanx = HandPhalanxFromMuscle(static_cast<UInt32>(handMuscle));
    // Tested before the base is added, or -1 would turn into the last bone of the preceding range.
    if (phalanx < 0)
        return -1;
    return (left ? kLeftHandFirstBone : kRightHandFirstBone) + phalanx;
}

// The reverse of BoneFromMuscle. A bone has up to three degrees of freedom, and -1 also answers
// for one that drives no muscle.
int MuscleFromBone(int bone, int dof)
{
    if (bone < 0 || bone >= BoneCount || dof < 0 || dof > 2)
        return -1;
    if (bone < kBodyBones)
        return HumanMuscleFromBone(static_cast<UInt32>(bone), static_cast<UInt32>(dof));
    const bool left = bone < kRightHandFirstBone;
    const int phalanx = bone - (left ? kLeftHandFirstBone : kRightHandFirstBone);
    const SInt32 handMuscle = HandMuscleFromPhalanx(static_cast<UInt32>(phalanx), static_cast<UInt32>(dof));
    if (handMuscle < 0)
        return -1;
    return (left ? kLeftHandFirstMuscle : kRightHandFirstMuscle) + handMuscle;
}

bool RequiredBone(int bone)
{
    return bone >= 0 && bone < kBodyBones && HumanRequiredBone(static_cast<UInt32>(bone)) != 0;
}

int RequiredBoneCount()
{
    int count = 0;
    // The body range is enough, as RequiredBone refuses finger bones.
    for (int bone = 0; bone < kBodyBones; ++bone)
        count += RequiredBone(bone) ? 1 : 0;
    return count;
}

int GetParentBone(int bone)
{
    if (bone < 0 || bone >= BoneCount)
        return -1;
    return HumanTraitParentBone(static_cast<UInt32>(bone));
}

namespace
{
// The limit component of the first degree of freedom that this muscle drives.
float MuscleDefaultLimit(int muscle, bool maximum)
{
    const int bone = BoneFromMuscle(muscle);
    if (bone < 0)
        return 0.0f;
    // Both hands share one table of defaults, so a finger bone is first reduced to its number
    // within the hand.
    const ossira::BoneAxesDefaults& defaults =
        bone < kBodyBones ? GetHumanBoneAxesDefaults(static_cast<UInt32>(bone))
                          : GetHandPhalanxAxesDefaults(static_cast<UInt32>(
                                bone < kRightHandFirstBone ? bone - kLeftHandFirstBone : bone - kRightHandFirstBone));
    const ossira::math::float4& limit = maximum ? defaults.m_Max : defaults.m_Min;
    // Searches for the degree that leads back to this muscle: a match at dof 1 takes limit.y.
    // Without a match the limit is 0.
    for (int dof = 0; dof < 3; ++dof)
        if (MuscleFromBone(bone, dof) == muscle)
            return dof == 0 ? limit.x : (dof == 1 ? limit.y : limit.z);
    return 0.0f;
}
} // namespace

float GetMuscleDefaultMin(int muscle)
{
    return MuscleDefaultLimit(muscle, false);
}

float GetMuscleDefaultMax(int muscle)
{
    return MuscleDefaultLimit(muscle, true);
}

int PublicMuscleFromBone(int publicBone, int dof)
{
    // Only the bone is converted, since muscles have a single numbering: public 54 asks for
    // internal bone 9.
    return MuscleFromBone(PublicToInternalBone(publicBone), dof);
}

int PublicBoneFromMuscle(int muscle)
{
    return InternalToPublicBone(BoneFromMuscle(muscle));
}

bool PublicRequiredBone(int publicBone)
{
    return RequiredBone(PublicToInternalBone(publicBone));
}

int PublicGetParentBone(int publicBone)
{
    // Converted on both sides: public 9 asks about internal 10, and a parent of internal 9 would
    // be reported as 54.
    return InternalToPublicBone(GetParentBone(PublicToInternalBone(publicBone)));
}
} // namespace HumanTrait
