#include <fontconfig/fontconfig.h>
#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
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

// A face of the font service's sets: the file, which face of it, its
// font name and its place in the sets.
struct ServiceFace
{
    std::string file;
    int index = 0;
    std::string fontName;
    int place = 0;
};

// The faces of the font service's sets (installed, then added by the
// application) that have a family, in its order.
std::vector<ServiceFace> ServiceFaces()
{
    std::vector<ServiceFace> faces;
    int place = 0;
    for (FcSetName setName : {FcSetSystem, FcSetApplication})
    {
        FcFontSet* set = FcConfigGetFonts(nullptr, setName);
        for (int i = 0; set != nullptr && i < set->nfont; ++i, ++place)
        {
            FcChar8 *family = nullptr, *file = nullptr, *postScript = nullptr;
            if (FcPatternGetString(set->fonts[i], FC_FAMILY, 0, &family) != FcResultMatch)
                continue;
            ServiceFace face;
            if (FcPatternGetString(set->fonts[i], FC_FILE, 0, &file) == FcResultMatch)
                face.file = reinterpret_cast<char*>(file);
            FcPatternGetInteger(set->fonts[i], FC_INDEX, 0, &face.index);
            if (FcPatternGetString(set->fonts[i], FC_POSTSCRIPT_NAME, 0, &postScript) == FcResultMatch)
                face.fontName = reinterpret_cast<char*>(postScript);
            face.place = place;
            faces.push_back(face);
        }
    }
    return faces;
}

std::string FaceKeyOf(const std::string& file, int index, const std::string& fontName)
{
    return file + "|" + std::to_string(index) + "|" + fontName;
}

// Every listed font is a real face of the font service, listed once under
// its font name: its file opens at its index (a variable font's named
// instance at instance << 16 | face) and is the face the record describes.
// Every font name the service has is listed.
TEST(SystemFontsTest, EveryListedFontIsAFaceOfItsFileListedOncePerName)
{
    const std::vector<SystemFontInfo> fonts = ListSystemFonts();
    if (fonts.empty())
        GTEST_SKIP() << "no fonts are installed here";
    std::map<std::string, int> servicePlaces;
    std::set<std::string> serviceNames;
    for (const ServiceFace& face : ServiceFaces())
    {
        servicePlaces.emplace(FaceKeyOf(face.file, face.index, face.fontName), face.place);
        if (!face.fontName.empty())
            serviceNames.insert(face.fontName);
    }
    FT_Library library = nullptr;
    ASSERT_EQ(FT_Init_FreeType(&library), 0);
    std::set<std::string> listedNames;
    int namedInstances = 0;
    for (const SystemFontInfo& info : fonts)
    {
        SCOPED_TRACE(Describe(info) + " | face " + std::to_string(info.faceIndex));
        EXPECT_FALSE(info.familyName.empty());
        EXPECT_FALSE(info.fontName.empty());
        EXPECT_TRUE(listedNames.insert(info.fontName).second) << "the font name is listed twice";
        EXPECT_LE(info.path.size(), 256u);
        if (info.path.empty())
            continue; // a file under a longer path
        EXPECT_EQ(servicePlaces.count(FaceKeyOf(info.path, info.faceIndex, info.fontName)), 1u);
        FT_Face face = nullptr;
        ASSERT_EQ(FT_New_Face(library, info.path.c_str(), info.faceIndex, &face), 0);
        EXPECT_EQ(face->face_index, info.faceIndex);
        if ((info.faceIndex >> 16) != 0)
        {
            // FreeType names a named instance its own way (from the
            // instance's name record, the font service from its axis
            // values); the instance's style name is the one both read.
            ++namedInstances;
            ASSERT_NE(face->style_name, nullptr);
            EXPECT_EQ(face->style_name, info.styleName);
        }
        else if (const char* name = FT_Get_Postscript_Name(face))
        {
            // FreeType gives none for a name with a space, which the
            // service mends.
            EXPECT_EQ(name, info.fontName);
        }
        FT_Done_Face(face);
    }
    FT_Done_FreeType(library);
    EXPECT_EQ(listedNames, serviceNames);
    if (namedInstances == 0)
        std::printf("no variable font with named instances is installed here: their faces were not checked\n");
}

