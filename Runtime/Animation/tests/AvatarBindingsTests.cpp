// The avatar, avatar builder and pose handler calls over a humanoid rig made
// in the test: avatars built from a script's description (read in its
// managed layout) or for a generic rig, the builder's refusals, and pose
// handlers created, used and disposed through their calls.
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>

#include "Runtime/Animation/Avatar.h"
#include "Runtime/Animation/AvatarBuilder.h"
#include "Runtime/Animation/HumanPoseHandler.h"
#include "Runtime/Animation/HumanTrait.h"
#include "Runtime/Animation/ossira/AvatarConstant.h"
#include "Runtime/Animation/ossira/human/HumanBodyTables.h"
#include "Runtime/Animation/ossira/skeleton/Skeleton.h"
#include "Runtime/Animation/tests/HumanRig.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/transform/Transform.h"
#include "Runtime/scripting/ScriptingObjectWrapper.h"
#include "managed/engine/AnimationRecords.h"
#include "managed/engine/HumanPoseHandler.h"
#include "managed/engine/tests/EngineTestWorld.h"
#include "platform/ro2ded/InternalCalls.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/System/String.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ManagedRaise.h"

namespace AvatarBindingsTests
{
using ossira::math::float4;
using BuildHuman = ScriptingObjectPtr(ScriptingObjectPtr, DazazEngine::HumanDescription*);
using BuildGeneric = ScriptingObjectPtr(ScriptingObjectPtr, ScriptingStringPtr);
using PoseCall = bool(ScriptingObjectPtr, Vector3f*, Quaternionf*, ScriptingArrayPtr);

// Builds a humanoid rig whose transforms bear the names of the human bones, below an Armature
// under Character. Describe() turns that rig into the description a script would pass, and the
// tests feed it to the resolved calls or damage it first.
class AvatarBindingsTest : public EngineWorldTest
{
protected:
    void SetUp() override
    {
        EngineWorldTest::SetUp();
        HumanTrait::InitializeNames();
        character = Make("Character");
        Transform* armature = Make("Armature", character);
        // Parents must come before their children in the bone numbering, since bones[parent] is
        // read while the array is still being filled. A higher parent index would hand Make a null
        // parent.
        for (UInt32 bone = 0; bone < ossira::human::kLastBone; ++bone)
        {
            const SInt32 parent = ossira::human::HumanTraitParentBone(bone);
            // The table holds places relative to the rig's root, while Make takes a local one, so
            // the parent's entry is subtracted. A parent at height 1.0 with a child at 1.2 would
            // give the child a local height of 0.2. A negative parent marks the bone that hangs
            // directly on Armature and keeps its own value. Plain subtraction is enough because no
            // transform is given a rotation.
            const float4 p = HumanRig::kTPose[bone] - (parent < 0 ? float4(0, 0, 0, 0) : HumanRig::kTPose[parent]);
            bones[bone] = Make(ossira::human::HumanBoneName(bone), parent < 0 ? armature : bones[parent],
                               Vector3f(p.x, p.y, p.z));
        }
        // The description is a struct passed by reference, written with & in the signature and
        // taken as a pointer in BuildHuman.
        buildHuman = ro2ded::ResolveTypedInternalCall<BuildHuman>(
            "DazazEngine.AvatarBuilder::INTERNAL_CALL_BuildHumanAvatarMono(DazazEngine.GameObject,"
            "DazazEngine.HumanDescription&)");
        buildGeneric = ro2ded::ResolveTypedInternalCall<BuildGeneric>(
            "DazazEngine.AvatarBuilder::BuildGenericAvatar(DazazEngine.GameObject,System.String)");
        ASSERT_NE(nullptr, buildHuman);
        ASSERT_NE(nullptr, buildGeneric);
    }

    ScriptingObjectPtr ManagedGameObject() { return GetScriptingWrapper(character->GetGameObjectPtr()); }

