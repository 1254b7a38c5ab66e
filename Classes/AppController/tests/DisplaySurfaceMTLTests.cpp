#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "Classes/AppController/DisplaySurfaceMTL.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/TextureIdMap.h"
#include "Runtime/GfxDevice/metal/GfxDeviceMetal.h"
#include "Runtime/GfxDevice/metal/MetalFrameCounters.h"
#include "Runtime/GfxDevice/metal/MetalRenderSurfaces.h"
#include "Runtime/core/memory/MemorySystem.h"
#include "platform/metal/MetalCommands.h"

namespace display_surface_mtl_tests
{
// A Metal display surface of the shell over a stand-in device, with the
// Metal graphics device as the real device.
class DisplaySurfaceMTLTest : public ::testing::Test
{
protected:
    static mtl::Device*& StandIn()
    {
        static mtl::Device* device = nullptr;
        return device;
    }
    void SetUp() override
    {
        ResetGraphicsCaps();
        ResetMetalShellServices();
        ResetMetalFrameNumbers();
        standIn = mtl::Ref<mtl::Device>::Adopt(new mtl::Device());
        StandIn() = standIn.get();
        GetMetalShellServices().getDevice = [] { return StandIn(); };
        CreateTextureIdMap();
        device = static_cast<GfxDeviceMetal*>(CreateGfxDeviceMetal());
        ASSERT_NE(device, nullptr);
        SetRealGfxDevice(device);
        SetGfxDevice(device);
        StartMetalRendering();
        surface.metalDevice = standIn.get();
        surface.systemWidth = surface.targetWidth = 32;
        surface.systemHeight = surface.targetHeight = 16;
    }
    void TearDown() override
    {
        ReleaseEngineBuffersMTL(&surface);
        ReleaseScreenSurfaceMTL(&surface);
        ReleaseRenderTargetMTL(&surface);
        ReleaseDepthBufferMTL(&surface);
        DestroyGfxDevice();
        ResetMetalShellServices();
        ResetGraphicsCaps();
        StandIn() = nullptr;
    }
    void Build()
    {
        BuildScreenSurfaceMTL(&surface);
        BuildRenderTargetMTL(&surface);
        BuildDepthBufferMTL(&surface);
        WrapEngineBuffersMTL(&surface);
    }
    mtl::Ref<mtl::Device> standIn;
    GfxDeviceMetal* device = nullptr;
    DazazDisplaySurfaceMTL surface;
};

TEST_F(DisplaySurfaceMTLTest, ARejectedSampleCountBecomesFourAndTheResolveTargetIsUnlabelled)
{
    standIn->SetSupportedSampleCounts({1, 2, 4});
    surface.sampleCount = 8;
    Build();
    ASSERT_NE(surface.targetAAColorRT, nullptr);
    EXPECT_EQ(surface.targetAAColorRT->sampleCount(), 4u);
    EXPECT_EQ(surface.targetAAColorRT->label(), "targetAAColorRT");
    // Same size as the screen: the single-sample target is the resolve target.
    ASSERT_NE(surface.targetColorRT, nullptr);
    EXPECT_EQ(surface.targetColorRT->sampleCount(), 1u);
    EXPECT_EQ(surface.targetColorRT->label(), "");
    auto* color = static_cast<MetalRenderSurface*>(surface.engineColorBuffer.object);
    ASSERT_NE(color, nullptr);
    EXPECT_EQ(color->texture, surface.targetAAColorRT);
    EXPECT_EQ(color->resolveOrStencil, surface.targetColorRT);
    EXPECT_EQ(surface.depthTexture->sampleCount(), 4u);
    EXPECT_EQ(surface.stencilTexture->pixelFormat(), 253u);
}

TEST_F(DisplaySurfaceMTLTest, SRGBSwitchesTheLayerAndTheTargetsTogether)
{
    for (int srgb : {0, 1})
    {
        surface.sRGBEnabled = srgb;
        surface.targetWidth = 16; // another size: an off-screen target
        Build();
        const UInt32 format = srgb ? 81u : 80u;
        EXPECT_EQ(surface.colorPixelFormat, format);
        ASSERT_NE(surface.layerTexture, nullptr);
        EXPECT_EQ(surface.layerTexture->pixelFormat(), format);
        ASSERT_NE(surface.targetColorRT, nullptr);
        EXPECT_EQ(surface.targetColorRT->pixelFormat(), format);
        EXPECT_EQ(surface.targetColorRT->label(), "targetColorRT");
    }
}

TEST_F(DisplaySurfaceMTLTest, TheEngineRendersIntoTheDrawableAndTheOffscreenTargetIsCopiedOntoIt)
{
    // Straight into the drawable.
    Build();
    EXPECT_EQ(surface.targetColorRT, nullptr);
    BeginDrawableMTL(&surface);
    ASSERT_NE(surface.drawableTexture, nullptr);
    EXPECT_EQ(static_cast<MetalRenderSurface*>(surface.engineColorBuffer.object)->texture, surface.drawableTexture);
    EndDrawableMTL(&surface);
    EXPECT_EQ(surface.drawableTexture, nullptr);

    // An off-screen target of another size is drawn onto the drawable.
    surface.targetWidth = 16;
    surface.targetHeight = 8;
    Build();
    ASSERT_NE(surface.targetColorRT, nullptr);
    const UInt8 red[4] = {0, 0, 255, 255}; // BGRA
    std::vector<UInt8> pixels(16 * 8 * 4);
    for (size_t i = 0; i < pixels.size(); i += 4)
        std::copy(red, red + 4, pixels.begin() + i);
    mtl::Region r;
    r.size = {16, 8, 1};
    surface.targetColorRT->replaceRegion(r, 0, pixels.data(), 64);
    BeginDrawableMTL(&surface);
    PrepareScreenMTL(&surface);
    PresentScreenMTL(&surface);
    mtl::Ref<mtl::Drawable> drawable = mtl::Ref<mtl::Drawable>::Adopt(mtl::Retain(surface.frameDrawable));
    ASSERT_TRUE(drawable);
    EXPECT_FALSE(drawable->presented());
    device->GetContext().Commit(true);
    EXPECT_TRUE(drawable->presented());
    device->EnsureCommandBuffer();
    UInt8 out[4];
    mtl::Region one;
    one.origin = {31, 15, 0};
    one.size = {1, 1, 1};
    surface.drawableTexture->getBytes(out, 4, one, 0);
    EXPECT_EQ(out[2], 255);
    EndDrawableMTL(&surface);
}

// The engine samples the display's textures by the ids of their records: a
// rebuild keeps a record's id for its new texture, the drawable of each
// frame is found under the system buffer's one id, and a record that
// becomes a placeholder or goes takes its id with it.
TEST_F(DisplaySurfaceMTLTest, TheDisplaysTexturesAreSampledUnderTheirRecordsIds)
{
    surface.targetWidth = 16;
    surface.targetHeight = 8;
    Build();
    const TextureID color = surface.engineColorBuffer.object->textureID;
    const TextureID depth = surface.engineDepthBuffer.object->textureID;
    ASSERT_NE(color.m_ID, 0);
    ASSERT_NE(depth.m_ID, 0);
    EXPECT_NE(color.m_ID, depth.m_ID);
    EXPECT_EQ(device->GetNativeTexturePointer(color), surface.targetColorRT);
    EXPECT_EQ(device->GetNativeTexturePointer(depth), surface.depthTexture);
    EXPECT_EQ(surface.systemColorBuffer.object->textureID.m_ID, 0);

    surface.targetWidth = 24;
    Build();
    EXPECT_EQ(surface.engineColorBuffer.object->textureID.m_ID, color.m_ID);
    EXPECT_EQ(device->GetNativeTexturePointer(color), surface.targetColorRT);
    EXPECT_EQ(surface.targetColorRT->width(), 24u);

    TextureID drawable;
    for (int frame = 0; frame < 2; ++frame)
    {
        BeginDrawableMTL(&surface);
        const TextureID id = surface.systemColorBuffer.object->textureID;
        ASSERT_NE(id.m_ID, 0);
        EXPECT_TRUE(frame == 0 || id.m_ID == drawable.m_ID);
        drawable = id;
        EXPECT_EQ(device->GetNativeTexturePointer(id), surface.drawableTexture);
        EndDrawableMTL(&surface);
    }

    // Back at the screen's size the engine draws into the drawable: until a
    // frame starts its record is a placeholder with nothing to sample.
    surface.targetWidth = 32;
    surface.targetHeight = 16;
    Build();
    EXPECT_EQ(surface.targetColorRT, nullptr);
    EXPECT_EQ(surface.engineColorBuffer.object->textureID.m_ID, 0);
    EXPECT_EQ(device->GetNativeTexturePointer(color), nullptr);
    EXPECT_EQ(device->GetNativeTexturePointer(drawable), nullptr);

    ReleaseEngineBuffersMTL(&surface);
    EXPECT_EQ(device->GetNativeTexturePointer(depth), nullptr);
}

// The render thread draws and presents frames while the main thread
// rebuilds the surface, switching between drawing straight into the
// drawable and an off-screen target: no record is released twice or kept
// after its texture went (the address sanitizer checks), and the surface
// ends as the last rebuild made it.
TEST_F(DisplaySurfaceMTLTest, ARebuildWhileFramesArePresentedKeepsTheRecordsWhole)
{
    Build();
    std::atomic<bool> stop{false};
    std::atomic<int> frames{0};
    std::thread render(
        [&]
        {
            while (!stop.load())
            {
                BeginDrawableMTL(&surface);
                PrepareScreenMTL(&surface);
                PresentScreenMTL(&surface);
                EndDrawableMTL(&surface);
                ++frames;
            }
        });
    // Odd rebuilds draw straight into the drawable, even ones off-screen;
    // the last is even.
    for (int rebuild = 0; (rebuild < 300 || frames.load() < 300 || rebuild % 2 == 0) && rebuild < 100000; ++rebuild)
    {
        surface.targetWidth = rebuild % 2 == 0 ? 16 : 32;
        surface.targetHeight = rebuild % 2 == 0 ? 8 : 16;
        Build();
    }
    stop = true;
    render.join();
    EXPECT_EQ(surface.drawableTexture, nullptr);
    EXPECT_EQ(surface.frameDrawable, nullptr);
    ASSERT_NE(surface.layerTexture, nullptr);
    ASSERT_NE(surface.targetColorRT, nullptr);
    auto* color = static_cast<MetalRenderSurface*>(surface.engineColorBuffer.object);
    ASSERT_NE(color, nullptr);
    EXPECT_EQ(color->texture, surface.targetColorRT);
}
// The engine's records are read under the lock a rebuild holds: a reader
// waits while another thread holds it.
TEST_F(DisplaySurfaceMTLTest, TheEngineRecordsAreReadUnderTheRecordLock)
{
    Build();
    for (bool depth : {false, true})
    {
        SCOPED_TRACE(depth ? "depth" : "color");
        std::atomic<bool> read{false};
        RenderSurfaceBase* seen = nullptr;
        surface.recordLock.Lock();
        std::thread reader(
            [&]
            {
                seen = depth ? GetEngineDepthBufferMTL(&surface) : GetEngineColorBufferMTL(&surface);
                read = true;
            });
        // Time for an unlocked read to happen; a locked one never does.
        for (int i = 0; i < 20 && !read.load(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        EXPECT_FALSE(read.load());
        surface.recordLock.Unlock();
        reader.join();
        EXPECT_EQ(depth ? surface.engineDepthBuffer.object : surface.engineColorBuffer.object, seen);
        EXPECT_NE(seen, nullptr);
    }
}
} // namespace display_surface_mtl_tests
