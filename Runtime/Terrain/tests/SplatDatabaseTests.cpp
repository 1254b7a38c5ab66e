/*
 * Checks how a terrain's splat layers and alpha textures are combined into a base map, a metallic
 * map and a table of weights. The tests build small textures in memory, hang them on the splat
 * database as layers and alpha maps, run RecalculateBasemap or GetSplatWeights and compare pixels,
 * log messages or device calls. Four layers share one alpha texture, a channel each, so the order
 * of the prototypes decides which channel weighs which layer. The textures made here belong to the
 * fixture, which deletes them after the base maps.
 */
#include <vector>

#include "Runtime/GfxDevice/tests/FakeGfxDevice.h"
#include "Runtime/Graphics/Image/ColorRGBA32.h"
#include "Runtime/Graphics/Image/TextureFormat.h"
#include "Runtime/Misc/PlayerSettings.h"
#include "Runtime/Terrain/tests/TerrainTestSupport.h"
#include "Runtime/core/object/tests/ObjectTestSupport.h"

namespace splat_database_tests
{
class SplatDatabaseTest : public TerrainDataTest
{
protected:
    void TearDown() override
    {
        // The base maps go first and the layer textures after them, while the data that refers to
        // both is still alive.
        data->GetSplatDatabase().DestroyBaseMaps();
        for (Texture2D* texture : made)
            Object::Delete(texture);
        TerrainDataTest::TearDown();
    }

    Texture2D* MakeTexture(int side, TextureFormat format, const std::vector<ColorRGBA32>& pixels)
    {
        Texture2D* texture = CreateObject<Texture2D>();
        texture->Reset();
        texture->InitTexture(side, side, format, 0, 1, -1, 0);
        texture->SetAllPixels32(0, pixels.data(), int(pixels.size()));
        // Textures on this list are deleted in TearDown; the splat database holds mere references
        // to them.
        made.push_back(texture);
        return texture;
    }
    Texture2D* Solid(int side, ColorRGBA32 color)
    {
        return MakeTexture(side, kTexFormatRGBA32, std::vector<ColorRGBA32>(size_t(side) * side, color));
    }
    static ColorRGBA32 Pixel(Texture2D& texture, int x, int y)
    {
        // The whole top level is read back and one pixel picked from it, row by row: entry y *
        // width + x.
        std::vector<ColorRGBA32> pixels(size_t(texture.GetDataWidth()) * texture.GetDataHeight());
        EXPECT_TRUE(texture.GetPixels32(0, pixels.data(), int(pixels.size())));
        return pixels[size_t(y) * texture.GetDataWidth() + x];
    }
    SplatDatabase& Splats() { return data->GetSplatDatabase(); }

