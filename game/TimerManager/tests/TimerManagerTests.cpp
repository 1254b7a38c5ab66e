// The timer manager's frame update: repeaters fire at most once a frame,
// stopped timers are purged by the next update, countdowns tick and end
// once; lookups by name; the manager made on first use.
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/GarbageCollectSharedAssets.h"
#include "Runtime/Misc/TextAsset.h"
#include "Runtime/SceneManager/PreloadManager.h"
#include "Runtime/SceneManager/UnloadUnusedAssetsOperation.h"
#include "Runtime/core/object/InstanceIDMap.h"
#include "Runtime/scripting/ScriptingObjectWrapper.h"
#include "game/TimerManager/TimerManager.h"
#include "managed/engine/AsyncOperation.h"
#include "managed/engine/Component.h"
#include "managed/engine/Object.h"
#include "managed/engine/Resources.h"
#include "platform/ro2ded/Heap.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/System/Type.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ObjectWorld.h"
#include "tests/support/ScriptWorld.h"

namespace timer_manager_tests
{
System::String* Name(const char* text)
{
    return System::String::New(text);
}

class TimerManagerTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(ScriptWorld::StartRuntime("timermanager_tests")); }
    void SetUp() override { m_Timers = ro2ded::New<TimerManager>(); }

    TimerManager* m_Timers = nullptr;
};

TEST_F(TimerManagerTest, RepeatersFireAtMostOnceAFrame)
{
    struct Case
    {
        float interval;
        float frame;
        int frames;
        int expectedFires;
    };
    const Case cases[] = {
        {0.1f, 0.35f, 1, 1},                                           // a long frame fires once, not three times
        {0.1f, 0.35f, 3, 3}, {0.1f, 0.06f, 1, 0}, {0.1f, 0.06f, 2, 1}, // the remainder beyond the interval is dropped
        {0.1f, 0.06f, 4, 2}, {0.0f, 0.0f, 2, 2},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.interval) + " every " + std::to_string(c.frame) + " x" +
                     std::to_string(c.frames));
        TimerManager* timers = ro2ded::New<TimerManager>();
        int fires = 0;
        timers->AddRepeatingTimer(Name("poll"), TimerCallback::FromLambda([&fires] { ++fires; }), false, c.interval);
        for (int i = 0; i < c.frames; ++i)
            timers->UpdateWith(0.0f, c.frame);
        EXPECT_EQ(c.expectedFires, fires);
    }
}

TEST_F(TimerManagerTest, StoppedRepeaterIsPurgedByTheNextUpdate)
{
    int fires = 0;
    TimerManager* timers = m_Timers;
    timers->AddRepeatingTimer(Name("once"),
                              TimerCallback::FromLambda(
                                  [&fires, timers]
                                  {
                                      ++fires;
                                      timers->StopTimer(Name("once"));
                                  }),
                              true, 0.1f);
    TimerEntry* entry = timers->FindRepeatingTimer(Name("once"));
    timers->UpdateWith(0.2f, 0.2f);
    EXPECT_EQ(1, fires);
    // Still listed, stopped, until the next update.
    EXPECT_TRUE(timers->HasRepeatingTimer(Name("once")));
    EXPECT_FALSE(entry->active);
    timers->UpdateWith(0.2f, 0.2f);
    EXPECT_EQ(1, fires);
    EXPECT_FALSE(timers->HasRepeatingTimer(Name("once")));
    EXPECT_EQ(nullptr, entry->callback);
    EXPECT_EQ(0, timers->repeaters->get_Count());
}

TEST_F(TimerManagerTest, ClearAllFromACallbackEndsThePassCleanly)
{
    int first = 0, second = 0, ticks = 0;
    TimerManager* timers = m_Timers;
    timers->AddRepeatingTimer(Name("a"),
                              TimerCallback::FromLambda(
                                  [&first, timers]
                                  {
                                      ++first;
                                      timers->ClearAll();
                                  }),
                              false, 0.0f);
    timers->AddRepeatingTimer(Name("b"), TimerCallback::FromLambda([&second] { ++second; }), false, 0.0f);
    timers->AddTimer(Name("c"), TimerTickCallback::FromLambda([&ticks](float) { ++ticks; }), nullptr, false, 5.0f,
                     0.0f);
    timers->UpdateWith(0.1f, 0.1f);
    EXPECT_EQ(1, first);
    EXPECT_EQ(0, second);
    EXPECT_EQ(0, ticks);
    EXPECT_EQ(0, timers->repeaters->get_Count());
    EXPECT_EQ(0, timers->countdowns->get_Count());

    // A countdown's callback emptying the lists ends its pass the same way.
    timers->AddTimer(Name("d"), TimerTickCallback::FromLambda([timers](float) { timers->ClearAll(); }), nullptr, false,
                     5.0f, 0.0f);
    timers->AddTimer(Name("e"), TimerTickCallback::FromLambda([&ticks](float) { ++ticks; }), nullptr, false, 5.0f,
                     0.0f);
    timers->UpdateWith(0.1f, 0.1f);
    EXPECT_EQ(0, ticks);
    EXPECT_EQ(0, timers->countdowns->get_Count());
}

