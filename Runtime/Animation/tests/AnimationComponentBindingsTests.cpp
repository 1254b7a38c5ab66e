// The managed legacy animation over its internal calls: play, cross-fade and
// queue requests reach the native component, states come back as one managed
// object each, indices outside the states raise, and a state that went
// raises "GetRef".
#include <gtest/gtest.h>

#include <algorithm>

#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/transform/Transform.h"
#include "Runtime/scripting/ScriptingMarshalling.h"
#include "Runtime/scripting/ScriptingObjectWrapper.h"
#include "managed/engine/Animation.h"
#include "managed/engine/AnimationClip.h"
#include "managed/engine/tests/EngineTestWorld.h"
#include "platform/ro2ded/System/String.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ManagedRaise.h"

namespace AnimationComponentBindingsTests
{
using ManagedAnimation = DazazEngine::Animation;
using ManagedState = DazazEngine::AnimationState;

// Gives each test a game object whose native legacy animation holds two 2-second clips, "walk" and
// "wave", and the managed wrapper over it. Tests act through the wrapper and then look at either
// side, so a value set by a script can be checked in the native component.
class AnimationComponentBindingsTest : public EngineWorldTest
{
protected:
    void SetUp() override
    {
        // The base world comes up before any object is made, and TearDown takes it down last.
        EngineWorldTest::SetUp();
        GameObject* go = objects.Make("Animated");
        animation = CreateObject<::Animation>();
        go->AddComponentInternal(animation);
        // The order matters to the tests: clips[0] is "walk" and clips[1] is "wave".
        for (const char* name : {"walk", "wave"})
        {
            ::AnimationClip* clip = CreateObject<::AnimationClip>();
            clip->SetName(name);
            clip->SetLegacy(true);
            // Wrap mode 2 makes "walk" loop, which the sampling test needs when it samples 3
            // seconds into the 2-second clip.
            clip->SetWrapMode(std::string(name) == "walk" ? 2 : 1);
            AnimationCurve curve;
            curve.AddKey(Keyframe(0.0f, 0.0f));
            // The last key sets the clip's length of 2 seconds. Half way, at 1 second, the curve
            // gives x = 2, the value the sampling test expects.
            curve.AddKey(Keyframe(2.0f, 4.0f));
            clip->SetCurve("", Transform::GetClassTypeRecord(), kInstanceIDNone, "m_LocalPosition.x", &curve);
            // The clips go straight into the native list and not through AddClip, so the states
            // that the tests find by name have to come from that list.
            animation->GetClips().push_back(PPtr<::AnimationClip>(clip));
            clips.push_back(clip);
        }
        managed = static_cast<ManagedAnimation*>(GetScriptingWrapper(animation));
        // An ASSERT, since every test uses this pointer without a check of its own.
        ASSERT_NE(nullptr, managed);
    }
    // The component goes before the clips it refers to, and the world last. A test that makes
    // another clip pushes it onto the list to have it deleted here.
    void TearDown() override
    {
        objects.DeleteAll();
        for (::AnimationClip* clip : clips)
            Object::Delete(clip);
        EngineWorldTest::TearDown();
    }
    // Makes a new managed string on each call, so names are matched by their text and not by the
    // string object.
    static System::String* Text(const char* text) { return System::String::New(text); }

