// The managed override controller over its internal calls: one made by a
// script wraps the innermost plain controller, and its clips are looked up
// and replaced by clip or by name through the engine's override controller.
#include <gtest/gtest.h>

#include "Runtime/Animation/AnimatorController.h"
#include "Runtime/Animation/AnimatorOverrideController.h"
#include "Runtime/Animation/tests/ControllerTestBuilder.h"
#include "Runtime/scripting/ScriptingObjectWrapper.h"
#include "managed/engine/AnimationClip.h"
#include "managed/engine/AnimatorOverrideController.h"
#include "managed/engine/tests/EngineTestWorld.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/System/String.h"
#include "tests/support/ManagedRaise.h"

namespace AnimatorOverrideControllerBindingsTests
{
using ManagedOverride = DazazEngine::AnimatorOverrideController;
using ManagedController = DazazEngine::RuntimeAnimatorController;

// Walk and run are in the controller's clip list while limp is in none, so a lookup that yields
// limp must have gone through an override. Overrides made by a test are not known to the fixture,
// so the test deletes their native objects itself.
class OverrideControllerBindingsTest : public EngineWorldTest
{
protected:
    void SetUp() override
    {
        EngineWorldTest::SetUp();
        walk = CreateObject<AnimationClip>();
        run = CreateObject<AnimationClip>();
        limp = CreateObject<AnimationClip>();
        walk->SetName("Walk");
        run->SetName("Run");
        limp->SetName("Limp");
        controller = CreateObject<AnimatorController>();
        controller->SetControllerConstant(ControllerTestBuilder::MakeTwoLayerConstant(controller->GetAllocator()), 0);
        for (AnimationClip* clip : {walk, run})
            controller->GetClips().push_back(PPtr<AnimationClip>(clip));
    }
    void TearDown() override
    {
        for (Object* object : {static_cast<Object*>(controller), static_cast<Object*>(walk), static_cast<Object*>(run),
                               static_cast<Object*>(limp)})
            Object::Delete(object);
        // The base teardown runs last, because the objects above were created in the world it
        // ends.
        EngineWorldTest::TearDown();
    }

    // The cast is unchecked, so T has to match the managed class of the native object's wrapper.
    template <typename T> static auto* Managed(Object* native) { return static_cast<T*>(GetScriptingWrapper(native)); }
    // Dereferences the pointer held by the managed object without a check, so call it only while
    // the native object is alive.
    static AnimatorOverrideController& Native(ManagedOverride* managed)
    {
        return *static_cast<AnimatorOverrideController*>(GetCachedNativePtr(managed));
    }

    AnimationClip* walk = nullptr;
    AnimationClip* run = nullptr;
    AnimationClip* limp = nullptr;
    AnimatorController* controller = nullptr;
};

TEST_F(OverrideControllerBindingsTest, AScriptsOverrideWrapsTheInnermostPlainController)
{
    auto* plain = Managed<ManagedController>(controller);
    struct Case
    {
        const char* what;
        ManagedController* base;
        ManagedController* expected;
    };
    auto* inner = ro2ded::New<ManagedOverride>(plain);
    // Unlike a null base, this row gives the search an override to step through that has nothing
    // behind it; both must end at no controller.
    auto* orphan = ro2ded::New<ManagedOverride>();
    const Case cases[] = {
        {"no controller", nullptr, nullptr},
        {"a plain controller", plain, plain},
        {"an override of it", inner, plain},
        {"an override of nothing", orphan, nullptr},
    };
    for (const Case& c : cases)
    {
        auto* made = ro2ded::New<ManagedOverride>(c.base);
        // A native object has to exist even for a null base, since the calls below go through it.
        ASSERT_NE(nullptr, GetCachedNativePtr(made)) << c.what;
        EXPECT_EQ(c.expected, made->get_runtimeAnimatorController()) << c.what;
        // The count is that of the wrapped controller's original clips: walk and run give 2, no
        // controller gives 0.
        EXPECT_EQ(c.expected == nullptr ? 0 : 2, made->get_overridesCount()) << c.what;
        EXPECT_EQ(nullptr, made->Internal_GetOriginalClip(-1)) << c.what;
        // Inner and orphan serve as bases during the loop, so they are deleted after it, while
        // each override made here goes at the end of its round.
        Object::Delete(&Native(made));
    }
    Object::Delete(&Native(inner));
    Object::Delete(&Native(orphan));
}

TEST_F(OverrideControllerBindingsTest, ClipsAreReplacedAndReadByClipAndByName)
{
    auto* made = ro2ded::New<ManagedOverride>(Managed<ManagedController>(controller));
    auto* managedWalk = Managed<DazazEngine::AnimationClip>(walk);
    auto* managedRun = Managed<DazazEngine::AnimationClip>(run);
    auto* managedLimp = Managed<DazazEngine::AnimationClip>(limp);
    // Originals are listed by ascending instance id and not in the controller's order, so index 0
    // is whichever of the two has the lower id. Index 2 is one past the end and yields null.
    AnimationClip* low = walk->GetInstanceID() < run->GetInstanceID() ? walk : run;
    EXPECT_EQ(Managed<DazazEngine::AnimationClip>(low), made->Internal_GetOriginalClip(0));
    EXPECT_EQ(nullptr, made->Internal_GetOriginalClip(2));

    made->AnimatorOverrideControllerSetItem(System::String::New("Walk"), managedLimp);
    // The name was matched to walk, and the native side stores the pair as ids: walk's id now
    // leads to limp's.
    EXPECT_EQ(limp->GetInstanceID(), Native(made).GetOverrideClip(walk->GetInstanceID()));
    EXPECT_EQ(managedLimp, made->AnimatorOverrideControllerGetItem(System::String::New("Walk")));
    EXPECT_EQ(managedLimp, made->AnimatorOverrideControllerGetItem(managedWalk));
    EXPECT_EQ(managedLimp, made->Internal_GetOverrideClip(managedWalk));
    // A clip without an override plays itself; its raw override is none.
    EXPECT_EQ(managedRun, made->AnimatorOverrideControllerGetItem(managedRun));
    EXPECT_EQ(nullptr, made->Internal_GetOverrideClip(managedRun));
    // Limp already replaces walk; one clip may stand in for several originals.
    made->AnimatorOverrideControllerSetItem(managedRun, managedLimp);
    EXPECT_EQ(limp->GetInstanceID(), Native(made).GetOverrideClip(run->GetInstanceID()));
    // Null clears the override.
    made->Internal_SetClip(managedWalk, nullptr, false);
    // The set above passed false as its last argument, which leaves cached clip lists as they are,
    // so the notification comes before the clip is read back.
    made->SendNotification();
    EXPECT_EQ(managedWalk, made->AnimatorOverrideControllerGetItem(managedWalk));

    made->set_runtimeAnimatorController(nullptr);
    EXPECT_EQ(nullptr, made->get_runtimeAnimatorController());
    // Originals come from the wrapped controller, so without one there is nothing to count.
    EXPECT_EQ(0, made->get_overridesCount());

    Object::Delete(&Native(made));
    // The managed object outlives its native one. A call on it must raise the managed exception
    // instead of reaching the deleted object.
    const ManagedRaise raised = ManagedRaiseOf([&] { made->get_overridesCount(); });
    EXPECT_EQ("System.NullReferenceException", raised.className);
    EXPECT_EQ("", raised.message);
}
} // namespace AnimatorOverrideControllerBindingsTests
