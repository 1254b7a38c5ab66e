// The animator recorder: ring and unbounded recording, playback choosing the
// frame in effect, and the warnings for a refused recording and a capped ring.
#include <gtest/gtest.h>

#include "Runtime/Animation/AvatarPlayback.h"
#include "Runtime/Animation/ossira/AvatarMemory.h"
#include "Runtime/Animation/ossira/animation/ControllerConstant.h"
#include "Runtime/Animation/ossira/animation/StateMachineRuntime.h"
#include "tests/support/LogCapture.h"

namespace AvatarPlaybackTests
{
class AvatarPlaybackTest : public ::testing::Test
{
protected:
    // Numbers the frames through the pivot weight: the n-th recorded frame carries n, counted from
    // 0. The counter runs on between calls, so a test can tell from a played copy which frame it
    // got.
    void Record(int frames, float deltaTime, bool withController = false)
    {
        for (int i = 0; i < frames; ++i)
        {
            avatar.m_PivotWeight = float(recorded++);
            recorder.RecordFrame(avatar, withController ? &controller : nullptr, deltaTime);
        }
    }
    void SetUp() override
    {
        // Gives the controller exactly one state machine, owned by the fixture, so a recorded copy
        // can be compared with an untouched source.
        machines[0] = &machine;
        controller.m_StateMachineCount = 1;
        controller.m_StateMachineMemory = machines;
    }

