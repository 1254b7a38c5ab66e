// The failure lockout over the preference store and the timer manager, and
// the delayed callback's wait, done flag and finish step.
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "game/TimerManager/TimerManager.h"
#include "game/Utilities/DelayedCallback.h"
#include "game/Utilities/FailureLockout.h"
#include "game/Utilities/tests/UtilityWorldTest.h"
#include "managed/engine/Component.h"
#include "managed/engine/PlayerPrefs.h"
#include "managed/engine/Resources.h"
#include "managed/engine/YieldInstructions.h"
#include "platform/ios/NSSearchPaths.h"
#include "platform/ios/NSUserDefaults.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/System/String.h"
#include "platform/ro2ded/System/Type.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ManagedRaise.h"
#include "tests/support/PreferenceHome.h"
#include "tests/support/ScriptWorld.h"
#include "tests/support/TempFolder.h"

namespace lockout_and_delay_tests
{
using DazazEngine::PlayerPrefs;

System::String* S(const char* text)
{
    return System::String::New(text);
}

// Shared by the lockout and the delayed callback tests; the two aliases below only give them
// separate suite names.
class WorldTest : public UtilityWorldTest
{
protected:
    void SetUp() override
    {
        // The base world comes up first. The keys are then deleted and the instance cleared, so
        // that the next get_Instance builds a lockout from an empty store instead of handing back
        // the one an earlier test used.
        UtilityWorldTest::SetUp();
        PlayerPrefs::DeleteKey(S(FailureLockout::kCountKey));
        PlayerPrefs::DeleteKey(S(FailureLockout::kTimeKey));
        FailureLockout::instance = nullptr;
    }
    void TearDown() override
    {
        // The refusal is set on the shared defaults object, so it is lifted here even when a test
        // stops early; left on, it could make the writes of later tests fail.
        NSUserDefaults::standardUserDefaults().setRefusesWrites(false);
        FailureLockout::instance = nullptr;
        UtilityWorldTest::TearDown();
    }

    // The preference store lives in a home of this test's own.
    PreferenceHome home{"failure-lockout"};

