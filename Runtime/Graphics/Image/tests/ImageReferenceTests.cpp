/*
 * These tests pin down when an image or reference exposes pixels and what clipping, blitting,
 * clearing, flipping, padding and reformatting do to them. Images own their buffer, while a
 * reference is a view over bytes held elsewhere, so clips are checked by pointer into the parent.
 * A null data pointer is the shared sign for "no usable pixels", and the operations tried on such
 * a reference must tolerate it. Most checks read raw bytes, so the expected values depend on each
 * format's channel order and row stride.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "Runtime/Graphics/Image/ColorRGBA32.h"
#include "Runtime/Graphics/Image/ImageReference.h"

TEST(ImageReference, DataOnlyForAddressableFormatsAndPositiveSizes)
{
    UInt8 pixels[64] = {};
    struct Case
    {
        int format, width, height;
        bool hasData;
    };
    // A non-null buffer is passed each time, so a null result comes from the format or size alone.
    // Zero and negative sizes are both refused, even for an addressable format.
    const Case cases[] = {{4, 2, 2, true},   {4, 0, 2, false},   {0, 2, 2, false},  {10, 4, 4, false},
                          {9, 2, 2, false},  {1000, 2, 2, true}, {63, 1, 1, true},  {1002, 1, 1, false},
                          {64, 1, 1, false}, {23, 1, 1, true},   {48, 4, 4, false}, {4, 2, -1, false}};
    for (const Case& c : cases)
        EXPECT_EQ(ImageReference(c.format, c.width, c.height, 16, pixels).data != nullptr, c.hasData) << c.format;

    // Operations on a reference without data change nothing.
    ImageReference none(10, 4, 4, 8, pixels);
    none.FlipImageY();
    none.ClearImage(ColorRGBA32(1, 2, 3, 4), 3);
    none.BlitImage(ImageReference(4, 2, 2, 8, pixels), 0);
    EXPECT_EQ(none.ClipImage(0, 0, 2, 2).data, nullptr);
}

// Pixels memory cannot hold (2^20 x 2^20 RGBA texels): the image has no data,
// and reformatting to that size leaves an image as it was.
TEST(ImageReference, AnImageMemoryCannotHoldHasNoData)
{
    // The size is 2^42 bytes. Computed in 32 bits it would wrap to 0 and could pass for a tiny
    // allocation, so the arithmetic has to be wider.
    Image huge(1 << 20, 1 << 20, 4);
    EXPECT_EQ(huge.data, nullptr);
    Image small(2, 2, 4);
    ASSERT_NE(small.data, nullptr);
    // The image is its own source here, so the old buffer must survive until the new allocation
    // has succeeded.
    small.ReformatImage(small, 1 << 20, 1 << 20, 4, 0);
    EXPECT_EQ(small.width, 2);
    EXPECT_NE(small.data, nullptr);
}

TEST(ImageReference, ClipImage)
{
    Image image(100, 100, 4);
    struct Case
    {
        int x, y, w, h;
        int width, height;
        int offsetX, offsetY;
        bool hasData;
    };
    // A negative origin moves to 0 without shrinking the size: -5 with width 10 still gives 10.
    // Past the far edge the size is cut, so x 95 leaves 100 - 95 = 5 columns, and x 200 leaves
    // none and no data.
    const Case cases[] = {{-5, -5, 10, 10, 10, 10, 0, 0, true},
                          {95, 0, 10, 10, 5, 10, 95, 0, true},
                          {200, 0, 10, 10, 0, 10, 0, 0, false},
                          {10, 20, 30, 40, 30, 40, 10, 20, true},
                          {0, 0, 0x7FFFFFFF, 0x7FFFFFFF, 100, 100, 0, 0, true}};
    for (const Case& c : cases)
    {
        const ImageReference clip = image.ClipImage(c.x, c.y, c.w, c.h);
        EXPECT_EQ(clip.data != nullptr, c.hasData);
        if (!c.hasData)
            continue;
        EXPECT_EQ(clip.width, c.width);
        EXPECT_EQ(clip.height, c.height);
        // A clip keeps the parent's stride of 100 * 4 bytes, not its own width times 4. Origin
        // (10, 20) therefore starts 10 * 4 + 20 * 400 = 8040 bytes in.
        EXPECT_EQ(clip.rowBytes, 400);
        EXPECT_EQ(clip.data, image.data + c.offsetX * 4 + c.offsetY * 400);
    }
}

TEST(ImageReference, HighQualityBlitPicksAWorkingFormat)
{
    // RGBA32 -> RGB24 resizes in RGBA32: a flat colour stays flat.
    Image source(8, 8, 4);
    source.ClearImage(ColorRGBA32(200, 100, 50, 255), 3);
    Image rgb(4, 4, 3);
    rgb.BlitImage(source, ImageReference::kBlitHighQuality);
    for (int i = 0; i < 4 * 4 * 3; i += 3)
    {
        EXPECT_EQ(rgb.data[i], 200);
        EXPECT_EQ(rgb.data[i + 1], 100);
        EXPECT_EQ(rgb.data[i + 2], 50);
    }
    // ARGB4444 to ARGB4444 of another size goes through ARGB32 and back.
    Image small(2, 2, 2);
    small.ClearImage(ColorRGBA32(0xFF, 0x88, 0x00, 0xFF), 3);
    Image large(5, 3, 2);
    // Clearing to zero first means that a blit that did nothing would read back as 0 and fail the
    // check below.
    large.ClearImage(ColorRGBA32(0, 0, 0, 0), 3);
    large.BlitImage(small, ImageReference::kBlitHighQuality);
    // The low byte comes first. The nibbles are alpha F, red F, green 8 and blue 0, each the top
    // half of its 8-bit channel.
    EXPECT_EQ(large.data[0] | (large.data[1] << 8), 0xFF80);
    // One half float each: no working format, the destination stays.
    Image halfSource(4, 4, 15), halfDest(2, 2, 15);
    std::fill(halfSource.data, halfSource.data + 32, 0x3C);
    std::fill(halfDest.data, halfDest.data + 8, 0x11);
    halfDest.BlitImage(halfSource, ImageReference::kBlitHighQuality);
    EXPECT_EQ(halfDest.data[0], 0x11);
    // Floats shrink through the float down-filter; a flat image stays flat.
    Image floats(6, 6, 20);
    for (int i = 0; i < 6 * 6 * 4; ++i)
        reinterpret_cast<float*>(floats.data)[i] = 0.25f;
    // The two axes shrink by different factors, 6 to 3 and 6 to 2. The filter weights must add up
    // to one on both, within rounding, hence the tolerance.
    Image floatsSmall(3, 2, 20);
    floatsSmall.BlitImage(floats, ImageReference::kBlitHighQuality);
    for (int i = 0; i < 3 * 2 * 4; ++i)
        EXPECT_NEAR(reinterpret_cast<float*>(floatsSmall.data)[i], 0.25f, 1e-6f);
    // Equal sizes behave as a copy.
    Image same(8, 8, 3);
    same.BlitImage(source, ImageReference::kBlitHighQuality);
    EXPECT_EQ(same.data[0], 200);
}

TEST(Image, SetImageKeepsOrReplacesTheBuffer)
{
    Image image(4, 4, 4);
    UInt8* buffer = image.data;
    // The 16 bytes needed fit in the 64 already held. The stride still follows the new width, 2 *
    // 4 = 8.
    image.SetImage(2, 2, 4, false); // smaller: kept
    EXPECT_EQ(image.data, buffer);
    EXPECT_EQ(image.rowBytes, 8);
    image.SetImage(4, 4, 4, false);
    // The pointer is tested for null and not compared with the old one, since an allocator may
    // hand back the same address.
    image.SetImage(2, 2, 4, true); // smaller with shrink allowed: replaced
    EXPECT_NE(image.data, nullptr);
    image.SetImage(4, 4, 10, true); // compressed: no pixels
    EXPECT_EQ(image.data, nullptr);

    Image copy(2, 1, 4);
    std::fill(copy.data, copy.data + 8, 0);
    copy.data[0] = 7;
    copy.data[4] = 9;
    // Copying an image duplicates its pixels, so the two never share a buffer.
    Image other = copy;
    EXPECT_NE(other.data, copy.data);
    EXPECT_EQ(other.data[4], 9);

    // Reformatting in place reads the old pixels first.
    other.ReformatImage(2, 1, 5, 0);
    EXPECT_EQ(other.format, 5);
    // Texel 0 is 7, 0, 0, 0 in RGBA order and becomes 0, 7, 0, 0 in ARGB order, which moves red to
    // byte 1.
    EXPECT_EQ(other.data[1], 7);
    EXPECT_EQ(other.data[0], 0); // alpha byte of the RGBA source (0)
    UInt8* before = other.data;
    // Size and format already match, so the buffer stays and pointers into it remain valid.
    other.ReformatImage(2, 1, 5, 0);
    EXPECT_EQ(other.data, before);
}

TEST(Image, PadImageBorderRepeatsTheLastValidColumnAndRow)
{
    Image image(3, 3, 1);
    const UInt8 pixels[9] = {1, 2, 0, 3, 4, 0, 0, 0, 0};
    std::copy(pixels, pixels + 9, image.data);
    // The valid area is the top-left 2 x 2. The corner outside both limits takes the last valid
    // texel, 4.
    PadImageBorder(image, 2, 2);
    const UInt8 expected[9] = {1, 2, 2, 3, 4, 4, 3, 4, 4};
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(image.data[i], expected[i]) << i;
}

TEST(ImageReference, BlitAtAnOffsetAndFlip)
{
    Image dest(4, 4, 1);
    std::fill(dest.data, dest.data + 16, 0);
    Image source(2, 2, 4);
    // Mode 2 writes alpha alone. That is enough, because an Alpha8 destination takes nothing else
    // from the source.
    source.ClearImage(ColorRGBA32(0, 0, 0, 0x55), 2);
    // One texel of the 2 x 2 source overlaps the 4 x 4 destination, at index 3 * 4 + 3 = 15. The
    // flip later moves it from row 3 to row 0, index 3.
    dest.BlitImage(3, 3, source);
    EXPECT_EQ(dest.data[15], 0x55);
    EXPECT_EQ(dest.data[14], 0);
    dest.BlitImage(-9, 0, source); // entirely outside
    EXPECT_EQ(dest.data[0], 0);
    dest.FlipImageY();
    EXPECT_EQ(dest.data[3], 0x55);
}