std::string ReadFileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Big-endian fields of a font file's bytes; 0 past the end.
size_t U16(const std::string& bytes, size_t at)
{
    return at + 2 <= bytes.size() ? size_t(uint8_t(bytes[at])) << 8 | uint8_t(bytes[at + 1]) : 0;
}
size_t U32(const std::string& bytes, size_t at)
{
    return U16(bytes, at) << 16 | U16(bytes, at + 2);
}

// A font file's bytes with its PostScript name (every 'name' record 6)
// changed to another of the same length: a face of a new name in the same
// family. Table checksums are left as they were; no reader checks them.
void Rename(std::string& bytes, const std::string& from, const std::string& to)
{
    ASSERT_EQ(from.size(), to.size());
    size_t table = 0;
    for (size_t i = 0, count = U16(bytes, 4); i < count; ++i)
        if (bytes.compare(12 + 16 * i, 4, "name") == 0)
            table = U32(bytes, 12 + 16 * i + 8);
    ASSERT_NE(table, 0u) << "no name table";
    const size_t storage = table + U16(bytes, table + 4);
    int renamed = 0;
    for (size_t i = 0, count = U16(bytes, table + 2); i < count; ++i)
    {
        const size_t record = table + 6 + 12 * i;
        if (U16(bytes, record + 6) != 6)
            continue;
        const bool wide = U16(bytes, record) != 1; // Macintosh names are 8-bit, the others UTF-16BE
        const size_t length = U16(bytes, record + 8), at = storage + U16(bytes, record + 10);
        ASSERT_EQ(length, from.size() * (wide ? 2 : 1));
        ASSERT_LE(at + length, bytes.size());
        for (size_t c = 0; c < to.size(); ++c)
        {
            ASSERT_EQ(bytes[at + (wide ? 2 * c + 1 : c)], from[c]);
            bytes[at + (wide ? 2 * c + 1 : c)] = to[c];
        }
        ++renamed;
    }
    ASSERT_GT(renamed, 0) << "no PostScript name";
}

// A font collection of whole font files: the collection header, then each
// file as it is, its table offsets moved by where it now starts.
std::string Collection(const std::vector<std::string>& fonts)
{
    auto put32 = [](std::string& out, size_t at, size_t value)
    {
        for (int i = 0; i < 4; ++i)
            out[at + i] = static_cast<char>((value >> (24 - 8 * i)) & 0xff);
    };
    std::string out = "ttcf" + std::string(8 + 4 * fonts.size(), '\0');
    put32(out, 4, 0x00010000);
    put32(out, 8, fonts.size());
    for (size_t f = 0; f < fonts.size(); ++f)
    {
        while (out.size() % 4 != 0)
            out += '\0';
        const size_t base = out.size();
        put32(out, 12 + 4 * f, base);
        out += fonts[f];
        for (size_t i = 0, count = U16(fonts[f], 4); i < count; ++i)
            put32(out, base + 12 + 16 * i + 8, U32(fonts[f], 12 + 16 * i + 8) + base);
    }
    return out;
}

// Font files the test adds to the application's fonts; they go with the
// test.
class SystemFontsWithAddedFilesTest : public testing::Test
{
protected:
    void TearDown() override { FcConfigAppFontClear(nullptr); }

    // A copy of a font file at path (made of folders up to the last "/"),
    // its PostScript name changed to another of the same length when
    // 'to' is given, added to the application's fonts.
    void AddCopy(const SystemFontInfo& source, const std::string& path, const std::string& to = std::string())
    {
        std::string bytes = ReadFileBytes(source.path);
        if (!to.empty())
        {
            ASSERT_NO_FATAL_FAILURE(Rename(bytes, source.fontName, to));
        }
        ASSERT_NO_FATAL_FAILURE(Add(bytes, path));
    }

