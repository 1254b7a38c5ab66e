/*
 * Tests the PNG, JPEG and EXR encoders and the loading of PNG and JPEG data into a texture. Most
 * cases build a small picture, encode it in memory, load the bytes into a FakeLoadTarget and
 * compare pixels, format and call counts. Damaged files are made by changing or cutting an encoded
 * one at known byte offsets. A load of bad data is expected to return true and leave the error
 * image, so the tests look at the texture as well as the result.
 */
#include <gtest/gtest.h>

#include <png.h>
#include <zlib.h>

#include <cstring>
#include <functional>
#include <vector>

#include <tinyexr.h>

#include "Runtime/Graphics/Image/ImageDecoder.h"
#include "Runtime/Graphics/Image/ImageEncoders.h"
#include "Runtime/Graphics/Image/tests/FakeLoadTarget.h"
#include "Runtime/core/memory/tests/MemorySystemTestSupport.h"
#include "tests/support/FailingLabel.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"

namespace imagecodecstests
{
// A game-like test picture: gradients and a few flat areas.
Image MakePicture(int width, int height, TextureFormat format)
{
    // Painted as RGBA32 and converted at the end, so that pictures of different formats start from
    // the same colours. Values wrap at 256 in larger pictures. Pixel (4, 2) is 4 x 7 + 2 = 30, 2 x
    // 13 = 26, (4 / 3) x 40 = 40 and 255 - 4 = 251; the channels follow different rules, so
    // swapped ones show up in a comparison.
    Image image(width, height, 4);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            UInt8* p = image.data + (y * width + x) * 4;
            p[0] = UInt8(x * 7 + y);
            p[1] = UInt8(y * 13);
            p[2] = UInt8((x / 3) * 40);
            p[3] = UInt8(255 - x);
        }
    if (format != 4)
        image.ReformatImage(width, height, format, 0);
    return image;
}

std::vector<UInt8> Bytes(const dynamic_array<UInt8>& a)
{
    return std::vector<UInt8>(a.begin(), a.end());
}

