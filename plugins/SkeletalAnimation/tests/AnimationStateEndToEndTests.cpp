// A clip built in code, played through the animation state on a skeleton
// for 60 frame steps of the time manager on a scripted clock, with a full
// collection halfway: bone rotations and slot colours follow the keys, and
// a listener added twice and removed once fires once per event.
#include <gtest/gtest.h>

#include <cmath>

#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/Input/TimeManager.h"
#include "platform/ro2ded/GCHandle.h"
#include "plugins/SkeletalAnimation/BoneTimelines.h"
#include "plugins/SkeletalAnimation/EventTimeline.h"
#include "plugins/SkeletalAnimation/SkeletonAnimationState.h"
#include "plugins/SkeletalAnimation/SlotTimelines.h"
#include "plugins/SkeletalAnimation/tests/SkeletonTestSupport.h"
#include "tests/support/ObjectWorld.h"
#include "tests/support/ScriptedClock.h"

namespace animation_state_end_to_end
{
using namespace skeletal_test_support;

// The state, holding the skeleton's data and clip, kept by a handle; the
// skeleton by another.
struct Played
{
    uint32_t state = 0, skeleton = 0;
};

Played Build(int32_t* counted, int32_t* twiceOnce)
{
    DataBuilder builder;
    builder.AddBone("root");
    builder.AddBone("arm", "root")->x = 5.0f;
    builder.AddSlot("hand", "arm");
    auto* rotate = ro2ded::New<RotateTimeline>(2);
    rotate->boneIndex = 1;
    rotate->SetFrame(0, 0.0f, 0.0f);
    rotate->SetFrame(1, 1.0f, 90.0f);
    auto* colour = ro2ded::New<ColorTimeline>(2);
    colour->slotIndex = 0;
    colour->SetFrame(0, 0.0f, 1.0f, 1.0f, 1.0f, 1.0f);
    colour->SetFrame(1, 1.0f, 0.0f, 0.5f, 1.0f, 0.5f);
    auto* events = ro2ded::New<EventTimeline>(1);
    events->SetFrame(0, ro2ded::New<SkeletonEvent>(0.5f, ro2ded::New<SkeletonEventData>(S("tick"))));
    auto* timelines = ro2ded::New<ItemArrayList<Timeline*>>();
    timelines->Add(rotate);
    timelines->Add(colour);
    timelines->Add(events);
    builder.data->animations->Add(ro2ded::New<SkeletonClip>(S("wave"), timelines, 1.0f));

    auto* state = ro2ded::New<SkeletonAnimationState>(ro2ded::New<AnimationMixTable>(builder.data));
    state->add_EventFired(TrackEntryEventListener::FromLambda([counted](TrackEntry*, SkeletonEvent*) { ++*counted; }));
    TrackEntryEventListener* twice =
        TrackEntryEventListener::FromLambda([twiceOnce](TrackEntry*, SkeletonEvent*) { ++*twiceOnce; });
    state->add_EventFired(twice);
    state->add_EventFired(twice);
    state->remove_EventFired(twice);
    state->SetAnimationByName(0, S("wave"), true);
    return Played{ro2ded::GCHandleNew(state), ro2ded::GCHandleNew(ro2ded::New<Skeleton>(builder.data))};
}

TEST(AnimationStateEndToEnd, SixtyFrameStepsPoseTheSkeletonFromTheKeys)
{
    StartObjectWorld([](TypeRegistry&) {});
    ScriptedClock clock{10.0};
    TimeManager* time = CreateObject<TimeManager>();
    time->Reset();
    time->ResetTime(true);
    SetManagerPtrInContext(kTimeManager, time);

    int32_t counted = 0, twiceOnce = 0, keysPassed = 0;
    Played played = Build(&counted, &twiceOnce);
    float trackTime = 0.0f;
    for (int32_t frame = 0; frame < 60; ++frame)
    {
        ScriptedClock::now += 1.0 / 60.0;
        time->Update();
        float delta = time->GetDeltaTime();
        auto* state = static_cast<SkeletonAnimationState*>(ro2ded::GCHandleGetTarget(played.state));
        auto* skeleton = static_cast<Skeleton*>(ro2ded::GCHandleGetTarget(played.skeleton));
        state->Update(delta);
        state->Apply(skeleton);
        skeleton->UpdateWorldPose();
        // The event key at 0.5 s of each pass.
        if (std::floor(trackTime - 0.5f) < std::floor(trackTime + delta - 0.5f))
            ++keysPassed;
        trackTime += delta;

        // The keys are linear from 0 to 1 s: the pose is the clip time's
        // share of each span.
        float clipTime = std::fmod(trackTime, 1.0f);
        Bone* arm = skeleton->bones->Items->Data()[1];
        Slot* hand = skeleton->slots->Items->Data()[0];
        EXPECT_NEAR(90.0 * clipTime, arm->rotation, 1e-3) << frame;
        EXPECT_NEAR(90.0 * clipTime, arm->get_WorldRotationX(), 0.3) << frame;
        EXPECT_NEAR(1.0 - clipTime, hand->r, 1e-5) << frame;
        EXPECT_NEAR(1.0 - 0.5 * clipTime, hand->g, 1e-5) << frame;
        EXPECT_EQ(1.0f, hand->b) << frame;
        EXPECT_NEAR(1.0 - 0.5 * clipTime, hand->a, 1e-5) << frame;
        EXPECT_NEAR(5.0f, arm->worldX, 1e-5);
        if (frame == 30)
            CollectAndOverwrite();
    }
    EXPECT_GT(trackTime, 0.9f);
    EXPECT_GE(keysPassed, 1);
    EXPECT_EQ(keysPassed, counted);
    EXPECT_EQ(counted, twiceOnce);

    ro2ded::GCHandleFree(played.state);
    ro2ded::GCHandleFree(played.skeleton);
    SetManagerPtrInContext(kTimeManager, nullptr);
    Object::Delete(time);
    StopObjectWorld();
}
} // namespace animation_state_end_to_end
