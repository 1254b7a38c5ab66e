#include <fontconfig/fontconfig.h>
#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "Runtime/Shell/DeviceSettings.h"
#include "platform/fonts/SystemFonts.h"
#include "tests/support/TempFolder.h"

namespace system_fonts_tests
{
bool IsListed(const char* family)
{
    for (const SystemFontInfo& info : ListSystemFonts())
        if (info.familyName == family)
            return true;
    return false;
}

std::string Describe(const SystemFontInfo& info)
{
    return info.fontName + " | " + info.familyName + " | " + info.styleName + " | " + info.path +
           (info.bold ? " | bold" : "") + (info.italic ? " | italic" : "");
}

TEST(SystemFontsTest, FindsTheInstalledFaceOfAFamilyInAStyle)
{
    if (!IsListed("DejaVu Sans") || !IsListed("DejaVu Serif") || !IsListed("DejaVu Sans Mono") ||
        !IsListed("DejaVu Math TeX Gyre"))
        GTEST_SKIP() << "the DejaVu fonts are not installed here (fc-list shows what is)";
    struct Case
    {
        const char* family;
        bool bold, italic;
        const char* fontName;
        const char* familyName;
        const char* styleName;
        const char* file;
        bool foundBold, foundItalic;
    };
    const Case cases[] = {
        {"DejaVu Sans", false, false, "DejaVuSans", "DejaVu Sans", "Book", "DejaVuSans.ttf", false, false},
        {"DejaVu Sans", true, false, "DejaVuSans-Bold", "DejaVu Sans", "Bold", "DejaVuSans-Bold.ttf", true, false},
        {"DejaVu Serif", true, true, "DejaVuSerif-BoldItalic", "DejaVu Serif", "Bold Italic",
         "DejaVuSerif-BoldItalic.ttf", true, true},
        {"DejaVu Sans Mono", false, true, "DejaVuSansMono-Oblique", "DejaVu Sans Mono", "Oblique",
         "DejaVuSansMono-Oblique.ttf", false, true},
        // The family name is matched without regard to case; the record
        // spells it as the font does.
        {"dejavu serif", false, true, "DejaVuSerif-Italic", "DejaVu Serif", "Italic", "DejaVuSerif-Italic.ttf", false,
         true},
        // A family with one regular face: asked bold and italic, it answers
        // with that face, which says it is neither.
        {"DejaVu Math TeX Gyre", true, false, "DejaVuMathTeXGyre-Regular", "DejaVu Math TeX Gyre", "Regular",
         "DejaVuMathTeXGyre.ttf", false, false},
        {"DejaVu Math TeX Gyre", true, true, "DejaVuMathTeXGyre-Regular", "DejaVu Math TeX Gyre", "Regular",
         "DejaVuMathTeXGyre.ttf", false, false},
    };
    for (const Case& c : cases)
    {
        const SystemFontInfo info = FindSystemFont(c.family, c.bold, c.italic);
        SCOPED_TRACE(testing::Message() << c.family << " bold " << c.bold << " italic " << c.italic << ": "
                                        << Describe(info));
        EXPECT_EQ(info.fontName, c.fontName);
        EXPECT_EQ(info.familyName, c.familyName);
        EXPECT_EQ(info.styleName, c.styleName);
        EXPECT_EQ(std::filesystem::path(info.path).filename().string(), c.file);
        EXPECT_EQ(info.bold, c.foundBold);
        EXPECT_EQ(info.italic, c.foundItalic);
    }
}

// The font service substitutes something for any name; the lookup does not
// take it.
TEST(SystemFontsTest, AFamilyThatIsNotInstalledGivesAnEmptyRecord)
{
    for (const char* family : {"No Such Family Qx", "Helvetica", "sans-serif", ""})
    {
        for (int style = 0; style < 4; ++style)
        {
            const SystemFontInfo info = FindSystemFont(family, (style & 1) != 0, (style & 2) != 0);
            SCOPED_TRACE(testing::Message() << "\"" << family << "\" style " << style << ": " << Describe(info));
            EXPECT_TRUE(info.fontName.empty());
            EXPECT_TRUE(info.familyName.empty());
            EXPECT_TRUE(info.styleName.empty());
            EXPECT_TRUE(info.path.empty());
            EXPECT_FALSE(info.bold);
            EXPECT_FALSE(info.italic);
        }
    }
    EXPECT_TRUE(FindSystemFont(nullptr, true, true).fontName.empty());
}

// A configuration may put another family before the one asked for; the
// family asked for still answers when it is installed.
TEST(SystemFontsTest, AFamilyPreferredOverTheOneAskedForDoesNotAnswer)
{
    if (!IsListed("DejaVu Sans") || !IsListed("DejaVu Serif"))
        GTEST_SKIP() << "the DejaVu fonts are not installed here (fc-list shows what is)";
    FcConfig* installed = FcConfigGetCurrent();
    FcConfigReference(installed);
    FcConfig* preferring = FcInitLoadConfigAndFonts();
    ASSERT_NE(preferring, nullptr);
    const char* rule = R"(<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "fonts.dtd">
<fontconfig>
  <alias binding="strong"><family>DejaVu Serif</family><prefer><family>DejaVu Sans</family></prefer></alias>
</fontconfig>)";
    EXPECT_TRUE(FcConfigParseAndLoadFromMemory(preferring, reinterpret_cast<const FcChar8*>(rule), FcTrue));
    ASSERT_TRUE(FcConfigSetCurrent(preferring));
    FcConfigDestroy(preferring);
    const SystemFontInfo info = FindSystemFont("DejaVu Serif", true, false);
    FcConfigSetCurrent(installed);
    FcConfigDestroy(installed);
    EXPECT_EQ(info.familyName, "DejaVu Serif") << Describe(info);
    EXPECT_EQ(info.fontName, "DejaVuSerif-Bold") << Describe(info);
}