// Write callback for libpng, which hands it the signature and chunk bytes in pieces, in file
// order. The io pointer is the vector GreyPng registered with png_set_write_fn, and each piece is
// appended to it.
void WriteRow(png_structp png, png_bytep data, png_size_t length)
{
    auto* out = static_cast<std::vector<UInt8>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

// A grey PNG of the given bit depth written with libpng directly.
std::vector<UInt8> GreyPng(int width, int height, int depth, const std::vector<UInt8>& packedRows)
{
    std::vector<UInt8> out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports an error by jumping back here, which makes setjmp return non-zero; the caller
    // then gets an empty file.
    if (setjmp(png_jmpbuf(png)))
        return {};
    png_set_write_fn(png, &out, WriteRow, nullptr);
    png_set_IHDR(png, info, width, height, depth, PNG_COLOR_TYPE_GRAY, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // Pixels are packed and each row starts on a new byte, so the bits are rounded up: 2 pixels of
    // 4 bits take 1 byte, 3 pixels take 2.
    const size_t rowBytes = (size_t(width) * depth + 7) / 8;
    for (int y = 0; y < height; ++y)
        png_write_row(png, const_cast<png_bytep>(packedRows.data() + y * rowBytes));
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return out;
}
} // namespace imagecodecstests

using namespace imagecodecstests;

// Checks that colours and alpha survive encoding and loading unchanged, first through a texture
// and then through the decoder alone with other channel orders.
TEST(ImageCodecs, PngRoundTripLoadsAsARGB32)
{
    const Image rgba = MakePicture(13, 7, 4);
    dynamic_array<UInt8> png;
    ASSERT_TRUE(EncodeImageToPNG(rgba, png));
    // Byte 25 follows the 8-byte signature, the header chunk's length and type (4 + 4), width and
    // height (4 + 4) and the bit depth (1).
    EXPECT_EQ(png[25], 6); // colour type RGBA
    FakeLoadTarget texture;
    ASSERT_TRUE(LoadImageIntoTexture(texture, png.data(), png.size(), false, true));
    EXPECT_EQ(texture.format, 5);
    EXPECT_EQ(texture.width, 13);
    // The last argument of the load was true, which gives up readability; the default in the
    // target is true, so the load must have changed it.
    EXPECT_FALSE(texture.readable);
    EXPECT_EQ(texture.applyCount, 1);
    EXPECT_EQ(texture.unshareCount, 1);
    Image back(13, 7, 4);
    // The texture holds a, r, g, b, so it is converted back to RGBA32 before the bytes are
    // compared. 52 is the row size, 13 pixels x 4 bytes.
    back.BlitImage(ImageReference(5, 13, 7, 52, texture.pixels.data()), 0);
    EXPECT_EQ(0, std::memcmp(back.data, rgba.data, 13 * 7 * 4));

    // RGB: colour type 2; loads as ARGB32 with alpha 255.
    const Image rgb = MakePicture(5, 3, 3);
    dynamic_array<UInt8> rgbPng;
    ASSERT_TRUE(EncodeImageToPNG(rgb, rgbPng));
    EXPECT_EQ(rgbPng[25], 2);
    ASSERT_TRUE(LoadImageIntoTexture(texture, rgbPng.data(), rgbPng.size(), false, false));
    EXPECT_EQ(texture.format, 5);
    for (int i = 0; i < 15; ++i)
    {
        // Alpha comes first in ARGB32, so red of the source pixel is found one byte further on.
        EXPECT_EQ(texture.pixels[size_t(i) * 4], 255);
        EXPECT_EQ(texture.pixels[size_t(i) * 4 + 1], rgb.data[i * 3]);
    }

    // The same decoder straight into BGRA and RGBA rows.
    for (TextureFormat format : {4, 14})
    {
        MemoryImageSource source = {png.data(), png.size()};
        PngDecoder decoder;
        ASSERT_TRUE(decoder.SetSource(&source, MemoryImageRead));
        Image decoded(13, 7, format);
        ASSERT_TRUE(decoder.Decode(decoded.data, decoded.rowBytes, true, format));
        Image asRgba(13, 7, 4);
        // Converted to RGBA32 so that both formats are held against the same picture; a wrong
        // channel order from the decoder would show as a difference.
        asRgba.BlitImage(decoded, 0);
        EXPECT_EQ(0, std::memcmp(asRgba.data, rgba.data, 13 * 7 * 4)) << format;
    }
}

TEST(ImageCodecs, GreyPngExpandsToOpaqueEqualChannels)
{
    // 4-bit grey, 2 x 1: values 0x3 and 0xC.
    const std::vector<UInt8> file = GreyPng(2, 1, 4, {0x3C});
    FakeLoadTarget texture;
    ASSERT_TRUE(LoadImageIntoTexture(texture, file.data(), file.size(), false, false));
    ASSERT_EQ(texture.format, 5);
    // Alpha first, then the grey value three times. Widening 4 bits to 8 multiplies by 17: 3
    // becomes 0x33 and 12 becomes 0xCC. The high half of the packed byte is the left pixel.
    const UInt8 expected[8] = {255, 0x33, 0x33, 0x33, 255, 0xCC, 0xCC, 0xCC};
    EXPECT_EQ(0, std::memcmp(texture.pixels.data(), expected, 8));
}

TEST(ImageCodecs, BadDataGivesTheErrorImageAndTrue)
{
    const Image rgba = MakePicture(16, 16, 4);
    dynamic_array<UInt8> png;
    ASSERT_TRUE(EncodeImageToPNG(rgba, png));
    std::vector<UInt8> crc = Bytes(png);
    // Offset 29 is 8 bytes of signature, 8 of chunk length and type, and 13 of header data. Only
    // the checksum changes, so the header itself still reads as valid.
    crc[29] ^= 0x5A; // the header chunk's CRC
    std::vector<UInt8> huge = Bytes(png);
    // Header of 100000 x 100000: within the library's limits, past ours.
    const UInt8 size[8] = {0, 1, 0x86, 0xA0, 0, 1, 0x86, 0xA0};
    // Width and height are big-endian at offsets 16 and 20; 100000 is 0x000186A0.
    std::memcpy(huge.data() + 16, size, 8);
    // The checksum covers the chunk's type and data, 4 + 13 = 17 bytes from offset 12. It is
    // computed anew because otherwise the file would fail like the checksum case above and never
    // test the size limit.
    const uLong headerCrc = png_uint_32(crc32(crc32(0, nullptr, 0), huge.data() + 12, 17));
    huge[29] = UInt8(headerCrc >> 24), huge[30] = UInt8(headerCrc >> 16), huge[31] = UInt8(headerCrc >> 8),
    huge[32] = UInt8(headerCrc);

    struct Case
    {
        const char* name;
        std::vector<UInt8> data;
    };
    const Case cases[] = {
        {"empty", {}},
        {"not a png", {0x89, 'N', 'O', 'T', 0, 0, 0, 0}},
        {"truncated png", std::vector<UInt8>(png.begin(), png.begin() + png.size() / 2)},
        {"critical chunk crc", crc},
        {"huge header", huge},
        {"neither format", {'G', 'I', 'F', '8'}},
    };
    for (const Case& c : cases)
    {
        LogCapture log;
        FakeLoadTarget texture;
        // True even for bad data: the result alone does not tell a caller that the picture could
        // not be read.
        EXPECT_TRUE(LoadImageIntoTexture(texture, c.data.data(), c.data.size(), false, false)) << c.name;
        EXPECT_TRUE(texture.HoldsErrorImage()) << c.name;
        EXPECT_EQ(texture.applyCount, 1) << c.name;
        EXPECT_EQ(log.CountMessages("error image", kLogTypeWarning), 1) << c.name;
        if (std::string(c.name) == "huge header")
        {
            // The target counts refused requests too, so a count of 1 means the oversized image
            // was turned down before any storage was asked for.
            EXPECT_EQ(texture.initCount, 1); // only the error image's
        }
    }
    // Bottom row of the error image: W W W R R W W W.
    EXPECT_EQ(GetErrorImagePixels()[3 * 3 + 1], 0);
    // Green tells the two colours apart: byte 2 x 3 + 1 belongs to pixel 2, white, while the byte
    // tested before it belongs to pixel 3, red.
    EXPECT_EQ(GetErrorImagePixels()[2 * 3 + 1], 255);

    // A compressed target has no compressor: the load reports false.
    FakeLoadTarget compressed;
    compressed.compressedSupported = true;
    EXPECT_FALSE(LoadImageIntoTexture(compressed, png.data(), png.size(), true, false));
    // The target starts as format 4, so 12 shows that the texture had already been set up as
    // compressed when the load failed.
    EXPECT_EQ(compressed.format, 12);
}

// Application markers a JPEG's writer added are skipped by the decoder,
// also one that runs across the end of the decoder's 64 KiB read buffer; one
// whose length runs past the end of the file fails the decoding without a
// read past the data, and the texture holds the error image.
TEST(ImageCodecs, JpegApplicationMarkersAreSkipped)
{
    Image rgb(16, 16, 3);
    for (int i = 0; i < 16 * 16 * 3; ++i)
        rgb.data[i] = UInt8(i % 3 == 0 ? 200 : 40);
    dynamic_array<UInt8> jpg;
    ASSERT_TRUE(EncodeImageToJPG(rgb, jpg, 95));
    // The same JPEG without extra markers gives the pixels that the files with markers must match
    // exactly.
    FakeLoadTarget plain;
    ASSERT_TRUE(LoadImageIntoTexture(plain, jpg.data(), jpg.size(), false, false));
    // APP1 segments (marker, big-endian length counting itself, payload)
    // right after the start-of-image marker.
    auto withMarkers = [&](const std::vector<size_t>& payloads, size_t cut)
    {
        std::vector<UInt8> out(jpg.begin(), jpg.begin() + 2);
        for (size_t payload : payloads)
        {
            // The length has 16 bits and counts its own two bytes, so a payload can be at most
            // 65533 bytes. A payload of 14 is written as 0, 16.
            const size_t length = payload + 2;
            out.insert(out.end(), {0xFF, 0xE1, UInt8(length >> 8), UInt8(length & 0xFF)});
            // The filler is never 0xFF, so the payload holds nothing that looks like the start of
            // another marker.
            out.insert(out.end(), payload, UInt8(0x5A));
        }
        out.insert(out.end(), jpg.begin() + 2, jpg.end() - std::ptrdiff_t(cut));
        return out;
    };
    // The single small segment lies well inside the first buffer. Of the two large ones, the first
    // ends at byte 2 + 60004 = 60006 and the second at 120010, so the 65536 boundary falls in the
    // second one's payload.
    for (const std::vector<size_t>& payloads : {std::vector<size_t>{14}, std::vector<size_t>{60000, 60000}})
    {
        SCOPED_TRACE(payloads.size());
        const std::vector<UInt8> file = withMarkers(payloads, 0);
        FakeLoadTarget texture;
        ASSERT_TRUE(LoadImageIntoTexture(texture, file.data(), file.size(), false, false));
        EXPECT_FALSE(texture.HoldsErrorImage());
        EXPECT_EQ(texture.width, 16);
        EXPECT_EQ(texture.pixels, plain.pixels);
    }
    // The marker claims 60000 bytes; the file ends 20 bytes into them.
    std::vector<UInt8> damaged(jpg.begin(), jpg.begin() + 2);
    damaged.insert(damaged.end(), {0xFF, 0xE1, UInt8(60002 >> 8), UInt8(60002 & 0xFF)});
    damaged.insert(damaged.end(), 20, UInt8(0x5A));
    LogCapture log;
    FakeLoadTarget texture;
    EXPECT_TRUE(LoadImageIntoTexture(texture, damaged.data(), damaged.size(), false, false));
    EXPECT_TRUE(texture.HoldsErrorImage());
    EXPECT_EQ(1, log.CountMessages("the texture holds the error image", kLogTypeWarning));
}

// An encoded JPEG larger than the encoder's 64 KiB output buffer comes out
// whole: it decodes to its size.
TEST(ImageCodecs, AJpegLargerThanTheOutputBufferIsWhole)
{
    Image noise(512, 512, 3);
    UInt32 state = 12345;
    for (int i = 0; i < 512 * 512 * 3; ++i)
    {
        // A generator with a fixed start gives the same noise on each run, and noise compresses
        // badly, which is what makes the file large. The arithmetic wraps at 32 bits. The top byte
        // is used because the low bits of such a sequence repeat quickly; the lowest one merely
        // alternates.
        state = state * 1664525u + 1013904223u;
        noise.data[i] = UInt8(state >> 24);
    }
    dynamic_array<UInt8> jpg;
    ASSERT_TRUE(EncodeImageToJPG(noise, jpg, 100));
    // Guards the test itself: at more than 196605 bytes the output cannot fit the buffer and has
    // to be passed on more than once.
    ASSERT_GT(jpg.size(), 3u * 65535u);
    // The file's last marker is FF D9, so this byte shows that the final, partly filled buffer was
    // written too.
    EXPECT_EQ(0xD9, jpg[jpg.size() - 1]);
    FakeLoadTarget texture;
    ASSERT_TRUE(LoadImageIntoTexture(texture, jpg.data(), jpg.size(), false, false));
    EXPECT_FALSE(texture.HoldsErrorImage());
    EXPECT_EQ(512, texture.width);
    EXPECT_EQ(512, texture.height);
}

TEST(ImageCodecs, JpegEncodeAndDecode)
{
    // A smooth picture, so that the lossy round trip stays close.
    Image rgb(64, 48, 3);
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x)
        {
            // The largest values are 63 x 4 = 252 and 47 x 5 = 235, so nothing wraps and there are
            // no hard edges for the compression to blur.
            UInt8* p = rgb.data + (y * 64 + x) * 3;
            p[0] = UInt8(x * 4);
            p[1] = UInt8(y * 5);
            p[2] = UInt8(128);
        }
    dynamic_array<UInt8> jpg;
    ASSERT_TRUE(EncodeImageToJPG(rgb, jpg, 95));
    ASSERT_GT(jpg.size(), 4u);
    EXPECT_EQ(jpg[0], 0xFF);
    EXPECT_EQ(jpg[1], 0xD8);
    FakeLoadTarget texture;
    ASSERT_TRUE(LoadImageIntoTexture(texture, jpg.data(), jpg.size(), false, false));
    // JPEG has no alpha, and the load keeps three bytes a pixel, unlike PNG, which becomes ARGB32
    // even without alpha.
    EXPECT_EQ(texture.format, 3);
    EXPECT_EQ(texture.width, 64);
    // Rows stay bottom-up: the first stored row is the image's first row.
    int worst = 0;
    // Takes the largest difference of any channel byte, since an average could hide a misplaced
    // row or block.
    for (int i = 0; i < 64 * 48 * 3; ++i)
        worst = std::max(worst, std::abs(int(texture.pixels[size_t(i)]) - int(rgb.data[i])));
    EXPECT_LT(worst, 12);

    // A truncated file still decodes: the source ends it with a marker.
    FakeLoadTarget truncated;
    // Unlike a PNG cut in half, which ends as the error image, a JPEG short of its last 200 bytes
    // keeps its size and the rows decoded so far.
    ASSERT_TRUE(LoadImageIntoTexture(truncated, jpg.data(), jpg.size() - 200, false, false));
    EXPECT_EQ(truncated.format, 3);
    EXPECT_EQ(truncated.width, 64);
    EXPECT_FALSE(truncated.HoldsErrorImage());
    // The file's first rows (the image's top) survive the cut.
    EXPECT_EQ(truncated.pixels[47 * 64 * 3], texture.pixels[47 * 64 * 3]);
}

