// The legacy animation component and its states: wrapping and fading of a
// state's time, playing, cross-fading and queueing by name, the blend of
// layers and weights written into transforms, and the update lists.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationState.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/transform/Transform.h"
#include "Runtime/Renderers/MeshRenderer.h"
#include "Runtime/ShaderForm/Material.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/core/modules/IAnimationStateNetworkProvider.h"
#include "Runtime/serialize/MemoryCacheReader.h"
#include "Runtime/serialize/MemoryCacheWriter.h"
#include "Runtime/serialize/ObjectSerialize.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ObjectWorld.h"
#include "tests/support/SceneWorld.h"

namespace legacy_animation_tests
{
// A component with a float and a bool field for curves to drive.
class AnimatedValues : public Dazaz::Component
{
    REGISTER_CLASS(AnimatedValues, Component);
    DECLARE_OBJECT_SERIALIZE()

public:
    AnimatedValues(MemoryLabel label, ObjectCreationMode mode) : Dazaz::Component(label, mode) {}
    // The name each field gets in Transfer is the name a curve binds to, so a test that animates
    // this one asks for "m_Value".
    float value = 0.0f;
    bool flag = false;
    // Counts the loads made in the animation mode alone, so a test can tell that writing a curve's
    // value also notified the component. Creation and ordinary loading leave it at zero.
    int awakenedByAnimation = 0;
    void AwakeAfterLoad(AwakeFromLoadMode mode) override
    {
        if (mode == kAnimationAwakeFromLoad)
            ++awakenedByAnimation;
    }
};
template <class TransferFunction> void AnimatedValues::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(value, "m_Value");
    transfer.Transfer(flag, "m_Flag");
    // The bool takes less than a full word, so the stream is aligned after it.
    transfer.Align();
}
IMPLEMENT_OBJECT_SERIALIZE(AnimatedValues)

// The stored fields of the component as older data held them.
class OldAnimation : public Behaviour
{
    REGISTER_CLASS(OldAnimation, Behaviour);
    DECLARE_OBJECT_SERIALIZE()

public:
    OldAnimation(MemoryLabel label, ObjectCreationMode mode) : Behaviour(label, mode) {}
    // The name under which the physics flag is written. A test swaps in an older name here to
    // check that the value still arrives in the present field.
    const char* physicsName = "m_AnimatePhysics";
    // Chooses between two layouts. Null writes the culling number as the last field. A name writes
    // the visible flag under that name instead, and no culling number at all.
    const char* visibleName = nullptr;
    bool physics = true;
    bool visible = true;
    SInt32 culling = 0;
};
// Builds the old layout from the object's settings, so the type tree and the bytes of one object
// agree only while physicsName and visibleName stay unchanged between making the two.
template <class TransferFunction> void OldAnimation::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    // An empty reference and an empty list fill the places of the clip fields, so the layout is
    // complete without any clip being needed.
    PPtr<Object> none;
    dynamic_array<PPtr<Object>> clips(kMemTempAlloc);
    // The wrap mode and the automatic play flag are fixed here. The reading tests expect exactly 2
    // and false back, so a change here must be made there too.
    SInt32 wrapMode = 2;
    bool playAutomatically = false;
    transfer.Transfer(none, "m_Animation");
    transfer.Transfer(clips, "m_Animations");
    transfer.Transfer(wrapMode, "m_WrapMode");
    if (visibleName != nullptr)
        transfer.Transfer(visible, visibleName);
    transfer.Transfer(playAutomatically, "m_PlayAutomatically");
    transfer.Transfer(physics, physicsName);
    // Two or three bools precede this point, depending on visibleName. Aligning lets the culling
    // number after them start on a word boundary.
    transfer.Align();
    if (visibleName == nullptr)
        transfer.Transfer(culling, "m_CullingType");
}
IMPLEMENT_OBJECT_SERIALIZE(OldAnimation)

class LegacyAnimationTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The world comes first, because the test classes are registered while it starts and the
        // binding cache is created within it.
        StartObjectWorld(
            [](TypeRegistry& registry)
            {
                RegisterTestClass<AnimatedValues>(registry, 9441);
                RegisterTestClass<OldAnimation>(registry, 9442);
            });
        CreateGenericBindingCache();
    }
    void TearDown() override
    {
        // Game objects go first, taking their Animation components with them, and then the clips
        // those components refer to. The cache and the world are closed last, in the reverse of
        // the order in which SetUp opened them.
        objects.DeleteAll();
        for (AnimationClip* clip : clips)
            Object::Delete(clip);
        DestroyGenericBindingCache();
        StopObjectWorld();
    }

    // A legacy clip whose curve moves (path)'s local position x (or another
    // channel) through the keys (time, value).
    AnimationClip* MakeClip(const char* name, int wrapMode, std::vector<std::pair<float, float>> keys,
                            const char* path = "", const char* property = "m_LocalPosition.x")
    {
        AnimationClip* clip = CreateObject<AnimationClip>();
        clip->SetName(name);
        clip->SetLegacy(true);
        clip->SetWrapMode(wrapMode);
        // Further curves can be added to the returned clip with AddCurve, as the rotation and
        // mixing tests do.
        AddCurve(*clip, keys, path, property);
        // TearDown deletes what is in this list. A test that creates a clip without MakeClip has
        // to add it here itself.
        clips.push_back(clip);
        return clip;
    }
    // Adds the keys, makes each segment straight and binds the curve to a Transform channel.
    // Curves for other types are not covered, so those tests call SetCurve themselves.
    static void AddCurve(AnimationClip& clip, const std::vector<std::pair<float, float>>& keys, const char* path,
                         const char* property)
    {
        AnimationCurve curve;
        for (const auto& [time, value] : keys)
        {
            Keyframe key(time, value);
            curve.AddKey(key);
        }
        // Linear segments make expected values easy to state.
        for (int i = 0; i + 1 < curve.GetKeyCount(); ++i)
        {
            // The keys (0, 0) and (1, 10) give a slope of 10, so the curve reads 5 at time 0.5.
            // Neighbouring keys need different times, because their difference is the divisor.
            // With a single key the loop does not run.
            const float slope =
                (curve.GetKey(i + 1).value - curve.GetKey(i).value) / (curve.GetKey(i + 1).time - curve.GetKey(i).time);
            // A segment is straight when the slope leaving its first key and the slope entering
            // its second both equal the slope between them. An inner key can therefore have
            // different slopes on its two sides.
            curve.GetKey(i).outSlope = slope;
            curve.GetKey(i + 1).inSlope = slope;
        }
        // The slopes were written straight into the keys after they were added, so anything the
        // curve cached from them has to be dropped before it is evaluated.
        curve.InvalidateCache();
        clip.SetCurve(path, Transform::GetClassTypeRecord(), kInstanceIDNone, property, &curve);
    }

    // Puts the clips directly into the component's list, which does not yet make states for them.
    // States appear when something first asks for them, such as GetState, GetStateCount or Play,
    // and the update list test depends on that gap. Pass owner when the test needs to add children
    // or further components.
    Animation* MakeAnimation(std::vector<AnimationClip*> withClips, GameObject** owner = nullptr)
    {
        GameObject* go = objects.Make("Animated");
        Animation* animation = CreateObject<Animation>();
        go->AddComponentInternal(animation);
        for (AnimationClip* clip : withClips)
            animation->GetClips().push_back(PPtr<AnimationClip>(clip));
        if (owner != nullptr)
            *owner = go;
        return animation;
    }
    // Reads the channel that MakeClip drives by default: local position x of the component's own
    // object.
    static float X(Animation& animation) { return animation.GetGameObject().GetTransform()->GetLocalPosition().x; }

    GameObjectFactory objects;
    std::vector<AnimationClip*> clips;
};