    // The script's description of the rig: every transform in the skeleton
    // list with its parent and place, every human bone on the transform of
    // its name.
    DazazEngine::HumanDescription Describe()
    {
        CollectedTransforms all(kMemTempAlloc);
        core::string path;
        AvatarBuilder::CollectTransforms(*character, path, all, dynamic_array<core::string>(kMemTempAlloc));
        // The braces zero the whole struct, so numbers not set below, such as the feet spacing and
        // the limits of each bone, are 0. The tests of non-finite numbers depend on that in the
        // texts they expect.
        DazazEngine::HumanDescription description{};
        description.skeleton = System::ArrayOf<DazazEngine::SkeletonBone>::New(int32_t(all.size()));
        for (size_t i = 0; i < all.size(); ++i)
        {
            DazazEngine::SkeletonBone& bone = description.skeleton->Data()[i];
            const Transform* parent = all[i].m_Transform->GetParent();
            bone.name = System::String::New(all[i].m_Name.c_str());
            // A transform without a parent gets an empty parent name, not a null one.
            bone.parentName = System::String::New(parent == nullptr ? "" : parent->GetName());
            const Vector3f p = all[i].m_Transform->GetLocalPosition();
            bone.position = {p.x, p.y, p.z};
            // Rotation and scale are written as identity and not read from the transform, which
            // holds because the rig is made from positions alone.
            bone.rotation = {0.0f, 0.0f, 0.0f, 1.0f};
            bone.scale = {1.0f, 1.0f, 1.0f};
        }
        description.human = System::ArrayOf<DazazEngine::HumanBone>::New(int32_t(ossira::human::kLastBone));
        for (UInt32 bone = 0; bone < ossira::human::kLastBone; ++bone)
        {
            DazazEngine::HumanBone& human = description.human->Data()[bone];
            human.m_BoneName = System::String::New(ossira::human::HumanBoneName(bone));
            human.m_HumanName = System::String::New(ossira::human::HumanBoneName(bone));
            // The bone's own limits then stay at zero and the defaults stand in for them.
            human.limit.m_UseDefaultValues = 1;
        }
        description.m_ArmTwist = description.m_ForeArmTwist = 0.5f;
        description.m_UpperLegTwist = description.m_LegTwist = 0.5f;
        description.m_ArmStretch = description.m_LegStretch = 0.05f;
        return description;
    }

    ::Avatar* NativeAvatar(ScriptingObjectPtr managed) { return GetNativeOrNull<::Avatar>(managed); }

