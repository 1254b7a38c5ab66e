// Texture copies: every refused argument with its message and no device
// copy, then the copies that pass: the device call and the CPU pixels.

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "Runtime/Graphics/Image/MipChain.h"
#include "Runtime/Graphics/Texture/Cubemap.h"
#include "Runtime/Graphics/Texture/GraphicsCopyTexture.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Graphics/Texture/Texture2DArray.h"
#include "Runtime/Graphics/Texture/Texture3D.h"
#include "Runtime/Graphics/Texture/tests/TextureTestSupport.h"
#include "tests/support/LogCapture.h"

namespace graphics_copy_texture_tests
{
// Textures are filled with counting bytes from a chosen start, so comparing CPU memory shows
// exactly which bytes a copy moved. The device side is checked through device.copies, where each
// call is a list of ints that begins with its kind: 0 whole texture, 1 element, 2 region.
class CopyTextureTest : public TextureTest
{
protected:
    // A readable RGBA32 texture whose bytes count up from start.
    Texture2D* Make2D(int width, int height, bool mips, UInt8 start)
    {
        Texture2D* texture = CreateObject<Texture2D>();
        // The fill below covers the whole allocation, mip levels included. Two textures of one
        // size with starts 0 and 100 differ at every byte, so a missed byte cannot pass as copied.
        EXPECT_TRUE(texture->InitTexture(width, height, 4, mips ? Texture2D::kMipmapMask : 0, 1, -1, 0));
        Fill(texture->GetTextureData()->GetData(), texture->GetTextureData()->GetDataSize(), start);
        return texture;
    }
    Cubemap* MakeCube(int size, UInt8 start)
    {
        Cubemap* cube = CreateObject<Cubemap>();
        // Without mipmaps the data is just the six faces in a row, all filled in one run.
        EXPECT_TRUE(cube->InitTexture(size, size, 4, 0, 6, -1, 0));
        Fill(cube->GetTextureData()->GetData(), cube->GetTextureData()->GetDataSize(), start);
        return cube;
    }
    static void Fill(UInt8* data, size_t size, UInt8 start)
    {
        // Values wrap at 256: with start 200, byte 56 is 0 again.
        for (size_t i = 0; i < size; ++i)
            data[i] = UInt8(start + i);
    }
    // Points at the live CPU data, not at a copy. Tests that need the old bytes take a vector of
    // them first.
    static const UInt8* Bytes(Texture2D* texture) { return texture->GetTextureData()->GetData(); }
};

TEST_F(CopyTextureTest, RefusedCopiesNameTheirFaultAndCopyNothing)
{
    // The sizes and mip counts are picked so that each case reaches the check it names. For
    // example, a and flat are both 8 x 8 and differ only in their number of mips.
    Texture2D* a = Make2D(8, 8, true, 0);     // 4 mips
    Texture2D* b = Make2D(8, 8, true, 100);   // 4 mips
    Texture2D* flat = Make2D(8, 8, false, 0); // 1 mip
    Texture2D* small = Make2D(4, 4, true, 0); // 3 mips
    Cubemap* cube = MakeCube(8, 0);
    Texture2DArray* array = CreateObject<Texture2DArray>();
    ASSERT_TRUE(array->InitTexture(8, 8, 3, 4, false));
    // Many cases aim at b, so its bytes are kept to show at the end that no refused copy touched
    // them.
    std::vector<UInt8> before(Bytes(b), Bytes(b) + b->GetTextureData()->GetDataSize());

    struct Case
    {
        const char* message;
        std::function<bool()> copy;
        bool warning = false;
    };
    // Some cases break several rules and so fix the order of the checks. a and small differ in
    // size and in mip count (4 against 3), and the size is reported; a and cube differ in type and
    // in mip count, and the type is reported. The region cases miss by one: on level 1, 4 texels
    // wide, x 3 plus width 2 ends at 5, and in small, 4 texels high, y 3 plus height 2 does too.
    const Case cases[] = {
        {"Graphics.CopyTexture called with null source texture", [&] { return Graphics::CopyTextureFull(nullptr, b); }},
        {"Graphics.CopyTexture called with null destination texture",
         [&] { return Graphics::CopyTextureSlice(a, 0, 0, nullptr, 0, 0); }},
        {"Graphics.CopyTexture called with invalid source mip level (got 4, have 4 mips)",
         [&] { return Graphics::CopyTextureSlice(a, 0, 4, b, 0, 0); }},
        {"Graphics.CopyTexture called with invalid destination mip level (got -1, have 4 mips)",
         [&] { return Graphics::CopyTextureSlice(a, 0, 0, b, 0, -1); }},
        {"Graphics.CopyTexture called with invalid source element index (got 1, have 1 elements/layers)",
         [&] { return Graphics::CopyTextureSliceAllMips(a, 1, b, 0); }},
        {"Graphics.CopyTexture called with invalid destination element index (got 6, have 6 elements/layers)",
         [&] { return Graphics::CopyTextureRegion(a, 0, 0, 0, 0, 1, 1, cube, 6, 0, 0, 0); }},
        {"Graphics.CopyTexture called with identical source and destination element (srcElement 2, srcMip 0, "
         "dstElement 2, dstMip 0).",
         [&] { return Graphics::CopyTextureSlice(array, 2, 0, array, 2, 0); }},
        {"Graphics.CopyTexture called with mismatching texture types (src=2 dst=4)",
         [&] { return Graphics::CopyTextureFull(a, cube); }},
        {"Graphics.CopyTexture called with mismatching texture sizes (src 8x8x1 dst 4x4x1)",
         [&] { return Graphics::CopyTextureFull(a, small); }},
        {"Graphics.CopyTexture called with mismatching mip counts (src 4 dst 1)",
         [&] { return Graphics::CopyTextureFull(a, flat); }},
        {"Graphics.CopyTexture called with mismatching mip counts (src 4 dst 1)",
         [&] { return Graphics::CopyTextureSliceAllMips(a, 0, flat, 0); }},
        {"Graphics.CopyTexture(Texture, Texture) called with identical source and destination texture.",
         [&] { return Graphics::CopyTextureFull(a, a); }},
        {"Graphics.CopyTexture called with mismatching sizes (src 8x8 dst 4x4)",
         [&] { return Graphics::CopyTextureSlice(a, 0, 0, small, 0, 0); }},
        {"Graphics.CopyTexture called with negative region coordinate or size (srcX 0, srcY 0, srcWidth -1, "
         "srcHeight 2, dstX 0, dstY 0)",
         [&] { return Graphics::CopyTextureRegion(a, 0, 0, 0, 0, -1, 2, b, 0, 0, 0, 0); }},
        {"Graphics.CopyTexture called with region not fitting in source element (srcX 3, srcY 0, srcWidth 2, "
         "srcHeight 2, srcMip 1)",
         [&] { return Graphics::CopyTextureRegion(a, 0, 1, 3, 0, 2, 2, b, 0, 0, 0, 0); }},
        // A sum past INT_MAX must not wrap into range.
        {"Graphics.CopyTexture called with region not fitting in source element (srcX 2147483647, srcY 0, srcWidth "
         "2147483647, srcHeight 1, srcMip 0)",
         [&] { return Graphics::CopyTextureRegion(a, 0, 0, INT_MAX, 0, INT_MAX, 1, b, 0, 0, 0, 0); }},
        {"Graphics.CopyTexture called with region not fitting in destination element (dstX 0, dstY 3, srcWidth 2, "
         "srcHeight 2, dstMip 0)",
         [&] { return Graphics::CopyTextureRegion(a, 0, 0, 0, 0, 2, 2, small, 0, 0, 0, 3); }},
    };
    for (const Case& c : cases)
    {
        // Cleared for each case, so a device copy found below belongs to this case alone.
        device.Clear();
        LogCapture log;
        EXPECT_FALSE(c.copy()) << c.message;
        // The named error must be the only message: a refused copy stops at its first failed check
        // and logs no more.
        EXPECT_EQ(1, log.CountMessages(c.message, kLogTypeError)) << c.message << "\n" << log.ConsoleText();
        EXPECT_EQ(1u, log.messages.size()) << c.message;
        EXPECT_TRUE(device.copies.empty()) << c.message;
    }
    // Compared once after all cases, so a write by any one of them would show here.
    EXPECT_EQ(0, std::memcmp(before.data(), Bytes(b), before.size()));
}

TEST_F(CopyTextureTest, WholeCopiesMirrorEveryImageAndReachTheDevice)
{
    // Every face of a cube map is copied, not only the first.
    Cubemap* from = MakeCube(4, 7);
    Cubemap* to = MakeCube(4, 200);
    // Six faces of 4 * 4 * 4 = 64 bytes, 384 in all. Comparing just the first 64 would miss a copy
    // that stops after one face.
    const size_t size = size_t(from->GetTextureData()->GetImageSize()) * 6;
    LogCapture log;
    EXPECT_TRUE(Graphics::CopyTextureFull(from, to));
    EXPECT_EQ(0, std::memcmp(Bytes(from), Bytes(to), size));
    ASSERT_EQ(1u, device.copies.size());
    // The device gets a single whole-texture call with the two ids, not one call per face.
    EXPECT_EQ((std::vector<int>{0, int(from->GetTextureID().m_ID), int(to->GetTextureID().m_ID)}), device.copies[0]);

    // Same sizes but formats of different pixel size: refused before the
    // device is asked.
    Texture2D* rgba = Make2D(4, 4, false, 0);
    Texture2D* alpha = CreateObject<Texture2D>();
    // Format 1 takes one byte per pixel: 4 x 4 is 16 bytes against 64 for RGBA32. Type, size and
    // mip count all match, so only the data size is left to refuse the copy.
    ASSERT_TRUE(alpha->InitTexture(4, 4, 1, 0, 1, -1, 0));
    device.Clear();
    EXPECT_FALSE(Graphics::CopyTextureFull(rgba, alpha));
    EXPECT_EQ(1, log.CountMessages("Graphics.CopyTexture called with mismatching texture data sizes, perhaps formats "
                                   "are incompatible? (srcsize=64 dstsize=16)",
                                   kLogTypeError));
    EXPECT_TRUE(device.copies.empty());
}

TEST_F(CopyTextureTest, SliceAndRegionCopiesMoveTheirLevelAndRectangle)
{
    Texture2D* from = Make2D(8, 8, true, 0);
    Texture2D* to = Make2D(8, 8, true, 100);
    // The size of the first n levels is also the offset of level n: 256 for level 1 and 256 + 64 =
    // 320 for level 2.
    const UInt64 level1 = GetMipChainByteSize(8, 8, 4, 1); // bytes of level 0
    const UInt64 level2 = GetMipChainByteSize(8, 8, 4, 2);
    std::vector<UInt8> before(Bytes(to), Bytes(to) + to->GetTextureData()->GetDataSize());
    LogCapture log;

    // One level: only that level's bytes change.
    EXPECT_TRUE(Graphics::CopyTextureSlice(from, 0, 1, to, 0, 1));
    // The 64 bytes from 256 to 319 match the source. The next two checks cover the 256 bytes
    // before them and the 20 bytes of levels 2 and 3 after them.
    EXPECT_EQ(0, std::memcmp(Bytes(from) + level1, Bytes(to) + level1, size_t(level2 - level1)));
    EXPECT_EQ(0, std::memcmp(before.data(), Bytes(to), size_t(level1)));
    EXPECT_EQ(0, std::memcmp(before.data() + level2, Bytes(to) + level2, before.size() - size_t(level2)));
    ASSERT_EQ(1u, device.copies.size());
    // An element copy records the source id, element and mip, and further on the same for the
    // destination.
    EXPECT_EQ((std::vector<int>{1, int(from->GetTextureID().m_ID), 0, 1, 4, int(to->GetTextureID().m_ID), 0, 1, 4}),
              device.copies[0]);

    // All mips: one element copy per level.
    device.Clear();
    EXPECT_TRUE(Graphics::CopyTextureSliceAllMips(from, 0, to, 0));
    ASSERT_EQ(4u, device.copies.size());
    // Index 3 of an element record is the source mip, so this checks that levels are copied in
    // order from 0 to 3.
    for (int mip = 0; mip < 4; ++mip)
        EXPECT_EQ(mip, device.copies[size_t(mip)][3]);
    // All four levels together: 256 + 64 + 16 + 4 = 340 bytes.
    EXPECT_EQ(0, std::memcmp(Bytes(from), Bytes(to), size_t(GetMipChainByteSize(8, 8, 4, 4))));

    // A 2x1 rectangle of level 0 from (5, 6) lands at (1, 2); the pixels
    // around it stay.
    Texture2D* region = Make2D(8, 8, true, 100);
    // Only level 0 is kept, 8 * 8 * 4 = 256 bytes, since the loop below looks at no other level.
    std::vector<UInt8> old(Bytes(region), Bytes(region) + 256);
    device.Clear();
    EXPECT_TRUE(Graphics::CopyTextureRegion(from, 0, 0, 5, 6, 2, 1, region, 0, 0, 1, 2));
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
        {
            const size_t at = size_t(y * 8 + x) * 4;
            const bool inside = y == 2 && (x == 1 || x == 2);
            // Destination x 1 and 2 on row 2 take source x 5 and 6 on row 6. Pixel (1, 2) at byte
            // 68, for instance, must equal source pixel 6 * 8 + 5 = 53 at byte 212. The other 62
            // pixels must keep their old bytes.
            const UInt8* expected = inside ? Bytes(from) + size_t(6 * 8 + 5 + (x - 1)) * 4 : old.data() + at;
            EXPECT_EQ(0, std::memcmp(expected, Bytes(region) + at, 4)) << x << "," << y;
        }
    ASSERT_EQ(1u, device.copies.size());
    // A region record adds the source x, y, width and height after the source part and ends with
    // the destination x and y. The size is given once, as both sides share it.
    EXPECT_EQ((std::vector<int>{2, int(from->GetTextureID().m_ID), 0, 0, 4, 5, 6, 2, 1,
                                int(region->GetTextureID().m_ID), 0, 0, 4, 1, 2}),
              device.copies[0]);
    // One capture spans the whole test, so none of the three kinds of copy may log anything.
    EXPECT_TRUE(log.messages.empty()) << log.ConsoleText();
}

TEST_F(CopyTextureTest, VolumeLevelsHoldEveryDepthSlice)
{
    // 4x4x4 RGBA32 with mips: level 0 is 256 bytes, level 1 (2x2x2) 32.
    Texture3D* volumes[2];
    for (int v = 0; v < 2; ++v)
    {
        volumes[v] = CreateObject<Texture3D>();
        ASSERT_TRUE(volumes[v]->InitTexture(4, 4, 4, 4, true));
        // Starts 0 and 100 keep the two volumes different at every byte.
        Fill(volumes[v]->GetWritableData(), size_t(volumes[v]->GetDataSize()), UInt8(v * 100));
    }
    // These pointers are read after the copies too, so the copies are expected to write into the
    // existing buffers.
    const UInt8* from = volumes[0]->GetWritableData();
    const UInt8* to = volumes[1]->GetWritableData();
    const size_t total = size_t(volumes[1]->GetDataSize());
    std::vector<UInt8> before(to, to + total);
    LogCapture log;

    // Element 0 stands for the whole volume level. Level 1 has two depth slices of 16 bytes, and a
    // copy of just the first would leave the second half of the 32 bytes unchanged.
    EXPECT_TRUE(Graphics::CopyTextureSlice(volumes[0], 0, 1, volumes[1], 0, 1));
    EXPECT_EQ(0, std::memcmp(from + 256, to + 256, 32));
    EXPECT_EQ(0, std::memcmp(before.data(), to, 256));
    // The volume is 256 + 32 + 4 = 292 bytes, so this checks the 4 bytes of level 2.
    EXPECT_EQ(0, std::memcmp(before.data() + 288, to + 288, total - 288));

    // A region of level 2 (1x1x1) sits after both earlier levels.
    Fill(volumes[1]->GetWritableData(), total, 100);
    EXPECT_TRUE(Graphics::CopyTextureRegion(volumes[0], 0, 2, 0, 0, 1, 1, volumes[1], 0, 2, 0, 0));
    // Level 2 starts at 256 + 32 = 288 and is a single 4 byte texel. An offset that counted one
    // slice per level would land inside earlier data, which the next check would catch.
    EXPECT_EQ(0, std::memcmp(from + 288, to + 288, 4));
    EXPECT_EQ(0, std::memcmp(before.data(), to, 288));
    EXPECT_TRUE(log.messages.empty()) << log.ConsoleText();
}

TEST_F(CopyTextureTest, RegionsOfCompressedTexturesWarnAndCopyOnlyOnTheDevice)
{
    Texture2D* from = CreateObject<Texture2D>();
    ASSERT_TRUE(from->InitTexture(8, 8, 10, 0, 1, -1, 0));
    Texture2D* to = CreateObject<Texture2D>();
    ASSERT_TRUE(to->InitTexture(8, 8, 10, 0, 1, -1, 0));
    // The destination gets a known pattern, so a CPU copy of the region would show up against it.
    Fill(to->GetTextureData()->GetData(), to->GetTextureData()->GetDataSize(), 1);
    std::vector<UInt8> before(Bytes(to), Bytes(to) + to->GetTextureData()->GetDataSize());
    LogCapture log;
    // The region is exactly one 4 x 4 block, and the call still returns true: the warnings do not
    // stop the device copy.
    EXPECT_TRUE(Graphics::CopyTextureRegion(from, 0, 0, 0, 0, 4, 4, to, 0, 0, 4, 4));
    // Source and destination are both readable and compressed, and each brings its own warning.
    EXPECT_EQ(1, log.CountMessages("Graphics.CopyTexture with a region will not copy readable texture data for "
                                   "compressed formats (source texture format 10)",
                                   kLogTypeWarning));
    EXPECT_EQ(1, log.CountMessages("Graphics.CopyTexture with a region will not copy readable texture data for "
                                   "compressed formats (destination texture format 10)",
                                   kLogTypeWarning));
    // After such a copy the CPU bytes of the destination are still the old ones and no longer
    // follow what the device was told to copy.
    EXPECT_EQ(0, std::memcmp(before.data(), Bytes(to), before.size()));
    EXPECT_EQ(1u, device.copies.size());
}
} // namespace graphics_copy_texture_tests