TEST(ImageCodecs, ExrChannelsTypesAndCompression)
{
    Image half(3, 2, 17);
    // 0x3C00 is 1.0 as a 16-bit float; 3 x 2 pixels have 24 such channel values.
    for (int i = 0; i < 3 * 2 * 4; ++i)
        reinterpret_cast<UInt16*>(half.data)[i] = 0x3C00;
    struct Case
    {
        int flags;
        int pixelType;
        int compression;
    };
    // Flag 1 selects 32-bit floats; 2, 4 and 8 select ZIP, RLE and PIZ. The combined rows pin the
    // precedence: 2 or 4 wins when 8 is set as well.
    const Case cases[] = {{0, TINYEXR_PIXELTYPE_HALF, TINYEXR_COMPRESSIONTYPE_NONE},
                          {1, TINYEXR_PIXELTYPE_FLOAT, TINYEXR_COMPRESSIONTYPE_NONE},
                          {2 | 8, TINYEXR_PIXELTYPE_HALF, TINYEXR_COMPRESSIONTYPE_ZIP},
                          {4 | 8, TINYEXR_PIXELTYPE_HALF, TINYEXR_COMPRESSIONTYPE_RLE},
                          {8, TINYEXR_PIXELTYPE_HALF, TINYEXR_COMPRESSIONTYPE_PIZ}};
    for (const Case& c : cases)
    {
        dynamic_array<UInt8> exr;
        ASSERT_TRUE(EncodeImageToEXR(half, exr, c.flags));
        EXRVersion version;
        ASSERT_EQ(ParseEXRVersionFromMemory(&version, exr.data(), exr.size()), TINYEXR_SUCCESS);
        EXRHeader header;
        InitEXRHeader(&header);
        const char* error = nullptr;
        ASSERT_EQ(ParseEXRHeaderFromMemory(&header, &version, exr.data(), exr.size(), &error), TINYEXR_SUCCESS);
        // Stops the test on a mismatch, because the channel at index 3 is read next.
        ASSERT_EQ(header.num_channels, 4);
        // EXR keeps channels sorted by name, A, B, G, R, so alpha is first and red last, the
        // reverse of the image's order.
        EXPECT_STREQ(header.channels[0].name, "A");
        EXPECT_STREQ(header.channels[3].name, "R");
        EXPECT_EQ(header.pixel_types[0], c.pixelType);
        EXPECT_EQ(header.compression_type, c.compression) << c.flags;
        FreeEXRHeader(&header);
    }
    Image rgb(2, 2, 3);
    dynamic_array<UInt8> exr;
    // Only acceptance is checked here: an 8-bit RGB image can be encoded too, not just half
    // floats.
    ASSERT_TRUE(EncodeImageToEXR(rgb, exr, 0));
}

