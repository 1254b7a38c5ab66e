/*
 * Checks how SparseTexture validates its size, its tile indices and its tile data, using a test
 * device that records calls instead of a GPU. The fixture switches sparse support on and fixes the
 * tile size, a test creates a texture, and accepted uploads land in the device's lists. Refused
 * calls are recognised by their captured log messages, and the lists then show that nothing was
 * passed on. The tests change the shared caps and tile size directly, so those must be set before
 * the call that reads them.
 */
#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "Runtime/Graphics/Image/ColorRGBA32.h"
#include "Runtime/Graphics/Texture/SparseTexture.h"
#include "Runtime/Graphics/Texture/tests/TextureTestSupport.h"
#include "tests/support/LogCapture.h"

namespace sparse_texture_tests
{
class SparseTextureTest : public TextureTest
{
protected:
    void SetUp() override
    {
        TextureTest::SetUp();
        // Create refuses to work without this flag, so it is set before each test body; tests of
        // the unsupported case clear it themselves.
        GetGraphicsCaps().supportsSparseTextures = 1;
        device.sparseTile.tileWidth = 64;
        device.sparseTile.tileHeight = 64;
    }
    SparseTexture* Make(int width, int height, TextureFormat format = 4, int mips = -1)
    {
        SparseTexture* texture = CreateObject<SparseTexture>();
        // This has to be EXPECT, because ASSERT returns without a value and cannot be used in a
        // function that returns one.
        EXPECT_TRUE(texture->Create(width, height, format, mips, false));
        return texture;
    }
};

TEST_F(SparseTextureTest, CreationChecksSizesFormatsAndSupport)
{
    struct Case
    {
        int width, height, format;
        bool sparse;
        const char* message; // null = accepted
    };
    // 16384 passes and 16385 fails, so the limit is inclusive. Each refused row breaks one rule
    // only, so its message shows which check fired.
    const Case cases[] = {
        {16384, 16, 4, true, nullptr},
        {16385, 16, 4, true, "SparseTexture has out of range width / height"},
        {16, 0, 4, true, "SparseTexture has out of range width / height"},
        {16, 16, 39, true, "Invalid texture format for SparseTexture"},
        {16, 16, 4, false, "Sparse textures are not supported"},
        {16, 16, 10, true, "SparseTexture format is not supported on this platform"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.message == nullptr ? "accepted" : c.message);
        GetGraphicsCaps().supportsSparseTextures = c.sparse;
        SparseTexture* texture = CreateObject<SparseTexture>();
        LogCapture log;
        EXPECT_EQ(c.message == nullptr, texture->Create(c.width, c.height, c.format, -1, false));
        EXPECT_EQ(c.message == nullptr, texture->IsCreated());
        if (c.message != nullptr)
        {
            EXPECT_EQ(1, log.CountMessages(c.message, kLogTypeError)) << log.ConsoleText();
        }
    }

    // The rows above overwrite the flag, so it is set again here whatever the last row left.
    GetGraphicsCaps().supportsSparseTextures = 1;
    // 256 halves eight times to reach 1, which makes 9 levels. -1 asks for all of them, 0 is
    // raised to 1, 99 is cut to 9 and 4 is kept.
    const int mips[][2] = {{-1, 9}, {0, 1}, {99, 9}, {4, 4}};
    for (const auto& m : mips)
    {
        SparseTexture* texture = Make(256, 256, 4, m[0]);
        EXPECT_EQ(m[1], texture->GetMipCount()) << m[0];
        EXPECT_EQ(64, texture->GetTileWidth());
        EXPECT_EQ(1, texture->GetStoredColorSpace());
    }
    ASSERT_FALSE(device.sparseCreates.empty());
    // Element 0 is skipped; the next four are the 256x256 size, then the format and the level
    // count, both 4, of the last texture made in the loop.
    EXPECT_EQ((std::vector<int>{256, 256, 4, 4}),
              std::vector<int>(device.sparseCreates.back().begin() + 1, device.sparseCreates.back().begin() + 5));

    // Unloaded from the device: not created, the device texture deleted.
    SparseTexture* texture = Make(32, 32);
    // Drops the earlier records, so the one deletion counted below comes from the unload.
    device.Clear();
    texture->UnloadFromGpu(true);
    EXPECT_FALSE(texture->IsCreated());
    EXPECT_EQ(1u, device.deleted.size());
}

TEST_F(SparseTextureTest, TileIndicesAndLevelsAreChecked)
{
    device.sparseTile.tileWidth = 128;
    // 300 texels in tiles of 128 take three columns, the last one partly used, so X index 2 is the
    // highest valid one and 3 is refused.
    SparseTexture* texture = Make(300, 64);
    LogCapture log;
    // Level 5 is only 9 texels wide, less than one tile, yet index 2 still passes: the range
    // checked is that of level 0, whichever level is named.
    for (int mip : {0, 5})
    {
        EXPECT_TRUE(texture->ValidateTileUpload(2, 0, mip));
        EXPECT_FALSE(texture->ValidateTileUpload(3, 0, mip));
    }
    EXPECT_EQ(2, log.CountMessages("Invalid tile X index for sparse texture tile upload", kLogTypeError));
    // Script ints near the limit do not wrap into range.
    EXPECT_FALSE(texture->ValidateTileUpload(INT_MAX, 0, 0));
    EXPECT_FALSE(texture->ValidateTileUpload(0, INT_MAX, 0));
    EXPECT_FALSE(texture->ValidateTileUpload(-1, 0, 0));
    // Only the call with INT_MAX as Y logs this; the two bad X values fail under the X message.
    EXPECT_EQ(1, log.CountMessages("Invalid tile Y index for sparse texture tile upload", kLogTypeError));
    // Levels run from 0 to the count less one, so the count itself is the first value refused at
    // the top.
    EXPECT_FALSE(texture->ValidateTileUpload(0, 0, texture->GetMipCount()));
    EXPECT_FALSE(texture->ValidateTileUpload(0, 0, -1));
    EXPECT_EQ(2, log.CountMessages("Invalid mip level for sparse texture tile upload", kLogTypeError));

    SparseTexture* fresh = CreateObject<SparseTexture>();
    EXPECT_FALSE(fresh->ValidateTileUpload(0, 0, 0));
    EXPECT_EQ(1, log.CountMessages("Uploading sparse texture tile before the texture is initialized!", kLogTypeError));
    // Without device support: refused silently.
    GetGraphicsCaps().supportsSparseTextures = 0;
    // The texture and indices are valid, so missing support is the only reason to refuse; the old
    // messages are cleared so that an empty list proves the silence.
    log.messages.clear();
    EXPECT_FALSE(texture->ValidateTileUpload(0, 0, 0));
    EXPECT_TRUE(log.messages.empty());
}

TEST_F(SparseTextureTest, TileUploadsSizeConvertAndUnload)
{
    SparseTexture* texture = Make(256, 256);
    LogCapture log;
    // Mip 8 is 1x1: one colour is enough.
    const ColorRGBA32 one(1, 2, 3, 4);
    texture->UpdateTile(0, 0, 8, &one, 1);
    ASSERT_EQ(1u, device.tileUploads.size());
    // The last two entries are both 4, the bytes of one texel. A full tile 64 texels wide gives 64
    // * 4 = 256 in the last place, as in the unload below.
    EXPECT_EQ((std::vector<int>{0, 0, 8, 1, 4, 4}), device.tileUploads[0]);

    std::vector<ColorRGBA32> colors(64 * 64, ColorRGBA32(10, 20, 30, 40));
    // A full tile needs 64 * 64 = 4096 colours, or 16384 bytes in the raw call, and both calls
    // pass exactly one too few.
    texture->UpdateTile(1, 1, 0, colors.data(), int(colors.size()) - 1);
    EXPECT_EQ(1, log.CountMessages("Not enough data passed for sparse texture tile upload", kLogTypeError));
    texture->UpdateTileRaw(1, 1, 0, reinterpret_cast<const UInt8*>(colors.data()), 64 * 64 * 4 - 1);
    EXPECT_EQ(2, log.CountMessages("Not enough data passed for sparse texture tile upload", kLogTypeError));
    // Still the single upload from level 8: both short calls stopped before the device.
    EXPECT_EQ(1u, device.tileUploads.size());

    // No colours, or no bytes, unload the tile.
    texture->UpdateTile(2, 3, 1, nullptr, 0);
    texture->UpdateTileRaw(2, 3, 1, nullptr, 0);
    ASSERT_EQ(3u, device.tileUploads.size());
    // Level 1 is 128x128 and so has 2x2 tiles, but tile 2, 3 is accepted because it lies within
    // the 4x4 tiles of level 0.
    EXPECT_EQ((std::vector<int>{2, 3, 1, 0, 0, 256}), device.tileUploads[1]);
    EXPECT_EQ(device.tileUploads[1], device.tileUploads[2]);

    // ARGB32 receives the colours reordered.
    SparseTexture* argb = Make(256, 256, 5);
    device.Clear();
    argb->UpdateTile(0, 0, 8, &one, 1);
    ASSERT_EQ(1u, device.tileUploads.size());
    // Alpha moves to the front: the colour (1, 2, 3, 4) leaves as the bytes 4, 1, 2, 3.
    EXPECT_EQ((std::vector<UInt8>{4, 1, 2, 3}), device.tileBytes);

    SparseTexture* dxt = Make(256, 256, 34);
    device.Clear();
    // The colour count would fill an uncompressed tile, so the refusal comes from the format and
    // not from a lack of data.
    dxt->UpdateTile(0, 0, 0, colors.data(), int(colors.size()));
    EXPECT_EQ(1, log.CountMessages("Can't upload color data into a compressed sparse texture", kLogTypeError));
    EXPECT_TRUE(device.tileUploads.empty());
}
} // namespace sparse_texture_tests