TEST_F(TimerManagerTest, CountdownTicksPausesAndCompletesOnce)
{
    std::string trace;
    std::string* out = &trace;
    TimerManager* timers = m_Timers;
    CountdownTimerEntry* entry =
        timers->AddTimer(Name("cool"),
                         TimerTickCallback::FromLambda([out](float left)
                                                       { *out += "tick " + std::to_string(left).substr(0, 3) + ", "; }),
                         TimerCompleteCallback::FromLambda([out] { *out += "done, "; }), false, 1.0f, 0.25f);
    timers->UpdateWith(0.0f, 0.3f);
    EXPECT_EQ("tick 0.7, ", trace);
    EXPECT_TRUE(timers->PauseTimer(Name("cool")));
    timers->UpdateWith(0.0f, 5.0f);
    EXPECT_FLOAT_EQ(0.7f, timers->GetRemainingTime(Name("cool")));
    EXPECT_TRUE(timers->ResumeTimer(Name("cool")));
    timers->UpdateWith(0.0f, 0.1f);
    timers->UpdateWith(0.0f, 0.7f);
    EXPECT_EQ("tick 0.7, tick 0.0, done, ", trace);
    // Completed: still listed, inactive, until the next update.
    EXPECT_EQ(entry, timers->FindTimer(Name("cool")));
    EXPECT_FALSE(entry->active);
    // Re-added in the meantime: the same entry runs again.
    EXPECT_EQ(entry, timers->AddTimer(Name("cool"), nullptr, nullptr, false, 2.0f, 0.1f));
    EXPECT_TRUE(entry->active);
    EXPECT_FLOAT_EQ(2.0f, entry->remaining);
    timers->StopTimer(Name("cool")); // a repeater's stop: no countdown is touched
    EXPECT_TRUE(entry->active);
    EXPECT_EQ(nullptr, timers->AddTimer(Name(""), nullptr, nullptr, false, 1.0f, 0.1f));
    // Nothing to count down: completed at once, the listed entry untouched.
    int doneAtOnce = 0;
    EXPECT_EQ(nullptr,
              timers->AddTimer(Name("cool"), nullptr,
                               TimerCompleteCallback::FromLambda([&doneAtOnce] { ++doneAtOnce; }), false, 0.0f, 0.1f));
    EXPECT_EQ(1, doneAtOnce);
    EXPECT_FLOAT_EQ(2.0f, entry->remaining);
    EXPECT_EQ(0.0f, timers->GetRemainingTime(Name("missing")));
    EXPECT_FALSE(timers->PauseTimer(Name("missing")));
    EXPECT_EQ(nullptr, timers->AddTickListener(Name("missing"), nullptr));
}

// A countdown whose duration or interval is NaN or infinite could never end
// or tick: it is refused with a warning naming the timer, nothing is armed
// and nothing is called.
TEST_F(TimerManagerTest, ACountdownThatCouldNeverEndIsRefusedNamingTheTimer)
{
    TimerManager* timers = m_Timers;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case
    {
        float duration, interval;
        const char* warning;
    };
    const Case cases[] = {
        {nan, 0.1f,
         "TimerManager.AddTimer duration and interval of 'lamp' is left unchanged: (nan, 0.1) is not finite"},
        {inf, 0.1f, "(inf, 0.1) is not finite"},
        {1.0f, nan, "(1, nan) is not finite"},
    };
    for (const Case& c : cases)
    {
        int completed = 0;
        LogCapture log;
        EXPECT_EQ(nullptr, timers->AddTimer(Name("lamp"), nullptr,
                                            TimerCompleteCallback::FromLambda([&completed] { ++completed; }), false,
                                            c.duration, c.interval));
        EXPECT_EQ(1, log.CountMessages(c.warning, kLogTypeWarning)) << c.warning;
        EXPECT_FALSE(timers->HasTimer(Name("lamp")));
        EXPECT_EQ(0, completed);
    }
}

double gLogNow = 0.0;
double ReadLogNow()
{
    return gLogNow;
}

// Refusals of many timers, each of its own name, are one kind of line: the
// first few name their timer, the rest are one count.
TEST_F(TimerManagerTest, RefusedCountdownsAreBoundedAsOneMemberWhateverTheirNames)
{
    gLogNow = 10.0;
    SetLogRepeatClock(&ReadLogNow);
    LogCapture log;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (int i = 0; i < 10000; ++i)
        EXPECT_EQ(nullptr, m_Timers->AddTimer(Name(("t" + std::to_string(i)).c_str()), nullptr, nullptr, false,
                                              i % 2 == 0 ? nan : 1.0f, i % 2 == 0 ? 0.1f : nan));
    EXPECT_EQ(kLogRepeatShownPerWindow,
              log.CountMessages("TimerManager.AddTimer duration and interval of 't", kLogTypeWarning));
    EXPECT_EQ(1, log.CountMessages("of 't0' is left unchanged: (nan, 0.1) is not finite", kLogTypeWarning));
    gLogNow += 1.5;
    EXPECT_EQ(nullptr, m_Timers->AddTimer(Name("late"), nullptr, nullptr, false, nan, 0.1f));
    EXPECT_EQ(1, log.CountMessages("repeated 9995 more times within 1 s: TimerManager.AddTimer duration and "
                                   "interval: values that are not finite",
                                   kLogTypeWarning));
    EXPECT_EQ(1, log.CountMessages("of 'late' is left unchanged", kLogTypeWarning));
    SetLogRepeatClock(nullptr);
}

