#include <gtest/gtest.h>

#include <vector>

#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GfxShellServices.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/Graphics/Texture/RenderTexture.h"
#include "tests/support/ObjectWorld.h"

namespace render_texture_on_mesa_tests
{
class RenderTextureOnMesa : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ResetGraphicsCaps();
        ResetGfxShellServices();
        device = static_cast<GfxDeviceGLES*>(InitializeGfxDevice(0));
        ASSERT_NE(device, nullptr);
        StartObjectWorld([](TypeRegistry&) {});
    }
    void TearDown() override
    {
        if (rt != nullptr)
            Object::Delete(rt);
        StopObjectWorld();
        DestroyGfxDevice();
        ResetGfxShellServices();
        ResetGraphicsCaps();
    }
    GfxDeviceGLES* device = nullptr;
    RenderTexture* rt = nullptr;
};

TEST_F(RenderTextureOnMesa, CreatedActivatedClearedAndReadBack)
{
    rt = CreateObject<RenderTexture>();
    rt->Reset();
    rt->SetWidth(32);
    rt->SetHeight(16);
    rt->AwakeAfterLoad(kInstantiateAwakeFromLoad);
    RenderTexture::SetActive(rt, 0, -1, 0, 0);
    ASSERT_TRUE(rt->IsCreated());
    EXPECT_EQ(rt, RenderTexture::GetActiveTargetTexture(0));
    EXPECT_EQ(32, device->GetViewport().width);
    const float green[4] = {0, 1, 0, 1};
    device->Clear(1, green, 1.0f, 0);
    std::vector<UInt8> read(size_t(32) * 16 * 4, 0);
    ImageReference image(4, 32, 16, 32 * 4, read.data());
    ASSERT_TRUE(device->ReadbackImage(image, 0, 0, 32, 16, 0, 0));
    for (size_t p = 0; p < read.size(); p += 4)
    {
        ASSERT_NEAR(read[p + 0], 0, 2) << p;
        ASSERT_NEAR(read[p + 1], 255, 2) << p;
    }
    RenderTexture::SetActive(nullptr, 0, -1, 0, 0);
    EXPECT_EQ(nullptr, RenderTexture::GetActiveTargetTexture(0));
    rt->Release();
    EXPECT_FALSE(rt->IsCreated());
}

TEST_F(RenderTextureOnMesa, AntiAliasingTakesWhatTheDeviceOffers)
{
    rt = CreateObject<RenderTexture>();
    rt->Reset();
    rt->SetWidth(16);
    rt->SetHeight(16);
    rt->SetAntiAliasing(8);
    rt->AwakeAfterLoad(kInstantiateAwakeFromLoad);
    ASSERT_TRUE(rt->Create());
    const int maxSamples = GetGraphicsCaps().gles.maxSamples;
    EXPECT_LE(rt->GetCreatedSamples(), maxSamples < 8 ? maxSamples : 8);
    EXPECT_EQ(rt->GetCreatedSamples() > 1, rt->GetResolvedColorSurfaceHandle().IsValid());
}
} // namespace render_texture_on_mesa_tests
