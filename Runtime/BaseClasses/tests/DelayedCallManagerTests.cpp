/*
 * Checks when delayed calls run, in what order, and when their user data is released. The fixture
 * installs a hand-set clock, and the tests queue calls, move the clock and run passes with Update.
 * The callbacks write to a journal reached through a global pointer, and the tests compare its
 * runs and cleanups with the expected names. Each call's user data is a Note that the fixture
 * owns, so a cleanup only records a name and frees nothing.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "Runtime/BaseClasses/DelayedCallManager.h"
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/BaseClasses/tests/BaseClassesTestSupport.h"
#include "tests/support/LogCapture.h"

namespace
{
// The clocks are separate fields so that a test can set them apart and tell which one a due time
// was taken from.
struct FakeClock : DelayedCallClock
{
    double fixedTime = 0.0;
    double frameTime = 0.0;
    double curTime = 0.0;
    SInt32 frameCount = 0;
    double GetFixedTime() const override { return fixedTime; }
    double GetFrameTime() const override { return frameTime; }
    double GetCurTime() const override { return curTime; }
    SInt32 GetFrameCount() const override { return frameCount; }

    // A frame on the frame clock: every clock at t.
    void SetFrame(SInt32 frame, double t)
    {
        frameCount = frame;
        fixedTime = frameTime = curTime = t;
    }
};

// What the callbacks saw, in order.
struct Journal
{
    std::vector<std::string> runs;
    std::vector<std::string> cleanups;
};
// The callbacks are plain functions that get only an object and user data, so they find the
// journal here. It has to stay set until the manager is deleted, because that still runs cleanups.
Journal* gJournal = nullptr;

// User data of a test call: its name and what its callback should do.
struct Note
{
    std::string name;
    int result = 0;
    DelayedCallManager* manager = nullptr;
    // Cancelled from inside the callback.
    InstanceID cancelObject = kInstanceIDNone;
    // Called from inside the callback: (delay, mode).
    bool callAgain = false;
    float againDelay = 0.0f;
    int againMode = 0;
};

// The run is journalled before the note's orders are carried out. The result goes back to the
// manager, where a nonzero value from a single call asks for the cleanup.
int Record(Object* object, void* userData)
{
    Note& note = *static_cast<Note*>(userData);
    gJournal->runs.push_back(note.name);
    // With no comparison function, the cancel takes in every Record call of that object, whatever
    // its user data.
    if (note.cancelObject != kInstanceIDNone)
        note.manager->CancelCallDelayed(note.cancelObject, &Record, nullptr, nullptr);
    if (note.callAgain)
    {
        // The new call carries this same note, so the flag is cleared first; otherwise each run
        // would queue yet another call.
        note.callAgain = false;
        note.manager->CallDelayed(&Record, object->GetInstanceID(), note.againDelay, userData, 0.0f, nullptr,
                                  note.againMode);
    }
    return note.result;
}

// A second callback address, so that calls of one object can be told apart by callback alone.
int RecordOther(Object*, void* userData)
{
    gJournal->runs.push_back("other:" + static_cast<Note*>(userData)->name);
    return 0;
}

void RecordCleanup(void* userData)
{
    gJournal->cleanups.push_back(static_cast<Note*>(userData)->name);
}

// The two arguments have different types: the stored call's Note comes first, the std::string
// given to the query second. Swapping them would make both casts wrong.
bool SameName(void* callUserData, void* givenUserData)
{
    return static_cast<Note*>(callUserData)->name == *static_cast<std::string*>(givenUserData);
}

// Gives each test a manager, a clock and two live objects to bind calls to. The notes are a member
// and so outlive TearDown, which keeps the user data valid while the manager is being deleted.
class DelayedCallManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The registry comes before the first CreateObject, and the journal and clock are in place
        // before the manager exists.
        SetUpBaseClassesRegistry();
        gJournal = &journal;
        SetDelayedCallClock(&clock);
        manager = CreateObject<DelayedCallManager>();
        target = CreateObject<TestNamedAsset>();
        other = CreateObject<TestNamedAsset>();
    }
    void TearDown() override
    {
        // The table is emptied only if it still holds this manager, so that it does not keep a
        // pointer to a deleted object.
        if (GetManagerFromTable(kDelayedCallManager) == manager)
            SetManagerPtrInContext(kDelayedCallManager, nullptr);
        // The manager goes first, while the bound objects, clock and journal are still there,
        // since its deletion clears the pending calls. A test that destroyed target itself has set
        // it to null.
        Object::Delete(manager);
        if (target != nullptr)
            Object::Delete(target);
        Object::Delete(other);
        SetDelayedCallClock(nullptr);
        gJournal = nullptr;
    }

    Note* Make(const std::string& name, int result = 0)
    {
        // Each note has its own allocation, so the returned pointer stays valid when the vector
        // grows.
        notes.push_back(std::make_unique<Note>());
        notes.back()->name = name;
        notes.back()->result = result;
        notes.back()->manager = manager;
        return notes.back().get();
    }
    void Call(const std::string& name, int mode, float delay = 0.0f, float repeatRate = 0.0f, Object* object = nullptr)
    {
        // A null object means target. Note that mode comes before delay in this helper, unlike in
        // CallDelayed.
        Object* bound = object != nullptr ? object : target;
        manager->CallDelayed(&Record, bound->GetInstanceID(), delay, Make(name), repeatRate, &RecordCleanup, mode);
    }

    FakeClock clock;
    Journal journal;
    std::vector<std::unique_ptr<Note>> notes;
    DelayedCallManager* manager = nullptr;
    TestNamedAsset* target = nullptr;
    TestNamedAsset* other = nullptr;
};

// Lists of two or more names need extra parentheses inside EXPECT_EQ, or the preprocessor would
// split them at the commas.
typedef std::vector<std::string> Names;
} // namespace

// A call runs if its mode shares a bit with the pass's mask.
TEST_F(DelayedCallManagerTest, PassRunsOnlyCallsOfItsMode)
{
    const int modes[] = {1, 2, 4, 16, 32, 3};
    for (int mode : modes)
        Call("mode" + std::to_string(mode), mode);
    struct Pass
    {
        int mask;
        Names expected;
    };
    // The order of the passes matters. Mode 3 is 1 | 2, so mask 1 runs it and, as a single call,
    // it is gone before mask 2 comes. By the last pass, which takes in all these modes, nothing is
    // left.
    const Pass passes[] = {
        {4, {"mode4"}}, {1, {"mode1", "mode3"}}, {32, {"mode32"}}, {2, {"mode2"}}, {16, {"mode16"}}, {0x7F, {}},
    };
    for (const Pass& pass : passes)
    {
        journal.runs.clear();
        manager->Update(pass.mask);
        EXPECT_EQ(pass.expected, journal.runs) << "mask " << pass.mask;
    }
    EXPECT_EQ(0u, manager->GetCallCount());
}

// The mode picks the clock the delay is added to, but the sum is then compared with the current
// time alone. Mode 2 gives 5 + 0.5 = 5.5, and mode 3, which has both bits, follows the fixed
// clock: 1 + 0.5 = 1.5.
TEST_F(DelayedCallManagerTest, DueTimeStartsFromTheModesClock)
{
    struct Case
    {
        int mode;
        double due;
    };
    // Fixed clock 1, frame clock 5, current time 3; delay 0.5.
    const Case cases[] = {{1, 1.5}, {2, 5.5}, {3, 1.5}, {4, 3.5}, {32, 3.5}};
    for (const Case& c : cases)
    {
        // Set again in each round, because the checks below move curTime.
        clock.fixedTime = 1.0;
        clock.frameTime = 5.0;
        clock.curTime = 3.0;
        journal.runs.clear();
        Call("call", c.mode, 0.5f);
        clock.curTime = c.due - 0.01;
        manager->Update(0x7F);
        EXPECT_TRUE(journal.runs.empty()) << c.mode;
        // A call is due as soon as the current time equals its due time, not only once it is past.
        clock.curTime = c.due;
        manager->Update(0x7F);
        EXPECT_EQ(Names{"call"}, journal.runs) << c.mode;
    }
}

// The due times are 3 for c, b and d and 2.5 for a. So a overtakes c, while the other three keep
// the order in which they were made.
TEST_F(DelayedCallManagerTest, EqualDueTimesRunInCallOrder)
{
    clock.SetFrame(1, 2.0);
    Call("c", 2, 1.0f);
    Call("a", 2, 0.5f);
    Call("b", 2, 1.0f);
    Call("d", 2, 1.0f);
    clock.curTime = 10.0;
    manager->Update(2);
    EXPECT_EQ((Names{"a", "c", "b", "d"}), journal.runs);
}

// With no delay the call is due at once, at time 1, so the frame number alone holds it back. Even
// time 100 does not release it until frame 8.
TEST_F(DelayedCallManagerTest, NextFrameCallNeverRunsInTheFrameItWasMade)
{
    clock.SetFrame(7, 1.0);
    const int kNextFrame = DelayedCallManager::kRunDynamicFrameRate | DelayedCallManager::kWaitForNextFrame;
    Call("later", kNextFrame);
    // Both frame-clock passes of frame 7, and a later time in the same frame.
    manager->Update(2);
    manager->Update(2);
    clock.curTime = 100.0;
    manager->Update(2);
    EXPECT_TRUE(journal.runs.empty());
    clock.SetFrame(8, 100.0);
    manager->Update(2);
    EXPECT_EQ(Names{"later"}, journal.runs);
}

TEST_F(DelayedCallManagerTest, CallMadeDuringAPassWaitsForTheNextPass)
{
    clock.SetFrame(1, 5.0);
    Note* note = Make("first");
    note->callAgain = true;
    note->againMode = 2;
    note->againDelay = -1.0f;
    // The call made inside is due already (time 4), yet not in this pass.
    manager->CallDelayed(&Record, target->GetInstanceID(), 0.0f, note, 0.0f, nullptr, 2);
    manager->Update(2);
    EXPECT_EQ(Names{"first"}, journal.runs);
    // The one call left is the new one; the first was a single call and has been removed. The
    // second run adds no more, as Record has cleared callAgain.
    EXPECT_EQ(1u, manager->GetCallCount());
    manager->Update(2);
    EXPECT_EQ((Names{"first", "first"}), journal.runs);
}

// The next due time is the old one plus the period, not the current time plus the period. Counted
// from now, the first pass at 3.5 would have set 4.5 and the missed runs would be lost.
TEST_F(DelayedCallManagerTest, RepeatingCallRunsOncePerPassAndMovesOnByOnePeriod)
{
    clock.SetFrame(1, 0.0);
    Call("tick", 2, 0.0f, 1.0f);
    // Three and a half periods behind.
    clock.curTime = 3.5;
    std::vector<size_t> runsAfterPass;
    for (int pass = 0; pass < 6; ++pass)
    {
        manager->Update(2);
        runsAfterPass.push_back(journal.runs.size());
    }
    // Due at 0, 1, 2, 3: one run per pass until the due time (4) passes now.
    EXPECT_EQ((std::vector<size_t>{1, 2, 3, 4, 4, 4}), runsAfterPass);
    clock.curTime = 4.0;
    manager->Update(2);
    EXPECT_EQ(5u, journal.runs.size());
    EXPECT_EQ(1u, manager->GetCallCount());
    EXPECT_TRUE(journal.cleanups.empty());
}

// At time 10 a call due at 0 with a period of 0.25 is far behind, yet the second pass of frame 2
// must not run it. The wait for a new frame applies to every repeat, not just to the first run.
TEST_F(DelayedCallManagerTest, RepeatingNextFrameCallWaitsAFrameBetweenRuns)
{
    clock.SetFrame(1, 0.0);
    const int mode = DelayedCallManager::kRunDynamicFrameRate | DelayedCallManager::kWaitForNextFrame;
    Call("tick", mode, 0.0f, 0.25f);
    clock.SetFrame(2, 10.0);
    manager->Update(2);
    manager->Update(2);
    EXPECT_EQ(1u, journal.runs.size());
    clock.SetFrame(3, 10.0);
    manager->Update(2);
    EXPECT_EQ(2u, journal.runs.size());
}

// The due times are 1, 2, 2.5 and 3, so the canceller removes the two entries right after its own
// while the pass is under way. The pass must still reach "after", and so cannot go on from a
// stored position at a removed entry.
TEST_F(DelayedCallManagerTest, CancellingTheNextCallFromACallbackSkipsIt)
{
    clock.SetFrame(1, 0.0);
    Note* canceller = Make("canceller");
    canceller->cancelObject = other->GetInstanceID();
    manager->CallDelayed(&Record, target->GetInstanceID(), 1.0f, canceller, 0.0f, &RecordCleanup, 2);
    Call("victim", 2, 2.0f, 0.0f, other);
    Call("victim2", 2, 2.5f, 0.0f, other);
    Call("after", 2, 3.0f);
    clock.curTime = 10.0;
    manager->Update(2);
    EXPECT_EQ((Names{"canceller", "after"}), journal.runs);
    // Cancelled calls release their data; finished ones returned 0 and keep it.
    EXPECT_EQ((Names{"victim", "victim2"}), journal.cleanups);
    EXPECT_EQ(0u, manager->GetCallCount());
}

// The call repeats, so it would run in both passes if its object were alive. The second pass also
// shows that the cleanup is not run again.
TEST_F(DelayedCallManagerTest, CallOfDestroyedObjectIsDroppedWithOneCleanup)
{
    clock.SetFrame(1, 0.0);
    Call("orphan", 2, 0.0f, 1.0f, other);
    Call("live", 2, 0.5f);
    Object::Delete(other);
    // The replacement does not inherit the call, which is bound to the old object's ID. It also
    // gives TearDown a live object to delete.
    other = CreateObject<TestNamedAsset>();
    clock.curTime = 5.0;
    manager->Update(2);
    manager->Update(2);
    EXPECT_EQ(Names{"live"}, journal.runs);
    EXPECT_EQ(Names{"orphan"}, journal.cleanups);
    EXPECT_EQ(0u, manager->GetCallCount());
}

// A return of 0 leaves the data alone and a nonzero one runs the cleanup. Asking for cleanup with
// a null cleanup function is allowed and does nothing.
TEST_F(DelayedCallManagerTest, SingleCallCleansUpOnlyWhenItsCallbackAsks)
{
    clock.SetFrame(1, 0.0);
    manager->CallDelayed(&Record, target->GetInstanceID(), 0.0f, Make("keep", 0), 0.0f, &RecordCleanup, 2);
    manager->CallDelayed(&Record, target->GetInstanceID(), 0.0f, Make("done", 1), 0.0f, &RecordCleanup, 2);
    manager->CallDelayed(&Record, target->GetInstanceID(), 0.0f, Make("bare", 1), 0.0f, nullptr, 2);
    manager->Update(2);
    EXPECT_EQ((Names{"keep", "done", "bare"}), journal.runs);
    EXPECT_EQ(Names{"done"}, journal.cleanups);
}

TEST_F(DelayedCallManagerTest, CancelAndQueryByObjectCallbackAndUserData)
{
    clock.SetFrame(1, 0.0);
    Call("a", 2, 1.0f);
    Call("b", 2, 1.0f);
    Call("a", 2, 1.0f, 0.0f, other);
    manager->CallDelayed(&RecordOther, target->GetInstanceID(), 1.0f, Make("x"), 0.0f, &RecordCleanup, 2);

    std::string a = "a", missing = "zzz";
    const InstanceID id = target->GetInstanceID();
    EXPECT_TRUE(manager->HasDelayedCall(id, &Record, &SameName, &a));
    EXPECT_FALSE(manager->HasDelayedCall(id, &Record, &SameName, &missing));
    EXPECT_TRUE(manager->HasDelayedCall(id, &RecordOther, nullptr, nullptr));

    // Object, callback and user data must all match: "b" differs in data, the other "a" in object,
    // and "x" in callback.
    manager->CancelCallDelayed(id, &Record, &SameName, &a);
    EXPECT_EQ(Names{"a"}, journal.cleanups);
    EXPECT_FALSE(manager->HasDelayedCall(id, &Record, &SameName, &a));
    EXPECT_TRUE(manager->HasDelayedCall(other->GetInstanceID(), &Record, &SameName, &a));

    // Cancelling what is not there does nothing.
    manager->CancelCallDelayed(id, &Record, &SameName, &missing);
    EXPECT_EQ(3u, manager->GetCallCount());

    // Either callback will do here, and user data is not looked at, so "b" and "x" go and only the
    // call on the other object stays.
    manager->CancelCallDelayedEither(id, &Record, &RecordOther);
    EXPECT_EQ((Names{"a", "b", "x"}), journal.cleanups);
    EXPECT_EQ(1u, manager->GetCallCount());
}

// ClearAll does not wait for due times: the clock stays at 0 while the calls are due at 1, 2, 3
// and 5. It goes through them in that order. Unlike in Update, the cleanup runs even though Record
// returned 0.
TEST_F(DelayedCallManagerTest, ClearAllRunsMarkedCallsOfLiveObjectsAndEveryCleanup)
{
    clock.SetFrame(1, 0.0);
    const int marked = DelayedCallManager::kRunDynamicFrameRate | DelayedCallManager::kRunOnClearAll;
    Call("late", marked, 5.0f);
    Call("plain", 2, 1.0f);
    Call("early", marked, 2.0f);
    Call("gone", marked, 3.0f, 0.0f, other);
    Object::Delete(other);
    other = CreateObject<TestNamedAsset>();
    manager->ClearAll();
    EXPECT_EQ((Names{"early", "late"}), journal.runs);
    EXPECT_EQ((Names{"plain", "early", "gone", "late"}), journal.cleanups);
    EXPECT_EQ(0u, manager->GetCallCount());
}

TEST_F(DelayedCallManagerTest, DestroyingTheManagerClearsItsCalls)
{
    SetManagerPtrInContext(kDelayedCallManager, manager);
    Call("pending", 2, 1.0f);
    Object::Delete(manager);
    manager = nullptr;
    EXPECT_EQ(Names{"pending"}, journal.cleanups);
    EXPECT_EQ(nullptr, GetManagerFromTable(kDelayedCallManager));
    // TearDown deletes a manager without a null check, so it is given a new one.
    manager = CreateObject<DelayedCallManager>();
}

// DestroyObjectDelayed takes no manager, so the test first puts its own into the manager table.
// The ID is read beforehand because target may not be touched once the object is gone.
TEST_F(DelayedCallManagerTest, DestroyObjectDelayedDestroysAfterTheDelay)
{
    SetManagerPtrInContext(kDelayedCallManager, manager);
    clock.SetFrame(1, 0.0);
    const InstanceID id = target->GetInstanceID();
    DestroyObjectDelayed(target, 2.0f);
    clock.curTime = 1.0;
    manager->Update(2);
    EXPECT_NE(nullptr, GetInstanceIDMap()->FindObject(id));
    clock.curTime = 2.0;
    manager->Update(2);
    EXPECT_EQ(nullptr, GetInstanceIDMap()->FindObject(id));
    // Already destroyed by the delayed call; null keeps TearDown from deleting it a second time.
    target = nullptr;
}

// Delays reach the manager from scripts (Invoke, WaitForSeconds, a delayed
// Destroy). A due time that is not a number would stand in the time order
// where no later call can pass it.
TEST_F(DelayedCallManagerTest, CallsWithoutADueTimeAreRefusedAndBlockNothing)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct
    {
        const char* what;
        float delay;
        float repeatRate;
        const char* warning;
    } cases[] = {
        {"delay", nan, 0.0f, "DelayedCallManager.CallDelayed: delay NaN is not a number"},
        {"repeat rate", 0.0f, nan, "DelayedCallManager.CallDelayed: repeat rate NaN is not a number"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Assigning over the journal keeps its address, so gJournal still points to it.
        journal = Journal();
        clock.SetFrame(1, 0.0);
        LogCapture log;
        Call("refused", 2, c.delay, c.repeatRate);
        Call("later", 2, 1.0f);
        EXPECT_EQ(1, log.CountMessages(c.warning, kLogTypeWarning));
        // The refused call's data went back at once; the later call is the
        // only one left and comes due.
        EXPECT_EQ(Names{"refused"}, journal.cleanups);
        EXPECT_EQ(1u, manager->GetCallCount());
        // "later" is due at 0 + 1 = 1. Its run also empties the manager for the next case.
        clock.curTime = 2.0;
        manager->Update(2);
        EXPECT_EQ(Names{"later"}, journal.runs);
    }
}

// The first due time is 0 - inf = -inf, which is always past. Adding the period gives -inf + inf,
// which is NaN in floating-point arithmetic, so this reaches a due time without a value although
// both inputs are numbers. The repeat must not hold up "later", due at 1.
TEST_F(DelayedCallManagerTest, EndlessPastWithEndlessPeriodRunsOnceAndBlocksNothing)
{
    const float inf = std::numeric_limits<float>::infinity();
    clock.SetFrame(1, 0.0);
    Call("once", 2, -inf, inf);
    manager->Update(2);
    EXPECT_EQ(Names{"once"}, journal.runs);
    Call("later", 2, 1.0f);
    clock.curTime = 2.0;
    manager->Update(2);
    manager->Update(2);
    EXPECT_EQ((Names{"once", "later"}), journal.runs);
    // Still listed (it can be cancelled), never due again.
    EXPECT_EQ(1u, manager->GetCallCount());
}