// An encoding whose output cannot grow, or whose scratch buffer cannot be
// had, fails and leaves the output at its old size and bytes.
TEST(ImageCodecs, AnEncodingMemoryCannotHoldFailsAndKeepsTheOutput)
{
    EnsureMemorySystemStarted();
    const Image rgba = MakePicture(64, 64, 4);
    const Image rgb = MakePicture(64, 64, 3);
    Image half(8, 8, 17);
    std::memset(half.data, 0, 8 * 8 * 8);
    // Each row names the memory label made to fail and the encoding to run under it. JPG appears
    // twice because its output and its scratch buffer come from different labels. The functions
    // hold references to the images above, which must outlive the table.
    const struct
    {
        const char* name;
        MemoryLabel failing;
        std::function<bool(dynamic_array<UInt8>&)> encode;
    } cases[] = {
        {"PNG output", kMemUtility, [&](dynamic_array<UInt8>& out) { return EncodeImageToPNG(rgba, out); }},
        {"JPG output", kMemUtility, [&](dynamic_array<UInt8>& out) { return EncodeImageToJPG(rgb, out, 90); }},
        {"JPG buffer", kMemMallocFree, [&](dynamic_array<UInt8>& out) { return EncodeImageToJPG(rgb, out, 90); }},
        {"EXR output", kMemUtility, [&](dynamic_array<UInt8>& out) { return EncodeImageToEXR(half, out, 0); }},
    };
    for (const auto& c : cases)
    {
        dynamic_array<UInt8> output(kMemUtility);
        // Known bytes put in beforehand reveal an encoder that clears, overwrites or extends the
        // output before it fails.
        for (UInt8 b : {1, 2, 3})
            output.push_back(b);
        {
            LogCapture log;
            ScopedFailingLabel failing(c.failing);
            EXPECT_FALSE(c.encode(output)) << c.name;
        }
        EXPECT_EQ(std::vector<UInt8>({1, 2, 3}), Bytes(output)) << c.name;
        // The failing label ended with the inner block, so the same call on the same array now
        // succeeds; the earlier failure left nothing behind that blocks a retry.
        EXPECT_TRUE(c.encode(output)) << c.name;
        EXPECT_GT(output.size(), 3u) << c.name;
    }
}