// ---- States ----

TEST(AnimationStateWrapTest, WrapTimeGivesTheTimeEachModeMapsIntoTheRange)
{
    // The rows give start, stop, mode, time and expected time. Mode 2 repeats, so 2.5 in 0..2
    // becomes 0.5 and the end itself becomes the start. Mode 4 runs back and forth, so 3 is
    // reflected to 1 and 4.5 is 0.5 into the next round trip. Modes 1 and 8 hold the end, and mode
    // 0 lets 7 through unchanged.
    struct Case
    {
        float start, stop;
        int mode;
        float t, expected;
    } cases[] = {
        {0, 2, 2, 2, 0},
        {0, 2, 1, 2, 2},
        {0, 2, 8, 2, 2},
        {0, 2, 0, 2, 2},
        {0, 2, 2, 2.5f, 0.5f},
        {0, 2, 2, -0.5f, 1.5f},
        {0, 2, 4, 3, 1},
        {0, 2, 4, 4.5f, 0.5f},
        {0, 2, 1, -1, 0},
        {0, 2, 8, 5, 2},
        {0, 2, 0, 7, 7},
        {1, 3, 2, 1.5f, 1.5f},
        // A one-key clip has no length: the time stays at its start.
        {1, 1, 2, 3, 1},
        {1, 1, 4, 3, 1},
        {1, 1, 2, 0, 1},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(c.expected, AnimationState::WrapTime(c.t, {c.start, c.stop}, c.mode))
            << "range " << c.start << ".." << c.stop << " mode " << c.mode << " t " << c.t;
}

// With one key at 0.5 the range starts and stops at the same time. Repeating over a length of zero
// would divide by zero, so the test first asks for a finite number and then for the key's own
// time.
TEST_F(LegacyAnimationTest, AOneKeyClipKeepsARepeatingStateAtItsStart)
{
    AnimationClip* clip = MakeClip("pose", 0, {{0.5f, 3.0f}});
    for (int mode : {2, 4})
    {
        AnimationState state;
        // The mode given to Init is the one under test. The clip itself was made with mode 0.
        state.Init("pose", clip, mode, false, 0.0);
        state.SetEnabled(true);
        // UpdateTime advances by the difference between the time it is given and this one, so
        // starting from zero makes the step below 0.7 long.
        state.lastGlobalTime = 0.0;
        state.UpdateTime(nullptr, 0.7);
        EXPECT_TRUE(std::isfinite(state.wrappedTime)) << "mode " << mode;
        EXPECT_FLOAT_EQ(0.5f, state.wrappedTime) << "mode " << mode;
    }
}

TEST_F(LegacyAnimationTest, SpeedZeroAdvancesOnlyTheFade)
{
    AnimationClip* clip = MakeClip("walk", 2, {{0, 0}, {1, 10}});
    AnimationState state;
    state.Init("walk", clip, 2, false, 0.0);
    state.SetEnabled(true);
    state.lastGlobalTime = 0.0;
    state.SetTime(0.25f);
    state.SetSpeed(0.0f);
    // The arguments are whether to stop at the end, the target weight and the length. The weight
    // rises from 0 to 1 in one second, so the half-second step below reaches 0.5 while the clip
    // time stays at 0.25.
    state.SetupFade(false, 1.0f, 1.0f);
    state.UpdateTime(nullptr, 0.5);
    EXPECT_DOUBLE_EQ(0.25, state.time);
    EXPECT_FLOAT_EQ(0.25f, state.wrappedTime);
    EXPECT_NEAR(0.5f, state.weight, 1e-5f);
}

TEST_F(LegacyAnimationTest, FadesCompleteByLengthAndNeverSlowDown)
{
    AnimationClip* clip = MakeClip("walk", 2, {{0, 0}, {1, 10}});
    AnimationState state;
    state.Init("walk", clip, 2, false, 0.0);

    // 0.001 or less completes in the next step, however small.
    state.SetupFade(false, 1.0f, 0.001f);
    // By plain proportion a step of 0.0001 in a fade of 0.001 would reach only a tenth of the
    // target, so a weight of 1 shows that the short fade snapped. The result is false because the
    // fade ended without stopping the state.
    EXPECT_FALSE(state.StepFade(false, 0.0001f));
    EXPECT_FLOAT_EQ(1.0f, state.weight);
    EXPECT_EQ(0, state.flags & AnimationState::kFading);

    // A repeated fade to the same target keeps the faster running one.
    state.weight = 0.0f;
    state.SetupFade(false, 1.0f, 0.5f);
    // The running fade covers a weight of 1 in 0.5 seconds, a speed of 2. After a step of 0.1 the
    // weight is 0.2, and a fresh two-second fade over the remaining 0.8 would run at only 0.4, so
    // the running speed must survive.
    const float running = state.fadeSpeed;
    state.StepFade(false, 0.1f);
    state.SetupFade(false, 1.0f, 2.0f);
    EXPECT_FLOAT_EQ(running, state.fadeSpeed);

    // A fade that stops at its end stops the state but keeps its weight.
    state.SetEnabled(true);
    state.SetupFade(true, 0.3f, 0.1f);
    // The step is ten times the length of the fade, yet the weight must land on 0.3 and not run
    // past it. True reports that this step stopped the state.
    EXPECT_TRUE(state.StepFade(false, 1.0f));
    EXPECT_FALSE(state.GetEnabled());
    EXPECT_FLOAT_EQ(0.3f, state.weight);
}

TEST_F(LegacyAnimationTest, ANonRepeatingStateStopsAtItsEndInTheDirectionItRuns)
{
    AnimationClip* clip = MakeClip("once", 1, {{0, 0}, {1, 10}});
    struct Case
    {
        // The clip lasts one second and each state starts at time 0. Forwards, 0.9 is still inside
        // and 1.1 is past the end. Backwards, half a second leads to -0.5, which is past the
        // start, and that is the end for this direction.
        float speed;
        double now;
        bool stops;
    } cases[] = {{1, 0.9, false}, {1, 1.1, true}, {-1, 0.5, true}};
    for (const Case& c : cases)
    {
        AnimationState state;
        state.Init("once", clip, 1, false, 0.0);
        state.SetEnabled(true);
        state.lastGlobalTime = 0.0;
        state.weight = 1.0f;
        state.SetSpeed(c.speed);
        // The return value and the enabled flag have to agree: true means that this very step
        // stopped the state.
        EXPECT_EQ(c.stops, state.UpdateTime(nullptr, c.now)) << "speed " << c.speed << " now " << c.now;
        EXPECT_EQ(!c.stops, state.GetEnabled());
    }
}

TEST_F(LegacyAnimationTest, AnUnknownWrapModeIsReportedAndRunsUnwrapped)
{
    LogCapture log;
    AnimationClip* clip = MakeClip("walk", 0, {{0, 0}, {1, 10}});
    AnimationState state;
    // Mode 3 is none of the modes the wrapping handles. The time must pass through as it is, so
    // 1.5 stays 1.5 although the clip is only one second long.
    state.Init("walk", clip, 3, false, 0.0);
    state.SetEnabled(true);
    state.lastGlobalTime = 0.0;
    state.UpdateTime(nullptr, 1.5);
    EXPECT_EQ(1, log.CountMessages("Unknown wrapMode", kLogTypeError));
    EXPECT_FLOAT_EQ(1.5f, state.wrappedTime);
}

// ---- The component ----

TEST_F(LegacyAnimationTest, PlayAndCrossFadeSnapWhenTheFadeIsShort)
{
    Animation* animation =
        MakeAnimation({MakeClip("walk", 2, {{0, 0}, {1, 10}}), MakeClip("run", 2, {{0, 0}, {1, 20}})});
    EXPECT_TRUE(animation->Play("walk", Animation::kStopSameLayer));
    AnimationState* walk = animation->GetState("walk");
    AnimationState* run = animation->GetState("run");
    ASSERT_NE(nullptr, walk);
    EXPECT_TRUE(walk->GetEnabled());
    EXPECT_FLOAT_EQ(1.0f, walk->weight);

    // No update runs between this call and the checks, so a fade this short has to finish inside
    // CrossFade itself, for the state going out as well as for the one coming in.
    animation->CrossFade("run", 0.001f, Animation::kStopSameLayer);
    EXPECT_FALSE(walk->GetEnabled());
    EXPECT_FLOAT_EQ(0.0f, walk->weight);
    EXPECT_FLOAT_EQ(1.0f, run->weight);

    // A fade with a real length leaves both states running. The outgoing one is marked to stop
    // once its weight has faded, which is the work of later updates.
    animation->CrossFade("walk", 0.5f, Animation::kStopSameLayer);
    EXPECT_TRUE(walk->GetEnabled() && run->GetEnabled());
    EXPECT_NE(0, run->flags & AnimationState::kStopWhenFaded);
}

TEST_F(LegacyAnimationTest, NamesThatAreNotStatesAreReported)
{
    LogCapture log;
    Animation* animation = MakeAnimation({MakeClip("walk", 2, {{0, 0}, {1, 10}})});
    animation->CrossFade("jump", 0.2f, 0);
    animation->Blend("jump", 1.0f, 0.2f);
    // A queued fade hands back the new state, so a caller has to expect null for an unknown name.
    // This is the third call to log the same line, hence the count of three.
    EXPECT_EQ(nullptr, animation->QueueCrossFade("jump", 0.0f, 0, 0));
    EXPECT_EQ(3, log.CountMessages("The animation state jump could not be played because it couldn't be found!",
                                   kLogTypeError));
}

TEST_F(LegacyAnimationTest, AQueuedCloneIsNamedForItsSourceAndFoundThroughIt)
{
    Animation* animation =
        MakeAnimation({MakeClip("walk", 1, {{0, 0}, {1, 10}}), MakeClip("wave", 1, {{0, 0}, {1, 5}})});
    animation->Play("walk", 0);
    // Queueing leaves "walk" running and makes a separate, disabled state for the waiting play.
    // The original "wave" state is not started.
    animation->Play("wave", Animation::kPlayQueued);
    ASSERT_EQ(1u, animation->GetQueue().size());
    AnimationState* clone = animation->GetQueue()[0].state;
    EXPECT_EQ("wave - Queued Clone", clone->name);
    // The clone's own name differs from the clip's, so this field is what lets IsPlayingByName and
    // StopByName reach it when asked for "wave".
    EXPECT_EQ("wave", clone->parentName);
    EXPECT_FALSE(clone->GetEnabled());
    EXPECT_FALSE(animation->IsPlayingByName("wave"));

    // It starts once the clip it waits for ends.
    animation->UpdateAnimation(0.5);
    EXPECT_FALSE(clone->GetEnabled());
    // "walk" lasts one second, so this update both ends it and starts the clone. No further update
    // is needed in between.
    animation->UpdateAnimation(1.01);
    EXPECT_TRUE(clone->GetEnabled());
    EXPECT_TRUE(animation->IsPlayingByName("wave"));

    // The clone pointer is not read after this call. Stopping can remove a clone, as the test of
    // repeated queueing shows by its state count.
    animation->StopByName("wave");
    EXPECT_FALSE(animation->IsPlayingByName("wave"));
}

TEST_F(LegacyAnimationTest, AQueuedCloneWaitsForALoopingStateOnItsLayer)
{
    Animation* animation =
        MakeAnimation({MakeClip("loop", 2, {{0, 0}, {1, 10}}), MakeClip("wave", 1, {{0, 0}, {1, 5}})});
    animation->Play("loop", 0);
    AnimationState* clone = animation->QueueCrossFade("wave", 0.0f, Animation::kCompleteOthers, 0);
    // Nine updates up to 4.5 seconds take the one-second loop past its end several times. Wrapping
    // round does not count as completing, so the clone stays in the queue.
    for (double t = 0.5; t < 5.0; t += 0.5)
        animation->UpdateAnimation(t);
    EXPECT_FALSE(clone->GetEnabled());
    EXPECT_EQ(1u, animation->GetQueue().size());
}

TEST_F(LegacyAnimationTest, QueueingAndStoppingAgainDoesNotGrowTheStates)
{
    Animation* animation =
        MakeAnimation({MakeClip("walk", 2, {{0, 0}, {1, 10}}), MakeClip("wave", 1, {{0, 0}, {1, 5}})});
    animation->Play("walk", 0);
    // Taken with "walk" playing and nothing queued, so any clone left over from the rounds below
    // would show up as a higher count.
    const int before = animation->GetStateCount();
    for (int i = 0; i < 20; ++i)
    {
        animation->Play("wave", Animation::kPlayQueued);
        // Even rounds stop everything and odd rounds stop by the source's name. Both ways have to
        // discard the waiting clone as well.
        if (i % 2 == 0)
            animation->Stop();
        else
            animation->StopByName("wave");
        animation->Play("walk", 0);
        // The time rises by 0.1 in each round and never runs backwards, and the update lets the
        // component tidy its states before the next clone is queued.
        animation->UpdateAnimation(0.1 * (i + 1));
    }
    EXPECT_EQ(before, animation->GetStateCount());
}

TEST_F(LegacyAnimationTest, AStateThatStopsRestsOnItsLastPose)
{
    Animation* animation = MakeAnimation({MakeClip("once", 1, {{0, 0}, {1, 10}})});
    animation->Play("once", 0);
    animation->UpdateAnimation(0.5);
    EXPECT_NEAR(5.0f, X(*animation), 1e-4f);
    // The clip ends at one second, so the state stops in this update. The end value of 10 must
    // still be written in the same update, or the object would rest on the pose from 0.5 seconds.
    animation->UpdateAnimation(1.25);
    EXPECT_FALSE(animation->IsPlaying());
    EXPECT_NEAR(10.0f, X(*animation), 1e-4f);
}

TEST_F(LegacyAnimationTest, LayersAndWeightsShareTheWrittenValue)
{
    // Weights on one layer are divided by their sum when nothing lies below: 0.5 / 0.5 writes 10
    // in full, and two equal weights give (10 + 20) / 2 = 15. Across layers the higher one is
    // served first, so 0.7 and the remaining 0.3 give 7 + 6 = 13, and a full higher layer leaves
    // nothing for the lower.
    struct Case
    {
        const char* what;
        float weightA, weightB;
        int layerA, layerB;
        float expected;
    } cases[] = {
        // One state at half weight is written at full strength.
        {"alone at 0.5", 0.5f, 0.0f, 0, 0, 10.0f},
        {"equal weights split", 1.0f, 1.0f, 0, 0, 15.0f},
        // The higher layer takes 0.7 and leaves 0.3 below.
        {"higher layer 0.7", 0.7f, 1.0f, 1, 0, 0.7f * 10.0f + 0.3f * 20.0f},
        {"higher layer full", 1.0f, 1.0f, 1, 0, 10.0f},
    };
    for (const Case& c : cases)
    {
        Animation* animation =
            MakeAnimation({MakeClip("a", 2, {{0, 10}, {2, 10}}), MakeClip("b", 2, {{0, 20}, {2, 20}})});
        AnimationState* a = animation->GetState("a");
        AnimationState* b = animation->GetState("b");
        a->layer = c.layerA;
        b->layer = c.layerB;
        // The layers were written directly into the fields, which marks nothing. Without this flag
        // the states could be blended in the order they had before.
        a->dirtyMask |= AnimationState::kDirtySort;
        a->SetEnabled(true);
        a->weight = c.weightA;
        b->SetEnabled(c.weightB > 0.0f);
        b->weight = c.weightB;
        // Sample writes the pose without advancing time. The curves are constant, so the outcome
        // depends on the weights and layers alone.
        animation->Sample();
        EXPECT_NEAR(c.expected, X(*animation), 1e-4f) << c.what;
        objects.DeleteAll();
    }
}

// Past 32 blended states the slow path blends them all with the same
// weights as the fast path: equal weights give the mean of the values.
TEST_F(LegacyAnimationTest, ManyBlendedStatesShareTheWrittenValueLikeAFew)
{
    // 32 is the last count for the fast path and 33 the first for the slow one, so a difference in
    // weighting would show between neighbouring cases.
    for (int count : {32, 33, 40})
    {
        std::vector<AnimationClip*> made;
        for (int i = 1; i <= count; ++i)
        {
            const std::string name = "c" + std::to_string(i);
            // Clip number i holds the constant value i, which gives every state a share in the
            // result that can be missed.
            made.push_back(MakeClip(name.c_str(), 2, {{0, float(i)}, {2, float(i)}}));
        }
        Animation* animation = MakeAnimation(made);
        for (int i = 1; i <= count; ++i)
        {
            AnimationState* state = animation->GetState(core::string(("c" + std::to_string(i)).c_str()));
            ASSERT_NE(nullptr, state);
            state->SetEnabled(true);
            state->weight = 1.0f;
        }
        animation->Sample();
        // The mean of 1 to n is (n + 1) / 2: 16.5 for 32 states, 17 for 33 and 20.5 for 40.
        // Leaving out the last of 33 states would give 16.5 instead of 17.
        EXPECT_NEAR(0.5f * float(count + 1), X(*animation), 1e-3f) << count << " states";
        objects.DeleteAll();
    }
}

TEST_F(LegacyAnimationTest, OppositeSignQuaternionsOfOneRotationDoNotCancel)
{
    AnimationClip* first = MakeClip("first", 2, {{0, 0.0f}, {1, 0.0f}}, "", "m_LocalRotation.x");
    AnimationClip* second = MakeClip("second", 2, {{0, 0.0f}, {1, 0.0f}}, "", "m_LocalRotation.x");
    // 90 degrees about z, once as q and once as -q.
    const float s = std::sqrt(0.5f);
    // A half angle of 45 degrees has the same sine and cosine, so z and w share the value s.
    AddCurve(*first, {{0, s}, {1, s}}, "", "m_LocalRotation.z");
    AddCurve(*first, {{0, s}, {1, s}}, "", "m_LocalRotation.w");
    AddCurve(*second, {{0, -s}, {1, -s}}, "", "m_LocalRotation.z");
    AddCurve(*second, {{0, -s}, {1, -s}}, "", "m_LocalRotation.w");
    Animation* animation = MakeAnimation({first, second});
    for (const char* name : {"first", "second"})
    {
        AnimationState* state = animation->GetState(name);
        state->SetEnabled(true);
        state->weight = 1.0f;
    }
    // Adding q and -q with equal weights would give zero, which is no rotation at all. The blend
    // has to bring both to the same sign before it sums them.
    animation->Sample();
    const Quaternionf q = animation->GetGameObject().GetTransform()->GetLocalRotation();
    // This is the size of the dot product with the expected quaternion. It is 1 for the right
    // rotation whichever sign the blend settled on.
    EXPECT_NEAR(1.0f, std::fabs(q.z * s + q.w * s), 1e-4f);
}

TEST_F(LegacyAnimationTest, AnAdditiveStateAddsItsDeltaAtMostOnce)
{
    AnimationClip* base = MakeClip("base", 2, {{0, 1}, {2, 1}});
    AnimationClip* add = MakeClip("add", 2, {{0, 0}, {2, 4}});
    Animation* animation = MakeAnimation({base, add});
    AnimationState* b = animation->GetState("base");
    b->SetEnabled(true);
    b->weight = 1.0f;
    AnimationState* a = animation->GetState("add");
    // Blend mode 1 makes the state additive: it adds its change since the clip's first key to what
    // the other states produced.
    a->blendMode = 1;
    a->SetEnabled(true);
    // At one second the clip has risen from 0 to 2. A weight of 2 taken literally would add 4 and
    // give 5. The expected 3 shows that the weight counts as 1 at most.
    a->weight = 2.0f;
    a->SetTime(1.0f);
    animation->Sample();
    EXPECT_NEAR(1.0f + 2.0f, X(*animation), 1e-4f);
}

// An additive rotation turns by its change since the clip's first key: from
// 90 to 180 degrees about z, half-way adds 45 degrees to the base.
TEST_F(LegacyAnimationTest, AnAdditiveRotationAddsItsTurnSinceTheFirstKey)
{
    const float s = std::sqrt(0.5f);
    // The base keys all four components as the identity rotation, so whatever turn is left in the
    // result comes from the additive state.
    AnimationClip* base = MakeClip("base", 2, {{0, 0.0f}, {2, 0.0f}}, "", "m_LocalRotation.x");
    AddCurve(*base, {{0, 0.0f}, {2, 0.0f}}, "", "m_LocalRotation.y");
    AddCurve(*base, {{0, 0.0f}, {2, 0.0f}}, "", "m_LocalRotation.z");
    AddCurve(*base, {{0, 1.0f}, {2, 1.0f}}, "", "m_LocalRotation.w");
    AnimationClip* turn = MakeClip("turn", 2, {{0, 0.0f}, {2, 0.0f}}, "", "m_LocalRotation.x");
    AddCurve(*turn, {{0, 0.0f}, {2, 0.0f}}, "", "m_LocalRotation.y");
    // Half-way, z is (s + 1) / 2, about 0.854, and w is s / 2, about 0.354. That is a half angle
    // of 67.5 degrees, so a rotation of 135, which is 45 more than the first key. The pair has a
    // length of about 0.92, so it needs normalizing before it is used as a rotation.
    AddCurve(*turn, {{0, s}, {2, 1.0f}}, "", "m_LocalRotation.z");
    AddCurve(*turn, {{0, s}, {2, 0.0f}}, "", "m_LocalRotation.w");
    Animation* animation = MakeAnimation({base, turn});
    AnimationState* b = animation->GetState("base");
    b->SetEnabled(true);
    b->weight = 1.0f;
    AnimationState* a = animation->GetState("turn");
    a->blendMode = 1;
    a->SetEnabled(true);
    a->weight = 1.0f;
    a->SetTime(1.0f);
    animation->Sample();
    const Quaternionf q = animation->GetGameObject().GetTransform()->GetLocalRotation();
    // A quaternion holds half the angle, so a turn of 45 degrees is stated with 22.5.
    const float half = 22.5f * kDeg2Rad;
    EXPECT_NEAR(1.0f, std::fabs(q.z * std::sin(half) + q.w * std::cos(half)), 1e-4f)
        << q.x << " " << q.y << " " << q.z << " " << q.w;
}

TEST_F(LegacyAnimationTest, DestroyingAnAnimatedTransformRebindsAtTheNextSample)
{
    GameObject* owner = nullptr;
    Animation* animation = MakeAnimation({MakeClip("arm", 2, {{0, 0}, {1, 10}}, "Arm")}, &owner);
    GameObject* arm = objects.Make("Arm");
    // The clip addresses its target by the path "Arm", so the object has to be a child of the
    // animated one before playing binds the curves.
    arm->GetTransform()->SetParent(owner->GetTransform(), false);
    animation->Play("arm", 0);
    animation->UpdateAnimation(0.5);
    EXPECT_NEAR(5.0f, arm->GetTransform()->GetLocalPosition().x, 1e-4f);
    ASSERT_EQ(1u, animation->GetBoundCurves().size());
    EXPECT_EQ(Animation::kBoundPosition, animation->GetBoundCurves()[0].kind);

    // Destroying a game object takes its transform out of the hierarchy.
    arm->GetTransform()->SetParent(nullptr, false);
    objects.Delete(arm);
    // The binding still refers to the destroyed transform until it is renewed, so this update must
    // rebind before it writes anything.
    animation->UpdateAnimation(0.6);
    ASSERT_EQ(1u, animation->GetBoundCurves().size());
    // The curve keeps its entry although its target is gone. A kind of none marks it as having
    // nowhere to write.
    EXPECT_EQ(Animation::kBoundNone, animation->GetBoundCurves()[0].kind);
}

TEST_F(LegacyAnimationTest, AFloatNeverReachesAnObjectReferenceField)
{
    // This address is compared and never followed, so no object has to exist there.
    Object* reference = reinterpret_cast<Object*>(uintptr_t(0x1234560));
    for (int kind : {Animation::kBoundMaterialReference, Animation::kBoundSpriteReference})
    {
        Object* field = reference;
        Animation::BoundCurve bound;
        bound.kind = kind;
        // The target is the local pointer itself. If the float were written through it, the bits
        // of 1.0 would replace part of the pointer and the comparison below would fail.
        bound.target = &field;
        bound.targetObject = reference;
        Animation::SetFloatValue(bound, 1.0f);
        EXPECT_EQ(reference, field) << "kind " << kind;
    }
}

TEST_F(LegacyAnimationTest, NetworkRecordsCarryTheStatesAndACountBeyondThemIsCut)
{
    Animation* animation =
        MakeAnimation({MakeClip("walk", 2, {{0, 0}, {1, 10}}), MakeClip("run", 2, {{0, 0}, {1, 20}})});
    IAnimationStateNetworkProvider* provider = GetAnimationStateNetworkProvider();
    ASSERT_NE(nullptr, provider);
    EXPECT_EQ(2, provider->GetNetworkStateCount(*animation));
    // There are far more records than the two states, all with the same contents, so the check
    // holds in whatever order the states are kept.
    AnimationStateNetworkRecord records[64];
    for (AnimationStateNetworkRecord& record : records)
        record = AnimationStateNetworkRecord{1, 0.25f, 0.5f};
    provider->SetNetworkStates(*animation, records, 64);
    for (AnimationState* state : animation->GetStates())
    {
        // The records alone switch the states on. Nothing was played before.
        EXPECT_TRUE(state->GetEnabled());
        EXPECT_FLOAT_EQ(0.25f, state->weight);
        EXPECT_FLOAT_EQ(0.5f, state->wrappedTime);
    }
    animation->GetState("run")->SetEnabled(false);
    AnimationStateNetworkRecord out[2];
    provider->GetNetworkStates(*animation, out, 2);
    // Records follow the order of GetStates, which the test does not assume, so it looks up where
    // "run" stands before reading its record.
    EXPECT_EQ(0, out[animation->GetStates()[0]->name == "run" ? 0 : 1].enabled);
}

TEST_F(LegacyAnimationTest, FloatBoolAndActiveCurvesWriteTheirTargets)
{
    GameObject* owner = nullptr;
    AnimationClip* clip = MakeClip("values", 2, {{0, 0}, {2, 4}});
    AnimationCurve ramp;
    ramp.AddKey(Keyframe(0.0f, 0.0f));
    ramp.AddKey(Keyframe(2.0f, 0.0f));
    // The ramp is level at 3, so the float field must read 3 at any time, and the bool field must
    // read true because the value is not zero.
    ramp.GetKey(0).value = 3.0f;
    ramp.GetKey(1).value = 3.0f;
    clip->SetCurve("", AnimatedValues::GetClassTypeRecord(), kInstanceIDNone, "m_Value", &ramp);
    clip->SetCurve("", AnimatedValues::GetClassTypeRecord(), kInstanceIDNone, "m_Flag", &ramp);
    AnimationCurve off;
    off.AddKey(Keyframe(0.0f, 0.0f));
    off.AddKey(Keyframe(2.0f, 0.0f));
    // The game object's active flag is animated as a number too, and a curve that stays at 0
    // switches the child off.
    clip->SetCurve("Child", GameObject::GetClassTypeRecord(), kInstanceIDNone, "m_IsActive", &off);
    Animation* animation = MakeAnimation({clip}, &owner);
    AnimatedValues* values = CreateObject<AnimatedValues>();
    // The component and the child are in place before playing, so the curves find them when they
    // are bound.
    owner->AddComponentInternal(values);
    GameObject* child = objects.Make("Child");
    child->GetTransform()->SetParent(owner->GetTransform(), false);

    animation->Play("values", 0);
    animation->UpdateAnimation(1.0);
    EXPECT_NEAR(2.0f, X(*animation), 1e-4f);
    EXPECT_FLOAT_EQ(3.0f, values->value);
    EXPECT_TRUE(values->flag);
    // Two fields of the component are written in one update. The test accepts one notice for both
    // or one for each.
    EXPECT_GE(values->awakenedByAnimation, 1);
    EXPECT_FALSE(child->IsSelfActive());
}

TEST_F(LegacyAnimationTest, MaterialCurvesWriteTheRenderersOwnMaterialOnlyWhenItHasThatIndex)
{
    GameObject* owner = nullptr;
    // The clip is built by hand because MakeClip would add a transform curve, and the test counts
    // the bound curves.
    AnimationClip* clip = CreateObject<AnimationClip>();
    clip->SetName("tint");
    clip->SetLegacy(true);
    clips.push_back(clip);
    AnimationCurve half;
    half.AddKey(Keyframe(0.0f, 0.5f));
    half.AddKey(Keyframe(1.0f, 0.5f));
    half.GetKey(0).value = half.GetKey(1).value = 0.5f;
    // The prefix in brackets picks the material by index. The renderer below has one material, so
    // index 1 does not exist there, while the name without a prefix goes to index 0.
    clip->SetCurve("", Material::GetClassTypeRecord(), kInstanceIDNone, "[1]_Color.g", &half);
    clip->SetCurve("", Material::GetClassTypeRecord(), kInstanceIDNone, "_Color.b", &half);
    Animation* animation = MakeAnimation({clip}, &owner);
    MeshRenderer* renderer = CreateObject<MeshRenderer>();
    owner->AddComponentInternal(renderer);
    Material* material = CreateObject<Material>();
    renderer->SetMaterialCount(1);
    renderer->SetMaterial(material->GetInstanceID(), 0);

    animation->Play("tint", 0);
    animation->UpdateAnimation(0.5);
    // The curve for the missing material keeps its entry as well, so there are two. The next check
    // makes sure the renderer was not given a second material to satisfy it.
    ASSERT_EQ(2u, animation->GetBoundCurves().size());
    EXPECT_EQ(1, renderer->GetMaterialCount());
    // Animating can leave the renderer with a material of its own in place of the shared one, so
    // the result is read from whatever the renderer holds now.
    Material* instance = PPtr<Material>::FromInstanceID(renderer->GetMaterialID(0));
    ASSERT_NE(nullptr, instance);
    const Vector4f color = instance->GetVector(FastPropertyName("_Color"));
    // The vector's z is blue, which the second curve wrote. Its y is green, which only the curve
    // for index 1 aimed at, so it must still be 0.
    EXPECT_FLOAT_EQ(0.5f, color.z);
    EXPECT_FLOAT_EQ(0.0f, color.y);
    // The renderer's material may be the original or a separate object. Comparing the two keeps
    // the original from being deleted twice.
    if (instance != material)
        Object::Delete(instance);
    Object::Delete(material);
}

TEST_F(LegacyAnimationTest, AMaterialColourCurveWritesOneComponentOfTheSavedAndTheSheetColour)
{
    GameObject* owner = nullptr;
    AnimationClip* clip = CreateObject<AnimationClip>();
    clip->SetName("tint");
    clip->SetLegacy(true);
    clips.push_back(clip);
    AnimationCurve half;
    half.AddKey(Keyframe(0.0f, 0.5f));
    half.AddKey(Keyframe(1.0f, 0.5f));
    half.GetKey(0).value = half.GetKey(1).value = 0.5f;
    clip->SetCurve("", Material::GetClassTypeRecord(), kInstanceIDNone, "_Color.b", &half);
    Animation* animation = MakeAnimation({clip}, &owner);
    MeshRenderer* renderer = CreateObject<MeshRenderer>();
    owner->AddComponentInternal(renderer);
    const FastPropertyName color("_Color");
    Material* material = CreateObject<Material>();
    // The colour is set both in the saved properties and through SetColor. Each copy then starts
    // from known values, and an overwritten neighbour can be noticed.
    material->m_SavedProperties.m_Colors[color] = ColorRGBA(0.25f, 0.75f, 0.125f, 1.0f);
    material->SetColor(color, ColorRGBA(0.25f, 0.75f, 0.125f, 1.0f));
    renderer->SetMaterialCount(1);
    renderer->SetMaterial(material->GetInstanceID(), 0);

    animation->Play("tint", 0);
    animation->UpdateAnimation(0.5);
    Material* instance = PPtr<Material>::FromInstanceID(renderer->GetMaterialID(0));
    ASSERT_NE(nullptr, instance);
    ASSERT_EQ(1u, instance->m_SavedProperties.m_Colors.count(color));
    const ColorRGBA saved = instance->m_SavedProperties.m_Colors[color];
    // Only blue moves, from 0.125 to 0.5. Green keeps 0.75, which shows that the curve changed one
    // component and did not replace the whole colour.
    EXPECT_FLOAT_EQ(0.5f, saved.b);
    EXPECT_FLOAT_EQ(0.75f, saved.g);
    const Vector4f sheet = instance->GetVector(color);
    EXPECT_FLOAT_EQ(0.5f, sheet.z);
    EXPECT_FLOAT_EQ(0.75f, sheet.y);
    if (instance != material)
        Object::Delete(instance);
    Object::Delete(material);
}

// ---- Stored fields ----

class LegacyAnimationStoredTest : public LegacyAnimationTest
{
protected:
    static dynamic_array<UInt8> Write(Object& object)
    {
        dynamic_array<UInt8> bytes(kMemTempAlloc);
        MemoryCacheWriter sink(bytes);
        BinaryWriteTransfer writer;
        writer.GetWriter().Init(sink);
        object.TransferWrite(writer);
        // Completing the writer comes before the bytes are handed back, and its result tells
        // whether the writing succeeded.
        EXPECT_TRUE(writer.GetWriter().CompleteWriting());
        return bytes;
    }
    // The old layout's data read as an "Animation" of the given version.
    static void ReadOld(OldAnimation& old, int version, Animation& into)
    {
        TypeTree tree;
        // The tree is made from the very object whose bytes are written below, because that
        // object's settings decide which fields exist and what they are called.
        GenerateTypeTree(static_cast<Object&>(old), tree, 0);
        // Renaming the root and setting its version make the data pass for an earlier Animation.
        // The reader can then match the stored fields by name and apply the conversions for that
        // version.
        tree.SetTypeName(tree.Root(), "Animation");
        tree.NodeAt(tree.Root()).m_Version = SInt16(version);
        dynamic_array<UInt8> bytes = Write(old);
        MemoryCacheReader cache(bytes);
        TypeTreeReadTransfer reader;
        reader.SetupReadTransfer(tree.Root(), 0, 0, kMemTempAlloc);
        reader.GetReader().Init(cache, 0, bytes.size());
        // The safe read goes by the stored tree and not by the present field order, so renamed,
        // missing and converted fields can be handled.
        static_cast<Object&>(into).TransferSafeRead(reader);
    }
};

TEST_F(LegacyAnimationStoredTest, TheFieldsRoundTripAndCullingTypesTwoAndThreeReadAsRenderers)
{
    // Values 0 and 1 are kept, while 2 and 3 both become 1, the type based on renderers.
    struct Case
    {
        int stored, loaded;
    } cases[] = {{0, 0}, {1, 1}, {2, 1}, {3, 1}};
    for (const Case& c : cases)
    {
        OldAnimation* old = CreateObject<OldAnimation>();
        old->culling = c.stored;
        Animation* animation = CreateObject<Animation>();
        ReadOld(*old, 3, *animation);
        EXPECT_EQ(c.loaded, animation->GetCullingType()) << c.stored;
        EXPECT_TRUE(animation->GetAnimatePhysics());
        EXPECT_EQ(2, animation->GetWrapMode());
        EXPECT_FALSE(animation->GetPlayAutomatically());

        // The second trip uses the present layout without a type tree, so it works only if writing
        // and reading take the fields in the same order. It also shows that the converted value is
        // what gets stored.
        Animation* copy = CreateObject<Animation>();
        dynamic_array<UInt8> bytes = Write(*animation);
        MemoryCacheReader cache(bytes);
        BinaryReadTransfer reader;
        reader.GetReader().Init(cache, 0, bytes.size());
        static_cast<Object*>(copy)->TransferRead(reader);
        EXPECT_EQ(c.loaded, copy->GetCullingType());
        EXPECT_TRUE(copy->GetAnimatePhysics());
        EXPECT_EQ(2, copy->GetWrapMode());
        // These objects belong to no game object and are in neither of the fixture's lists, so the
        // test deletes them itself.
        Object::Delete(copy);
        Object::Delete(animation);
        Object::Delete(old);
    }
}

TEST_F(LegacyAnimationStoredTest, AStoredCullingTypeOutsideTheKnownTypesReadsAsAlwaysAnimate)
{
    // One value lies above the range and one below it, so both ends of the check are exercised.
    struct Case
    {
        int stored;
        const char* line;
    } cases[] = {{7, "m_CullingType 7 is not in [0, 1]; 0 is used"},
                 {-1, "m_CullingType -1 is not in [0, 1]; 0 is used"}};
    for (const Case& c : cases)
    {
        OldAnimation* old = CreateObject<OldAnimation>();
        old->culling = c.stored;
        Animation* animation = CreateObject<Animation>();
        // A new capture for each case keeps the count at one message per bad value.
        LogCapture log;
        ReadOld(*old, 3, *animation);
        EXPECT_EQ(Animation::kAlwaysAnimate, animation->GetCullingType()) << c.stored;
        EXPECT_EQ(1, log.CountMessages(c.line, kLogTypeError)) << c.stored;
        // A bad culling type is replaced on its own. The other stored fields still arrive.
        EXPECT_EQ(2, animation->GetWrapMode());
        Object::Delete(animation);
        Object::Delete(old);
    }
}

TEST_F(LegacyAnimationStoredTest, OlderFieldNamesReadIntoThePresentFields)
{
    // An old visible flag of true becomes culling type 1 and false becomes 0. The first row has no
    // visible name, so it stores the culling number itself and tests only the older name of the
    // physics flag.
    struct Case
    {
        const char* what;
        int version;
        const char* physicsName;
        const char* visibleName;
        bool visible;
        int culling;
    } cases[] = {
        {"fixed frame rate", 3, "m_PlayFixedFrameRate", nullptr, false, 0},
        {"only if visible", 2, "m_AnimatePhysics", "m_AnimateOnlyIfVisible", true, 1},
        {"only if visible off", 2, "m_AnimatePhysics", "m_AnimateOnlyIfVisible", false, 0},
        {"if visible", 2, "m_AnimatePhysics", "m_AnimateIfVisible", true, 1},
    };
    for (const Case& c : cases)
    {
        OldAnimation* old = CreateObject<OldAnimation>();
        old->physicsName = c.physicsName;
        old->visibleName = c.visibleName;
        old->visible = c.visible;
        Animation* animation = CreateObject<Animation>();
        ReadOld(*old, c.version, *animation);
        // Each row stores true for the physics flag, under whichever name the row gives.
        EXPECT_TRUE(animation->GetAnimatePhysics()) << c.what;
        EXPECT_EQ(c.culling, animation->GetCullingType()) << c.what;
        Object::Delete(animation);
        Object::Delete(old);
    }
}

// ---- Scheduling and culling ----

TEST_F(LegacyAnimationTest, ComponentsJoinTheListForTheirStepOnceTheyHaveStates)
{
    Animation* animation = MakeAnimation({MakeClip("walk", 2, {{0, 0}, {1, 10}})});
    animation->AddToManager();
    EXPECT_FALSE(animation->IsInUpdateList(false));
    // Called for its effect: asking for the count builds the states from the clips, and having
    // states is what lets the component join its list.
    animation->GetStateCount();
    EXPECT_TRUE(animation->IsInUpdateList(false));
    // The argument of IsInUpdateList picks the physics list when true and the ordinary one when
    // false. Changing the setting has to move the component, so that it is never updated by both.
    animation->SetAnimatePhysics(true);
    EXPECT_TRUE(animation->IsInUpdateList(true));
    EXPECT_FALSE(animation->IsInUpdateList(false));
    animation->SetAnimatePhysics(false);
    EXPECT_TRUE(animation->IsInUpdateList(false));
}

TEST_F(LegacyAnimationTest, CullingByRenderersWithoutRenderersNeverUpdates)
{
    for (int type : {1, 2, 3})
    {
        Animation* animation = MakeAnimation({MakeClip("walk", 2, {{0, 0}, {1, 10}})});
        // The states are built first, so that a missing entry in the list can only be due to
        // culling.
        animation->GetStateCount();
        animation->SetCullingType(type);
        EXPECT_EQ(Animation::kBasedOnRenderers, animation->GetCullingType()) << type;
        // With no renderer to watch, nothing can report the component as visible, so it stays out
        // of the list until the culling type changes.
        EXPECT_FALSE(animation->IsVisible());
        EXPECT_FALSE(animation->IsInUpdateList(false)) << type;
        animation->SetCullingType(Animation::kAlwaysAnimate);
        EXPECT_TRUE(animation->IsInUpdateList(false)) << type;
        objects.DeleteAll();
    }
}
} // namespace legacy_animation_tests

