/*
 * Checks the player loop's slot order, fixed-step repetition, recursion guard, behaviour on
 * exceptions and slot ownership. Recording hooks append their slot number to gSlotCalls, so a
 * frame becomes a list that can be compared with ExpectedFrame. The state scope gives a test an
 * empty hook record and puts the old one back. Tests that need fixed steps create a time manager
 * scope; without one the loop runs no fixed block.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>

#include "Runtime/PlayerLoop/tests/PlayerLoopTestSupport.h"
#include "tests/support/LogCapture.h"

namespace
{
// Compared in full with the logged text, so the wording here and in the loop must change together.
const char kRecursionMessage[] =
    "An abnormal situation has occurred: the PlayerLoop internal function has been called recursively. Please "
    "contact Customer Support with a sample project so that we can reproduce the problem and troubleshoot it.";

// Appends first..last inclusive.
void AppendRange(std::vector<int>& out, int first, int last)
{
    for (int slot = first; slot <= last; ++slot)
        out.push_back(slot);
}

// The frame as documented: pre-frame slots, the fixed block per step, the
// frame slots.
std::vector<int> ExpectedFrame(int fixedSteps)
{
    // 3 runs before 2. With 4 to 33 this makes 34 pre-frame slots.
    std::vector<int> order = {0, 1, 3, 2};
    AppendRange(order, 4, 33);
    for (int step = 0; step < fixedSteps; ++step)
    {
        // 46 runs second in the block, ahead of 35 to 45, which gives 13 slots per step.
        order.push_back(34);
        order.push_back(46);
        AppendRange(order, 35, 45);
    }
    // The frame slots are 62 in all: 9 here, then 14, 7, 10, 5, 6, 1 and 10. 55 comes between 50
    // and 51.
    for (int slot : {47, 48, 49, 50, 55, 51, 52, 53, 54})
        order.push_back(slot);
    AppendRange(order, 56, 69);
    for (int slot : {74, 75, 108, 76, 70, 71, 72})
        order.push_back(slot);
    AppendRange(order, 77, 86);
    for (int slot : {73, 87, 88, 89, 109})
        order.push_back(slot);
    AppendRange(order, 90, 95);
    // 107 takes the place after 95; 96 is left out because it is nested.
    order.push_back(107);
    AppendRange(order, 97, 106);
    return order;
}

class PlayerLoopTest : public ::testing::Test
{
protected:
    void SetUp() override { gSlotCalls.clear(); }
    void TearDown() override { gSlotCalls.clear(); }

    PlayerLoopStateScope state;
};
} // namespace

// Every test here puts the values back, so the start values hold in any
// order.
TEST(PlayerLoopValues, StartValuesAndAccessorsStore)
{
    EXPECT_EQ(-1, GetTargetFrameRateValue());
    EXPECT_EQ(0, GetPlayerState());
    EXPECT_FALSE(IsPlayerPaused());
    EXPECT_TRUE(IsFrameRenderingEnabled());
    EXPECT_TRUE(IsFramePresentPending());
    EXPECT_TRUE(IsPresentForced());

    // Created only after the start values are checked, because the scope itself sets the three
    // flags to true and would hide a wrong start value.
    PlayerLoopStateScope state;
    SetTargetFrameRateValue(30);
    SetPlayerStateValue(2);
    SetFrameRenderingEnabled(false);
    SetFramePresentPending(false);
    SetPresentForced(false);
    EXPECT_EQ(30, GetTargetFrameRateValue());
    EXPECT_TRUE(IsPlayerPaused());
    EXPECT_FALSE(IsFrameRenderingEnabled());
    EXPECT_FALSE(IsFramePresentPending());
    EXPECT_FALSE(IsPresentForced());
}

TEST_F(PlayerLoopTest, RunsEverySlotInFrameOrderWithOneFixedBlockPerGrantedStep)
{
    struct Case
    {
        int fixedSteps;
        bool withTimeManager;
    };
    const Case cases[] = {{0, false}, {0, true}, {1, true}, {3, true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "fixed steps " << c.fixedSteps << ", time manager " << c.withTimeManager);
        GetPlayerLoopHooks() = kRecordingHooks;
        gSlotCalls.clear();
        std::unique_ptr<TimeManagerScope> time;
        if (c.withTimeManager)
        {
            time = std::make_unique<TimeManagerScope>();
            // The time update is done here, since slot 0 holds a recorder during the frame and
            // would not advance the clock.
            time->ArrangeFixedSteps(c.fixedSteps, true);
            ASSERT_EQ(c.fixedSteps > 0, time->time->IsFixedStepDue());
        }

        PlayerLoop();

        const std::vector<int> expected = ExpectedFrame(c.fixedSteps);
        // Guards the expected list itself: three steps give 34 + 39 + 62 = 135 entries.
        EXPECT_EQ(size_t(34 + 13 * c.fixedSteps + 62), expected.size());
        EXPECT_EQ(expected, gSlotCalls);
        // Nested slots belong to the hooks that call them.
        for (int nested : {96, 110, 111, 112, 113, 114, 115, 116, 117, 118, 119})
            EXPECT_EQ(0, std::count(gSlotCalls.begin(), gSlotCalls.end(), nested)) << nested;
        if (time)
        {
            // The loop asked until the time manager said no: frame time is
            // active again.
            EXPECT_FALSE(time->time->IsFixedStepDue());
            EXPECT_FALSE(time->time->IsInFixedTimeStep());
        }
    }
}

TEST_F(PlayerLoopTest, EmptyRecordStillTakesTheGrantedFixedSteps)
{
    TimeManagerScope time;
    time.ArrangeFixedSteps(3, true);
    const double before = time.time->GetFixedTime();

    // All slots are empty, so the fixed time can only advance because the loop itself asks the
    // time manager for each step.
    PlayerLoop();

    EXPECT_NEAR(before + 3 * time.time->GetFixedDeltaTime(), time.time->GetFixedTime(), 1e-6);
    EXPECT_FALSE(time.time->IsFixedStepDue());
    EXPECT_FALSE(time.time->IsInFixedTimeStep());
    EXPECT_TRUE(IsWorldPlayingThisFrame());
}

namespace
{
// Meant for slot 3. It records its own number, then empties the slot whose turn comes next.
void ClearSlot2()
{
    gSlotCalls.push_back(3);
    GetPlayerLoopHooks().slots[2] = nullptr;
}
void InstallSlot55()
{
    gSlotCalls.push_back(50);
    GetPlayerLoopHooks().slots[55] = &RecordSlotCall<55>;
}
} // namespace

TEST_F(PlayerLoopTest, SlotsAreReadWhenTheirTurnComes)
{
    GetPlayerLoopHooks().slots[3] = &ClearSlot2;
    GetPlayerLoopHooks().slots[2] = &RecordSlotCall<2>;
    // 50 and 55 are neighbours in the frame order, though not by number, and 51 follows to show
    // that the frame goes on.
    GetPlayerLoopHooks().slots[50] = &InstallSlot55;
    GetPlayerLoopHooks().slots[51] = &RecordSlotCall<51>;

    PlayerLoop();

    // Cleared by the slot before it: skipped; installed by the slot before
    // it: run in the same frame.
    EXPECT_EQ((std::vector<int>{3, 50, 55, 51}), gSlotCalls);
}

namespace
{
// Records 56 itself so that the list still matches a normal frame. The second call shows that
// refusing the first did not lower the guard; otherwise it would run a whole nested frame.
void RecurseTwice()
{
    gSlotCalls.push_back(56);
    PlayerLoop();
    PlayerLoop();
}
} // namespace

TEST_F(PlayerLoopTest, RecursiveCallIsRefusedAndTheOuterFrameGoesOn)
{
    GetPlayerLoopHooks() = kRecordingHooks;
    GetPlayerLoopHooks().slots[56] = &RecurseTwice;
    LogCapture log;

    PlayerLoop();

    // The refused calls added no slots, and the outer frame carried on after 56.
    EXPECT_EQ(ExpectedFrame(0), gSlotCalls);
    EXPECT_EQ(2, log.CountMessages(kRecursionMessage, kLogTypeError));
    ASSERT_EQ(2u, log.messages.size());
    EXPECT_EQ(kRecursionMessage, log.messages[0].text);

    // The guard is down again after the frame.
    gSlotCalls.clear();
    GetPlayerLoopHooks().slots[56] = &RecordSlotCall<56>;
    PlayerLoop();
    EXPECT_EQ(ExpectedFrame(0), gSlotCalls);
    EXPECT_EQ(2u, log.messages.size());
}

namespace
{
void Throw()
{
    throw std::runtime_error("hook failed");
}
} // namespace

TEST_F(PlayerLoopTest, ExceptionFromAHookReachesTheCallerAndTheNextFrameRuns)
{
    GetPlayerLoopHooks() = kRecordingHooks;
    GetPlayerLoopHooks().slots[68] = &Throw;
    LogCapture log;

    EXPECT_THROW(PlayerLoop(), std::runtime_error);
    ASSERT_FALSE(gSlotCalls.empty());
    // 67 runs just before 68, so the exception ended the frame at once and no later slot ran.
    EXPECT_EQ(67, gSlotCalls.back());

    GetPlayerLoopHooks().slots[68] = &RecordSlotCall<68>;
    gSlotCalls.clear();
    // The guard must come down while the exception unwinds. If it stayed up, this call would be
    // refused and record nothing.
    PlayerLoop();
    EXPECT_EQ(ExpectedFrame(0), gSlotCalls);
    EXPECT_EQ(0, log.CountMessages("called recursively", kLogTypeError));
}

namespace
{
// Starts false, so a true value proves that the hook ran and read the flag.
bool gPlayingSeenByHook = false;
void ReadPlaying()
{
    gPlayingSeenByHook = IsWorldPlayingThisFrame();
}
} // namespace

TEST_F(PlayerLoopTest, HooksSeeTheWorldPlayingValueOfTheFrame)
{
    GetPlayerLoopHooks().slots[90] = &ReadPlaying;
    PlayerLoop();
    // The engine-wide flag starts true and nothing clears it.
    EXPECT_TRUE(gPlayingSeenByHook);
    EXPECT_TRUE(IsWorldPlayingThisFrame());
}

TEST(PlayerLoopHookRecord, SetterRefusesSlotsOutsideTheRecord)
{
    PlayerLoopStateScope state;
    LogCapture log;
    // 119 is the last valid slot; 120 and -1 lie just outside on either side.
    EXPECT_TRUE(SetPlayerLoopHook(119, &RecordSlotCall<119>, "text"));
    EXPECT_EQ(&RecordSlotCall<119>, GetPlayerLoopHooks().slots[119]);
    EXPECT_FALSE(SetPlayerLoopHook(120, &RecordSlotCall<0>, "text"));
    EXPECT_FALSE(SetPlayerLoopHook(-1, &RecordSlotCall<0>, "text"));
    EXPECT_EQ(2u, log.messages.size());
    // The refused calls passed a different function, so it would show up here if either had
    // written into the record.
    for (PlayerLoopHook hook : GetPlayerLoopHooks().slots)
        EXPECT_TRUE(hook == nullptr || hook == &RecordSlotCall<119>);
}

// A slot has one owner: another module can neither replace its hook nor
// clear it, and the refusal names both; the owner may replace and clear it.
TEST(PlayerLoopHookRecord, AnOwnedSlotRefusesOtherOwners)
{
    PlayerLoopStateScope state;
    LogCapture log;
    ASSERT_TRUE(SetPlayerLoopHook(21, &RecordSlotCall<21>, "player"));
    // Another function than the installed one, so a write that slipped through would be seen in
    // the slot.
    EXPECT_FALSE(SetPlayerLoopHook(21, &RecordSlotCall<0>, "player loop"));
    EXPECT_FALSE(SetPlayerLoopHook(21, nullptr, "player loop"));
    EXPECT_EQ(&RecordSlotCall<21>, GetPlayerLoopHooks().slots[21]);
    EXPECT_STREQ("player", GetPlayerLoopHookOwner(21));
    ASSERT_EQ(2u, log.messages.size());
    EXPECT_EQ("Player loop slot 21 belongs to player; player loop cannot install a hook into it", log.messages[0].text);
    EXPECT_EQ("Player loop slot 21 belongs to player; player loop cannot clear it", log.messages[1].text);

    EXPECT_TRUE(SetPlayerLoopHook(21, &RecordSlotCall<1>, "player"));
    EXPECT_EQ(&RecordSlotCall<1>, GetPlayerLoopHooks().slots[21]);
    // Clearing also drops the owner's name, which is what lets another module take the slot below.
    EXPECT_TRUE(SetPlayerLoopHook(21, nullptr, "player"));
    EXPECT_EQ(nullptr, GetPlayerLoopHookOwner(21));
    // Freed, the slot takes a new owner.
    EXPECT_TRUE(SetPlayerLoopHook(21, &RecordSlotCall<21>, "player loop"));
    EXPECT_EQ(2u, log.messages.size());
}