TEST_F(TimerManagerTest, CountdownTicksEveryIntervalOfFrameTimeThenEnds)
{
    std::string trace;
    std::string* out = &trace;
    m_Timers->AddTimer(Name("count"),
                       TimerTickCallback::FromLambda(
                           [out](float left) { *out += "tick " + std::to_string(left + 0.001f).substr(0, 3) + ", "; }),
                       TimerCompleteCallback::FromLambda([out] { *out += "done"; }), true, 1.0f, 0.25f);
    // Unscaled time stands still here: the countdown runs on scaled time.
    for (int frame = 0; frame < 12; ++frame)
        m_Timers->UpdateWith(0.1f, 0.0f);
    EXPECT_EQ("tick 0.7, tick 0.4, tick 0.1, tick 0.0, done", trace);
    EXPECT_FALSE(m_Timers->HasTimer(Name("count")));
}

TEST_F(TimerManagerTest, StoppedCountdownStaysListedUntilTheNextUpdateAndNeverCompletes)
{
    int completed = 0;
    CountdownTimerEntry* entry = m_Timers->AddTimer(
        Name("stop"), nullptr, TimerCompleteCallback::FromLambda([&completed] { ++completed; }), false, 0.2f, 0.1f);
    EXPECT_EQ(nullptr, m_Timers->StopCountdown(Name("missing")));
    EXPECT_FALSE(m_Timers->HasTimer(Name("missing")));
    EXPECT_EQ(entry, m_Timers->StopCountdown(Name("stop")));
    EXPECT_FALSE(entry->active);
    EXPECT_TRUE(m_Timers->HasTimer(Name("stop")));
    m_Timers->UpdateWith(1.0f, 1.0f);
    EXPECT_FALSE(m_Timers->HasTimer(Name("stop")));
    EXPECT_EQ(nullptr, entry->onComplete);
    EXPECT_EQ(0, completed);
}

TEST_F(TimerManagerTest, NamesAreResetInPlaceAndListenersKeptOnce)
{
    int old = 0, fresh = 0, ticks = 0;
    TimerManager* timers = m_Timers;
    TimerEntry* entry = timers->AddRepeatingTimer(Name("r"), TimerCallback::FromLambda([&old] { ++old; }), false, 0.1f);
    timers->AddRepeatingTimer(Name("other"), nullptr, false, 1.0f);
    timers->StopTimer(Name("r"));
    // Stopped but not yet purged: re-armed in place, its callback replaced.
    EXPECT_EQ(entry,
              timers->AddRepeatingTimer(Name("r"), TimerCallback::FromLambda([&fresh] { ++fresh; }), false, 0.1f));
    EXPECT_EQ(entry, timers->repeaters->get_Item(0));
    timers->UpdateWith(0.0f, 0.2f);
    EXPECT_EQ(0, old);
    EXPECT_EQ(1, fresh);

    auto* tick = TimerTickCallback::FromLambda([&ticks](float) { ++ticks; });
    timers->AddTimer(Name("c"), nullptr, nullptr, false, 10.0f, 0.0f);
    timers->AddTickListener(Name("c"), tick);
    timers->AddTickListener(Name("c"), tick);
    timers->UpdateWith(0.0f, 0.1f);
    EXPECT_EQ(1, ticks);
    EXPECT_EQ(nullptr, timers->RemoveTickListener(Name("c"), tick));
}

