/*
 * Runs the player's render and present steps on a real OpenGL ES device and looks at what reaches
 * the screen. A hook in the GUI slot clears the back buffer to a known colour, and a sink on the
 * context copies the presented pixels and counts the frames. The fixture empties the global loop
 * hooks before a test and puts the saved ones back afterwards. The last test swaps in a device
 * that reports an invalid frame state, to follow the recovery from a lost context.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Runtime/GfxDevice/opengles/tests/GLESDeviceTest.h"
#include "Runtime/GfxDevice/opengles/tests/GfxDeviceGLESWithLostFrame.h"
#include "Runtime/Player/PlayerFrame.h"
#include "Runtime/Player/PlayerServices.h"
#include "Runtime/PlayerLoop/PlayerLoop.h"
#include "Runtime/PlayerLoop/PlayerLoopHooks.h"
#include "Runtime/core/utilities/CommandLine.h"
#include "platform/gles/EAGLContext.h"
#include "tests/support/LogCapture.h"

namespace
{
const int kWidth = 32;
const int kHeight = 16;

struct PresentedFrames
{
    std::vector<UInt8> last;
    int count = 0;
};
void KeepFrame(const std::uint8_t* rgba, int width, int height, void* user)
{
    // The pixels are copied, four bytes each, so the test can read them after the present has
    // returned. A 32 by 16 frame gives 2048 bytes.
    PresentedFrames* frames = static_cast<PresentedFrames*>(user);
    frames->last.assign(rgba, rgba + size_t(width) * height * 4);
    ++frames->count;
}

// The GUI step of display 0 clears the back buffer to a known colour.
void ClearingGUIHook()
{
    // The four channels have different values, so swapped channels would show up in the pixel
    // check.
    const float color[4] = {0.25f, 0.5f, 0.75f, 1.0f};
    GetGfxDevice().Clear(1, color, 1.0f, 0);
}

// The player's render and present slots on the real OpenGL ES device.
class PlayerFrameGLESTest : public GLESDeviceTest
{
protected:
    void SetUp() override
    {
        GLESDeviceTest::SetUp();
        // A fatal assertion in the base set-up only returns from that function, so its failure has
        // to be checked here before the context is used.
        ASSERT_FALSE(HasFatalFailure());
        context = static_cast<eagl::Context*>(GetDefaultMasterContext());
        ASSERT_NE(context, nullptr);
        ASSERT_TRUE(context->RenderbufferStorage(kWidth, kHeight));
        device->SetBackBufferSize(kWidth, kHeight);
        m_SavedHooks = GetPlayerLoopHooks();
        // With the slots cleared, only the hooks a test installs itself can run during its frame.
        std::memset(&GetPlayerLoopHooks(), 0, sizeof(PlayerLoopHooks));
        ResetPlayerServices();
        SetBatchMode(false);
        SetFrameRenderingEnabled(true);
        SetPresentForced(false);
        context->SetFrameSink(&KeepFrame, &frames);
    }
    void TearDown() override
    {
        // The context is null when set-up stopped early. Otherwise the sink must let go of frames,
        // which is a member of this fixture and dies with it.
        if (context != nullptr)
            context->SetFrameSink(nullptr, nullptr);
        GetPlayerLoopHooks() = m_SavedHooks;
        SetFramePresentPending(true);
        SetPresentForced(true);
        GLESDeviceTest::TearDown();
    }

    eagl::Context* context = nullptr;
    PresentedFrames frames;
    PlayerLoopHooks m_SavedHooks;
};
} // namespace

TEST_F(PlayerFrameGLESTest, RenderSlotDrawsAndPresentSlotShowsTheFrame)
{
    InstallPlayerFrameHooks();
    PlayerLoopHook* slots = GetPlayerLoopHooks().slots;
    slots[116] = &ClearingGUIHook;

    // Slot 90 draws and leaves the frame open with nothing shown; slot 94 closes the frame and
    // presents it.
    slots[90]();
    EXPECT_TRUE(device->IsInsideFrame());
    EXPECT_EQ(0, frames.count);
    slots[94]();
    EXPECT_FALSE(device->IsInsideFrame());
    EXPECT_FALSE(IsFramePresentPending());

    ASSERT_EQ(1, frames.count);
    ASSERT_EQ(size_t(kWidth) * kHeight * 4, frames.last.size());
    // The clear colour times 255: 63.75, 127.5, 191.25 and 255. The tolerance of 1 accepts 127.5
    // rounded either way.
    const int expected[4] = {64, 128, 191, 255};
    for (size_t i = 0; i < frames.last.size(); i += 4)
        for (int c = 0; c < 4; ++c)
            ASSERT_NEAR(expected[c], frames.last[i + c], 1) << "pixel " << i / 4 << " channel " << c;
}

TEST_F(PlayerFrameGLESTest, RenderWithPresentShowsTheFrameAtOnce)
{
    GetPlayerLoopHooks().slots[116] = &ClearingGUIHook;
    PlayerRender(true);
    EXPECT_EQ(1, frames.count);
    EXPECT_FALSE(device->IsInsideFrame());
    EXPECT_FALSE(IsFramePresentPending());
}

namespace
{
using gles_lost_frame::AnswerContextLost;
using gles_lost_frame::gContextLost;
using gles_lost_frame::GfxDeviceGLESWithLostFrame;

// Lives outside the test because the reloader is a plain function with no user pointer to carry a
// destination.
std::vector<UInt32> gReloads;
void RecordTextureReload(UInt32 flags)
{
    gReloads.push_back(flags);
}
} // namespace

// A frame on a device whose frame state reads invalid asks the device to
// handle it; the device asks the shell whether the context was lost and,
// when it was, runs its device-created step first: textures are uploaded
// again, render textures are released for their next use and shaders are
// said not to reload. The frame then
// renders and presents.
TEST_F(PlayerFrameGLESTest, AFrameAfterALostContextReloadsTheResourcesAndRenders)
{
    struct Case
    {
        bool lost;
        std::vector<UInt32> reloads;
        int shaderErrors;
    };
    // A lost context expects reload flags 4 and then 1, in that order, and one shader error. A
    // context that was not lost expects neither, yet its frame must still be presented.
    const Case cases[] = {{true, {4, 1}, 1}, {false, {}, 0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.lost);
        wrapper->gl = realGL;
        DestroyGfxDevice();
        ResetGraphicsCaps();
        GfxDeviceGLESWithLostFrame* lostDevice = NewWithLabel<GfxDeviceGLESWithLostFrame>(kMemGfxDevice);
        ASSERT_TRUE(lostDevice->Init(3));
        SetRealGfxDevice(lostDevice);
        SetGfxDevice(lostDevice);
        // The fixture's device, wrapper and realGL still refer to the destroyed device, so they
        // are pointed at the new one before the test or the tear-down uses them.
        device = lostDevice;
        wrapper = &device->GetGL();
        realGL = wrapper->gl;
        context = static_cast<eagl::Context*>(GetDefaultMasterContext());
        ASSERT_NE(context, nullptr);
        ASSERT_TRUE(context->RenderbufferStorage(kWidth, kHeight));
        context->SetFrameSink(&KeepFrame, &frames);
        device->SetBackBufferSize(kWidth, kHeight);

        // The shell services are global, so the previous answer function is kept and put back at
        // the end of each case.
        bool (*shellIsContextLost)(bool*) = GetGfxShellServices().isContextLost;
        GetGfxShellServices().isContextLost = &AnswerContextLost;
        gContextLost = gles_lost_frame::ContextLostAnswer();
        gContextLost.lost = c.lost;
        gReloads.clear();
        SetGfxTextureReloader(&RecordTextureReload);
        GetPlayerLoopHooks().slots[116] = &ClearingGUIHook;
        // Both cases share the fixture's frames, so the count restarts to make the check for one
        // presented frame hold in the second case too.
        frames.count = 0;
        LogCapture log;
        PlayerRender(true);
        SetGfxTextureReloader(nullptr);

        // The device asks the shell exactly once in both cases; only the answer decides whether
        // resources are reloaded.
        EXPECT_EQ(1, gContextLost.asked);
        EXPECT_EQ(c.reloads, gReloads);
        EXPECT_EQ(c.shaderErrors, log.CountMessages("Cannot reload shaders on this platform", kLogTypeError));
        EXPECT_EQ(std::string::npos, log.ConsoleText().find("Skipped rendering frame"));
        EXPECT_EQ(1, frames.count);
        GetGfxShellServices().isContextLost = shellIsContextLost;
    }
}