    // Font bytes written at path and added to the application's fonts.
    void Add(const std::string& bytes, const std::string& path)
    {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::ofstream(path, std::ios::binary) << bytes;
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
    if (regular.fontName != "DejaVuSans" || bold.fontName != "DejaVuSans-Bold")
        GTEST_SKIP() << "DejaVu Sans is not installed here (fc-list shows what is)";
    ASSERT_FALSE(m_Folder.path().empty());
    const std::string second = m_Folder.path() + "/2/DejaVuSans-Bold.ttf";
    const std::string first = m_Folder.path() + "/1/DejaVuSans.ttf";
    AddCopy(bold, second, "AddedSans-Bold2");
    AddCopy(regular, first, "AddedSans1");

    std::map<std::string, int> positions; // file, index and font name -> place in the service's sets
    std::map<std::string, int> firstOfFamily;
    for (const ServiceFace& face : ServiceFaces())
        positions.emplace(FaceKeyOf(face.file, face.index, face.fontName), face.place);
    int place = 0;
    for (FcSetName setName : {FcSetSystem, FcSetApplication})
    {
        FcFontSet* set = FcConfigGetFonts(nullptr, setName);
        for (int i = 0; set != nullptr && i < set->nfont; ++i, ++place)
        {
            FcChar8* family = nullptr;
            if (FcPatternGetString(set->fonts[i], FC_FAMILY, 0, &family) == FcResultMatch)
                firstOfFamily.emplace(reinterpret_cast<char*>(family), place);
        }
    }

    const std::vector<SystemFontInfo> fonts = ListSystemFonts();
    auto positionOf = [&](const SystemFontInfo& font)
    {
        const auto at = positions.find(FaceKeyOf(font.path, font.faceIndex, font.fontName));
        return at == positions.end() ? -1 : at->second;
    };
    std::set<std::string> finished;
    for (size_t i = 1; i < fonts.size(); ++i)
    {
        const SystemFontInfo& before = fonts[i - 1];
        const SystemFontInfo& font = fonts[i];
        SCOPED_TRACE(Describe(before) + " then " + Describe(font));
        ASSERT_NE(positionOf(before), -1);
        ASSERT_NE(positionOf(font), -1);
        if (font.familyName == before.familyName)
            EXPECT_LT(positionOf(before), positionOf(font));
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
            family.push_back(font.path + "|" + font.fontName);
    ASSERT_GE(family.size(), 4u);
    EXPECT_EQ(family[family.size() - 2], second + "|AddedSans-Bold2");
    EXPECT_EQ(family[family.size() - 1], first + "|AddedSans1");
}

// A font name carried by two files is one entry, the face the name
// resolves to: of two equal faces, the installed one (the first in the
// service's order).
TEST_F(SystemFontsWithAddedFilesTest, AFontNameTwoFilesCarryIsListedOnce)
{
    const SystemFontInfo installed = FindSystemFont("DejaVu Sans", true, false);
    if (installed.fontName != "DejaVuSans-Bold")
        GTEST_SKIP() << "DejaVu Sans is not installed here (fc-list shows what is)";
    ASSERT_FALSE(m_Folder.path().empty());
    const std::string copy = m_Folder.path() + "/DejaVuSans-Bold.ttf";
    AddCopy(installed, copy);
    int listed = 0;
    for (const SystemFontInfo& info : ListSystemFonts())
    {
        EXPECT_NE(info.path, copy);
        if (info.fontName == installed.fontName)
        {
            ++listed;
            EXPECT_EQ(info.path, installed.path);
        }
    }
    EXPECT_EQ(listed, 1);
}

// Each face of a font collection is listed at its index in the file, the
// face FreeType opens there.
TEST_F(SystemFontsWithAddedFilesTest, TheFacesOfACollectionAreListedAtTheirIndex)
{
    const SystemFontInfo regular = FindSystemFont("DejaVu Sans", false, false);
    const SystemFontInfo bold = FindSystemFont("DejaVu Sans", true, false);
    if (regular.fontName != "DejaVuSans" || bold.fontName != "DejaVuSans-Bold")
        GTEST_SKIP() << "DejaVu Sans is not installed here (fc-list shows what is)";
    ASSERT_FALSE(m_Folder.path().empty());
    std::string first = ReadFileBytes(regular.path), second = ReadFileBytes(bold.path);
    ASSERT_NO_FATAL_FAILURE(Rename(first, regular.fontName, "Collected1"));
    ASSERT_NO_FATAL_FAILURE(Rename(second, bold.fontName, "Collected-Bold2"));
    const std::string path = m_Folder.path() + "/Collected.ttc";
    ASSERT_NO_FATAL_FAILURE(Add(Collection({first, second}), path));
    std::map<std::string, SystemFontInfo> listed;
    for (const SystemFontInfo& info : ListSystemFonts())
        if (info.path == path)
            listed[info.fontName] = info;
    ASSERT_EQ(listed.size(), 2u);
    EXPECT_EQ(listed["Collected1"].faceIndex, 0);
    EXPECT_FALSE(listed["Collected1"].bold);
    EXPECT_EQ(listed["Collected-Bold2"].faceIndex, 1);
    EXPECT_TRUE(listed["Collected-Bold2"].bold);
    EXPECT_EQ(listed["Collected-Bold2"].familyName, "DejaVu Sans");
    FT_Library library = nullptr;
    ASSERT_EQ(FT_Init_FreeType(&library), 0);
    for (const auto& [name, info] : listed)
    {
        FT_Face face = nullptr;
        ASSERT_EQ(FT_New_Face(library, path.c_str(), info.faceIndex, &face), 0) << name;
        EXPECT_EQ(face->num_faces, 2);
        EXPECT_STREQ(FT_Get_Postscript_Name(face), name.c_str());
        FT_Done_Face(face);
    }
    FT_Done_FreeType(library);
}

// A font file whose path does not fit in 256 bytes keeps its names and
// flags but no path: a cut path would name another file.
TEST_F(SystemFontsWithAddedFilesTest, APathLongerThan256BytesIsLeftEmpty)
{
    const SystemFontInfo source = FindSystemFont("DejaVu Sans", false, false);
    if (source.fontName != "DejaVuSans")
        GTEST_SKIP() << "DejaVu Sans is not installed here (fc-list shows what is)";
    ASSERT_FALSE(m_Folder.path().empty());

    // Copies under a path of exactly 256 bytes and one of 257, each under
    // a font name of its own.
    std::vector<std::string> paths;
    for (size_t length : {size_t(256), size_t(257)})
    {
        std::string dir = m_Folder.path() + "/" + std::to_string(length);
        ASSERT_LT(dir.size() + 6, length) << "the temporary folder's path is too long for this case";
        while (dir.size() + 1 + 100 + 1 < length)
            dir += "/" + std::string(100, 'd');
        const std::string path = dir + "/" + std::string(length - dir.size() - 1 - 4, 'f') + ".ttf";
        ASSERT_EQ(path.size(), length);
        AddCopy(source, path, "LongPa" + std::to_string(length) + "x");
        paths.push_back(path);
    }
    int fitting = 0, cut = 0;
    for (const SystemFontInfo& info : ListSystemFonts())
    {
        EXPECT_NE(info.path, paths[1]);
        if (info.fontName == "LongPa256x")
        {
            ++fitting;
            EXPECT_EQ(info.path, paths[0]);
        }
        if (info.fontName == "LongPa257x")
        {
            ++cut;
            EXPECT_TRUE(info.path.empty());
            EXPECT_EQ(info.familyName, source.familyName);
            EXPECT_EQ(info.styleName, source.styleName);
            EXPECT_EQ(info.bold, source.bold);
            EXPECT_EQ(info.italic, source.italic);
        }
    }
    EXPECT_EQ(fitting, 1);
    EXPECT_EQ(cut, 1);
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
