/*
 * Checks the player's work within one frame: rendering, presenting, and the steps it installs as
 * hooks in the player loop's slot table. Tests call PlayerRender, an installed slot or the whole
 * PlayerLoop, then compare the calls kept by a recording device and the events that hooks and
 * services add to a list. The outcome of the render and present steps turns on global flags for
 * rendering enabled, present pending, present forced and batch mode. Those flags, the hook table,
 * the services and the current device outlive a test, so the fixture sets them before each one and
 * resets them afterwards. In slot numbers, 16 comes early in the frame, 90 renders, 94 presents
 * and 97 applies screen changes.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/Misc/BuildSettings.h"
#include "Runtime/Network/WWW.h"
#include "Runtime/Network/WWWDownloadList.h"
#include "Runtime/Player/PlayerFrame.h"
#include "Runtime/Player/PlayerServices.h"
#include "Runtime/Player/tests/PlayerDataFolder.h"
#include "Runtime/Player/tests/RecordingGfxDevice.h"
#include "Runtime/PlayerLoop/PlayerLoop.h"
#include "Runtime/PlayerLoop/PlayerLoopHooks.h"
#include "Runtime/Shell/DeferredShellEvents.h"
#include "Runtime/Shell/ScriptMessageQueue.h"
#include "Runtime/core/utilities/CommandLine.h"
#include "tests/support/LogCapture.h"
#include "tests/support/SettableScreen.h"

namespace
{
// Matched against the captured log: expected once per skipped frame, and not at all when the
// device recovers.
const char* const kDeviceLost = "Skipped rendering frame because GfxDevice is in invalid state (device lost)";

// A recording device as the current device, an empty hook table, the frame
// flags at their start values and no shell; everything is put back after.
class PlayerFrameTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The copy must be taken before the memset below, as TearDown writes it back over the
        // whole table.
        m_SavedHooks = GetPlayerLoopHooks();
        // Zeroed slots count as empty and are skipped by the loop, so a test runs just the hooks
        // it sets itself or installs.
        std::memset(&GetPlayerLoopHooks(), 0, sizeof(PlayerLoopHooks));
        SetFrameRenderingEnabled(true);
        SetFramePresentPending(true);
        SetPresentForced(true);
        SetBatchMode(false);
        ResetPlayerServices();
        SetGfxDevice(&device);
        // The list is static and would otherwise still hold the events of the test before.
        gEvents.clear();
    }
    void TearDown() override
    {
        // The device is a member of the fixture and dies with it, so the global pointer has to let
        // go of it first.
        SetGfxDevice(nullptr);
        ResetPlayerServices();
        SetBatchMode(false);
        SetFrameRenderingEnabled(true);
        SetFramePresentPending(true);
        SetPresentForced(true);
        GetPlayerLoopHooks() = m_SavedHooks;
    }

    // The player's hooks written into the (empty) table.
    static PlayerLoopHook* InstalledSlots()
    {
        // Returns a pointer into the global table, not a copy: a test can call a slot through it,
        // or overwrite one and have the loop see the change.
        InstallPlayerFrameHooks();
        return GetPlayerLoopHooks().slots;
    }

    RecordingGfxDevice device;
    PlayerLoopHooks m_SavedHooks;

public:
    // Static and public because hooks and services are plain functions without a fixture object,
    // and some of them are free functions outside the class.
    static inline std::vector<std::string> gEvents;
};

// Goes into slot 98, behind the render slot 90, to show that the loop carries on after a skipped
// frame.
void RecordLaterHook()
{
    PlayerFrameTest::gEvents.push_back("later hook");
}

// Reads the display and the sRGB state while the GUI is being drawn; by the time PlayerRender
// returns, both have been put back.
void RecordGUIHook()
{
    PlayerFrameTest::gEvents.push_back("GUI display " + std::to_string(GetPlayerLoopHookDisplay()) + " sRGB " +
                                       (GetGfxDevice().GetSRGBWrite() ? "on" : "off"));
}

void RecordOverlayHook()
{
    PlayerFrameTest::gEvents.push_back("overlay display " + std::to_string(GetPlayerLoopHookDisplay()));
}

// Global because the displayCount service is a plain function that cannot capture a test's local
// variable.
int gDisplayCount = 1;
int DisplayCount()
{
    return gDisplayCount;
}
} // namespace

TEST_F(PlayerFrameTest, RenderWithoutPresentBeginsTheFrameAndLeavesItAwaitingPresent)
{
    // Starts from not pending, so that the pending flag found after the render can only have been
    // set by it.
    SetFramePresentPending(false);
    // Writes start switched on so that the restore is visible: the GUI turns them off
    // (SRGBWrite:0) and the old value comes back (SRGBWrite:1).
    device.sRGBWrite = true;
    GetPlayerLoopHooks().slots[115] = &RecordOverlayHook;
    GetPlayerLoopHooks().slots[116] = &RecordGUIHook;

    PlayerRender(false);

    std::vector<std::string> frame;
    // Projection calls are dropped because this test is about the order of the remaining ones.
    for (const std::string& call : device.calls)
        if (call != "InvertProjection:0")
            frame.push_back(call);
    EXPECT_EQ((std::vector<std::string>{"BeginFrame", "SetActiveDisplay:0", "SRGBWrite:0", "SRGBWrite:1",
                                        "SyncAllAsyncWrites"}),
              frame);
    // The GUI ran with sRGB writes off; the camera state came back after it.
    EXPECT_EQ((std::vector<std::string>{"overlay display 0", "GUI display 0 sRGB off"}), gEvents);
    EXPECT_TRUE(device.GetSRGBWrite());
    EXPECT_EQ(0, device.Count("EndFrame"));
    EXPECT_EQ(0, device.Count("PresentFrame"));
    EXPECT_TRUE(IsFramePresentPending());
    // Outside the display hooks the current display reads -1, so a finished render must not leave
    // 0 behind.
    EXPECT_EQ(-1, GetPlayerLoopHookDisplay());
    // The dynamic buffers of a device that swaps after rendering moved on.
    EXPECT_EQ(1u, device.VBO().swaps.size());
}

// A screen that asks for stereo gets each display drawn twice: the second
// pass, cameras and GUI alike, for the second eye between SetStereoTarget 1
// and 0.
class StereoScreen : public SettableScreen
{
public:
    StereoScreen() : SettableScreen(64, 32) {}
    // This answer alone separates the stereo pass from the mono one; the size is the same 64 by 32
    // in both halves of the test.
    bool WantsStereo() const override { return true; }
};

TEST_F(PlayerFrameTest, AStereoScreenDrawsEachDisplayOncePerEye)
{
    GetPlayerLoopHooks().slots[116] = &RecordGUIHook;
    GetPlayerModuleServices().renderCameras = [](int display)
    { PlayerFrameTest::gEvents.push_back("cameras display " + std::to_string(display)); };
    {
        // The inner scope destroys the mono screen before the stereo one is built, so the two
        // never exist together.
        SettableScreen mono(64, 32);
        PlayerRender(false);
        EXPECT_TRUE(device.Calls("SetStereoTarget").empty());
        EXPECT_EQ((std::vector<std::string>{"cameras display 0", "GUI display 0 sRGB off"}), gEvents);
    }
    gEvents.clear();
    device.calls.clear();
    StereoScreen stereo;
    PlayerRender(false);
    std::vector<std::string> frame;
    // Keeps only the calls that show the passes. In each eye's pair of SRGBWrite:0 the first turns
    // writes off for the GUI and the second restores the camera state, which is off here as well.
    // SetActiveDisplay appears once, as the second eye draws to the display already selected.
    for (const std::string& call : device.calls)
        if (call.rfind("SetActiveDisplay", 0) == 0 || call.rfind("SRGBWrite", 0) == 0 ||
            call.rfind("SetStereoTarget", 0) == 0)
            frame.push_back(call);
    EXPECT_EQ((std::vector<std::string>{"SetActiveDisplay:0", "SRGBWrite:0", "SRGBWrite:0", "SetStereoTarget:1",
                                        "SRGBWrite:0", "SRGBWrite:0", "SetStereoTarget:0"}),
              frame);
    EXPECT_EQ((std::vector<std::string>{"cameras display 0", "GUI display 0 sRGB off", "cameras display 0",
                                        "GUI display 0 sRGB off"}),
              gEvents);
}

TEST_F(PlayerFrameTest, RenderWithPresentEndsAndPresentsTheFrame)
{
    PlayerRender(true);
    const std::vector<std::string> frame = device.Calls();
    // Only the last three calls matter here: the frame has to be ended before it is presented,
    // with the projection reset in between.
    std::vector<std::string> tail(frame.end() - 3, frame.end());
    EXPECT_EQ((std::vector<std::string>{"EndFrame", "InvertProjection:0", "PresentFrame"}), tail);
    EXPECT_FALSE(IsFramePresentPending());
}

// A device that swaps after rendering releases its write resources there
// only when its jobs need locking; the others have nothing left to release.
TEST_F(PlayerFrameTest, RenderReleasesWriteResourcesOnlyForDevicesThatLockJobs)
{
    // Counts the releases and lets the test choose the locking answer, while everything else is
    // recorded as usual.
    struct LockingDevice : RecordingGfxDevice
    {
        bool locking = false;
        int releases = 0;
        bool RequiresJobLocking() const override { return locking; }
        void ReleaseAsyncWriteResources() override { ++releases; }
    };
    // Without locking no release is expected, with locking exactly one; the dynamic buffers swap
    // once in both cases.
    for (bool locking : {false, true})
    {
        LockingDevice locked;
        locked.locking = locking;
        SetGfxDevice(&locked);
        PlayerRender(false);
        // The fixture's device becomes current again before the local one goes out of scope at the
        // end of this pass.
        SetGfxDevice(&device);
        EXPECT_EQ(locked.releases, locking ? 1 : 0) << locking;
        EXPECT_EQ(locked.VBO().swaps.size(), 1u) << locking;
    }
}

TEST_F(PlayerFrameTest, OnlyDisplayZeroIsRenderedWhateverTheDisplayCount)
{
    GetPlayerShellServices().displayCount = &DisplayCount;
    for (int count : {1, 2, 8})
    {
        SCOPED_TRACE(count);
        gDisplayCount = count;
        // Cleared for each count, so that a single SetActiveDisplay:0 is expected every time, for
        // 8 displays just as for 1.
        device.calls.clear();
        PlayerRender(false);
        EXPECT_EQ((std::vector<std::string>{"SetActiveDisplay:0"}), device.Calls("SetActiveDisplay"));
    }
}

TEST_F(PlayerFrameTest, TheScreenSelectsEachRenderedDisplayAndDisplayZeroAfterTheLast)
{
    GetPlayerShellServices().activateDisplay = [](int display)
    { gEvents.push_back("screen display " + std::to_string(display)); };
    GetPlayerLoopHooks().slots[115] = &RecordOverlayHook;
    PlayerRender(false);
    // The first entry selects the display for drawing, the hook then draws on it, and the last
    // entry is the return to display 0, which is made even though it was selected already.
    EXPECT_EQ((std::vector<std::string>{"screen display 0", "overlay display 0", "screen display 0"}), gEvents);
}

TEST_F(PlayerFrameTest, DeviceThatStaysLostSkipsEachFrameWithOneLineAndLaterHooksStillRun)
{
    struct Case
    {
        const char* name;
        bool handleResult;
    };
    // A failing handler, and one that claims success while the state stays
    // invalid (which must not hold the frame forever).
    const Case cases[] = {{"handler fails", false}, {"handler never restores", true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        gEvents.clear();
        device.calls.clear();
        // Both states are made invalid, and they are set again for each case together with the
        // handler's answer.
        device.validFrameState = false;
        device.validState = false;
        device.handleInvalidStateResult = c.handleResult;
        // Only these two slots are filled, so each PlayerLoop call is one render attempt followed
        // by one later hook.
        GetPlayerLoopHooks().slots[90] = &PlayerRenderHook;
        GetPlayerLoopHooks().slots[98] = &RecordLaterHook;

        LogCapture log;
        // Two frames show that a skip is not remembered: each one tries again, logs its own line
        // and reaches the later hook, giving 2 messages and 2 events.
        PlayerLoop();
        PlayerLoop();
        EXPECT_EQ(2, log.CountMessages(kDeviceLost, kLogTypeLog));
        EXPECT_EQ(2u, gEvents.size());
        EXPECT_EQ(0, device.Count("BeginFrame"));
        EXPECT_EQ(0, device.Count("PresentFrame"));
    }
}

TEST_F(PlayerFrameTest, DeviceRecoveredByItsHandlerRendersTheFrame)
{
    device.validFrameState = false;
    // Makes the handler turn the frame state valid again, so the render goes on in the same call
    // instead of losing a frame.
    device.handleRestoresFrameState = true;
    LogCapture log;
    PlayerRender(false);
    EXPECT_EQ(1, device.handleInvalidStateCalls);
    EXPECT_EQ(1, device.Count("BeginFrame"));
    EXPECT_EQ(0, log.CountMessages(kDeviceLost, kLogTypeLog));
}

TEST_F(PlayerFrameTest, PresentSlotPresentsOnAValidDeviceOrWhenRequested)
{
    struct Case
    {
        const char* name;
        bool validState;
        bool requested;
        bool batch;
        bool rendering;
        int presents;
    };
    // Columns follow the struct: name, valid state, requested, batch, rendering, expected
    // presents. The last two rows have a valid device and a request, so only batch mode or
    // disabled rendering can be what holds the present back.
    const Case cases[] = {
        {"valid device", true, false, false, true, 1},
        {"invalid device, requested", false, true, false, true, 1},
        {"invalid device, not requested", false, false, false, true, 0},
        {"batch mode", true, true, true, true, 0},
        {"rendering disabled", true, true, false, false, 0},
    };
    PlayerLoopHook* slots = InstalledSlots();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        device.calls.clear();
        device.validState = c.validState;
        SetPresentForced(c.requested);
        SetBatchMode(c.batch);
        SetFrameRenderingEnabled(c.rendering);
        // Set again for each case because a present clears it; the check below reads a cleared
        // flag as proof that the present took place.
        SetFramePresentPending(true);
        slots[94]();
        EXPECT_EQ(c.presents, device.Count("PresentFrame"));
        EXPECT_EQ(c.presents == 1, !IsFramePresentPending());
        // A request is consumed whenever the step runs.
        EXPECT_EQ(c.requested && (c.batch || !c.rendering), IsPresentForced());
    }
}

TEST_F(PlayerFrameTest, PresentSlotEndsAFrameLeftOpenByTheRenderStep)
{
    PlayerLoopHook* slots = InstalledSlots();
    slots[90]();
    // A hard stop, since the checks below mean nothing unless the render step left a frame open.
    ASSERT_TRUE(device.IsInsideFrame());
    // Drops the render step's calls, so the comparison below covers exactly what the present step
    // did.
    device.calls.clear();
    slots[94]();
    EXPECT_EQ((std::vector<std::string>{"EndFrame", "InvertProjection:0", "PresentFrame"}), device.calls);
    EXPECT_FALSE(device.IsInsideFrame());
}

TEST_F(PlayerFrameTest, ScreenChangeRequestsAPresentOfTheNextFrame)
{
    // Static so that the lambda needs no capture and can serve as a plain function; it is
    // therefore assigned before each use.
    static bool changed = false;
    GetPlayerShellServices().applyScreenChange = []() { return changed; };
    PlayerLoopHook* slots = InstalledSlots();

    SetPresentForced(false);
    SetFramePresentPending(true);
    changed = false;
    // With no change reported the step leaves both flags as they were: not forced and still
    // pending.
    slots[97]();
    EXPECT_FALSE(IsPresentForced());
    EXPECT_TRUE(IsFramePresentPending());

    changed = true;
    // A change forces the next present and also drops the pending mark, so slot 16 has no earlier
    // frame to present on an invalid device.
    slots[97]();
    EXPECT_TRUE(IsPresentForced());
    EXPECT_FALSE(IsFramePresentPending());

    // The next frame's present step on a lost device presents because of it.
    device.validState = false;
    slots[94]();
    EXPECT_EQ(1, device.Count("PresentFrame"));
}

TEST_F(PlayerFrameTest, RenderedFrameIsPresentedAtTheStartOfTheNextFrameWhileTheDeviceIsInvalid)
{
    PlayerLoopHook* slots = InstalledSlots();
    device.validState = false;
    SetFramePresentPending(true);
    // This early step acts only when the device is invalid and a frame is pending, and it clears
    // the pending flag as it presents.
    slots[16]();
    EXPECT_EQ(1, device.Count("PresentFrame"));
    EXPECT_FALSE(IsFramePresentPending());
    // Nothing awaits now: no second present.
    slots[16]();
    EXPECT_EQ(1, device.Count("PresentFrame"));
    // A valid device presents in its own slot, not here.
    device.validState = true;
    SetFramePresentPending(true);
    slots[16]();
    EXPECT_EQ(1, device.Count("PresentFrame"));
}

// Slot 16 presents the pending frame of a lost device early in the frame,
// then the present step (94) decides again at its end.
TEST_F(PlayerFrameTest, PresentDecisionsOfOneFrameFollowTheStateAndFlags)
{
    struct Case
    {
        const char* name;
        bool valid, rendering, batch, pending, forced;
        int presents;
        bool pendingAfter, forcedAfter;
    };
    // Each count adds up slots 16 and 94. For "invalid, pending and forced" slot 16 presents the
    // pending frame and slot 94 presents again for the forced flag, making 2. With "pending only"
    // slot 94 finds nothing left to do, making 1. On a valid device slot 16 stays out and slot 94
    // presents once, pending or not.
    const Case cases[] = {
        {"valid frame presents", true, true, false, true, false, 1, false, false},
        {"valid frame presents without a pending frame", true, true, false, false, false, 1, false, false},
        {"invalid, pending and forced", false, true, false, true, true, 2, false, false},
        {"invalid, forced only", false, true, false, false, true, 1, false, false},
        {"invalid, nothing asked", false, true, false, false, false, 0, false, false},
        {"invalid, pending only", false, true, false, true, false, 1, false, false},
        // No present decision: the forced flag stays.
        {"rendering off", true, false, false, true, true, 0, true, true},
        {"batch mode", false, true, true, true, true, 0, true, true},
    };
    PlayerLoopHook* slots = InstalledSlots();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        device.calls.clear();
        device.validState = c.valid;
        SetFrameRenderingEnabled(c.rendering);
        SetBatchMode(c.batch);
        // Both flags are set for every row because the steps use them up; a value left by one row
        // would change the next one's count.
        SetFramePresentPending(c.pending);
        SetPresentForced(c.forced);
        slots[16]();
        slots[94]();
        EXPECT_EQ(c.presents, device.Count("PresentFrame"));
        EXPECT_EQ(c.pendingAfter, IsFramePresentPending());
        EXPECT_EQ(c.forcedAfter, IsPresentForced());
    }
}

// The player installs its slots once; they are its own, so nothing else may
// write them afterwards.
TEST_F(PlayerFrameTest, ThePlayerOwnsItsSlots)
{
    // The capture starts before the install, so a message logged while the slots are claimed would
    // show up in the last check.
    LogCapture log;
    InstalledSlots();
    for (int slot : {13, 16, 18, 19, 21, 29, 51, 81, 84, 90, 94, 97, 100})
        EXPECT_STREQ("player", GetPlayerLoopHookOwner(slot)) << slot;
    EXPECT_STREQ("player loop", GetPlayerLoopHookOwner(0));
    // A slot nobody has claimed reports a null owner.
    EXPECT_EQ(nullptr, GetPlayerLoopHookOwner(95));
    EXPECT_TRUE(log.messages.empty());
}

TEST_F(PlayerFrameTest, BatchFramesNeverRender)
{
    PlayerLoopHook* slots = InstalledSlots();
    struct Case
    {
        bool batch;
        bool rendering;
    };
    // Either flag alone is enough to stop both steps: {false, false} has rendering disabled
    // outside batch mode, {true, true} has batch mode with rendering enabled.
    for (const Case& c : {Case{true, true}, Case{false, false}, Case{true, false}})
    {
        SetBatchMode(c.batch);
        SetFrameRenderingEnabled(c.rendering);
        slots[90]();
        slots[94]();
    }
    // The calls are not cleared between cases, so one check covers them all, and it rules out
    // device calls of every kind, not just presents.
    EXPECT_TRUE(device.calls.empty());
}

TEST_F(PlayerFrameTest, SlotTwentyNineDeliversTheShellsDeferredEventsOnce)
{
    // These services are not among those the fixture resets, so the test keeps the old ones and
    // sets them back itself.
    const ScriptMessageServices saved = GetScriptMessageServices();
    ScriptMessageServices services;
    services.sendApplicationPauseToAll = [](bool paused)
    { PlayerFrameTest::gEvents.push_back(paused ? "pause" : "resume"); };
    services.notifyDisplayListChanged = []() { PlayerFrameTest::gEvents.push_back("displays"); };
    SetScriptMessageServices(services);
    // Raised in a different order from the one expected below: delivery has a fixed order of
    // displays, pause, resume, whatever came first.
    RaiseApplicationResumed();
    RaiseApplicationPaused();
    RaiseDisplayListChanged();

    PlayerLoopHook* slots = InstalledSlots();
    ASSERT_NE(nullptr, slots[29]);
    slots[29]();
    // The second run must add nothing, because the first one consumed the pending events.
    slots[29]();
    SetScriptMessageServices(saved);
    EXPECT_EQ((std::vector<std::string>{"displays", "pause", "resume"}), gEvents);
    EXPECT_FALSE(IsApplicationPausePending());
}

TEST_F(PlayerFrameTest, NestedCanvasHooksRunInTheirOrderAndEmptySlotsAreSkipped)
{
    static std::vector<int> order;
    order.clear();
    // The table is filled without installing the player's hooks, so the empty slot 114 really is
    // null when the hooks are called.
    PlayerLoopHook* slots = GetPlayerLoopHooks().slots;
    slots[111] = []() { order.push_back(111); };
    slots[112] = []() { order.push_back(112); };
    slots[113] = []() { order.push_back(113); };
    // 114 stays empty.
    CallCanvasHooksA(0);
    CallCanvasHooksB(0);
    EXPECT_EQ((std::vector<int>{111, 112, 113}), order);
}

namespace
{
// A download that is done from the start and counts its destruction.
class FinishedDownload : public WWW
{
public:
    FinishedDownload() : WWW(false, Hash128(), 0u) {}
    // The owner deletes the object, so the count is kept in a static that can still be read
    // afterwards.
    ~FinishedDownload() override { ++destroyed; }
    const UInt8* GetData() override { return nullptr; }
    const UInt8* GetPartialData() override { return nullptr; }
    size_t GetSize() override { return 0; }
    size_t GetPartialSize() override { return 0; }
    double GetEstimatedSecondsLeft() override { return 0.0; }
    void LockPartialData() override {}
    void UnlockPartialData() override {}
    void Cancel() override {}
    float GetProgress() override { return 1.0f; }
    float GetUploadProgress() override { return 0.0f; }
    const char* GetUrl() override { return ""; }
    bool CheckDataAvailable() override { return true; }
    void BlockUntilDone() override {}
    int GetKind() override { return kWWWKindPlatform; }
    bool IsDownloadDone() override { return true; }
    static inline int destroyed = 0;
};
} // namespace

TEST_F(PlayerFrameTest, FrameStartReleasesIdleTemporariesAndFinishedDownloads)
{
    // Static so that the lambdas below need no capture; cleared because it keeps its content if
    // the test is run again.
    static std::vector<std::string> calls;
    calls.clear();
    GetPlayerModuleServices().advanceRenderBufferManager = [](int frames)
    { calls.push_back("advance " + std::to_string(frames)); };
    PlayerLoopHook* slots = InstalledSlots();
    // The test never calls slot 119 itself: slot 21 does, after it has passed 15 to the render
    // buffer manager.
    slots[119] = []() { calls.push_back("text cache"); };
    slots[21]();
    EXPECT_EQ((std::vector<std::string>{"advance 15", "text cache"}), calls);

    FinishedDownload::destroyed = 0;
    // Ownership goes to the download list; the test never deletes the object, and slot 18 destroys
    // it because it reports being done.
    ReleaseDownloadWhenFinished(new FinishedDownload());
    slots[18]();
    EXPECT_EQ(1, FinishedDownload::destroyed);
    EXPECT_EQ(0, GetUnfinishedDownloadCount());
}

TEST_F(PlayerFrameTest, SlotAfterTheRenderStepDoesNoWorkInBatchFrames)
{
    PlayerLoopHook* slots = InstalledSlots();
    SetBatchMode(true);
    ASSERT_NE(nullptr, slots[91]);
    slots[91]();
    EXPECT_TRUE(device.calls.empty());
}

// Scripts' pointer messages: sent once a frame through the frame's own loop,
// with cameras rendering into textures skipped, only when the build settings
// say a script handles one.
TEST_F(PlayerFrameTest, PointerMessagesFollowTheBuildSettings)
{
    player_test::SetUpWriterWorld();
    static std::vector<int> sent;
    GetPlayerModuleServices().sendMouseEvents = [](int skip) { sent.push_back(skip); };
    PlayerLoopHook* slots = InstalledSlots();
    // Empties every slot but 51, so the PlayerLoop calls below can do nothing except the pointer
    // messages. TearDown restores the full table.
    for (int slot = 0; slot < kPlayerLoopHookCount; ++slot)
        if (slot != 51)
            slots[slot] = nullptr;

    // An expected {1} means one call in the frame with the skip argument set to 1. In the last row
    // no settings object is created, so its flag is never used and the missing object alone must
    // stop the messages.
    const struct
    {
        const char* name;
        bool withSettings;
        bool usesOnMouseEvents;
        std::vector<int> expected;
    } cases[] = {
        {"handled by a script", true, true, {1}},
        {"no script handles one", true, false, {}},
        {"no build settings", false, true, {}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        sent.clear();
        BuildSettings* settings = nullptr;
        if (c.withSettings)
        {
            settings = static_cast<BuildSettings*>(
                Object::CreateByType(BuildSettings::GetClassTypeRecord(), kInstanceIDNone, kMemBaseObject));
            settings->usesOnMouseEvents = c.usesOnMouseEvents;
        }
        // Registers null for the row without settings, so the loop meets an empty entry instead of
        // the object of an earlier row.
        SetManagerPtrInContext(kBuildSettings, settings);
        PlayerLoop();
        EXPECT_EQ(c.expected, sent);
        // The table entry is cleared before the object is deleted, so it never points at freed
        // memory.
        SetManagerPtrInContext(kBuildSettings, nullptr);
        if (settings != nullptr)
            Object::Delete(settings);
    }
    player_test::TearDownWriterWorld();
}