// Every listed font is a real face: its file opens and carries the
// PostScript name the record gives.
TEST(SystemFontsTest, EveryListedFontNamesItsFileAndPostScriptName)
{
    const std::vector<SystemFontInfo> fonts = ListSystemFonts();
    if (fonts.empty())
        GTEST_SKIP() << "no fonts are installed here";
    FT_Library library = nullptr;
    ASSERT_EQ(FT_Init_FreeType(&library), 0);
    for (const SystemFontInfo& info : fonts)
    {
        SCOPED_TRACE(Describe(info));
        EXPECT_FALSE(info.familyName.empty());
        EXPECT_LE(info.path.size(), 256u);
        if (info.path.empty())
            continue; // a file under a longer path
        std::set<std::string> postScriptNames;
        long faceCount = 1;
        for (long i = 0; i < faceCount; ++i)
        {
            FT_Face face = nullptr;
            if (FT_New_Face(library, info.path.c_str(), i, &face) != 0)
                continue;
            faceCount = face->num_faces;
            if (const char* name = FT_Get_Postscript_Name(face))
                postScriptNames.insert(name);
            FT_Done_Face(face);
        }
        EXPECT_EQ(postScriptNames.count(info.fontName), 1u);
    }
    FT_Done_FreeType(library);
}

// Font files the test adds to the application's fonts; they go with the
// test.
class SystemFontsWithAddedFilesTest : public testing::Test
{
protected:
    void TearDown() override { FcConfigAppFontClear(nullptr); }

    // A copy of a font file at path (made of folders up to the last "/"),
    // added to the application's fonts.
    void AddCopy(const std::string& source, const std::string& path)
    {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::filesystem::copy_file(source, path);
        ASSERT_TRUE(FcConfigAppFontAddFile(nullptr, reinterpret_cast<const FcChar8*>(path.c_str()))) << path;
    }

    TempFolder m_Folder{"dazaz-fonts"};
};

// Families come in the order of their first font in the font service's
// sets, each family's fonts together and in the service's order: fonts
// added later join the end of their family's run, whatever their names.
TEST_F(SystemFontsWithAddedFilesTest, TheListKeepsTheFontServicesOrder)
{
    const SystemFontInfo regular = FindSystemFont("DejaVu Sans", false, false);
    const SystemFontInfo bold = FindSystemFont("DejaVu Sans", true, false);
    if (regular.path.empty() || bold.path.empty())
        GTEST_SKIP() << "DejaVu Sans is not installed here (fc-list shows what is)";
    ASSERT_FALSE(m_Folder.path().empty());
    const std::string second = m_Folder.path() + "/2/DejaVuSans-Bold.ttf";
    const std::string first = m_Folder.path() + "/1/DejaVuSans.ttf";
    AddCopy(bold.path, second);
    AddCopy(regular.path, first);

    std::map<std::string, int> positions; // file and PostScript name -> place in the service's sets
    std::map<std::string, int> firstOfFamily;
    int place = 0;
    for (FcSetName setName : {FcSetSystem, FcSetApplication})
    {
        FcFontSet* set = FcConfigGetFonts(nullptr, setName);
        for (int i = 0; set != nullptr && i < set->nfont; ++i, ++place)
        {
            FcChar8 *family = nullptr, *file = nullptr, *postScript = nullptr;
            if (FcPatternGetString(set->fonts[i], FC_FAMILY, 0, &family) != FcResultMatch ||
                FcPatternGetString(set->fonts[i], FC_FILE, 0, &file) != FcResultMatch)
                continue;
            FcPatternGetString(set->fonts[i], FC_POSTSCRIPT_NAME, 0, &postScript);
            positions.emplace(std::string(reinterpret_cast<char*>(file)) + "|" +
                                  (postScript ? reinterpret_cast<char*>(postScript) : ""),
                              place);
            firstOfFamily.emplace(reinterpret_cast<char*>(family), place);
        }
    }

    const std::vector<SystemFontInfo> fonts = ListSystemFonts();
    std::set<std::string> finished;
    for (size_t i = 1; i < fonts.size(); ++i)
    {
        const SystemFontInfo& before = fonts[i - 1];
        const SystemFontInfo& font = fonts[i];
        SCOPED_TRACE(Describe(before) + " then " + Describe(font));
        ASSERT_EQ(positions.count(before.path + "|" + before.fontName), 1u);
        ASSERT_EQ(positions.count(font.path + "|" + font.fontName), 1u);
        if (font.familyName == before.familyName)
            EXPECT_LT(positions[before.path + "|" + before.fontName], positions[font.path + "|" + font.fontName]);
        else
        {
            finished.insert(before.familyName);
            EXPECT_EQ(finished.count(font.familyName), 0u) << "the family comes back after another";
            EXPECT_LT(firstOfFamily[before.familyName], firstOfFamily[font.familyName]);
        }
    }

    // The added copies end the family's run, in the order they were added.
    std::vector<std::string> family;
    for (const SystemFontInfo& font : fonts)
        if (font.familyName == "DejaVu Sans")
            family.push_back(font.path);
    ASSERT_GE(family.size(), 4u);
    EXPECT_EQ(family[family.size() - 2], second);
    EXPECT_EQ(family[family.size() - 1], first);
}