    Transform* character = nullptr;
    // Indexed by human bone number, the same index that the names and the pose table use.
    Transform* bones[ossira::human::kLastBone] = {};
    BuildHuman* buildHuman = nullptr;
    BuildGeneric* buildGeneric = nullptr;
};

// Checks both builds with a null object and with one whose native side is gone. Both must raise
// the same exception with the same text, also when the name is null as well.
TEST_F(AvatarBindingsTest, ABuildWithoutALiveGameObjectRaisesGoIsNull)
{
    DazazEngine::HumanDescription description = Describe();
    Transform* doomed = Make("Doomed");
    // The wrapper has to be fetched while the object still lives. After Destroy it remains as a
    // managed object without a native one, which is the case to be tested.
    ScriptingObjectPtr destroyed = GetScriptingWrapper(doomed->GetGameObjectPtr());
    Destroy(doomed);
    struct Case
    {
        const char* what;
        std::function<void()> call;
    };
    const Case cases[] = {
        {"generic, null", [&] { buildGeneric(nullptr, System::String::New("Hips")); }},
        {"generic, null name", [&] { buildGeneric(nullptr, nullptr); }},
        {"generic, destroyed", [&] { buildGeneric(destroyed, nullptr); }},
        {"human, null", [&] { buildHuman(nullptr, &description); }},
        {"human, destroyed", [&] { buildHuman(destroyed, &description); }},
    };
    for (const Case& c : cases)
    {
        const ManagedRaise raised = ManagedRaiseOf(c.call);
        EXPECT_EQ("System.NullReferenceException", raised.className) << c.what;
        EXPECT_EQ("go is null", raised.message) << c.what;
    }
}

// Builds from a good description, then from one with a duplicate bone and from an empty one. Build
// errors arrive in the log and not as exceptions, so each step reads the captured messages and
// then asks the returned avatar whether it is valid.
TEST_F(AvatarBindingsTest, AHumanBuildReadsTheScriptsDescriptionAndTheAvatarCallsAnswerFromIt)
{
    DazazEngine::HumanDescription description = Describe();
    LogCapture log;
    ScriptingObjectPtr managed = buildHuman(ManagedGameObject(), &description);
    // The streamed text is evaluated only when the expectation fails, so messages[0] is never read
    // from an empty list.
    EXPECT_TRUE(log.messages.empty()) << log.messages[0].text;
    ::Avatar* avatar = NativeAvatar(managed);
    ASSERT_NE(nullptr, avatar);
    // The + 2 in the count below stands for Character and Armature, which are in the skeleton list
    // besides the human bones.
    EXPECT_TRUE(avatar->IsHuman());
    // The skeleton list filters the avatar's transforms: the rig as a whole.
    EXPECT_EQ(UInt32(ossira::human::kLastBone + 2), avatar->GetAsset()->m_AvatarSkeleton->m_Count);
    auto* isValid = ro2ded::ResolveTypedInternalCall<bool(ScriptingObjectPtr)>("DazazEngine.Avatar::get_isValid()");
    auto* isHuman = ro2ded::ResolveTypedInternalCall<bool(ScriptingObjectPtr)>("DazazEngine.Avatar::get_isHuman()");
    ASSERT_NE(nullptr, isValid);
    ASSERT_NE(nullptr, isHuman);
    EXPECT_TRUE(isValid(managed));
    EXPECT_TRUE(isHuman(managed));

    // The bone names are read at their offsets: a second "Head" on another
    // transform is the builder's duplicate, named in the builder's order.
    DazazEngine::HumanDescription duplicate = Describe();
    const int32_t count = duplicate.human->get_Length();
    // A managed array cannot grow, so the entries are copied into one that is longer by one, and
    // the duplicate goes into the last slot.
    auto* longer = System::ArrayOf<DazazEngine::HumanBone>::New(count + 1);
    for (int32_t i = 0; i < count; ++i)
        longer->Data()[i] = duplicate.human->Data()[i];
    longer->Data()[count].m_BoneName = System::String::New("Spare");
    longer->Data()[count].m_HumanName = System::String::New("Head");
    duplicate.human = longer;
    // Cleared so that the count below covers this build alone.
    log.messages.clear();
    ScriptingObjectPtr failed = buildHuman(ManagedGameObject(), &duplicate);
    ASSERT_EQ(1u, log.messages.size());
    // The later entry, 'Spare', is named before the earlier one, 'Head'.
    EXPECT_EQ("AvatarBuilder 'Character': Found duplicate human bone 'Head' with transform 'Spare' and 'Head'",
              log.messages[0].text);
    EXPECT_EQ(kLogTypeError, log.messages[0].type);
    // A failed build still returns its avatar, not valid.
    ASSERT_NE(nullptr, failed);
    EXPECT_FALSE(isValid(failed));
    EXPECT_FALSE(isHuman(failed));
    // Even an avatar that failed to build is a native object that the caller must delete.
    Object::Delete(NativeAvatar(failed));

    // Null lists are empty: the first required bone is missing.
    DazazEngine::HumanDescription empty{};
    log.messages.clear();
    ScriptingObjectPtr unbuilt = buildHuman(ManagedGameObject(), &empty);
    EXPECT_FALSE(isValid(unbuilt));
    Object::Delete(NativeAvatar(unbuilt));
    // Every required bone is absent here, yet there is one message, so the builder stops at the
    // first problem.
    ASSERT_EQ(1u, log.messages.size());
    EXPECT_EQ("AvatarBuilder 'Character': Required human bone 'Hips' not found", log.messages[0].text);

    Object::Delete(avatar);
    // The managed wrapper outlives its deleted native avatar, and asking it then raises instead of
    // answering false.
    const ManagedRaise raised = ManagedRaiseOf([&] { isValid(managed); });
    EXPECT_EQ("System.NullReferenceException", raised.className);
}

// Each case takes a good description and spoils one number. The build must still return an avatar,
// but an invalid one, and log exactly one line that names the field, so no builder error may
// follow the warning.
TEST_F(AvatarBindingsTest, ADescriptionWithANumberThatIsNotFiniteBuildsNothing)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    using Damage = std::function<void(DazazEngine::HumanDescription&)>;
    // The expected line also serves as the label of the case in failure output.
    struct Case
    {
        Damage damage;
        std::string line;
    };
    // The expected texts give the field's path in the script's spelling, with the array index, and
    // print a vector whole. Setting only w of a zero-angle rotation to nan therefore reads (0, 0,
    // 0, nan). The limit of bone 7 is reported although that bone is set to use default values,
    // and its other components show the zeros left by Describe().
    const Case cases[] = {
        {[&](DazazEngine::HumanDescription& d) { d.m_ArmTwist = nan; }, "HumanDescription.armTwist: nan is not finite"},
        {[&](DazazEngine::HumanDescription& d) { d.m_FeetSpacing = -inf; },
         "HumanDescription.feetSpacing: -inf is not finite"},
        {[&](DazazEngine::HumanDescription& d) {
             d.skeleton->Data()[3].position = {0.0f, inf, 0.0f};
         },
         "HumanDescription.skeleton[3].position: (0, inf, 0) is not finite"},
        {[&](DazazEngine::HumanDescription& d) { d.skeleton->Data()[1].rotation.w = nan; },
         "HumanDescription.skeleton[1].rotation: (0, 0, 0, nan) is not finite"},
        {[&](DazazEngine::HumanDescription& d) { d.human->Data()[7].limit.m_Max.z = nan; },
         "HumanDescription.human[7].limit.max: (0, 0, nan) is not finite"},
    };
    auto* isValid = ro2ded::ResolveTypedInternalCall<bool(ScriptingObjectPtr)>("DazazEngine.Avatar::get_isValid()");
    ASSERT_NE(nullptr, isValid);
    for (const Case& c : cases)
    {
        // Described anew for each case, because the damage is written into the managed arrays and
        // would otherwise carry over to the next one.
        DazazEngine::HumanDescription description = Describe();
        c.damage(description);
        LogCapture log;
        ScriptingObjectPtr managed = buildHuman(ManagedGameObject(), &description);
        ASSERT_NE(nullptr, managed) << c.line;
        EXPECT_FALSE(isValid(managed)) << c.line;
        ASSERT_EQ(1u, log.messages.size()) << c.line;
        EXPECT_EQ(c.line, log.messages[0].text);
        // A refused number is a warning, whereas the builder's own refusals in the test above are
        // errors.
        EXPECT_EQ(kLogTypeWarning, log.messages[0].type) << c.line;
        Object::Delete(NativeAvatar(managed));
    }
}

