/*
 * Calls the managed font class the way script code does and checks each answer against the native
 * font behind it, on a fake graphics device. The fixture prepares process-wide state (graphics
 * limits, the current device, the static rebuild event) before a test and puts it back afterwards,
 * since the next test shares it. Native objects made by a test go into one list that teardown
 * deletes. Refused input is checked twice over: by counting captured log lines and by seeing that
 * the font's state did not change. Several tests need DejaVu Sans installed, and the last one
 * points the font service at a temporary folder.
 */
#include <fontconfig/fontconfig.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/tests/FakeGfxDevice.h"
#include "Runtime/Graphics/Texture/Texture.h"
#include "Runtime/ShaderForm/Material.h"
#include "Runtime/Text/Font.h"
#include "Runtime/TextBindings/FontScriptingClasses.h"
#include "managed/engine/Font.h"
#include "managed/engine/tests/EngineTestWorld.h"
#include "platform/fonts/SystemFonts.h"
#include "platform/ro2ded/ClassOf.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/System/Exception.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ManagedRaise.h"
#include "tests/support/TempFolder.h"

namespace font_bindings_tests
{
using DazazEngine::CharacterInfo;
using DazazEngine::FontStyle;
using ManagedFont = DazazEngine::Font;
using ro2ded::operator""_s;

// Global because the handlers below are plain functions with nowhere to keep state. Entries stand
// in call order, so comparing the whole vector checks both the order and the number of calls;
// SetUp empties it.
std::vector<std::string> gCalls;
void FirstSubscriber(ManagedFont*)
{
    gCalls.push_back("first");
}
void SecondSubscriber(ManagedFont*)
{
    gCalls.push_back("second");
}
// Takes no font, unlike the two subscribers: it is set on a single font's field, while they join
// the static event.
void RebuildCallback()
{
    gCalls.push_back("callback");
}

class FontBindingsTest : public EngineWorldTest
{
protected:
    void SetUp() override
    {
        EngineWorldTest::SetUp();
        // The limits are global, so they are reset before the values below are filled in; a reset
        // after them would wipe them.
        ResetGraphicsCaps();
        GetGraphicsCaps().maxTextureSize = 4096;
        // Marks formats 1 to 23 as supported; entry 0 stays as the reset left it.
        for (int f = 1; f <= 23; ++f)
            GetGraphicsCaps().supportsTextureFormat[f] = 1;
        GetGraphicsCaps().fontGlyphsThroughCpuImage = true;
        SetGfxDevice(&device);
        gCalls.clear();
        // The event is static and would otherwise carry subscribers from one test into the next,
        // so it is cleared here and again in TearDown.
        ManagedFont::textureRebuilt = nullptr;
    }
    void TearDown() override
    {
        // Deletion comes first, while the fake device is still set and the engine world is still
        // up.
        for (Object* object : created)
            Object::Delete(object);
        ManagedFont::textureRebuilt = nullptr;
        SetGfxDevice(nullptr);
        ResetGraphicsCaps();
        EngineWorldTest::TearDown();
    }
    // Dereferences the cached pointer without a check, so the managed font must still have its
    // native object.
    TextRendering::Font& Native(ManagedFont* font)
    {
        return *static_cast<TextRendering::Font*>(GetCachedNativePtr(font));
    }
    // Makes a dynamic font and lists its texture, material and native font for deletion. The first
    // two are fetched through the font, so they are listed while it is alive. A font made here
    // must not be deleted by the test itself, or TearDown would delete it a second time.
    ManagedFont* Dynamic(const char* name, int size)
    {
        ManagedFont* font = ManagedFont::FontCreateFromSystemFont(System::String::New(name), size);
        TextRendering::Font& native = Native(font);
        created.push_back(native.GetTexture().Get());
        created.push_back(native.GetDefaultMaterial().Get());
        created.push_back(&native);
        return font;
    }