// Listeners added one by one to one timer, for each kind of listener: every
// add answers the entry's new callback value, each listener is called once
// in add order, one added again moves to the end (removed, then added), and
// a value answered earlier keeps its own calls.
TEST_F(TimerManagerTest, ManyListenersOnOneTimerAreEachCalledOnceInAddOrder)
{
    constexpr int kListeners = 3000;
    using Calls = std::vector<int>;
    struct Kind
    {
        const char* name;
        // Listener i, which notes i when called.
        std::function<System::Delegate*(int, Calls*)> make;
        // Adds it: what the add answered, and what the entry holds then.
        std::function<std::pair<System::Delegate*, System::Delegate*>(TimerManager*, System::Delegate*)> add;
        std::function<void(TimerManager*)> fire;
    };
    const Kind kinds[] = {
        {"tick",
         [](int i, Calls* calls) -> System::Delegate*
         { return TimerTickCallback::FromLambda([calls, i](float) { calls->push_back(i); }); },
         [](TimerManager* timers, System::Delegate* listener)
         {
             System::Delegate* made = timers->AddTickListener(Name("c"), static_cast<TimerTickCallback*>(listener));
             return std::make_pair(made, static_cast<System::Delegate*>(timers->FindTimer(Name("c"))->onTick));
         },
         [](TimerManager* timers) { timers->FindTimer(Name("c"))->Tick(); }},
        {"complete",
         [](int i, Calls* calls) -> System::Delegate*
         { return TimerCompleteCallback::FromLambda([calls, i] { calls->push_back(i); }); },
         [](TimerManager* timers, System::Delegate* listener)
         {
             System::Delegate* made =
                 timers->AddCompleteListener(Name("c"), static_cast<TimerCompleteCallback*>(listener));
             return std::make_pair(made, static_cast<System::Delegate*>(timers->FindTimer(Name("c"))->onComplete));
         },
         [](TimerManager* timers) { timers->FindTimer(Name("c"))->Complete(); }},
        {"repeating",
         [](int i, Calls* calls) -> System::Delegate*
         { return TimerCallback::FromLambda([calls, i] { calls->push_back(i); }); },
         [](TimerManager* timers, System::Delegate* listener)
         {
             System::Delegate* made = timers->AddRepeatingListener(Name("r"), static_cast<TimerCallback*>(listener));
             return std::make_pair(made,
                                   static_cast<System::Delegate*>(timers->FindRepeatingTimer(Name("r"))->callback));
         },
         [](TimerManager* timers) { timers->FindRepeatingTimer(Name("r"))->Fire(); }},
    };
    for (const Kind& kind : kinds)
    {
        SCOPED_TRACE(kind.name);
        TimerManager* timers = ro2ded::New<TimerManager>();
        timers->AddTimer(Name("c"), nullptr, nullptr, false, 10.0f, 0.0f);
        timers->AddRepeatingTimer(Name("r"), nullptr, false, 1.0f);
        Calls calls;
        System::Delegate* fifth = nullptr;
        System::Delegate* early = nullptr;
        for (int i = 0; i < kListeners; ++i)
        {
            System::Delegate* listener = kind.make(i, &calls);
            const auto [made, held] = kind.add(timers, listener);
            ASSERT_EQ(held, made) << i;
            if (i == 5)
                fifth = listener;
            if (i == 9)
                early = made;
        }
        // Added again, listener 5 moves to the end; the last one added again
        // stays where it is.
        kind.add(timers, fifth);
        const auto [made, held] = kind.add(timers, fifth);
        EXPECT_EQ(held, made);
        kind.fire(timers);
        Calls expected;
        for (int i = 0; i < kListeners; ++i)
            if (i != 5)
                expected.push_back(i);
        expected.push_back(5);
        EXPECT_EQ(expected, calls);
        EXPECT_EQ(10, static_cast<System::MulticastDelegate*>(early)->GetInvocationList()->get_Length());
    }
}