// A null and an empty name both mean that no root motion is wanted, and the build succeeds without
// it. A name that is found turns root motion on, and one that is not found makes the whole avatar
// invalid.
TEST_F(AvatarBindingsTest, AGenericBuildTakesTheRootMotionTransformByName)
{
    struct Case
    {
        const char* name;
        bool valid;
        bool rootMotion;
        const char* error;
    };
    const Case cases[] = {
        {nullptr, true, false, nullptr},
        {"", true, false, nullptr},
        {"Hips", true, true, nullptr},
        {"Missing", false, false, "AvatarBuilder 'Character': Cannot find root motion transform 'Missing'."},
    };
    for (const Case& c : cases)
    {
        LogCapture log;
        // A null case name is passed on as a null string reference, so it remains distinct from
        // the empty string.
        ScriptingObjectPtr managed =
            buildGeneric(ManagedGameObject(), c.name != nullptr ? System::String::New(c.name) : nullptr);
        ::Avatar* avatar = NativeAvatar(managed);
        // gtest prints a null char pointer as "(null)", so the first case can be used as a label
        // too.
        ASSERT_NE(nullptr, avatar) << c.name;
        EXPECT_EQ(c.valid, avatar->IsValid()) << c.name;
        EXPECT_FALSE(avatar->IsHuman()) << c.name;
        EXPECT_EQ(c.rootMotion, avatar->HasRootMotion()) << c.name;
        if (c.error != nullptr)
        {
            ASSERT_EQ(1u, log.messages.size()) << c.name;
            EXPECT_EQ(c.error, log.messages[0].text);
        }
        else
            EXPECT_TRUE(log.messages.empty()) << c.name;
        Object::Delete(avatar);
    }
}

