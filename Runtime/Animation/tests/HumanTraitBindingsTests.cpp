// The human-trait script calls: counts without any avatar, names in the
// public bone order, and bone numbers outside 0 to 54 naming no bone.
#include <gtest/gtest.h>

#include "Runtime/Animation/HumanTrait.h"
#include "Runtime/scripting/ScriptingMarshalling.h"
#include "managed/engine/HumanTrait.h"
#include "managed/engine/tests/EngineTestWorld.h"
#include "platform/ro2ded/InternalCalls.h"
#include "platform/ro2ded/System/String.h"

namespace HumanTraitBindingsTests
{
class HumanTraitBindingsTest : public EngineWorldTest
{
protected:
    // Looks up an engine call by its full managed signature and returns it as a function pointer
    // of type Sig. The name and Sig have to agree, parameter types included. An unknown name is
    // recorded as a failure that shows the name; ASSERT macros cannot be used here because the
    // function returns a value.
    template <typename Sig> static Sig* Call(const char* name)
    {
        Sig* body = ro2ded::ResolveTypedInternalCall<Sig>(name);
        EXPECT_NE(nullptr, body) << name;
        return body;
    }
};

TEST_F(HumanTraitBindingsTest, CountsAndNamesNeedNoAvatar)
{
    // The name tables have to be filled before the calls below read them.
    HumanTrait::InitializeNames();
    EXPECT_EQ(95, Call<SInt32()>("DazazEngine.HumanTrait::get_MuscleCount()")());
    EXPECT_EQ(55, Call<SInt32()>("DazazEngine.HumanTrait::get_BoneCount()")());
    EXPECT_EQ(HumanTrait::RequiredBoneCount(), Call<SInt32()>("DazazEngine.HumanTrait::get_RequiredBoneCount()")());

    ScriptingArrayPtr bones = Call<ScriptingArrayPtr()>("DazazEngine.HumanTrait::get_BoneName()")();
    // Stops the test on a wrong length, since the lines below index up to the last element.
    ASSERT_EQ(55, GetScriptingArrayLength(bones));
    // Index 9 tells the two numberings apart: publicly it is the neck, internally the upper chest.
    EXPECT_EQ("Neck", static_cast<System::String*>(GetScriptingArrayObjectElement(bones, 9))->ToUtf8());
    EXPECT_EQ("UpperChest", static_cast<System::String*>(GetScriptingArrayObjectElement(bones, 54))->ToUtf8());
    ScriptingArrayPtr muscles = Call<ScriptingArrayPtr()>("DazazEngine.HumanTrait::get_MuscleName()")();
    ASSERT_EQ(95, GetScriptingArrayLength(muscles));
    EXPECT_EQ("Right Little 3 Stretched",
              static_cast<System::String*>(GetScriptingArrayObjectElement(muscles, 94))->ToUtf8());
}

TEST_F(HumanTraitBindingsTest, BonesAreNumberedPubliclyAndNumbersOutOfRangeNameNoBone)
{
    HumanTrait::InitializeNames();
    auto* parent = Call<SInt32(SInt32)>("DazazEngine.HumanTrait::GetParentBone(System.Int32)");
    auto* required = Call<bool(SInt32)>("DazazEngine.HumanTrait::RequiredBone(System.Int32)");
    auto* muscleFromBone =
        Call<SInt32(SInt32, SInt32)>("DazazEngine.HumanTrait::MuscleFromBone(System.Int32,System.Int32)");
    auto* boneFromMuscle = Call<SInt32(SInt32)>("DazazEngine.HumanTrait::BoneFromMuscle(System.Int32)");
    // The nearest numbers outside the valid range on either side.
    for (SInt32 bone : {-1, 55})
    {
        EXPECT_EQ(-1, parent(bone)) << bone;
        EXPECT_FALSE(required(bone)) << bone;
        EXPECT_EQ(-1, muscleFromBone(bone, 0)) << bone;
    }
    // Public 54 is the upper chest, which moves muscle 6 ("UpperChest
    // Front-Back") on one of its axes.
    EXPECT_EQ(54, boneFromMuscle(6));
    // Accepts a match on any of the three axes, so the test does not fix which one carries the
    // muscle.
    EXPECT_TRUE(muscleFromBone(54, 0) == 6 || muscleFromBone(54, 1) == 6 || muscleFromBone(54, 2) == 6);
    // The call must hand on the engine's own value unchanged, so the floats are compared exactly.
    EXPECT_EQ(HumanTrait::GetMuscleDefaultMin(6),
              Call<float(SInt32)>("DazazEngine.HumanTrait::GetMuscleDefaultMin(System.Int32)")(6));
    EXPECT_EQ(HumanTrait::GetMuscleDefaultMax(6),
              Call<float(SInt32)>("DazazEngine.HumanTrait::GetMuscleDefaultMax(System.Int32)")(6));
}

// Scripts reach the same table through the managed class.
TEST_F(HumanTraitBindingsTest, TheScriptFacingTableAnswersFromTheEngine)
{
    HumanTrait::InitializeNames();
    using Managed = DazazEngine::HumanTrait;
    // These go through the managed class's own methods instead of looking the calls up by name,
    // and must give the same counts and limits.
    EXPECT_EQ(95, Managed::get_MuscleCount());
    EXPECT_EQ(55, Managed::get_BoneCount());
    EXPECT_EQ(HumanTrait::RequiredBoneCount(), Managed::get_RequiredBoneCount());
    // Checked first because the next line reads the length through the pointer.
    ASSERT_NE(nullptr, Managed::get_MuscleName());
    EXPECT_EQ(95, Managed::get_MuscleName()->get_Length());
    ASSERT_NE(nullptr, Managed::get_BoneName());
    EXPECT_EQ(55, Managed::get_BoneName()->get_Length());
    // Bone 0 is the top of the hierarchy, so -1 here means no parent, while in the next two lines
    // it answers an invalid muscle or bone.
    EXPECT_EQ(-1, Managed::GetParentBone(0));
    EXPECT_EQ(-1, Managed::BoneFromMuscle(-1));
    EXPECT_EQ(-1, Managed::MuscleFromBone(55, 0));
    EXPECT_TRUE(Managed::RequiredBone(0));
    EXPECT_EQ(HumanTrait::GetMuscleDefaultMin(6), Managed::GetMuscleDefaultMin(6));
    EXPECT_EQ(HumanTrait::GetMuscleDefaultMax(6), Managed::GetMuscleDefaultMax(6));
}
} // namespace HumanTraitBindingsTests
