#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Camera/CameraStackState.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/FramebufferStateGLES.h"
#include "Runtime/GfxDevice/opengles/tests/GLESDeviceTest.h"
#include "Runtime/Graphics/Texture/RenderBufferManager.h"
#include "Runtime/Graphics/Texture/RenderTexture.h"
#include "Runtime/RenderLoops/DeferredRenderLoopShared.h"
#include "Runtime/RenderLoops/DeferredShading.h"
#include "platform/gles/EAGLContext.h"
#include "tests/support/MesaRendering.h"
#include "tests/support/ObjectWorld.h"

namespace deferred_shading_on_mesa_tests
{
const int kSize = 8;

class DeferredShadingOnMesa : public GLESDeviceTest
{
protected:
    void SetUp() override
    {
        GLESDeviceTest::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(static_cast<eagl::Context*>(GetDefaultMasterContext())->RenderbufferStorage(kSize, kSize));
        device->SetBackBufferSize(kSize, kSize);
        StartObjectWorld([](TypeRegistry&) {});
    }
    void TearDown() override
    {
        RenderTexture::SetActive(nullptr, 0, -1, 0, 0);
        for (RenderTexture* texture : made)
            Object::Delete(texture);
        CleanupRenderBufferManager();
        StopObjectWorld();
        GLESDeviceTest::TearDown();
    }

    RenderTexture* Make(int colorFormat, int depthFormat)
    {
        RenderTexture* texture = mesa_rendering::MakeRenderTexture(kSize, kSize);
        texture->SetColorFormat(colorFormat);
        texture->SetDepthFormat(depthFormat);
        made.push_back(texture);
        return texture;
    }
    static RenderTexture* Take(void* user, const GBufferTargetDesc& desc)
    {
        DeferredShadingOnMesa& self = *static_cast<DeferredShadingOnMesa*>(user);
        return self.Make(desc.colorFormat, 0);
    }
    // Fills the texture with a colour the G-buffer clear must replace.
    void Paint(RenderTexture* texture)
    {
        texture->Create();
        RenderTexture::SetActive(texture, 0, -1, 0, 0);
        const float red[4] = {1, 0, 0, 1};
        GetGfxDevice().Clear(1 | 2 | 4, red, 1.0f, 0);
    }
    std::vector<UInt8> Read(RenderTexture* texture)
    {
        RenderTexture::SetActive(texture, 0, -1, 0, 0);
        return mesa_rendering::ReadBackActiveTarget(*device, kSize, kSize);
    }

