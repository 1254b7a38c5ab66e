#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Runtime/GfxDevice/opengles/tests/GLESDeviceTest.h"
#include "Runtime/Player/PlayerFrame.h"
#include "Runtime/Player/PlayerServices.h"
#include "Runtime/PlayerLoop/PlayerLoop.h"
#include "Runtime/PlayerLoop/PlayerLoopHooks.h"
#include "Runtime/core/utilities/CommandLine.h"
#include "platform/gles/EAGLContext.h"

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
    PresentedFrames* frames = static_cast<PresentedFrames*>(user);
    frames->last.assign(rgba, rgba + size_t(width) * height * 4);
    ++frames->count;
}

// The GUI step of display 0 clears the back buffer to a known colour.
void ClearingGUIHook()
{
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
        ASSERT_FALSE(HasFatalFailure());
        context = static_cast<eagl::Context*>(GetDefaultMasterContext());
        ASSERT_NE(context, nullptr);
        ASSERT_TRUE(context->RenderbufferStorage(kWidth, kHeight));
        device->SetBackBufferSize(kWidth, kHeight);
        m_SavedHooks = GetPlayerLoopHooks();
        std::memset(&GetPlayerLoopHooks(), 0, sizeof(PlayerLoopHooks));
        ResetPlayerServices();
        SetBatchMode(false);
        SetFrameRenderingEnabled(true);
        SetPresentForced(false);
        context->SetFrameSink(&KeepFrame, &frames);
    }
    void TearDown() override
    {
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

    slots[90]();
    EXPECT_TRUE(device->IsInsideFrame());
    EXPECT_EQ(0, frames.count);
    slots[94]();
    EXPECT_FALSE(device->IsInsideFrame());
    EXPECT_FALSE(IsFramePresentPending());

    ASSERT_EQ(1, frames.count);
    ASSERT_EQ(size_t(kWidth) * kHeight * 4, frames.last.size());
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