    // Owns the game objects and, through them, the component. The test of a destroyed component
    // empties it early, and TearDown then calls DeleteAll a second time.
    GameObjectFactory objects;
    // Clips to delete in TearDown. The fixture owns them; the component holds references.
    std::vector<::AnimationClip*> clips;
    ::Animation* animation = nullptr;
    ManagedAnimation* managed = nullptr;
};

TEST_F(AnimationComponentBindingsTest, PlayCrossFadeAndQueueReachTheComponent)
{
    // Both states are there before anything has played.
    EXPECT_EQ(2, managed->GetStateCount());
    EXPECT_TRUE(managed->PlayNamed(Text("walk")));
    EXPECT_TRUE(managed->get_isPlaying());
    EXPECT_TRUE(managed->IsPlaying(Text("walk")));

    ManagedState* walk = managed->get_Item(Text("walk"));
    ASSERT_NE(nullptr, walk);
    // Both ways of asking return the same managed object, not two wrappers of one native state, so
    // scripts can compare states by reference.
    EXPECT_EQ(walk, managed->GetState(Text("walk")));
    EXPECT_FLOAT_EQ(1.0f, walk->get_weight());
    EXPECT_FLOAT_EQ(2.0f, walk->get_length());
    // A quarter of the 2-second length: 0.25 * 2 = 0.5 seconds.
    walk->set_normalizedTime(0.25f);
    EXPECT_FLOAT_EQ(0.5f, walk->get_time());

    // Queuing does not touch the "wave" state itself. It makes a separate state with a suffixed
    // name, which stays disabled while "walk" is still playing.
    ManagedState* queued = managed->PlayQueued(Text("wave"));
    ASSERT_NE(nullptr, queued);
    EXPECT_EQ("wave - Queued Clone", ScriptingStringToCoreString(queued->get_name()));
    EXPECT_FALSE(queued->get_enabled());
    // A name without a state queues nothing and gives null, without raising.
    EXPECT_EQ(nullptr, managed->PlayQueued(Text("jump")));

    // With a fade of 0 seconds the change is complete within the call: "walk" is already disabled
    // although no frame has been updated.
    managed->CrossFadeWithLength(Text("wave"), 0.0f);
    EXPECT_FALSE(walk->get_enabled());
    EXPECT_TRUE(managed->IsPlaying(Text("wave")));
    managed->Stop();
    EXPECT_FALSE(managed->get_isPlaying());

    // Asking twice for the same layer must leave one entry, so the list does not grow with
    // repeated calls.
    managed->SyncLayer(2);
    managed->SyncLayer(2);
    EXPECT_EQ(1u, animation->GetSyncLayers().size());
    // The user-bounds type is accepted but reads back as the renderer-based one, so this property
    // does not return what was set.
    managed->set_cullingType(DazazEngine::AnimationCullingType::BasedOnUserBounds);
    EXPECT_EQ(DazazEngine::AnimationCullingType::BasedOnRenderers, managed->get_cullingType());
    const DazazEngine::Bounds bounds = managed->get_localBounds();
    EXPECT_EQ(0.0f, bounds.m_Extents.x);
}

// A script adding a clip under a name in use replaces that name's state with
// one of the new clip, while what it had queued stays queued.
TEST_F(AnimationComponentBindingsTest, AClipAddedUnderANameInUseReplacesItsStateAndKeepsTheQueue)
{
    EXPECT_TRUE(managed->PlayNamed(Text("walk")));
    ASSERT_NE(nullptr, managed->PlayQueued(Text("wave")));
    ASSERT_EQ(1u, animation->GetQueue().size());
    // Kept as a bare address to compare later: the queued state must be the same native object
    // after the clip is added, not one rebuilt under the same name.
    const AnimationState* queuedState = animation->GetQueue()[0].state;

    ::AnimationClip* run = CreateObject<::AnimationClip>();
    // Listed right after creation, so TearDown deletes it even when a later assertion ends the
    // test early.
    clips.push_back(run);
    run->SetName("run");
    run->SetLegacy(true);
    AnimationCurve curve;
    curve.AddKey(Keyframe(0.0f, 0.0f));
    // A length of 3 seconds, unlike the 2 seconds of the fixture's clips, tells the new state from
    // the one it replaces.
    curve.AddKey(Keyframe(3.0f, 9.0f));
    run->SetCurve("", Transform::GetClassTypeRecord(), kInstanceIDNone, "m_LocalPosition.x", &curve);
    auto* script = static_cast<DazazEngine::AnimationClip*>(GetScriptingWrapper(run));
    managed->AddClip(script, Text("walk"));

    ManagedState* walk = managed->get_Item(Text("walk"));
    ASSERT_NE(nullptr, walk);
    // A copy of the new clip under the name: its length is the new one's.
    EXPECT_FLOAT_EQ(3.0f, walk->get_length());
    // The state holds the component's own copy, so the clip the script passed in is a different
    // object from the one it reads back.
    EXPECT_NE(script, walk->get_clip());
    // Exactly one state may carry the name. A lookup by name alone would not show an old state
    // left behind the new one.
    EXPECT_EQ(1, std::count_if(animation->GetStates().begin(), animation->GetStates().end(),
                               [](const AnimationState* s) { return s->name == "walk"; }));
    ASSERT_EQ(1u, animation->GetQueue().size());
    EXPECT_EQ(queuedState, animation->GetQueue()[0].state);
}

// Stopping or blending one state by name, removing a clip by name, the
// default clip, the component's flags and a state's mixing transforms, all
// from a script.
TEST_F(AnimationComponentBindingsTest, NamedStopBlendAndRemoveAndTheFlagsReachTheComponent)
{
    // Starts "walk" alone, as the state that the blend below has to leave running.
    ASSERT_TRUE(managed->PlayNamedWithMode(Text("walk"), DazazEngine::PlayMode::StopAll));
    // Target weight 0.5 over a fade of 0 seconds, so "wave" is playing as soon as the call
    // returns.
    managed->BlendOver(Text("wave"), 0.5f, 0.0f);
    // Blending leaves the other states playing.
    EXPECT_TRUE(managed->IsPlaying(Text("walk")));
    EXPECT_TRUE(managed->IsPlaying(Text("wave")));
    ManagedState* walk = managed->GetState(Text("walk"));
    // Moved off 0 first, so that the time of 0 read after the stop proves a rewind.
    walk->set_time(1.0f);
    // Stopping by name does three things to that one state: it no longer plays, it is disabled and
    // its time returns to 0. "wave" goes on.
    managed->StopNamed(Text("walk"));
    EXPECT_FALSE(managed->IsPlaying(Text("walk")));
    EXPECT_FALSE(walk->get_enabled());
    EXPECT_EQ(0.0f, walk->get_time());
    EXPECT_TRUE(managed->IsPlaying(Text("wave")));

    managed->set_clip(static_cast<DazazEngine::AnimationClip*>(GetScriptingWrapper(clips[1])));
    EXPECT_EQ(clips[1], animation->GetClip());
    // Compares identities: the getter returns the clip's one wrapper and not a new one for the
    // same clip.
    EXPECT_EQ(GetScriptingWrapper(clips[1]), reinterpret_cast<ScriptingObjectPtr>(managed->get_clip()));
    // Trying both values means that at least one differs from the flag's starting value, so a
    // setter that did nothing would fail.
    for (bool value : {false, true})
    {
        managed->set_playAutomatically(value);
        EXPECT_EQ(value, animation->GetPlayAutomatically());
        EXPECT_EQ(value, managed->get_playAutomatically());
        managed->set_animatePhysics(value);
        EXPECT_EQ(value, animation->GetAnimatePhysics());
        EXPECT_EQ(value, managed->get_animatePhysics());
    }
    managed->set_wrapMode(4);
    EXPECT_EQ(4, managed->get_wrapMode());

    // Mixing transforms: added, removed, and a second removal says so.
    ManagedState* wave = managed->GetState(Text("wave"));
    ::AnimationState* native = animation->GetState("wave");
    // The native state behind the managed "wave", needed because the list of mixing transforms is
    // checked on the native side.
    ASSERT_NE(nullptr, native);
    // "Arm" is a separate game object that is not put under "Animated" here; adding and removing
    // go by the transform itself.
    auto* arm = reinterpret_cast<DazazEngine::Transform*>(GetScriptingWrapper(objects.Make("Arm")->GetTransform()));
    wave->AddMixingTransform(arm, false);
    EXPECT_EQ(1u, native->mixingTransforms.size());
    wave->RemoveMixingTransform(arm);
    EXPECT_TRUE(native->mixingTransforms.empty());
    {
        // The capture starts after the first removal and lives in its own block, so the one error
        // counted belongs to the second removal.
        LogCapture log;
        wave->RemoveMixingTransform(arm);
        EXPECT_EQ(1, log.CountMessages("RemoveMixingTransform couldn't find transform 'Arm' in a list of mixing "
                                       "transforms. You can only remove transforms that have been added through "
                                       "AddMixingTransform",
                                       kLogTypeError));
    }

    // Removing by name takes both the clip and its state, and leaves "walk" alone.
    managed->RemoveClipNamed(Text("wave"));
    EXPECT_EQ(1, managed->GetClipCount());
    EXPECT_EQ(nullptr, managed->GetState(Text("wave")));
    EXPECT_NE(nullptr, managed->GetState(Text("walk")));
    // By the clip: its states go with it.
    managed->RemoveClip(static_cast<DazazEngine::AnimationClip*>(GetScriptingWrapper(clips[0])));
    // With the second clip gone the component is empty, and the lookup by name gives null instead
    // of a state without a clip.
    EXPECT_EQ(0, managed->GetClipCount());
    EXPECT_EQ(nullptr, managed->GetState(Text("walk")));
}

// A state's speed and time as fractions of its length, its name, wrap mode
// and clip; rewinding, a queued cross-fade and the default clip's play.
TEST_F(AnimationComponentBindingsTest, StateMembersAndRewindQueueAndDefaultPlayFromAScript)
{
    ManagedState* walk = managed->GetState(Text("walk"));
    ASSERT_NE(nullptr, walk);
    // The normalized speed is in clip lengths per second, so the plain speed is the fraction times
    // the length: 0.5 * 2 = 1.
    walk->set_normalizedSpeed(0.5f);
    EXPECT_FLOAT_EQ(1.0f, walk->get_speed()) << "half of a 2-second clip a second";
    EXPECT_FLOAT_EQ(0.5f, walk->get_normalizedSpeed());
    // The reverse direction of the same rule: 1.5 seconds of 2 is 0.75.
    walk->set_time(1.5f);
    EXPECT_FLOAT_EQ(0.75f, walk->get_normalizedTime());
    // Changes the looping mode the clip was given in SetUp on the state alone.
    walk->set_wrapMode(1);
    EXPECT_EQ(1, walk->get_wrapMode());
    EXPECT_EQ(GetScriptingWrapper(clips[0]), reinterpret_cast<ScriptingObjectPtr>(walk->get_clip()));

    // The named form is checked first. Both states are then moved off 0 again, so the call without
    // a name has to reset each of them.
    managed->RewindNamed(Text("walk"));
    EXPECT_EQ(0.0f, walk->get_time());
    walk->set_time(1.0f);
    managed->GetState(Text("wave"))->set_time(0.5f);
    managed->Rewind();
    EXPECT_EQ(0.0f, walk->get_time());
    EXPECT_EQ(0.0f, managed->GetState(Text("wave"))->get_time());

    // The rename keeps the managed object and moves the lookup: the new name finds the same state
    // and the old name finds nothing, although the clip is still called "walk".
    walk->set_name(Text("stroll"));
    EXPECT_EQ(walk, managed->GetState(Text("stroll")));
    EXPECT_EQ(nullptr, managed->GetState(Text("walk")));
    EXPECT_EQ("stroll", ScriptingStringToCoreString(walk->get_name()));

    // Something has to be playing for the queued cross-fade to wait on. The state is now reached
    // by its new name.
    ASSERT_TRUE(managed->PlayNamed(Text("stroll")));
    ManagedState* queued = managed->CrossFadeQueuedWithLength(Text("wave"), 0.25f);
    ASSERT_NE(nullptr, queued);
    EXPECT_EQ("wave - Queued Clone", ScriptingStringToCoreString(queued->get_name()));
    managed->Stop();

    // The default clip is the component's clip.
    managed->set_clip(static_cast<DazazEngine::AnimationClip*>(GetScriptingWrapper(clips[1])));
    // Play without a name starts the state of the default clip, here clips[1], which is "wave".
    EXPECT_TRUE(managed->Play());
    EXPECT_TRUE(managed->IsPlaying(Text("wave")));
    // The component keeps no bounds of its own.
    DazazEngine::Bounds bounds{};
    // A value other than 0, so that reading 0 afterwards shows the setter kept nothing.
    bounds.m_Extents.x = 4.0f;
    managed->set_localBounds(bounds);
    EXPECT_EQ(0.0f, managed->get_localBounds().m_Extents.x);
}

// A weight, time, speed, fade, sample time or bounds from a script that is no
// number is refused with one warning and the state, component or clip keeps
// what it had.
TEST_F(AnimationComponentBindingsTest, ValuesThatAreNotFiniteAreRefused)
{
    const float kNaN = std::numeric_limits<float>::quiet_NaN();
    const float kInf = std::numeric_limits<float>::infinity();
    ASSERT_TRUE(managed->PlayNamed(Text("walk")));
    ManagedState* walk = managed->GetState(Text("walk"));
    ASSERT_NE(nullptr, walk);
    // Time, speed and weight get values of their own before the bad calls, so a refused value that
    // was stored, or replaced by a default, would show at the end.
    walk->set_time(0.5f);
    walk->set_speed(2.0f);
    walk->set_weight(0.75f);
    auto* clip = static_cast<DazazEngine::AnimationClip*>(GetScriptingWrapper(clips[0]));
    DazazEngine::Bounds bounds{};
    bounds.m_Extents.x = 3.0f;
    clip->set_localBounds(bounds);
    // Starts at the origin. A refused sample must not move it, which the last check of this test
    // reads from its position.
    GameObject* target = objects.Make("Target");
    auto* targetObject = static_cast<DazazEngine::GameObject*>(GetScriptingWrapper(target));
    struct Case
    {
        std::function<void()> call;
        // The whole text of the one expected warning, including how the refused value is printed.
        const char* warning;
    };
    // The lambdas capture the test's locals by reference, and the cases run in this order on the
    // same objects, so a value let through by one would still be there at the end.
    const Case kCases[] = {
        {[&] { walk->set_weight(kNaN); }, "AnimationState.weight: nan is not finite"},
        {[&] { walk->set_time(kInf); }, "AnimationState.time: inf is not finite"},
        {[&] { walk->set_normalizedTime(kNaN); }, "AnimationState.normalizedTime: nan is not finite"},
        {[&] { walk->set_speed(-kInf); }, "AnimationState.speed: -inf is not finite"},
        {[&] { walk->set_normalizedSpeed(kNaN); }, "AnimationState.normalizedSpeed: nan is not finite"},
        {[&] { managed->CrossFadeWithLength(Text("wave"), kNaN); },
         "Animation.CrossFade(fadeLength): nan is not finite"},
        {[&] { managed->BlendOver(Text("wave"), kInf, 0.3f); }, "Animation.Blend(targetWeight): inf is not finite"},
        {[&] { managed->BlendOver(Text("wave"), 1.0f, kNaN); }, "Animation.Blend(fadeLength): nan is not finite"},
        {[&] { EXPECT_EQ(nullptr, managed->CrossFadeQueuedWithLength(Text("wave"), kNaN)); },
         "Animation.CrossFadeQueued(fadeLength): nan is not finite"},
        {[&] { clip->SampleAnimation(targetObject, kNaN); }, "AnimationClip.SampleAnimation(time): nan is not finite"},
        {[&]
         {
             // One bad component is enough to refuse the whole bounds. The warning prints the
             // centre and then the extents, so a NaN in the centre's y is the second of six
             // numbers.
             DazazEngine::Bounds hostile{};
             hostile.m_Center.y = kNaN;
             clip->set_localBounds(hostile);
         },
         "AnimationClip.localBounds: (0, nan, 0, 0, 0, 0) is not finite"},
    };
    for (const Case& c : kCases)
    {
        // A new capture for each case keeps the counts apart.
        LogCapture log;
        c.call();
        // An ASSERT, because the lines after it read the first message and there would be none to
        // read if the call had logged nothing.
        ASSERT_EQ(1u, log.messages.size()) << c.warning << "\n" << log.ConsoleText();
        EXPECT_EQ(c.warning, log.messages[0].text);
        EXPECT_EQ(kLogTypeWarning, log.messages[0].type);
    }
    EXPECT_FLOAT_EQ(0.5f, walk->get_time());
    EXPECT_FLOAT_EQ(2.0f, walk->get_speed());
    EXPECT_FLOAT_EQ(0.75f, walk->get_weight());
    // The refused cross-fade must not have stopped or faded out "walk" before it looked at the
    // fade length.
    EXPECT_TRUE(walk->get_enabled());
    // Neither blend started "wave", not even the one with a good weight of 1 and a bad fade: a
    // single bad argument refuses the call.
    EXPECT_FALSE(managed->IsPlaying(Text("wave")));
    EXPECT_FLOAT_EQ(3.0f, clip->get_localBounds().m_Extents.x);
    EXPECT_EQ(0.0f, target->GetTransform()->GetLocalPosition().x);
}

// Checks the nearest index on each side of the range. With two states these are -1 and 2, while 1,
// the last valid index, still gives a state.
TEST_F(AnimationComponentBindingsTest, IndicesOutsideTheStatesRaise)
{
    const int32_t count = managed->GetStateCount();
    for (int32_t index : {-1, count})
    {
        // Runs the call and hands back the class name and message of what it raised, so both can
        // be compared as text.
        const ManagedRaise raised = ManagedRaiseOf([&] { managed->GetStateAtIndex(index); });
        EXPECT_EQ("DazazEngine.DazazException", raised.className) << index;
        EXPECT_EQ("Animation State out of bounds!", raised.message) << index;
    }
    EXPECT_NE(nullptr, managed->GetStateAtIndex(count - 1));
}

// A blend mode outside its values is never sampled and a culling type outside
// its values never updates: both are refused and the old value kept.
TEST_F(AnimationComponentBindingsTest, BlendModesAndCullingTypesOutsideTheirValuesAreRefused)
{
    ManagedState* walk = managed->get_Item(Text("walk"));
    ASSERT_NE(nullptr, walk);
    struct Case
    {
        // The offending set call, made through a cast because 7 and 9 are not among the enum's
        // named values.
        std::function<void()> call;
        // The start of the warning: the property and the refused number.
        const char* message;
    };
    const Case cases[] = {
        {[&] { walk->set_blendMode(static_cast<DazazEngine::AnimationBlendMode>(7)); },
         "AnimationState.blendMode: 7 is not"},
        {[&] { managed->set_cullingType(static_cast<DazazEngine::AnimationCullingType>(9)); },
         "Animation.cullingType: 9 is not"},
    };
    for (const Case& c : cases)
    {
        LogCapture log;
        c.call();
        EXPECT_EQ(1, log.CountMessages(c.message, kLogTypeWarning)) << c.message;
        // Both properties are read after each case, so a refusal that changed the other one would
        // be noticed too. The expected values are the ones they start with.
        EXPECT_EQ(DazazEngine::AnimationBlendMode::Blend, walk->get_blendMode()) << c.message;
        EXPECT_EQ(DazazEngine::AnimationCullingType::AlwaysAnimate, managed->get_cullingType()) << c.message;
    }
    // A named value is still accepted after the refusals.
    walk->set_blendMode(DazazEngine::AnimationBlendMode::Additive);
    EXPECT_EQ(DazazEngine::AnimationBlendMode::Additive, walk->get_blendMode());
}

// Null is ignored in silence: no exception, no log message and no change to the clips or states,
// even though the name given with the null clip is one in use.
TEST_F(AnimationComponentBindingsTest, ANullClipIsNeitherAddedNorRemovedAndNothingIsRaised)
{
    ASSERT_EQ(2, managed->GetClipCount());
    LogCapture log;
    // An empty class name stands for a call that raised nothing.
    EXPECT_EQ("", ManagedRaiseOf([&] { managed->AddClip(nullptr, Text("walk")); }).className);
    EXPECT_EQ("", ManagedRaiseOf([&] { managed->RemoveClip(nullptr); }).className);
    EXPECT_EQ(2, managed->GetClipCount());
    EXPECT_EQ(2, managed->GetStateCount());
    EXPECT_NE(nullptr, managed->GetState(Text("walk")));
    EXPECT_TRUE(log.messages.empty());
}

// A clip of no length hands a script a normalized time and speed of 0, never
// a NaN or an infinity, at any time the state holds.
TEST_F(AnimationComponentBindingsTest, AZeroLengthClipReadsANormalizedTimeAndSpeedOfZero)
{
    ::AnimationClip* blink = CreateObject<::AnimationClip>();
    blink->SetName("blink");
    blink->SetLegacy(true);
    AnimationCurve still;
    // A single key at 0 gives the clip a length of 0.
    still.AddKey(Keyframe(0.0f, 1.0f));
    blink->SetCurve("", Transform::GetClassTypeRecord(), kInstanceIDNone, "m_LocalPosition.x", &still);
    clips.push_back(blink);
    managed->AddClip(static_cast<DazazEngine::AnimationClip*>(GetScriptingWrapper(blink)), Text("blink"));
    ManagedState* state = managed->GetState(Text("blink"));
    ASSERT_NE(nullptr, state);
    // The rest of the test means something just while the length is exactly 0, so this is checked
    // first.
    ASSERT_EQ(0.0f, state->get_length());
    // Dividing by the length would give 0 / 0, a NaN, for the first time and 1.5 / 0, an infinity,
    // for the second. The speed of 2 would also become infinite.
    for (const float time : {0.0f, 1.5f})
    {
        state->set_time(time);
        state->set_speed(2.0f);
        EXPECT_EQ(0.0f, state->get_normalizedTime()) << time;
        EXPECT_EQ(0.0f, state->get_normalizedSpeed()) << time;
    }
}

// Walks the enumerator a script's foreach would use and expects one non-null state for each of the
// two clips.
TEST_F(AnimationComponentBindingsTest, TheEnumeratorWalksTheLiveStates)
{
    System::Collections::IEnumerator* states = managed->GetEnumerator();
    int seen = 0;
    // The enumerator starts before the first state, so MoveNext has to come before each read of
    // the current one.
    while (states->MoveNext())
    {
        EXPECT_NE(nullptr, states->get_Current()) << seen;
        ++seen;
    }
    EXPECT_EQ(2, seen);
}

// A managed state can outlive its native one. Using it then raises an exception that a script can
// catch, and its conversion to bool gives false without raising.
TEST_F(AnimationComponentBindingsTest, AStateOfADestroyedComponentRaisesGetRef)
{
    // Fetched while the component is alive; after the deletion only the managed object is left to
    // test.
    ManagedState* walk = managed->GetState(Text("walk"));
    ASSERT_NE(nullptr, walk);
    // Deletes the game object with its component, and the native states go with it.
    objects.DeleteAll();
    const ManagedRaise raised = ManagedRaiseOf([&] { walk->get_time(); });
    EXPECT_EQ("System.NullReferenceException", raised.className);
    EXPECT_EQ("GetRef", raised.message);
    EXPECT_FALSE(DazazEngine::TrackedReference::TrackedReferenceToBool(walk));
}
// Sampling writes a clip's pose directly to a game object, so no animation component, state or
// play call is involved.
TEST_F(AnimationComponentBindingsTest, AClipSamplesOntoAGameObjectWithoutAComponent)
{
    GameObject* target = objects.Make("Target");
    auto* clip = static_cast<DazazEngine::AnimationClip*>(GetScriptingWrapper(clips[0]));
    clip->SampleAnimation(static_cast<DazazEngine::GameObject*>(GetScriptingWrapper(target)), 1.0f);
    // At 1 second, the middle between the keys (0, 0) and (2, 4), x is 2. The tolerance allows for
    // rounding in the curve.
    EXPECT_NEAR(2.0f, target->GetTransform()->GetLocalPosition().x, 1e-4f);
    // Looping: 3 seconds into a 2-second clip is 1 second in.
    target->GetTransform()->SetLocalPosition(Vector3f(0, 0, 0));
    // The position was put back to 0 first; otherwise the 2 left by the first sample would satisfy
    // the check even if this call did nothing.
    clip->SampleAnimation(static_cast<DazazEngine::GameObject*>(GetScriptingWrapper(target)), 3.0f);
    EXPECT_NEAR(2.0f, target->GetTransform()->GetLocalPosition().x, 1e-4f);
    // Unlike a null clip given to the component, a null target raises.
    EXPECT_EQ("System.NullReferenceException", ManagedRaiseOf([&] { clip->SampleAnimation(nullptr, 0.0f); }).className);
}

// An infinite frame rate would make every frame number a key time of 0: the
// clip refuses it; the rate's own rule still refuses rates of 0 or less.
TEST_F(AnimationComponentBindingsTest, AClipRefusesAFrameRateThatIsNotFinite)
{
    auto* clip = static_cast<DazazEngine::AnimationClip*>(GetScriptingWrapper(clips[0]));
    LogCapture log;
    clip->set_frameRate(std::numeric_limits<float>::infinity());
    EXPECT_EQ(1, log.CountMessages("AnimationClip.frameRate: inf is not finite", kLogTypeWarning));
    // The clip still has the rate it had before the call.
    EXPECT_EQ(60.0f, clips[0]->GetSampleRate());
    clip->set_frameRate(30.0f);
    // A finite rate passes, so the refusal is tied to the value and does not lock the property.
    EXPECT_EQ(30.0f, clips[0]->GetSampleRate());
}
} // namespace AnimationComponentBindingsTests
