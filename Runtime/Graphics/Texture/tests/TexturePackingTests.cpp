#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "Runtime/Graphics/Image/ColorRGBA32.h"
#include "Runtime/Graphics/Image/SharedTextureData.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Graphics/Texture/TexturePacking.h"
#include "Runtime/Graphics/Texture/tests/TextureTestSupport.h"
#include "tests/support/LogCapture.h"

namespace texture_packing_tests
{
class TexturePackingTest : public TextureTest
{
protected:
    Texture2D* Make(int width, int height, TextureFormat format = kTexFormatRGBA32, bool mips = false)
    {
        Texture2D* texture = CreateObject<Texture2D>();
        EXPECT_TRUE(texture->InitTexture(width, height, format, mips ? Texture2D::kMipmapMask : 0, 1, -1, 0));
        return texture;
    }
    Texture2D* Solid(int width, int height, ColorRGBA32 color)
    {
        Texture2D* texture = Make(width, height);
        std::vector<ColorRGBA32> pixels(size_t(width) * height, color);
        texture->SetAllPixels32(0, pixels.data(), int(pixels.size()));
        return texture;
    }
    // A block texture whose every block holds the byte pattern value.
    Texture2D* Blocks(int width, int height, TextureFormat format, UInt8 value, bool mips = false)
    {
        Texture2D* texture = Make(width, height, format, mips);
        SharedTextureData* data = texture->GetTextureData();
        std::memset(data->GetData(), value, size_t(data->GetImageSize()));
        return texture;
    }
};

TEST_F(TexturePackingTest, NodeInsertSplitsFitsAndDropsPaddingAtTheFarEdges)
{
    // A node that exactly holds the rectangle is the leaf; the next one fails.
    {
        PackingNode root(0, 0, 100, 100, PackingNode::kAllEdges);
        float w = 100, h = 100;
        EXPECT_EQ(&root, root.Insert(w, h, false, false, 0, 0));
        w = h = 1;
        EXPECT_EQ(nullptr, root.Insert(w, h, false, false, 0, 0));
    }
    // Fitting scales down to the spanning node with the aspect kept.
    {
        PackingNode root(0, 0, 64, 64, PackingNode::kAllEdges);
        float w = 128, h = 32;
        PackingNode* leaf = root.Insert(w, h, false, true, 0, 0);
        ASSERT_NE(nullptr, leaf);
        EXPECT_FLOAT_EQ(64, w);
        EXPECT_FLOAT_EQ(16, h);
        EXPECT_FLOAT_EQ(0, leaf->x);
        EXPECT_FLOAT_EQ(0, leaf->y);
        // The split children carry the edges they touch.
        ASSERT_NE(nullptr, root.left);
        EXPECT_EQ(PackingNode::kEdgeLeft | PackingNode::kEdgeRight | PackingNode::kEdgeBottom, root.left->edges);
        EXPECT_EQ(PackingNode::kEdgeLeft | PackingNode::kEdgeRight | PackingNode::kEdgeTop, root.right->edges);
    }
    // Padding that does not fit is dropped only at the right and top edges.
    struct Case
    {
        int edges;
        bool accepted;
    } cases[] = {
        {PackingNode::kAllEdges, true},
        {PackingNode::kEdgeLeft | PackingNode::kEdgeBottom, false},
        {PackingNode::kEdgeRight | PackingNode::kEdgeBottom, false},
        {PackingNode::kEdgeLeft | PackingNode::kEdgeTop, false},
    };
    for (const Case& c : cases)
    {
        PackingNode node(0, 0, 10, 10, c.edges);
        float w = 10, h = 10;
        EXPECT_EQ(c.accepted, node.Insert(w, h, false, false, 2, 2) != nullptr) << c.edges;
    }
    // Aligned splits land on multiples of 4.
    {
        PackingNode root(0, 0, 32, 32, PackingNode::kAllEdges);
        float w = 5, h = 5;
        ASSERT_NE(nullptr, root.Insert(w, h, true, false, 0, 0));
        PackingNode* second = root.Insert(w, h, true, false, 0, 0);
        ASSERT_NE(nullptr, second);
        EXPECT_FLOAT_EQ(8, second->x + second->y);
    }
    // An aligned split that would keep the whole node takes the node instead
    // of recursing for ever.
    {
        PackingNode root(0, 0, 8, 8, PackingNode::kAllEdges);
        float w = 3, h = 3;
        EXPECT_EQ(&root, root.Insert(w, h, true, false, 2, 2));
    }
}

TEST_F(TexturePackingTest, PackRectsFillsBinsInOrder)
{
    dynamic_array<Vector2f> sizes, positions;
    dynamic_array<int> bins;
    int count = -1;

    EXPECT_TRUE(PackRects(sizes, 64, 64, positions, bins, count, nullptr, 0));
    EXPECT_EQ(0, count);
    sizes.push_back(Vector2f(8, 8));
    for (float bad : {-1.0f})
    {
        EXPECT_FALSE(PackRects(sizes, 64, 64, positions, bins, count, nullptr, bad));
        EXPECT_EQ(0, count);
        EXPECT_FALSE(PackRects(sizes, bad, 64, positions, bins, count, nullptr, 0));
        EXPECT_FALSE(PackRects(sizes, 64, bad, positions, bins, count, nullptr, 0));
    }

    // Larger than the bin: scaled to it and the size written back.
    sizes.clear();
    sizes.push_back(Vector2f(128, 32));
    ASSERT_TRUE(PackRects(sizes, 64, 64, positions, bins, count, nullptr, 0));
    EXPECT_EQ(1, count);
    EXPECT_EQ(Vector2f(64, 16), sizes[0]);
    EXPECT_EQ(Vector2f(0, 0), positions[0]);

    // Four 40 x 40 take a 64 x 64 bin each; a 20 x 20 goes back to the first.
    sizes.clear();
    for (int i = 0; i < 4; ++i)
        sizes.push_back(Vector2f(40, 40));
    sizes.push_back(Vector2f(20, 20));
    ASSERT_TRUE(PackRects(sizes, 64, 64, positions, bins, count, nullptr, 0));
    EXPECT_EQ(4, count);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(i, bins[i]);
    EXPECT_EQ(0, bins[4]);

    // A gap that fits only without its padding is taken at the far edge.
    sizes.clear();
    sizes.push_back(Vector2f(30, 30));
    sizes.push_back(Vector2f(30, 30));
    ASSERT_TRUE(PackRects(sizes, 64, 64, positions, bins, count, nullptr, 3));
    EXPECT_EQ(1, count);
    EXPECT_EQ(Vector2f(33, 0), positions[1]);
    sizes[0] = sizes[1] = Vector2f(30, 30);
    ASSERT_TRUE(PackRects(sizes, 64, 64, positions, bins, count, nullptr, 5));
    EXPECT_EQ(2, count);

    // A set cancel byte stops before anything is placed.
    const UInt8 cancel = 1;
    EXPECT_FALSE(PackRects(sizes, 64, 64, positions, bins, count, &cancel, 0));
    EXPECT_EQ(0, count);

    // A size that is not a number fits no bin; packing stops instead of
    // opening bins for ever.
    for (float bad : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()})
    {
        sizes.clear();
        sizes.push_back(Vector2f(bad, 4));
        EXPECT_FALSE(PackRects(sizes, 64, 64, positions, bins, count, nullptr, 0));
        EXPECT_EQ(0, count);
    }
}