    static bool HasKey(const char* key) { return PlayerPrefs::HasKey(S(key)); }
    // Asks the timer manager, not the lockout's own field, so a test can check that the two agree.
    static float Remaining() { return TimerManager::get_Instance()->GetRemainingTime(S(FailureLockout::kTimerName)); }
    // Ticks the manager in steps of 0.1 s. The small margin taken off the end keeps rounding in
    // the running sum from adding a step: Advance(2.0f) makes 20 ticks, not 21.
    static void Advance(float seconds)
    {
        for (float t = 0; t < seconds - 1e-4f; t += 0.1f)
            TimerManager::get_Instance()->UpdateWith(0.1f, 0.1f);
    }
};

using FailureLockoutTest = WorldTest;

// Two failures are free, the third to fifth each set 10 s, and from the sixth on it is 300 s. No
// time passes between failures, so the fourth also shows that a new wait replaces the old one: 10,
// not 20. The count is stored from the first failure, the time key only while there is a wait.
TEST_F(FailureLockoutTest, WaitGrowsWithConsecutiveFailures)
{
    FailureLockout* lockout = FailureLockout::get_Instance();
    const float expected[] = {0, 0, 10, 10, 10, 300, 300};
    for (int i = 0; i < 7; ++i)
    {
        lockout->RecordFailure();
        EXPECT_FLOAT_EQ(lockout->remainingSeconds, expected[i]) << "failure " << i + 1;
        EXPECT_EQ(lockout->IsAllowed(), expected[i] == 0) << "failure " << i + 1;
        EXPECT_EQ(HasKey(FailureLockout::kTimeKey), expected[i] > 0) << "failure " << i + 1;
        EXPECT_EQ(PlayerPrefs::GetInt(S(FailureLockout::kCountKey), 0), i + 1);
        EXPECT_FLOAT_EQ(Remaining(), expected[i]);
    }
    EXPECT_NE(FailureLockout::GetWaitText()->ToUtf8().find("300"), std::string::npos);
}

// The third failure starts a 10 s wait.
TEST_F(FailureLockoutTest, CountdownPersistsEachTickAndItsEndResets)
{
    FailureLockout* lockout = FailureLockout::get_Instance();
    for (int i = 0; i < 3; ++i)
        lockout->RecordFailure();
    Advance(2.0f);
    // Two of the ten seconds are gone; the tolerance of 0.15 leaves room for one tick of 0.1
    // either way. The stored time must match the field much more closely, because a restart
    // resumes from the store.
    EXPECT_NEAR(lockout->remainingSeconds, 8.0f, 0.15f);
    EXPECT_NEAR(PlayerPrefs::GetFloat(S(FailureLockout::kTimeKey), 0), lockout->remainingSeconds, 1e-5f);
    // Together with the first two seconds this makes 10.2, just past the end of the wait. Running
    // out clears the failure count too, so the next failure is a free one again.
    Advance(8.2f);
    EXPECT_TRUE(lockout->IsAllowed());
    EXPECT_EQ(lockout->failureCount, 0);
    EXPECT_FALSE(HasKey(FailureLockout::kTimeKey));
    EXPECT_FALSE(HasKey(FailureLockout::kCountKey));
}

TEST_F(FailureLockoutTest, ResetDuringALockClearsKeysAndTimer)
{
    FailureLockout* lockout = FailureLockout::get_Instance();
    for (int i = 0; i < 4; ++i)
        lockout->RecordFailure();
    lockout->Reset();
    EXPECT_TRUE(lockout->IsAllowed());
    EXPECT_FALSE(HasKey(FailureLockout::kTimeKey));
    EXPECT_FALSE(HasKey(FailureLockout::kCountKey));
    // The timer is looked up after one more tick, so the test asks only that it be gone by then,
    // not at the moment Reset returns.
    TimerManager::get_Instance()->UpdateWith(0.1f, 0.1f);
    EXPECT_FALSE(TimerManager::get_Instance()->HasTimer(S(FailureLockout::kTimerName)));
}

TEST_F(FailureLockoutTest, AStoredWaitResumesAfterARestart)
{
    // Stands in for an earlier run that ended mid-wait. The values are saved before the shared
    // defaults object is dropped, so the lockout, first created after that, has to read them back
    // from the store.
    PlayerPrefs::PlayerPrefsSetInt(S(FailureLockout::kCountKey), 4);
    PlayerPrefs::PlayerPrefsSetFloat(S(FailureLockout::kTimeKey), 4.2f);
    PlayerPrefs::Save();
    NSUserDefaults::resetStandardUserDefaults();
    FailureLockout* lockout = FailureLockout::get_Instance();
    EXPECT_EQ(lockout->failureCount, 4);
    EXPECT_FALSE(lockout->IsAllowed());
    EXPECT_FLOAT_EQ(Remaining(), 4.2f);
    EXPECT_NE(FailureLockout::GetWaitText()->ToUtf8().find("4"), std::string::npos);
    // The next failure counts on from the stored count.
    lockout->RecordFailure();
    // The stored 4 becomes 5, still within the 10 s range, and replaces the 4.2 s that were left.
    // The next failure is the sixth and the first to cost 300 s.
    EXPECT_FLOAT_EQ(lockout->remainingSeconds, 10.0f);
    lockout->RecordFailure();
    EXPECT_FLOAT_EQ(lockout->remainingSeconds, 300.0f);
}

// A damaged store cannot lock for ever: a count or a wait that no failure
// leaves is dropped with one warning, and the lockout starts free.
TEST_F(FailureLockoutTest, StoredValuesNoFailureLeavesAreDropped)
{
    struct Case
    {
        int32_t count;
        float seconds;
        const char* warning;
        int32_t keptCount;
    };
    // Count and wait are judged separately. A wait that is not finite, or is far above the longest
    // one of 300 s, is dropped while its count of 4 or 7 stays; a negative count becomes 0.
    const Case cases[] = {
        {4, std::numeric_limits<float>::quiet_NaN(), "FailureLockout.remainingSeconds", 4},
        {4, std::numeric_limits<float>::infinity(), "FailureLockout.remainingSeconds", 4},
        {7, 1e9f, "FailureLockout.remainingSeconds", 7},
        {-3, 0.0f, "FailureLockout.failureCount", 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.warning);
        PlayerPrefs::PlayerPrefsSetInt(S(FailureLockout::kCountKey), c.count);
        PlayerPrefs::PlayerPrefsSetFloat(S(FailureLockout::kTimeKey), c.seconds);
        // Cleared after the keys are written, so that get_Instance loads this case's values. The
        // log capture has to exist before that call, since loading is what gives the warning.
        FailureLockout::instance = nullptr;
        LogCapture log;
        FailureLockout* lockout = FailureLockout::get_Instance();
        EXPECT_EQ(1, log.CountMessages(c.warning, kLogTypeWarning));
        EXPECT_EQ(lockout->failureCount, c.keptCount);
        EXPECT_TRUE(lockout->IsAllowed());
    }
}

TEST_F(FailureLockoutTest, ARefusingStoreRaisesThePreferenceError)
{
    // The lockout is created while the store still accepts writes, so the error can only come from
    // RecordFailure.
    FailureLockout* lockout = FailureLockout::get_Instance();
    NSUserDefaults::standardUserDefaults().setRefusesWrites(true);
    EXPECT_EQ(ManagedRaiseOf([&] { lockout->RecordFailure(); }).className, "DazazEngine.PlayerPrefsStoreException");
}

using DelayedCallbackTest = WorldTest;

// Collects the names of the callbacks that ran, in order. The lambdas hold a pointer to this
// object, so it must outlive every call made through them.
struct Calls
{
    std::vector<std::string> log;
    System::Action<>* Record(const char* what)
    {
        return System::Action<>::FromLambda([this, what] { log.push_back(what); });
    }
};

// The object's name matters: the finish message checked below starts with "Waiter".
DelayedCallback* MakeDelayed()
{
    return UtilityWorldTest::AddTo<DelayedCallback>("Waiter");
}

// The test drives the coroutine itself. The first MoveNext runs to the yielded wait, and the
// second plays the engine resuming it once the wait is over, so no real time passes.
TEST_F(DelayedCallbackTest, TimeoutFiresUnlessMarkedDone)
{
    for (bool markDone : {false, true})
    {
        Calls calls;
        DelayedCallback* d = MakeDelayed();
        d->Init(calls.Record("finished"), calls.Record("timeout"), calls.Record("third"), 2.5f);
        d->logEnabled = true;
        LogCapture capture;
        System::Collections::IEnumerator* routine = d->Start();
        ASSERT_TRUE(routine->MoveNext());
        auto* wait = ro2ded::As<DazazEngine::WaitForSeconds>(routine->get_Current());
        ASSERT_NE(wait, nullptr);
        EXPECT_FLOAT_EQ(wait->m_Seconds, 2.5f);
        EXPECT_TRUE(d->waiting);
        if (markDone)
            d->Finish(); // during the wait: only marks done
        // Holds in both rounds: a Finish during the wait does not run the finished callback,
        // neither now nor when the routine resumes. All it does is keep the timeout from firing.
        EXPECT_TRUE(calls.log.empty());
        EXPECT_FALSE(routine->MoveNext());
        EXPECT_FALSE(d->waiting);
        EXPECT_EQ(calls.log, markDone ? std::vector<std::string>{} : std::vector<std::string>{"timeout"});
        EXPECT_EQ(capture.CountMessages(DelayedCallback::kTimeoutSuffix, kLogTypeError), markDone ? 0 : 1);
    }
}

// With no wait running, Finish marks the callback done and calls back at once; compare the test
// above, where it only sets the flag.
TEST_F(DelayedCallbackTest, FinishOutsideAWaitCallsBackAndDisarmedDoesNothing)
{
    Calls calls;
    DelayedCallback* d = MakeDelayed();
    d->Init(calls.Record("finished"), calls.Record("timeout"), calls.Record("third"), 1.0f);
    d->logEnabled = true;
    LogCapture capture;
    d->Finish();
    EXPECT_TRUE(d->IsDone());
    EXPECT_EQ(calls.log, std::vector<std::string>{"finished"});
    EXPECT_EQ(capture.CountMessages("Waiter: finished", kLogTypeError), 1);
    d->FireThird();
    EXPECT_EQ(calls.log, (std::vector<std::string>{"finished", "third"}));

    // Disarmed, Finish leaves the done flag alone and a started routine ends on its first step
    // without yielding a wait.
    d->armed = false;
    d->done = false;
    d->Finish();
    EXPECT_FALSE(d->IsDone());
    EXPECT_FALSE(d->Start()->MoveNext());
    // Armed again but with its callbacks released, the object must take both calls without running
    // anything, so the log stays at the two entries from before.
    d->Rearm();
    d->ReleaseCallbacks();
    d->Finish();
    d->FireThird();
    EXPECT_EQ(calls.log.size(), 2u);
}

// The waiting flag belongs to the first routine. The second one sees it, ends on its first step
// and must not clear it on the way out. The first MoveNext is needed because the flag is set by
// running the routine, as the assertions around it show.
TEST_F(DelayedCallbackTest, ASecondStartDuringAWaitEndsAtOnce)
{
    DelayedCallback* d = MakeDelayed();
    ASSERT_TRUE(d->Start()->MoveNext());
    EXPECT_FALSE(d->Start()->MoveNext());
    EXPECT_TRUE(d->waiting);
}
} // namespace lockout_and_delay_tests