// Listeners removed one by one from one long list, for each kind: every
// removal answers the entry's new value, the rest are called in add order,
// a value answered earlier keeps its own calls, and a listener removed
// while the list is called is still called that time. No removal copies
// the list: the removals allocate too little for a collection to come due.
TEST_F(TimerManagerTest, ListenersRemovedOneByOneKeepTheOthersInOrderAndCopyNoList)
{
    constexpr int kListeners = 10000;
    using Calls = std::vector<int>;
    struct Kind
    {
        const char* name;
        // Listener i, which notes i and then runs also (when set).
        std::function<System::Delegate*(int, Calls*, std::function<void()>*)> make;
        std::function<System::Delegate*(TimerManager*, System::Delegate*)> add, remove;
        std::function<System::Delegate*(TimerManager*)> held;
        std::function<void(System::Delegate*)> fire;
    };
    const Kind kinds[] = {
        {"tick",
         [](int i, Calls* calls, std::function<void()>* also) -> System::Delegate*
         {
             return TimerTickCallback::FromLambda(
                 [calls, i, also](float)
                 {
                     calls->push_back(i);
                     if (also != nullptr)
                         (*also)();
                 });
         },
         [](TimerManager* t, System::Delegate* d) -> System::Delegate*
         { return t->AddTickListener(Name("c"), static_cast<TimerTickCallback*>(d)); },
         [](TimerManager* t, System::Delegate* d) -> System::Delegate*
         { return t->RemoveTickListener(Name("c"), static_cast<TimerTickCallback*>(d)); },
         [](TimerManager* t) -> System::Delegate* { return t->FindTimer(Name("c"))->onTick; },
         [](System::Delegate* d) { static_cast<TimerTickCallback*>(d)->Invoke(1.0f); }},
        {"complete",
         [](int i, Calls* calls, std::function<void()>* also) -> System::Delegate*
         {
             return TimerCompleteCallback::FromLambda(
                 [calls, i, also]
                 {
                     calls->push_back(i);
                     if (also != nullptr)
                         (*also)();
                 });
         },
         [](TimerManager* t, System::Delegate* d) -> System::Delegate*
         { return t->AddCompleteListener(Name("c"), static_cast<TimerCompleteCallback*>(d)); },
         [](TimerManager* t, System::Delegate* d) -> System::Delegate*
         { return t->RemoveCompleteListener(Name("c"), static_cast<TimerCompleteCallback*>(d)); },
         [](TimerManager* t) -> System::Delegate* { return t->FindTimer(Name("c"))->onComplete; },
         [](System::Delegate* d) { static_cast<TimerCompleteCallback*>(d)->Invoke(); }},
        {"repeating",
         [](int i, Calls* calls, std::function<void()>* also) -> System::Delegate*
         {
             return TimerCallback::FromLambda(
                 [calls, i, also]
                 {
                     calls->push_back(i);
                     if (also != nullptr)
                         (*also)();
                 });
         },
         [](TimerManager* t, System::Delegate* d) -> System::Delegate*
         { return t->AddRepeatingListener(Name("r"), static_cast<TimerCallback*>(d)); },
         [](TimerManager* t, System::Delegate* d) -> System::Delegate*
         { return t->RemoveRepeatingListener(Name("r"), static_cast<TimerCallback*>(d)); },
         [](TimerManager* t) -> System::Delegate* { return t->FindRepeatingTimer(Name("r"))->callback; },
         [](System::Delegate* d) { static_cast<TimerCallback*>(d)->Invoke(); }},
    };
    for (const Kind& kind : kinds)
    {
        SCOPED_TRACE(kind.name);
        TimerManager* timers = ro2ded::New<TimerManager>();
        timers->AddTimer(Name("c"), nullptr, nullptr, false, 10.0f, 0.0f);
        timers->AddRepeatingTimer(Name("r"), nullptr, false, 1.0f);
        Calls calls;
        // In a managed array, which the collector scans.
        System::ArrayOf<System::Delegate*>* listeners = System::ArrayOf<System::Delegate*>::New(kListeners);
        for (int i = 0; i < kListeners; ++i)
        {
            listeners->Data()[i] = kind.make(i, &calls, nullptr);
            kind.add(timers, listeners->Data()[i]);
        }
        System::Delegate* whole = kind.held(timers);

        // The even ones from the front, the odd ones above 1 from the back.
        const int64_t collections = ro2ded::GetCollectionCount();
        // The removal first: the order in which a call's arguments are
        // evaluated is the compiler's.
        for (int i = 0; i < kListeners; i += 2)
        {
            System::Delegate* left = kind.remove(timers, listeners->Data()[i]);
            ASSERT_EQ(kind.held(timers), left) << i;
        }
        System::Delegate* odd = kind.held(timers);
        for (int i = kListeners - 1; i > 1; i -= 2)
        {
            System::Delegate* left = kind.remove(timers, listeners->Data()[i]);
            ASSERT_EQ(kind.held(timers), left) << i;
        }
        EXPECT_LE(ro2ded::GetCollectionCount() - collections, 1) << "the removals copied the list";

        // One left: the value is that listener; a listener not listed
        // changes nothing; the last removal empties the list.
        EXPECT_EQ(listeners->Data()[1], kind.held(timers));
        EXPECT_EQ(listeners->Data()[1], kind.remove(timers, kind.make(-1, &calls, nullptr)));
        EXPECT_EQ(nullptr, kind.remove(timers, listeners->Data()[1]));

        kind.fire(odd);
        Calls expected;
        for (int i = 1; i < kListeners; i += 2)
            expected.push_back(i);
        EXPECT_EQ(expected, calls);
        calls.clear();
        kind.fire(whole);
        EXPECT_EQ(size_t(kListeners), calls.size());
        EXPECT_EQ(kListeners - 1, calls.back());

        // Listener 3 removes itself and listener 10 while the list is called:
        // both are called this time, not the next.
        calls.clear();
        std::function<void()> removeTwo = [&]
        {
            kind.remove(timers, listeners->Data()[3]);
            kind.remove(timers, listeners->Data()[10]);
        };
        listeners->Data()[3] = kind.make(3, &calls, &removeTwo);
        for (int i = 0; i < 20; ++i)
            kind.add(timers, listeners->Data()[i]);
        kind.fire(kind.held(timers));
        EXPECT_EQ(20u, calls.size());
        calls.clear();
        kind.fire(kind.held(timers));
        expected.clear();
        for (int i = 0; i < 20; ++i)
            if (i != 3 && i != 10)
                expected.push_back(i);
        EXPECT_EQ(expected, calls);
    }
}

