// Coroutines that wait for a track entry to complete or end, or for an
// event of the animation state, run through frames of the player loop.
#include <gtest/gtest.h>

#include <memory>

#include "managed/engine/Time.h"
#include "platform/ro2ded/System/Collections/IEnumerator.h"
#include "plugins/SkeletalAnimation/SkeletonAnimationState.h"
#include "plugins/SkeletalAnimation/SkeletonData.h"
#include "plugins/SkeletalAnimation/TrackEntry.h"
#include "plugins/SkeletalAnimation/WaitForSkeletonEvent.h"
#include "plugins/SkeletalAnimation/WaitForTrackCompletion.h"
#include "plugins/SkeletalAnimation/WaitForTrackEnd.h"
#include "plugins/SkeletalAnimation/tests/SkeletonComponentTest.h"
#include "tests/support/LogCapture.h"
#include "tests/support/SettableTimeManager.h"

namespace animation_wait_tests
{
using namespace skeletal_test_support;

// Counts the frames run by RunUntilResumed. The routines and the listeners copy it when they run,
// so equal copies mean that both ran in the same frame.
int g_Frame = 0;

// A coroutine that yields one object, then notes the frame it resumes in.
struct WaitingRoutine : System::Object
{
    System::Object* yielded = nullptr;
    int32_t step = 0;
    // Stays -1 until the routine resumes. Frames count up from 0, so -1 cannot be mistaken for
    // one.
    int32_t resumedIn = -1;

    bool MoveNextImpl()
    {
        // The first call moves step from 0 to 1 and returns true, which makes the runner look at
        // the yielded object. The second call comes once the wait is over: it notes the frame and
        // ends the coroutine.
        if (step++ == 0)
            return true;
        resumedIn = g_Frame;
        return false;
    }
    // step is 1 just between the first and the second MoveNext, so the object is offered during
    // the wait and null is given before and after it.
    System::Object* get_CurrentImpl() { return step == 1 ? yielded : nullptr; }
    void ResetImpl() {}

    static void DefineClass(ro2ded::ClassBuilder<WaitingRoutine>& c)
    {
        // The C++ struct does not derive from IEnumerator. The overrides below tie the interface's
        // slots to the Impl methods, and a caller that holds an IEnumerator reaches the routine
        // through them.
        typedef System::Collections::IEnumerator IEnumerator;
        c.Name("SkeletalTests.dll", "", "WaitingRoutine")
            .Implements<IEnumerator>()
            .Field("yielded", &WaitingRoutine::yielded)
            .Override(IEnumerator::MoveNextSlot, &WaitingRoutine::MoveNextImpl)
            .Override(IEnumerator::get_CurrentSlot, &WaitingRoutine::get_CurrentImpl)
            .Override(IEnumerator::ResetSlot, &WaitingRoutine::ResetImpl);
    }
};

// "strike" fires "hit" at 0.1 s and "miss" at 0.2 s and lasts 0.3 s.
const char* const kEventSkeleton = R"({"bones": [{"name": "root"}], "events": {"hit": {}, "miss": {}},)"
                                   R"( "animations": {"strike": {"bones": {"root": {"rotate": [)"
                                   R"({"time": 0, "angle": 0}, {"time": 0.3, "angle": 10}]}},)"
                                   R"( "events": [{"time": 0.1, "name": "hit"}, {"time": 0.2, "name": "miss"}]}}})";

class AnimationWaitTest : public SkeletonComponentTest
{
protected:
    void SetUp() override
    {
        // Has to come first, since m_Atlas, used for the asset below, is the base's to set up.
        SkeletonComponentTest::SetUp();
        g_Frame = 0;
        m_Time = std::make_unique<SettableTimeManager>();
        auto* asset =
            Keep(SkeletonDataAsset::CreateRuntimeInstance(Text("events", kEventSkeleton), m_Atlas, false, 1.0f));
        m_Made.push_back(asset);
        m_Animation = Component<SkeletonAnimation>(asset);
        // One frame passes before the test body starts. It is not counted, so g_Frame is still 0
        // when the first wait begins.
        m_World.Frame();
    }
    void TearDown() override
    {
        // Taken down in the reverse order of SetUp: the time manager goes before the base's world.
        m_Time.reset();
        SkeletonComponentTest::TearDown();
    }

    SkeletonAnimationState* State() { return m_Animation->get_AnimationState(); }
    SkeletonEventData* EventData(const char* name) { return m_Animation->get_Skeleton()->data->FindEvent(S(name)); }

