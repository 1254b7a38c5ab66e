#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "Runtime/Graphics/Image/ImageReference.h"
#include "Runtime/SerializedFile/PersistentManager.h"
#include "Runtime/Shell/DeviceSettings.h"
#include "Runtime/Text/FontFaces.h"
#include "Runtime/Text/tests/FontTestSupport.h"
#include "Runtime/serialize/tests/SerializeTestSupport.h"
#include "platform/fonts/SystemFonts.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"
#include "tools/SerializedFileWriter/SerializedFileWriter.h"

namespace font_dynamic_tests
{
using TextRendering::CharacterInfo;
using TextRendering::Font;
using TextRendering::FontImpl;

const char* const kDejaVuBold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

int gFlushes = 0, gRebuilds = 0, gNotified = 0;
void CountFlush()
{
    ++gFlushes;
}
void CountRebuild()
{
    ++gRebuilds;
}
void CountNotify(Font&)
{
    ++gNotified;
}

class FontDynamicTest : public FontTest
{
protected:
    void SetUp() override
    {
        FontTest::SetUp();
        gFlushes = gRebuilds = gNotified = 0;
        TextRendering::SetTextMeshRefreshHandlers(&CountFlush, &CountRebuild);
        TextRendering::SetTextureRebuiltNotifier(&CountNotify);
    }

    static const CharacterInfo* Find(const FontImpl& impl, unsigned code, int size)
    {
        for (const CharacterInfo& c : impl.GetCharacterRects())
            if (c.index == int(code) && c.size == size)
                return &c;
        return nullptr;
    }
    // The largest coverage byte inside a glyph's uv rectangle.
    static int MaxCoverage(Texture2D& texture, const CharacterInfo& glyph)
    {
        ImageReference image;
        if (!texture.GetWriteImageReference(image, 0, 0))
            return -1;
        const int x0 = int(std::lround(glyph.uv.x * image.width));
        const int x1 = int(std::lround((glyph.uv.x + glyph.uv.width) * image.width));
        const int y1 = int(std::lround(glyph.uv.y * image.height));
        const int y0 = int(std::lround((glyph.uv.y + glyph.uv.height) * image.height));
        int best = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                best = std::max(best, int(image.data[size_t(y) * image.rowBytes + x]));
        return best;
    }
    static bool InsideUnitSquare(const CharacterInfo& c)
    {
        const float top = c.uv.y + c.uv.height;
        return c.uv.x >= 0 && c.uv.x + c.uv.width <= 1.0f && top >= 0 && c.uv.y <= 1.0f;
    }
};

TEST_F(FontDynamicTest, HelloPacksIntoA256AlphaTexture)
{
    Font* font = NewDynamicFont({core::string("DejaVu Sans")}, 16);
    EXPECT_STREQ(font->GetName(), "DejaVu Sans");
    EXPECT_TRUE(font->IsDynamic());
    EXPECT_GT(font->GetAscent(), 10.0f);
    EXPECT_GT(font->GetLineSpacing(), font->GetAscent());
    ASSERT_TRUE(Request(*font, "Hello"));
    Texture2D* texture = TextureOf(*font);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->GetDataWidth(), 256);
    EXPECT_EQ(texture->GetDataHeight(), 256);
    EXPECT_EQ(texture->GetTextureFormat(), 1);
    EXPECT_EQ(font->GetImpl().GetBlockSize(), 128u);

    const FontImpl& impl = font->GetImpl();
    EXPECT_EQ(impl.GetCharacterRects().size(), 4u); // H e l o
    for (char c : {'H', 'e', 'l', 'o'})
    {
        const CharacterInfo* glyph = Find(impl, c, 16);
        ASSERT_NE(glyph, nullptr) << c;
        EXPECT_GT(glyph->uv.width, 0.0f) << c;
        EXPECT_LT(glyph->uv.height, 0.0f) << c;
        EXPECT_GT(glyph->vert.width, 0.0f) << c;
        EXPECT_GT(glyph->advance, 0.0f) << c;
        EXPECT_GT(MaxCoverage(*texture, *glyph), 128) << c;
    }
    // Already there: nothing is packed again.
    ASSERT_TRUE(Request(*font, "olleH"));
    EXPECT_EQ(impl.GetCharacterRects().size(), 4u);
    EXPECT_EQ(gNotified, 0);
}

TEST_F(FontDynamicTest, GlyphsGoAsSubImagesWhenTheCpuImageIsOff)
{
    GetGraphicsCaps().fontGlyphsThroughCpuImage = false;
    Font* font = NewDynamicFont({core::string("DejaVu Sans")}, 16);
    device.subUploads.clear();
    ASSERT_TRUE(Request(*font, "Hi"));
    ASSERT_EQ(device.subUploads.size(), 2u);
    for (const auto& upload : device.subUploads)
    {
        EXPECT_EQ(upload.format, 1);
        // Inside the padding of 1.
        EXPECT_GE(upload.x, 1);
        EXPECT_GE(upload.y, 1);
    }
    EXPECT_FALSE(TextureOf(*font)->IsDataAvailable());
}

TEST_F(FontDynamicTest, FirstGlyphUvCoversItsPadding)
{
    Font* font = NewDynamicFont({core::string("DejaVu Sans")}, 16);
    FontImpl& impl = font->GetImpl();
    int width = 0, rows = 0, pitch = 0;
    Rectf vert;
    float advance = 0;
    ASSERT_NE(impl.RenderGlyph(width, rows, pitch, vert, advance, 'l', 16, 1.0f, 0), nullptr);
    ASSERT_LT(width, rows);
    ASSERT_TRUE(Request(*font, "l"));
    const CharacterInfo* glyph = Find(impl, 'l', 16);
    ASSERT_NE(glyph, nullptr);
    EXPECT_FLOAT_EQ(glyph->uv.x, 0.0f);
    EXPECT_FLOAT_EQ(glyph->uv.y, (rows + 2) / 256.0f);
    EXPECT_FLOAT_EQ(glyph->uv.width, (width + 2) / 256.0f);
    EXPECT_FLOAT_EQ(glyph->uv.height, -(rows + 2) / 256.0f);
    EXPECT_EQ(glyph->vert, Rectf(vert.x - 1, vert.y + 1, vert.width + 2, vert.height - 2));
    EXPECT_FALSE(glyph->flipped);
}