// Takes a handler through its whole life: made by the managed constructor, used with a full array,
// refused with short ones, disposed twice and then called once more.
TEST_F(AvatarBindingsTest, APoseHandlerNeedsAFullMuscleArrayAndIsDisposedOnce)
{
    DazazEngine::HumanDescription description = Describe();
    ScriptingObjectPtr managedAvatar = buildHuman(ManagedGameObject(), &description);
    ASSERT_TRUE(NativeAvatar(managedAvatar)->IsHuman());
    auto* getPose = ro2ded::ResolveTypedInternalCall<PoseCall>(
        "DazazEngine.HumanPoseHandler::INTERNAL_CALL_Internal_GetHumanPose(DazazEngine.HumanPoseHandler,"
        "DazazEngine.Vector3&,DazazEngine.Quaternion&,System.Single[])");
    auto* setPose = ro2ded::ResolveTypedInternalCall<PoseCall>(
        "DazazEngine.HumanPoseHandler::INTERNAL_CALL_Internal_SetHumanPose(DazazEngine.HumanPoseHandler,"
        "DazazEngine.Vector3&,DazazEngine.Quaternion&,System.Single[])");
    auto* dispose =
        ro2ded::ResolveTypedInternalCall<void(ScriptingObjectPtr)>("DazazEngine.HumanPoseHandler::Dispose()");
    ASSERT_NE(nullptr, getPose);
    ASSERT_NE(nullptr, setPose);
    ASSERT_NE(nullptr, dispose);

    auto* handler = ro2ded::New<DazazEngine::HumanPoseHandler>();
    handler->HumanPoseHandlerConstruct(static_cast<DazazEngine::Avatar*>(managedAvatar), Managed(character));
    // The managed object only holds a pointer to the native handler, and that pointer is what
    // tells a live handler from a disposed one.
    ASSERT_NE(nullptr, handler->m_Ptr.m_value);
    auto* self = reinterpret_cast<ScriptingObjectPtr>(handler);
    Vector3f position;
    Quaternionf rotation;
    auto* full = System::ArrayOf<float>::New(HumanPoseHandler::kMuscleCount);
    // Reading comes first because it fills the position, the rotation and the muscles that the
    // next call writes back.
    ASSERT_TRUE(getPose(self, &position, &rotation, reinterpret_cast<ScriptingArrayPtr>(full)));
    EXPECT_TRUE(setPose(self, &position, &rotation, reinterpret_cast<ScriptingArrayPtr>(full)));

    // The handler reads and writes 95 floats from the first element.
    System::ArrayOf<float>* shortArrays[] = {nullptr, System::ArrayOf<float>::New(0),
                                             System::ArrayOf<float>::New(HumanPoseHandler::kMuscleCount - 1)};
    // Null, empty and one value short (94 of 95) are tried with both calls. The last is the
    // boundary: a check for an empty array alone would let it through and the access would run
    // past the end.
    for (System::ArrayOf<float>* muscles : shortArrays)
        for (PoseCall* call : {getPose, setPose})
        {
            const ManagedRaise raised =
                ManagedRaiseOf([&] { call(self, &position, &rotation, reinterpret_cast<ScriptingArrayPtr>(muscles)); });
            // A null array is reported like a short one, as a bad argument and not as a null
            // reference.
            EXPECT_EQ("System.ArgumentException", raised.className);
            EXPECT_EQ("The muscle array must hold 95 values", raised.message);
        }

    dispose(self);
    EXPECT_EQ(nullptr, handler->m_Ptr.m_value);
    // The first call cleared the pointer, so the second finds nothing to free and must pass
    // quietly.
    dispose(self);
    // The array is full here, so false can only come from the disposed handler.
    EXPECT_FALSE(getPose(self, &position, &rotation, reinterpret_cast<ScriptingArrayPtr>(full)));
    EXPECT_FALSE(setPose(self, &position, &rotation, reinterpret_cast<ScriptingArrayPtr>(full)));
    // A missing handler answers false before the array is looked at.
    EXPECT_FALSE(getPose(nullptr, &position, &rotation, nullptr));
    Object::Delete(NativeAvatar(managedAvatar));
}

// A handler made without an avatar or a transform still gets a native object. It is not bound to
// anything, but it has to be disposed like any other.
TEST_F(AvatarBindingsTest, AHandlerOverNoAvatarIsMadeEmptyAndDisposed)
{
    auto* create = ro2ded::ResolveTypedInternalCall<void(ScriptingObjectPtr, ScriptingObjectPtr, ScriptingObjectPtr)>(
        "DazazEngine.HumanPoseHandler::Internal_HumanPoseHandler(DazazEngine.Avatar,DazazEngine.Transform)");
    auto* dispose =
        ro2ded::ResolveTypedInternalCall<void(ScriptingObjectPtr)>("DazazEngine.HumanPoseHandler::Dispose()");
    ASSERT_NE(nullptr, create);
    ASSERT_NE(nullptr, dispose);
    auto* handler = ro2ded::New<DazazEngine::HumanPoseHandler>();
    auto* self = reinterpret_cast<ScriptingObjectPtr>(handler);
    // Called directly and not through the managed constructor, with the new managed object as the
    // first argument, into which the native pointer is stored.
    create(self, nullptr, nullptr);
    ASSERT_NE(nullptr, handler->m_Ptr.m_value);
    EXPECT_FALSE(static_cast<HumanPoseHandler*>(handler->m_Ptr.m_value)->IsBound());
    dispose(self);
    EXPECT_EQ(nullptr, handler->m_Ptr.m_value);
}
} // namespace AvatarBindingsTests