TEST(ImageCodecs, PngFileAndNormalMaps)
{
    TempFolder folder;
    const Image rgba = MakePicture(4, 4, 5);
    const std::string path = folder.path() + "/shot.png";
    ASSERT_TRUE(EncodeImageToPNGFile(rgba, path));
    // The folder does not exist and is not created, so the write fails and is reported by the
    // result.
    EXPECT_FALSE(EncodeImageToPNGFile(rgba, folder.path() + "/missing/shot.png"));

    // Two RGBA pixels, rewritten in place, with the normal's x and y in alpha and green. In the
    // first both are 128, which is 2 x 128 / 255 - 1 = 0.004, so z is almost 1 and blue becomes
    // 254. In the second both are 255, which is 1, and 1 - 1 - 1 = -1 leaves no real root, so blue
    // becomes 0.
    UInt8 normal[8] = {0, 128, 0, 128, 9, 255, 9, 255};
    UnpackNormalMap(ImageReference(4, 2, 1, 8, normal));
    EXPECT_EQ(normal[0], 128);
    EXPECT_EQ(normal[1], 128);
    EXPECT_EQ(normal[2], 254);
    EXPECT_EQ(normal[3], 255);
    EXPECT_EQ(normal[6], 0); // 1 - x^2 - y^2 < 0
}