    AvatarPlayback recorder{kMemAnimation};
    ossira::AvatarMemory avatar;
    ossira::StateMachineMemory machine;
    ossira::OffsetPtr<ossira::StateMachineMemory> machines[1];
    ossira::ControllerMemory controller;
    int recorded = 0;
};

TEST_F(AvatarPlaybackTest, ARingKeepsTheNewestFramesAndPlaysTheFrameInEffect)
{
    // Frame n is recorded at n times 0.1 and goes to slot n modulo 3. After five frames the slots
    // hold frames 3, 4 and 2, so the oldest is in slot 2 and the newest in slot 1.
    recorder.Init(3);
    Record(5, 0.1f);
    ASSERT_EQ(3u, recorder.GetFrames().size());
    EXPECT_FLOAT_EQ(0.3f, recorder.GetFrames()[0].time);
    EXPECT_FLOAT_EQ(0.4f, recorder.GetFrames()[1].time);
    EXPECT_FLOAT_EQ(0.2f, recorder.GetFrames()[2].time);
    EXPECT_EQ(2, recorder.GetStartIndex());
    EXPECT_EQ(1, recorder.GetStopIndex());
    EXPECT_EQ(1, recorder.GetCursorIndex());
    EXPECT_FLOAT_EQ(0.2f, recorder.StartTime());
    EXPECT_FLOAT_EQ(0.4f, recorder.StopTime());

    struct Case
    {
        float time;
        float expected;
        float pivotWeight;
    };
    // 0.25 lies between frames 0.2 and 0.3 and plays the earlier one. Times outside the recording
    // are clamped: 0.1 gives the oldest frame, 9.0 the newest.
    for (const Case& c : {Case{0.25f, 0.2f, 2.0f}, Case{0.1f, 0.2f, 2.0f}, Case{9.0f, 0.4f, 4.0f}})
    {
        SCOPED_TRACE(c.time);
        ossira::AvatarMemory* avatarCopy = nullptr;
        // Starts as a real pointer to show that playing a frame recorded without a controller
        // overwrites it with null.
        ossira::ControllerMemory* controllerCopy = &controller;
        EXPECT_FLOAT_EQ(c.expected, recorder.PlayFrame(c.time, avatarCopy, controllerCopy));
        ASSERT_NE(nullptr, avatarCopy);
        // The result is the recorder's own copy, so recording does not depend on the live memory
        // staying unchanged.
        EXPECT_NE(&avatar, avatarCopy);
        EXPECT_EQ(c.pivotWeight, avatarCopy->m_PivotWeight);
        EXPECT_EQ(nullptr, controllerCopy);
        EXPECT_FLOAT_EQ(c.expected, recorder.CursorTime());
    }
}

TEST_F(AvatarPlaybackTest, TheFirstFrameIsAtTimeZeroAndPlayingNothingSetsNothing)
{
    recorder.Init(0);
    ossira::AvatarMemory* avatarCopy = &avatar;
    ossira::ControllerMemory* controllerCopy = &controller;
    // With no frames the call returns 0 and leaves both pointers as they were, so callers cannot
    // take the return value alone as a sign of success.
    EXPECT_EQ(0.0f, recorder.PlayFrame(1.0f, avatarCopy, controllerCopy));
    EXPECT_EQ(&avatar, avatarCopy);
    EXPECT_EQ(&controller, controllerCopy);
    EXPECT_EQ(-1.0f, recorder.CursorTime());
    // The step of the first frame is ignored: despite 5.0 seconds the recording starts and stops
    // at 0.
    Record(1, 5.0f);
    EXPECT_EQ(0.0f, recorder.StopTime());
}

TEST_F(AvatarPlaybackTest, InitChoosesTheModeAndCapsTheRing)
{
    struct Case
    {
        int requested;
        int frameCount;
        int warnings;
    };
    // Requests above 10000 are cut to that size with one warning. Zero and negative requests both
    // mean unbounded recording, which allocates no frames up front.
    for (const Case& c : {Case{20000, 10000, 1}, Case{0, 0, 0}, Case{-3, 0, 0}, Case{7, 7, 0}})
    {
        SCOPED_TRACE(c.requested);
        LogCapture log;
        recorder.Init(c.requested);
        EXPECT_EQ(c.frameCount, recorder.GetFrameCount());
        EXPECT_EQ(size_t(c.frameCount), recorder.GetFrames().size());
        EXPECT_EQ(c.warnings,
                  log.CountMessages("Could not allocate requested frameCount for Animator Recording. 10000 frames "
                                    "where allocated.",
                                    kLogTypeWarning));
        EXPECT_EQ(-1, recorder.GetStartIndex());
    }
}

TEST_F(AvatarPlaybackTest, RecordingBeforeInitIsRefusedWithAWarning)
{
    LogCapture log;
    // Without Init there is no storage, so the frame is dropped with one warning and the indices
    // stay at -1.
    Record(1, 0.1f);
    EXPECT_EQ(1, log.CountMessages("Could not record Animator. Frame allocation has failed.", kLogTypeWarning));
    EXPECT_TRUE(recorder.GetFrames().empty());
    EXPECT_EQ(-1, recorder.GetStopIndex());
}

TEST_F(AvatarPlaybackTest, PlayingAControllerFrameAsksForAGraphReset)
{
    recorder.Init(2);
    Record(1, 0.1f, true);
    ossira::AvatarMemory* avatarCopy = nullptr;
    ossira::ControllerMemory* controllerCopy = nullptr;
    recorder.PlayFrame(0.0f, avatarCopy, controllerCopy);
    ASSERT_NE(nullptr, controllerCopy);
    EXPECT_NE(&controller, controllerCopy);
    ASSERT_EQ(1u, controllerCopy->m_StateMachineCount);
    // The reset request is set in the recorded copy only; the live state machine keeps its flag
    // unchanged.
    EXPECT_TRUE(controllerCopy->m_StateMachineMemory.Get()[0]->m_ResetPlayableGraph);
    EXPECT_FALSE(machine.m_ResetPlayableGraph);
}

TEST_F(AvatarPlaybackTest, UnboundedRecordingAfterPlaybackAppendsAfterTheNewestFrame)
{
    recorder.Init(0);
    Record(3, 0.1f);
    ossira::AvatarMemory* avatarCopy = nullptr;
    ossira::ControllerMemory* controllerCopy = nullptr;
    // Time 0.05 falls between frames 0 and 0.1, so the cursor moves back to index 0 while the
    // newest frame remains at index 2.
    EXPECT_EQ(0.0f, recorder.PlayFrame(0.05f, avatarCopy, controllerCopy));
    EXPECT_EQ(0, recorder.GetCursorIndex());
    // Recording continues from the newest frame and not from the cursor. The new frame gets index
    // 3 and time 0.2 + 0.1 = 0.3, nothing recorded is overwritten, and the cursor jumps to it.
    Record(1, 0.1f);
    ASSERT_EQ(4u, recorder.GetFrames().size());
    EXPECT_EQ(3, recorder.GetStopIndex());
    EXPECT_EQ(3, recorder.GetCursorIndex());
    EXPECT_FLOAT_EQ(0.3f, recorder.GetFrames()[3].time);
    EXPECT_FLOAT_EQ(0.3f, recorder.StopTime());
    EXPECT_FLOAT_EQ(0.3f, recorder.PlayFrame(9.0f, avatarCopy, controllerCopy));
}
} // namespace AvatarPlaybackTests
