/*
 * Exercises the script-facing texture classes from managed calls down to the native texture,
 * checking returned values, pixels, raised exceptions and log lines. Each test builds its own
 * textures on the EngineWorldTest fixture, and where a test counts messages a LogCapture has to be
 * alive before the call it watches. Refusals come in two forms: a managed exception, checked with
 * ExpectManagedRaise, or a logged line after which the old state must still be there. Graphics
 * caps and the anisotropic mode are shared beyond a single texture, so code that changes them also
 * puts them back. The derived limits fixture runs a table of edge cases, each reduced to one
 * string that is compared with the expected one.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <initializer_list>
#include <limits>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "Runtime/CoreBindings/tests/TextureTestCaps.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Graphics/Texture/TextureSettings.h"
#include "Runtime/scripting/ScriptingObjectWrapper.h"
#include "managed/engine/Cubemap.h"
#include "managed/engine/Texture.h"
#include "managed/engine/tests/EngineTestWorld.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/System/Collections/Generic/List.h"
#include "platform/ro2ded/System/Exception.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ManagedRaise.h"

namespace texture_bindings_tests
{
using DazazEngine::Color;
using ManagedTexture2D = DazazEngine::Texture2D;

// Adds access to the native side, so a test can check what the managed getters don't show: whether
// a native texture exists, whether it is still readable and how many are alive.
class TextureBindingsTest : public EngineWorldTest
{
protected:
    static ::Texture2D* Native(ManagedTexture2D* texture)
    {
        return static_cast<::Texture2D*>(GetCachedNativePtr(texture));
    }
    // Counts the native 2D textures that exist at this moment, whoever made them. The number is
    // meaningful only as a difference between two calls in the same test.
    static size_t CountTextures()
    {
        dynamic_array<Object*> found;
        Object::FindAllDerivedObjects(::TypeOf<::Texture2D>(), found, false);
        return found.size();
    }
};

TEST_F(TextureBindingsTest, SizeOnlyTexturesAreMipmappedRGBA32)
{
    ManagedTexture2D* texture = ro2ded::New<ManagedTexture2D>(256, 128);
    EXPECT_EQ(256, texture->get_width());
    EXPECT_EQ(128, texture->get_height());
    EXPECT_EQ(4, texture->get_format());
    // A full chain halves the longer side until it reaches 1: 256, 128, 64, 32, 16, 8, 4, 2, 1
    // makes nine levels, although the shorter side is already 1 at level 7.
    EXPECT_EQ(9, texture->get_mipmapCount());
    EXPECT_NE(nullptr, Native(texture));
}

// There is no run-time compressor: a script's Compress leaves a readable
// texture as it was and names a texture that is no longer readable.
TEST_F(TextureBindingsTest, CompressKeepsAReadableTextureAndNamesAnUnreadableOne)
{
    // Colour and format are read back after the silent Compress, because a call that logs nothing
    // could still have changed the data.
    ManagedTexture2D* texture = ro2ded::New<ManagedTexture2D>(4, 4);
    texture->set_name(System::String::New("stone"));
    texture->SetPixel(1, 2, Color{1.0f, 0.0f, 0.0f, 1.0f});
    {
        LogCapture log;
        texture->Compress(true);
        EXPECT_TRUE(log.messages.empty());
    }
    EXPECT_EQ(4, texture->get_format());
    EXPECT_EQ(1.0f, texture->GetPixel(1, 2).r);
    // The second argument gives up the readable copy of the pixels. It has to come after the
    // GetPixel check above, which needs that copy.
    texture->ApplyWith(false, true);
    LogCapture log;
    texture->Compress(false);
    EXPECT_EQ(1, log.CountMessages("Texture 'stone' is not readable, Compress will not work. You can make the texture "
                                   "readable in the Texture Import Settings.",
                                   kLogTypeError));
}

TEST_F(TextureBindingsTest, WholeLevelWritesUseTheLevelSizeAtLeastOne)
{
    ManagedTexture2D* texture = ro2ded::New<ManagedTexture2D>(256, 128);
    ::Texture2D* native = Native(texture);
    ASSERT_NE(nullptr, native);
    // Level 8 is 1 x 1 already; 9 and beyond are clamped to 1 x 1 by the
    // managed side and the engine reports the level it does not have.
    auto* one = System::ArrayOf<Color>::New(1);
    // Green differs from the red written to level 1 further down, and the one-element array is
    // exactly the size of level 8.
    one->Data()[0] = Color{0.0f, 1.0f, 0.0f, 1.0f};
    texture->SetPixelsLevel(one, 8);
    auto* back = texture->GetPixelsLevel(8);
    ASSERT_EQ(1, back->get_Length());
    EXPECT_EQ(1.0f, back->Data()[0].g);

    // Expected sizes are the side shifted right by the level, never below 1: 256 >> 9 is 0 and
    // becomes 1, while 128 >> 1 is 64. Levels outside 0 to 31 behave as if just the low five bits
    // of the shift count mattered: 32 acts as 0 and gives 256, and -1 acts as 31 and gives 1.
    EXPECT_EQ(1, ManagedTexture2D::LevelSize(256, 9));
    EXPECT_EQ(1, ManagedTexture2D::LevelSize(128, 9));
    EXPECT_EQ(256, ManagedTexture2D::LevelSize(256, 32));
    EXPECT_EQ(1, ManagedTexture2D::LevelSize(256, -1));
    EXPECT_EQ(64, ManagedTexture2D::LevelSize(128, 1));

    // Level 9 goes to the engine as a 1 x 1 block, which reports the missing level.
    {
        LogCapture log;
        texture->SetPixelsLevel(one, 9);
        // The count is asserted rather than expected, since the next line indexes the first
        // message and must not run on an empty list.
        ASSERT_EQ(1u, log.messages.size());
        EXPECT_NE(std::string::npos, log.messages[0].text.find("Invalid mip level"));
    }

    // Remembered before level 1 is filled with red, so that the last check can show the write
    // stayed inside its own level.
    const float levelZeroRed = texture->GetPixel(0, 0).r;
    auto* level1 = System::ArrayOf<Color>::New(128 * 64);
    for (int i = 0; i < level1->get_Length(); ++i)
        level1->Data()[i] = Color{1.0f, 0.0f, 0.0f, 1.0f};
    texture->SetPixelsLevel(level1, 1);
    auto* read = texture->GetPixelsLevel(1);
    ASSERT_EQ(128 * 64, read->get_Length());
    // The last element, index 8191, is red only if the write and the read both covered the whole
    // 128 x 64 level.
    EXPECT_EQ(1.0f, read->Data()[128 * 64 - 1].r);
    EXPECT_EQ(levelZeroRed, texture->GetPixel(0, 0).r);
}

// A bilinear sample position that is not a finite number is refused with a
// line; finite ones, however far out, are read.
TEST_F(TextureBindingsTest, BilinearSamplesRefusePositionsThatAreNotFinite)
{
    ManagedTexture2D* texture = ro2ded::New<ManagedTexture2D>(4, 4);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // One coordinate is bad in each row, so the logged line must name the right axis. The first
    // row spells out the tuple type, which the bare braces of the second row then take on.
    for (const auto& [u, v, warning] : {std::tuple<float, float, const char*>{nan, 0.5f, "GetPixelBilinear(u): "},
                                        {0.5f, inf, "GetPixelBilinear(v): "}})
    {
        LogCapture log;
        texture->GetPixelBilinear(u, v);
        EXPECT_EQ(1, log.CountMessages(std::string("Texture2D.") + warning, kLogTypeWarning)) << warning;
    }
    LogCapture log;
    // Both values are finite but far beyond what a 32-bit integer can hold, so the sampler has to
    // cope with them without logging anything.
    texture->GetPixelBilinear(1e20f, -1e20f);
    EXPECT_TRUE(log.messages.empty());
}

// The master texture limit counts skipped mip levels: a negative count is
// refused with a line and the limit stays.
TEST_F(TextureBindingsTest, NegativeMasterTextureLimitsAreRefused)
{
    // The limit is global to all textures, so the test works from whatever value is current and
    // leaves that same value behind.
    const int32_t before = DazazEngine::Texture::get_masterTextureLimit();
    {
        LogCapture log;
        DazazEngine::Texture::set_masterTextureLimit(-1);
        EXPECT_EQ(1, log.CountMessages("Texture.masterTextureLimit: -1 is not ", kLogTypeWarning));
    }
    EXPECT_EQ(before, DazazEngine::Texture::get_masterTextureLimit());
    // A count passes the check (the same value: no re-upload of the textures
    // other tests left without a device).
    LogCapture log;
    DazazEngine::Texture::set_masterTextureLimit(before);
    EXPECT_TRUE(log.messages.empty());
}

TEST_F(TextureBindingsTest, SizeSettersAlwaysRaise)
{
    ManagedTexture2D* texture = ro2ded::New<ManagedTexture2D>(16, 8);
    // 16 is already the width, so the exception can't depend on the value being different: the
    // setter itself is what raises.
    ExpectManagedRaise<System::Exception>([&] { texture->set_width(16); });
    ExpectManagedRaise<System::Exception>([&] { texture->set_height(3); });
    ExpectManagedRaise<System::Exception>([&] { texture->set_dimension(2); });
    EXPECT_EQ(16, texture->get_width());
    EXPECT_EQ(8, texture->get_height());
}

TEST_F(TextureBindingsTest, InvalidParametersDestroyTheHalfMadeTexture)
{
    LogCapture log;
    // Taken before the failing constructors run. If a refused constructor left its native object
    // behind, the count at the end would be higher.
    const size_t before = CountTextures();
    const std::string message =
        ExpectManagedRaise<DazazEngine::DazazException>([] { ro2ded::New<ManagedTexture2D>(-1, 8); });
    EXPECT_NE(std::string::npos, message.find("Failed to create texture because of invalid parameters."));
    // Here the size is valid and the format number is not, which reaches the refusal through the
    // other parameter.
    ExpectManagedRaise<DazazEngine::DazazException>([] { ro2ded::New<ManagedTexture2D>(8, 8, 9999, false); });
    EXPECT_EQ(before, CountTextures());
}
TEST_F(TextureBindingsTest, Color32BlocksCheckTheirLevelAndArraySize)
{
    ManagedTexture2D* texture = ro2ded::New<ManagedTexture2D>(4, 4);
    using DazazEngine::Color32;
    // Four colours fill a 2 x 2 block exactly. The same array serves again later as the whole of
    // level 1.
    auto* block = System::ArrayOf<Color32>::New(4);
    for (int i = 0; i < 4; ++i)
        block->Data()[i] = Color32{200, 10, 20, 255};
    texture->SetPixels32Block(1, 1, 2, 2, block);
    auto* level0 = texture->GetPixels32();
    ASSERT_EQ(16, level0->get_Length());
    // Pixels are stored row by row, so (1, 1) in a texture 4 wide is index 5. Index 0 lies outside
    // the block and must not have taken its colour.
    EXPECT_EQ(200, level0->Data()[1 * 4 + 1].r);
    EXPECT_NE(200, level0->Data()[0].r);

    // One capture spans all the refused calls below. Their messages differ in text, so each count
    // still picks out a single call.
    LogCapture log;
    // A 3 x 3 area needs nine colours, one more than this array holds.
    auto* eight = System::ArrayOf<Color32>::New(8);
    texture->SetPixels32Block(0, 0, 3, 3, eight);
    EXPECT_EQ(1, log.CountMessages("SetPixels32 failed: array of size 8 cannot contain 3x3 area", kLogTypeError));
    // A 4 x 4 texture has levels of size 4, 2 and 1, so the level count is 3 and, used as an
    // index, is the first level past the end.
    texture->SetPixels32Level(block, texture->get_mipmapCount());
    EXPECT_EQ(1, log.CountMessages("SetPixels32 failed: invalid miplevel, must be between 0 and 3", kLogTypeError));
    EXPECT_EQ(nullptr, texture->GetPixels32Level(3));
    EXPECT_EQ(1, log.CountMessages("GetPixels32 failed: invalid miplevel, must be between 0 and 3", kLogTypeError));
    // The refused 3 x 3 block started at (0, 0) and would have covered index 5, so the surviving
    // 200 shows that nothing was written before the size check.
    EXPECT_EQ(200, texture->GetPixels32()->Data()[5].r);
    // The whole of level 1 (2 x 2) from the same four colours.
    texture->SetPixels32Level(block, 1);
    EXPECT_EQ(200, texture->GetPixels32Level(1)->Data()[3].r);
}

TEST_F(TextureBindingsTest, EncodedPixelsLoadBackAndRawDataIsChecked)
{
    // Without mip levels the raw data is just the one image: 4 x 2 pixels of 4 bytes, 32 bytes in
    // all.
    ManagedTexture2D* texture = ro2ded::New<ManagedTexture2D>(4, 2, ManagedTexture2D::kFormatRGBA32, false);
    texture->SetPixel(3, 1, Color{0.0f, 0.0f, 1.0f, 1.0f});
    texture->Apply();
    System::ArrayOf<uint8_t>* png = texture->EncodeToPNG();
    ASSERT_NE(nullptr, png);
    // A PNG file opens with an eight-byte signature, so a longer result holds something after it
    // and the two byte checks below stay in range.
    ASSERT_GT(png->get_Length(), 8);
    EXPECT_EQ(0x89, png->Data()[0]);
    EXPECT_EQ('P', png->Data()[1]);

    // Starts at 1 x 1 so that a width of 4 afterwards can come only from the image data: loading
    // resizes the texture to fit.
    ManagedTexture2D* loaded = ro2ded::New<ManagedTexture2D>(1, 1);
    EXPECT_TRUE(loaded->LoadImage(png));
    EXPECT_EQ(4, loaded->get_width());
    EXPECT_FLOAT_EQ(1.0f, loaded->GetPixel(3, 1).b);

    System::ArrayOf<uint8_t>* raw = texture->GetRawTextureData();
    ASSERT_EQ(4 * 2 * 4, raw->get_Length());
    // Five bytes are fewer than the 32 the texture needs. Data that is too short raises, whereas
    // absent data logs an error and returns, as the null call below shows.
    auto* shortData = System::ArrayOf<uint8_t>::New(5);
    ExpectManagedRaise<DazazEngine::DazazException>([&] { texture->LoadRawTextureData(shortData); });
    LogCapture log;
    texture->LoadRawTextureData(nullptr);
    EXPECT_EQ(1, log.CountMessages("No texture data provided to LoadRawTextureData", kLogTypeError));
    // Changing one byte makes the reloaded data different from what the texture held, so reading
    // 77 back proves the copy took place.
    raw->Data()[0] = 77;
    texture->LoadRawTextureData(raw);
    EXPECT_EQ(77, texture->GetRawTextureData()->Data()[0]);
    // The pointer form: the same checks and the same copy.
    std::vector<uint8_t> bytes(raw->Data(), raw->Data() + raw->get_Length());
    // A second changed byte tells this pointer load apart from the array load before it, which
    // left its own mark in byte 0.
    bytes[1] = 88;
    ExpectManagedRaise<DazazEngine::DazazException>(
        [&] { texture->LoadRawTextureDataPointer(System::IntPtr{bytes.data()}, 5); });
    // A null pointer with a valid length and a valid pointer with a negative length both count as
    // no data. The log is still the one opened for the null array, so the total checked next is 1
    // + 2 = 3.
    texture->LoadRawTextureDataPointer(System::IntPtr{nullptr}, 32);
    texture->LoadRawTextureDataPointer(System::IntPtr{bytes.data()}, -1);
    EXPECT_EQ(3, log.CountMessages("No texture data provided to LoadRawTextureData", kLogTypeError));
    texture->LoadRawTextureDataPointer(System::IntPtr{bytes.data()}, int32_t(bytes.size()));
    EXPECT_EQ(88, texture->GetRawTextureData()->Data()[1]);

    // Once no longer readable, pixel access is refused before anything runs.
    texture->ApplyWith(false, true);
    const std::string message = ExpectManagedRaise<DazazEngine::DazazException>([&] { texture->GetPixel(0, 0); });
    EXPECT_NE(std::string::npos, message.find("is not readable, the texture memory can not be accessed from scripts"));
    ExpectManagedRaise<DazazEngine::DazazException>([&] { texture->EncodeToPNG(); });
}

// The first channel's pixel type (1 half, 2 float) and the compression
// (0 none, 1 RLE, 3 ZIP, 4 PIZ) of an EXR file's header; -1 when missing.
std::pair<int, int> ExrChannelTypeAndCompression(const System::ArrayOf<uint8_t>* exr)
{
    const std::string bytes(reinterpret_cast<const char*>(exr->Data()), size_t(exr->get_Length()));
    // The lengths are given because the strings contain zero bytes, at which a plain C string
    // would end: 8 + 1 + 6 + 1 is 16, and 11 + 1 + 11 + 1 is 24.
    const std::string channels("channels\0chlist\0", 16);
    const std::string compression("compression\0compression\0", 24);
    int type = -1, kind = -1;
    // Offsets from the match: 16 bytes of name and type, 4 of attribute size, then the channel
    // name "A" with its zero at 20 and the pixel type at 22. EXR lists channels in alphabetical
    // order, so alpha comes first when it is present; without it the type stays -1.
    const size_t c = bytes.find(channels);
    // After the size: the name "A", then its pixel type.
    if (c != std::string::npos && c + 16 + 4 + 2 + 4 <= bytes.size() && bytes.compare(c + 20, 2, "A\0", 2) == 0)
        std::memcpy(&type, bytes.data() + c + 22, 4);
    // The compression value is one byte, behind 24 bytes of name and type and 4 of attribute size,
    // hence offset 28.
    const size_t k = bytes.find(compression);
    if (k != std::string::npos && k + 24 + 4 + 1 <= bytes.size())
        kind = static_cast<unsigned char>(bytes[k + 28]);
    return {type, kind};
}

// A script encodes an HDR texture as EXR with the pixel type and the
// compression its flags ask for; a texture without an HDR format is refused
// with a line and gives nothing.
TEST_F(TextureBindingsTest, ScriptsEncodeHdrTexturesToExr)
{
    // Marks the format as supported whatever the device reports, before the texture is
    // constructed. The caps are shared state, so the end of the test resets them.
    GetGraphicsCaps().supportsTextureFormat[17] = 1;
    ManagedTexture2D* texture = ro2ded::New<ManagedTexture2D>(4, 2, 17, false); // four halves
    texture->SetPixel(0, 0, Color{1.0f, 0.5f, 0.25f, 1.0f});
    texture->Apply();
    // Flag 1 selects float pixels and can be combined with a compression bit. When several
    // compression bits are set the lowest one decides: 2 | 4 gives ZIP (3) and 4 | 8 gives RLE
    // (1). With 8 | 1 the result is PIZ (4) with float pixels (2).
    const struct
    {
        int32_t flags;
        int type;
        int compression;
    } cases[] = {{0, 1, 0}, {1, 2, 0}, {2 | 4, 1, 3}, {4 | 8, 1, 1}, {8 | 1, 2, 4}};
    for (const auto& c : cases)
    {
        System::ArrayOf<uint8_t>* exr = texture->EncodeToEXRFlags(c.flags);
        ASSERT_NE(nullptr, exr) << c.flags;
        ASSERT_GT(exr->get_Length(), 4);
        EXPECT_EQ(0, std::memcmp(exr->Data(), "\x76\x2f\x31\x01", 4));
        EXPECT_EQ(std::make_pair(c.type, c.compression), ExrChannelTypeAndCompression(exr)) << c.flags;
    }
    ManagedTexture2D* plain = ro2ded::New<ManagedTexture2D>(4, 2, ManagedTexture2D::kFormatRGBA32, false);
    LogCapture log;
    EXPECT_EQ(nullptr, plain->EncodeToEXR());
    EXPECT_EQ(1, log.CountMessages(
                     "Unsupported texture format - Texture2D::EncodeToEXR needs an uncompressed HDR texture format.",
                     kLogTypeError));
    ResetGraphicsCaps();
}

// A script reads a float texture's pixels as bytes: each channel scaled to
// 0..255 and saturated, in red, green, blue, alpha order, half and full
// floats alike.
TEST_F(TextureBindingsTest, ScriptsReadFloatTexturesAsSaturatedBytes)
{
    for (int32_t format : {17, 20})
    {
        GetGraphicsCaps().supportsTextureFormat[format] = 1;
        ManagedTexture2D* texture = ro2ded::New<ManagedTexture2D>(2, 2, format, false);
        // One value above 1 and one below 0 test the saturation, giving 255 and 0. The other two
        // scale exactly: 0.2 x 255 is 51 and 0.4 x 255 is 102.
        texture->SetPixel(0, 0, Color{2.0f, -1.0f, 0.2f, 0.4f});
        texture->SetPixel(1, 1, Color{0.0f, 1.0f, 0.4f, 1.0f});
        System::ArrayOf<DazazEngine::Color32>* bytes = texture->GetPixels32();
        ASSERT_EQ(4, bytes->get_Length());
        // In a 2 x 2 texture, pixel (1, 1) is index 1 * 2 + 1 = 3, so these are the two pixels
        // written above.
        const DazazEngine::Color32 first = bytes->Data()[0], last = bytes->Data()[3];
        EXPECT_EQ((std::vector<int>{255, 0, 51, 102}), (std::vector<int>{first.r, first.g, first.b, first.a}))
            << format;
        EXPECT_EQ((std::vector<int>{0, 255, 102, 255}), (std::vector<int>{last.r, last.g, last.b, last.a})) << format;
    }
    ResetGraphicsCaps();
}

TEST_F(TextureBindingsTest, SamplerSettingsAndAtlasArguments)
{
    ManagedTexture2D* texture = ro2ded::New<ManagedTexture2D>(16, 8);
    texture->set_filterMode(0);
    texture->set_wrapMode(1);
    texture->set_anisoLevel(4);
    EXPECT_EQ(0, texture->get_filterMode());
    EXPECT_EQ(1, texture->get_wrapMode());
    EXPECT_EQ(4, texture->get_anisoLevel());
    // Values the sampler has no meaning for are refused and the old kept.
    texture->set_mipMapBias(0.5f);
    // Each row carries its setter as a closure, so the loop can open a fresh LogCapture around
    // that single call and expect exactly one warning from it.
    const struct
    {
        std::function<void()> set;
        const char* line;
    } refused[] = {
        {[&] { texture->set_filterMode(3); }, "Texture.filterMode: 3 is not in [0, 2]"},
        {[&] { texture->set_filterMode(-1); }, "Texture.filterMode: -1 is not in [0, 2]"},
        {[&] { texture->set_wrapMode(2); }, "Texture.wrapMode: 2 is not in [0, 1]"},
        {[&] { texture->set_mipMapBias(std::numeric_limits<float>::quiet_NaN()); },
         "Texture.mipMapBias: nan is not finite"},
    };
    for (const auto& c : refused)
    {
        LogCapture log;
        c.set();
        EXPECT_EQ(1, log.CountMessages(c.line, kLogTypeWarning)) << c.line;
    }
    // These are the values set before the refused calls. The filter mode was 0, so neither 3 nor
    // -1 may have been clamped into the range and stored.
    EXPECT_EQ(0, texture->get_filterMode());
    EXPECT_EQ(1, texture->get_wrapMode());
    EXPECT_EQ(0.5f, texture->get_mipMapBias());
    // Texel size is the reciprocal of each side, here 1/16 and 1/8.
    EXPECT_FLOAT_EQ(1.0f / 16, texture->get_texelSize().x);
    EXPECT_FLOAT_EQ(1.0f / 8, texture->get_texelSize().y);

    using System::Collections::Generic::List;
    auto* results = ro2ded::New<List<DazazEngine::Rect>>();
    // The list starts with one entry so its count shows whether a call touched it: a refused call
    // must leave it at 1, while a successful one replaces the contents.
    results->Add(DazazEngine::Rect{1, 2, 3, 4});
    ExpectManagedRaise<System::ArgumentException>(
        [&] { ManagedTexture2D::Texture2DGenerateAtlas(nullptr, 0, 64, results); });
    EXPECT_EQ(1, results->get_Count());
    // An empty array is valid input. The two raises that follow are therefore due to the negative
    // padding and to the zero atlas size, not to the missing sizes.
    auto* none = System::ArrayOf<DazazEngine::Vector2>::New(0);
    ExpectManagedRaise<System::ArgumentException>([&]
                                                  { ManagedTexture2D::Texture2DGenerateAtlas(none, -1, 64, results); });
    ExpectManagedRaise<System::ArgumentException>([&]
                                                  { ManagedTexture2D::Texture2DGenerateAtlas(none, 0, 0, results); });
    // With nothing to place the call succeeds, and the old entry is gone because the results now
    // describe zero rectangles.
    EXPECT_TRUE(ManagedTexture2D::Texture2DGenerateAtlas(none, 0, 64, results));
    EXPECT_EQ(0, results->get_Count());
}

TEST_F(TextureBindingsTest, PackTexturesBuildsTheAtlasThroughTheManagedCall)
{
    using DazazEngine::Color32;
    using DazazEngine::Rect;
    // Builds a square texture of one colour, so that every pixel of its area in the atlas has the
    // same expected value.
    auto solid = [](int size, Color32 color)
    {
        ManagedTexture2D* texture = ro2ded::New<ManagedTexture2D>(size, size);
        auto* pixels = System::ArrayOf<Color32>::New(size * size);
        for (int i = 0; i < size * size; ++i)
            pixels->Data()[i] = color;
        texture->SetPixels32(pixels);
        texture->Apply();
        return texture;
    };
    const Color32 red{255, 0, 0, 255}, green{0, 255, 0, 255};
    ManagedTexture2D* r = solid(4, red);
    ManagedTexture2D* g = solid(2, green);
    // The starting size doesn't matter, since packing resizes the atlas. Width and height are
    // therefore read only after the call.
    ManagedTexture2D* atlas = ro2ded::New<ManagedTexture2D>(1, 1);

    // The red texture is listed twice. The result still has one rectangle per input, but both
    // entries for red must share the same place in the atlas, which is checked after the loop.
    auto* inputs = System::ArrayOf<ManagedTexture2D*>::New(3);
    inputs->Data()[0] = r;
    inputs->Data()[1] = g;
    inputs->Data()[2] = r;
    System::ArrayOf<Rect>* rects = atlas->PackTextures(inputs, 0);
    ASSERT_NE(nullptr, rects);
    ASSERT_EQ(3, rects->get_Length());
    const int w = atlas->get_width(), h = atlas->get_height();
    auto* pixels = atlas->GetPixels32();
    ASSERT_EQ(w * h, pixels->get_Length());
    const Color32 expected[] = {red, green};
    const int sizes[] = {4, 2};
    // Covers the two distinct textures; the third input repeats the first.
    for (int i = 0; i < 2; ++i)
    {
        const Rect& rect = rects->Data()[i];
        EXPECT_FLOAT_EQ(float(sizes[i]) / float(w), rect.m_Width);
        // Rectangles are fractions of the atlas, so they are scaled back to pixels. Adding 0.5
        // before truncating rounds to the nearest pixel: 0.5 of a width of 8 gives 4.5 and so 4,
        // and a product of 3.9999 also gives 4.
        const int x0 = int(rect.m_XMin * float(w) + 0.5f), y0 = int(rect.m_YMin * float(h) + 0.5f);
        for (int y = y0; y < y0 + sizes[i]; ++y)
            for (int x = x0; x < x0 + sizes[i]; ++x)
            {
                const Color32 p = pixels->Data()[y * w + x];
                EXPECT_EQ(expected[i].r, p.r) << i;
                EXPECT_EQ(expected[i].g, p.g) << i;
                EXPECT_EQ(255, p.a) << i;
            }
    }
    EXPECT_EQ(rects->Data()[0].m_XMin, rects->Data()[2].m_XMin);
    EXPECT_EQ(rects->Data()[0].m_YMin, rects->Data()[2].m_YMin);
    EXPECT_TRUE(Native(atlas)->IsReadable());

    // An unreadable texture is reported and gets an empty rectangle; the
    // atlas is made unreadable when asked.
    g->ApplyWith(false, true);
    auto* two = System::ArrayOf<ManagedTexture2D*>::New(2);
    two->Data()[0] = r;
    two->Data()[1] = g;
    {
        LogCapture log;
        // Padding 2, a maximum size of 64 and a request to make the atlas unreadable. The call
        // still returns rectangles although one input can't be read.
        rects = atlas->PackTexturesWith(two, 2, 64, true);
        ASSERT_NE(nullptr, rects);
        EXPECT_EQ(1, log.CountMessages("Texture atlas needs textures to have Readable flag set!", kLogTypeError));
    }
    EXPECT_EQ(0.0f, rects->Data()[1].m_Width);
    EXPECT_EQ(0.0f, rects->Data()[1].m_XMin);
    // The readable texture is packed as usual; one bad input doesn't spoil the others.
    EXPECT_LT(0.0f, rects->Data()[0].m_Width);
    EXPECT_FALSE(Native(atlas)->IsReadable());

    // A null array and a negative padding raise, unlike the unreadable texture above, which is
    // only logged.
    ExpectManagedRaise<System::ArgumentException>([&] { atlas->PackTextures(nullptr, 0); });
    ExpectManagedRaise<System::ArgumentException>([&] { atlas->PackTextures(two, -1); });
}

TEST_F(TextureBindingsTest, GenerateAtlasAcceptsOnlyOneBin)
{
    using DazazEngine::Rect;
    using DazazEngine::Vector2;
    using System::Collections::Generic::List;
    // Turns a braced list into the managed array the call takes, so the cases below can state
    // their sizes inline.
    auto sizesOf = [](std::initializer_list<Vector2> values)
    {
        auto* sizes = System::ArrayOf<Vector2>::New(int(values.size()));
        int i = 0;
        for (const Vector2& v : values)
            sizes->Data()[i++] = v;
        return sizes;
    };
    auto* results = ro2ded::New<List<Rect>>();
    // A leftover entry: the count of 2 after the first call shows that old contents are dropped
    // rather than added to.
    results->Add(Rect{9, 9, 9, 9});

    // The second size fits only without its gap, at the right edge.
    ASSERT_TRUE(ManagedTexture2D::Texture2DGenerateAtlas(sizesOf({{30, 30}, {30, 30}}), 3, 64, results));
    ASSERT_EQ(2, results->get_Count());
    // The first size plus its gap ends at 30 + 3 = 33, where the second begins. It ends at 63,
    // inside the 64 wide bin, although a gap after it would reach 66. With a gap of 5 in the next
    // call it would end at 35 + 30 = 65, which doesn't fit.
    const Rect second = results->get_Item(1);
    EXPECT_EQ(33.0f, second.m_XMin);
    EXPECT_EQ(0.0f, second.m_YMin);
    EXPECT_EQ(30.0f, second.m_Width);
    EXPECT_EQ(30.0f, second.m_Height);

    // A wider gap needs a second bin: no placements at all.
    EXPECT_FALSE(ManagedTexture2D::Texture2DGenerateAtlas(sizesOf({{30, 30}, {30, 30}}), 5, 64, results));
    EXPECT_EQ(0, results->get_Count());

    // A size beyond the bin is scaled into it.
    ASSERT_TRUE(ManagedTexture2D::Texture2DGenerateAtlas(sizesOf({{128, 32}}), 0, 64, results));
    ASSERT_EQ(1, results->get_Count());
    // The longer side is brought down to the bin, 128 to 64, and the other is scaled by the same
    // half, from 32 to 16, so the proportions stay.
    EXPECT_EQ(64.0f, results->get_Item(0).m_Width);
    EXPECT_EQ(16.0f, results->get_Item(0).m_Height);

    // Sizes that are not sizes are refused.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Each bad size follows a valid 8 x 8 one, so a single bad entry is enough to refuse the whole
    // call, wherever it stands in the array.
    for (Vector2 bad : {Vector2{nan, 4}, Vector2{4, -1}, Vector2{std::numeric_limits<float>::infinity(), 4}})
        ExpectManagedRaise<System::ArgumentException>(
            [&] {
                ManagedTexture2D::Texture2DGenerateAtlas(sizesOf({{8, 8}, bad}), 0, 64, results);
            });
}

// What the texture calls answer to sizes at and past their limits: short
// arrays are refused with the size error before anything is written, sizes
// that overflow 32 bits give no array, levels follow the mip edges, and the
// numbers scripts pass are clamped as documented.
class TextureLimitsTest : public TextureBindingsTest
{
protected:
    void SetUp() override
    {
        // The base fixture is set up first and torn down last, so the caps are changed and reset
        // while the engine world exists.
        TextureBindingsTest::SetUp();
        SetCapsForEveryTextureShape();
    }
    void TearDown() override
    {
        ResetGraphicsCaps();
        TextureBindingsTest::TearDown();
    }
    // Makes an array of exactly the given length with every element set, which lets a case be one
    // element short on purpose.
    template <typename T> static System::ArrayOf<T>* Filled(int32_t count, T value)
    {
        auto* array = System::ArrayOf<T>::New(count);
        for (int32_t i = 0; i < count; ++i)
            array->Data()[i] = value;
        return array;
    }
    // Keeps a refused read, which gives null, apart from an array of some length, so both can
    // stand in the expected column.
    static std::string LengthOf(System::Array* array)
    {
        return array == nullptr ? "null" : "length " + std::to_string(array->get_Length());
    }
};

TEST_F(TextureLimitsTest, SizesAndClampsTable)
{
    using DazazEngine::Color32;
    const Color red{1, 0, 0, 1};
    const Color32 red32{255, 0, 0, 255};
    // A refused write must leave the first pixel as it was (not red).
    auto state = [](bool red) { return std::string(red ? "written" : "unchanged"); };
    // Looks at the red channel of the first pixel alone. The writes in the table that use it start
    // at the first pixel, so even a partial write would show up there.
    auto firstRed2D = [&](ManagedTexture2D* t) { return state(t->GetPixels32()->Data()[0].r == 255); };

    struct Case
    {
        const char* what;
        // Runs the call and describes what it gave: the first error logged,
        // or the result.
        std::function<std::string()> run;
        std::string expected;
        // Errors the texture layer logs on its own are not part of the
        // answer (block formats have no software decoder here).
        bool layerErrors = false;
    };
    // Expected strings read "first error|result", or just the result when no error is logged. A
    // read whose area overflows gives "null" instead of an array. The block-compressed row sets
    // layerErrors: mip 5 of 256x64 is 8x2, but the height is rounded up to a whole block of 4, so
    // 8 x 4 gives length 32.
    const Case cases[] = {
        {"SetBlockOfPixels32 3x3 from 8 colours",
         [&]
         {
             ManagedTexture2D* t = ro2ded::New<ManagedTexture2D>(4, 4);
             t->SetPixels32Block(0, 0, 3, 3, Filled(8, red32));
             return firstRed2D(t);
         },
         "SetPixels32 failed: array of size 8 cannot contain 3x3 area|unchanged"},
        {"SetPixels block 3x3 from 8 colours",
         [&]
         {
             ManagedTexture2D* t = ro2ded::New<ManagedTexture2D>(4, 4);
             t->SetPixelsBlock(0, 0, 3, 3, Filled(8, red));
             return firstRed2D(t);
         },
         "SetPixels failed: array of size 8 cannot contain 3x3 area|unchanged"},
        {"SetPixels block whose area passes 32 bits",
         [&]
         {
             // 65536 x 65536 is 2 to the power 32, which wraps to 0 in 32 bits. Compared in that
             // width, an array of one colour would seem large enough.
             ManagedTexture2D* t = ro2ded::New<ManagedTexture2D>(4, 4);
             t->SetPixelsBlock(0, 0, 65536, 65536, Filled(1, red));
             return firstRed2D(t);
         },
         "SetPixels failed: array of size 1 cannot contain 65536x65536 area|unchanged"},
        {"SetPixels32 of a whole level from a short array",
         [&]
         {
             ManagedTexture2D* t = ro2ded::New<ManagedTexture2D>(4, 4);
             t->SetPixels32(Filled(15, red32));
             return firstRed2D(t);
         },
         "SetPixels32 failed: array of size 15 cannot contain 4x4 area|unchanged"},
        {"SetPixels of a whole level from enough colours",
         [&]
         {
             ManagedTexture2D* t = ro2ded::New<ManagedTexture2D>(4, 4);
             t->SetPixels32(Filled(16, red32));
             return firstRed2D(t);
         },
         "written"},
        {"Cubemap face from a short array",
         [&]
         {
             // Level 2 of a 16 wide face is 4 x 4, so 15 colours are one short.
             auto* cube = ro2ded::New<DazazEngine::Cubemap>(16, ManagedTexture2D::kFormatRGBA32, true);
             cube->SetPixelsLevel(Filled(15, red), DazazEngine::CubemapFace::PositiveX, 2);
             return state(cube->GetPixelsLevel(DazazEngine::CubemapFace::PositiveX, 2)->Data()[0].r == 1.0f);
         },
         "SetPixels failed: array of size 15 cannot contain 4x4 area|unchanged"},
        {"Array slice from a short array",
         [&]
         {
             auto* slices = ro2ded::New<DazazEngine::Texture2DArray>(4, 2, 3, ManagedTexture2D::kFormatRGBA32, false);
             // A slice needs 4 x 2 = 8 colours, so this first write is accepted and gives the
             // slice a known colour that isn't red. The second, one colour short, must leave it
             // alone.
             slices->SetPixels32Level(Filled(8, Color32{0, 0, 0, 0}), 1, 0);
             slices->SetPixels32Level(Filled(7, red32), 1, 0);
             return state(slices->GetPixels32Level(1, 0)->Data()[0].r == 255);
         },
         "SetPixels32 failed: array of size 7 cannot contain 4x2 area|unchanged"},
        {"Cubemap array face from a short array",
         [&]
         {
             auto* cubes = ro2ded::New<DazazEngine::CubemapArray>(4, 2, ManagedTexture2D::kFormatRGBA32, false);
             // Same pattern as the slices: the first write fills the 4 x 4 face with a known
             // colour, and the short red one that follows must change nothing.
             cubes->SetPixelsLevel(Filled(16, Color{0, 0, 0, 0}), DazazEngine::CubemapFace::NegativeY, 1, 0);
             cubes->SetPixelsLevel(Filled(3, red), DazazEngine::CubemapFace::NegativeY, 1, 0);
             return state(cubes->GetPixelsLevel(DazazEngine::CubemapFace::NegativeY, 1, 0)->Data()[0].r == 1.0f);
         },
         // The array checks its level before the count, with its own message.
         "Array size must be at least width*height|unchanged"},
        {"Volume from a short array",
         [&]
         {
             // The whole volume is 8 x 4 x 2 = 64 colours, one more than the array below holds.
             auto* volume = ro2ded::New<DazazEngine::Texture3D>(8, 4, 2, ManagedTexture2D::kFormatRGBA32, false);
             volume->SetPixelsLevel(Filled(63, red), 0);
             return state(volume->GetPixelsLevel(0)->Data()[0].r == 1.0f);
         },
         "SetPixels failed: array of size 63 cannot contain 8x4x2 volume|unchanged"},
        {"GetPixels32 at mip 5 of a 256x64 block-compressed texture",
         [&] { return LengthOf(ro2ded::New<ManagedTexture2D>(256, 64, 10, true)->GetPixels32Level(5)); }, "length 32",
         true},
        {"GetPixels of a block whose area passes 32 bits",
         [&] { return LengthOf(ro2ded::New<ManagedTexture2D>(4, 4)->GetPixelsBlockLevel(0, 0, 65536, 65536, 0)); },
         "null"},
        {"Cubemap face at mip 3 of 16x16",
         [&]
         {
             // 16 >> 3 is 2, so the face at this level has 2 x 2 = 4 pixels.
             return LengthOf(ro2ded::New<DazazEngine::Cubemap>(16, ManagedTexture2D::kFormatRGBA32, true)
                                 ->GetPixelsLevel(DazazEngine::CubemapFace::PositiveZ, 3));
         },
         "length 4"},
        {"Volume 8x4x2 at mip 1",
         [&]
         {
             // All three sides halve: 4 x 2 x 1 = 8. The depth counts as well, unlike in an array
             // texture, where the number of slices stays the same at each level.
             return LengthOf(ro2ded::New<DazazEngine::Texture3D>(8, 4, 2, ManagedTexture2D::kFormatRGBA32, true)
                                 ->GetPixelsLevel(1));
         },
         "length 8"},
        {"EncodeToJPG quality clamped to 0..100",
         [&]
         {
             ManagedTexture2D* t = ro2ded::New<ManagedTexture2D>(16, 16, ManagedTexture2D::kFormatRGBA32, false);
             // The casts keep the low eight bits, so the channels wrap around at different rates:
             // at i = 7 red is 259 - 256 = 3. This gives varied pixels without a random source.
             auto* noise = System::ArrayOf<Color32>::New(256);
             for (int32_t i = 0; i < 256; ++i)
                 noise->Data()[i] = Color32{uint8_t(i * 37), uint8_t(i * 91), uint8_t(i * 13), 255};
             t->SetPixels32(noise);
             auto same = [](System::ArrayOf<uint8_t>* a, System::ArrayOf<uint8_t>* b)
             {
                 return a != nullptr && b != nullptr && a->get_Length() == b->get_Length() &&
                        std::memcmp(a->Data(), b->Data(), size_t(a->get_Length())) == 0;
             };
             // Each comparison that holds adds its own text. The last one must not hold: if
             // quality had no effect, the first two would match without any clamping.
             return std::string(same(t->EncodeToJPGQuality(150), t->EncodeToJPGQuality(100)) ? "150=100 " : "") +
                    (same(t->EncodeToJPGQuality(-5), t->EncodeToJPGQuality(0)) ? "-5=0 " : "") +
                    (same(t->EncodeToJPGQuality(100), t->EncodeToJPGQuality(0)) ? "100=0" : "100!=0");
         },
         "150=100 -5=0 100!=0"},
        {"Anisotropic mode outside the enumeration",
         [&]
         {
             const int mode = ManagedTexture2D::get_anisotropicFiltering();
             // This inner capture counts the warning itself, because the loop around the cases
             // looks only at errors.
             LogCapture refused;
             ManagedTexture2D::set_anisotropicFiltering(7);
             const bool kept = ManagedTexture2D::get_anisotropicFiltering() == mode;
             return std::string(kept ? "kept " : "changed ") +
                    std::to_string(refused.CountMessages("Texture.anisotropicFiltering: 7 is not", kLogTypeWarning));
         },
         "kept 1"},
        {"Anisotropic limits (-1, -1) when forced",
         [&]
         {
             // The mode is global, so it is saved here and put back once the limits have been
             // read.
             const int mode = ManagedTexture2D::get_anisotropicFiltering();
             ManagedTexture2D::set_anisotropicFiltering(2);
             // Limits of 2 and 4 come first so that 9 and 16 can't simply be left over: the call
             // with -1 has to replace them with the defaults for the forced mode.
             ManagedTexture2D::SetGlobalAnisotropicFilteringLimits(2, 4);
             ManagedTexture2D::SetGlobalAnisotropicFilteringLimits(-1, -1);
             int minAniso = 0, maxAniso = 0;
             GetGlobalAnisoLimits(minAniso, maxAniso);
             ManagedTexture2D::set_anisotropicFiltering(mode);
             return std::to_string(minAniso) + " " + std::to_string(maxAniso);
         },
         "9 16"},
    };
    for (const Case& c : cases)
    {
        // A new capture for each case, so an error from one row can't be taken for the answer of
        // the next.
        LogCapture log;
        const std::string result = c.run();
        std::string described = result;
        // Only the first error becomes part of the answer, and warnings are passed over. Rows with
        // layerErrors set are judged by their result alone.
        for (const LogCapture::Message& message : log.messages)
            if (message.type == kLogTypeError && !c.layerErrors)
            {
                described = message.text + "|" + result;
                break;
            }
        EXPECT_EQ(c.expected, described) << c.what;
    }
}
} // namespace texture_bindings_tests