namespace legacy_animation_tests
{
TEST_F(LegacyAnimationTest, RendererVisibilityMovesTheComponentIntoAndOutOfItsList)
{
    GameObject* owner = nullptr;
    Animation* animation = MakeAnimation({MakeClip("walk", 2, {{0, 0}, {1, 10}})}, &owner);
    MeshRenderer* renderer = CreateObject<MeshRenderer>();
    // The renderer is attached before the culling type is set, and the setting then finds it as
    // one to watch.
    owner->AddComponentInternal(renderer);
    animation->GetStateCount();
    animation->SetCullingType(Animation::kBasedOnRenderers);
    ASSERT_EQ(1u, animation->GetCullingRenderers().size());
    EXPECT_FALSE(animation->IsInUpdateList(false));

    // Becoming visible joins the list and catches up at once.
    animation->Play("walk", 0);
    // The events are raised by hand in place of real rendering. Visibility is learned from these
    // events, so no frame has to be drawn.
    renderer->InvokeEvent(kRendererEventBecameVisible);
    EXPECT_TRUE(animation->IsVisible());
    EXPECT_TRUE(animation->IsInUpdateList(false));
    renderer->InvokeEvent(kRendererEventBecameInvisible);
    EXPECT_FALSE(animation->IsInUpdateList(false));

    // A renderer being destroyed is dropped from the watched ones.
    renderer->InvokeEvent(kRendererEventBecameVisible);
    // The renderer was just made visible again, so losing it has to take the component out of the
    // list too, and not merely shorten the set of renderers. Only the event is raised here; the
    // renderer itself still exists.
    renderer->InvokeEvent(kObjectEventWillDelete);
    EXPECT_TRUE(animation->GetCullingRenderers().empty());
    EXPECT_FALSE(animation->IsInUpdateList(false));
}
} // namespace legacy_animation_tests