    // Starts a coroutine on the component that yields the object.
    WaitingRoutine* Wait(System::Object* yielded)
    {
        auto* routine = Keep(ro2ded::New<WaitingRoutine>());
        routine->yielded = yielded;
        // IEnumerator is no C++ base of WaitingRoutine, so a static_cast would not compile; the
        // class definition is what makes the object an IEnumerator at run time.
        m_Animation->MonoBehaviourStartCoroutine(reinterpret_cast<System::Collections::IEnumerator*>(routine));
        return routine;
    }

    // Runs frames until the routine resumes (at most the given number).
    void RunUntilResumed(WaitingRoutine* routine, int frames)
    {
        // Ends as soon as resumedIn is set, so g_Frame then equals the frame of the resumption.
        // The bound keeps a wait that does not end from hanging the test.
        for (int i = 0; i < frames && routine->resumedIn < 0; ++i)
        {
            // Raised before the frame runs, so a listener and a routine that run within it read
            // the same number. The first counted frame is 1, which is why the tests can ask for a
            // value above 0.
            ++g_Frame;
            m_Time->Frame(0.02);
            m_World.Frame(0.02);
        }
    }

    SkeletonAnimation* m_Animation = nullptr;
    std::unique_ptr<SettableTimeManager> m_Time;
};

TEST_F(AnimationWaitTest, TrackWaitsResumeInTheFrameTheEntryCompletesOrEnds)
{
    for (bool completion : {true, false})
    {
        SCOPED_TRACE(completion ? "completion" : "end");
        TrackEntry* entry = State()->SetAnimationByName(0, S("strike"), false);
        // On the heap because the lambda holds a copy of the pointer: the listener writes through
        // it and the test reads the same int.
        auto* fired = new int(-1);
        TrackEntryListener* note = TrackEntryListener::FromLambda([fired](TrackEntry*) { *fired = g_Frame; });
        System::Object* wait = nullptr;
        if (completion)
        {
            entry->add_Completed(note);
            wait = ro2ded::New<WaitForTrackCompletion>(entry);
        }
        else
        {
            entry->add_Ended(note);
            wait = ro2ded::New<WaitForTrackEnd>(entry);
        }
        WaitingRoutine* routine = Wait(wait);
        // 60 frames of 0.02 s are 1.2 s, well past the clip's 0.3 s. The completion pass stops
        // early; the end pass uses up the 60 frames, since reaching the clip's end does not end
        // the entry.
        RunUntilResumed(routine, 60);
        if (!completion)
        {
            // A track entry ends when it is replaced.
            EXPECT_EQ(-1, routine->resumedIn);
            // The old entry must end inside one of the next frames, not inside this call. A
            // listener run here would note frame 60, while the routine could resume in frame 61 at
            // the earliest, and the comparison below would fail.
            State()->SetAnimationByName(0, S("strike"), false);
            RunUntilResumed(routine, 3);
        }
        // Without this check, a listener and a routine that both never ran would compare equal at
        // -1.
        EXPECT_GT(*fired, 0);
        EXPECT_EQ(*fired, routine->resumedIn);
        delete fired;
    }
}

TEST_F(AnimationWaitTest, NullArgumentsWarnAndResumeTheNextFrame)
{
    struct Case
    {
        const char* name;
        // A plain function pointer, so the lambdas cannot capture the fixture's component and take
        // it as an argument instead.
        System::Object* (*make)(SkeletonAnimation*);
    };
    const Case cases[] = {
        {"completion",
         [](SkeletonAnimation*) -> System::Object*
         { return ro2ded::New<WaitForTrackCompletion>(static_cast<TrackEntry*>(nullptr)); }},
        {"end",
         [](SkeletonAnimation*) -> System::Object*
         { return ro2ded::New<WaitForTrackEnd>(static_cast<TrackEntry*>(nullptr)); }},
        {"state",
         [](SkeletonAnimation*) -> System::Object*
         { return ro2ded::New<WaitForSkeletonEvent>(static_cast<SkeletonAnimationState*>(nullptr), S("hit"), false); }},
        {"event data",
         [](SkeletonAnimation* a) -> System::Object*
         { return ro2ded::New<WaitForSkeletonEvent>(a, static_cast<SkeletonEventData*>(nullptr), false); }},
        {"event name",
         [](SkeletonAnimation* a) -> System::Object* { return ro2ded::New<WaitForSkeletonEvent>(a, S(""), false); }},
        // No component at all: no state to wait on.
        {"component, by name",
         [](SkeletonAnimation*) -> System::Object*
         { return ro2ded::New<WaitForSkeletonEvent>(static_cast<SkeletonAnimation*>(nullptr), S("hit"), false); }},
        {"component, by data",
         [](SkeletonAnimation* a) -> System::Object*
         {
             // The event data is real, found through the valid component, so the null component is
             // the one thing wrong in this case.
             return ro2ded::New<WaitForSkeletonEvent>(static_cast<SkeletonAnimation*>(nullptr),
                                                      a->skeleton->data->FindEvent(S("hit")), false);
         }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        LogCapture log;
        // The wait is made and started while the log is captured, so a warning from either step is
        // counted, and there must be exactly one.
        WaitingRoutine* routine = Wait(c.make(m_Animation));
        EXPECT_EQ(1, log.CountMessages("the wait ends at once", kLogTypeWarning));
        EXPECT_EQ(-1, routine->resumedIn);
        const int started = g_Frame;
        RunUntilResumed(routine, 3);
        // g_Frame runs on from case to case, so the check is relative: started at 0 means resumed
        // in 1, the next case starts at 1 and resumes in 2. Resuming in the starting call or a
        // frame late would both fail.
        EXPECT_EQ(started + 1, routine->resumedIn);
    }
}

TEST_F(AnimationWaitTest, EventWaitsResumeInTheFrameTheirEventFires)
{
    for (bool byName : {true, false})
    {
        SCOPED_TRACE(byName ? "by name" : "by data");
        State()->SetAnimationByName(0, S("strike"), false);
        auto* fired = new int(-1);
        State()->add_EventFired(TrackEntryEventListener::FromLambda(
            [fired](TrackEntry*, SkeletonEvent* e)
            {
                // "hit" fires first, at 0.1 s, and is passed over; a wait that resumed on it would
                // show a smaller frame than the one noted here. The second condition keeps the
                // first "miss".
                if (e->data->name->ToUtf8() == "miss" && *fired < 0)
                    *fired = g_Frame;
            }));
        WaitForSkeletonEvent* wait = byName ? ro2ded::New<WaitForSkeletonEvent>(m_Animation, S("miss"), true)
                                            : ro2ded::New<WaitForSkeletonEvent>(m_Animation, EventData("miss"), true);
        WaitingRoutine* routine = Wait(wait);
        // "miss" at 0.2 s falls around the tenth frame of 0.02 s, well inside the limit of 30.
        RunUntilResumed(routine, 30);
        EXPECT_GT(*fired, 0);
        EXPECT_EQ(*fired, routine->resumedIn);
        // The state lives on into the next pass and the lambda still holds the pointer, so the
        // listeners are dropped before the int is deleted. Otherwise the next "miss" would write
        // to freed memory.
        State()->EventFired = nullptr;
        delete fired;
    }
}

TEST_F(AnimationWaitTest, EventWaitStaysSubscribedUnlessToldAndNeverDoublesItsHandler)
{
    SkeletonEventData* hit = EventData("hit");
    auto* wait = Keep(ro2ded::New<WaitForSkeletonEvent>(State(), hit, false));
    // Made by hand and given straight to the handler, so this test needs no frames.
    SkeletonEvent* event = ro2ded::New<SkeletonEvent>(0.1f, hit);
    // Fired while nobody waits: the next wait ends at its first move next.
    wait->HandleAnimationStateEvent(nullptr, event);
    // The firing is used up by the first call, which returns false to end the wait. The second
    // call finds nothing fired and returns true to go on waiting.
    EXPECT_FALSE(wait->MoveNextImpl());
    EXPECT_TRUE(wait->MoveNextImpl());

    ASSERT_NE(nullptr, State()->EventFired);
    EXPECT_EQ(nullptr, State()->EventFired->m_invocationList);
    // Waits anew on the same state, three times by name and once by data. Each renewal has to
    // replace the handler already there; adding another would build an invocation list.
    for (int i = 0; i < 3; ++i)
        wait->NowWaitFor(State(), S("hit"), false);
    wait->NowWaitFor(State(), hit, false);
    // One handler on the state: a single delegate, no invocation list.
    ASSERT_NE(nullptr, State()->EventFired);
    EXPECT_EQ(nullptr, State()->EventFired->m_invocationList);

    wait->set_WillUnsubscribeAfterFiring(true);
    // Fired through the state's own delegate, which shows that the handler is really subscribed.
    // Once told to unsubscribe, it removes itself, and as it was the sole handler the field goes
    // back to null.
    State()->EventFired->Invoke(nullptr, event);
    EXPECT_TRUE(wait->wasFired);
    EXPECT_EQ(nullptr, State()->EventFired);
}
} // namespace animation_wait_tests
