#include <gtest/gtest.h>

#include <cstdint>

#include "Runtime/GfxDevice/opengles/ContextMapGLES.h"
#include "Runtime/GfxDevice/opengles/FramebufferStateGLES.h"
#include "Runtime/GfxDevice/opengles/tests/GLESDeviceTest.h"
#include "platform/gles/EAGLContext.h"
#include "tests/support/LogCapture.h"

namespace shared_context_surfaces_gles_tests
{
// A render texture drawn to from a second context of the share group and
// destroyed while the master is current: the second context forgets it at
// once and deletes its framebuffer for it when it is current again.
TEST_F(GLESDeviceTest, ASurfaceDestroyedUnderAnotherContextLeavesThatContextsFramebuffers)
{
    auto* master = static_cast<eagl::Context*>(GetDefaultMasterContext());
    ASSERT_NE(master, nullptr);
    eagl::Context* second = eagl::CreateContext(master->API(), master->GetShareGroup());
    ASSERT_NE(second, nullptr);
    void* const masterIdentity = reinterpret_cast<void*>(std::uintptr_t(ContextMapGLES::kMasterContext));

    RenderSurfaceHandle color =
        device->CreateRenderColorSurface(device->CreateTextureID(), 16, 16, 1, 1, kTexDim2D, 0, 0);
    RenderSurfaceHandle depth = device->CreateRenderDepthSurface(TextureID(), 16, 16, 1, 1, kTexDim2D, 2, 0);
    GfxRenderTargetSetup setup;
    setup.color[0] = color;
    setup.depth = depth;
    setup.colorCount = 1;
    const float black[4] = {0, 0, 0, 1};

    ASSERT_TRUE(eagl::SetCurrentContext(second));
    device->SetActiveContext(second);
    ContextRecordGLES* secondRecord = device->GetContextMap().GetCurrent();
    ASSERT_NE(secondRecord, device->GetContextMap().GetMaster());
    device->SetRenderTargets(setup);
    device->Clear(1, black, 1.0f, 0);
    FramebufferStateGLES& secondState = *secondRecord->framebuffer;
    const size_t cached = secondState.GetCachedFramebufferCount();
    ASSERT_GE(cached, 1u);
    // Back to the back buffer before leaving, as a frame ends.
    GfxRenderTargetSetup backBuffer;
    backBuffer.color[0] = device->GetBackBufferColorSurface();
    backBuffer.depth = device->GetBackBufferDepthSurface();
    backBuffer.colorCount = 1;
    device->SetRenderTargets(backBuffer);

    ASSERT_TRUE(eagl::SetCurrentContext(master));
    device->SetActiveContext(masterIdentity);
    {
        LogCapture log;
        device->DestroyRenderSurface(color);
        device->DestroyRenderSurface(depth);
        EXPECT_TRUE(log.messages.empty());
    }
    // Not current: nothing of it is deleted yet.
    EXPECT_EQ(cached, secondState.GetCachedFramebufferCount());

    ASSERT_TRUE(eagl::SetCurrentContext(second));
    device->SetActiveContext(second);
    EXPECT_EQ(cached - 1, secondState.GetCachedFramebufferCount());
    EXPECT_TRUE(wrapper->CheckGLError(nullptr, __FILE__, __LINE__));

    ASSERT_TRUE(eagl::SetCurrentContext(master));
    device->SetActiveContext(masterIdentity);
    eagl::DestroyContext(second);
}
} // namespace shared_context_surfaces_gles_tests