TEST_F(FontDynamicTest, WideGlyphsAreStoredRotated)
{
    Font* font = NewDynamicFont({core::string("DejaVu Sans")}, 16);
    FontImpl& impl = font->GetImpl();
    int width = 0, rows = 0, pitch = 0;
    Rectf vert;
    float advance = 0;
    ASSERT_NE(impl.RenderGlyph(width, rows, pitch, vert, advance, '_', 16, 1.0f, 0), nullptr);
    ASSERT_GT(width, rows);
    ASSERT_TRUE(Request(*font, "_"));
    const CharacterInfo* glyph = Find(impl, '_', 16);
    ASSERT_NE(glyph, nullptr);
    EXPECT_TRUE(glyph->flipped);
    EXPECT_FLOAT_EQ(glyph->uv.width, (rows + 2) / 256.0f);
    EXPECT_FLOAT_EQ(glyph->uv.height, -(width + 2) / 256.0f);
    EXPECT_GT(MaxCoverage(*TextureOf(*font), *glyph), 128);
}

TEST_F(FontDynamicTest, ControlCharactersAndTagCharactersAreNotPacked)
{
    Font* font = NewDynamicFont({core::string("DejaVu Sans")}, 16);
    const std::vector<UInt16> text = Utf16("<size=20>a</size>\t\nb");
    FormatChange changes[2];
    changes[0].start = 0;
    changes[0].length = 9;
    changes[0].size = 20;
    changes[0].flags = FormatChange::kSize;
    changes[1].start = 10;
    changes[1].length = 7;
    changes[1].flags = FormatChange::kSize | FormatChange::kClosing;
    ASSERT_TRUE(font->GetImpl().RequestCharactersInTexture(text.data(), int(text.size()), 0, 0, changes, 2, 1.0f));
    const FontImpl& impl = font->GetImpl();
    ASSERT_EQ(impl.GetCharacterRects().size(), 2u);
    EXPECT_NE(Find(impl, 'a', 20), nullptr);
    EXPECT_NE(Find(impl, 'b', 16), nullptr);
}

TEST_F(FontDynamicTest, TextureGrowsHeightFirstUpToTheLimit)
{
    Font* font = NewDynamicFont({core::string("DejaVu Sans")}, 16);
    FontImpl& impl = font->GetImpl();
    const std::pair<unsigned, unsigned> expected[] = {{256, 512}, {512, 512}, {512, 1024}, {1024, 1024}};
    for (const auto& size : expected)
    {
        impl.GrowTexture(16);
        EXPECT_EQ(impl.GetTexWidth(), size.first);
        EXPECT_EQ(impl.GetTexHeight(), size.second);
    }
    EXPECT_EQ(impl.GetBlockSize(), 128u);
    impl.GrowTexture(100); // 4 x 100 -> 512
    EXPECT_EQ(impl.GetBlockSize(), 512u);
    ASSERT_TRUE(impl.ResetFontTexture());
    EXPECT_EQ(TextureOf(*font)->GetDataWidth(), 1024);
    EXPECT_EQ(TextureOf(*font)->GetDataHeight(), 2048);

    // Past min(device maximum, 4096): the error, false, glyphs kept, and the
    // packing size stays the texture's real size.
    ASSERT_TRUE(Request(*font, "A"));
    LogCapture log;
    impl.SetPackingSize(4096, 8192);
    EXPECT_FALSE(impl.ResetFontTexture());
    EXPECT_EQ(log.CountMessages("Failed to update dynamic font (DejaVu Sans) texture; all the needed characters do not "
                                "fit onto a single texture (max size 4096). Try using less text or a smaller font "
                                "size.",
                                kLogTypeError),
              1);
    EXPECT_EQ(impl.GetTexWidth(), 1024u);
    EXPECT_EQ(impl.GetTexHeight(), 2048u);
    EXPECT_EQ(impl.GetCharacterRects().size(), 1u);

    GetGraphicsCaps().maxTextureSize = 1024;
    impl.SetPackingSize(2048, 2048);
    EXPECT_FALSE(impl.ResetFontTexture());
    EXPECT_EQ(log.CountMessages("(max size 1024)", kLogTypeError), 1);
}

// A dynamic font made before there is a graphics device gets its texture
// when graphics start; until then it places no glyphs.
TEST_F(FontDynamicTest, AFontMadeWithoutADeviceGetsItsTextureWhenGraphicsStart)
{
    SetGfxDevice(nullptr);
    Font* font = NewDynamicFont({core::string("DejaVu Sans")}, 16);
    FontImpl& impl = font->GetImpl();
    EXPECT_FALSE(Request(*font, "A"));
    EXPECT_TRUE(impl.GetCharacterRects().empty());
    SetGfxDevice(&device);
    TextRendering::ResetAllFontTextures();
    ASSERT_NE(nullptr, TextureOf(*font));
    EXPECT_EQ(TextureOf(*font)->GetDataWidth(), int(impl.GetTexWidth()));
    EXPECT_EQ(TextureOf(*font)->GetDataHeight(), int(impl.GetTexHeight()));
    EXPECT_TRUE(Request(*font, "A"));
    EXPECT_EQ(impl.GetCharacterRects().size(), 1u);
}

TEST_F(FontDynamicTest, OverfullRequestGrowsRefillsAndNotifiesOnce)
{
    Font* font = NewDynamicFont({core::string("DejaVu Sans")}, 64);
    ASSERT_TRUE(Request(*font, "XYZ"));
    gFlushes = gRebuilds = 0;
    EXPECT_EQ(gNotified, 0);
    const char* many = "ABCDEFGHIJKLMNOPQRSTUVWabcdefghijklmnopqrstuvwxyz0123456789";
    ASSERT_TRUE(Request(*font, many));
    Texture2D* texture = TextureOf(*font);
    EXPECT_GT(texture->GetDataWidth() * texture->GetDataHeight(), 256 * 256);
    EXPECT_EQ(gNotified, 1);
    EXPECT_EQ(gFlushes, 1);
    EXPECT_EQ(gRebuilds, 1);
    const FontImpl& impl = font->GetImpl();
    // This frame's earlier glyphs were packed again with the new ones.
    for (const char* c = "XYZ"; *c != '\0'; ++c)
        EXPECT_NE(Find(impl, *c, 64), nullptr) << *c;
    for (const char* c = many; *c != '\0'; ++c)
    {
        const CharacterInfo* glyph = Find(impl, *c, 64);
        ASSERT_NE(glyph, nullptr) << *c;
        EXPECT_TRUE(InsideUnitSquare(*glyph)) << *c;
        EXPECT_GT(MaxCoverage(*texture, *glyph), 128) << *c;
    }
}

