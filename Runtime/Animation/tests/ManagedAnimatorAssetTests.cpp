// The managed override controller, avatar mask and avatar builder over their
// internal calls (bodies of the test): the bulk override table exchange and
// its single notification, the fixed flags the short forms pass, and the
// checks made before the engine is asked.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/scripting/ScriptingObjectWrapper.h"
#include "managed/engine/AnimatorOverrideController.h"
#include "managed/engine/AvatarBuilder.h"
#include "managed/engine/AvatarMask.h"
#include "managed/engine/Component.h"
#include "managed/engine/tests/EngineTestWorld.h"
#include "platform/ro2ded/Heap.h"
#include "tests/support/ManagedRaise.h"
#include "tests/support/SwappedInternalCalls.h"

namespace managed_animator_asset_tests
{
using DazazEngine::AnimatorOverrideController;
using DazazEngine::AvatarMask;
using ManagedClip = DazazEngine::AnimationClip;

// The engine's override table as the fakes keep it, and what they were told.
struct Fakes
{
    // First is the original clip and second its replacement, null when the original has none. The
    // tests fill this by hand; FakeSetClip does not write to it, so applying overrides never
    // changes what a later read returns.
    std::vector<std::pair<ManagedClip*, ManagedClip*>> table;
    // Only the replacement and the flag are kept, so the expected lists in the tests do not name
    // the original clip.
    std::vector<std::pair<ManagedClip*, bool>> sets; // override set, notify flag
    int notifications = 0;
    int calls = 0;
    bool lastFlag = false;
    const DazazEngine::HumanDescription* description = nullptr;
    float armTwist = 0.0f;
    DazazEngine::RuntimeAnimatorController* created = nullptr;
};
// The swapped internal calls are plain functions with nowhere to keep state of their own, so they
// share this one object. SetUp resets it, so that one test's counts do not leak into the next.
Fakes gFakes;

int32_t FakeCount(AnimatorOverrideController*)
{
    return static_cast<int32_t>(gFakes.table.size());
}
ManagedClip* FakeOriginal(AnimatorOverrideController*, int32_t index)
{
    // at() throws for an index past the end, and a negative index becomes a huge size_t and throws
    // too. A loop that reads more entries than FakeCount reported therefore fails the test and
    // does not return a stray pointer.
    return gFakes.table.at(static_cast<size_t>(index)).first;
}
ManagedClip* FakeOverride(AnimatorOverrideController*, ManagedClip* original)
{
    // The first match wins. Null comes back both for an original with a null replacement and for
    // one that is not in the table.
    for (const auto& pair : gFakes.table)
        if (pair.first == original)
            return pair.second;
    return nullptr;
}
void FakeSetClip(AnimatorOverrideController*, ManagedClip*, ManagedClip* replacement, bool notify)
{
    // Notifications are counted from two sources, a set with notify true and a separate
    // FakeNotify. Two quiet sets followed by one FakeNotify give a total of 1, not 3.
    gFakes.sets.emplace_back(replacement, notify);
    if (notify)
        ++gFakes.notifications;
}
void FakeNotify(AnimatorOverrideController*)
{
    ++gFakes.notifications;
}
ManagedClip* FakeGetClip(AnimatorOverrideController*, ManagedClip* clip, bool flag)
{
    // Returning the clip it was asked for lets the test see that the indexer passes its key on and
    // hands the result back unchanged.
    gFakes.lastFlag = flag;
    return clip;
}
void FakeCreateController(AnimatorOverrideController*, DazazEngine::RuntimeAnimatorController* controller)
{
    // This counter is shared by controller creation, mask creation, mask paths and the avatar
    // build. A test that creates objects first has to zero it before it counts anything else.
    ++gFakes.calls;
    gFakes.created = controller;
}
void FakeCreateMask(AvatarMask*)
{
    ++gFakes.calls;
}
// Stands in for both adding and removing a path, so the tests tell the two apart only by the order
// in which they call them.
void FakeMaskPath(AvatarMask*, DazazEngine::Transform*, bool recursive)
{
    ++gFakes.calls;
    gFakes.lastFlag = recursive;
}
DazazEngine::Avatar* FakeBuildHuman(DazazEngine::GameObject*, DazazEngine::HumanDescription* description)
{
    ++gFakes.calls;
    // The pointer is kept only to compare addresses later. The arm twist is read here, during the
    // call, because the description passed in need not outlive it.
    gFakes.description = description;
    gFakes.armTwist = description->m_ArmTwist;
    return nullptr;
}

class ManagedAnimatorAssetTest : public EngineWorldTest
{
protected:
    // The order matters: the internal calls are swapped before the controller is made, because its
    // constructor already goes through one of them.
    void SetUp() override
    {
        EngineWorldTest::SetUp();
        gFakes = {};
        calls.Swap("DazazEngine.AnimatorOverrideController::get_overridesCount", &FakeCount);
        calls.Swap("DazazEngine.AnimatorOverrideController::Internal_GetOriginalClip", &FakeOriginal);
        calls.Swap("DazazEngine.AnimatorOverrideController::Internal_GetOverrideClip", &FakeOverride);
        calls.Swap("DazazEngine.AnimatorOverrideController::Internal_SetClip", &FakeSetClip);
        calls.Swap("DazazEngine.AnimatorOverrideController::SendNotification", &FakeNotify);
        calls.Swap("DazazEngine.AnimatorOverrideController::Internal_GetClip", &FakeGetClip);
        calls.Swap("DazazEngine.AnimatorOverrideController::Internal_CreateAnimatorOverrideController",
                   &FakeCreateController);
        calls.Swap("DazazEngine.AvatarMask::Internal_Create", &FakeCreateMask);
        calls.Swap("DazazEngine.AvatarMask::Internal_AddTransformPath", &FakeMaskPath);
        calls.Swap("DazazEngine.AvatarMask::Internal_RemoveTransformPath", &FakeMaskPath);
        calls.Swap("DazazEngine.AvatarBuilder::INTERNAL_CALL_BuildHumanAvatarMono", &FakeBuildHuman);
        // The loop variable is a reference to the pointer, so the new clips land in nativeClips
        // itself.
        for (auto*& clip : nativeClips)
            clip = CreateObject<::AnimationClip>();
        for (size_t i = 0; i < 3; ++i)
            clips[i] = static_cast<ManagedClip*>(GetScriptingWrapper(nativeClips[i]));
        controller = ro2ded::New<AnimatorOverrideController>();
        // Creating the controller above counted as one call. Zeroing the counter lets each test
        // start from 0.
        gFakes.calls = 0;
    }
    void TearDown() override
    {
        // The clips are deleted while the world they were created in is still up, which is why the
        // base TearDown comes last.
        for (auto* clip : nativeClips)
            Object::Delete(clip);
        EngineWorldTest::TearDown();
    }