// Lookups by name answer the first listed entry of the name, stopped ones
// included, after every kind of edit of the list and of the names: the
// manager's own adds, a script's inserts, removals and replacements, and
// renames.
TEST_F(TimerManagerTest, LookupsFindTheFirstEntryOfANameAfterEveryEdit)
{
    constexpr int kTimers = 2000;
    TimerManager* timers = m_Timers;
    std::vector<CountdownTimerEntry*> made;
    for (int i = 0; i < kTimers; ++i)
        made.push_back(timers->AddTimer(Name(("t" + std::to_string(i)).c_str()), nullptr, nullptr, false, 5.0f, 1.0f));
    for (int i = 0; i < kTimers; i += 97)
        ASSERT_EQ(made[size_t(i)], timers->FindTimer(Name(("t" + std::to_string(i)).c_str()))) << i;
    // An add of a listed name resets that entry in place.
    EXPECT_EQ(made[250], timers->AddTimer(Name("t250"), nullptr, nullptr, false, 3.0f, 1.0f));
    EXPECT_EQ(kTimers, timers->countdowns->get_Count());

    auto* front = ro2ded::New<CountdownTimerEntry>(Name("t250"), nullptr, nullptr, false, 1.0f, 1.0f);
    auto* second = ro2ded::New<CountdownTimerEntry>(Name("t250"), nullptr, nullptr, false, 1.0f, 1.0f);
    struct Step
    {
        const char* what;
        std::function<void()> edit;
        const char* name;
        CountdownTimerEntry* expected;
    };
    const Step steps[] = {
        {"inserted ahead", [&] { timers->countdowns->Insert(0, front); }, "t250", front},
        {"appended behind", [&] { timers->countdowns->Add(second); }, "t250", front},
        {"the first removed", [&] { timers->countdowns->Remove(front); }, "t250", made[250]},
        {"renamed away", [&] { made[250]->SetName(Name("gone")); }, "t250", second},
        {"found by its new name", [] {}, "gone", made[250]},
        {"an earlier one renamed to a later name", [&] { made[10]->SetName(Name("t300")); }, "t300", made[10]},
        {"replaced in place", [&] { timers->countdowns->set_Item(10, front); }, "t300", made[300]},
        {"stopped, still listed", [&] { timers->StopCountdown(Name("t7")); }, "t7", made[7]},
        {"purged by the update", [&] { timers->UpdateWith(0.0f, 0.0f); }, "t7", nullptr},
        {"all cleared", [&] { timers->ClearAll(); }, "t1", nullptr},
    };
    for (const Step& step : steps)
    {
        step.edit();
        EXPECT_EQ(step.expected, timers->FindTimer(Name(step.name))) << step.what;
    }
    // Added again by the manager after the clear: a new entry, found.
    CountdownTimerEntry* again = timers->AddTimer(Name("t7"), nullptr, nullptr, false, 1.0f, 1.0f);
    EXPECT_NE(made[7], again);
    EXPECT_EQ(again, timers->FindTimer(Name("t7")));

    // Repeaters: the same rule over their own list.
    TimerEntry* first = timers->AddRepeatingTimer(Name("poll"), nullptr, false, 1.0f);
    auto* shadow = ro2ded::New<TimerEntry>(Name("poll"), nullptr, false, 1.0f);
    timers->repeaters->Insert(0, shadow);
    EXPECT_EQ(shadow, timers->FindRepeatingTimer(Name("poll")));
    shadow->SetName(Name("other"));
    EXPECT_EQ(first, timers->FindRepeatingTimer(Name("poll")));
    EXPECT_EQ(first, timers->AddRepeatingTimer(Name("poll"), nullptr, false, 2.0f));
    EXPECT_EQ(2, timers->repeaters->get_Count());
}

// Many timers ending in one frame are purged by the next update, for both
// lists: the others keep their order, and an entry listed twice that ended
// leaves at both places, its callbacks cleared.
TEST_F(TimerManagerTest, ManyTimersEndingInOneFrameArePurgedKeepingTheOthersInOrder)
{
    constexpr int kTimers = 3000;
    TimerManager* timers = m_Timers;
    for (int i = 0; i < kTimers; ++i)
    {
        const std::string name = "t" + std::to_string(i);
        // Odd countdowns end in the first frame; odd repeaters are stopped.
        timers->AddTimer(Name(name.c_str()), nullptr, nullptr, false, i % 2 ? 0.05f : 5.0f, 1.0f);
        timers->AddRepeatingTimer(Name(name.c_str()), nullptr, false, 1.0f);
        if (i % 2)
            timers->StopTimer(Name(name.c_str()));
    }
    CountdownTimerEntry* twice = timers->countdowns->get_Item(1);
    twice->onTick = TimerTickCallback::FromLambda([](float) {});
    timers->countdowns->Add(twice);
    timers->UpdateWith(0.1f, 0.1f);
    timers->UpdateWith(0.1f, 0.1f);
    EXPECT_EQ(nullptr, twice->onTick);
    ASSERT_EQ(kTimers / 2, timers->countdowns->get_Count());
    ASSERT_EQ(kTimers / 2, timers->repeaters->get_Count());
    for (int i = 0; i < kTimers / 2; ++i)
    {
        const std::string name = "t" + std::to_string(2 * i);
        ASSERT_EQ(name, ro2ded::ToUtf8(timers->countdowns->get_Item(i)->name)) << i;
        ASSERT_EQ(name, ro2ded::ToUtf8(timers->repeaters->get_Item(i)->name)) << i;
    }
    EXPECT_EQ(nullptr, timers->FindTimer(Name("t1")));
    EXPECT_EQ(timers->countdowns->get_Item(1), timers->FindTimer(Name("t2")));
}