TEST_F(FontDynamicTest, RequestPastTheLimitFailsAndKeepsGlyphsInside)
{
    GetGraphicsCaps().maxTextureSize = 256;
    Font* font = NewDynamicFont({core::string("DejaVu Sans")}, 64);
    LogCapture log;
    EXPECT_FALSE(Request(*font, "ABCDEFGHIJKLMNOPQRSTUVWabcdefghijklmnopqrstuvwxyz0123456789"));
    EXPECT_EQ(log.CountMessages("(max size 256)", kLogTypeError), 1);
    const FontImpl& impl = font->GetImpl();
    EXPECT_EQ(impl.GetTexWidth(), 256u);
    EXPECT_EQ(impl.GetTexHeight(), 256u);
    EXPECT_LE(impl.GetBlockSize(), 256u);
    // Whatever was placed, and whatever later requests place, stays inside
    // and clear of the glyphs already there.
    Request(*font, "!?#%&");
    const dynamic_array<CharacterInfo>& glyphs = impl.GetCharacterRects();
    for (size_t a = 0; a < glyphs.size(); ++a)
    {
        EXPECT_TRUE(InsideUnitSquare(glyphs[a])) << glyphs[a].index;
        for (size_t b = a + 1; b < glyphs.size(); ++b)
        {
            const Rectf& p = glyphs[a].uv;
            const Rectf& q = glyphs[b].uv;
            const bool apart =
                p.x + p.width <= q.x || q.x + q.width <= p.x || p.y <= q.y + q.height || q.y <= p.y + p.height;
            EXPECT_TRUE(apart) << glyphs[a].index << " and " << glyphs[b].index;
        }
    }
}

// A request that rebuilds the texture and then overflows it at the limit
// fails, but the rebuilt texture holds the glyphs placed since: the text
// users are told once and the packed glyphs reach the texture.
TEST_F(FontDynamicTest, ARebuildThatThenReachesTheLimitStillTellsTheTextUsers)
{
    GetGraphicsCaps().maxTextureSize = 512;
    Font* font = NewDynamicFont({core::string("DejaVu Sans")}, 64);
    FontImpl& impl = font->GetImpl();
    // Characters no face has take no room but count at their size, so the
    // growth estimate comes out too small for the real glyphs that follow.
    std::vector<UInt16> units;
    for (UInt16 c = 0xE000; c < 0xE000 + 100; ++c)
        units.push_back(c);
    ASSERT_TRUE(impl.RequestCharactersInTexture(units.data(), int(units.size()), 0, 0, nullptr, 0, 1.0f));
    ASSERT_EQ(256, TextureOf(*font)->GetDataWidth());
    for (UInt16 c = 'A'; c <= 'Z'; ++c)
        units.push_back(c);
    for (UInt16 c = 0xC0; c <= 0xFF; ++c)
        units.push_back(c);
    for (UInt16 c = 0x410; c <= 0x44F; ++c)
        units.push_back(c);
    gFlushes = gRebuilds = gNotified = 0;
    LogCapture log;
    EXPECT_FALSE(impl.RequestCharactersInTexture(units.data(), int(units.size()), 0, 0, nullptr, 0, 1.0f));
    EXPECT_EQ(1, log.CountMessages("(max size 512)", kLogTypeError));
    Texture2D* texture = TextureOf(*font);
    ASSERT_EQ(512, texture->GetDataWidth());
    EXPECT_EQ(1, gFlushes);
    EXPECT_EQ(1, gRebuilds);
    EXPECT_EQ(1, gNotified);
    // The glyphs placed after the rebuild reached the device.
    const CharacterInfo* a = Find(impl, 'A', 64);
    ASSERT_NE(nullptr, a);
    ASSERT_EQ(512, device.lastUploadWidth);
    const int x0 = int(std::lround(a->uv.x * 512)), x1 = int(std::lround((a->uv.x + a->uv.width) * 512));
    const int y0 = int(std::lround((a->uv.y + a->uv.height) * 512)), y1 = int(std::lround(a->uv.y * 512));
    int uploaded = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            uploaded = std::max(uploaded, int(device.lastUpload[size_t(y) * 512 + x]));
    EXPECT_GT(uploaded, 128);
}

TEST_F(FontDynamicTest, MissingSystemTypefaceIsAskedForOnce)
{
    Font* font = NewDynamicFont({core::string("DejaVu Sans")}, 16);
    TextRendering::FaceCache& cache = font->GetImpl().GetFaceCache();
    const TextRendering::FaceKey key{core::string("No Such Typeface Qx"), 0};
    const int before = GetFindSystemFontCount();
    EXPECT_EQ(cache.LoadSystemFace(key), nullptr);
    EXPECT_EQ(cache.LoadSystemFace(key), nullptr);
    EXPECT_EQ(cache.GetFace(key, {}), nullptr);
    EXPECT_EQ(GetFindSystemFontCount(), before + 1);
    const auto* map = TextRendering::GetSystemFontMap();
    ASSERT_NE(map, nullptr);
    ASSERT_EQ(map->count(key), 1u);
    EXPECT_TRUE(map->at(key).path.empty());

    // A real typeface opens, and names with " Bold" are retried bold.
    EXPECT_NE(cache.FindFaceForCharacter({core::string("DejaVu Sans Bold")}, {}, 0, 'A'), nullptr);
    EXPECT_NE(map->find(TextRendering::FaceKey{core::string("DejaVu Sans"), 1}), map->end());
}