TEST_F(TexturePackingTest, AtlasSizeRectanglesRepeatsAndNulls)
{
    Texture2D* atlas = Make(4, 4);
    Texture2D* big = Make(300, 200);
    Texture2D* inputs[] = {big, nullptr, big};
    Rectf rects[3];
    ASSERT_TRUE(PackTextures(*atlas, 1024, inputs, 3, rects, 0, false, false));
    EXPECT_EQ(512, atlas->GetDataWidth());
    EXPECT_EQ(256, atlas->GetDataHeight());
    EXPECT_EQ(kTexFormatARGB32, atlas->GetTextureFormat());
    EXPECT_EQ(Rectf(0, 0, 300.0f / 512, 200.0f / 256), rects[0]);
    EXPECT_EQ(Rectf(0, 0, 0, 0), rects[1]);
    EXPECT_EQ(rects[0], rects[2]);

    // Wider than the limit: halved until it fits (2500 -> 625).
    Texture2D* wide = Make(2500, 8);
    Texture2D* one[] = {wide};
    ASSERT_TRUE(PackTextures(*atlas, 1024, one, 1, rects, 0, false, false));
    EXPECT_EQ(1024, atlas->GetDataWidth());
    EXPECT_FLOAT_EQ(625.0f / 1024, rects[0].width);

    // The device's maximum caps the requested one.
    GetGraphicsCaps().maxTextureSize = 256;
    ASSERT_TRUE(PackTextures(*atlas, 2048, inputs, 1, rects, 0, false, false));
    EXPECT_EQ(256, atlas->GetDataWidth());
    EXPECT_FLOAT_EQ(150.0f / 256, rects[0].width);

    // Too many for the limit: shrunk by 3/4 until they fit...
    Texture2D* a = Make(8, 8);
    Texture2D* b = Make(8, 8);
    Texture2D* two[] = {a, b};
    ASSERT_TRUE(PackTextures(*atlas, 8, two, 2, rects, 0, false, false));
    EXPECT_EQ(8, atlas->GetDataWidth());
    EXPECT_FLOAT_EQ(4.0f / 8, rects[0].width);
    // ... but 4 x 4 ones never shrink: five of them fail quietly.
    Texture2D* five[5];
    for (Texture2D*& t : five)
        t = Make(4, 4);
    LogCapture log;
    EXPECT_FALSE(PackTextures(*atlas, 8, five, 5, rects, 0, false, false));
    EXPECT_TRUE(log.messages.empty());
    // A negative gap would let textures overlap.
    EXPECT_FALSE(PackTextures(*atlas, 1024, two, 2, rects, -1, false, false));
}

