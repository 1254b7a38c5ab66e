#include "platform/fonts/SystemFonts.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <unordered_map>
#include <utility>

#include "platform/BackgroundStart.h"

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
    info.fontName = GetString(pattern, FC_POSTSCRIPT_NAME);
    info.familyName = GetString(pattern, FC_FAMILY);
    info.styleName = GetString(pattern, FC_STYLE);
    info.path = GetString(pattern, FC_FILE);
    if (info.path.size() > kMaxPathBytes)
        info.path.clear();
    int weight = FC_WEIGHT_REGULAR, slant = FC_SLANT_ROMAN;
    FcPatternGetInteger(pattern, FC_WEIGHT, 0, &weight);
    FcPatternGetInteger(pattern, FC_SLANT, 0, &slant);
    info.bold = weight >= FC_WEIGHT_BOLD;
    info.italic = slant != FC_SLANT_ROMAN;
    FcPatternGetInteger(pattern, FC_INDEX, 0, &info.faceIndex);
    return info;
}

// Any of a font's family names may be the one asked for.
bool HasFamily(FcPattern* pattern, const char* familyName)
{
    FcChar8* family = nullptr;
    for (int i = 0; FcPatternGetString(pattern, FC_FAMILY, i, &family) == FcResultMatch; ++i)
    {
        if (family != nullptr && FcStrCmpIgnoreCase(family, reinterpret_cast<const FcChar8*>(familyName)) == 0)
            return true;
    }
    return false;
}

// Of the faces that carry one font name (places in fonts), the one the
// font service matches for that name; on a tie the first in its order.
size_t ResolveName(const std::string& name, const std::vector<FcPattern*>& fonts, const std::vector<size_t>& places)
{
    FcFontSet* candidates = FcFontSetCreate();
    for (size_t place : places)
    {
        FcPatternReference(fonts[place]);
        FcFontSetAdd(candidates, fonts[place]);
    }
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_POSTSCRIPT_NAME, reinterpret_cast<const FcChar8*>(name.c_str()));
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcFontSet* sets[] = {candidates};
    FcPattern* match = FcFontSetMatch(nullptr, sets, 1, pattern, &result);
    size_t chosen = places[0];
    if (match != nullptr)
    {
        const std::string file = GetString(match, FC_FILE);
        int index = 0;
        FcPatternGetInteger(match, FC_INDEX, 0, &index);
        for (size_t place : places)
        {
            int candidateIndex = 0;
            FcPatternGetInteger(fonts[place], FC_INDEX, 0, &candidateIndex);
            if (candidateIndex == index && GetString(fonts[place], FC_FILE) == file)
            {
                chosen = place;
                break;
            }
        }
        FcPatternDestroy(match);
    }
    FcPatternDestroy(pattern);
    FcFontSetDestroy(candidates);
    return chosen;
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

SystemFontInfo FindSystemFont(const char* familyName, bool bold, bool italic)
{
    ++system_fonts::gFindCount;
    system_fonts::EnsureInit();
    SystemFontInfo info;
    if (familyName == nullptr || familyName[0] == '\0')
        return info;
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(familyName));
    FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    // The faces as installed, best first: a plain match is prepared for
    // rendering, where the configuration may fake a missing bold or italic
    // and report the style asked for rather than the face's own. The first
    // face of the family is its best match; other families never answer.
    FcResult result = FcResultNoMatch;
    FcFontSet* sorted = FcFontSort(nullptr, pattern, FcFalse, nullptr, &result);
    for (int i = 0; sorted != nullptr && i < sorted->nfont; ++i)
    {
        if (system_fonts::HasFamily(sorted->fonts[i], familyName))
        {
            info = system_fonts::InfoFromPattern(sorted->fonts[i]);
            break;
        }
    }
    if (sorted != nullptr)
        FcFontSetDestroy(sorted);
    FcPatternDestroy(pattern);
    return info;
}

SystemFontInfo FindSystemFallbackFont(const char* familyName, bool bold, bool italic)
{
    SystemFontInfo info = FindSystemFont(familyName, bold, italic);
    if (!info.path.empty() || familyName == nullptr || familyName[0] == '\0')
        return info;
    // The family is not installed: the font service's own substitute for
    // that name (its configured default face), as the system's text
    // fallback gives one.
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(familyName));
    FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcFontSet* sorted = FcFontSort(nullptr, pattern, FcFalse, nullptr, &result);
    for (int i = 0; sorted != nullptr && i < sorted->nfont; ++i)
    {
        SystemFontInfo candidate = system_fonts::InfoFromPattern(sorted->fonts[i]);
        if (!candidate.path.empty() && !candidate.familyName.empty())
        {
            info = std::move(candidate);
            break;
        }
    }
    if (sorted != nullptr)
        FcFontSetDestroy(sorted);
    FcPatternDestroy(pattern);
    return info;
}

std::vector<SystemFontInfo> ListSystemFonts()
{
    system_fonts::EnsureInit();
    // Fonts installed or removed since the last look are picked up, as a
    // listing would.
    FcInitBringUptoDate();
    // The service's own font sets, installed fonts then those the
    // application added, in the order it holds them (a font listing comes
    // in hash order, which changes with the properties asked for). A font
    // without a family belongs to none, and one without a font name cannot
    // be asked for by name (a variable font's whole-font entry): both are
    // left out.
    std::vector<FcPattern*> fonts;
    std::vector<size_t> familyRanks;
    std::unordered_map<std::string, size_t> familyRank;
    std::unordered_map<std::string, std::vector<size_t>> byName;
    for (FcSetName setName : {FcSetSystem, FcSetApplication})
    {
        FcFontSet* set = FcConfigGetFonts(nullptr, setName);
        for (int i = 0; set != nullptr && i < set->nfont; ++i)
        {
            const std::string family = system_fonts::GetString(set->fonts[i], FC_FAMILY);
            if (family.empty())
                continue;
            const size_t rank = familyRank.emplace(family, familyRank.size()).first->second;
            const std::string name = system_fonts::GetString(set->fonts[i], FC_POSTSCRIPT_NAME);
            if (name.empty())
                continue;
            byName[name].push_back(fonts.size());
            fonts.push_back(set->fonts[i]);
            familyRanks.push_back(rank);
        }
    }
    // One face per name; families in the order of their first font, the
    // fonts of a family in the service's order.
    std::vector<std::pair<size_t, size_t>> chosen; // family rank, place
    chosen.reserve(byName.size());
    for (const auto& [name, places] : byName)
    {
        const size_t place = places.size() == 1 ? places[0] : system_fonts::ResolveName(name, fonts, places);
        chosen.emplace_back(familyRanks[place], place);
    }
    std::sort(chosen.begin(), chosen.end());
    std::vector<SystemFontInfo> list;
    list.reserve(chosen.size());
    for (const auto& entry : chosen)
        list.push_back(system_fonts::InfoFromPattern(fonts[entry.second]));
    return list;
}

int GetFindSystemFontCount()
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