// A font file whose path does not fit in 256 bytes keeps its names and
// flags but no path: a cut path would name another file.
TEST_F(SystemFontsWithAddedFilesTest, APathLongerThan256BytesIsLeftEmpty)
{
    const SystemFontInfo source = FindSystemFont("DejaVu Sans", false, false);
    if (source.path.empty())
        GTEST_SKIP() << "DejaVu Sans is not installed here (fc-list shows what is)";
    ASSERT_FALSE(m_Folder.path().empty());
    int withoutPathBefore = 0;
    for (const SystemFontInfo& info : ListSystemFonts())
        withoutPathBefore += info.path.empty() && info.fontName == source.fontName ? 1 : 0;

    // Copies under a path of exactly 256 bytes and one of 257.
    std::vector<std::string> paths;
    for (size_t length : {size_t(256), size_t(257)})
    {
        std::string dir = m_Folder.path() + "/" + std::to_string(length);
        ASSERT_LT(dir.size() + 6, length) << "the temporary folder's path is too long for this case";
        while (dir.size() + 1 + 100 + 1 < length)
            dir += "/" + std::string(100, 'd');
        const std::string path = dir + "/" + std::string(length - dir.size() - 1 - 4, 'f') + ".ttf";
        ASSERT_EQ(path.size(), length);
        AddCopy(source.path, path);
        paths.push_back(path);
    }
    int withoutPath = 0;
    bool fittingListed = false;
    for (const SystemFontInfo& info : ListSystemFonts())
    {
        EXPECT_NE(info.path, paths[1]);
        fittingListed |= info.path == paths[0];
        if (info.path.empty() && info.fontName == source.fontName)
        {
            ++withoutPath;
            EXPECT_EQ(info.familyName, source.familyName);
            EXPECT_EQ(info.styleName, source.styleName);
            EXPECT_EQ(info.bold, source.bold);
            EXPECT_EQ(info.italic, source.italic);
        }
    }
    EXPECT_TRUE(fittingListed);
    EXPECT_EQ(withoutPath, withoutPathBefore + 1);
}

TEST(SystemFontsTest, FallbackNamesAreTheShellsTableInItsOrder)
{
    const char* expected[19];
    BuildSystemFallbackFontNames(DevicePreferredLanguage(), expected);
    const char* const* names = GetFallbackFontNames();
    ASSERT_NE(names, nullptr);
    for (int i = 0; i < 18; ++i)
    {
        ASSERT_NE(names[i], nullptr) << i;
        EXPECT_STREQ(names[i], expected[i]) << i;
    }
    EXPECT_EQ(names[18], nullptr);
}
// The fallback names are another platform's faces: none is installed here,
// yet each must reach an installed face, and an installed family stays
// itself.
TEST(SystemFontsTest, FallbackNamesResolveToInstalledFonts)
{
    if (!IsListed("DejaVu Sans"))
        GTEST_SKIP() << "the DejaVu fonts are not installed here (fc-list shows what is)";
    const char* const* names = GetFallbackFontNames();
    ASSERT_NE(names, nullptr);
    for (int i = 0; names[i] != nullptr; ++i)
    {
        for (bool bold : {false, true})
        {
            const SystemFontInfo info = FindSystemFallbackFont(names[i], bold, false);
            EXPECT_FALSE(info.path.empty()) << names[i] << (bold ? " bold" : "");
            EXPECT_FALSE(info.familyName.empty()) << names[i];
            EXPECT_TRUE(IsListed(info.familyName.c_str())) << names[i] << " -> " << info.familyName;
        }
    }
    const SystemFontInfo installed = FindSystemFallbackFont("DejaVu Serif", true, false);
    EXPECT_EQ(installed.familyName, "DejaVu Serif");
    EXPECT_TRUE(installed.bold);
    EXPECT_TRUE(FindSystemFallbackFont("", false, false).path.empty());
    EXPECT_TRUE(FindSystemFallbackFont(nullptr, false, false).path.empty());
}
} // namespace system_fonts_tests