    SwappedInternalCalls calls;
    ::AnimationClip* nativeClips[3] = {};
    ManagedClip* clips[3] = {};
    AnimatorOverrideController* controller = nullptr;
};

TEST_F(ManagedAnimatorAssetTest, ConstructorsCreateTheNativeObjectWithTheBaseControllerOrNone)
{
    // Without an argument the constructor still calls the engine, with a null base controller. The
    // count is 1 and not 2 because SetUp cleared the call made for its own controller.
    auto* base = ro2ded::New<AnimatorOverrideController>();
    EXPECT_EQ(1, gFakes.calls);
    EXPECT_EQ(nullptr, gFakes.created);
    ro2ded::New<AnimatorOverrideController>(base);
    EXPECT_EQ(2, gFakes.calls);
    EXPECT_EQ(base, gFakes.created);
    ro2ded::New<AvatarMask>();
    EXPECT_EQ(3, gFakes.calls);
}

TEST_F(ManagedAnimatorAssetTest, ReadingTheOverridesLeavesExactlyTheEnginesPairsInItsOrder)
{
    using Pairs = AnimatorOverrideController::ClipPairs;
    auto* list = ro2ded::New<Pairs>();
    // These three stale pairs, with a repeated key and a null value among them, must all be gone
    // after the read. The engine's table is still empty here, so a read that only appended would
    // leave a count of 3.
    list->Add({clips[2], clips[2]});
    list->Add({clips[2], nullptr});
    list->Add({clips[1], clips[0]});
    controller->AnimatorOverrideControllerGetOverrides(list);
    EXPECT_EQ(0, list->get_Count()) << "a controller without overrides leaves the list empty";

    // The second original has no replacement. It must still be listed, with a null value, so the
    // count is 2 and not 1.
    gFakes.table = {{clips[0], clips[1]}, {clips[1], nullptr}};
    controller->AnimatorOverrideControllerGetOverrides(list);
    ASSERT_EQ(2, list->get_Count());
    EXPECT_EQ(clips[0], list->get_Item(0).get_Key());
    EXPECT_EQ(clips[1], list->get_Item(0).get_Value());
    EXPECT_EQ(clips[1], list->get_Item(1).get_Key());
    EXPECT_EQ(nullptr, list->get_Item(1).get_Value());

    EXPECT_EQ("System.ArgumentNullException",
              ManagedRaiseOf([&] { controller->AnimatorOverrideControllerGetOverrides(nullptr); }).className);
}

TEST_F(ManagedAnimatorAssetTest, ApplyingOverridesSetsEveryPairQuietlyAndNotifiesOnceEvenWhenEmpty)
{
    using Pairs = AnimatorOverrideController::ClipPairs;
    auto* empty = ro2ded::New<Pairs>();
    controller->AnimatorOverrideControllerApplyOverrides(empty);
    // An empty collection sets nothing but still sends the closing notification.
    EXPECT_EQ(1, gFakes.notifications);
    EXPECT_TRUE(gFakes.sets.empty());

    auto* pairs = ro2ded::New<Pairs>();
    pairs->Add({clips[0], clips[2]});
    pairs->Add({clips[1], nullptr});
    controller->AnimatorOverrideControllerApplyOverrides(pairs);
    // One notification is left from the empty collection and one comes from this call. Had each of
    // the two pairs notified as well, the count would be 4.
    EXPECT_EQ(2, gFakes.notifications);
    const std::vector<std::pair<ManagedClip*, bool>> quiet = {{clips[2], false}, {nullptr, false}};
    EXPECT_EQ(quiet, gFakes.sets);

    // A single override set by the indexer notifies at once; the internal
    // form with false does not.
    gFakes.sets.clear();
    // Only sets was cleared, so notifications still stands at 2. The indexer passes true and
    // raises it to 3; the direct call passes false and leaves it there.
    controller->AnimatorOverrideControllerSetItem(clips[0], clips[1]);
    controller->Internal_SetClip(clips[0], clips[2], false);
    EXPECT_EQ(3, gFakes.notifications);
    const std::vector<std::pair<ManagedClip*, bool>> single = {{clips[1], true}, {clips[2], false}};
    EXPECT_EQ(single, gFakes.sets);

    EXPECT_EQ(clips[0], controller->AnimatorOverrideControllerGetItem(clips[0]));
    EXPECT_TRUE(gFakes.lastFlag);
    EXPECT_EQ("System.ArgumentNullException",
              ManagedRaiseOf([&] { controller->AnimatorOverrideControllerApplyOverrides(nullptr); }).className);
    EXPECT_EQ(3, gFakes.notifications) << "a null collection is refused before any notification";
}

TEST_F(ManagedAnimatorAssetTest, MaskPathsDefaultToRecursiveAndRefuseAMissingOrDestroyedTransform)
{
    auto* mask = ro2ded::New<AvatarMask>();
    // Creating the mask counted one call; from here on only path calls are counted.
    gFakes.calls = 0;
    DazazEngine::Transform* transform = Managed(Make("Arm"));
    mask->AvatarMaskAddTransformPath(transform);
    // The flag was false after the reset in SetUp, so true here can only come from the default of
    // the omitted argument.
    EXPECT_TRUE(gFakes.lastFlag);
    mask->AvatarMaskRemoveTransformPath(transform, false);
    EXPECT_FALSE(gFakes.lastFlag);
    EXPECT_EQ(2, gFakes.calls);

    ::Transform* gone = Make("Gone");
    // The wrapper is fetched before the native transform is destroyed. Its pointer stays non-null
    // afterwards, so a plain comparison with nullptr would not catch this case.
    DazazEngine::Transform* destroyed = Managed(gone);
    Destroy(gone);
    // The cast gives both list elements the same type; with a bare nullptr the element type of the
    // braced list could not be deduced.
    for (DazazEngine::Transform* refused : {static_cast<DazazEngine::Transform*>(nullptr), destroyed})
    {
        const ManagedRaise added = ManagedRaiseOf([&] { mask->AvatarMaskAddTransformPath(refused); });
        const ManagedRaise removed = ManagedRaiseOf([&] { mask->AvatarMaskRemoveTransformPath(refused); });
        EXPECT_EQ("System.ArgumentNullException", added.className);
        EXPECT_EQ("System.ArgumentNullException", removed.className);
        EXPECT_EQ(added.parameter, removed.parameter);
    }
    // The count is still 2 from the accepted add and remove, so none of the four refused calls
    // reached the engine.
    EXPECT_EQ(2, gFakes.calls);
}

TEST_F(ManagedAnimatorAssetTest, AHumanAvatarIsBuiltFromACopyOfTheDescriptionAndNeverForAMissingObject)
{
    DazazEngine::HumanDescription description{};
    // 0.25 is exactly representable as a float, so the copied value can be compared for equality
    // without a tolerance.
    description.m_ArmTwist = 0.25f;
    ::Transform* native = Make("Rig");
    DazazEngine::GameObject* go = Managed(native)->get_gameObject();
    DazazEngine::AvatarBuilder::AvatarBuilderBuildHumanAvatar(go, description);
    EXPECT_EQ(1, gFakes.calls);
    // A different address together with an equal arm twist shows that the engine was given a
    // filled copy and not the caller's own struct.
    EXPECT_NE(&description, gFakes.description);
    EXPECT_EQ(0.25f, gFakes.armTwist);

    const ManagedRaise missing =
        ManagedRaiseOf([&] { DazazEngine::AvatarBuilder::AvatarBuilderBuildHumanAvatar(nullptr, description); });
    // A missing object raises a null reference here, unlike the mask paths, which raise an
    // argument exception for a missing transform.
    EXPECT_EQ("System.NullReferenceException", missing.className);
    // go was obtained while the rig was alive and is still a non-null pointer, so this covers the
    // destroyed object as opposed to the null one.
    Destroy(native);
    const ManagedRaise destroyed =
        ManagedRaiseOf([&] { DazazEngine::AvatarBuilder::AvatarBuilderBuildHumanAvatar(go, description); });
    EXPECT_EQ("System.NullReferenceException", destroyed.className);
    EXPECT_EQ(1, gFakes.calls);
}
} // namespace managed_animator_asset_tests
