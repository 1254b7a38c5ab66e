/*
 * Builds the ordered list of curve names, hashes each one to a CRC-32 id and finds the index that
 * belongs to an id. The build fills the shared string list first, then a pair array sorted by id;
 * lookups bisect that array and never touch the strings. They give -1 before a build and after a
 * release.
 */
#include "Runtime/Animation/ossira/MuscleCurveNameTable.h"

#include <algorithm>

#include "Runtime/Animation/ossira/PredefinedNameTable.h"
#include "Runtime/Animation/ossira/human/HumanBodyTables.h"
#include "Runtime/core/hash/CRC32.h"
#include "Runtime/serialize/TypeTreeConverters.h"

namespace ossira
{
namespace muscle_curve_detail
{
struct IndexID
{
    SInt32 index;
    UInt32 id;
};

// Sorted by unsigned id once built; index keeps the name's place in the string list, which the
// sort would otherwise lose.
IndexID gPairs[kMuscleCurveNameCount];
bool gBuilt = false;

void AddAxes(dynamic_array<core::string>& names, const core::string& base, const char* axes)
{
    for (const char* axis = axes; *axis != '\0'; ++axis)
    {
        core::string name = base;
        name += '.';
        name += *axis;
        names.push_back(name);
    }
}
} // namespace muscle_curve_detail

void MuscleCurveNamesBuild()
{
    using namespace muscle_curve_detail;
    dynamic_array<core::string>& names = GetMuscleCurveNameStrings();
    // A name's position is its index, so a rebuild must start empty and the order of the blocks
    // below matters. The first four calls give 3 + 4 + 3 + 4 = 14 names, matching
    // kFirstHumanoidCurveIndex.
    names.clear();
    AddAxes(names, "MotionT", "xyz");
    AddAxes(names, "MotionQ", "xyzw");
    AddAxes(names, "RootT", "xyz");
    AddAxes(names, "RootQ", "xyzw");
    const UInt32 goalBones[4] = {human::kLeftFoot, human::kRightFoot, human::kLeftHand, human::kRightHand};
    // Seven names per goal, so the muscles start at 14 + 4 * 7 = 42.
    for (UInt32 bone : goalBones)
    {
        AddAxes(names, core::string(human::HumanBoneName(bone)) + "T", "xyz");
        AddAxes(names, core::string(human::HumanBoneName(bone)) + "Q", "xyzw");
    }
    for (UInt32 muscle = 0; muscle < human::kLastMuscle; ++muscle)
        names.push_back(core::string(human::HumanMuscleName(muscle)));
    const char* hands[2] = {"LeftHand.", "RightHand."};
    for (const char* hand : hands)
    {
        for (UInt32 finger = 0; finger < human::kLastFinger; ++finger)
        {
            for (UInt32 degree = 0; degree < human::kLastFingerDoF; ++degree)
            {
                core::string name(hand);
                name += human::HandFingerName(finger);
                name += '.';
                name += human::HandFingerDoFName(degree);
                names.push_back(name);
            }
        }
    }
    for (UInt32 tdof = 0; tdof < human::kLastTDoF; ++tdof)
        AddAxes(names, core::string(human::HumanBoneName(static_cast<UInt32>(human::HumanBoneFromTDoF(tdof)))) + "TDOF",
                "xyz");

    // Indexes the list unchecked, so the blocks above must supply kMuscleCurveNameCount names.
    for (SInt32 i = 0; i < kMuscleCurveNameCount; ++i)
    {
        const core::string& name = names[i];
        gPairs[i].index = i;
        gPairs[i].id = CRC32End(CRC32Update(CRC32Begin(), name.c_str(), name.size()));
    }
    // Stable, so equal ids keep index order and bisection finds the first.
    std::stable_sort(gPairs, gPairs + kMuscleCurveNameCount,
                     [](const IndexID& a, const IndexID& b) { return a.id < b.id; });
    gBuilt = true;
}

void MuscleCurveNamesRelease()
{
    dynamic_array<core::string>& names = GetMuscleCurveNameStrings();
    names.clear_dealloc();
    // The pairs stay filled; this flag alone turns lookups off.
    muscle_curve_detail::gBuilt = false;
}

SInt32 MuscleCurveIndexFromID(SInt32 id)
{
    using namespace muscle_curve_detail;
    if (!gBuilt)
        return -1;
    // The sort compares unsigned ids, so the search must too: -1 becomes 0xFFFFFFFF and belongs at
    // the end.
    const UInt32 key = static_cast<UInt32>(id);
    const IndexID* found = std::lower_bound(gPairs, gPairs + kMuscleCurveNameCount, key,
                                            [](const IndexID& pair, UInt32 value) { return pair.id < value; });
    return found != gPairs + kMuscleCurveNameCount && found->id == key ? found->index : -1;
}

void RegisterAvatarConstantRenames()
{
    RegisterRenamedField("AvatarConstant", "m_Skeleton", "m_AvatarSkeleton");
    RegisterRenamedField("AvatarConstant", "m_SkeletonPose", "m_AvatarSkeletonPose");
}
} // namespace ossira