    std::vector<RenderTexture*> made;
};

// Targets 0-3 clear to (0,0,0,0) and the shadow mask target to white, for
// both the clearing camera and the one that keeps its depth (flags 4).
TEST_F(DeferredShadingOnMesa, GBufferClearsTargetsAndShadowMaskWhite)
{
    for (int clearFlags : {1, 4})
    {
        RenderTexture* cameraTarget = Make(0, 2);
        cameraTarget->Create();
        GBufferTargetDesc plan[kGBufferTargetCount];
        PlanGBufferTargets(false, 1, GetGraphicsCaps().supportsRenderTextureFormat[8] != 0, plan);
        RenderTexture* targets[kGBufferTargetCount];
        int count = 0;
        ASSERT_TRUE(SetupGBuffer(plan, cameraTarget, cameraTarget->GetDepthSurfaceHandle(), clearFlags, &Take, this,
                                 targets, count));
        ASSERT_EQ(5, count);
        RenderSurfaceHandle colors[kMaxSupportedRenderTargets];
        RenderSurfaceHandle depth;
        EXPECT_EQ(5, device->GetActiveRenderSurfaces(colors, &depth));
        EXPECT_EQ(cameraTarget->GetDepthSurfaceHandle().object, depth.object);
        for (int i = 0; i < 5; ++i)
        {
            EXPECT_STREQ("Deferred GBuffer", targets[i]->GetName());
            const std::vector<UInt8> read = Read(targets[i]);
            const int expected = i == 4 ? 255 : 0;
            const UInt8* pixel = mesa_rendering::PixelAt(read, kSize, 3, 3);
            EXPECT_EQ(expected, pixel[0]) << "target " << i << " flags " << clearFlags;
            EXPECT_EQ(expected, pixel[1]) << "target " << i << " flags " << clearFlags;
            EXPECT_EQ(expected, pixel[3]) << "target " << i << " flags " << clearFlags;
        }
    }
}

// The loops bind surfaces with the binding flags render textures are made
// active with: 4 and 8 say the colour and the depth need not be loaded, a
// "don't care" load the device keeps on each surface until it binds them.
TEST_F(DeferredShadingOnMesa, BindingFlagsSayWhichContentsNeedNotBeLoaded)
{
    RenderTexture* target = Make(0, 2);
    ASSERT_TRUE(target->Create());
    RenderSurfaceBase* color = target->GetColorSurfaceHandle().object;
    RenderSurfaceBase* depth = target->GetDepthSurfaceHandle().object;
    struct Case
    {
        UInt32 flags;
        int colorLoad, depthLoad;
    };
    for (const Case& c : {Case{0, 0, 0}, Case{1 | 4, 2, 0}, Case{1 | 4 | 8, 2, 2}, Case{8, 0, 2}})
    {
        RenderTexture::SetActive(nullptr, 0, -1, 0, 0);
        color->loadAction = depth->loadAction = 0;
        BindColorAndDepth(target->GetColorSurfaceHandle(), target->GetDepthSurfaceHandle(), c.flags);
        EXPECT_EQ(c.colorLoad, color->loadAction) << c.flags;
        EXPECT_EQ(c.depthLoad, depth->loadAction) << c.flags;
        RenderSurfaceHandle colors[kMaxSupportedRenderTargets];
        RenderSurfaceHandle bound;
        EXPECT_EQ(1, device->GetActiveRenderSurfaces(colors, &bound)) << c.flags;
        EXPECT_EQ(color, colors[0].object) << c.flags;
        EXPECT_EQ(depth, bound.object) << c.flags;
    }
}

// A target bound "don't care" on a tiler starts from a clear instead of its
// old contents, and the request is used up by that bind.
TEST_F(DeferredShadingOnMesa, OnATilerADontCareBindStartsFromAClear)
{
    RenderTexture* target = Make(0, 2);
    Paint(target);
    GraphicsCaps& caps = GetGraphicsCaps();
    const UInt8 tiler = caps.gles.isTileBasedGpu;
    caps.gles.isTileBasedGpu = 1;
    RenderTexture::SetActive(nullptr, 0, -1, 0, 0);
    BindColorAndDepth(target->GetColorSurfaceHandle(), target->GetDepthSurfaceHandle(), 1 | 4);
    device->GetFramebufferState().Prepare();
    caps.gles.isTileBasedGpu = tiler;
    EXPECT_EQ(0, target->GetColorSurfaceHandle().object->loadAction);
    const std::vector<UInt8> read = Read(target);
    const UInt8* pixel = mesa_rendering::PixelAt(read, kSize, 2, 2);
    EXPECT_EQ(0, pixel[0]);
    EXPECT_EQ(255, pixel[3]);
}

// On a tiler a target bound "don't care" is cleared when it is bound: the
// G-buffer's second bind, which adds the shadow mask, must load what the
// first one cleared, or the mask loses its white.
TEST_F(DeferredShadingOnMesa, OnATilerTheShadowMaskKeepsItsWhite)
{
    GraphicsCaps& caps = GetGraphicsCaps();
    const UInt8 tiler = caps.gles.isTileBasedGpu;
    caps.gles.isTileBasedGpu = 1;
    RenderTexture* cameraTarget = Make(0, 2);
    cameraTarget->Create();
    GBufferTargetDesc plan[kGBufferTargetCount];
    PlanGBufferTargets(false, 1, caps.supportsRenderTextureFormat[8] != 0, plan);
    RenderTexture* targets[kGBufferTargetCount];
    int count = 0;
    ASSERT_TRUE(
        SetupGBuffer(plan, cameraTarget, cameraTarget->GetDepthSurfaceHandle(), 1, &Take, this, targets, count));
    ASSERT_EQ(5, count);
    // The five are bound, as the first draw into them would.
    device->GetFramebufferState().Prepare();
    for (int i = 0; i < 5; ++i)
    {
        const std::vector<UInt8> read = Read(targets[i]);
        EXPECT_EQ(i == 4 ? 255 : 0, mesa_rendering::PixelAt(read, kSize, 2, 2)[0]) << "target " << i;
        EXPECT_EQ(i == 4 ? 255 : 0, mesa_rendering::PixelAt(read, kSize, 2, 2)[3]) << "target " << i;
    }
    caps.gles.isTileBasedGpu = tiler;
}

// HDR: the camera's own target is target 3 and is cleared with the others.
TEST_F(DeferredShadingOnMesa, HdrBindsTheCameraTargetAsTargetThree)
{
    // An 8-bit target so that it reads back as bytes.
    RenderTexture* cameraTarget = Make(0, 2);
    Paint(cameraTarget);
    GBufferTargetDesc plan[kGBufferTargetCount];
    PlanGBufferTargets(true, 0, false, plan);
    RenderTexture* targets[kGBufferTargetCount];
    int count = 0;
    ASSERT_TRUE(
        SetupGBuffer(plan, cameraTarget, cameraTarget->GetDepthSurfaceHandle(), 1, &Take, this, targets, count));
    EXPECT_EQ(4, count);
    EXPECT_EQ(cameraTarget, targets[3]);
    RenderSurfaceHandle colors[kMaxSupportedRenderTargets];
    RenderSurfaceHandle depth;
    ASSERT_EQ(4, device->GetActiveRenderSurfaces(colors, &depth));
    EXPECT_EQ(cameraTarget->GetColorSurfaceHandle().object, colors[3].object);
    const std::vector<UInt8> read = Read(cameraTarget);
    EXPECT_EQ(0, mesa_rendering::PixelAt(read, kSize, 1, 1)[0]);
}

// On the OpenGL ES device the depth is copied into "Deferred Depth".
TEST_F(DeferredShadingOnMesa, ResolveDeferredDepthMakesItsOwnDepthTexture)
{
    ASSERT_EQ(11, int(device->GetRenderer()));
    RenderTexture* cameraTarget = Make(0, 2);
    Paint(cameraTarget);
    CameraStackState state;
    RenderTexture* depth = ResolveDeferredDepth(*device, state, kSize, kSize, 2);
    ASSERT_NE(nullptr, depth);
    EXPECT_STREQ("Deferred Depth", depth->GetName());
    EXPECT_EQ(1, depth->GetColorFormat());
    EXPECT_TRUE(depth->GetDepthSurfaceHandle().IsValid());
    EXPECT_EQ(depth, state.GetBuiltinSlot(kBuiltinRTDeferredDepth));
    state.ReleaseTemporaries();
}
// A frame without lights reads a constant 16 x 16 light buffer: white (the
// encoded "no light") for LDR.
TEST_F(DeferredShadingOnMesa, FakeLightBufferWithoutLights)
{
    CameraStackState state;
    RenderTexture* buffer = MakeFakeLightBuffer(*device, state, false);
    ASSERT_NE(nullptr, buffer);
    EXPECT_STREQ("Fake Light Buffer", buffer->GetName());
    EXPECT_EQ(16, buffer->GetWidth());
    EXPECT_EQ(16, buffer->GetHeight());
    RenderTexture::SetActive(buffer, 0, -1, 0, 0);
    const std::vector<UInt8> read = mesa_rendering::ReadBackActiveTarget(*device, 16, 16);
    mesa_rendering::ExpectPixelNear(read, 16, 8, 8, 255, 255, 255);
    EXPECT_EQ(buffer, state.GetBuiltinSlot(kBuiltinRTLightBuffer));
    state.ReleaseTemporaries();

    RenderTexture* hdr = MakeFakeLightBuffer(*device, state, true);
    ASSERT_NE(nullptr, hdr);
    EXPECT_EQ(2, hdr->GetColorFormat());
    state.ReleaseTemporaries();
}
} // namespace deferred_shading_on_mesa_tests
