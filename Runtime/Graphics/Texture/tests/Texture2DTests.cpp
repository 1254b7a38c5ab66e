/*
 * Checks the texture class and the lower-level upload function against a recording device that
 * keeps what it was sent. A test usually sets the graphics capabilities first, then creates a
 * texture, acts on it and compares the recorded uploads, sampler parameters or readbacks, or the
 * messages caught in a log capture. Capabilities come first because they decide whether creation
 * is accepted and whether pixels go out as stored, padded, scaled or decoded. The device's records
 * accumulate, so a test clears them before a step whose records it counts from zero.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Runtime/Graphics/Image/ColorRGBA32.h"
#include "Runtime/Graphics/Image/MipChain.h"
#include "Runtime/Graphics/Image/TextureDecompression.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Graphics/Texture/TextureFormatRules.h"
#include "Runtime/Graphics/Texture/tests/TextureTestSupport.h"
#include "Runtime/core/memory/tests/MemorySystemTestSupport.h"
#include "tests/support/FailingLabel.h"
#include "tests/support/LogCapture.h"

namespace texture2d_tests
{
// A solid-colour PVRTC 4 bits a pixel block (colours A and B equal): every
// texel decodes to (255, 132, 140, 255).
void FillSolidPvrtc(UInt8* data, size_t bytes)
{
    // The bound i + 8 <= bytes writes whole blocks only; a tail shorter than 8 bytes stays as it
    // was.
    for (size_t i = 0; i + 8 <= bytes; i += 8)
    {
        // The modulation changes from block to block but cannot show, because it only blends two
        // equal colours. The low half, colour A, has four blue bits and uses bit 0 as a mode flag,
        // so 0xFE10 gives blue 1000, widened to 10001. The high half, 0xFE11, has five blue bits,
        // 10001 directly. Both are red 31, green 16, blue 17, which expand to 255, 132 and 140.
        const UInt32 modulation = 0x1B2C3D4Eu * UInt32(i + 1), color = (0xFE11u << 16) | 0xFE10u;
        std::memcpy(data + i, &modulation, 4);
        std::memcpy(data + i + 4, &color, 4);
    }
}

// Objects from Make belong to the test that asked for them, which ends each one with
// Object::Delete. The recording device the tests read comes from the base fixture.
class Texture2DTest : public TextureTest
{
protected:
    Texture2D* Make() { return CreateObject<Texture2D>(); }
};
} // namespace texture2d_tests

using namespace texture2d_tests;

TEST_F(Texture2DTest, CreationChecksSizeAndFormatAndChangesNothingOnFailure)
{
    Texture2D* texture = Make();
    // This valid 8 x 4 texture in format 4 is the state each refused call below has to leave in
    // place, which is why the loops keep checking for width 8.
    ASSERT_TRUE(texture->InitTexture(8, 4, 4, 0, 1, -1, 0));
    struct Case
    {
        int width, height, format;
        const char* message;
    };
    // Each row breaks one rule only. 16385 is one past the largest side: 16384 is accepted as a
    // side further down and fails there for its byte size instead.
    const Case cases[] = {{16385, 1, 4, "Texture has out of range width / height"},
                          {-1, 4, 4, "Texture has out of range width / height"},
                          {4, 4, 28, "TextureFormat is invalid!"},
                          {4, 4, 0, "TextureFormat is invalid!"},
                          {4, 4, 37, "TextureFormat is invalid!"}};
    for (const Case& c : cases)
    {
        // A capture made inside the loop starts from zero, so a count of 1 belongs to this case
        // alone.
        LogCapture log;
        EXPECT_FALSE(texture->InitTexture(c.width, c.height, c.format, 0, 1, -1, 0));
        EXPECT_EQ(log.CountMessages(c.message, kLogTypeError), 1) << c.width << " " << c.format;
        EXPECT_EQ(texture->GetDataWidth(), 8);
        EXPECT_EQ(texture->GetTextureFormat(), 4);
    }
    // Sizes whose bytes do not fit the image size (a script may ask for any).
    GetGraphicsCaps().supportsTextureFormat[17] = 1;
    // Both formats are marked as supported so that the refusal below can come only from the size
    // and not from the platform check.
    GetGraphicsCaps().supportsTextureFormat[20] = 1;
    for (int format : {17, 20})
    {
        LogCapture log;
        // Format 17 takes 8 bytes a texel, so 16384 x 16384 needs 2^28 * 8 = 2^31 bytes, one more
        // than a signed 32-bit integer can hold.
        EXPECT_FALSE(texture->InitTexture(16384, 16384, format, 0, 1, -1, 0));
        EXPECT_EQ(
            log.CountMessages("Texture is too large: 16384x16384 of format " + std::to_string(format), kLogTypeError),
            1);
        EXPECT_EQ(texture->GetDataWidth(), 8);
    }
    // With support withdrawn, a tiny 4 x 4 request in the same format 17 passes the size checks
    // and reaches the platform check.
    GetGraphicsCaps().supportsTextureFormat[17] = 0;
    LogCapture log;
    EXPECT_FALSE(texture->InitTexture(4, 4, 17, 0, 1, -1, 0));
    EXPECT_EQ(log.CountMessages("TextureFormat 17 is not supported on this platform", kLogTypeError), 1);
    Object::Delete(texture);
}

TEST_F(Texture2DTest, MippedTextureOnADeviceWithoutNonPowerOfTwoSupport)
{
    GetGraphicsCaps().npotSupport = 0;
    Texture2D* texture = Make();
    ASSERT_TRUE(texture->InitTexture(100, 60, 4, Texture2D::kMipmapMask, 1, -1, 0));
    EXPECT_EQ(texture->GetGpuWidth(), 128);
    EXPECT_EQ(texture->GetGpuHeight(), 64);
    // The stored chain is counted from the padded size: 128, 64, 32, 16, 8, 4, 2, 1 is eight
    // levels. Counted from the data width it would be 100, 50, 25, 12, 6, 3, 1, which is the seven
    // GetMipmapCount reports.
    EXPECT_EQ(texture->GetMipCount(), 8);
    EXPECT_EQ(texture->GetDataWidth(), 100);
    EXPECT_EQ(texture->GetMipmapCount(), 7); // of the data size, not the stored count
    const SharedTextureData* data = texture->GetTextureData();
    ASSERT_NE(data, nullptr);
    // The byte size takes the level count from the padded size but the dimensions from the data:
    // eight levels starting at 100 x 60, not at 128 x 64.
    EXPECT_EQ(UInt64(data->GetImageSize()), GetMipChainByteSize(100, 60, 4, 8));
    // New pixels read 0xCD in every byte. Other tests here rely on that pattern to tell texels
    // nobody wrote from real ones.
    for (size_t i = 0; i < data->GetDataSize(); ++i)
        ASSERT_EQ(data->GetData()[i], 0xCD) << i;
    // Asking for no fill leaves the bytes alone; format -1 reads as ARGB32.
    Texture2D* fresh = Make();
    EXPECT_EQ(fresh->GetTextureFormat(), 5);
    Object::Delete(fresh);
    Object::Delete(texture);
}

TEST_F(Texture2DTest, SamplerSettingsReachTheDeviceClamped)
{
    Texture2D* texture = Make();
    ASSERT_TRUE(texture->InitTexture(64, 64, 4, 0, 1, -1, 0));
    struct Case
    {
        int anisoMode, filter, aniso;
        int expectedAniso;
    };
    // Columns are mode, filter, requested level and the level sent. Filter 0 forces 1, and so does
    // mode 0. Mode 2 lifts a request of 1 to the lower limit 9 but leaves 12 alone, being above
    // it. A request of 20 is cut to the upper limit 16, and 0 is raised to 1.
    const Case cases[] = {{1, 0, 8, 1}, {2, 1, 1, 9}, {1, 1, 20, 16}, {0, 2, 8, 1}, {1, 1, 0, 1}, {2, 1, 12, 12}};
    for (const Case& c : cases)
    {
        Texture::SetAnisotropicFiltering(c.anisoMode);
        // Writing through the mutable settings goes around the setters, so the new values reach
        // the device only with the ApplySettings call below. Clearing after the writes makes that
        // call the one source of the recorded parameter set.
        texture->GetSettingsMutable().filterMode = c.filter;
        texture->GetSettingsMutable().aniso = c.aniso;
        device.Clear();
        texture->ApplySettings();
        ASSERT_EQ(device.params.size(), 1u);
        EXPECT_EQ(device.params[0].aniso, c.expectedAniso) << c.anisoMode << " " << c.filter << " " << c.aniso;
    }
    // The filtering mode is static, shared by all textures, so mode 2 from the last case would
    // otherwise stay in force for the rest of the test.
    Texture::SetAnisotropicFiltering(1);

    // Setting a value it already has sends nothing.
    device.Clear();
    texture->SetFilterMode(texture->GetSettings().filterMode);
    texture->SetWrapMode(texture->GetSettings().wrapMode);
    texture->SetAnisoLevel(texture->GetSettings().aniso);
    texture->SetMipMapBias(texture->GetSettings().mipBias);
    texture->SetUsageMode(texture->GetUsageMode());
    texture->SetStoredColorSpace(texture->GetStoredColorSpace());
    texture->SetName("");
    EXPECT_TRUE(device.params.empty());
    EXPECT_TRUE(device.names.empty());
    // The wrap mode is still 0 here, so the first call changes nothing and only the switch to 1 is
    // sent. The repeated name below works the same way: two calls, one record.
    texture->SetWrapMode(0);
    texture->SetWrapMode(1);
    texture->SetName("brick");
    texture->SetName("brick");
    EXPECT_EQ(device.params.size(), 1u);
    EXPECT_EQ(device.names.size(), 1u);

    // A non-power-of-two 2D texture on restricted support always clamps.
    GetGraphicsCaps().npotSupport = 1;
    Texture2D* npot = Make();
    ASSERT_TRUE(npot->InitTexture(100, 100, 4, 0, 1, -1, 0));
    npot->GetSettingsMutable().wrapMode = 0;
    device.Clear();
    npot->ApplySettings();
    ASSERT_EQ(device.params.size(), 1u);
    EXPECT_EQ(device.params[0].wrap, 1);

    // Limits: -1 restores 9 and 16; out-of-range ones are logged and kept.
    LogCapture log;
    Texture::SetGlobalAnisotropicFilteringLimits(0, 17);
    EXPECT_EQ(log.CountMessages("gUserMaxAniso > 16", kLogTypeError), 1);
    // These limits are global as well, so this call also puts the defaults back for whatever runs
    // afterwards.
    Texture::SetGlobalAnisotropicFilteringLimits(-1, -1);
    int minAniso, maxAniso;
    GetGlobalAnisoLimits(minAniso, maxAniso);
    EXPECT_EQ(maxAniso, 16);
    Object::Delete(npot);
    Object::Delete(texture);
}

TEST_F(Texture2DTest, MasterTextureLimitSkipsTopLevelsButKeepsEightPixels)
{
    struct Case
    {
        int size, mipCount, limit;
        int expectedWidth, expectedMips;
    };
    // Each skipped level halves the side: 1024 with limit 2 gives 1024 >> 2 = 256 and 11 - 2 = 9
    // levels. For 16 the second skip would give 4, below eight pixels, so only one level is
    // dropped. A texture with a single level has nothing smaller to fall back to and stays whole,
    // whatever the limit.
    const Case cases[] = {{1024, 11, 2, 256, 9}, {16, 5, 2, 8, 4}, {32, 1, 1, 32, 1}, {64, 7, 0, 64, 7}};
    for (const Case& c : cases)
    {
        const UInt64 size = GetMipChainByteSize(c.size, c.size, 4, c.mipCount);
        std::vector<UInt8> pixels(size_t(size), 7);
        TextureUploadDescriptor upload;
        upload.texture = TextureID(5);
        upload.data = pixels.data();
        upload.dataSize = size;
        upload.width = upload.height = c.size;
        upload.mipCount = c.mipCount;
        upload.format = 4;
        upload.masterTextureLimit = c.limit;
        device.Clear();
        UploadTexture2DData(upload);
        ASSERT_EQ(device.uploads.size(), 1u);
        EXPECT_EQ(device.uploads[0].width, c.expectedWidth) << c.size << " limit " << c.limit;
        EXPECT_EQ(device.uploads[0].mipCount, c.expectedMips);
        // The byte count has to shrink with the skipped levels. It must describe exactly the
        // remaining chain, or the device would be told of bytes that belong to the levels left
        // out.
        EXPECT_EQ(UInt64(device.uploads[0].dataSize),
                  GetMipChainByteSize(c.expectedWidth, c.expectedWidth, 4, c.expectedMips));
    }
    // Larger than the device at every level: one 0xFF 0x80 0x80 0xFF pixel.
    GetGraphicsCaps().maxTextureSize = 4096;
    std::vector<UInt8> wide(16384 * 4 * 4);
    TextureUploadDescriptor upload;
    upload.texture = TextureID(6);
    upload.data = wide.data();
    upload.dataSize = wide.size();
    upload.width = 16384;
    upload.height = 4;
    device.Clear();
    UploadTexture2DData(upload);
    ASSERT_EQ(device.uploads.size(), 1u);
    EXPECT_EQ(device.uploads[0].format, 5);
    // Format 5 is ARGB32, so these bytes are alpha, red, green, blue. The fallback has 0xFF at
    // both ends and is therefore opaque in RGBA32 order too, where the same four bytes turn up in
    // the decoding tests.
    EXPECT_EQ(device.uploads[0].bytes, (std::vector<UInt8>{0xFF, 0x80, 0x80, 0xFF}));
}

// Pixels or upload copies that cannot be had: the texture is not made, or
// this upload sends nothing and keeps the data for the next one.
TEST_F(Texture2DTest, PixelsOrUploadCopiesThatCannotBeHad)
{
    EnsureMemorySystemStarted();
    GetGraphicsCaps().npotSupport = 1;
    Texture2D* texture = Make();
    {
        LogCapture log;
        // Allocations under this label fail only until the scope closes. The same object is then
        // initialised again with the same arguments, which shows that a failed attempt leaves it
        // usable.
        ScopedFailingLabel failing(kMemTexture);
        EXPECT_FALSE(texture->InitTexture(100, 100, 4, Texture2D::kMipmapMask, 1, -1, 0));
    }
    ASSERT_TRUE(texture->InitTexture(100, 100, 4, Texture2D::kMipmapMask, 1, -1, 0));
    device.Clear();
    {
        LogCapture log;
        ScopedFailingLabel failing(kMemTexture);
        // With mips and restricted support, this 100 x 100 texture needs a scaled copy and a
        // padded copy before anything can be sent. When the memory for them is refused, neither
        // upload goes out, not even a partial one.
        texture->UploadImage();
    }
    EXPECT_EQ(device.uploads.size(), 0u);
    EXPECT_NE(texture->GetTextureData(), nullptr);
    // The retry needs no new InitTexture because the failed upload kept the pixels. Its two
    // uploads are the scaled copy and the padded unscaled one.
    texture->UploadImage();
    EXPECT_EQ(device.uploads.size(), 2u);
    Object::Delete(texture);
}

TEST_F(Texture2DTest, UploadOnRestrictedNonPowerOfTwoSupport)
{
    GetGraphicsCaps().npotSupport = 1;
    // Without mips: one upload at the data size; readable keeps its data.
    Texture2D* plain = Make();
    ASSERT_TRUE(plain->InitTexture(100, 100, 4, 0, 1, -1, 0));
    plain->UploadImage();
    ASSERT_EQ(device.uploads.size(), 1u);
    EXPECT_EQ(device.uploads[0].width, 100);
    EXPECT_EQ(device.uploads[0].flags, 3u);
    EXPECT_NE(plain->GetTextureData(), nullptr);
    EXPECT_FALSE(plain->IsUnscaledInUse());

    // With mips: a scaled copy to the texture id, the unscaled pixels padded
    // to the unscaled id, which the texture then answers with.
    Texture2D* mipped = Make();
    ASSERT_TRUE(mipped->InitTexture(100, 100, 4, Texture2D::kMipmapMask, 1, -1, 0));
    ImageReference level;
    ASSERT_TRUE(mipped->GetWriteImageReference(level, 0, 0));
    // Only level 0 is filled, using the row stride times the height. 0x40 differs from the 0xCD
    // fill, so the checks below can tell image from padding.
    std::memset(level.data, 0x40, size_t(level.rowBytes) * level.height);
    // The order matters: pixels must be written before the upload, because uploading a texture
    // that is not readable drops its CPU copy.
    mipped->SetIsReadable(false);
    device.Clear();
    mipped->UploadImage();
    ASSERT_EQ(device.uploads.size(), 2u);
    EXPECT_EQ(device.uploads[0].width, 128);
    EXPECT_EQ(device.uploads[0].flags, 1u);
    EXPECT_EQ(device.uploads[1].id, mipped->GetUnscaledTextureID().m_ID);
    EXPECT_EQ(device.uploads[1].width, 128);
    // Row 0 of the unscaled copy: 100 pixels of 0x40, then the 0xCD padding.
    EXPECT_EQ(device.uploads[1].bytes[99 * 4], 0x40);
    EXPECT_EQ(device.uploads[1].bytes[100 * 4], 0xCD);
    EXPECT_EQ(device.uploads[0].bytes[127 * 4], 0x40); // scaled: all of it
    EXPECT_EQ(mipped->GetTextureID().m_ID, mipped->GetUnscaledTextureID().m_ID);
    // The texel size follows the 100-pixel image and not the 128-pixel padded upload.
    EXPECT_FLOAT_EQ(mipped->GetTexelSize().x, 1.0f / 100.0f);
    EXPECT_EQ(device.released, 2);
    // Not readable: the CPU copy is gone; data availability follows the file.
    EXPECT_EQ(mipped->GetTextureData(), nullptr);
    EXPECT_FALSE(mipped->IsDataAvailable());
    // The unscaled id is registered in the id map too, so a lookup by either the name it uploads
    // to or the one it answers with leads back to this texture.
    EXPECT_EQ(TextureIdMap::Find(mipped->GetUnscaledTextureID()), mipped);
    Object::Delete(mipped);
    Object::Delete(plain);
}

TEST_F(Texture2DTest, FormatsTheDeviceCannotSampleAreDecodedForUpload)
{
    Texture2D* pvrtc = Make();
    ASSERT_TRUE(pvrtc->InitTexture(16, 16, 33, 0, 1, -1, 0));
    FillSolidPvrtc(pvrtc->GetTextureData()->GetData(), size_t(pvrtc->GetTextureData()->GetImageSize()));
    pvrtc->UploadImage();
    ASSERT_EQ(device.uploads.size(), 1u);
    EXPECT_EQ(device.uploads[0].format, 4);
    EXPECT_EQ(device.uploads[0].dataSize, 16 * 16 * 4);
    // Texel 200 lies at row 12, column 8 of the 16-wide image (12 * 16 + 8), well past the first
    // row of blocks.
    EXPECT_EQ(std::vector<UInt8>(device.uploads[0].bytes.begin() + 200 * 4, device.uploads[0].bytes.begin() + 201 * 4),
              (std::vector<UInt8>{255, 132, 140, 255}));

    // DXT has no software decoder: a defined colour is sent, never the
    // temporary buffer's leftovers.
    Texture2D* dxt = Make();
    ASSERT_TRUE(dxt->InitTexture(8, 8, 10, 0, 1, -1, 0));
    device.Clear();
    dxt->UploadImage();
    ASSERT_EQ(device.uploads.size(), 1u);
    EXPECT_EQ(device.uploads[0].format, 4);
    for (size_t i = 0; i < device.uploads[0].bytes.size(); i += 4)
        ASSERT_EQ(std::vector<UInt8>(device.uploads[0].bytes.begin() + i, device.uploads[0].bytes.begin() + i + 4),
                  (std::vector<UInt8>{0xFF, 0x80, 0x80, 0xFF}));
    Object::Delete(dxt);
    Object::Delete(pvrtc);
}

// Levels whose blocks lie past the stated data size are not decoded (the
// bytes after it, here valid blocks, are not the texture's): they get the
// defined colour and the upload says why.
TEST_F(Texture2DTest, DecodedUploadReadsNoLevelPastTheDataSize)
{
    const int kSide = 16, kMips = 5;
    const UInt64 chain = GetMipChainByteSize(kSide, kSide, 33, kMips);
    const UInt64 top = GetImageByteSize(kSide, kSide, 33);
    std::vector<UInt8> bytes(static_cast<size_t>(chain));
    FillSolidPvrtc(bytes.data(), bytes.size());
    struct Case
    {
        UInt64 dataSize;
        int decodedLevels;
    };
    // The top level takes 16 * 16 / 2 = 128 bytes and the next one, 8 x 8, takes 32. A size of top
    // + 31 is therefore one byte short of a second level and still decodes only one, while top - 1
    // cannot even supply the first. A level is decoded whole or not at all.
    const Case cases[] = {{chain, kMips}, {top, 1}, {top + 31, 1}, {top - 1, 0}, {0, 0}};
    const std::vector<UInt8> decoded = {255, 132, 140, 255}, fallback = {0xFF, 0x80, 0x80, 0xFF};
    for (const Case& c : cases)
    {
        TextureUploadDescriptor upload;
        upload.texture = TextureID(7);
        upload.data = bytes.data();
        upload.dataSize = c.dataSize;
        upload.width = upload.height = kSide;
        upload.mipCount = kMips;
        upload.format = 33;
        device.Clear();
        LogCapture log;
        UploadTexture2DData(upload);
        ASSERT_EQ(device.uploads.size(), 1u);
        ASSERT_EQ(UInt64(device.uploads[0].dataSize), GetMipChainByteSize(kSide, kSide, 4, kMips));
        // The message comes once for an upload, however many of its levels are missing, and not at
        // all when the data covers the full chain.
        EXPECT_EQ(log.CountMessages("is too short for its 5 mip levels", kLogTypeError),
                  c.decodedLevels < kMips ? 1 : 0)
            << c.dataSize;
        // The chain size over level + 1 levels is the offset where that level ends in the RGBA32
        // output. Level 0 ends at 1024, so its last texel starts at 1020; level 1 ends at 1280, so
        // its last texel starts at 1276.
        for (int level = 0; level < kMips; ++level)
        {
            // The last texel of each level.
            const size_t at = size_t(GetMipChainByteSize(kSide, kSide, 4, level + 1)) - 4;
            EXPECT_EQ(
                std::vector<UInt8>(device.uploads[0].bytes.begin() + at, device.uploads[0].bytes.begin() + at + 4),
                level < c.decodedLevels ? decoded : fallback)
                << "data size " << c.dataSize << " level " << level;
        }
    }
    // A side that is not a block multiple: the stored size counts its texels,
    // the decoder reads the whole blocks (two here, 16 bytes for 10).
    GetGraphicsCaps().supportsTextureFormat[34] = 0;
    std::vector<UInt8> etc(16, 0);
    TextureUploadDescriptor upload;
    upload.texture = TextureID(8);
    upload.data = etc.data();
    // The buffer really holds 16 bytes, but only the size stated here counts. The decoder must go
    // by it and fall back, although the missing bytes exist in memory.
    upload.dataSize = GetImageByteSize(5, 4, 34);
    upload.width = 5;
    upload.height = 4;
    upload.format = 34;
    device.Clear();
    LogCapture log;
    UploadTexture2DData(upload);
    ASSERT_EQ(device.uploads.size(), 1u);
    EXPECT_EQ(log.CountMessages("is too short", kLogTypeError), 1);
    EXPECT_EQ(std::vector<UInt8>(device.uploads[0].bytes.begin(), device.uploads[0].bytes.begin() + 4), fallback);
}

TEST_F(Texture2DTest, PixelsOfCompressedLevelsDecodeOrFail)
{
    Texture2D* pvrtc = Make();
    ASSERT_TRUE(pvrtc->InitTexture(16, 16, 32, Texture2D::kMipmapMask, 1, -1, 0));
    FillSolidPvrtc(pvrtc->GetTextureData()->GetData(), size_t(pvrtc->GetTextureData()->GetImageSize()));
    // Mip 3 is 2 x 2, but PVRTC 4 bpp decodes at least 8 x 8.
    std::vector<ColorRGBA32> buffer(64, ColorRGBA32(0, 0, 0, 0));
    {
        LogCapture log;
        // The caller's buffer is measured against the decoded 8 x 8 = 64 texels, not the level's
        // own 2 x 2, so 63 is one too few.
        EXPECT_FALSE(pvrtc->GetPixels32(3, buffer.data(), 63));
        EXPECT_EQ(log.CountMessages("GetPixels32 failed: insufficent pixel buffer size (63), must be at least 8 x 8",
                                    kLogTypeError),
                  1);
    }
    ASSERT_TRUE(pvrtc->GetPixels32(3, buffer.data(), 64));
    // All 64 entries are compared because the read fills the whole decoded area, not just the 2 x
    // 2 texels of the mip.
    for (const ColorRGBA32& c : buffer)
        ASSERT_EQ(c, ColorRGBA32(255, 132, 140, 255));

    Texture2D* dxt = Make();
    ASSERT_TRUE(dxt->InitTexture(8, 8, 10, 0, 1, -1, 0));
    std::vector<ColorRGBA32> untouched(64, ColorRGBA32(1, 2, 3, 4));
    LogCapture log;
    // The buffer is large enough, so the format is the reason for the refusal. The marker colour
    // set above shows that a refused read writes nothing.
    EXPECT_FALSE(dxt->GetPixels32(0, untouched.data(), 64));
    EXPECT_EQ(log.CountMessages("Unsupported texture format - needs to be ARGB32, RGBA32, RGB24, Alpha8 or one of "
                                "float formats",
                                kLogTypeError),
              1);
    EXPECT_EQ(untouched[0], ColorRGBA32(1, 2, 3, 4));
    // One capture spans both calls, so the count goes from 1 to 2: writing a pixel is refused with
    // the same message as reading.
    dxt->SetPixel(0, 0, 0, ColorRGBA(1, 0, 0, 1));
    EXPECT_EQ(log.CountMessages("Unsupported texture format - needs to be ARGB32, RGBA32, RGB24, Alpha8 or one of "
                                "float formats",
                                kLogTypeError),
              2);
    Object::Delete(dxt);
    Object::Delete(pvrtc);
}

// A 2 bpp PVRTC level is stored at least 16 x 8 but read back at least
// 16 x 16: the pixels come from the level's own blocks only, never from the
// next level or past the end of the data.
TEST_F(Texture2DTest, PixelsOfSmallPvrtcLevelsReadOnlyTheirOwnBlocks)
{
    Texture2D* pvrtc = Make();
    // At 2 bits a pixel 16 x 8 takes 32 bytes, which is also the smallest stored level. The five
    // levels are thus 32 bytes each, 160 in all, and level n starts at n * 32.
    ASSERT_TRUE(pvrtc->InitTexture(16, 8, 30, Texture2D::kMipmapMask, 1, -1, 0));
    ASSERT_EQ(5, pvrtc->GetMipCount());
    UInt8* data = pvrtc->GetTextureData()->GetData();
    const size_t size = size_t(pvrtc->GetTextureData()->GetImageSize());
    ASSERT_EQ(5u * 32u, size);
    FillSolidPvrtc(data, 32);
    // Every later level decodes to another colour.
    for (size_t i = 32; i < size; i += 8)
    {
        // 0x83E0 is opaque green in both halves, so a block borrowed from a neighbouring level
        // changes the decoded colour and is noticed.
        const UInt32 modulation = 0, color = (0x83E0u << 16) | 0x83E0u;
        std::memcpy(data + i, &modulation, 4);
        std::memcpy(data + i + 4, &color, 4);
    }
    // The two ends of the chain are the telling ones: reading too far from mip 0 runs into level
    // 1, and from mip 4, which starts at byte 128, it runs past the end of the data.
    for (int mip : {0, 4})
    {
        std::vector<UInt8> level(16 * 8 * 4);
        // The expected texels come from decoding just this level's 32 bytes at their stored 16 x 8
        // size, independently of GetPixels32.
        ASSERT_TRUE(DecompressNativeTextureFormat(30, 4, 16, 8, data + (mip == 0 ? 0 : 128), 16, 8, level.data()));
        std::vector<ColorRGBA32> pixels(256, ColorRGBA32(9, 9, 9, 9));
        ASSERT_TRUE(pvrtc->GetPixels32(mip, pixels.data(), 256)) << mip;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
            {
                const UInt8* e = level.data() + (size_t(y) * 16 + x) * 4;
                // Rows 0 to 7 come from the level's blocks. Rows 8 to 15 have no stored blocks and
                // must be cleared to zero, replacing the 9s the buffer started with.
                const ColorRGBA32 expected = y < 8 ? ColorRGBA32(e[0], e[1], e[2], e[3]) : ColorRGBA32(0, 0, 0, 0);
                ASSERT_EQ(expected, pixels[size_t(y) * 16 + x]) << mip << " at " << x << "," << y;
            }
    }
    Object::Delete(pvrtc);

    // Without an image there are no blocks to read at all.
    Texture2D* empty = Make();
    // An image count of 0 is accepted at creation, so the read itself has to notice that there are
    // no bytes behind mip 0.
    ASSERT_TRUE(empty->InitTexture(16, 16, 32, 0, 0, -1, 0));
    std::vector<ColorRGBA32> pixels(256, ColorRGBA32(9, 9, 9, 9));
    LogCapture log;
    EXPECT_FALSE(empty->GetPixels32(0, pixels.data(), 256));
    EXPECT_EQ(1, log.CountMessages("GetPixels32 failed: mip 0 of the texture holds 0 bytes, fewer than its 16 x 16 "
                                   "pixels need",
                                   kLogTypeError));
    EXPECT_EQ(ColorRGBA32(9, 9, 9, 9), pixels[0]);
    Object::Delete(empty);
}

TEST_F(Texture2DTest, PixelAccessOnPlainTextures)
{
    Texture2D* texture = Make();
    {
        LogCapture log;
        EXPECT_EQ(texture->GetPixel(0, 0, 0), ColorRGBA(1, 1, 1, 1));
        // The second read still returns white but adds no message: missing data is reported once,
        // not on every access.
        EXPECT_EQ(texture->GetPixel(0, 0, 0), ColorRGBA(1, 1, 1, 1));
        EXPECT_EQ(log.CountMessages("Texture '' has no data", kLogTypeError), 1);
    }
    ASSERT_TRUE(texture->InitTexture(4, 2, 4, 0, 1, -1, 0));
    texture->SetPixel(0, 3, 0, ColorRGBA(1, 0, 0, 1));
    texture->SetPixel(0, 0, 0, ColorRGBA(0, 1, 0, 1));
    // Repeat wraps -1 to the last pixel of the row; clamp to the first.
    EXPECT_EQ(ColorRGBA32(texture->GetPixel(0, -1, 0)), ColorRGBA32(255, 0, 0, 255));
    // Pixel reads look at the current wrap mode directly, so the change takes effect without
    // ApplySettings.
    texture->GetSettingsMutable().wrapMode = 1;
    EXPECT_EQ(ColorRGBA32(texture->GetPixel(0, -1, 0)), ColorRGBA32(0, 255, 0, 255));
    {
        LogCapture log;
        EXPECT_EQ(texture->GetPixel(1, 0, 0), ColorRGBA(1, 1, 1, 1));
        EXPECT_EQ(log.CountMessages("GetPixel called on an undefined image (valid values are 0 - 0", kLogTypeError), 1);
    }
    std::vector<ColorRGBA32> all(8, ColorRGBA32(9, 9, 9, 9));
    texture->SetAllPixels32(0, all.data(), 8);
    std::vector<ColorRGBA32> read(8);
    ASSERT_TRUE(texture->GetPixels32(0, read.data(), 8));
    EXPECT_EQ(read, all);
    const ColorRGBA32 block[2] = {ColorRGBA32(1, 2, 3, 4), ColorRGBA32(5, 6, 7, 8)};
    // Column 2, row 1 of a 4-wide texture is index 1 * 4 + 2 = 6, so the two texels land at 6 and
    // 7.
    texture->SetBlockOfPixels32(2, 1, 2, 1, block, 0);
    // Columns 3 and 4 do not both fit a width of 4, so the whole block is dropped and not clipped.
    // Otherwise index 7 would now hold the first colour of the block instead of the second.
    texture->SetBlockOfPixels32(3, 1, 2, 1, block, 0); // outside: nothing
    ASSERT_TRUE(texture->GetPixels32(0, read.data(), 8));
    EXPECT_EQ(read[6], block[0]);
    EXPECT_EQ(read[7], block[1]);

    // Resize: compressed targets refused, the texture unchanged.
    {
        LogCapture log;
        EXPECT_FALSE(texture->Resize(8, 8, 10, false));
        EXPECT_EQ(log.CountMessages("Can't resize to a compressed texture format", kLogTypeError), 1);
        EXPECT_EQ(texture->GetDataWidth(), 4);
    }
    ASSERT_TRUE(texture->Resize(8, 8, 4, false));
    // Resizing starts from freshly filled storage; the old pixels are not carried over.
    EXPECT_EQ(texture->GetTextureData()->GetData()[0], 0xCD);
    dynamic_array<UInt8> png(kMemTempAlloc);
    EXPECT_TRUE(texture->EncodeTo(png, 0, 0));
    // A PNG signature alone is 8 bytes, so more than 8 means something follows it.
    EXPECT_GT(png.size(), 8u);
    LogCapture log;
    EXPECT_FALSE(texture->EncodeTo(png, 2, 0));
    EXPECT_EQ(log.CountMessages(
                  "Unsupported texture format - Texture2D::EncodeToEXR needs an uncompressed HDR texture format.",
                  kLogTypeError),
              1);
    Object::Delete(texture);
}

TEST_F(Texture2DTest, ReadPixelsClipsToTheTexture)
{
    Texture2D* texture = CreateObject<Texture2D>();
    ASSERT_TRUE(texture->InitTexture(256, 256, 4, 0, 1, -1, 0));
    {
        LogCapture log;
        texture->ReadPixels(0, 0, 0, 100, 10, 200, 0, 0);
        // Outside a frame, reading the back buffer is reported but goes on.
        EXPECT_EQ(log.CountMessages("ReadPixels was called to read pixels from system frame buffer, while not inside "
                                    "drawing frame.",
                                    kLogTypeError),
                  1);
    }
    ASSERT_EQ(device.readbacks.size(), 1u);
    // The destination starts at column 200 of 256, so only 56 of the 100 requested columns fit.
    // Column 255 below is then written, while column 199, just left of the rectangle, keeps its
    // fill.
    EXPECT_EQ(device.readbacks[0], (std::vector<int>{0, 0, 56, 10, 200, 0}));
    const UInt8* row0 = texture->GetTextureData()->GetData();
    EXPECT_EQ(row0[255 * 4], 0x11);
    EXPECT_EQ(row0[199 * 4], 0xCD);

    // A negative source start shortens the rectangle.
    texture->ReadPixels(0, -5, -2, 20, 20, 0, 0, 0);
    // Starting at -5, -2 cuts five columns and two rows: 20 - 5 = 15 and 20 - 2 = 18. The source
    // start moves to 0, 0 while the destination stays where it was.
    EXPECT_EQ(device.readbacks[1], (std::vector<int>{0, 0, 15, 18, 0, 0}));

    struct Case
    {
        int image, width, destX;
        const char* message;
    };
    // Column 256 is the first one past the texture, so nothing would be left after clipping, and
    // that is an error and not an empty read. All three cases stop before the device, which is why
    // the readback count remains 2.
    const Case cases[] = {{0, 10, 256, "Trying to read pixels out of bounds"},
                          {0, -1, 0, "Negative read pixels rectangle width"},
                          {1, 10, 0, "ReadPixels called on undefined image 1 (valid values are 0 - 0"}};
    for (const Case& c : cases)
    {
        LogCapture log;
        texture->ReadPixels(c.image, 0, 0, c.width, 4, c.destX, 0, 0);
        EXPECT_EQ(log.CountMessages(c.message, kLogTypeError), 1) << c.message;
    }
    EXPECT_EQ(device.readbacks.size(), 2u);

    Texture2D* bgra = CreateObject<Texture2D>();
    ASSERT_TRUE(bgra->InitTexture(8, 8, 14, 0, 1, -1, 0));
    LogCapture log;
    bgra->ReadPixels(0, 0, 0, 8, 8, 0, 0, 0);
    EXPECT_EQ(
        log.CountMessages(
            "Unsupported texture format for ReadPixels - needs to be RGBA32, ARGB32, RGB24, RGBAFloat or RGBAHalf",
            kLogTypeError),
        1);
    Object::Delete(bgra);
    Object::Delete(texture);
}

TEST_F(Texture2DTest, FilterClampsForFormatsTheDeviceCannotFilter)
{
    GetGraphicsCaps().supportsHalfFloatFiltering = 0;
    GetGraphicsCaps().supportsFloatFiltering = 1;
    GetGraphicsCaps().supportsDepthTextureFiltering = 0;
    struct Case
    {
        bool renderTexture;
        int format, expectedFilter;
    };
    // Every case starts from filter 2, so an expected 2 means untouched and 0 means lowered to
    // point filtering. The float and half-float capabilities are set to opposite values, so a
    // clamp that consulted the wrong one would show up here.
    const Case cases[] = {{false, 17, 0}, {false, 20, 2}, {false, 4, 2}, {true, 2, 0},
                          {true, 11, 2},  {true, 1, 0},   {true, 0, 2}};
    for (const Case& c : cases)
    {
        TextureSettings settings;
        settings.filterMode = 2;
        if (c.renderTexture)
            TextureSettings::ClampFilterForRenderTextureFormat(settings, c.format);
        else
            TextureSettings::ClampFilterForFormat(settings, c.format);
        EXPECT_EQ(settings.filterMode, c.expectedFilter) << c.renderTexture << " " << c.format;
    }
    // A half-float texture keeps point filtering once applied.
    Texture2D* texture = CreateObject<Texture2D>();
    ASSERT_TRUE(texture->InitTexture(4, 4, 17, 0, 1, -1, 0));
    texture->ApplySettings();
    // The clamp is written back into the texture's own settings and not merely applied to the copy
    // sent to the device.
    EXPECT_EQ(texture->GetSettings().filterMode, 0);
    EXPECT_EQ(device.params.back().filter, 0);
    Object::Delete(texture);
}

// A mipped block-compressed texture padded to a power of two is uploaded
// with its blocks at the top left of each level and zeros around them.
TEST_F(Texture2DTest, PaddedCompressedUploadKeepsTheBlocksAndZerosTheRest)
{
    GetGraphicsCaps().npotSupport = 1;
    GetGraphicsCaps().supportsTextureFormat[10] = 1;
    Texture2D* dxt = Make();
    ASSERT_TRUE(dxt->InitTexture(12, 12, 10, Texture2D::kMipmapMask, 1, -1, 0));
    // Level 0 holds 3 x 3 blocks of 8 bytes, each filled with its number.
    UInt8* blocks = dxt->GetTextureData()->GetData();
    for (int i = 0; i < 9; ++i)
        std::memset(blocks + i * 8, i + 1, 8);
    dxt->UploadImage();
    ASSERT_EQ(device.uploads.size(), 2u);
    const TextureRecordingDevice::Upload& padded = device.uploads[1];
    EXPECT_EQ(padded.id, dxt->GetUnscaledTextureID().m_ID);
    EXPECT_EQ(padded.format, 10);
    EXPECT_EQ(padded.width, 16);
    // Level 0: 4 x 4 blocks, rows of 32 bytes.
    for (int by = 0; by < 4; ++by)
        for (int bx = 0; bx < 4; ++bx)
        {
            // For example, block column 2 of row 1 should hold 1 * 3 + 2 + 1 = 6. It sat at byte
            // 40 in the 3-block rows of the source and belongs at 1 * 32 + 2 * 8 = 48 in the
            // padded rows, so copying the bytes straight through would misplace it.
            const UInt8 expected = by < 3 && bx < 3 ? UInt8(by * 3 + bx + 1) : 0;
            EXPECT_EQ(std::vector<UInt8>(8, expected), std::vector<UInt8>(padded.bytes.begin() + by * 32 + bx * 8,
                                                                          padded.bytes.begin() + by * 32 + bx * 8 + 8))
                << bx << " " << by;
        }
    Object::Delete(dxt);
}

// A half-float texture reads back by pixel in its own values, above 1
// included.
TEST_F(Texture2DTest, HalfFloatPixelsReadBackTheirValues)
{
    Texture2D* half = Make();
    ASSERT_TRUE(half->InitTexture(2, 2, 17, 0, 1, -1, 0));
    // 0.5, 2.0, 0.25, 1.0 as halves, in every texel.
    const UInt16 texel[4] = {0x3800, 0x4000, 0x3400, 0x3C00};
    UInt8* data = half->GetTextureData()->GetData();
    for (int i = 0; i < 4; ++i)
        std::memcpy(data + i * 8, texel, 8);
    const ColorRGBA c = half->GetPixel(0, 1, 1);
    // Exact comparison is sound because these values are powers of two, which halves and floats
    // both represent exactly. Each channel has its own value, so swapped channels would be caught,
    // and 2.0 would expose a clamp to 1.
    EXPECT_EQ(0.5f, c.r);
    EXPECT_EQ(2.0f, c.g);
    EXPECT_EQ(0.25f, c.b);
    EXPECT_EQ(1.0f, c.a);
    Object::Delete(half);
}

// A punch-through ETC2 texture the device cannot sample is decoded to RGBA32
// for upload and read back by pixel: an opaque block with its colour, a
// block whose flag is clear as transparent black.
TEST_F(Texture2DTest, PunchThroughEtc2TexturesDecodeForUploadAndPixelReads)
{
    GetGraphicsCaps().supportsTextureFormat[46] = 0;
    Texture2D* etc = Make();
    ASSERT_TRUE(etc->InitTexture(8, 4, 46, 0, 1, -1, 0));
    // Differential mode, base 16 in each channel (132), every index 2 (-2);
    // bit 33 is the opaque flag.
    const UInt64 transparent = (UInt64(16) << 59) | (UInt64(16) << 51) | (UInt64(16) << 43) | (UInt64(0xFFFF) << 16);
    // Setting the flag is the only difference between the two blocks. Base 16 widens to (16 << 3)
    // | (16 >> 2) = 132, and index 2 subtracts 2, giving 130. With the flag clear, index 2 stands
    // for a transparent texel instead.
    const UInt64 opaque = transparent | (UInt64(1) << 33);
    UInt8* data = etc->GetTextureData()->GetData();
    for (int i = 0; i < 8; ++i)
    {
        // ETC blocks are stored with the most significant byte first, so byte 0 takes bits 56 to
        // 63, here 0x80. Copying the integers with memcpy would reverse the bytes on a
        // little-endian machine.
        data[i] = UInt8(opaque >> (56 - 8 * i));
        data[8 + i] = UInt8(transparent >> (56 - 8 * i));
    }
    etc->UploadImage();
    ASSERT_EQ(device.uploads.size(), 1u);
    EXPECT_EQ(device.uploads[0].format, 4);
    ASSERT_EQ(device.uploads[0].bytes.size(), 128u);
    for (size_t p = 0; p < 32; ++p)
    {
        // The two blocks lie side by side, so in each row of eight texels the first four come from
        // the opaque block. Texel 10, for instance, is column 2 and expected to be grey.
        const bool left = (p % 8) < 4;
        const std::vector<UInt8> expected = left ? std::vector<UInt8>{130, 130, 130, 255} : std::vector<UInt8>(4, 0);
        ASSERT_EQ(
            std::vector<UInt8>(device.uploads[0].bytes.begin() + p * 4, device.uploads[0].bytes.begin() + p * 4 + 4),
            expected)
            << p;
    }
    EXPECT_EQ(ColorRGBA32(etc->GetPixel(0, 1, 2)), ColorRGBA32(130, 130, 130, 255));
    EXPECT_EQ(ColorRGBA32(etc->GetPixel(0, 6, 2)), ColorRGBA32(0, 0, 0, 0));
    Object::Delete(etc);
}

// An ETC2 texture with alpha the device cannot sample is decoded to RGBA32
// for upload, its colour and its alpha block both read.
TEST_F(Texture2DTest, Etc2AlphaTexturesTheDeviceCannotSampleAreDecoded)
{
    GetGraphicsCaps().supportsTextureFormat[47] = 0;
    Texture2D* etc = Make();
    ASSERT_TRUE(etc->InitTexture(4, 4, 47, 0, 1, -1, 0));
    // Alpha: base 0x80, multiplier 0. Colour: individual mode, both halves
    // 0x88 grey, table 0, every index 0 (+2).
    const UInt8 block[16] = {0x80, 0x00, 0, 0, 0, 0, 0, 0, 0x88, 0x88, 0x88, 0x00, 0, 0, 0, 0};
    // The alpha half comes first in the 16 bytes. With multiplier 0 its indices have no effect and
    // alpha stays 0x80. In the colour half each 4-bit 8 widens to 0x88, and index 0 adds 2, making
    // 0x8A.
    std::memcpy(etc->GetTextureData()->GetData(), block, sizeof(block));
    etc->UploadImage();
    ASSERT_EQ(device.uploads.size(), 1u);
    EXPECT_EQ(device.uploads[0].format, 4);
    ASSERT_EQ(device.uploads[0].bytes.size(), 64u);
    for (size_t i = 0; i < 64; i += 4)
        ASSERT_EQ(std::vector<UInt8>(device.uploads[0].bytes.begin() + i, device.uploads[0].bytes.begin() + i + 4),
                  (std::vector<UInt8>{0x8A, 0x8A, 0x8A, 0x80}))
            << i;
    Object::Delete(etc);
}