TEST_F(FontDynamicTest, FontDataFacesServeTheirStyleAndRegular)
{
    std::ifstream file(kDejaVuBold, std::ios::binary);
    ASSERT_TRUE(file.good());
    std::vector<char> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    Font* font = NewFont();
    font->SetFontSize(20);
    FontImpl& impl = font->GetImpl();
    impl.GetFontData().assign(bytes.begin(), bytes.end());
    impl.LoadFaceFromFontData();
    ASSERT_FALSE(impl.GetFontNames().empty());
    EXPECT_EQ(impl.GetFontNames()[0], core::string("DejaVu Sans"));
    FT_FaceRec_* face = nullptr;
    EXPECT_TRUE(impl.GetFaceCache().Lookup(TextRendering::FaceKey{core::string("DejaVu Sans"), 1}, face));
    EXPECT_NE(face, nullptr);
    EXPECT_TRUE(impl.GetFaceCache().Lookup(TextRendering::FaceKey{core::string("DejaVu Sans"), 0}, face));
    EXPECT_NE(face, nullptr);
    EXPECT_GT(impl.GetAscent(), 15.0f);
}

// A stored font that lists fallback fonts takes a face its fallback already
// opened before asking the system: named "DejaVu Sans" without data of its
// own and falling back on the bold font's data (which serves that name, also
// regular), it draws the bold glyphs, where the same name alone gets the
// system's regular face.
TEST_F(FontDynamicTest, AStoredFontTakesTheFacesItsFallbackFontsOpened)
{
    std::ifstream file(kDejaVuBold, std::ios::binary);
    ASSERT_TRUE(file.good());
    const std::vector<char> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    Font* bold = NewFont();
    bold->SetFontSize(16);
    bold->GetImpl().GetFontData().assign(bytes.begin(), bytes.end());
    bold->GetImpl().LoadFaceFromFontData();
    ASSERT_FALSE(bold->GetImpl().GetFontNames().empty());

    Font* plain = NewFont();
    plain->SetFontSize(16);
    plain->GetImpl().SetConvertCase(TextRendering::kDynamicFont);
    plain->GetImpl().GetFontNames().push_back(core::string("DejaVu Sans"));
    plain->GetImpl().SetFontRenderingMode(3);
    // The stored form ends with the fallback list (a count, then a reference
    // per font: in memory the instance id, then a zero), the rendering mode
    // and a flag; one reference to the bold font goes into the list.
    std::vector<UInt8> stored = serialize_test::WriteObjectBytes(*plain);
    const UInt8 tail[8] = {0, 0, 0, 0, 3, 0, 0, 0};
    auto at = std::find_end(stored.begin(), stored.end(), std::begin(tail), std::end(tail));
    ASSERT_NE(at, stored.end());
    ASSERT_LE(stored.end() - at, 16);
    at[0] = 1;
    const SInt32 id = bold->GetInstanceID();
    UInt8 reference[12] = {};
    std::memcpy(reference, &id, 4);
    stored.insert(at + 4, std::begin(reference), std::end(reference));
    Font* withFallback = NewFont();
    ASSERT_TRUE(serialize_test::ReadObjectBytes<BinaryReadTransfer>(*withFallback, stored));

    auto advanceOf = [](Font& font)
    {
        int width = 0, rows = 0, pitch = 0;
        Rectf vert;
        float advance = 0;
        EXPECT_NE(nullptr, font.GetImpl().RenderGlyph(width, rows, pitch, vert, advance, 'W', 16, 1.0f, 0));
        return advance;
    };
    const float boldAdvance = advanceOf(*bold);
    EXPECT_EQ(boldAdvance, advanceOf(*withFallback));
    EXPECT_NE(boldAdvance, advanceOf(*plain));
}

// Damaged font data (cut short, or not a font at all) is reported once; its
// glyphs are asked for all the same, and nothing reads past the data.
TEST_F(FontDynamicTest, DamagedFontDataIsReportedAndTheFontStillServes)
{
    std::ifstream file(kDejaVuBold, std::ios::binary);
    ASSERT_TRUE(file.good());
    std::vector<char> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    ASSERT_GT(bytes.size(), 4096u);
    const std::vector<std::vector<char>> damaged = {std::vector<char>(bytes.begin(), bytes.begin() + 12),
                                                    std::vector<char>(4096, '\x5A'),
                                                    std::vector<char>(bytes.begin(), bytes.begin() + 4096)};
    for (const std::vector<char>& data : damaged)
    {
        Font* font = NewFont();
        font->SetFontSize(16);
        FontImpl& impl = font->GetImpl();
        impl.GetFontData().assign(data.begin(), data.end());
        LogCapture log;
        impl.LoadFaceFromFontData();
        int width = 0, rows = 0, pitch = 0;
        Rectf vert;
        float advance = 0;
        impl.RenderGlyph(width, rows, pitch, vert, advance, 'H', 16, 1.0f, 0);
        EXPECT_LE(log.CountMessages("Failed to load font from memory", kLogTypeError), 1);
        if (data.size() != 4096 || data[0] == '\x5A')
        {
            EXPECT_EQ(1, log.CountMessages("Failed to load font from memory", kLogTypeError)) << data.size();
        }
    }
}

