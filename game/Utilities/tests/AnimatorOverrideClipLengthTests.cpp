// The length of the clip an override controller plays in place of a named
// base clip. The engine's animator and override table are stood in for by
// their internal calls.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "Runtime/core/object/InternalCallRegistration.h"
#include "Runtime/scripting/ScriptingTypes.h"
#include "game/Utilities/AnimatorOverrideClipLength.h"
#include "game/Utilities/tests/UtilityWorldTest.h"
#include "managed/engine/AnimationClip.h"
#include "managed/engine/Animator.h"
#include "managed/engine/AnimatorOverrideController.h"
#include "platform/ro2ded/ClassOf.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/System/String.h"
#include "tests/support/InternalCallStandIn.h"
#include "tests/support/LogCapture.h"

namespace animator_override_clip_length_tests
{
using DazazEngine::AnimationClip;
using DazazEngine::Animator;
using DazazEngine::AnimatorOverrideController;
using DazazEngine::RuntimeAnimatorController;

// The engine side as the stand-ins answer it.
struct Engine
{
    RuntimeAnimatorController* controller = nullptr;
    // Pairs of base clip and override clip in index order. A base may occur twice, and a null
    // second means the pair has no override.
    std::vector<std::pair<AnimationClip*, AnimationClip*>> table;
    std::map<DazazEngine::Object*, std::string> names;
    // Read with at(), so asking for the length of a clip that is not listed throws instead of
    // passing as zero.
    std::map<AnimationClip*, float> lengths;
    // The engine's own body, called through its own type.
    ScriptingStringPtr (*engineName)(ScriptingObjectPtr) = nullptr;
};
Engine gEngine;

RuntimeAnimatorController* Controller(Animator*)
{
    return gEngine.controller;
}
int32_t Count(AnimatorOverrideController*)
{
    return static_cast<int32_t>(gEngine.table.size());
}
AnimationClip* Original(AnimatorOverrideController*, int32_t index)
{
    return gEngine.table.at(static_cast<size_t>(index)).first;
}
// Looks up by base clip, not by index, so two pairs with the same base both answer with the first
// pair's override.
AnimationClip* Override(AnimatorOverrideController*, AnimationClip* original)
{
    for (const auto& pair : gEngine.table)
        if (pair.first == original)
            return pair.second;
    return nullptr;
}
float ClipLength(AnimationClip* clip)
{
    return gEngine.lengths.at(clip);
}
// Clips have their names here; other objects keep the engine's.
System::String* Name(DazazEngine::Object* object)
{
    // The names map is asked first, which lets wrappers with made-up native objects have names
    // without the engine reading those bytes.
    auto found = gEngine.names.find(object);
    if (found != gEngine.names.end())
        return System::String::New(found->second);
    // Reached for the game object "hero", whose name the error message needs. The saved pointer is
    // used because the registered call is now this function, and going through it would recurse.
    return gEngine.engineName(reinterpret_cast<ScriptingObjectPtr>(object));
}

class AnimatorOverrideClipLengthTest : public UtilityWorldTest
{
protected:
    void SetUp() override
    {
        UtilityWorldTest::SetUp();
        gEngine = {};
        gEngine.engineName = reinterpret_cast<ScriptingStringPtr (*)(ScriptingObjectPtr)>(
            const_cast<void*>(FindScriptingInternalCall("DazazEngine.Object::get_name")));
        ASSERT_NE(nullptr, gEngine.engineName);
        m_Calls.emplace_back(std::make_unique<InternalCallStandIn>("DazazEngine.Object::get_name", &Name));
        m_Calls.emplace_back(
            std::make_unique<InternalCallStandIn>("DazazEngine.Animator::get_runtimeAnimatorController", &Controller));
        m_Calls.emplace_back(std::make_unique<InternalCallStandIn>(
            "DazazEngine.AnimatorOverrideController::get_overridesCount", &Count));
        m_Calls.emplace_back(std::make_unique<InternalCallStandIn>(
            "DazazEngine.AnimatorOverrideController::Internal_GetOriginalClip", &Original));
        m_Calls.emplace_back(std::make_unique<InternalCallStandIn>(
            "DazazEngine.AnimatorOverrideController::Internal_GetOverrideClip", &Override));
        m_Calls.emplace_back(
            std::make_unique<InternalCallStandIn>("DazazEngine.AnimationClip::get_length", &ClipLength));

        auto* go = ro2ded::New<DazazEngine::GameObject>(System::String::New("hero"));
        animator = ro2ded::As<Animator>(go->GameObjectAddComponent(System::Type::Of<Animator>()));
        ASSERT_NE(nullptr, animator);
        // The clips are named clip0 to clip2 and last 1.5, 2.5 and 3.5, so a result tells which
        // clip was picked.
        for (int i = 0; i < 3; ++i)
        {
            clips[i] = Wrapper<AnimationClip>(&natives[i]);
            gEngine.names[clips[i]] = "clip" + std::to_string(i);
            gEngine.lengths[clips[i]] = 1.5f + i;
        }
        overrides = Wrapper<AnimatorOverrideController>(&natives[3]);
        plain = Wrapper<RuntimeAnimatorController>(&natives[4]);
        // The override controller is the default; a test that needs another one replaces it.
        gEngine.controller = overrides;
    }
    void TearDown() override
    {
        m_Calls.clear();
        UtilityWorldTest::TearDown();
    }
    // A wrapper whose native object is the given bytes (null: destroyed).
    template <typename T> static T* Wrapper(void* native)
    {
        // The object is built by hand, without an engine object behind it. Its cached native
        // pointer alone decides whether it counts as alive.
        T* wrapper = static_cast<T*>(ro2ded::AllocObject(ro2ded::ClassOf<T>()));
        wrapper->m_CachedPtr.m_value = native;
        return wrapper;
    }
    float Length(const char* name)
    {
        return AnimatorOverrideClipLength::GetLength(animator, System::String::New(name));
    }