TEST_F(TexturePackingTest, FloatSourceShrunkIntoTheByteAtlasKeepsItsColour)
{
    // Two 8 x 8 textures in an 8 x 8 atlas shrink to 4 x 4 each: the float
    // one is scaled as floats, then converted to the atlas's bytes.
    Texture2D* floats = Make(8, 8, kTexFormatRGBAFloat);
    const std::vector<ColorRGBA> colour(64, ColorRGBA(1.0f, 0.5f, 0.25f, 1.0f));
    floats->SetPixels(0, 0, 8, 8, 64, colour.data(), 0, 0);
    Texture2D* blue = Solid(8, 8, ColorRGBA32(0, 0, 255, 255));
    Texture2D* atlas = Make(1, 1);
    Texture2D* inputs[] = {floats, blue};
    Rectf rects[2];
    ASSERT_TRUE(PackTextures(*atlas, 8, inputs, 2, rects, 0, false, false));
    ASSERT_EQ(kTexFormatARGB32, atlas->GetTextureFormat());
    const int w = atlas->GetDataWidth(), h = atlas->GetDataHeight();
    ASSERT_EQ(8, w);
    ASSERT_FLOAT_EQ(0.5f, rects[0].width);
    std::vector<ColorRGBA32> pixels(size_t(w) * h);
    ASSERT_TRUE(atlas->GetPixels32(0, pixels.data(), int(pixels.size())));
    const int x0 = int(std::lround(rects[0].x * w)), y0 = int(std::lround(rects[0].y * h));
    for (int y = y0; y < y0 + 4; ++y)
        for (int x = x0; x < x0 + 4; ++x)
        {
            const ColorRGBA32 p = pixels[size_t(y) * w + x];
            EXPECT_EQ(255, p.r) << x << "," << y;
            EXPECT_NEAR(128, p.g, 1) << x << "," << y;
            EXPECT_NEAR(64, p.b, 1) << x << "," << y;
            EXPECT_EQ(255, p.a) << x << "," << y;
        }
}