// A paused repeater counts no frame time until it is resumed; a removed
// listener hears nothing more while the others go on; unknown names
// answer false or null.
TEST_F(TimerManagerTest, RepeatersPauseResumeAndLoseListenersByName)
{
    std::vector<std::string> calls;
    TimerCallback* first = TimerCallback::FromLambda([&calls] { calls.push_back("first"); });
    TimerCallback* second = TimerCallback::FromLambda([&calls] { calls.push_back("second"); });
    m_Timers->AddRepeatingTimer(Name("poll"), first, false, 0.1f);
    m_Timers->AddRepeatingListener(Name("poll"), second);
    m_Timers->UpdateWith(0.0f, 0.06f);
    EXPECT_TRUE(m_Timers->PauseRepeatingTimer(Name("poll")));
    for (int i = 0; i < 5; ++i)
        m_Timers->UpdateWith(0.0f, 0.06f);
    EXPECT_TRUE(calls.empty());
    EXPECT_TRUE(m_Timers->ResumeRepeatingTimer(Name("poll")));
    m_Timers->UpdateWith(0.0f, 0.06f); // 0.12 with the frame before the pause
    EXPECT_EQ((std::vector<std::string>{"first", "second"}), calls);
    calls.clear();
    EXPECT_NE(nullptr, m_Timers->RemoveRepeatingListener(Name("poll"), first));
    m_Timers->UpdateWith(0.0f, 0.1f);
    EXPECT_EQ((std::vector<std::string>{"second"}), calls);
    EXPECT_FALSE(m_Timers->PauseRepeatingTimer(Name("none")));
    EXPECT_FALSE(m_Timers->ResumeRepeatingTimer(Name("none")));
    EXPECT_EQ(nullptr, m_Timers->RemoveRepeatingListener(Name("none"), second));
}

// A countdown's removed completion listener is not called when it ends.
TEST_F(TimerManagerTest, ACountdownsRemovedCompletionListenerIsNotCalled)
{
    std::vector<std::string> calls;
    TimerCompleteCallback* kept = TimerCompleteCallback::FromLambda([&calls] { calls.push_back("kept"); });
    TimerCompleteCallback* dropped = TimerCompleteCallback::FromLambda([&calls] { calls.push_back("dropped"); });
    m_Timers->AddTimer(Name("count"), nullptr, kept, false, 0.2f, 0.1f);
    m_Timers->AddCompleteListener(Name("count"), dropped);
    EXPECT_NE(nullptr, m_Timers->RemoveCompleteListener(Name("count"), dropped));
    for (int i = 0; i < 4; ++i)
        m_Timers->UpdateWith(0.0f, 0.1f);
    EXPECT_EQ((std::vector<std::string>{"kept"}), calls);
    EXPECT_EQ(nullptr, m_Timers->RemoveCompleteListener(Name("none"), kept));
}

TEST_F(TimerManagerTest, ScaledTimersStandStillAtTimeScaleZero)
{
    int scaled = 0, unscaled = 0;
    m_Timers->AddRepeatingTimer(Name("s"), TimerCallback::FromLambda([&scaled] { ++scaled; }), true, 0.1f);
    m_Timers->AddRepeatingTimer(Name("u"), TimerCallback::FromLambda([&unscaled] { ++unscaled; }), false, 0.1f);
    int countdownTicks = 0;
    m_Timers->AddTimer(Name("c"), TimerTickCallback::FromLambda([&countdownTicks](float) { ++countdownTicks; }),
                       nullptr, false, 2.0f, 0.1f);
    m_Timers->UpdateWith(0.0f, 0.5f);
    EXPECT_EQ(0, scaled);
    EXPECT_EQ(1, unscaled);
    EXPECT_EQ(1, countdownTicks);
    EXPECT_FLOAT_EQ(1.5f, m_Timers->GetRemainingTime(Name("c")));
}

