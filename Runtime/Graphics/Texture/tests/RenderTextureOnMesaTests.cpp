#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GfxShellServices.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceClient.h"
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

TEST(RenderTextureBackBuffer, NewDeviceStartsWithTheBackBufferActive)
{
    ResetGraphicsCaps();
    ResetGfxShellServices();
    RenderTexture::InstallBackBufferActivation();
    GfxDevice* device = InitializeGfxDevice(0);
    SetBackBufferActivation(nullptr);
    SetGfxTextureReloader(nullptr);
    ASSERT_NE(device, nullptr);
    const RenderSurfaceHandle back = device->GetBackBufferColorSurface();
    ASSERT_TRUE(back.IsValid());
    const GfxRect viewport = device->GetViewport();
    EXPECT_EQ(0, viewport.x);
    EXPECT_EQ(0, viewport.y);
    EXPECT_EQ(back.object->width, viewport.width);
    EXPECT_EQ(back.object->height, viewport.height);
    EXPECT_GT(viewport.width, 0);
    DestroyGfxDevice();
    ResetGfxShellServices();
    ResetGraphicsCaps();
}

// The map from surfaces to their render textures lives with the device: an
// entry still in it when the device goes is gone with it, and a later
// device starts with an empty map.
TEST(RenderTextureSurfaceMap, GoesWithTheDevice)
{
    ResetGraphicsCaps();
    ResetGfxShellServices();
    RenderTexture::InstallBackBufferActivation();
    ASSERT_NE(InitializeGfxDevice(0), nullptr);
    StartObjectWorld([](TypeRegistry&) {});
    RenderTexture* rt = CreateObject<RenderTexture>();
    rt->Reset();
    rt->SetWidth(8);
    rt->SetHeight(8);
    rt->AwakeAfterLoad(kInstantiateAwakeFromLoad);
    RenderTexture::SetActive(rt, 0, -1, 0, 0);
    RenderTexture::SetActive(nullptr, 0, -1, 0, 0);
    ASSERT_EQ(rt, RenderTexture::FindByRenderSurface(rt->GetColorSurfaceHandle().object));
    // A surface record the device never made, left registered.
    RenderSurfaceBase left{};
    RenderTexture::RegisterSurfaceOwner(RenderSurfaceHandle(&left), rt);
    rt->Release();
    DestroyGfxDevice();
    EXPECT_EQ(nullptr, RenderTexture::FindByRenderSurface(&left));
    ASSERT_NE(InitializeGfxDevice(0), nullptr);
    EXPECT_EQ(nullptr, RenderTexture::FindByRenderSurface(&left));
    DestroyGfxDevice();
    Object::Delete(rt);
    StopObjectWorld();
    SetBackBufferActivation(nullptr);
    SetGfxTextureReloader(nullptr);
    SetRenderSurfaceMapSteps(nullptr, nullptr);
    ResetGfxShellServices();
    ResetGraphicsCaps();
}

// A device re-created after a lost context asks the texture layer to upload
// the textures again and to make the created render textures anew, whose
// surfaces belonged to the lost context; one never created stays so, and
// the back buffer is active afterwards.
TEST_F(RenderTextureOnMesa, AReCreatedDeviceReloadsTexturesAndRemakesRenderTextures)
{
    RenderTexture::InstallBackBufferActivation();
    static int reloads = 0;
    reloads = 0;
    Texture::SetTexturesReloadedListener([] { ++reloads; });
    rt = CreateObject<RenderTexture>();
    rt->Reset();
    rt->SetWidth(16);
    rt->SetHeight(16);
    rt->AwakeAfterLoad(kInstantiateAwakeFromLoad);
    RenderTexture* unused = CreateObject<RenderTexture>();
    unused->Reset();
    unused->SetWidth(8);
    unused->SetHeight(8);
    unused->AwakeAfterLoad(kInstantiateAwakeFromLoad);
    RenderTexture::SetActive(rt, 0, -1, 0, 0);
    ASSERT_TRUE(rt->IsCreated());
    device->ReloadResources(4 | 1);
    EXPECT_EQ(1, reloads);
    EXPECT_TRUE(rt->IsCreated());
    EXPECT_NE(nullptr, rt->GetColorSurfaceHandle().object);
    EXPECT_FALSE(unused->IsCreated());
    EXPECT_EQ(nullptr, Texture::FindTextureByID(0));
    Object::Delete(unused);
    Texture::SetTexturesReloadedListener(nullptr);
    SetGfxTextureReloader(nullptr);
    SetBackBufferActivation(nullptr);
}