TEST_F(TexturePackingTest, AtlasAmongItsOwnInputsIsRefusedUntouched)
{
    Texture2D* atlas = Solid(4, 4, ColorRGBA32(10, 20, 30, 255));
    Texture2D* other = Solid(2, 2, ColorRGBA32(0, 255, 0, 255));
    Texture2D* inputs[] = {other, atlas};
    Rectf rects[2];
    LogCapture log;
    EXPECT_FALSE(PackTextures(*atlas, 64, inputs, 2, rects, 0, true, false));
    EXPECT_EQ(1, log.CountMessages("Texture atlas cannot be one of the textures packed into it", kLogTypeError));
    ASSERT_EQ(4, atlas->GetDataWidth());
    std::vector<ColorRGBA32> pixels(16);
    ASSERT_TRUE(atlas->GetPixels32(0, pixels.data(), 16));
    EXPECT_EQ(ColorRGBA32(10, 20, 30, 255).AsUInt32(), pixels[5].AsUInt32());
}

TEST_F(TexturePackingTest, PixelsLandInTheirRectanglesAndMipsAreRebuilt)
{
    Texture2D* red = Solid(4, 4, ColorRGBA32(255, 0, 0, 255));
    Texture2D* green = Solid(2, 2, ColorRGBA32(0, 255, 0, 255));
    Texture2D* atlas = Make(1, 1);
    Texture2D* inputs[] = {red, green};
    Rectf rects[2];
    ASSERT_TRUE(PackTextures(*atlas, 64, inputs, 2, rects, 1, true, false));
    const int w = atlas->GetDataWidth(), h = atlas->GetDataHeight();
    const ColorRGBA32 expected[] = {ColorRGBA32(255, 0, 0, 255), ColorRGBA32(0, 255, 0, 255)};
    const int sizes[] = {4, 2};
    std::vector<ColorRGBA32> pixels(size_t(w) * h);
    ASSERT_TRUE(atlas->GetPixels32(0, pixels.data(), int(pixels.size())));
    int covered = 0;
    for (int i = 0; i < 2; ++i)
    {
        const int x0 = int(std::lround(rects[i].x * w)), y0 = int(std::lround(rects[i].y * h));
        EXPECT_EQ(sizes[i], int(std::lround(rects[i].width * w)));
        for (int y = y0; y < y0 + sizes[i]; ++y)
            for (int x = x0; x < x0 + sizes[i]; ++x, ++covered)
                EXPECT_EQ(expected[i].AsUInt32(), pixels[size_t(y) * w + x].AsUInt32()) << i << " " << x << "," << y;
    }
    // Everything outside the two rectangles is cleared.
    int cleared = 0;
    for (const ColorRGBA32& p : pixels)
        cleared += p.AsUInt32() == 0;
    EXPECT_EQ(w * h - covered, cleared);
    EXPECT_TRUE(atlas->IsReadable());

    // Mipped sources make a mipped atlas whose levels are rebuilt.
    Texture2D* mipped = Make(8, 8, kTexFormatRGBA32, true);
    std::vector<ColorRGBA32> blue(64, ColorRGBA32(0, 0, 255, 255));
    mipped->SetAllPixels32(0, blue.data(), 64);
    Texture2D* one[] = {mipped};
    ASSERT_TRUE(PackTextures(*atlas, 64, one, 1, rects, 0, true, false));
    ASSERT_TRUE(atlas->HasMipMap());
    std::vector<ColorRGBA32> level1(16);
    ASSERT_TRUE(atlas->GetPixels32(1, level1.data(), 16));
    EXPECT_EQ(ColorRGBA32(0, 0, 255, 255).AsUInt32(), level1[0].AsUInt32());
    ASSERT_TRUE(PackTextures(*atlas, 64, one, 1, rects, 0, true, true));
    EXPECT_FALSE(atlas->IsReadable());
}