// Glyph locations past the end of the glyph table: the face draws such a
// glyph empty, and loading the font data names the font, the first such
// glyph and how many others there are; the other glyphs still draw.
TEST_F(FontDynamicTest, GlyphLocationsPastTheGlyphTableAreNamedWhenTheFontDataLoads)
{
    std::ifstream file(kDejaVuBold, std::ios::binary);
    ASSERT_TRUE(file.good());
    const std::vector<char> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    auto u16 = [&](size_t at) { return size_t(UInt8(bytes[at])) << 8 | UInt8(bytes[at + 1]); };
    auto u32 = [&](size_t at) { return u16(at) << 16 | u16(at + 2); };
    size_t loca = 0, glyfLength = 0, head = 0;
    for (size_t i = 0, tables = u16(4); i < tables; ++i)
    {
        const size_t record = 12 + 16 * i;
        const std::string tag(bytes.begin() + record, bytes.begin() + record + 4);
        if (tag == "loca")
            loca = u32(record + 8);
        else if (tag == "glyf")
            glyfLength = u32(record + 12);
        else if (tag == "head")
            head = u32(record + 8);
    }
    ASSERT_TRUE(loca != 0 && glyfLength != 0 && head != 0);
    const bool longOffsets = u16(head + 50) != 0;
    // Moves glyph g's location to offset (in bytes) in a copy of the font.
    auto withLocation = [&](std::vector<char>& data, size_t g, size_t offset)
    {
        const size_t at = loca + g * (longOffsets ? 4 : 2);
        const size_t stored = longOffsets ? offset : offset / 2;
        for (size_t k = 0, n = longOffsets ? 4 : 2; k < n; ++k)
            data[at + k] = char((stored >> (8 * (n - 1 - k))) & 0xFF);
    };
    struct Case
    {
        std::vector<size_t> glyphs; // moved past the end
        std::string line;           // empty: no line
    };
    const size_t past = glyfLength + 64;
    const Case cases[] = {
        {{}, ""},
        {{40},
         "m_FontData glyph 40 lies at offset " + std::to_string(past) + ", past the end of the glyph table (" +
             std::to_string(glyfLength) + " bytes); it is drawn empty"},
        {{41, 40, 300},
         "m_FontData glyph 40 lies at offset " + std::to_string(past) + ", past the end of the glyph table (" +
             std::to_string(glyfLength) + " bytes), and 2 more glyphs do; it is drawn empty"},
    };
    // A glyph table that its directory says runs past the end of the data
    // (a file cut short inside it, or a length written wrongly): the face
    // leaves the whole table out.
    size_t glyfRecord = 0;
    for (size_t i = 0, tables = u16(4); i < tables; ++i)
        if (std::string(bytes.begin() + 12 + 16 * i, bytes.begin() + 16 + 16 * i) == "glyf")
            glyfRecord = 12 + 16 * i;
    const size_t glyfOffset = u32(glyfRecord + 8), claimed = bytes.size() - glyfOffset + 4096;
    {
        std::vector<char> data = bytes;
        for (size_t k = 0; k < 4; ++k)
            data[glyfRecord + 12 + k] = char((claimed >> (8 * (3 - k))) & 0xFF);
        Font* font = NewFont();
        font->SetFontSize(16);
        FontImpl& impl = font->GetImpl();
        impl.GetFontData().assign(data.begin(), data.end());
        LogCapture log;
        impl.LoadFaceFromFontData();
        EXPECT_EQ(1, log.CountMessages(": Font '" + std::string(font->GetName()) + "': m_FontData the glyph table (" +
                                           std::to_string(claimed) + " bytes from offset " +
                                           std::to_string(glyfOffset) + ") runs past the end of the font data (" +
                                           std::to_string(bytes.size()) + " bytes); its glyphs are drawn empty",
                                       kLogTypeError))
            << (log.messages.empty() ? std::string() : log.messages.front().text);
    }
    for (const Case& c : cases)
    {
        std::vector<char> data = bytes;
        for (size_t g : c.glyphs)
            withLocation(data, g, past);
        Font* font = NewFont();
        font->SetFontSize(16);
        FontImpl& impl = font->GetImpl();
        impl.GetFontData().assign(data.begin(), data.end());
        LogCapture log;
        impl.LoadFaceFromFontData();
        if (c.line.empty())
            EXPECT_TRUE(log.messages.empty()) << log.messages.front().text;
        else
            EXPECT_EQ(1, log.CountMessages(": Font '" + std::string(font->GetName()) + "': " + c.line, kLogTypeError))
                << (log.messages.empty() ? std::string() : log.messages.front().text);
        int width = 0, rows = 0, pitch = 0;
        Rectf vert;
        float advance = 0;
        EXPECT_NE(nullptr, impl.RenderGlyph(width, rows, pitch, vert, advance, 'W', 16, 1.0f, 0));
    }
}

TEST_F(FontDynamicTest, MonochromeGlyphsArriveAsZeroOr255)
{
    Font* font = NewDynamicFont({core::string("DejaVu Sans")}, 16);
    FontImpl& impl = font->GetImpl();
    impl.SetFontRenderingMode(2);
    int width = 0, rows = 0, pitch = 0;
    Rectf vert;
    float advance = 0;
    const UInt8* bitmap = impl.RenderGlyph(width, rows, pitch, vert, advance, 'W', 16, 1.0f, 0);
    ASSERT_NE(bitmap, nullptr);
    int on = 0;
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < width; ++x)
        {
            const UInt8 b = bitmap[size_t(y) * pitch + x];
            EXPECT_TRUE(b == 0 || b == 255);
            on += b == 255;
        }
    EXPECT_GT(on, 0);

    // Scale 2 renders at twice the size and reports in 16-pixel units.
    impl.SetFontRenderingMode(0);
    int w1 = 0, r1 = 0, w2 = 0, r2 = 0;
    float a1 = 0, a2 = 0;
    Rectf v1, v2;
    impl.RenderGlyph(w1, r1, pitch, v1, a1, 'M', 16, 1.0f, 0);
    impl.RenderGlyph(w2, r2, pitch, v2, a2, 'M', 16, 2.0f, 0);
    EXPECT_NEAR(w2, 2 * w1, 2);
    EXPECT_NEAR(v2.width, v1.width, 1.0f);
    EXPECT_NEAR(a2, a1, 1.0f);
}

TEST_F(FontDynamicTest, RenderingModesPickLoadFlags)
{
    LogCapture log;
    const std::pair<int, int> cases[] = {{0, 2}, {1, 0}, {2, 0x20000}, {3, 2}, {4, 2}, {-1, 2}};
    for (const auto& c : cases)
        EXPECT_EQ(TextRendering::GetFreeTypeLoadFlags(c.first), c.second) << c.first;
    EXPECT_EQ(log.CountMessages("Unknown font rendering mode.", kLogTypeError), 2);
}

// New names empty the texture: what drew with it is told once, as after a
// rebuild; the same names again change nothing and tell nobody.
TEST_F(FontDynamicTest, NewNamesEmptyTheTextureAndTellTheTextUsers)
{
    Font* font = NewDynamicFont({core::string("DejaVu Sans")}, 16);
    ASSERT_TRUE(Request(*font, "Hello"));
    ASSERT_FALSE(font->GetImpl().GetCharacterRects().empty());
    gFlushes = gRebuilds = gNotified = 0;
    font->GetImpl().SetFontNames({core::string("DejaVu Sans")});
    EXPECT_EQ(0, gFlushes + gRebuilds + gNotified);
    EXPECT_FALSE(font->GetImpl().GetCharacterRects().empty());

    font->GetImpl().SetFontNames({core::string("DejaVu Sans Mono")});
    EXPECT_TRUE(font->GetImpl().GetCharacterRects().empty());
    EXPECT_EQ(1, gFlushes);
    EXPECT_EQ(1, gRebuilds);
    EXPECT_EQ(1, gNotified);
}

