// A scene file with a legacy Animation and two clips is loaded and woken as
// the scene loader does; managed calls play, cross-fade and queue its clips,
// and player-loop frames move the transform as the clips say.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationState.h"
#include "Runtime/Animation/tests/SceneFileWorld.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/transform/Transform.h"
#include "Runtime/scripting/ScriptingObjectWrapper.h"
#include "managed/engine/Animation.h"
#include "managed/engine/AnimationClip.h"
#include "managed/engine/Object.h"
#include "tests/support/TempFolder.h"
#include "tools/SerializedFileWriter/SerializedFileWriter.h"

namespace legacy_animation_end_to_end_tests
{
// A legacy clip moving the local position x linearly through two keys.
::AnimationClip* MakeClip(const char* name, int wrapMode, float endTime, float from, float to)
{
    ::AnimationClip* clip = CreateObject<::AnimationClip>();
    clip->SetName(name);
    clip->SetLegacy(true);
    clip->SetWrapMode(wrapMode);
    AnimationCurve curve;
    const float slope = (to - from) / endTime;
    curve.AddKey(Keyframe(0.0f, from, slope, slope));
    curve.AddKey(Keyframe(endTime, to, slope, slope));
    clip->SetCurve("", Transform::GetClassTypeRecord(), kInstanceIDNone, "m_LocalPosition.x", &curve);
    return clip;
}

class LegacyAnimationEndToEnd : public SceneFileWorldTest
{
protected:
    // "Walker" with its transform and an Animation over "walk" (a loop of
    // one second, x 0 to 10, the default clip) and "wave" (once, half a
    // second, x at 100); locals 1-5.
    std::vector<SInt64> WriteScene(const std::string& path)
    {
        GameObject* go = CreateObject<GameObject>();
        go->SetName("Walker");
        go->AddComponentInternal(CreateObject<Transform>());
        ::Animation* animation = CreateObject<::Animation>();
        go->AddComponentInternal(animation);
        go->Activate();
        ::AnimationClip* walk = MakeClip("walk", 2, 1.0f, 0.0f, 10.0f);
        ::AnimationClip* wave = MakeClip("wave", 1, 0.5f, 100.0f, 100.0f);
        animation->GetClips().push_back(PPtr<::AnimationClip>(walk));
        animation->GetClips().push_back(PPtr<::AnimationClip>(wave));
        animation->SetClip(walk);
        const std::vector<std::pair<SInt64, Object*>> stored = {
            {1, go}, {2, go->GetTransform()}, {3, animation}, {4, walk}, {5, wave}};
        const bool written = WriteObjectsToFile(core::string(path.c_str()), stored);
        DestroyGameObjectHierarchy(*go);
        Object::Delete(walk);
        Object::Delete(wave);
        return written ? std::vector<SInt64>{1, 2, 3, 4, 5} : std::vector<SInt64>{};
    }
};

TEST_F(LegacyAnimationEndToEnd, ALoadedAnimationPlaysCrossFadesAndQueuesThroughItsCallsFrameByFrame)
{
    TempFolder folder;
    const std::string path = folder.path() + "/walker.unity";
    const std::vector<SInt64> locals = WriteScene(path);
    ASSERT_EQ(5u, locals.size());
    loaded = LoadAndWakeSceneObjects(path.c_str(), locals.data(), int(locals.size()));
    ASSERT_EQ(5u, loaded.size());
    ASSERT_NE(nullptr, loaded[2]);
    ASSERT_TRUE(loaded[2]->Is<::Animation>());
    ::Animation& animation = static_cast<::Animation&>(*loaded[2]);
    Transform& transform = *static_cast<Transform*>(loaded[1]);
    auto* managed = static_cast<DazazEngine::Animation*>(GetScriptingWrapper(&animation));
    ASSERT_NE(nullptr, managed);

    // Woken while the world plays: the default clip plays by itself.
    EXPECT_TRUE(managed->IsPlaying(Text("walk")));
    EXPECT_EQ(2, managed->GetClipCount());
    Frames(3);
    EXPECT_NEAR(3.0f, transform.GetLocalPosition().x, 1e-3f);

    // A snapping cross-fade hands the transform to the other clip.
    managed->CrossFadeWithLength(Text("wave"), 0.0f);
    EXPECT_FALSE(managed->IsPlaying(Text("walk")));
    DazazEngine::AnimationState* queued = managed->PlayQueued(Text("walk"));
    ASSERT_NE(nullptr, queued);
    Frames(2);
    EXPECT_NEAR(100.0f, transform.GetLocalPosition().x, 1e-3f);
    EXPECT_FALSE(queued->get_enabled());

    // Once the half-second clip ends, the queued walk starts from its
    // beginning and moves on.
    Frames(6);
    EXPECT_FALSE(managed->IsPlaying(Text("wave")));
    EXPECT_TRUE(managed->IsPlaying(Text("walk")));
    EXPECT_TRUE(queued->get_enabled());
    const float x = transform.GetLocalPosition().x;
    EXPECT_GT(x, 0.5f);
    EXPECT_LT(x, 3.5f);
    EXPECT_NEAR(queued->get_time() * 10.0f, x, 1e-3f);

    managed->Stop();
    EXPECT_FALSE(managed->get_isPlaying());
    Frames(1);
    EXPECT_EQ(2, managed->GetStateCount());
}
// The states of a loaded Animation follow their clip: an event a script adds
// past the clip's end lengthens the state, and once a script destroys the
// clip the state holds none and the frames leave the transform where it was.
TEST_F(LegacyAnimationEndToEnd, AStateFollowsItsClipChangingAndBeingDestroyed)
{
    TempFolder folder;
    const std::string path = folder.path() + "/walker.unity";
    const std::vector<SInt64> locals = WriteScene(path);
    ASSERT_EQ(5u, locals.size());
    loaded = LoadAndWakeSceneObjects(path.c_str(), locals.data(), int(locals.size()));
    ASSERT_EQ(5u, loaded.size());
    ASSERT_NE(nullptr, loaded[2]);
    ASSERT_NE(nullptr, loaded[3]);
    ::Animation& animation = static_cast<::Animation&>(*loaded[2]);
    ::AnimationClip& clip = static_cast<::AnimationClip&>(*loaded[3]);
    Transform& transform = *static_cast<Transform*>(loaded[1]);
    auto* managed = static_cast<DazazEngine::Animation*>(GetScriptingWrapper(&animation));
    ASSERT_NE(nullptr, managed);
    DazazEngine::AnimationState* walk = managed->get_Item(Text("walk"));
    ASSERT_NE(nullptr, walk);
    EXPECT_NEAR(1.0f, walk->get_length(), 1e-5f);

    AnimationEvent step;
    step.time = 2.0f;
    step.functionName = "Step";
    clip.AddEvent(step);
    EXPECT_NEAR(2.0f, walk->get_length(), 1e-5f);
    Frames(2);
    EXPECT_NEAR(2.0f, transform.GetLocalPosition().x, 1e-3f);

    auto* managedClip = static_cast<DazazEngine::Object*>(GetScriptingWrapper(&clip));
    ASSERT_NE(nullptr, managedClip);
    DazazEngine::Object::DestroyImmediate(managedClip, true);
    loaded[3] = nullptr;
    EXPECT_EQ(nullptr, walk->get_clip());
    EXPECT_EQ(nullptr, animation.GetState("walk")->clip);
    const float x = transform.GetLocalPosition().x;
    Frames(3);
    EXPECT_EQ(x, transform.GetLocalPosition().x);
    EXPECT_TRUE(managed->PlayNamed(Text("wave")));
    Frames(1);
    EXPECT_NEAR(100.0f, transform.GetLocalPosition().x, 1e-3f);
}
// Queued plays of a loaded Animation: two queued waves follow the playing
// one and go once played; a clip removed while a play of it waits in the
// queue takes the queued play with it, and it never starts.
TEST_F(LegacyAnimationEndToEnd, QueuedPlaysGoOncePlayedAndARemovedClipTakesItsQueuedPlay)
{
    TempFolder folder;
    const std::string path = folder.path() + "/walker.unity";
    const std::vector<SInt64> locals = WriteScene(path);
    ASSERT_EQ(5u, locals.size());
    loaded = LoadAndWakeSceneObjects(path.c_str(), locals.data(), int(locals.size()));
    ASSERT_EQ(5u, loaded.size());
    ASSERT_NE(nullptr, loaded[2]);
    ::Animation& animation = static_cast<::Animation&>(*loaded[2]);
    Transform& transform = *static_cast<Transform*>(loaded[1]);
    auto* managed = static_cast<DazazEngine::Animation*>(GetScriptingWrapper(&animation));
    ASSERT_NE(nullptr, managed);

    managed->CrossFadeWithLength(Text("wave"), 0.0f);
    ASSERT_NE(nullptr, managed->PlayQueued(Text("wave")));
    ASSERT_NE(nullptr, managed->PlayQueued(Text("wave")));
    EXPECT_EQ(4, managed->GetStateCount());
    // Three half-second waves, then the clones are gone.
    Frames(18);
    EXPECT_FALSE(managed->get_isPlaying());
    EXPECT_NEAR(100.0f, transform.GetLocalPosition().x, 1e-3f);
    EXPECT_EQ(2, managed->GetStateCount());

    managed->CrossFadeWithLength(Text("wave"), 0.0f);
    ASSERT_NE(nullptr, managed->PlayQueued(Text("walk")));
    EXPECT_EQ(3, managed->GetStateCount());
    auto* walkClip = static_cast<DazazEngine::AnimationClip*>(GetScriptingWrapper(loaded[3]));
    ASSERT_NE(nullptr, walkClip);
    managed->RemoveClip(walkClip);
    EXPECT_EQ(1, managed->GetStateCount());
    Frames(8);
    EXPECT_FALSE(managed->IsPlaying(Text("walk")));
    EXPECT_NEAR(100.0f, transform.GetLocalPosition().x, 1e-3f);
}
} // namespace legacy_animation_end_to_end_tests