    FakeGfxDevice device;
    // Deleted front to back in TearDown. An object belongs here once at most, and not at all if
    // the test deletes it.
    std::vector<Object*> created;
};

// A negative size and a missing name make a font of the font's own size and
// the platform's default face, and say so.
TEST_F(FontBindingsTest, ANegativeSizeOrNoNameIsNamedAndReplaced)
{
    struct Case
    {
        const char* name; // null: no name
        int size;
        int expectedSize;
        const char* warning; // empty: none
    };
    const Case cases[] = {
        {"Sans", 14, 14, ""},
        {"Sans", -5, 0, "Font.CreateDynamicFontFromOSFont: -5 is not a font size; the font's own size is used"},
        {nullptr, 12, 12,
         "Font.CreateDynamicFontFromOSFont: no font name is given; the platform's default font is used"},
        {"", 12, 12, "no font name is given"},
    };
    // The font is made directly rather than through Dynamic, which wraps its name in a managed
    // string and so cannot pass a null one.
    for (const Case& c : cases)
    {
        // A fresh capture for each case, so that a count covers that case's lines alone.
        LogCapture log;
        ManagedFont* font =
            ManagedFont::FontCreateFromSystemFont(c.name ? System::String::New(c.name) : nullptr, c.size);
        TextRendering::Font& native = Native(font);
        created.push_back(native.GetTexture().Get());
        created.push_back(native.GetDefaultMaterial().Get());
        created.push_back(&native);
        EXPECT_EQ(c.expectedSize, font->get_fontSize()) << c.size;
        // The accepted case looks for the call's name alone, so a warning with different wording
        // fails it too.
        if (c.warning[0] == '\0')
            EXPECT_EQ(0, log.CountMessages("Font.CreateDynamicFontFromOSFont", kLogTypeWarning));
        else
            EXPECT_EQ(1, log.CountMessages(c.warning, kLogTypeWarning)) << c.warning;
    }
}

TEST_F(FontBindingsTest, StaticFontThroughItsInternalCalls)
{
    ManagedFont* font = ro2ded::New<ManagedFont>("plain"_s);
    TextRendering::Font& native = Native(font);
    created.push_back(&native);
    EXPECT_STREQ(native.GetName(), "plain");
    EXPECT_FALSE(font->get_dynamic());
    EXPECT_EQ(font->get_fontSize(), 0);
    // Fractions on both sides of zero tell cutting from rounding down: 11.7 gives 11 either way,
    // but -3.9 gives -3 when cut and -4 when rounded down.
    native.GetImpl().SetAscent(11.7f);
    native.SetLineSpacing(-3.9f);
    EXPECT_EQ(font->get_ascent(), 11);
    EXPECT_EQ(font->get_lineHeight(), -3);
    EXPECT_EQ(font->get_material(), nullptr);

    // Characters set from script come back with positions for index -1 and
    // the font's size for size 0.
    native.SetFontSize(14);
    // With this offset a stored index is the character code minus 32: a space (32) is found at
    // index 0 and 'A' (65) at 33. 'Q' (81) would need index 49, which neither record has.
    native.GetImpl().SetAsciiStartOffset(32);
    auto* infos = System::ArrayOf<CharacterInfo>::New(2);
    // Index -1 becomes the record's place in the array, here 0, which makes it the space; size 0
    // reads back as 14.
    infos->Data()[0] = CharacterInfo{-1, {0, 0, 0.5f, 0.5f}, {0, 8, 6, -8}, 7.0f, 0, FontStyle::Normal, false};
    // Gives its own index and size, so neither is replaced on the way back.
    infos->Data()[1] = CharacterInfo{'A' - 32, {0.5f, 0, 0.5f, 0.5f}, {1, 9, 7, -9}, 8.0f, 20, FontStyle::Bold, true};
    font->set_characterInfo(infos);
    System::ArrayOf<CharacterInfo>* back = font->get_characterInfo();
    ASSERT_EQ(back->get_Length(), 2);
    EXPECT_EQ(back->Data()[0].index, 0);
    EXPECT_EQ(back->Data()[0].size, 14);
    EXPECT_EQ(back->Data()[0].width, 7.0f);
    EXPECT_EQ(back->Data()[1].index, 'A' - 32);
    EXPECT_EQ(back->Data()[1].size, 20);
    EXPECT_EQ(back->Data()[1].style, FontStyle::Bold);
    EXPECT_TRUE(back->Data()[1].flipped);

    // The record carries the code and size as passed, not the stored index.
    CharacterInfo info{};
    EXPECT_TRUE(font->GetCharacterInfo(u' ', info));
    EXPECT_EQ(info.index, ' ');
    EXPECT_EQ(info.size, 0);
    EXPECT_EQ(info.width, 7.0f);
    CharacterInfo untouched{};
    // A marker value: finding it intact after the failed lookup shows that a miss leaves the
    // caller's record unwritten.
    untouched.index = 99;
    EXPECT_FALSE(font->GetCharacterInfo(u'Q', untouched));
    EXPECT_EQ(untouched.index, 99);
    EXPECT_TRUE(font->HasCharacter(u' '));
    EXPECT_FALSE(font->HasCharacter(u'Q'));

    LogCapture log;
    auto* names = System::ArrayOf<System::String*>::New(1);
    names->Data()[0] = "DejaVu Sans"_s;
    font->set_fontNames(names);
    EXPECT_EQ(log.CountMessages("Font.names can only be set for dynamic fonts.", kLogTypeError), 1);
    // The refused names leave no trace: the list is still empty, not null.
    EXPECT_EQ(font->get_fontNames()->get_Length(), 0);
}

// Ascent and line height come from stored floats: values no int holds
// saturate (NaN gives 0) and in-range values still cut toward zero.
// Script code's `new Font()` runs the parameterless constructor: a bound
// native font without a name.
TEST_F(FontBindingsTest, ParameterlessConstructorMakesAFontWithoutAName)
{
    auto* font = reinterpret_cast<ManagedFont*>(ro2ded::NewObject(ro2ded::ClassOf<ManagedFont>()));
    ASSERT_NE(font, nullptr);
    ASSERT_NE(GetCachedNativePtr(font), nullptr);
    TextRendering::Font& native = Native(font);
    created.push_back(&native);
    // The name is an empty string rather than null; EXPECT_STREQ tells the two apart.
    EXPECT_STREQ(native.GetName(), "");
    EXPECT_FALSE(font->get_dynamic());
}

TEST_F(FontBindingsTest, AscentAndLineHeightSaturateValuesNoIntHolds)
{
    ManagedFont* font = ro2ded::New<ManagedFont>("stored"_s);
    TextRendering::Font& native = Native(font);
    created.push_back(&native);
    const float inf = std::numeric_limits<float>::infinity();
    // The largest int is 2147483647, so 3e9 lies beyond it. A plain C++ conversion of such a
    // value, or of NaN or an infinity, is undefined, which is why fixed results are expected here.
    // The last row is in range and is only cut: -7.9 gives -7.
    const struct
    {
        float stored;
        int reported;
    } cases[] = {{std::numeric_limits<float>::quiet_NaN(), 0}, {inf, std::numeric_limits<int>::max()},
                 {-inf, std::numeric_limits<int>::min()},      {3e9f, std::numeric_limits<int>::max()},
                 {-3e9f, std::numeric_limits<int>::min()},     {-7.9f, -7}};
    for (const auto& c : cases)
    {
        native.GetImpl().SetAscent(c.stored);
        native.SetLineSpacing(c.stored);
        EXPECT_EQ(c.reported, font->get_ascent()) << c.stored;
        EXPECT_EQ(c.reported, font->get_lineHeight()) << c.stored;
    }
}

TEST_F(FontBindingsTest, DynamicFontRequestsAndReportsCharacters)
{
    ManagedFont* font = Dynamic("DejaVu Sans", 16);
    EXPECT_TRUE(font->get_dynamic());
    EXPECT_EQ(font->get_fontSize(), 16);
    EXPECT_GT(font->get_ascent(), 10);
    ASSERT_EQ(font->get_fontNames()->get_Length(), 1);
    EXPECT_EQ(std::u16string(font->get_fontNames()->Data()[0]->View()), u"DejaVu Sans");
    EXPECT_NE(font->get_material(), nullptr);
    // Answered before anything was requested, so for a dynamic font this does not depend on glyphs
    // being in the texture. GetCharacterInfo does, as the 'H' lookups below show.
    EXPECT_TRUE(font->HasCharacter(u'\x4E00'));

    CharacterInfo info{};
    EXPECT_FALSE(font->GetCharacterInfo(u'H', info));
    font->RequestCharactersInTexture("Hello"_s);
    ASSERT_TRUE(font->GetCharacterInfo(u'H', info));
    EXPECT_EQ(info.index, 'H');
    EXPECT_GT(info.width, 0.0f);
    EXPECT_GT(info.uv.m_Width, 0.0f);
    // Glyphs are kept per size: 'H' is present at the font's own size but not at 30 until it is
    // requested at that size.
    EXPECT_FALSE(font->GetCharacterInfo(u'H', info, 30));
    font->RequestCharactersInTexture("H"_s, 30, FontStyle::Bold);
    EXPECT_TRUE(font->GetCharacterInfo(u'H', info, 30, FontStyle::Bold));
    EXPECT_EQ(info.size, 30);
    EXPECT_EQ(info.style, FontStyle::Bold);

    System::ArrayOf<System::String*>* installed = ManagedFont::GetOSInstalledFontNames();
    // The installed list is searched in full, as its order and its other entries depend on the
    // machine.
    bool found = false;
    for (int32_t i = 0; i < installed->get_Length(); ++i)
        found |= installed->Data()[i]->View() == u"DejaVu Sans";
    EXPECT_TRUE(found);
}

// A negative size or a style outside the enumeration is refused with a line
// naming it, and no glyph enters the texture; the font's own size (0) and
// every style of the enumeration are requests.
TEST_F(FontBindingsTest, RequestsRefuseNegativeSizesAndUnknownStyles)
{
    ManagedFont* font = Dynamic("DejaVu Sans", 16);
    TextRendering::Font& native = Native(font);
    // The two accepted rows differ in size and style, so the second 'Q' is a new glyph and not one
    // the first already added.
    const struct
    {
        int size;
        int style;
        const char* warning; // empty: accepted
    } cases[] = {{-5, 0, "Font.RequestCharactersInTexture(size): -5 is not finite and at least 0"},
                 {12, 7, "Font.RequestCharactersInTexture(style): 7 is not a value of FontStyle"},
                 {0, 3, ""},
                 {12, 1, ""}};
    for (const auto& c : cases)
    {
        const size_t before = native.GetImpl().GetCharacterRects().size();
        LogCapture log;
        font->RequestCharactersInTexture("Q"_s, c.size, FontStyle(c.style));
        // Unsigned subtraction: if rectangles were dropped during the request, the result would
        // wrap to a huge number and fail both expectations.
        const size_t added = native.GetImpl().GetCharacterRects().size() - before;
        if (c.warning[0] != '\0')
        {
            EXPECT_EQ(1, log.CountMessages(c.warning, kLogTypeWarning)) << c.size << " " << c.style;
            EXPECT_EQ(0u, added) << c.size << " " << c.style;
        }
        else
            EXPECT_EQ(1u, added) << c.size << " " << c.style;
    }
}

TEST_F(FontBindingsTest, TextureRebuildReachesSubscribersThenTheCallbackOnce)
{
    ManagedFont* font = Dynamic("DejaVu Sans", 64);
    ManagedFont::FontAddTextureRebuilt(ManagedFont::TextureRebuiltHandler::Create(&FirstSubscriber));
    ManagedFont::FontAddTextureRebuilt(ManagedFont::TextureRebuiltHandler::Create(&SecondSubscriber));
    font->m_RebuildCallback = ManagedFont::FontRebuildCallback::Create(&RebuildCallback);
    // 59 different characters at size 64 must outgrow the texture exactly once. Each further
    // rebuild would add three more entries to gCalls, so changing the text or the size can break
    // the expectation below.
    font->RequestCharactersInTexture("ABCDEFGHIJKLMNOPQRSTUVWabcdefghijklmnopqrstuvwxyz0123456789"_s);
    EXPECT_EQ(gCalls, (std::vector<std::string>{"first", "second", "callback"}));

    ExpectManagedRaise<System::NullReferenceException>([] { ManagedFont::InvokeTextureRebuilt_Internal(nullptr); });
}

TEST_F(FontBindingsTest, MaxVertexCountAndNullChecks)
{
    // Four vertices for each character plus four more: 0 * 4 + 4 = 4 for the empty string and 3 *
    // 4 + 4 = 16 for "abc".
    EXPECT_EQ(ManagedFont::FontMaxVertexCount(""_s), 4);
    EXPECT_EQ(ManagedFont::FontMaxVertexCount("abc"_s), 16);
    ExpectManagedRaise<System::NullReferenceException>([] { ManagedFont::FontMaxVertexCount(nullptr); });

    ManagedFont* font = ro2ded::New<ManagedFont>("gone"_s);
    // Only the native half goes; the managed object stays and its calls must raise. The font is
    // left out of the created list because it is already deleted.
    Object::Delete(&Native(font));
    ExpectManagedRaise<System::NullReferenceException>([&] { font->get_fontSize(); });
    ExpectManagedRaise<System::NullReferenceException>([&] { font->RequestCharactersInTexture("a"_s); });
}
// A font file in the user's fonts folder (the font service's folder under
// XDG_DATA_HOME), a copy of an installed font under a family of its own,
// opened by CreateDynamicFontFromOSFont and cut to 2,000 bytes under the
// running player before its first glyph or between glyphs: drawing gives one
// line naming the font and the file, the glyphs it cannot read are empty,
// and nothing ends the player.
TEST_F(FontBindingsTest, AnOSFontFileCutUnderThePlayerGivesALineAndEmptyGlyphs)
{
    const SystemFontInfo source = FindSystemFont("DejaVu Sans", false, false);
    if (source.path.empty())
        GTEST_SKIP() << "DejaVu Sans is not installed here (fc-list shows what is)";
    std::string bytes;
    {
        std::ifstream in(source.path, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // Every name record holding the family, in 8-bit and UTF-16BE form, takes
    // another family of the same length; nothing else of the file changes.
    auto replaceAll = [&bytes](const std::string& from, const std::string& to)
    {
        int count = 0;
        // The search resumes behind the replacement. Equal lengths matter because a font file
        // finds its tables and names by byte offset, which a longer or shorter name would shift.
        for (size_t at = bytes.find(from); at != std::string::npos; at = bytes.find(from, at + to.size()), ++count)
            bytes.replace(at, from.size(), to);
        return count;
    };
    // Puts a zero byte before each character, which is UTF-16BE for ASCII text: 'D' becomes 00 44.
    // The zero is built with a count, since the literal "\0" would convert to an empty string.
    auto wide = [](const std::string& text)
    {
        std::string out;
        for (char c : text)
            out += std::string(1, '\0') + c;
        return out;
    };
    ASSERT_GT(replaceAll("DejaVu Sans", "DejaVu Cutz") + replaceAll(wide("DejaVu Sans"), wide("DejaVu Cutz")), 0);
    // Makes sure that the later cut to 2,000 bytes really takes data away.
    ASSERT_GT(bytes.size(), 4096u);

    TempFolder home("dazaz-user-fonts");
    std::filesystem::create_directories(home.path() + "/data/fonts");
    const char* oldData = std::getenv("XDG_DATA_HOME");
    const char* oldCache = std::getenv("XDG_CACHE_HOME");
    // Copied before setenv runs, because the pointers getenv returned may not survive a change to
    // the environment.
    const std::string keptData = oldData != nullptr ? oldData : "", keptCache = oldCache != nullptr ? oldCache : "";
    setenv("XDG_DATA_HOME", (home.path() + "/data").c_str(), 1);
    setenv("XDG_CACHE_HOME", (home.path() + "/cache").c_str(), 1);
    // Puts the environment back on every way out, including the early returns of ASSERT and
    // GTEST_SKIP. A variable that was absent is removed rather than set to empty, hence the two
    // flags. Declared after the temporary folder, it is destroyed before it, so the font service
    // has reloaded its configuration by the time the folder object goes.
    struct Restore
    {
        bool hadData, hadCache;
        std::string data, cache;
        ~Restore()
        {
            hadData ? (void)setenv("XDG_DATA_HOME", data.c_str(), 1) : (void)unsetenv("XDG_DATA_HOME");
            hadCache ? (void)setenv("XDG_CACHE_HOME", cache.c_str(), 1) : (void)unsetenv("XDG_CACHE_HOME");
            FcInitReinitialize();
        }
    } restore{oldData != nullptr, oldCache != nullptr, keptData, keptCache};

    for (const bool drawnBefore : {false, true})
    {
        SCOPED_TRACE(drawnBefore ? "cut between glyphs" : "cut before the first glyph");
        // Each case its own family, so that no face of the other is cached.
        const std::string family = drawnBefore ? "DejaVu Cutb" : "DejaVu Cuta";
        // Starts from the shared bytes on each pass, so both passes find the "Cutz" name to
        // replace. A name is 11 bytes in 8-bit form and 22 in the wide form.
        std::string copy = bytes;
        for (size_t at = copy.find("DejaVu Cutz"); at != std::string::npos; at = copy.find("DejaVu Cutz", at + 1))
            copy.replace(at, family.size(), family);
        for (size_t at = copy.find(wide("DejaVu Cutz")); at != std::string::npos;
             at = copy.find(wide("DejaVu Cutz"), at + 1))
            copy.replace(at, 2 * family.size(), wide(family));
        const std::string path = home.path() + "/data/fonts/" + family + ".ttf";
        // The unnamed stream closes at the end of this statement, so the whole file is on disk
        // before the font service scans the folder.
        std::ofstream(path, std::ios::binary) << copy;
        // The font service reads its folders when its configuration loads.
        ASSERT_TRUE(FcInitReinitialize());
        const SystemFontInfo found = FindSystemFont(family.c_str(), false, false);
        // The path is compared because fontconfig answers an unknown family with its nearest
        // match, so getting some font back does not prove that the copy was found.
        if (found.path != path)
            GTEST_SKIP() << "the font service here does not read the user's fonts folder under XDG_DATA_HOME "
                            "(found '"
                         << found.path << "')";
        ManagedFont* font = Dynamic(family.c_str(), 16);
        CharacterInfo info{};
        if (drawnBefore)
        {
            // Draws one glyph from the whole file first. 'W' is not among the letters requested
            // after the cut, so those still have to be read from the shortened file.
            font->RequestCharactersInTexture("W"_s);
            ASSERT_TRUE(font->GetCharacterInfo(u'W', info));
            EXPECT_GT(info.width, 0.0f);
        }
        // Shortens the same file in place instead of writing a new one, so a handle or mapping the
        // player already holds sees the cut as well.
        ASSERT_EQ(0, truncate(path.c_str(), 2000));
        LogCapture log;
        font->RequestCharactersInTexture("AB"_s);
        // A second request after the failure: the counts below stay at one, so the error is told
        // once per font and not once per request.
        font->RequestCharactersInTexture("C"_s);
        for (char16_t c : {u'A', u'B', u'C'})
        {
            // An empty glyph: nothing but the glyph cell's padding (a drawn
            // 'A' at this size is well past it).
            if (font->GetCharacterInfo(c, info))
            {
                // Absolute values, since a rectangle's extent can be negative, as with the -8
                // heights in the static font test.
                EXPECT_LE(std::abs(info.vert.m_Width), 2.0f) << char(c);
                EXPECT_LE(std::abs(info.vert.m_Height), 2.0f) << char(c);
            }
        }
        // The family differs between the passes, so this counts the error lines for this pass's
        // font alone.
        EXPECT_EQ(1, log.CountMessages("Font '" + family + "': ", kLogTypeError));
        EXPECT_EQ(1, log.CountMessages("could not be read from '" + path +
                                           "', which is shorter than when the font was loaded; glyphs it cannot read "
                                           "are drawn empty",
                                       kLogTypeError));
    }
}
} // namespace font_bindings_tests
