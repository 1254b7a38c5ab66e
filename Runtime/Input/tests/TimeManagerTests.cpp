/*
 * Tests the time manager against a scripted wall clock: UpdateAfter moves the clock and runs one
 * frame, and RunFixedSteps takes the fixed steps that have become due. After a reset, the first
 * frame does not advance game time, the second advances by a fixed 0.02, and later ones follow the
 * clock, so many tests warm up with two frames first. Further tests check the setters' limits, the
 * stored forms with their repair after loading, and access through the manager slot. The last ones
 * cover delayed calls, the inverse delta and the real start-up clock.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <limits>

#include "Runtime/BaseClasses/DelayedCallManager.h"
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/BaseClasses/TagManager.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Input/tests/InputTestSupport.h"
#include "Runtime/SerializedFile/PersistentManager.h"
#include "Runtime/serialize/TypeTreeConverters.h"
#include "tests/support/LogCapture.h"
#include "tests/support/StoredStandIn.h"
#include "tests/support/TempFolder.h"

namespace
{
class TimeManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SetUpBaseClassesRegistry();
        time = CreateObject<TimeManager>();
        ASSERT_NE(nullptr, time);
        time->Reset();
        time->ResetTime(true);
    }
    void TearDown() override { Object::Delete(time); }

    // Moves the wall clock and runs one frame update.
    void UpdateAfter(double seconds)
    {
        // The clock has to move before Update, which measures the frame as the time since its
        // previous reading.
        ScriptedClock::now += seconds;
        time->Update();
    }
    // The skipped frame and the 0.02 frame, so that later frames follow
    // real time.
    void WarmUp()
    {
        // Afterwards game time is 0.02 times the time scale, while unscaled time has advanced by
        // the full 0.6.
        UpdateAfter(0.5);
        UpdateAfter(0.1);
    }
    int RunFixedSteps()
    {
        int steps = 0;
        // The call that returns false counts too: it ends the fixed step and puts the current time
        // back on the frame clock. The bound keeps a manager that never stops from hanging the
        // test.
        while (time->StepFixedFrame() && steps < 100000)
            ++steps;
        return steps;
    }

    // The clock starts at 10 rather than 0, so times that were not taken relative to the reset
    // would be off by 10. It must exist before SetUp resets the manager.
    ScriptedClock clock{10.0};
    TimeManager* time = nullptr;
};
} // namespace

TEST_F(TimeManagerTest, RegisteredAsGlobalManagerWithResetSettings)
{
    // Stored files refer to the class by this number, so it has to stay the same for them to load.
    EXPECT_EQ(5, TypeOf<TimeManager>()->persistentTypeID);
    EXPECT_TRUE(time->Is<GlobalGameManager>());
    EXPECT_FLOAT_EQ(0.02f, time->GetFixedDeltaTime());
    EXPECT_EQ(0.33333334f, time->GetMaximumDeltaTime());
    EXPECT_EQ(1.0f, time->GetTimeScale());
    EXPECT_EQ(0.03f, time->GetMaximumParticleDeltaTime());
    // A playing reset starts the frame clock with a 0.02 delta.
    EXPECT_EQ(0.02f, time->GetDeltaTime());
    EXPECT_EQ(50.0f, time->GetInvDeltaTime());
    EXPECT_EQ(0.0, time->GetCurTime());

    // A reset outside play has no frame to speak of, so the delta and its inverse are both 0,
    // while a running clock with a delta of 0 has an inverse of 1.
    time->ResetTime(false);
    EXPECT_EQ(0.0f, time->GetDeltaTime());
    EXPECT_EQ(0.0f, time->GetInvDeltaTime());
}

TEST_F(TimeManagerTest, SkipsFirstFrameThenTakesDefaultDeltaThenRealTime)
{
    // The half second is missing from game time but is counted in unscaled time, so time spent
    // before the first frame does not make the game jump.
    UpdateAfter(0.5);
    EXPECT_EQ(1, time->GetFrameCount());
    EXPECT_EQ(1, time->GetRenderedFrameCount());
    EXPECT_EQ(0.0, time->GetCurTime());
    EXPECT_DOUBLE_EQ(0.5, time->GetFrameClock().unscaledTime);
    EXPECT_FLOAT_EQ(0.5f, time->GetFrameClock().unscaledDeltaTime);

    UpdateAfter(0.1);
    EXPECT_EQ(2, time->GetFrameCount());
    // The gap was 0.1, but the second frame uses the default of 0.02. The comparison can be exact
    // because the float is added to 0.
    EXPECT_EQ(static_cast<double>(0.02f), time->GetCurTime());
    EXPECT_FLOAT_EQ(0.02f, time->GetDeltaTime());
    EXPECT_FLOAT_EQ(0.02f, time->GetSmoothDeltaTime());
    EXPECT_FLOAT_EQ(50.0f, time->GetInvDeltaTime());

    UpdateAfter(0.1);
    EXPECT_NEAR(0.12, time->GetCurTime(), 1e-7);
    EXPECT_NEAR(0.1f, time->GetDeltaTime(), 1e-6);
    // The smoothing restarted: the first frame after it takes the delta as is.
    EXPECT_NEAR(0.1f, time->GetSmoothDeltaTime(), 1e-6);

    // The smoothing weight goes from 0.2 to 0.2 + 0.8 * 0.2 = 0.36. The newest delta counts for
    // 0.2 / 0.36, about 0.556, and the earlier average for the rest.
    UpdateAfter(0.05);
    EXPECT_NEAR(0.17, time->GetCurTime(), 1e-7);
    EXPECT_NEAR(0.05f, time->GetDeltaTime(), 1e-6);
    // Weight 0.36: 0.05 * (0.2 / 0.36) + 0.1 * (1 - 0.2 / 0.36).
    EXPECT_NEAR(0.0722222f, time->GetSmoothDeltaTime(), 1e-6);
    // The gaps 0.5, 0.1, 0.1 and 0.05 add up to 0.75, with the skipped frame included.
    EXPECT_NEAR(0.75, time->GetRealtimeSinceStartup(), 1e-9);
    EXPECT_NEAR(0.75, time->GetUnscaledTime(), 1e-9);
}

TEST_F(TimeManagerTest, StallAdvancesByTheMaximumTimesTheScale)
{
    for (float scale : {1.0f, 2.0f})
    {
        SCOPED_TRACE(scale);
        // Each round starts from a fresh clock, so the skipped frame and the default frame come
        // again and WarmUp has to run anew.
        time->ResetTime(true);
        time->SetTimeScale(scale);
        WarmUp();
        UpdateAfter(0.1);
        const double before = time->GetCurTime();
        UpdateAfter(5.0);
        // The limit applies to the real gap before scaling. Five seconds are cut to 0.3333, which
        // advances game time by 0.6667 at a scale of 2.
        EXPECT_NEAR(0.33333334 * scale, time->GetCurTime() - before, 1e-6);
        // Unscaled time is not limited and keeps the full five seconds.
        EXPECT_NEAR(5.0f, time->GetUnscaledDeltaTime(), 1e-5);
        // The next frame follows real time again from the shifted zero.
        const double afterStall = time->GetCurTime();
        UpdateAfter(0.05);
        EXPECT_NEAR(0.05 * scale, time->GetCurTime() - afterStall, 1e-6);
    }
}

TEST_F(TimeManagerTest, FramesCloserThanTheMinimumStillAdvance)
{
    for (float scale : {1.0f, 3.0f})
    {
        SCOPED_TRACE(scale);
        time->ResetTime(true);
        time->SetTimeScale(scale);
        WarmUp();
        const double before = time->GetCurTime();
        // The gap of one microsecond is raised to the minimum of 0.00001 and then scaled, so a
        // scale of 3 advances game time by 0.00003.
        UpdateAfter(0.000001);
        EXPECT_NEAR(0.00001 * scale, time->GetCurTime() - before, 1e-9);
        // A delta of exactly the minimum is too small to invert.
        if (scale == 1.0f)
        {
            EXPECT_EQ(1.0f, time->GetInvDeltaTime());
        }
    }
}

TEST_F(TimeManagerTest, CaptureFramerateFixesEachFrameRegardlessOfRealTime)
{
    time->SetTimeScale(2.0f);
    time->SetCaptureFramerate(30);
    EXPECT_EQ(30, time->GetCaptureFramerate());
    // The step is computed in the same order as a float, so the loop can ask for exact equality.
    // The scale still applies, giving 1/15 per frame at 30 frames per second.
    const float step = (1.0f / 30.0f) * 2.0f;
    // The gaps include no time at all and a long stall. Neither the minimum nor the maximum delta
    // plays a part when the frame rate is fixed.
    const double gaps[] = {0.5, 0.0, 7.0, 0.001};
    double expected = 0.0;
    for (double gap : gaps)
    {
        UpdateAfter(gap);
        // The first frame is not skipped on this path.
        expected += static_cast<double>(step);
        EXPECT_DOUBLE_EQ(expected, time->GetCurTime());
        EXPECT_EQ(step, time->GetDeltaTime());
    }
}

TEST_F(TimeManagerTest, TimeScaleZeroStopsGameTime)
{
    WarmUp();
    // Forty steady frames bring the smoothing weight close to its limit of 1. From there, a new
    // delta counts for about a fifth, which makes the decay below predictable.
    for (int i = 0; i < 40; ++i)
        UpdateAfter(0.02);
    // The steps already due are used up here. Otherwise they would run inside the loop below and
    // break its expectation of none.
    RunFixedSteps();
    const double fixedUnscaled = time->GetFixedUnscaledTime();
    const float fixedUnscaledDelta = time->GetFixedUnscaledDeltaTime();

    time->SetTimeScale(0.0f);
    float smooth = time->GetSmoothDeltaTime();
    const double frozen = time->GetCurTime();
    // Fixed steps still catch up with the frame time reached so far.
    for (int i = 0; i < 5; ++i)
    {
        UpdateAfter(0.02);
        EXPECT_EQ(frozen, time->GetCurTime());
        EXPECT_EQ(0.0f, time->GetDeltaTime());
        // A delta of 0 cannot be inverted, so the inverse falls back to 1 instead of infinity.
        EXPECT_EQ(1.0f, time->GetInvDeltaTime());
        // A delta of 0 adds nothing, so four fifths of the old average remain after each frame.
        EXPECT_NEAR(smooth * 0.8f, time->GetSmoothDeltaTime(), 1e-4f * smooth);
        smooth = time->GetSmoothDeltaTime();
        EXPECT_EQ(0, RunFixedSteps());
        // With game time frozen no fixed step runs, so the fixed clock's unscaled values keep what
        // the last step gave them.
        EXPECT_EQ(fixedUnscaled, time->GetFixedUnscaledTime());
        EXPECT_EQ(fixedUnscaledDelta, time->GetFixedUnscaledDeltaTime());
    }
    EXPECT_NEAR(1.5, time->GetUnscaledTime(), 1e-9);
}

TEST_F(TimeManagerTest, FirstFixedStepIsAtTimeZeroThenStepsFollowFrameTime)
{
    // Asked before any frame: yes once at fixed time 0, then no.
    EXPECT_TRUE(time->IsFixedStepDue());
    EXPECT_TRUE(time->StepFixedFrame());
    EXPECT_TRUE(time->IsInFixedTimeStep());
    EXPECT_EQ(0.0, time->GetCurTime());
    EXPECT_EQ(0.0, time->GetFixedTime());
    EXPECT_FLOAT_EQ(0.02f, time->GetDeltaTime());
    EXPECT_FALSE(time->IsFixedStepDue());
    EXPECT_FALSE(time->StepFixedFrame());
    EXPECT_FALSE(time->IsInFixedTimeStep());
    // Asking again after the refusal gives the same answer: without a new frame, no further step
    // becomes due.
    EXPECT_FALSE(time->StepFixedFrame());

    // Frame time 0.02 + 0.105: six steps of 0.02 fit.
    WarmUp();
    // Six steps end at 0.12, and the 0.005 left over is too short for a seventh. It stays pending
    // for a later frame.
    UpdateAfter(0.105);
    const double frameTime = time->GetCurTime();
    // Unscaled time is 0.5 + 0.1 + 0.105 = 0.705. The first step, at 0.02, lies 0.105 before the
    // frame time of 0.125, so its unscaled fixed time is 0.6.
    const double frameUnscaled = time->GetUnscaledTime();
    ASSERT_NEAR(0.125, frameTime, 1e-7);
    for (int k = 1; k <= 6; ++k)
    {
        SCOPED_TRACE(k);
        EXPECT_TRUE(time->IsFixedStepDue());
        ASSERT_TRUE(time->StepFixedFrame());
        EXPECT_TRUE(time->IsInFixedTimeStep());
        EXPECT_NEAR(0.02 * k, time->GetCurTime(), 1e-6);
        // During a fixed step, the current time is the fixed time, so code asking for the time
        // need not know which loop it runs in.
        EXPECT_EQ(time->GetFixedTime(), time->GetCurTime());
        EXPECT_FLOAT_EQ(0.02f, time->GetDeltaTime());
        // Unscaled fixed time sits as far before the frame's unscaled time
        // as the step sits before the frame time.
        EXPECT_NEAR(frameUnscaled - (frameTime - 0.02 * k), time->GetFixedUnscaledTime(), 1e-6);
    }
    EXPECT_FALSE(time->IsFixedStepDue());
    EXPECT_FALSE(time->StepFixedFrame());
    // Leaving the fixed loop restores the frame time exactly. The fixed clock stays at its last
    // step, 0.12.
    EXPECT_EQ(frameTime, time->GetCurTime());
    EXPECT_NEAR(0.12, time->GetFixedTime(), 1e-6);
}

TEST_F(TimeManagerTest, SceneLoadRestartsTimeSinceLevelLoad)
{
    time->SetTimeScale(0.5f);
    WarmUp();
    UpdateAfter(0.3);
    ASSERT_GT(time->GetCurTime(), 0.1);
    // Loading a scene starts the frame rule afresh: the next frame adds nothing and the one after
    // it takes the default delta, so the loading time does not show up as a jump.
    time->OnSceneLoaded();
    EXPECT_EQ(0.0, time->GetTimeSinceLevelLoad());
    const double loadedAt = time->GetCurTime();
    UpdateAfter(0.2);
    EXPECT_EQ(loadedAt, time->GetCurTime());
    EXPECT_EQ(0.0, time->GetTimeSinceLevelLoad());
    UpdateAfter(0.2);
    // The default delta is scaled as well: 0.02 * 0.5 = 0.01, whatever the real gap of 0.2.
    EXPECT_NEAR(0.01, time->GetTimeSinceLevelLoad(), 1e-7);
    EXPECT_FLOAT_EQ(0.01f, time->GetDeltaTime());
}

TEST_F(TimeManagerTest, TimestepSettersKeepTheInvariants)
{
    struct Case
    {
        float fixedIn;
        float fixedStored;
        float maximumIn;
        float maximumStored;
    };
    // The fixed timestep is held between 0.0001 and 10, and neither maximum may be below it. With
    // 50 stored as 10, a maximum of 0.5 becomes 10. NaN ends at the lower limit.
    const Case cases[] = {
        {0.0f, 0.0001f, 0.5f, 0.5f},     {50.0f, 10.0f, 0.5f, 10.0f},
        {0.02f, 0.02f, 0.001f, 0.02f},   {std::numeric_limits<float>::quiet_NaN(), 0.0001f, 0.2f, 0.2f},
        {-3.0f, 0.0001f, 0.0f, 0.0001f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.fixedIn);
        time->Reset();
        time->SetFixedDeltaTime(c.fixedIn);
        EXPECT_EQ(c.fixedStored, time->GetFixedDeltaTime());
        // The fixed clock keeps its own smoothed and inverse delta, which must follow the setter
        // at once instead of waiting for the next step.
        EXPECT_EQ(c.fixedStored, time->GetFixedClock().smoothDeltaTime);
        EXPECT_FLOAT_EQ(1.0f / c.fixedStored, time->GetFixedClock().invDeltaTime);
        // This is checked before the maximum is set, so it shows that changing the fixed timestep
        // alone already keeps the order of the two.
        EXPECT_GE(time->GetMaximumDeltaTime(), c.fixedStored);
        time->SetMaximumDeltaTime(c.maximumIn);
        EXPECT_EQ(c.maximumStored, time->GetMaximumDeltaTime());
        time->SetMaximumParticleDeltaTime(c.maximumIn);
        EXPECT_EQ(c.maximumStored, time->GetMaximumParticleDeltaTime());
    }
    // Raising the fixed timestep above the maximum raises the maximum.
    time->Reset();
    time->SetFixedDeltaTime(0.5f);
    EXPECT_EQ(0.5f, time->GetMaximumDeltaTime());
    // The particle maximum does not follow the fixed timestep here. It is compared with it when
    // its own setter runs.
    EXPECT_EQ(0.03f, time->GetMaximumParticleDeltaTime());
}

TEST_F(TimeManagerTest, TimeScaleOutsideTheRangeIsRefused)
{
    // NaN and infinity are refused like ordinary values outside 0 to 100. The old scale stays in
    // force, with no clamping to the nearest limit.
    const float refused[] = {-0.001f, 100.5f, std::numeric_limits<float>::quiet_NaN(),
                             std::numeric_limits<float>::infinity()};
    time->SetTimeScale(0.5f);
    for (float value : refused)
    {
        SCOPED_TRACE(value);
        // A new capture in each round starts with an empty list, so exactly one message has to
        // come from this value.
        LogCapture log;
        time->SetTimeScale(value);
        EXPECT_EQ(0.5f, time->GetTimeScale());
        EXPECT_EQ(1,
                  log.CountMessages("Time.timeScale is out of range. Needs to be between 0 and 100.", kLogTypeError));
    }
    LogCapture log;
    // Both ends of the range are allowed and log nothing.
    time->SetTimeScale(0.0f);
    EXPECT_EQ(0.0f, time->GetTimeScale());
    time->SetTimeScale(100.0f);
    EXPECT_EQ(100.0f, time->GetTimeScale());
    EXPECT_TRUE(log.messages.empty());
}

TEST_F(TimeManagerTest, BinaryFormIsFourFloatsInEveryByteOrder)
{
    // The order is fixed timestep, maximum, time scale, particle maximum. The data holds no names,
    // so a change of order would assign stored values to the wrong fields without an error.
    ByteWriter expected;
    for (float value : {0.02f, 0.33333334f, 1.0f, 0.03f})
        expected.Float(value);
    EXPECT_EQ(expected.out, WriteObject(*time));

    ByteWriter stored;
    for (float value : {0.05f, 0.5f, 2.0f, 0.1f})
        stored.Float(value);
    ReadObject<BinaryReadTransfer>(*time, stored.out);
    EXPECT_EQ(0.05f, time->GetFixedDeltaTime());
    EXPECT_EQ(0.5f, time->GetMaximumDeltaTime());
    EXPECT_EQ(2.0f, time->GetTimeScale());
    EXPECT_EQ(0.1f, time->GetMaximumParticleDeltaTime());
    // The values derived from the fixed timestep are checked after the awake step: 1 / 0.05 = 20.
    time->AwakeAfterLoad(kDefaultAwakeFromLoad);
    EXPECT_FLOAT_EQ(20.0f, time->GetFixedClock().invDeltaTime);
    EXPECT_EQ(0.05f, time->GetFixedClock().smoothDeltaTime);

    // Big-endian data: each float byte-reversed.
    std::vector<UInt8> swapped;
    for (float value : {0.04f, 0.25f, 3.0f, 0.2f})
    {
        ByteWriter one;
        one.Float(value);
        // Each float is reversed by itself. Reversing the whole buffer would also swap the order
        // of the fields.
        swapped.insert(swapped.end(), one.out.rbegin(), one.out.rend());
    }
    ReadObject<SwappedBinaryReadTransfer>(*time, swapped);
    EXPECT_EQ(0.04f, time->GetFixedDeltaTime());
    EXPECT_EQ(0.25f, time->GetMaximumDeltaTime());
    EXPECT_EQ(3.0f, time->GetTimeScale());
    EXPECT_EQ(0.2f, time->GetMaximumParticleDeltaTime());
}

TEST_F(TimeManagerTest, TypeTreeNamesTheFourFloats)
{
    TypeTree tree;
    GenerateTypeTree(static_cast<Object&>(*time), tree, 0);
    TypeTreeIterator root = tree.Root();
    EXPECT_STREQ("Base", root.Name());
    EXPECT_STREQ("TimeManager", root.Type());
    const char* names[] = {"Fixed Timestep", "Maximum Allowed Timestep", "m_TimeScale", "Maximum Particle Timestep"};
    TypeTreeIterator field = root.FirstChild();
    // The names are matched in order. They are what the reader by name looks for in stored data,
    // so renaming one would leave its field unread.
    for (const char* name : names)
    {
        ASSERT_FALSE(field.IsNull());
        EXPECT_STREQ(name, field.Name());
        EXPECT_STREQ("float", field.Type());
        EXPECT_EQ(4, field.Node().m_ByteSize);
        field = field.NextSibling();
    }
    // No sibling may follow the fourth field, so an added field would be noticed here.
    EXPECT_TRUE(field.IsNull());
}

namespace
{
// A layout with one field missing and the time scale stored as a double.
struct StoredTimeSettings
{
    float fixedTimestep = 0.01f;
    double timeScale = 0.25;
    float particle = 0.05f;

    // The type name is that of the real class, so the stored tree's root looks like a time manager
    // to the reader.
    static const char* GetTypeString() { return "TimeManager"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        // The order differs from the manager's own as well, so a read by position would give wrong
        // values.
        transfer.Transfer(timeScale, "m_TimeScale");
        transfer.Transfer(fixedTimestep, "Fixed Timestep");
        transfer.Transfer(particle, "Maximum Particle Timestep");
    }
};
} // namespace

TEST_F(TimeManagerTest, TypeTreeReaderFindsFieldsByNameAndConverts)
{
    // The stored scale is a double and the manager's is a float, so the read depends on the
    // registered conversions.
    RegisterDefaultConverters();
    time->SetMaximumDeltaTime(0.7f);
    StoredTimeSettings stored;
    ReadThroughTypeTree(stored, *time);
    EXPECT_EQ(0.01f, time->GetFixedDeltaTime());
    EXPECT_EQ(0.25f, time->GetTimeScale());
    EXPECT_EQ(0.05f, time->GetMaximumParticleDeltaTime());
    // Not stored: keeps its value.
    EXPECT_EQ(0.7f, time->GetMaximumDeltaTime());
}

// Read again from a file whose layout is not the class's own, the manager
// is reset before the stored fields are read by name: what the file lacks
// goes back to the reset's value instead of keeping what was set since.
TEST_F(TimeManagerTest, ReloadingAnOtherLayoutFromItsFileStartsFromTheResetValues)
{
    RegisterDefaultConverters();
    TempFolder folder;
    CreatePathNamePersistentManager();
    const std::string path = folder.path() + "/globalgamemanagers";
    {
        // The writer's scope ends before the persistent manager opens the file.
        SerializedFileWriter writer;
        StoredTimeSettings stored;
        // The object is stored under local identifier 1, which is also the one used for the lookup
        // below.
        stored_stand_in::AddStored(writer, 1, TypeOf<TimeManager>()->persistentTypeID, stored);
        ASSERT_TRUE(writer.WriteToFile(path.c_str()));
    }
    const InstanceID id = GetPersistentManager().GetInstanceIDFromPathAndLocalIdentifier(path.c_str(), 1);
    auto* loaded = dynamic_cast<TimeManager*>(GetPersistentManager().LoadObject(id));
    ASSERT_NE(nullptr, loaded);
    EXPECT_FLOAT_EQ(1.0f / 3.0f, loaded->GetMaximumDeltaTime());
    // The file has no value for the maximum, so this change tells a reload that starts from the
    // reset values, about 0.3333, from one that keeps 0.7.
    loaded->SetMaximumDeltaTime(0.7f);
    loaded->SetTimeScale(2.0f);
    ASSERT_TRUE(GetPersistentManager().ReloadFromDisk(loaded));
    EXPECT_EQ(0.01f, loaded->GetFixedDeltaTime());
    EXPECT_EQ(0.25f, loaded->GetTimeScale());
    EXPECT_EQ(0.05f, loaded->GetMaximumParticleDeltaTime());
    EXPECT_FLOAT_EQ(1.0f / 3.0f, loaded->GetMaximumDeltaTime());
    // The loaded object goes before the persistent manager that produced it is torn down.
    Object::Delete(loaded);
    CleanupPersistentManager();
}

TEST_F(TimeManagerTest, ConsistencyClampsStoredValues)
{
    struct Case
    {
        float fixedStored, maximumStored, scaleStored, particleStored;
        float fixed, maximum, scale, particle;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // The fixed timestep is settled first, and the two maximums are then raised to it: 20 becomes
    // 10 and takes both to 10. A maximum that is not finite falls back to its default before that,
    // so minus infinity next to a fixed timestep of 0.5 ends at 0.5. The scale 100.00001f is the
    // next float above 100.
    const Case cases[] = {
        {0.0f, 0.0f, 1.0f, 0.0f, 0.0001f, 0.0001f, 1.0f, 0.0001f},
        {20.0f, 0.5f, 1.0f, 0.03f, 10.0f, 10.0f, 1.0f, 10.0f},
        // A stored scale outside what the script setter takes is the default:
        // 1e30 would keep the player inside its fixed steps for good.
        {0.02f, 0.33f, -2.0f, 0.03f, 0.02f, 0.33f, 1.0f, 0.03f},
        {0.02f, 0.33f, nan, 0.03f, 0.02f, 0.33f, 1.0f, 0.03f},
        {0.02f, 0.33f, 500.0f, 0.03f, 0.02f, 0.33f, 1.0f, 0.03f},
        {0.02f, 0.33f, 1e30f, 0.03f, 0.02f, 0.33f, 1.0f, 0.03f},
        {0.02f, 0.33f, 100.00001f, 0.03f, 0.02f, 0.33f, 1.0f, 0.03f},
        {0.02f, 0.33f, 100.0f, 0.03f, 0.02f, 0.33f, 100.0f, 0.03f},
        {0.02f, 0.33f, 0.0f, 0.03f, 0.02f, 0.33f, 0.0f, 0.03f},
        {nan, 0.33f, 1.0f, 0.03f, 0.0001f, 0.33f, 1.0f, 0.03f},
        {0.02f, 0.33f, inf, 0.03f, 0.02f, 0.33f, 1.0f, 0.03f},
        {0.02f, nan, 1.0f, nan, 0.02f, 0.33333334f, 1.0f, 0.03f},
        {0.5f, -inf, 1.0f, inf, 0.5f, 0.5f, 1.0f, 0.5f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.scaleStored);
        ByteWriter stored;
        for (float value : {c.fixedStored, c.maximumStored, c.scaleStored, c.particleStored})
            stored.Float(value);
        // The read replaces the four settings, so no case depends on the one before it.
        ReadObject<BinaryReadTransfer>(*time, stored.out);
        time->CheckConsistency();
        EXPECT_EQ(c.fixed, time->GetFixedDeltaTime());
        EXPECT_EQ(c.maximum, time->GetMaximumDeltaTime());
        EXPECT_EQ(c.scale, time->GetTimeScale());
        EXPECT_EQ(c.particle, time->GetMaximumParticleDeltaTime());
    }
}

// A refused or clamped stored value is named in one line with what is used
// instead.
TEST_F(TimeManagerTest, ConsistencyNamesTheRefusedStoredValues)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case
    {
        float fixed, maximum, scale;
        std::vector<std::string> lines;
    };
    // Limits themselves are accepted, so the last case, with a fixed timestep of exactly 0.0001,
    // expects no message. The first case breaks two settings and expects one line for each, in the
    // order of the fields.
    const Case cases[] = {
        {0.02f,
         nan,
         -3.0f,
         {"Maximum Allowed Timestep nan is not finite; 0.33333334 is used",
          "m_TimeScale -3 is not in [0, 100]; 1 is used"}},
        {0.0f, 0.33f, 1.0f, {"Fixed Timestep 0 is not in [0.0001, 10]; 0.0001 is used"}},
        {1e-30f, 0.33f, 1.0f, {"Fixed Timestep 1e-30 is not in [0.0001, 10]; 0.0001 is used"}},
        {nan, 0.33f, 1.0f, {"Fixed Timestep nan is not in [0.0001, 10]; 0.0001 is used"}},
        {20.0f, 30.0f, 1.0f, {"Fixed Timestep 20 is not in [0.0001, 10]; 10 is used"}},
        {0.0001f, 0.33f, 1.0f, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.fixed);
        ByteWriter stored;
        for (float value : {c.fixed, c.maximum, c.scale, 0.03f})
            stored.Float(value);
        ReadObject<BinaryReadTransfer>(*time, stored.out);
        LogCapture log;
        time->CheckConsistency();
        // The counts must match before the lines are compared by index. This also catches messages
        // about values that are in order.
        ASSERT_EQ(c.lines.size(), log.messages.size());
        for (size_t i = 0; i < c.lines.size(); ++i)
            EXPECT_NE(std::string::npos, log.messages[i].text.find(c.lines[i])) << log.messages[i].text;
        EXPECT_EQ(1.0f, time->GetTimeScale());
    }
}

TEST_F(TimeManagerTest, ReachedThroughItsManagerSlot)
{
    SetManagerPtrInContext(kTimeManager, nullptr);
    EXPECT_EQ(nullptr, GetTimeManager());
    SetManagerPtrInContext(kTimeManager, time);
    EXPECT_EQ(time, GetTimeManager());
    // Another manager class in the slot is not taken for the time manager.
    TagManager* tags = CreateObject<TagManager>();
    SetManagerPtrInContext(kTimeManager, tags);
    EXPECT_EQ(nullptr, GetTimeManager());
    // The slot is emptied before the object in it is deleted, so the accessor cannot reach a dead
    // manager.
    SetManagerPtrInContext(kTimeManager, nullptr);
    Object::Delete(tags);
}

TEST_F(TimeManagerTest, TimesDelayedCallsOnItsClocks)
{
    // This registers the clock that delayed calls use, and CleanupClass takes it away again.
    TimeManager::InitializeClass();
    DelayedCallClock* delayed = GetDelayedCallClock();
    ASSERT_NE(nullptr, delayed);
    // The clock looks up the time manager when it is asked and does not keep it. With an empty
    // slot it gives 0.
    SetManagerPtrInContext(kTimeManager, nullptr);
    EXPECT_EQ(0.0, delayed->GetCurTime());

    SetManagerPtrInContext(kTimeManager, time);
    WarmUp();
    UpdateAfter(0.25);
    // Using up the due steps leaves the manager on its frame clock, so the current time below is
    // the frame time again while the fixed time stays at the last step.
    RunFixedSteps();
    EXPECT_EQ(time->GetFrameCount(), delayed->GetFrameCount());
    EXPECT_EQ(time->GetFrameClock().curTime, delayed->GetFrameTime());
    EXPECT_EQ(time->GetFixedTime(), delayed->GetFixedTime());
    EXPECT_EQ(time->GetCurTime(), delayed->GetCurTime());
    EXPECT_NEAR(0.27, delayed->GetFrameTime(), 1e-9); // skipped frame, 0.02, then 0.25

    SetManagerPtrInContext(kTimeManager, nullptr);
    TimeManager::CleanupClass();
    EXPECT_EQ(nullptr, GetDelayedCallClock());
}

TEST(CalcInvDeltaTime, InvertsOnlyMeaningfulDeltas)
{
    EXPECT_EQ(50.0f, CalcInvDeltaTime(0.02f));
    // The smallest delta, exactly 0.00001, is already treated as too small and gives 1, not
    // 100000. Zero and negative deltas take the same path.
    EXPECT_EQ(1.0f, CalcInvDeltaTime(0.00001f));
    EXPECT_EQ(1.0f, CalcInvDeltaTime(0.0f));
    EXPECT_EQ(1.0f, CalcInvDeltaTime(-0.5f));
}

namespace
{
// Exits 0 when the clock's first reading is 0 and a reading 2 ms later
// counts from it.
[[noreturn]] void ReadTheClockTwiceAndExit()
{
    // This must be the first reading in the process, since it sets the zero that later readings
    // count from.
    const double first = GetTimeSinceStartup();
    const timespec pause{0, 2000000};
    nanosleep(&pause, nullptr);
    const double later = GetTimeSinceStartup();
    // The checks are turned into an exit code because the parent process sees nothing else of this
    // one.
    std::exit(first == 0.0 && later >= 0.002 ? 0 : 1);
}
} // namespace

// A fresh process, so that this reading is the clock's very first.
TEST(StartupClockDeathTest, TheFirstReadingIsExactlyZeroAndLaterOnesCountFromIt)
{
    // In this style, the child runs the test program anew instead of continuing from a fork of the
    // current state. After a plain fork, the clock could already have been read by an earlier
    // test.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(ReadTheClockTwiceAndExit(), ::testing::ExitedWithCode(0), "");
}