namespace legacy_animation_tests
{
TEST_F(LegacyAnimationTest, MixingTransformsLimitWhichTransformsAStateAnimates)
{
    GameObject* owner = nullptr;
    AnimationClip* clip = MakeClip("reach", 2, {{0, 4}, {1, 4}});
    // Each transform gets its own value, 4, 7 or 9, so a reading shows which curve reached it.
    AddCurve(*clip, {{0, 7}, {1, 7}}, "Arm", "m_LocalPosition.x");
    AddCurve(*clip, {{0, 9}, {1, 9}}, "Arm/Hand", "m_LocalPosition.x");
    Animation* animation = MakeAnimation({clip}, &owner);
    GameObject* arm = objects.Make("Arm");
    arm->GetTransform()->SetParent(owner->GetTransform(), false);
    GameObject* hand = objects.Make("Hand");
    hand->GetTransform()->SetParent(arm->GetTransform(), false);
    AnimationState* state = animation->GetState("reach");

    // The arm and what is below it; adding it again keeps the first flag.
    state->AddMixingTransform(*arm->GetTransform(), true);
    state->AddMixingTransform(*arm->GetTransform(), false);
    // The flag stored with the transform says whether the transforms below it are included. It is
    // still true after the second call passed false.
    EXPECT_TRUE(state->mixingTransforms.begin()->second);
    animation->Play("reach", 0);
    animation->UpdateAnimation(0.5);
    // The animated object itself is not among the mixing transforms, so its curve value of 4 must
    // not be written.
    EXPECT_FLOAT_EQ(0.0f, X(*animation));
    EXPECT_FLOAT_EQ(7.0f, arm->GetTransform()->GetLocalPosition().x);
    // The hand was never added by itself. It is animated because the arm's entry includes what
    // lies below it.
    EXPECT_FLOAT_EQ(9.0f, hand->GetTransform()->GetLocalPosition().x);

    LogCapture log;
    // Being covered by the arm's entry does not make the hand an entry of its own, so removing it
    // is reported and changes nothing.
    state->RemoveMixingTransform(*hand->GetTransform());
    EXPECT_EQ(1, log.CountMessages("RemoveMixingTransform couldn't find transform 'Hand'", kLogTypeError));
    state->RemoveMixingTransform(*arm->GetTransform());
    EXPECT_TRUE(state->mixingTransforms.empty());
}

TEST_F(LegacyAnimationTest, SynchronizedLayersRunTheirStatesAtOneNormalizedPace)
{
    Animation* animation =
        MakeAnimation({MakeClip("short", 2, {{0, 0}, {1, 10}}), MakeClip("long", 2, {{0, 0}, {2, 10}})});
    for (const char* name : {"short", "long"})
    {
        AnimationState* state = animation->GetState(name);
        state->layer = 1;
        state->SetEnabled(true);
        state->lastGlobalTime = 0.0;
        state->weight = 1.0f;
    }
    animation->SyncLayer(1);
    // Synchronizing the same layer again must not list it twice, hence the single entry expected
    // below.
    animation->SyncLayer(1);
    EXPECT_EQ(1u, animation->GetSyncLayers().size());
    animation->UpdateAnimation(0.5);
    // Both states move by half their own length per second of the mean.
    AnimationState* shortState = animation->GetState("short");
    AnimationState* longState = animation->GetState("long");
    // The clips run 1 / 1 = 1 and 1 / 2 = 0.5 lengths per second, which averages to 0.75 with
    // equal weights. Multiplied by each length this gives speeds of 0.75 and 1.5. After half a
    // second the times are 0.375 and 0.75, the same fraction of both clips.
    EXPECT_NEAR(0.75f, shortState->syncedSpeed, 1e-5f);
    EXPECT_NEAR(1.5f, longState->syncedSpeed, 1e-5f);
    EXPECT_NEAR(shortState->time / 1.0, longState->time / 2.0, 1e-5);
}

TEST_F(LegacyAnimationTest, AddedClipsAreTheClipItselfOrACopyThatGoesWithTheComponent)
{
    AnimationClip* walk = MakeClip("walk", 2, {{0, 0}, {1, 10}});
    Animation* animation = MakeAnimation({});
    // Added without a new name, the clip is stored as it is, so the component holds a clip that
    // the fixture deletes.
    animation->AddClip(*walk);
    EXPECT_EQ(walk, animation->GetClips()[0].Get());
    animation->AddClip(*walk, "stride", 0, 30);
    ASSERT_EQ(2, animation->GetClipCount());
    // Giving a name and a range makes a new clip. It is not in the fixture's list, so the
    // component has to delete it.
    AnimationClip* copy = animation->GetClips()[1];
    ASSERT_NE(nullptr, copy);
    EXPECT_NE(walk, copy);
    EXPECT_STREQ("stride", copy->GetName());
    EXPECT_EQ(2, animation->GetStateCount());
    // The number is kept because the pointer must not be used once the component, and the copy
    // with it, has been deleted.
    const InstanceID copyID = copy->GetInstanceID();

    animation->RemoveClipByName("walk");
    EXPECT_EQ(1, animation->GetClipCount());
    // Removing a clip takes its state along, while the state of the copy stays.
    EXPECT_EQ(nullptr, animation->GetState("walk"));
    EXPECT_NE(nullptr, animation->GetState("stride"));

    objects.DeleteAll();
    // The lookup is told not to load, so null means that the copy is no longer in memory.
    EXPECT_EQ(nullptr, FindObjectFromInstanceID(copyID, kFindObjectDontLoad));
}
} // namespace legacy_animation_tests