TEST_F(RenderTextureOnMesa, CreatedActivatedClearedAndReadBack)
{
    rt = CreateObject<RenderTexture>();
    rt->Reset();
    rt->SetWidth(32);
    rt->SetHeight(16);
    rt->AwakeAfterLoad(kInstantiateAwakeFromLoad);
    RenderTexture::SetActive(rt, 0, -1, 0, 0);
    ASSERT_TRUE(rt->IsCreated());
    EXPECT_EQ(rt, Texture::FindTextureByID(0));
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
    EXPECT_EQ(nullptr, Texture::FindTextureByID(0));
    rt->Release();
    EXPECT_FALSE(rt->IsCreated());
}

// A 32 x 16 render texture made, activated and cleared through the current
// device, read back while active; the texture is released afterwards.
std::vector<UInt8> ClearedRenderTexturePixels(RenderTexture*& rt, const float color[4])
{
    rt = CreateObject<RenderTexture>();
    rt->Reset();
    rt->SetWidth(32);
    rt->SetHeight(16);
    rt->AwakeAfterLoad(kInstantiateAwakeFromLoad);
    RenderTexture::SetActive(rt, 0, -1, 0, 0);
    EXPECT_TRUE(rt->IsCreated());
    EXPECT_EQ(rt, Texture::FindTextureByID(0));
    GfxDevice& device = GetGfxDevice();
    EXPECT_EQ(32, device.GetViewport().width);
    EXPECT_EQ(16, device.GetCurrentTargetHeight());
    device.Clear(1, color, 1.0f, 0);
    std::vector<UInt8> read(size_t(32) * 16 * 4, 0xCD);
    ImageReference image(4, 32, 16, 32 * 4, read.data());
    EXPECT_TRUE(device.ReadbackImage(image, 0, 0, 32, 16, 0, 0));
    RenderTexture::SetActive(nullptr, 0, -1, 0, 0);
    rt->Release();
    EXPECT_FALSE(rt->IsCreated());
    Object::Delete(rt);
    rt = nullptr;
    return read;
}

TEST_F(RenderTextureOnMesa, ThroughTheRenderThreadClientGivesTheDirectPixels)
{
    const float color[4] = {0.25f, 0.5f, 0.75f, 1.0f};
    const std::vector<UInt8> direct = ClearedRenderTexturePixels(rt, color);
    ASSERT_NEAR(direct[0], 64, 2);
    ASSERT_NEAR(direct[1], 128, 2);
    ASSERT_NEAR(direct[2], 191, 2);

    // The client takes over the device; its worker destroys it at the end.
    SetRealGfxDevice(device);
    GfxDeviceClient* client = CreateGfxDeviceClient(device, true);
    SetGfxDevice(client);
    device = nullptr;
    const SInt64 bytesBefore = client->GetFrameStats().GetRenderTextureBytes();
    const std::vector<UInt8> threaded = ClearedRenderTexturePixels(rt, color);
    EXPECT_TRUE(threaded == direct);
    // Created and released on the client: its memory total is back where it was.
    EXPECT_EQ(bytesBefore, client->GetFrameStats().GetRenderTextureBytes());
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
    // GL tells its largest count: the texture takes the largest power of two
    // up to it and the request.
    const int maxSamples = GetGraphicsCaps().gles.maxSamples;
    int expected = 1;
    while (expected * 2 <= std::min(maxSamples, 8))
        expected *= 2;
    EXPECT_EQ(expected, rt->GetCreatedSamples()) << maxSamples;
    EXPECT_EQ(rt->GetCreatedSamples() > 1, rt->GetResolvedColorSurfaceHandle().IsValid());
}
} // namespace render_texture_on_mesa_tests