TEST_F(FontDynamicTest, NamesAndLoadErrors)
{
    LogCapture log;
    Font* plain = NewFont();
    plain->GetImpl().SetFontNames({core::string("DejaVu Sans")});
    EXPECT_EQ(log.CountMessages("Font.names can only be set for dynamic fonts.", kLogTypeError), 1);
    EXPECT_TRUE(plain->GetImpl().GetFontNames().empty());

    Font* nameless = NewDynamicFont({}, 16);
    nameless->GetImpl().SetFontNames({});
    nameless->AwakeAfterLoad(kDefaultAwakeFromLoad);
    EXPECT_EQ(log.CountMessages("Font does not contain font names!", kLogTypeError), 1);
    ASSERT_EQ(nameless->GetImpl().GetFontNames().size(), 1u);
    EXPECT_EQ(nameless->GetImpl().GetFontNames()[0], core::string("Arial"));
    // Awake of a dynamic font reports the rebuilt texture (mode 0).
    EXPECT_EQ(gNotified, 1);

    // Size clamps to 500.
    Font* huge = NewDynamicFont({core::string("DejaVu Sans")}, 800);
    EXPECT_EQ(huge->GetFontSize(), 500);
}

TEST_F(FontDynamicTest, InstalledFontNamesComeFromThePlatformEnumeration)
{
    const std::vector<core::string> names = TextRendering::GetOSInstalledFontNames();
    EXPECT_NE(std::find(names.begin(), names.end(), core::string("DejaVu Sans")), names.end());
    EXPECT_NE(std::find(names.begin(), names.end(), core::string("DejaVu Sans Bold")), names.end());
}

TEST_F(FontDynamicTest, SystemFontLookupMatchesOnlyTheFamilyAskedFor)
{
    const SystemFontInfo found = FindSystemFont("DejaVu Sans", true, false);
    EXPECT_EQ(found.familyName, "DejaVu Sans");
    EXPECT_TRUE(found.bold);
    EXPECT_NE(found.path.find("DejaVuSans-Bold"), std::string::npos);
    const SystemFontInfo missing = FindSystemFont("No Such Typeface Qx", false, false);
    EXPECT_TRUE(missing.path.empty());
    EXPECT_TRUE(missing.familyName.empty());
}
// The fallback list is the engine's own names, then the shell's fallback
// table in the shell's order, then the last resort.
TEST_F(FontDynamicTest, FallbackNamesCarryTheShellsTableInItsOrder)
{
    std::vector<core::string> expected = {
        "Arial",         "Arial Unicode MS", "Helvetica Neue", "Microsoft Sans Serif", "Microsoft YaHei", "Gulim",
        "Malgun Gothic", "MS Gothic",        "Nirmala UI"};
    for (const char** name = SystemFallbackFontNames(); *name != nullptr; ++name)
        expected.push_back(core::string(*name));
    expected.push_back(core::string("LastResort"));
    EXPECT_EQ(expected.size(), 28u);
    EXPECT_EQ(TextRendering::GetSystemFallbackFontNames(), expected);
}
// A lookup answers for the family asked for or not at all; a style the
// family lacks gives its best face, which tells its own style.
TEST_F(FontDynamicTest, SystemFontLookupGivesTheMatchedFacesOwnStyle)
{
    struct Case
    {
        const char* family;
        bool bold, italic;
        bool found, foundBold, foundItalic;
    };
    const Case cases[] = {
        {"No Such Typeface Qx", true, true, false, false, false},
        {"DejaVu Math TeX Gyre", true, false, true, false, false},
        {"DejaVu Math TeX Gyre", true, true, true, false, false},
        {"DejaVu Serif", true, true, true, true, true},
        {"dejavu serif", false, true, true, false, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.family << " bold " << c.bold << " italic " << c.italic);
        const SystemFontInfo info = FindSystemFont(c.family, c.bold, c.italic);
        EXPECT_EQ(c.found, !info.path.empty());
        EXPECT_EQ(c.found, !info.fontName.empty());
        EXPECT_EQ(c.found, !info.familyName.empty());
        EXPECT_EQ(c.found, !info.styleName.empty());
        EXPECT_EQ(c.foundBold, info.bold);
        EXPECT_EQ(c.foundItalic, info.italic);
    }
}
// The font service may start on a helper thread; a lookup made at once
// waits for it and finds what a lookup without it finds.
TEST_F(FontDynamicTest, ALookupWhileTheFontServiceStartsInTheBackgroundWaitsForIt)
{
    StartSystemFontsInBackground();
    StartSystemFontsInBackground(); // a second start adds nothing
    const SystemFontInfo found = FindSystemFont("DejaVu Sans", false, false);
    EXPECT_EQ(found.familyName, "DejaVu Sans");
    EXPECT_FALSE(found.bold);
    EXPECT_NE(found.path.find("DejaVuSans"), std::string::npos);
    StartSystemFontsInBackground(); // after the service started
    EXPECT_EQ(FindSystemFont("DejaVu Sans", false, false).path, found.path);
}
// Whether any mapping of the process is one of the file at path (by its
// inode).
bool MappedFromFile(const std::string& path)
{
    struct stat file;
    if (stat(path.c_str(), &file) != 0)
        return false;
    std::ifstream maps("/proc/self/maps");
    std::string line;
    while (std::getline(maps, line))
    {
        unsigned long inode = 0;
        if (std::sscanf(line.c_str(), "%*x-%*x %*s %*s %*s %lu", &inode) == 1 &&
            inode == static_cast<unsigned long>(file.st_ino))
            return true;
    }
    return false;
}