    std::vector<Texture2D*> made;
};

TEST_F(SplatDatabaseTest, TwoLayerBaseMapBlendsTheLayersByTheirAlphaChannels)
{
    Map().SetResolution(0);
    Splats().SetBaseMapResolution(16);
    Splats().SetAlphamapResolution(16);
    for (ColorRGBA32 color : {ColorRGBA32(200, 0, 0, 255), ColorRGBA32(0, 100, 40, 255)})
    {
        SplatPrototype layer;
        layer.texture = PPtr<Texture2D>(Solid(4, color));
        Splats().GetSplatPrototypes().push_back(layer);
    }
    // Left half layer 0, right half an even mix.
    std::vector<ColorRGBA32> alpha(16 * 16);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            alpha[size_t(y) * 16 + x] = x < 8 ? ColorRGBA32(255, 0, 0, 0) : ColorRGBA32(128, 128, 0, 0);
    Splats().GetAlphaTextures().push_back(PPtr<Texture2D>(MakeTexture(16, kTexFormatRGBA32, alpha)));
    LogCapture log;
    ASSERT_TRUE(Splats().RecalculateBasemap(false));
    EXPECT_TRUE(log.messages.empty());
    Texture2D& base = *Splats().GetBaseMapTexture();
    EXPECT_EQ(16, base.GetDataWidth());
    EXPECT_EQ(kTexFormatRGBA32, base.GetTextureFormat());
    EXPECT_TRUE(base.HasMipMap());
    // Each channel: the sum over the layers of (weight x texel) >> 8.
    EXPECT_EQ(ColorRGBA32(199, 0, 0, 254), Pixel(base, 3, 5));
    // The shift is applied per layer before the sum: alpha is 127 + 127 = 254, where shifting the
    // sum would give 255. Red is 128 * 200 >> 8 = 100, green 128 * 100 >> 8 = 50 and blue 128 * 40
    // >> 8 = 20.
    EXPECT_EQ(ColorRGBA32(100, 50, 20, 254), Pixel(base, 12, 5));
    EXPECT_FALSE(Splats().IsBaseMapDirty());
    // The metallic map: min(alphamap, base / 4) a side, layer metallic values.
    EXPECT_EQ(4, Splats().GetMetallicMap()->GetDataWidth());
}

TEST_F(SplatDatabaseTest, MissingSplatTextureCountsAsWhite)
{
    Map().SetResolution(0);
    Splats().SetBaseMapResolution(16);
    Splats().SetAlphamapResolution(16);
    // A default prototype has no texture. The error must come once for the layer, not once for
    // each pixel that reads it.
    Splats().GetSplatPrototypes().resize_initialized(1);
    Splats().GetAlphaTextures().push_back(PPtr<Texture2D>(Solid(16, ColorRGBA32(128, 0, 0, 0))));
    LogCapture log;
    ASSERT_TRUE(Splats().RecalculateBasemap(false));
    EXPECT_EQ(1, log.CountMessages("TerrainData is missing splat texture 0.", kLogTypeError));
    // Opaque white weighted by 128.
    EXPECT_EQ(ColorRGBA32(127, 127, 127, 127), Pixel(*Splats().GetBaseMapTexture(), 7, 7));
}

// Tiled finely, a compressed layer is read at its smallest mip: one whole
// block, not one texel.
TEST_F(SplatDatabaseTest, ACompressedLayerReadsAtLeastOneBlockOfItsSmallestMip)
{
    Map().SetResolution(0);
    Splats().SetBaseMapResolution(16);
    Splats().SetAlphamapResolution(16);
    Texture2D* texture = CreateObject<Texture2D>();
    texture->Reset();
    ASSERT_TRUE(texture->InitTexture(16, 16, kTexFormatETC_RGB4, Texture2D::kMipmapMask, 1, -1, 0));
    made.push_back(texture);
    // ETC stores blocks of 4 x 4 texels, so the 2 and 1 texel mips of a 16 texel texture are
    // smaller than a block. Without a mip chain the build could not reach the case under test.
    ASSERT_GT(texture->GetMipmapCount(), 2);
    SplatPrototype layer;
    layer.texture = PPtr<Texture2D>(texture);
    layer.tileSize = Vector2f(0.5f, 0.5f);
    Splats().GetSplatPrototypes().push_back(layer);
    Splats().GetAlphaTextures().push_back(PPtr<Texture2D>(Solid(16, ColorRGBA32(255, 0, 0, 0))));
    LogCapture log;
    ASSERT_TRUE(Splats().RecalculateBasemap(false));
    // Reading less than a block would be reported in the log, so any message fails the test and
    // its text is shown.
    for (const LogCapture::Message& m : log.messages)
        ADD_FAILURE() << m.text;
}

// Counts the textures the device is asked to drop.
class TextureCountingDevice : public FakeGfxDevice
{
public:
    void UploadTexture2D(TextureID, TextureDimension, const UInt8*, int, int, int, TextureFormat, int, UInt32, int,
                         int colorSpace) override
    {
        // One entry per upload, in order, so a test can tell which colour space each texture went
        // up with.
        spaces.push_back(colorSpace);
    }
    void DeleteTexture(TextureID) override { ++deleted; }
    std::vector<int> spaces;
    int deleted = 0;
};

// In linear colour space a layer turning sRGB makes the base map anew (its
// device format follows the flag); a rebuild without a change keeps it.
TEST_F(SplatDatabaseTest, ABaseMapWhoseColourSpaceChangesIsMadeAnewInLinearSpace)
{
    TextureCountingDevice device;
    SetGfxDevice(&device);
    // The build takes the active colour space from the player settings, so they have to be in
    // place before the first base map is made.
    PlayerSettings* player = CreateObject<PlayerSettings>();
    player->m_ActiveColorSpace = 1;
    SetManagerPtrInContext(kPlayerSettings, player);
    Map().SetResolution(0);
    Splats().SetBaseMapResolution(16);
    Splats().SetAlphamapResolution(16);
    Texture2D* layerTexture = Solid(4, ColorRGBA32(200, 0, 0, 255));
    SplatPrototype layer;
    layer.texture = PPtr<Texture2D>(layerTexture);
    Splats().GetSplatPrototypes().push_back(layer);
    Splats().GetAlphaTextures().push_back(PPtr<Texture2D>(Solid(16, ColorRGBA32(255, 0, 0, 0))));
    ASSERT_TRUE(Splats().RecalculateBasemap(false));
    Texture2D* base = Splats().GetBaseMapTexture();
    EXPECT_EQ(0, base->GetStoredColorSpace());
    // Nothing has changed since the first build, so this one must refill the existing device
    // texture.
    ASSERT_TRUE(Splats().RecalculateBasemap(false));
    EXPECT_EQ(0, device.deleted) << "no change, the same device texture";
    layerTexture->SetStoredColorSpaceNoApply(1);
    // Forgets the uploads so far, which leaves just those of the next rebuild in the list.
    device.spaces.clear();
    ASSERT_TRUE(Splats().RecalculateBasemap(false));
    // The Texture2D object stays the same and only its device texture is replaced, so pointers to
    // the base map remain valid.
    EXPECT_EQ(base, Splats().GetBaseMapTexture());
    EXPECT_EQ(1, base->GetStoredColorSpace());
    EXPECT_EQ(1, device.deleted) << "the base map's device texture is made anew";
    // The base map goes up as sRGB, the metallic map as before.
    EXPECT_EQ((std::vector<int>{1, 0}), device.spaces);
    EXPECT_EQ(16, base->GetDataWidth());
    EXPECT_TRUE(base->HasMipMap());
    // The base maps are destroyed while the device is still set, and the settings are taken out of
    // the context before they are deleted.
    Splats().DestroyBaseMaps();
    SetManagerPtrInContext(kPlayerSettings, nullptr);
    Object::Delete(player);
    SetGfxDevice(nullptr);
}

TEST_F(SplatDatabaseTest, FirstAlphaTextureOfAnotherWidthWarnsAndSetsTheResolution)
{
    Splats().GetSplatPrototypes().resize_initialized(1);
    Splats().SetAlphamapResolution(512);
    Splats().GetAlphaTextures().push_back(PPtr<Texture2D>(Solid(256, ColorRGBA32(255, 0, 0, 0))));
    // The resolution is set to 512 but the alpha texture is 256 wide. The texture wins: the
    // setting is changed to 256, and the weights are sized from that, one byte a texel for the
    // single layer.
    dynamic_array<UInt8> weights(kMemTempAlloc);
    LogCapture log;
    Splats().GetSplatWeights(weights, true);
    EXPECT_EQ(1, log.CountMessages("splatdatabase alphamap 0 texture size doesn't match alphamap resolution setting",
                                   kLogTypeWarning));
    EXPECT_EQ(256, Splats().GetAlphamapResolution());
    ASSERT_EQ(size_t(256 * 256), weights.size());
    EXPECT_EQ(255, weights[0]);
}

TEST_F(SplatDatabaseTest, FiveLayersGetTwoAlphaTexturesTheFifthOnTheSecondsRed)
{
    Splats().SetAlphamapResolution(16);
    Splats().GetSplatPrototypes().resize_initialized(5);
    // Five layers need two textures of four channels. The second slot is left null, and
    // EnsureAlphaTextures has to fill it and leave the first one alone.
    Splats().GetAlphaTextures().resize_initialized(2);
    Splats().GetAlphaTextures()[0] = PPtr<Texture2D>(Solid(16, ColorRGBA32(10, 20, 30, 40)));
    Splats().EnsureAlphaTextures();
    ASSERT_EQ(2u, Splats().GetAlphaTextures().size());
    Texture2D* second = Splats().GetAlphaTextures()[1];
    ASSERT_NE(nullptr, second);
    // The database made this texture, but the fixture takes it on its list so that TearDown
    // deletes it with the others.
    made.push_back(second);
    EXPECT_STREQ("SplatAlpha 2", second->GetName());
    EXPECT_TRUE(Splats().IsBaseMapDirty());
    // Layer 4 reads the second texture's red channel.
    std::vector<ColorRGBA32> red(16 * 16, ColorRGBA32(77, 1, 2, 3));
    second->SetAllPixels32(0, red.data(), int(red.size()));
    dynamic_array<UInt8> weights(kMemTempAlloc);
    Splats().GetSplatWeights(weights, true);
    ASSERT_EQ(size_t(16 * 16 * 5), weights.size());
    // Weights are interleaved, one byte per layer for each texel. The first four bytes are the
    // first texture's channels, the fifth is the second's red; its other channels (1, 2, 3) belong
    // to no layer and are left out.
    EXPECT_EQ((std::vector<UInt8>{10, 20, 30, 40, 77}), std::vector<UInt8>(weights.begin(), weights.begin() + 5));
}

// On the loading thread a layer texture is taken through the loader's own
// lookup: loading through the reference would integrate the loader's queue
// there, materials and shaders with it.
TEST_F(SplatDatabaseTest, LoadingThreadBuildLooksTexturesUpWithoutLoadingThem)
{
    Map().SetResolution(0);
    Splats().SetBaseMapResolution(16);
    Splats().SetAlphamapResolution(16);
    RecordingPersistentManager manager;
    // Puts the recording manager in place for this scope, so that each lookup of ID 6000 is
    // written down, whether it is a load or a threaded read.
    ScopedPersistentManager installed(&manager);
    manager.loadableID = 6000;
    manager.loadableObject = Solid(4, ColorRGBA32(200, 0, 0, 255));
    SplatPrototype layer;
    // The layer refers to its texture by ID alone, so the build has to ask the manager for it.
    layer.texture = PPtr<Texture2D>::FromInstanceID(6000);
    Splats().GetSplatPrototypes().push_back(layer);
    // True selects the build for the loading thread; the other tests pass false.
    ASSERT_TRUE(Splats().RecalculateBasemap(true));
    EXPECT_TRUE(manager.loads.empty());
    // An empty list of loads alone would also fit a build that never looked for the texture, so
    // the threaded reads must not be empty.
    EXPECT_FALSE(manager.threadedReads.empty());
    for (InstanceID id : manager.threadedReads)
        EXPECT_EQ(6000, id);
}
} // namespace splat_database_tests