    std::vector<std::unique_ptr<InternalCallStandIn>> m_Calls;
    // Five blocks that serve only as distinct non-null addresses: 0 to 2 for the clips, 3 for the
    // override controller and 4 for the plain one.
    int natives[5][4] = {};
    AnimationClip* clips[3] = {};
    AnimatorOverrideController* overrides = nullptr;
    RuntimeAnimatorController* plain = nullptr;
    Animator* animator = nullptr;
};

// Using the destroyed base or the last pair would give 3.5, the length of clips[2]; the expected
// 2.5 is that of clips[1], from the second pair.
TEST_F(AnimatorOverrideClipLengthTest, TheOverrideClipOfTheFirstPairWithThatBaseNameGivesTheLength)
{
    AnimationClip* destroyed = Wrapper<AnimationClip>(nullptr);
    gEngine.names[destroyed] = "clip0";
    // A destroyed base clip is passed over, and only the first pair counts.
    gEngine.table = {{destroyed, clips[2]}, {clips[0], clips[1]}, {clips[0], clips[2]}};
    EXPECT_FLOAT_EQ(2.5f, Length("clip0"));
    // Names compare exactly.
    EXPECT_FLOAT_EQ(0.0f, Length("Clip0"));
    // clip1 is in the table only as an override, and overrides are not matched by name.
    EXPECT_FLOAT_EQ(0.0f, Length("clip1"));
    EXPECT_FLOAT_EQ(0.0f, Length(""));
    // A null name or a null animator gives zero and does not raise.
    EXPECT_FLOAT_EQ(0.0f, AnimatorOverrideClipLength::GetLength(animator, nullptr));
    EXPECT_FLOAT_EQ(0.0f, AnimatorOverrideClipLength::GetLength(nullptr, System::String::New("clip0")));
}

TEST_F(AnimatorOverrideClipLengthTest, NoOverrideControllerOrNoPairsGiveZero)
{
    gEngine.table = {{clips[0], clips[1]}};
    struct Case
    {
        RuntimeAnimatorController* controller;
        const char* what;
    };
    // The table holds a matching pair throughout, so the zero can come only from the controller:
    // one is of the base type without overrides, the other is null.
    for (const Case& c : {Case{plain, "a plain controller"}, Case{nullptr, "no controller"}})
    {
        gEngine.controller = c.controller;
        EXPECT_FLOAT_EQ(0.0f, Length("clip0")) << c.what;
    }
    // The override controller is put back so that the empty table is the only reason left for
    // zero.
    gEngine.controller = overrides;
    gEngine.table.clear();
    EXPECT_FLOAT_EQ(0.0f, Length("clip0"));
}

TEST_F(AnimatorOverrideClipLengthTest, APairWithoutItsOverrideClipIsLoggedWithTheAnimatorsName)
{
    // The second pair shares the base clip and has an override, yet the result stays zero: the
    // first match decides, even when its override is missing.
    gEngine.table = {{clips[0], nullptr}, {clips[0], clips[1]}};
    LogCapture capture;
    EXPECT_FLOAT_EQ(0.0f, Length("clip0"));
    // The message names the base clip and the animator's game object, and a single entry shows
    // that the search did not go on to the second pair.
    EXPECT_EQ(1, capture.CountMessages("No override clip for clip0 on hero", kLogTypeError));
    // An override clip that was destroyed counts as missing too.
    gEngine.table = {{clips[0], Wrapper<AnimationClip>(nullptr)}};
    EXPECT_FLOAT_EQ(0.0f, Length("clip0"));
    // The capture has been running since before the first call, so the total is two, one from each
    // call.
    EXPECT_EQ(2, capture.CountMessages("No override clip for clip0 on hero", kLogTypeError));
}
} // namespace animator_override_clip_length_tests