TEST(TimerManagerInstance, MadeOnFirstUseOnItsOwnObjectAndNotWhileQuitting)
{
    ASSERT_TRUE(ScriptWorld::StartRuntime("timermanager_tests"));
    ScriptWorld world;
    world.Start();
    TimerManager::instance = nullptr;
    TimerManager::shuttingDown = false;
    TimerManager* timers = TimerManager::get_Instance();
    ASSERT_NE(nullptr, timers);
    EXPECT_EQ(timers, TimerManager::get_Instance());
    ASSERT_NE(nullptr, timers->countdowns);
    EXPECT_EQ(32, timers->countdowns->get_Capacity());
    DazazEngine::GameObject* go = timers->get_gameObject();
    EXPECT_EQ("TimerManager", go->get_name()->ToUtf8());

    // Driven by the engine's frame.
    int fires = 0;
    timers->AddRepeatingTimer(Name("frame"), TimerCallback::FromLambda([&fires] { ++fires; }), false, 0.0f);
    world.Frame();
    EXPECT_EQ(1, fires);

    // Not held (a scene's manager, say): a loaded one is adopted, a second
    // one is destroyed with its game object.
    TimerManager::instance = nullptr;
    auto* other = ro2ded::New<DazazEngine::GameObject>(Name("Other"));
    other->GameObjectAddComponent(System::Type::Of<TimerManager>());
    timers = TimerManager::get_Instance();
    ASSERT_NE(nullptr, timers);
    EXPECT_EQ(1, DazazEngine::Object::FindObjectsOfType(System::Type::Of<TimerManager>())->get_Length());
    EXPECT_EQ(timers, TimerManager::get_Instance());
    go = timers->get_gameObject();

    timers->MarkShuttingDown();
    DestroyGameObjectHierarchy(*static_cast<GameObject*>(go->GetCachedPtr()));
    EXPECT_EQ(nullptr, TimerManager::get_Instance());
    TimerManager::shuttingDown = false;
    world.Stop();
}
// A listener whose target holds an asset.
struct AssetListener : System::Object
{
    DazazEngine::Object* held = nullptr;
    void Done() {}
    static void DefineClass(ro2ded::ClassBuilder<AssetListener>& c)
    {
        c.Name("TimerManagerTests.dll", "", "AssetListener")
            .Field("held", &AssetListener::held)
            .Method("Done", &AssetListener::Done);
    }
};

// The player's unused-asset step: the operation's mode says whether managed
// references count.
void CollectUnusedAssets(int mode)
{
    GarbageCollectSharedAssets(mode != 0);
}

// A script's unloading of unused assets keeps what the listeners of a
// running countdown hold, also once the listener list is long enough to be
// kept by its edit log, and frees what a removed listener held.
TEST(TimerManagerInstance, ListenersKeepWhatTheyHoldWhenUnusedAssetsAreUnloaded)
{
    ASSERT_TRUE(ScriptWorld::StartRuntime("timermanager_tests"));
    ScriptWorld world;
    world.Start();
    TimerManager::instance = nullptr;
    TimerManager::shuttingDown = false;
    TimerManager* timers = TimerManager::get_Instance();
    ASSERT_NE(nullptr, timers);
    ASSERT_NE(nullptr, timers->AddTimer(Name("hold"), nullptr, nullptr, false, 100.0f, 1.0f));

    SetGarbageCollectSharedAssetsFunction(&CollectUnusedAssets);
    auto unload = []
    {
        DazazEngine::AsyncOperation* operation = DazazEngine::Resources::UnloadUnusedAssets();
        GetPreloadManager().WaitForAllAsyncOperationsToComplete();
        EXPECT_TRUE(operation->get_isDone());
    };
    auto alive = [](InstanceID id) { return GetInstanceIDMap()->FindObject(id) != nullptr; };
    // Short lists are edited the plain way, long ones through the log.
    for (const int count : {3, 40})
    {
        SCOPED_TRACE(count);
        std::vector<InstanceID> held;
        std::vector<TimerCompleteCallback*> calls;
        for (int i = 0; i < count; ++i)
        {
            TextAsset* asset = CreateObject<TextAsset>();
            held.push_back(asset->GetInstanceID());
            AssetListener* listener = ro2ded::New<AssetListener>();
            listener->held = static_cast<DazazEngine::Object*>(GetScriptingWrapper(asset));
            calls.push_back(TimerCompleteCallback::Create(listener, &AssetListener::Done));
            ASSERT_NE(nullptr, timers->AddCompleteListener(Name("hold"), calls.back()));
        }
        const InstanceID unheld = CreateObject<TextAsset>()->GetInstanceID();

        unload();
        for (int i = 0; i < count; ++i)
            EXPECT_TRUE(alive(held[i])) << i;
        EXPECT_FALSE(alive(unheld));

        // The first listener goes: what it held goes with the next unload.
        timers->RemoveCompleteListener(Name("hold"), calls[0]);
        unload();
        EXPECT_FALSE(alive(held[0]));
        for (int i = 1; i < count; ++i)
            EXPECT_TRUE(alive(held[i])) << i;
        for (int i = 1; i < count; ++i)
            timers->RemoveCompleteListener(Name("hold"), calls[i]);
    }

    SetGarbageCollectSharedAssetsFunction(nullptr);
    DestroyPreloadManager();
    timers->MarkShuttingDown();
    DestroyGameObjectHierarchy(*static_cast<GameObject*>(timers->get_gameObject()->GetCachedPtr()));
    TimerManager::shuttingDown = false;
    world.Stop();
}
} // namespace timer_manager_tests
