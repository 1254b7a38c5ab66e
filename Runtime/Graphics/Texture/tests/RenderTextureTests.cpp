/*
 * Checks render textures and the pool of temporary ones against a recording device that draws
 * nothing. The fixture fills in the graphics caps, installs the device and starts the object
 * world; a test then adjusts caps or device fields, creates or activates textures, and compares
 * what the device recorded, what was logged and what the getters return. Caps, current device,
 * screen manager and camera query are global, so whatever a test or SetUp installs there has to be
 * taken out again.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "Runtime/Graphics/Texture/RenderBufferManager.h"
#include "Runtime/Graphics/Texture/RenderTexture.h"
#include "Runtime/Graphics/Texture/ScreenManager.h"
#include "Runtime/Graphics/Texture/tests/TextureTestSupport.h"
#include "Runtime/serialize/BinaryReadTransfer.h"
#include "Runtime/serialize/tests/SerializeTestSupport.h"
#include "tests/support/LogCapture.h"

namespace render_texture_tests
{
// Matches any part of a message, whatever its log type, so callers can pass just the telling
// sentence.
bool Has(const LogCapture& log, const std::string& text)
{
    for (const LogCapture::Message& m : log.messages)
        if (m.text.find(text) != std::string::npos)
            return true;
    return false;
}

// Keeps the active target and the resolves; sizes above 'limit' refused.
class RenderTargetDevice : public TextureRecordingDevice
{
public:
    // Keeps a copy of the whole setup, since the tests look at its actions and flags after the
    // call has returned.
    void SetRenderTargetsImpl(const GfxRenderTargetSetup& setup) override
    {
        activeColor = setup.color[0];
        lastSetup = setup;
        ++renderTargetSets;
    }
    // Records the surface and format even when platformOk makes the call fail.
    bool CreateColorRenderSurfacePlatform(RenderSurfaceBase* surface, RenderTextureFormat format) override
    {
        colorFormats.push_back({surface, int(format)});
        return platformOk;
    }
    // No pixels move; the pair is noted so a test can count resolves and compare both ends.
    void ResolveColorSurface(RenderSurfaceHandle source, RenderSurfaceHandle destination) override
    {
        resolves.push_back({source.object, destination.object});
    }
    // Both sides must fit and the formats are ignored: with a limit of 2048, 2048 x 2048 passes
    // and 3000 x 3000 does not.
    bool IsRenderTargetSizeSupported(int width, int height, RenderTextureFormat, DepthBufferFormat) override
    {
        return width <= limit && height <= limit;
    }
    // A test that sets backColor or backDepth gets its own back buffer; otherwise the base device
    // answers.
    RenderSurfaceHandle GetBackBufferColorSurface() override
    {
        return backColor.IsValid() ? backColor : TextureRecordingDevice::GetBackBufferColorSurface();
    }
    RenderSurfaceHandle GetBackBufferDepthSurface() override
    {
        return backDepth.IsValid() ? backDepth : TextureRecordingDevice::GetBackBufferDepthSurface();
    }
    void SetViewport(const GfxRect& rect) override { viewport = rect; }
    GfxRect GetViewport() const override { return viewport; }
    std::vector<std::pair<RenderSurfaceBase*, RenderSurfaceBase*>> resolves;
    std::vector<std::pair<RenderSurfaceBase*, int>> colorFormats;
    GfxRenderTargetSetup lastSetup;
    RenderSurfaceHandle backColor, backDepth;
    GfxRect viewport;
    // Equal to the maxRenderBufferSize that SetUp gives the caps, so a size already cut to the
    // caps is not refused unless a test lowers this.
    int limit = 4096;
};

// Gives each test fresh caps and its own device. The device is a member, so it is still alive when
// TearDown deletes the textures whose surfaces it made.
class RenderTextureTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ResetGraphicsCaps();
        GraphicsCaps& caps = GetGraphicsCaps();
        caps.maxRenderBufferSize = 4096;
        caps.npotRenderTextureSupport = 2;
        caps.supportsRenderTextureMipmaps = 1;
        caps.supportsMultisample = 1;
        caps.gles.maxSamples = 4;
        // Counts up to 4 are on offer, which is why a later request for 8 samples ends up with 4.
        SetSampleCountMasksUpTo(caps, 4);
        caps.supportsNativeDepthTexture = 1;
        caps.supportsNativeShadowMap = 1;
        caps.uvStartsAtBottom = 1;
        // Formats 0 to 25, the same range that loading accepts for a stored colour format.
        for (int f = 0; f < 26; ++f)
            caps.supportsRenderTextureFormat[f] = 1;
        SetGfxDevice(&device);
        StartObjectWorld([](TypeRegistry&) {});
    }
    void TearDown() override
    {
        // The pool goes first, while the object world and the device are both still there; the
        // textures left over follow.
        CleanupRenderBufferManager();
        // Their surfaces belong to this test's device.
        const dynamic_array<RenderTexture*> live = RenderTexture::GetRenderTextureList();
        // Walks a copy of the list, so the loop does not depend on what a deletion does to the
        // list itself.
        for (RenderTexture* rt : live)
            Object::Delete(rt);
        StopObjectWorld();
        SetGfxDevice(nullptr);
        ResetGraphicsCaps();
    }
    // Returns a texture that is awake but not yet created on the device. The sizes are set before
    // waking because waking corrects them, for example width 0 to 1. TearDown deletes the texture,
    // so a test need not.
    RenderTexture* Make(int width, int height)
    {
        RenderTexture* rt = CreateObject<RenderTexture>();
        rt->Reset();
        rt->SetWidth(width);
        rt->SetHeight(height);
        rt->AwakeAfterLoad(kInstantiateAwakeFromLoad);
        return rt;
    }

    RenderTargetDevice device;
};

TEST_F(RenderTextureTest, NewTextureDefaultsAndWakingRules)
{
    RenderTexture* rt = Make(256, 256);
    EXPECT_EQ(256, rt->GetWidth());
    EXPECT_EQ(1, rt->GetAntiAliasing());
    EXPECT_EQ(0, rt->GetColorFormat());
    EXPECT_EQ(2, rt->GetDepthFormat());
    EXPECT_EQ(2, rt->GetDimension());
    EXPECT_NE(0u, rt->GetCreationFlags() & RenderTexture::kFlagGenerateMips);
    EXPECT_EQ(1, rt->GetSettings().wrapMode);
    EXPECT_FALSE(rt->IsCreated());
    // 256 x 256 is 65,536 pixels, and at 8 bytes each that makes 524,288.
    EXPECT_EQ(524288, GetRenderTextureMemorySize(256, 256, 1, 0, 2, 2, false));
    rt->SetAntiAliasing(4);
    // Four samples take four times the 524,288 bytes. The texture is not created here, so the
    // figure follows from its settings rather than from surfaces.
    EXPECT_EQ(2097152u, rt->GetExtraMemorySize());

    // Cube wakes square; width 0 wakes as 1.
    RenderTexture* cube = Make(128, 64);
    RenderTextureDesc d = cube->GetRenderTextureDesc();
    // The height was 64; once woken again as a cube, the texture takes its width of 128 for both
    // sides.
    d.dimension = 4;
    cube->SetRenderTextureDesc(d);
    cube->AwakeAfterLoad(kDefaultAwakeFromLoad);
    EXPECT_EQ(128, cube->GetHeight());
    RenderTexture* empty = Make(0, 5);
    EXPECT_EQ(1, empty->GetWidth());
    // The newest texture stands at the front of the list.
    EXPECT_EQ(RenderTexture::GetRenderTextureList()[0], empty);
}

TEST_F(RenderTextureTest, CreatedTextureRefusesItsSettersAndDescStoresOnlyAcceptedValues)
{
    RenderTexture* rt = Make(64, 64);
    RenderTextureDesc bad = rt->GetRenderTextureDesc();
    // Each of the four values is outside what its field accepts. They are judged one by one, and a
    // refused one leaves the texture's earlier value in place, as the getters show below.
    bad.colorFormat = 30;
    bad.depthFormat = 5;
    bad.dimension = 9;
    bad.antiAliasing = 3;
    {
        LogCapture log;
        rt->SetRenderTextureDesc(bad);
        EXPECT_TRUE(Has(log, "Invalid RenderTextureFormat!"));
        EXPECT_TRUE(Has(log, "Invalid DepthBufferFormat!"));
        EXPECT_TRUE(Has(log, "Invalid antiAliasing value (must be 1, 2, 4 or 8)"));
    }
    EXPECT_EQ(0, rt->GetColorFormat());
    EXPECT_EQ(2, rt->GetDepthFormat());
    EXPECT_EQ(2, rt->GetDimension());
    EXPECT_EQ(1, rt->GetAntiAliasing());

    ASSERT_TRUE(rt->Create());
    LogCapture log;
    // The width is already 64, yet the call is still reported: on a created texture this setter
    // complains even when nothing would change.
    rt->SetWidth(64);
    EXPECT_TRUE(Has(log, "Setting width of already created render texture is not supported!"));
    EXPECT_EQ(64, rt->GetWidth());
    log.messages.clear();
    // Unlike the width, repeating the current sample count is silent, while an illegal count such
    // as 3 is still reported.
    rt->SetAntiAliasing(1);
    EXPECT_TRUE(log.messages.empty());
    rt->SetAntiAliasing(3);
    EXPECT_TRUE(Has(log, "Invalid antiAliasing value (must be 1, 2, 4 or 8)"));
    // Creation has entered the texture in both lookups, by colour surface and by texture ID.
    EXPECT_EQ(rt, RenderTexture::FindByRenderSurface(rt->GetColorSurfaceHandle().object));
    EXPECT_EQ(rt, TextureIdMap::Find(rt->GetTextureID()));
    rt->Release();
    EXPECT_FALSE(rt->IsCreated());
    EXPECT_EQ(nullptr, RenderTexture::FindByRenderSurface(nullptr));
}

// A description's mip flag is judged with the description's own dimension:
// a volume asks for mips only where volume targets may have them.
TEST_F(RenderTextureTest, DescriptionMipFlagFollowsItsOwnDimension)
{
    for (const bool volumeMips : {false, true})
    {
        GetGraphicsCaps().supports3DRenderTextures = volumeMips;
        RenderTexture* rt = Make(32, 32);
        RenderTextureDesc d = rt->GetRenderTextureDesc();
        d.dimension = 3;
        d.volumeDepth = 4;
        d.flags |= RenderTexture::kFlagMipMap;
        // The texture is still two-dimensional when the description arrives. Judging the mip flag
        // by that old dimension would keep it even where volumes may not have mips.
        rt->SetRenderTextureDesc(d);
        EXPECT_EQ(3, rt->GetDimension());
        EXPECT_EQ(volumeMips, rt->GetMipMap()) << volumeMips;
        // A side of 32 gives the levels 32, 16, 8, 4, 2 and 1, so six; without the flag there is
        // one.
        EXPECT_EQ(volumeMips ? 6 : 1, rt->GetMipCount()) << volumeMips;
    }
}

// A stored colour format, depth format or dimension outside its range is
// replaced by a new texture's value with a line naming the field.
TEST_F(RenderTextureTest, StoredFormatsAndDimensionOutsideTheirRangesTakeTheDefaults)
{
    RenderTexture* source = Make(64, 32);
    source->SetName("Stored");
    std::vector<UInt8> bytes = serialize_test::WriteObjectBytes(*source);
    // From the end: volume depth, dimension, the four sampler words, the
    // three flags with their alignment, colour format, depth format.
    const SInt32 dimension = 9, color = 40, depth = -1;
    // Counting back from the end: 4 bytes of volume depth, then dimension at 8, 16 bytes of
    // sampler words to 24, 4 of flags to 28, colour format at 32 and depth format at 36. A field
    // added to the end of the stored data would shift all three offsets.
    std::memcpy(&bytes[bytes.size() - 8], &dimension, 4);
    std::memcpy(&bytes[bytes.size() - 32], &color, 4);
    std::memcpy(&bytes[bytes.size() - 36], &depth, 4);
    RenderTexture* loaded = CreateObject<RenderTexture>();
    loaded->Reset();
    LogCapture log;
    // Bad values do not make the load fail; they are replaced and reported.
    ASSERT_TRUE(serialize_test::ReadObjectBytes<BinaryReadTransfer>(*loaded, bytes));
    for (const char* line :
         {"m_ColorFormat 40 is not in [0, 25]; 0 is used", "m_DepthFormat -1 is not in [0, 2]; 2 is used",
          "m_Dimension 9 is not in [2, 6]; 2 is used"})
        EXPECT_EQ(1, log.CountMessages(line, kLogTypeError)) << line;
    // Width and height come through unchanged, which also shows that the patches did not hit
    // neighbouring fields.
    EXPECT_EQ(64, loaded->GetWidth());
    EXPECT_EQ(32, loaded->GetHeight());
    EXPECT_EQ(0, loaded->GetColorFormat());
    EXPECT_EQ(2, loaded->GetDepthFormat());
    EXPECT_EQ(2, loaded->GetDimension());
}

TEST_F(RenderTextureTest, CreationChecksSizesSamplesAndDepth)
{
    RenderTexture* big = Make(8192, 8192);
    {
        LogCapture log;
        ASSERT_TRUE(big->Create());
        EXPECT_TRUE(log.messages.empty());
    }
    // 8192 was cut to the caps' limit of 4096 without a message.
    EXPECT_EQ(4096, big->GetWidth());

    device.limit = 2048;
    // 3000 is within the caps' 4096 but above the device's 2048. It is not a power of two and is
    // refused rather than halved; 1500 would have fitted.
    RenderTexture* npot = Make(3000, 3000);
    LogCapture log;
    EXPECT_FALSE(npot->Create());
    EXPECT_TRUE(Has(log, "RenderTexture.Create failed: requested size is too large."));

    // A device refusing every size: halving stops at 4x4 and fails.
    device.limit = 2;
    log.messages.clear();
    RenderTexture* refused = Make(64, 64);
    EXPECT_FALSE(refused->Create());
    EXPECT_TRUE(Has(log, "RenderTexture.Create failed: requested size is too large."));
    // Back to the full limit, or the textures below would be refused as well.
    device.limit = 4096;

    RenderTexture* aa = Make(64, 64);
    aa->SetAntiAliasing(8);
    RenderTextureDesc d = aa->GetRenderTextureDesc();
    ASSERT_TRUE(aa->Create());
    // 8 is a legal request, but the caps stop at 4, so the texture is made with 4 and gets a
    // separate resolved surface.
    EXPECT_EQ(4, aa->GetCreatedSamples());
    EXPECT_TRUE(aa->GetResolvedColorSurfaceHandle().IsValid());
    EXPECT_EQ(1, aa->GetMipCount());
    (void)d;

    RenderTexture* depth = Make(32, 32);
    // The setters accept colour format 1 together with depth format 0; it is Create that corrects
    // the pair, logs it and raises the depth format to 1.
    depth->SetColorFormat(1);
    depth->SetDepthFormat(0);
    log.messages.clear();
    ASSERT_TRUE(depth->Create());
    EXPECT_TRUE(Has(log, "Changing to a 16 bit depth buffer."));
    EXPECT_EQ(1, depth->GetDepthFormat());
}

TEST_F(RenderTextureTest, SwitchingAwayFromAMultisampledTargetResolvesOnce)
{
    RenderTexture* aa = Make(64, 64);
    aa->SetAntiAliasing(4);
    RenderTexture* other = Make(64, 64);
    // Nothing has called Create on either texture: activation makes the surfaces by itself.
    RenderTexture::SetActive(aa, 0, -1, 0, 0);
    // While a render texture is active, ID 0 finds it.
    EXPECT_EQ(aa, Texture::FindTextureByID(0));
    EXPECT_EQ(64, device.GetViewport().width);
    RenderTexture::SetActive(other, 0, -1, 0, 0);
    RenderTexture::SetActive(nullptr, 0, -1, 0, 0);
    // Leaving aa causes the one resolve. Leaving other adds none, as it has a single sample.
    ASSERT_EQ(1u, device.resolves.size());
    EXPECT_EQ(aa->GetColorSurfaceHandle().object, device.resolves[0].first);
    EXPECT_EQ(aa->GetResolvedColorSurfaceHandle().object, device.resolves[0].second);
}

TEST_F(RenderTextureTest, DepthOnlyColourSurfacesKeepTheirFormatAndArraysTakeSamples)
{
    RenderTexture* depth = Make(32, 32);
    depth->SetColorFormat(1);
    ASSERT_TRUE(depth->Create());
    int format = -1;
    // Does not stop at the first match, so the latest record for the surface counts.
    for (const auto& [surface, f] : device.colorFormats)
        if (surface == depth->GetColorSurfaceHandle().object)
            format = f;
    EXPECT_EQ(1, format);

    GetGraphicsCaps().supports2DArrayTextures = 1;
    struct Case
    {
        UInt8 multisampledArrays;
        int samples;
    };
    // The same request for 4 samples on an array texture: with the cap it gets 4, without it
    // Create still succeeds but with 1.
    for (const Case& c : {Case{1, 4}, Case{0, 1}})
    {
        GetGraphicsCaps().supportsMultiviewMultisample = c.multisampledArrays;
        RenderTexture* array = Make(64, 64);
        RenderTextureDesc d = array->GetRenderTextureDesc();
        d.dimension = 5;
        d.volumeDepth = 2;
        d.antiAliasing = 4;
        array->SetRenderTextureDesc(d);
        ASSERT_TRUE(array->Create());
        EXPECT_EQ(c.samples, array->GetCreatedSamples()) << int(c.multisampledArrays);
    }
}

TEST_F(RenderTextureTest, ActivationTakesTheSurfacesPendingActions)
{
    RenderTexture* rt = Make(64, 64);
    ASSERT_TRUE(rt->Create());
    RenderSurfaceBase* color = rt->GetColorSurfaceHandle().object;
    RenderSurfaceBase* depth = rt->GetDepthSurfaceHandle().object;
    // Actions left on the surfaces wait for the next activation, which hands them to the device.
    color->loadAction = 2;
    color->storeAction = 1;
    depth->loadAction = 1;
    depth->storeAction = 1;
    RenderTexture::SetActive(rt, 0, -1, 0, 0);
    EXPECT_EQ(2, device.lastSetup.colorLoadAction[0]);
    EXPECT_EQ(1, device.lastSetup.colorStoreAction[0]);
    EXPECT_EQ(1, device.lastSetup.depthLoadAction);
    EXPECT_EQ(1, device.lastSetup.depthStoreAction);
    // A pending load action of 2 does not set a setup flag; below, the activation flag 0x04 gives
    // the same load action and sets 0x01 too.
    EXPECT_EQ(0u, device.lastSetup.flags);
    // Activation has put the pending actions back to 0, so the next one starts without them.
    EXPECT_EQ(0, color->loadAction + color->storeAction + depth->loadAction + depth->storeAction);

    // Taken once; "don't load" flags force the load actions.
    struct Case
    {
        UInt32 flags;
        UInt8 colorLoad, depthLoad;
        UInt32 setupFlags;
    };
    // The two bits work independently: 0x0C is 0x04 and 0x08 together, and gives both load actions
    // and setup flags 0x01 | 0x02 = 0x03.
    for (const Case& c : {Case{0, 0, 0, 0}, Case{0x04, 2, 0, 0x01}, Case{0x08, 0, 2, 0x02}, Case{0x0C, 2, 2, 0x03}})
    {
        // The texture is already active, but each call must still reach the device, or lastSetup
        // would hold the previous row's values.
        RenderTexture::SetActive(rt, 0, -1, 0, c.flags);
        EXPECT_EQ(c.colorLoad, device.lastSetup.colorLoadAction[0]) << c.flags;
        EXPECT_EQ(c.depthLoad, device.lastSetup.depthLoadAction) << c.flags;
        EXPECT_EQ(0, device.lastSetup.colorStoreAction[0]) << c.flags;
        EXPECT_EQ(c.setupFlags, device.lastSetup.flags) << c.flags;
    }
}

// A screen whose size differs from the back buffer's.
class WideScreen : public ScreenManager
{
public:
    int GetWidth() const override { return 800; }
    int GetHeight() const override { return 600; }
};

TEST_F(RenderTextureTest, BackBufferWithoutACameraTakesTheScreenSize)
{
    // A back buffer of 320 x 200 against a screen of 800 x 600, so the viewport shows which of the
    // two was used.
    device.backColor = device.CreateRenderColorSurface(TextureID(), 320, 200, 1, 1, kTexDim2D, 0, 0);
    device.backDepth = device.CreateRenderDepthSurface(TextureID(), 320, 200, 1, 1, kTexDim2D, 2, 0);
    WideScreen screen;
    ScreenManager* previous = GetScreenManager();
    SetScreenManager(&screen);
    RenderTexture::SetActive(nullptr, 0, -1, 0, 0);
    // The screen is a local object, so the earlier manager goes back before the checks and before
    // the screen is destroyed.
    SetScreenManager(previous);
    EXPECT_EQ(800, device.GetViewport().width);
    EXPECT_EQ(600, device.GetViewport().height);
    // These surfaces belong to no texture, so deleting the live textures in TearDown would not
    // free them.
    device.DestroyRenderSurface(device.backColor);
    device.DestroyRenderSurface(device.backDepth);
}

TEST_F(RenderTextureTest, GrabRectangleStaysInsideAfterTheOffset)
{
    RenderTexture* rt = Make(256, 128);
    int x = 10, y = -5, w = 300, h = 200;
    // Changes its arguments in place. The left edge of 10 is kept and leaves 256 - 10 = 246
    // columns; the top of -5 moves to 0 and the height is cut to 128.
    rt->ClampGrabRect(x, y, w, h);
    EXPECT_EQ(10, x);
    EXPECT_EQ(0, y);
    EXPECT_EQ(246, w);
    EXPECT_EQ(128, h);
}

namespace
{
bool CameraPixels(int& w, int& h)
{
    w = 1024;
    h = 768;
    return true;
}
} // namespace

TEST_F(RenderTextureTest, TemporaryPoolHandsBackAgesOutAndBuildsDescriptions)
{
    RenderBufferManager& pool = GetRenderBufferManager();
    RenderTexture* a = pool.GetTempBufferForSize(256, 256, 2, 0, 0, 0, 1, 0);
    ASSERT_NE(nullptr, a);
    EXPECT_STREQ("TempBuffer 1 256x256", a->GetName());
    EXPECT_TRUE(a->IsCreated());
    a->GetSettingsMutable().wrapMode = 0;
    pool.ReleaseTempBuffer(a);
    // The same request gets the same object back, with the wrap mode that the earlier user changed
    // restored to 1.
    RenderTexture* b = pool.GetTempBufferForSize(256, 256, 2, 0, 0, 0, 1, 0);
    EXPECT_EQ(a, b);
    EXPECT_EQ(1, b->GetSettings().wrapMode);

    {
        LogCapture log;
        pool.ReleaseTempBuffer(b);
        // The first release took b out of use, so the second finds it no longer handed out and
        // only logs.
        pool.ReleaseTempBuffer(b);
        EXPECT_TRUE(Has(log, "Attempting to release RenderTexture that were not gotten as a temp buffer"));
    }
    // The ID is kept because b dangles once the pool deletes the texture; looking it up with
    // kFindObjectDontLoad is a harmless way to ask whether it still exists.
    const InstanceID id = b->GetInstanceID();
    for (int frame = 1; frame <= 15; ++frame)
        pool.GarbageCollect(15);
    EXPECT_NE(nullptr, FindObjectFromInstanceID(id, kFindObjectDontLoad));
    // Fifteen collections with a limit of 15 leave the texture alone; the sixteenth takes its age
    // past the limit and deletes it.
    pool.GarbageCollect(15);
    EXPECT_EQ(nullptr, FindObjectFromInstanceID(id, kFindObjectDontLoad));

    RenderTexture* c = pool.GetTempBufferForSize(64, 64, 0, 0, 0, 0, 1, 0);
    pool.ReleaseTempBuffer(c);
    // With a limit of 0 a released texture goes at the very next collection.
    pool.GarbageCollect(0);
    EXPECT_EQ(0u, pool.GetFreeCount());

    // Sizes from the camera; none without one.
    EXPECT_EQ(nullptr, pool.GetTempBufferForSize(-2, -2, 0, 0, 0, 0, 1, 0));
    RenderTextureCameraQuery query;
    query.pixelSize = &CameraPixels;
    SetRenderTextureCameraQuery(query);
    RenderTexture* half = pool.GetTempBufferForSize(-2, -2, 0, 0, 0, 0, 1, 0);
    // Taken out before the assertion below, which would end the test on failure and leave the
    // query in place for later tests.
    SetRenderTextureCameraQuery(RenderTextureCameraQuery());
    ASSERT_NE(nullptr, half);
    // A size of -2 means half the camera's: 1024 / 2 = 512 and 768 / 2 = 384.
    EXPECT_EQ(512, half->GetWidth());
    EXPECT_EQ(384, half->GetHeight());

    EXPECT_EQ(nullptr, pool.GetTempBufferForSize(100, 100, 0, 0, 1, 0, 1, 0));
    // Three samples is not a legal count, so the pool returns null instead of picking a nearby
    // one.
    EXPECT_EQ(nullptr, pool.GetTempBufferForSize(64, 64, 0, 0, 0, 0, 3, 0));
    EXPECT_EQ(4, RenderBufferManager::BuildDesc(64, 64, 0, 0, 0x1, 1, 0, 1, 0).dimension);
    EXPECT_EQ(5, RenderBufferManager::BuildDesc(64, 64, 0, 0, 0x20, 1, 0, 1, 0).dimension);
    const RenderTextureDesc d = RenderBufferManager::BuildDesc(64, 64, 0, 0, 0x2 | 0x4 | 0x10, 1, 0, 1, 0);
    // The bits passed in and the description's flags are numbered separately: 0x20 passed in asks
    // for dimension 5, yet here 0x20 is set in the result without having been passed.
    EXPECT_EQ(0x10u | 0x02u | 0x04u | 0x20u | 0x40u | 0x80u, d.flags);
}
} // namespace render_texture_tests