// How many of the process's open descriptors are the file at path.
int OpenDescriptorsOf(const std::string& path)
{
    struct stat file;
    if (stat(path.c_str(), &file) != 0)
        return 0;
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd"))
    {
        struct stat open;
        if (stat(entry.path().c_str(), &open) == 0 && open.st_ino == file.st_ino && open.st_dev == file.st_dev)
            ++count;
    }
    return count;
}

// Fonts stored by the test in files of their own and loaded from them as the
// player loads its data, with the persistent manager of the test.
class StoredFontFileTest : public FontDynamicTest
{
protected:
    void SetUp() override
    {
        FontDynamicTest::SetUp();
        CreatePathNamePersistentManager();
    }
    void TearDown() override
    {
        for (Object* object : created)
            Object::Delete(object);
        created.clear();
        CleanupPersistentManager();
        FontDynamicTest::TearDown();
    }

    static std::vector<char> DejaVuBold()
    {
        std::ifstream file(kDejaVuBold, std::ios::binary);
        return std::vector<char>((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    }

    // A dynamic font over bytes, written as object 1 of the file name in the
    // test's folder; its path, and where the bytes start in it.
    std::string Store(const std::vector<char>& bytes, const char* name, size_t& dataStart)
    {
        Font* source = NewFont();
        source->SetName("Stored");
        source->SetFontSize(16);
        source->GetImpl().SetConvertCase(TextRendering::kDynamicFont);
        source->GetImpl().GetFontData().assign(bytes.begin(), bytes.end());
        source->GetImpl().GetFontNames().push_back(core::string("Stored Face"));
        const std::string path = folder.path() + "/" + name;
        SerializedFileWriter writer;
        writer.AddObject(1, *source);
        EXPECT_TRUE(writer.WriteToFile(path.c_str()));
        std::ifstream in(path, std::ios::binary);
        const std::vector<char> stored((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const size_t probe = std::min<size_t>(bytes.size(), 64);
        dataStart =
            size_t(std::search(stored.begin(), stored.end(), bytes.begin(), bytes.begin() + probe) - stored.begin());
        EXPECT_LT(dataStart, stored.size());
        return path;
    }
    Font* Load(const std::string& path)
    {
        Font* font = dynamic_cast<Font*>(GetPersistentManager().LoadObject(
            GetPersistentManager().GetInstanceIDFromPathAndLocalIdentifier(path.c_str(), 1)));
        if (font != nullptr)
            created.push_back(font);
        return font;
    }
    static const UInt8* Draw(FontImpl& impl, unsigned code)
    {
        int width = 0, rows = 0, pitch = 0;
        Rectf vert;
        float advance = 0;
        return impl.RenderGlyph(width, rows, pitch, vert, advance, code, 16, 1.0f, 0);
    }

    TempFolder folder;
};

// A dynamic font read from a file on the local disk keeps its bytes in the
// file: nothing of them is copied or mapped, and its faces read the glyphs
// they draw from the file. Read from memory, the bytes are a copy. Either
// way the font draws, and asking for the bytes gives all of them, after
// which the faces made before still draw. The file stays open as long as
// the font or a face of it, and no longer.
TEST_F(StoredFontFileTest, AFontReadFromALocalFileDrawsFromTheFileWithoutMappingIt)
{
    const std::vector<char> bytes = DejaVuBold();
    ASSERT_GT(bytes.size(), 4096u);
    size_t dataStart = 0;
    const std::string path = Store(bytes, "font.assets", dataStart);
    Font* fromFile = Load(path);
    ASSERT_NE(fromFile, nullptr);
    const int withFont = OpenDescriptorsOf(path);
    Font* fromMemory = NewFont();
    ASSERT_TRUE(
        serialize_test::ReadObjectBytes<BinaryReadTransfer>(*fromMemory, serialize_test::WriteObjectBytes(*fromFile)));
    struct Case
    {
        Font* font;
        bool inFile;
    };
    for (const Case& c : {Case{fromFile, true}, Case{fromMemory, false}})
    {
        SCOPED_TRACE(c.inFile ? "from the file" : "from memory");
        FontImpl& impl = c.font->GetImpl();
        EXPECT_EQ(impl.IsFontDataInFile(), c.inFile);
        impl.LoadFaceFromFontData();
        EXPECT_NE(nullptr, Draw(impl, 'W'));
        EXPECT_FALSE(MappedFromFile(path));
        const dynamic_array<UInt8>& data = impl.GetFontData();
        ASSERT_EQ(data.size(), bytes.size());
        EXPECT_TRUE(std::equal(data.begin(), data.end(), reinterpret_cast<const UInt8*>(bytes.data())));
        EXPECT_FALSE(impl.IsFontDataInFile());
        // The faces made before still read the file.
        EXPECT_NE(nullptr, Draw(impl, 'A'));
    }
    // The faces hold the file that the font let go.
    EXPECT_EQ(OpenDescriptorsOf(path), withFont);
    std::erase(created, fromFile);
    Object::Delete(fromFile);
    EXPECT_EQ(OpenDescriptorsOf(path), withFont - 1);

    // Bytes FreeType cannot open (as the font wakes): no face is left
    // holding the file.
    const std::string notAFont = Store(std::vector<char>(4096, '\x5A'), "not-a-font.assets", dataStart);
    Font* font = nullptr;
    {
        LogCapture log;
        font = Load(notAFont);
        ASSERT_NE(font, nullptr);
        EXPECT_EQ(1, log.CountMessages("Failed to load font from memory", kLogTypeError));
    }
    ASSERT_TRUE(font->GetImpl().IsFontDataInFile());
    const int withUnreadFont = OpenDescriptorsOf(notAFont);
    std::erase(created, font);
    Object::Delete(font);
    EXPECT_EQ(OpenDescriptorsOf(notAFont), withUnreadFont - 1);
}

// A font's file cut short under the running player, after the font woke with
// its faces: whatever then reads the bytes the file lost gives a line naming
// the font and the file (once, however many glyphs are asked), and empty
// glyphs or the bytes that were left, never a signal. A glyph table that its
// directory says runs past the end of the data is named as the font wakes
// from the file, as from memory.
TEST_F(StoredFontFileTest, AFontFileCutShortGivesALineAndEmptyGlyphsNotASignal)
{
    const std::vector<char> bytes = DejaVuBold();
    ASSERT_GT(bytes.size(), 4096u);
    enum Ask
    {
        kDraw,
        kTheBytes,
        kWriteTheFont,
    };
    struct Case
    {
        const char* name;
        Ask ask;
        size_t kept; // bytes of the font data left in the file
        std::string line;
    };
    const std::string lost = "could not be read from '";
    const std::string shorter = "', which is shorter than when the font was loaded; ";
    const Case cases[] = {
        {"draw", kDraw, 0, "glyphs it cannot read are drawn empty"},
        {"draw from a cut inside the data", kDraw, 4096, "glyphs it cannot read are drawn empty"},
        {"bytes", kTheBytes, 1000, "the font keeps the bytes before them"},
        {"write", kWriteTheFont, 0, "the font keeps the bytes before them"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        size_t dataStart = 0;
        const std::string path = Store(bytes, (std::string(c.name) + ".assets").c_str(), dataStart);
        Font* font = Load(path);
        ASSERT_NE(font, nullptr);
        FontImpl& impl = font->GetImpl();
        // The font woke with its faces.
        ASSERT_TRUE(impl.IsFontDataInFile());
        ASSERT_NE(nullptr, Draw(impl, 'W'));
        ASSERT_EQ(0, truncate(path.c_str(), off_t(dataStart + c.kept)));
        LogCapture log;
        switch (c.ask)
        {
        case kDraw:
            EXPECT_EQ(nullptr, Draw(impl, 'A'));
            EXPECT_EQ(nullptr, Draw(impl, 'B'));
            break;
        case kTheBytes:
            EXPECT_EQ(c.kept, impl.GetFontData().size());
            EXPECT_FALSE(impl.IsFontDataInFile());
            break;
        case kWriteTheFont:
            EXPECT_FALSE(serialize_test::WriteObjectBytes(*font).empty());
            break;
        }
        const std::string named = "Font '" + std::string(font->GetName()) + "': ";
        int lines = 0;
        for (const LogCapture::Message& message : log.messages)
            if (message.type == kLogTypeError && message.text.find(lost + path + shorter + c.line) != std::string::npos)
            {
                ++lines;
                EXPECT_EQ(0u, message.text.find(named)) << message.text;
            }
        EXPECT_EQ(1, lines) << (log.messages.empty() ? std::string() : log.messages.front().text);
        if (c.ask == kTheBytes)
        {
            EXPECT_EQ(1, log.CountMessages(named + std::to_string(bytes.size() - c.kept) + " bytes of its data at " +
                                               std::to_string(c.kept) + " " + lost,
                                           kLogTypeError));
        }
    }

    // The glyph table's directory entry read through the file.
    auto u16 = [&](size_t at) { return size_t(UInt8(bytes[at])) << 8 | UInt8(bytes[at + 1]); };
    auto u32 = [&](size_t at) { return u16(at) << 16 | u16(at + 2); };
    size_t glyfRecord = 0;
    for (size_t i = 0, tables = u16(4); i < tables; ++i)
        if (std::string(bytes.begin() + 12 + 16 * i, bytes.begin() + 16 + 16 * i) == "glyf")
            glyfRecord = 12 + 16 * i;
    ASSERT_NE(0u, glyfRecord);
    const size_t glyfOffset = u32(glyfRecord + 8), claimed = bytes.size() - glyfOffset + 4096;
    std::vector<char> damaged = bytes;
    for (size_t k = 0; k < 4; ++k)
        damaged[glyfRecord + 12 + k] = char((claimed >> (8 * (3 - k))) & 0xFF);
    size_t dataStart = 0;
    const std::string path = Store(damaged, "damaged.assets", dataStart);
    LogCapture log;
    Font* font = Load(path);
    ASSERT_NE(font, nullptr);
    ASSERT_TRUE(font->GetImpl().IsFontDataInFile());
    EXPECT_EQ(1, log.CountMessages("m_FontData the glyph table (" + std::to_string(claimed) + " bytes from offset " +
                                       std::to_string(glyfOffset) + ") runs past the end of the font data (" +
                                       std::to_string(bytes.size()) + " bytes); its glyphs are drawn empty",
                                   kLogTypeError));
}
} // namespace font_dynamic_tests

namespace font_dynamic_tests
{
// An installed font's file cut short under the running player, before the
// first glyph is drawn or between glyphs: its file is read as a stored
// font's is (never mapped), so drawing gives one line naming the font and
// the file and empty glyphs, never a signal.
TEST_F(StoredFontFileTest, AnInstalledFontFileCutShortGivesALineAndEmptyGlyphsNotASignal)
{
    const std::vector<char> bytes = DejaVuBold();
    ASSERT_GT(bytes.size(), 4096u);
    for (const bool drawnBefore : {false, true})
    {
        SCOPED_TRACE(drawnBefore ? "cut between glyphs" : "cut before the first glyph");
        const std::string family = drawnBefore ? "Cut Between Face" : "Cut Before Face";
        const std::string path = folder.path() + "/" + family + ".ttf";
        {
            std::ofstream out(path, std::ios::binary);
            out.write(bytes.data(), std::streamsize(bytes.size()));
        }
        TextRendering::RegisterSystemFont(TextRendering::FaceKey{core::string(family.c_str()), 0},
                                          TextRendering::SystemFontLocation{core::string(path.c_str()), 0});
        Font* font = NewDynamicFont({core::string(family.c_str())}, 16);
        FontImpl& impl = font->GetImpl();
        impl.LoadFaceFromFontData();
        if (drawnBefore)
        {
            ASSERT_NE(nullptr, Draw(impl, 'W'));
        }
        EXPECT_FALSE(MappedFromFile(path));
        ASSERT_EQ(0, truncate(path.c_str(), 2000));
        LogCapture log;
        EXPECT_EQ(nullptr, Draw(impl, 'A'));
        EXPECT_EQ(nullptr, Draw(impl, 'B'));
        EXPECT_EQ(1, log.CountMessages("Font '" + family + "': ", kLogTypeError));
        EXPECT_EQ(1, log.CountMessages("could not be read from '" + path +
                                           "', which is shorter than when the font was loaded; glyphs it cannot read "
                                           "are drawn empty",
                                       kLogTypeError));
    }
}
} // namespace font_dynamic_tests