TEST_F(TexturePackingTest, BlockCompressedSourcesMakeABlockAtlas)
{
    Texture2D* dxt1 = Blocks(8, 8, kTexFormatDXT1, 0x11);
    Texture2D* dxt5 = Blocks(8, 8, kTexFormatDXT5, 0x55);
    Texture2D* atlas = Make(1, 1);
    Rectf rects[3];
    Texture2D* mixed[] = {dxt1, dxt5};
    ASSERT_TRUE(PackTextures(*atlas, 64, mixed, 2, rects, 1, false, false));
    ASSERT_EQ(kTexFormatDXT5, atlas->GetTextureFormat());
    const int w = atlas->GetDataWidth(), h = atlas->GetDataHeight();
    const UInt8* data = atlas->GetTextureData()->GetData();
    for (int i = 0; i < 2; ++i)
    {
        const int x = int(std::lround(rects[i].x * w)), y = int(std::lround(rects[i].y * h));
        EXPECT_EQ(0, x % 4);
        EXPECT_EQ(0, y % 4);
        const UInt8* block = data + (size_t(y / 4) * (w / 4) + x / 4) * 16;
        if (i == 0)
        {
            // DXT1 widened: opaque alpha block, then the colour block.
            EXPECT_EQ(0xFF, block[0]);
            EXPECT_EQ(0x11, block[8]);
        }
        else
        {
            EXPECT_EQ(0x55, block[0]);
            EXPECT_EQ(0x55, block[15]);
        }
    }

    Texture2D* dxt1Only[] = {dxt1, Blocks(4, 4, kTexFormatDXT1, 0x22)};
    ASSERT_TRUE(PackTextures(*atlas, 64, dxt1Only, 2, rects, 0, false, false));
    EXPECT_EQ(kTexFormatDXT1, atlas->GetTextureFormat());

    Texture2D* withRGBA[] = {dxt1, dxt5, Make(4, 4)};
    ASSERT_TRUE(PackTextures(*atlas, 64, withRGBA, 3, rects, 0, false, false));
    EXPECT_EQ(kTexFormatARGB32, atlas->GetTextureFormat());

    // Mip levels are copied block by block while the leaf keeps 8 pixels
    // and the position stays on whole blocks: levels 0-2 of 16 x 16 sources
    // in a 32 x 16 atlas, level 3 left clear.
    Texture2D* mippedA = Blocks(16, 16, kTexFormatDXT1, 0x11, true);
    Texture2D* mippedB = Blocks(16, 16, kTexFormatDXT1, 0x22, true);
    Texture2D* mipped[] = {mippedA, mippedB};
    ASSERT_TRUE(PackTextures(*atlas, 64, mipped, 2, rects, 0, false, false));
    ASSERT_EQ(32, atlas->GetDataWidth());
    ASSERT_EQ(16, atlas->GetDataHeight());
    ASSERT_TRUE(atlas->HasMipMap());
    const UInt8* chain = atlas->GetTextureData()->GetData();
    const bool aFirst = rects[0].x == 0.0f;
    const UInt8 left = aFirst ? 0x11 : 0x22, right = aFirst ? 0x22 : 0x11;
    // Level 1 (16 x 8: 4 x 2 blocks) at byte 256, level 2 (8 x 4: 2 blocks)
    // at 320, level 3 at 336.
    EXPECT_EQ(left, chain[256]);
    EXPECT_EQ(right, chain[256 + 2 * 8]);
    EXPECT_EQ(left, chain[320]);
    EXPECT_EQ(right, chain[328]);
    EXPECT_EQ(0, chain[336]);

    // A block source without pixel data is reported by name and skipped.
    Texture2D* empty = Make(8, 8, kTexFormatDXT1);
    empty->SetName("NoPixels");
    empty->DeleteGpuTextureAndData();
    Texture2D* withEmpty[] = {dxt1, empty};
    LogCapture log;
    ASSERT_TRUE(PackTextures(*atlas, 64, withEmpty, 2, rects, 0, false, false));
    EXPECT_EQ(1, log.CountMessages("Could not read texture data for texture 'NoPixels'. Make sure that Read/Write "
                                   "access is enabled in the texture importer advanced settings\n",
                                   kLogTypeError));
}
} // namespace texture_packing_tests
