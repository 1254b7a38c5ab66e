#include "platform/fonts/SystemFonts.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <atomic>
#include <mutex>

#include "platform/BackgroundStart.h"
#include "platform/ios/NSUserDefaults.h"

namespace system_fonts
{
constexpr size_t kMaxPathBytes = 256;
std::atomic<int> gFindCount{0};

std::string GetString(FcPattern* pattern, const char* object)
{
    FcChar8* value = nullptr;
    if (FcPatternGetString(pattern, object, 0, &value) != FcResultMatch || value == nullptr)
        return std::string();
    return reinterpret_cast<const char*>(value);
}

SystemFontInfo InfoFromPattern(FcPattern* pattern)
{
    SystemFontInfo info;
    info.typefaceName = GetString(pattern, FC_FAMILY);
    info.styleName = GetString(pattern, FC_STYLE);
    info.fontName = GetString(pattern, FC_FULLNAME);
    if (info.fontName.empty())
        info.fontName = GetString(pattern, FC_POSTSCRIPT_NAME);
    info.filePath = GetString(pattern, FC_FILE);
    if (info.filePath.size() > kMaxPathBytes)
        info.filePath.clear();
    int weight = FC_WEIGHT_REGULAR, slant = FC_SLANT_ROMAN;
    FcPatternGetInteger(pattern, FC_WEIGHT, 0, &weight);
    FcPatternGetInteger(pattern, FC_SLANT, 0, &slant);
    info.bold = weight >= FC_WEIGHT_BOLD;
    info.italic = slant != FC_SLANT_ROMAN;
    return info;
}

std::once_flag gInitOnce;

// The font service's start on a helper thread.
BackgroundStart& GetBackgroundInit()
{
    static BackgroundStart init;
    return init;
}

void EnsureInit()
{
    GetBackgroundInit().Wait();
    std::call_once(gInitOnce, [] { FcInit(); });
}
} // namespace system_fonts

void StartSystemFontsInBackground()
{
    system_fonts::GetBackgroundInit().Start([] { system_fonts::EnsureInit(); });
}

SystemFontInfo FindSystemFontFile(const char* typefaceName, bool bold, bool italic)
{
    ++system_fonts::gFindCount;
    system_fonts::EnsureInit();
    SystemFontInfo info;
    if (typefaceName == nullptr || typefaceName[0] == '\0')
        return info;
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(typefaceName));
    FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    // The best face as installed: a plain match is prepared for rendering,
    // where the configuration may fake a missing bold or italic and report
    // the style asked for rather than the face's own.
    FcResult result = FcResultNoMatch;
    FcFontSet* sorted = FcFontSort(nullptr, pattern, FcFalse, nullptr, &result);
    FcPattern* match = sorted != nullptr && sorted->nfont > 0 ? sorted->fonts[0] : nullptr;
    if (match != nullptr)
    {
        // Only the family asked for counts; any of its names may match.
        bool sameFamily = false;
        FcChar8* family = nullptr;
        for (int i = 0; FcPatternGetString(match, FC_FAMILY, i, &family) == FcResultMatch; ++i)
        {
            if (FcStrCmpIgnoreCase(family, reinterpret_cast<const FcChar8*>(typefaceName)) == 0)
                sameFamily = true;
        }
        if (sameFamily)
        {
            info = system_fonts::InfoFromPattern(match);
            info.typefaceName = system_fonts::GetString(match, FC_FAMILY);
        }
    }
    if (sorted != nullptr)
        FcFontSetDestroy(sorted);
    FcPatternDestroy(pattern);
    return info;
}

std::vector<SystemFontInfo> GetAllSystemFonts()
{
    system_fonts::EnsureInit();
    std::vector<SystemFontInfo> fonts;
    FcPattern* pattern = FcPatternCreate();
    FcObjectSet* objects =
        FcObjectSetBuild(FC_FAMILY, FC_STYLE, FC_FULLNAME, FC_POSTSCRIPT_NAME, FC_FILE, FC_WEIGHT, FC_SLANT, nullptr);
    FcFontSet* set = FcFontList(nullptr, pattern, objects);
    if (set != nullptr)
    {
        for (int i = 0; i < set->nfont; ++i)
            fonts.push_back(system_fonts::InfoFromPattern(set->fonts[i]));
        FcFontSetDestroy(set);
    }
    FcObjectSetDestroy(objects);
    FcPatternDestroy(pattern);
    // A stable order: the font service lists in cache order.
    std::sort(fonts.begin(), fonts.end(),
              [](const SystemFontInfo& a, const SystemFontInfo& b)
              { return a.typefaceName != b.typefaceName ? a.typefaceName < b.typefaceName : a.filePath < b.filePath; });
    return fonts;
}

const char* const* GetPlatformFallbackFontNames()
{
    static std::vector<std::string> names;
    static std::vector<const char*> pointers;
    static std::once_flag once;
    std::call_once(once,
                   []
                   {
                       std::vector<SystemFontInfo> fonts = GetAllSystemFonts();
                       for (const SystemFontInfo& font : fonts)
                       {
                           if (!font.typefaceName.empty() &&
                               std::find(names.begin(), names.end(), font.typefaceName) == names.end())
                               names.push_back(font.typefaceName);
                       }
                       std::vector<std::string> languages = HostPreferredLanguages();
                       const std::string language = languages.empty() ? std::string() : languages.front();
                       // Korean puts its own typeface first, Chinese its two; the installed
                       // families have no such faces, so the first four are reordered the
                       // same way: the fourth first for "ko", the second and third first for
                       // "zh".
                       if (names.size() >= 4)
                       {
                           if (language.rfind("ko", 0) == 0)
                               std::rotate(names.begin(), names.begin() + 3, names.begin() + 4);
                           else if (language.rfind("zh", 0) == 0)
                           {
                               std::vector<std::string> first(names.begin(), names.begin() + 4);
                               names[0] = first[1];
                               names[1] = first[2];
                               names[2] = first[0];
                               names[3] = first[3];
                           }
                       }
                       for (const std::string& name : names)
                           pointers.push_back(name.c_str());
                       pointers.push_back(nullptr);
                   });
    return pointers.data();
}

int GetFindSystemFontFileCount()
{
    return system_fonts::gFindCount.load();
}

#if defined(DAZAZ_SANITIZE)
// Leak checking: fontconfig's start-up leaves a few blocks of its own
// configuration parse unreachable (inside the library, not through any
// pattern handed to us), and it keeps a little memory per fallback lookup
// until its own shut-down; neither can be freed from outside. The one
// definition for every executable of the sanitizer tree, the fuzz targets
// included.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}
#endif
