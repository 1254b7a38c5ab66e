#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Camera/CameraStackState.h"
#include "Runtime/GfxDevice/opengles/tests/GLESDeviceTest.h"
#include "Runtime/Graphics/Texture/RenderBufferManager.h"
#include "Runtime/Graphics/Texture/RenderTexture.h"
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
