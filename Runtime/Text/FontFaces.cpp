/*
 * Finds FreeType faces for typeface names and characters, and renders single glyphs from them as
 * 8-bit coverage. A request goes from a list of names through a font's face cache, the caches of
 * its fallback fonts and a shared map of system fonts, which is filled by asking the platform and
 * scanning the files it names. Faces read their bytes from memory or through a stream over the
 * font's file. InitializeFontFaces must run before a face can be opened; after CleanupFontFaces
 * the caches leave their faces alone, since the library has closed them.
 */
#include "Runtime/Text/FontFaces.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_BITMAP_H
#include FT_MODULE_H
#include FT_TRUETYPE_TABLES_H
#include FT_TRUETYPE_TAGS_H
#include FT_SYSTEM_H

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <memory>
#include <set>

#include "Runtime/Shell/DeviceSettings.h"
#include "Runtime/Text/Font.h"
#include "Runtime/core/files/FileByteRange.h"
#include "Runtime/core/log/LogMessage.h"
#include "Runtime/core/memory/MemorySystem.h"
#include "Runtime/core/object/StoredValueReport.h"
#include "Runtime/core/strings/FormatString.h"
#include "platform/fonts/SystemFonts.h"

namespace TextRendering
{
namespace font_faces
{
// Null until InitializeFontFaces succeeds and again after CleanupFontFaces; the code that opens
// faces tests it first.
FT_Library gLibrary = nullptr;
// Counts library starts; faces remember the start they were opened under.
UInt32 gLibraryGeneration = 0;
// The memory record of the library InitFreeTypeLibrary made last.
FT_Memory gLibraryMemory = nullptr;
bool gLibraryStarted = false;
// Scratch bitmap shared by all fonts: RenderGlyph converts glyphs that are not 8-bit gray into it
// and returns its buffer, so the next conversion overwrites the pixels.
FT_Bitmap gConversionBitmap;
bool gConversionBitmapInitialized = false;

// Maps a typeface name and style to a font file and the face's index in it. Index -1 marks an
// entry not resolved to a face: with a path it comes from the platform's list, with an empty path
// a lookup found nothing.
std::map<FaceKey, SystemFontLocation>* gSystemFontMap = nullptr;
// Paths LoadSystemFace has already had scanned, so a further lookup that leads to the same file
// does not open all its faces again.
std::set<core::string>* gScannedFontFiles = nullptr;
std::vector<core::string>* gFallbackNames = nullptr;
// Whether the system font map holds the platform's whole list of fonts.
bool gSystemFontsEnumerated = false;

// FreeType takes all its memory through these three callbacks. They must agree on the label, since
// a block from one is released or resized by another.
void* FreeTypeAlloc(FT_Memory, long size)
{
    return AllocateWithLabel(static_cast<size_t>(size), 16, kMemFont);
}
void FreeTypeFree(FT_Memory, void* block)
{
    FreeWithLabel(block, kMemFont);
}
// The old size FreeType passes is not needed: the allocator is given just the block and the new
// size.
void* FreeTypeRealloc(FT_Memory, long, long newSize, void* block)
{
    return ReallocateWithLabel(block, static_cast<size_t>(newSize), 16, kMemFont);
}

// The map and the scanned set are made together and dropped together in CleanupFontFaces, so
// testing the map alone covers both.
void EnsureSystemFontMap()
{
    if (gSystemFontMap == nullptr)
    {
        gSystemFontMap =
            RequireAllocation(NewWithLabel<std::map<FaceKey, SystemFontLocation>>(kMemFont), "the system font map");
        gScannedFontFiles =
            RequireAllocation(NewWithLabel<std::set<core::string>>(kMemFont), "the scanned font file set");
    }
}

// Builds the style part of a FaceKey: bold gives 1, italic 2, both 3. GetOSInstalledFontNames
// switches on the same numbers.
UInt32 StyleOf(bool bold, bool italic)
{
    return (bold ? UInt32(kStyleBold) : 0u) | (italic ? UInt32(kStyleItalic) : 0u);
}

// A face of the font file at path, read as the stored fonts' files are (below).
FT_Face OpenFace(const char* path, int faceIndex, const char* fontName);

// Opens a face just long enough to read its names and flags. False means the face did not open or
// has no family name; in the second case faceCount is still set, so a scan can go on to the file's
// other faces.
bool ReadFaceInfo(const core::string& path, int faceIndex, core::string& typeface, core::string& styleName,
                  UInt32& styleFlags, UInt32& faceFlags, int& faceCount)
{
    FT_Face face = OpenFace(path.c_str(), faceIndex, path.c_str());
    if (face == nullptr)
        return false;
    faceCount = static_cast<int>(face->num_faces);
    const bool hasName = face->family_name != nullptr;
    if (hasName)
    {
        // The name strings belong to the face, so they are taken over before FT_Done_Face releases
        // it.
        typeface = face->family_name;
        styleName = face->style_name != nullptr ? face->style_name : "";
        styleFlags = static_cast<UInt32>(face->style_flags);
        faceFlags = static_cast<UInt32>(face->face_flags);
    }
    FT_Done_Face(face);
    return hasName;
}

// Records what a name resolves to when the platform answered with another family. If "Foo" was
// asked for and the platform named "Bar", the location found for "Bar" in the substitute's style
// is stored under "Foo" too, and the next lookup of "Foo" needs no platform call.
SystemFontLocation RegisterSystemFontAlias(const FaceKey& key, const SystemFontInfo& info)
{
    FaceKey target{core::string(info.familyName.c_str()), StyleOf(info.bold, info.italic)};
    auto it = gSystemFontMap->find(target);
    if (it != gSystemFontMap->end() && it->second.faceIndex != -1)
    {
        SystemFontLocation location = it->second;
        (*gSystemFontMap)[key] = location;
        return location;
    }
    // The substitute has no usable face in the map either, so both names are recorded as missing
    // and the caller gets a location with no file.
    RegisterMissingSystemFont(target);
    return RegisterMissingSystemFont(key);
}

// The platform's fallback names stand for the system's own fallback faces,
// which this host names otherwise: they resolve to its substitutes.
bool IsPlatformFallbackName(const core::string& name)
{
    for (const char* const* platform = GetFallbackFontNames(); platform != nullptr && *platform != nullptr; ++platform)
    {
        if (name == core::string(*platform))
            return true;
    }
    return false;
}

// FreeType returns glyph index 0 for a character the face does not map. A null face maps nothing,
// so callers can pass a failed lookup straight in.
bool MapsCharacter(FT_Face face, unsigned code)
{
    return face != nullptr && FT_Get_Char_Index(face, code) != 0;
}

// Removes the first occurrence of a suffix word from a name.
bool StripWord(core::string& name, const char* word)
{
    // The words passed in start with a space, so removing " Bold" from "Foo Bold" leaves "Foo"
    // with no trailing blank. The word need not stand at the end: "Foo Bold Wide" becomes "Foo
    // Wide".
    const size_t at = name.find(word);
    if (at == core::string::npos)
        return false;
    name.erase(at, strlen(word));
    return true;
}
} // namespace font_faces

// Creates a library that allocates through the font memory label, which FT_Init_FreeType would not
// do. Returns 0 on success, otherwise a nonzero error with the memory record already released.
int InitFreeTypeLibrary(FT_LibraryRec_** library)
{
    FT_Memory memory = static_cast<FT_Memory>(AllocateWithLabel(sizeof(FT_MemoryRec_), 16, kMemFont));
    if (memory == nullptr)
    {
        ErrorString("FT_Init_FreeType: cannot allocate memory manager");
        return 7;
    }
    memory->user = nullptr;
    memory->alloc = &font_faces::FreeTypeAlloc;
    memory->free = &font_faces::FreeTypeFree;
    memory->realloc = &font_faces::FreeTypeRealloc;
    const FT_Error error = FT_New_Library(memory, library);
    if (error != 0)
    {
        FreeWithLabel(memory, kMemFont);
        return error;
    }
    // FT_New_Library gives a library without modules; until the default ones are added it has no
    // font drivers and no rasterizers.
    FT_Add_Default_Modules(*library);
    // FT_Done_Library does not free the memory record, so it is remembered here for
    // ReleaseFreeType.
    font_faces::gLibraryMemory = memory;
    return 0;
}

// Releases a library made by InitFreeTypeLibrary. The record freed is that of the library made
// last, so the two calls must pair up, one library at a time.
void ReleaseFreeType(FT_LibraryRec_* library)
{
    if (library == nullptr)
        return;
    // The library goes first: it frees its own blocks through the callbacks in the record, which
    // must still exist then.
    FT_Done_Library(library);
    FreeWithLabel(font_faces::gLibraryMemory, kMemFont);
    font_faces::gLibraryMemory = nullptr;
}

// Can be called repeatedly: once the library has started, further calls change nothing. After a
// failed start gLibraryStarted stays false, so a later call tries again.
void InitializeFontFaces()
{
    if (font_faces::gFallbackNames == nullptr)
        font_faces::gFallbackNames =
            RequireAllocation(NewWithLabel<std::vector<core::string>>(kMemFont), "the fallback font names");
    if (font_faces::gLibraryStarted)
        return;
    if (InitFreeTypeLibrary(&font_faces::gLibrary) != 0)
    {
        font_faces::gLibrary = nullptr;
        ErrorString("Could not initialize FreeType");
        return;
    }
    font_faces::gLibraryStarted = true;
    // A new number for this start lets a FaceCache tell faces of the running library from faces of
    // an earlier one that is gone.
    ++font_faces::gLibraryGeneration;
}

// Undoes InitializeFontFaces and drops the system font tables. Pointers are reset to null so that
// the functions that create these tables on demand can build them anew after a restart.
void CleanupFontFaces()
{
    if (font_faces::gConversionBitmapInitialized)
    {
        // The bitmap's buffer was allocated by the library, so it has to be freed while the
        // library still exists.
        FT_Bitmap_Done(font_faces::gLibrary, &font_faces::gConversionBitmap);
        font_faces::gConversionBitmapInitialized = false;
    }
    if (font_faces::gLibraryStarted)
    {
        // FT_Done_Library also closes the faces that are still open, and with them their file
        // streams. Clearing gLibraryStarted below keeps FaceCache destructors that run later from
        // closing them a second time.
        ReleaseFreeType(font_faces::gLibrary);
        font_faces::gLibrary = nullptr;
        font_faces::gLibraryStarted = false;
    }
    DeleteWithLabel(font_faces::gSystemFontMap, kMemFont);
    DeleteWithLabel(font_faces::gScannedFontFiles, kMemFont);
    DeleteWithLabel(font_faces::gFallbackNames, kMemFont);
    font_faces::gSystemFontMap = nullptr;
    font_faces::gSystemFontsEnumerated = false;
    font_faces::gScannedFontFiles = nullptr;
    font_faces::gFallbackNames = nullptr;
}

// ---------------------------------------------------------------------------
// System fonts

const std::map<FaceKey, SystemFontLocation>* GetSystemFontMap()
{
    return font_faces::gSystemFontMap;
}

// Adds a location without displacing a resolved one: if two files both hold "Foo" regular, the
// first registered stays. An entry with index -1, listed or missing, is replaced once a real face
// is known.
void RegisterSystemFont(const FaceKey& key, const SystemFontLocation& location)
{
    font_faces::EnsureSystemFontMap();
    auto it = font_faces::gSystemFontMap->find(key);
    if (it == font_faces::gSystemFontMap->end())
    {
        font_faces::gSystemFontMap->emplace(key, location);
        return;
    }
    if (it->second.faceIndex == -1 && (it->second.path != location.path || it->second.faceIndex != location.faceIndex))
        it->second = location;
}

// Records that a key has no file, overwriting what the map held for it. The empty path makes
// LoadSystemFace return null and keeps the name out of the installed font list.
SystemFontLocation RegisterMissingSystemFont(const FaceKey& key)
{
    font_faces::EnsureSystemFontMap();
    SystemFontLocation missing;
    (*font_faces::gSystemFontMap)[key] = missing;
    return missing;
}

// Registers the scalable faces of a font file, which may be a collection, under their own names
// and styles.
void ScanFontFile(const core::string& path)
{
    // The true count is known only after a face is open: the loop starts with one, and
    // ReadFaceInfo raises it, say to 4, while reading face 0. If face 0 does not open, the count
    // stays 1 and the loop ends.
    int faceCount = 1;
    for (int i = 0; i < faceCount; ++i)
    {
        core::string typeface, styleName;
        UInt32 styleFlags = 0, faceFlags = 0;
        if (!font_faces::ReadFaceInfo(path, i, typeface, styleName, styleFlags, faceFlags, faceCount))
            continue;
        // Faces that hold only fixed-size bitmaps are skipped, because rendering sets whatever
        // pixel size a text asks for.
        if ((faceFlags & FT_FACE_FLAG_SCALABLE) == 0)
            continue;
        FaceKey key{typeface, font_faces::StyleOf((styleFlags & FT_STYLE_FLAG_BOLD) != 0,
                                                  (styleFlags & FT_STYLE_FLAG_ITALIC) != 0)};
        RegisterSystemFont(key, SystemFontLocation{path, i});
    }
}

// The names tried after a font's own, filled on the first call and kept until CleanupFontFaces,
// which also ends the returned reference. Their order is the search order: FindFaceForCharacter
// takes the first one whose face maps the character.
const std::vector<core::string>& GetSystemFallbackFontNames()
{
    if (font_faces::gFallbackNames == nullptr)
        font_faces::gFallbackNames =
            RequireAllocation(NewWithLabel<std::vector<core::string>>(kMemFont), "the fallback font names");
    std::vector<core::string>& names = *font_faces::gFallbackNames;
    if (names.empty())
    {
        static const char* const kFixed[] = {
            "Arial",         "Arial Unicode MS", "Helvetica Neue", "Microsoft Sans Serif", "Microsoft YaHei", "Gulim",
            "Malgun Gothic", "MS Gothic",        "Nirmala UI"};
        for (const char* name : kFixed)
            names.push_back(core::string(name));
        for (const char* const* platform = GetFallbackFontNames(); platform != nullptr && *platform != nullptr;
             ++platform)
            names.push_back(core::string(*platform));
        // Added last so that it is reached only when no earlier name has a face with the
        // character.
        names.push_back(core::string("LastResort"));
    }
    return names;
}

// Lists the map's entries that have a file, as a family name followed by style words. The map is
// sorted by key, so the names come out in key order.
std::vector<core::string> GetOSInstalledFontNames()
{
    // The platform's list is taken once per map, also when lookups made the
    // map first (a listing of only the faces looked up would be wrong); what
    // the lookups recorded stays as they found it.
    if (font_faces::gSystemFontMap == nullptr || !font_faces::gSystemFontsEnumerated)
    {
        font_faces::EnsureSystemFontMap();
        font_faces::gSystemFontsEnumerated = true;
        for (const SystemFontInfo& info : ListSystemFonts())
        {
            if (info.familyName.empty())
                continue;
            // The platform tells the file but not which face in it, hence index -1; LoadSystemFace
            // resolves it when the font is first used. emplace leaves a key that is already in the
            // map unchanged.
            font_faces::gSystemFontMap->emplace(
                FaceKey{core::string(info.familyName.c_str()), font_faces::StyleOf(info.bold, info.italic)},
                SystemFontLocation{core::string(info.path.c_str()), -1});
        }
    }
    std::vector<core::string> names;
    for (const auto& entry : *font_faces::gSystemFontMap)
    {
        // A lookup that found nothing recorded the name without a file: it
        // is not installed.
        if (entry.second.path.empty())
            continue;
        // The style becomes words after the name: "Foo" with style 3 is listed as "Foo Bold
        // Italic". FindFaceForCharacter can take such a name apart again.
        core::string name = entry.first.name;
        switch (entry.first.style)
        {
        case 1:
            name += " Bold";
            break;
        case 2:
            name += " Italic";
            break;
        case 3:
            name += " Bold Italic";
            break;
        default:
            break;
        }
        names.push_back(name);
    }
    return names;
}

// ---------------------------------------------------------------------------
// FaceCache

FaceCache::~FaceCache()
{
    // Faces opened under a library that has since shut down were already closed with it; closing
    // them again would touch freed memory.
    if (!font_faces::gLibraryStarted || m_LibraryGeneration != font_faces::gLibraryGeneration)
        return;
    for (auto& entry : m_Faces)
    {
        // Null slots are kept for files that failed to open.
        if (entry.second != nullptr)
            FT_Done_Face(entry.second);
    }
}

// Returns the slot for a key, making it if needed, and notes the library start its faces belong
// to. A face already in the slot is not closed here, so callers fill only keys that have none.
FT_FaceRec_*& FaceCache::FaceSlot(const FaceKey& key)
{
    m_LibraryGeneration = font_faces::gLibraryGeneration;
    return m_Faces[key];
}

// Tells a key never tried (false) from one whose file failed to open (true with a null face). The
// second must not be loaded again.
bool FaceCache::Lookup(const FaceKey& key, FT_FaceRec_*& face) const
{
    auto it = m_Faces.find(key);
    if (it == m_Faces.end())
        return false;
    face = it->second;
    return true;
}

// Looks in this cache, then in those of the fallback fonts, and only then asks the system. A
// fallback font contributes only faces it has already loaded, and such a face stays owned by that
// font's cache.
FT_FaceRec_* FaceCache::GetFace(const FaceKey& key, const std::vector<PPtr<Font>>& fallbacks)
{
    FT_FaceRec_* face = nullptr;
    if (Lookup(key, face))
        return face;
    for (const PPtr<Font>& fallback : fallbacks)
    {
        // A fallback reference may resolve to nothing or to this very font; both are skipped, as
        // this cache has been searched already.
        Font* font = fallback.Get();
        if (font != nullptr && &font->GetImpl().GetFaceCache() != this &&
            font->GetImpl().GetFaceCache().Lookup(key, face))
            return face;
    }
    return LoadSystemFace(key);
}

// Resolves a name and style to a file through the map or the platform, opens the face and caches
// it under the key that was asked for, even when another family stands in for it.
FT_FaceRec_* FaceCache::LoadSystemFace(const FaceKey& key)
{
    font_faces::EnsureSystemFontMap();
    std::map<FaceKey, SystemFontLocation>& map = *font_faces::gSystemFontMap;
    SystemFontLocation location;
    auto it = map.find(key);
    // Index -1 is not an answer: entries from the platform's list and earlier misses go through
    // the platform lookup below.
    if (it != map.end() && it->second.faceIndex != -1)
        location = it->second;
    else
    {
        const bool bold = (key.style & kStyleBold) != 0, italic = (key.style & kStyleItalic) != 0;
        const SystemFontInfo info = font_faces::IsPlatformFallbackName(key.name)
                                        ? FindSystemFallbackFont(key.name.c_str(), bold, italic)
                                        : FindSystemFont(key.name.c_str(), bold, italic);
        const core::string path(info.path.c_str());
        // The platform may answer with a substitute. Under the requested name, the key itself must
        // turn up in the file; under another name, the key becomes an alias of that family.
        const bool sameName = key.name == core::string(info.familyName.c_str());
        if (path.empty())
            location = RegisterMissingSystemFont(key);
        else if (font_faces::gScannedFontFiles->insert(path).second)
        {
            // insert reports true only for a path not seen before. For a path seen before,
            // scanning again would add nothing: had the file held this key, the map would have
            // answered above, so the same name there means missing.
            ScanFontFile(path);
            if (sameName)
            {
                // The file may lack the style asked for, for instance when bold is wanted and it
                // holds only the regular face. The key is then recorded as missing, and
                // GetFaceWithCharacter tries the regular style.
                auto found = map.find(key);
                location = found != map.end() && found->second.faceIndex != -1 ? found->second
                                                                               : RegisterMissingSystemFont(key);
            }
            else
                location = font_faces::RegisterSystemFontAlias(key, info);
        }
        else if (sameName)
            location = RegisterMissingSystemFont(key);
        else
            location = font_faces::RegisterSystemFontAlias(key, info);
    }
    if (location.path.empty())
        return nullptr;
    // The slot is made before the file is opened, so a failed open leaves a null face behind, and
    // Lookup then answers without touching the file again.
    FT_FaceRec_*& slot = FaceSlot(key);
    slot = font_faces::OpenFace(location.path.c_str(), location.faceIndex, key.name.c_str());
    return slot;
}

// Returns a face only if it maps the character. When the styled face is absent or lacks the
// character, the regular one is used, and RenderGlyph makes up the bold or italic look itself.
FT_FaceRec_* FaceCache::GetFaceWithCharacter(const FaceKey& key, const std::vector<PPtr<Font>>& fallbacks,
                                             unsigned code)
{
    FT_FaceRec_* face = GetFace(key, fallbacks);
    if (font_faces::MapsCharacter(face, code))
        return face;
    if (key.style != 0)
    {
        face = GetFace(FaceKey{key.name, 0}, fallbacks);
        if (font_faces::MapsCharacter(face, code))
            return face;
    }
    return nullptr;
}

// Tries the font's names in order, then the system fallback names; the first face that maps the
// character wins. Null means none of them has it.
FT_FaceRec_* FaceCache::FindFaceForCharacter(const std::vector<core::string>& names,
                                             const std::vector<PPtr<Font>>& fallbacks, UInt32 style, unsigned code)
{
    for (const core::string& name : names)
    {
        if (FT_FaceRec_* face = GetFaceWithCharacter(FaceKey{name, style}, fallbacks, code))
            return face;
        // A name may carry its style as words: "Foo Bold" asked for in style 0 is tried as written
        // first, then as "Foo" with the bold bit set. Bits already in the request are kept.
        core::string stripped = name;
        UInt32 strippedStyle = style;
        if (font_faces::StripWord(stripped, " Bold"))
            strippedStyle |= kStyleBold;
        if (font_faces::StripWord(stripped, " Italic"))
            strippedStyle |= kStyleItalic;
        if (stripped != name)
        {
            if (FT_FaceRec_* face = GetFaceWithCharacter(FaceKey{stripped, strippedStyle}, fallbacks, code))
                return face;
        }
    }
    for (const core::string& name : GetSystemFallbackFontNames())
    {
        if (FT_FaceRec_* face = GetFaceWithCharacter(FaceKey{name, style}, fallbacks, code))
            return face;
    }
    return nullptr;
}

// Takes ascent and line spacing in pixels from the first name that has a regular face. If no name
// has one, it returns false and leaves both outputs untouched.
bool ComputeLineMetrics(FaceCache& cache, const std::vector<core::string>& names, int pixelSize,
                        const std::vector<PPtr<Font>>& fallbacks, float& ascent, float& lineSpacing)
{
    for (const core::string& name : names)
    {
        FT_Face face = cache.GetFace(FaceKey{name, 0}, fallbacks);
        if (face == nullptr)
            continue;
        // The face is shared with glyph rendering, which sets its own size before loading a glyph,
        // so this change does not carry over.
        FT_Set_Pixel_Sizes(face, pixelSize, pixelSize);
        const float ppem = face->size != nullptr ? static_cast<float>(face->size->metrics.y_ppem) : 0.0f;
        // Faces without outlines can report 0 units per em; 1 avoids a division by zero.
        const float unitsPerEm = face->units_per_EM != 0 ? static_cast<float>(face->units_per_EM) : 1.0f;
        // Font units are scaled to pixels: an ascender of 1536 with 2048 units per em at 16 pixels
        // gives 1536 * 16 / 2048 = 12.
        ascent = static_cast<float>(face->ascender) * ppem / unitsPerEm;
        lineSpacing = static_cast<float>(face->height) * ppem / unitsPerEm;
        return true;
    }
    return false;
}

// Turns a font's rendering mode into FreeType load flags. Bits 16 to 19 of the flags also name the
// render mode, which RenderGlyph takes out again: mode 2 asks for one-bit glyphs, the others for
// gray ones. An unknown mode logs an error and is treated like mode 0.
int GetFreeTypeLoadFlags(int renderingMode)
{
    switch (renderingMode)
    {
    case 0:
        return FT_LOAD_NO_HINTING;
    case 1:
        return FT_LOAD_DEFAULT;
    case 2:
        return FT_LOAD_TARGET_MONO;
    case 3:
        return FT_LOAD_NO_HINTING;
    default:
        ErrorString("Unknown font rendering mode.");
        return FT_LOAD_NO_HINTING;
    }
}

// offset is the first byte that could not be read and count how many are missing from there; the
// caller words what follows from the loss.
void ReportFontFileCut(const char* fontName, const FileByteRange& file, UInt64 offset, UInt64 count,
                       const char* consequence)
{
    ErrorString(FormatString("Font '%s': %llu bytes of its data at %llu could not be read from '%s', which is shorter "
                             "than when the font was loaded; %s",
                             fontName, static_cast<unsigned long long>(count), static_cast<unsigned long long>(offset),
                             file.path().c_str(), consequence)
                    .c_str());
}

namespace font_faces
{
// A font's bytes in their file, shared by the faces made from them.
struct FaceFile
{
    FaceFile(const FileByteRange& range, const char* name) : file(range), fontName(name) {}

    FileByteRange file;
    core::string fontName;
    // A file cut short fails every later read: it is said once.
    std::atomic<bool> reported{false};
};

// The stream of a face made from a font's bytes in their file: each face
// reads through a stream of its own (FreeType keeps a position in it) and
// holds the file open until FreeType closes the stream with the face.
struct FileFaceStream
{
    // FreeType keeps a pointer to this stream for the face's whole life, so the record lives on
    // the heap and is not moved; the stream's descriptor points back to the record.
    FT_StreamRec stream;
    std::shared_ptr<FaceFile> file;
};

// FreeType's read callback: returns the number of bytes read, or for a count of 0 an error code.
// FreeType takes fewer bytes than asked for as a failed read.
unsigned long ReadFileFace(FT_Stream stream, unsigned long offset, unsigned char* buffer, unsigned long count)
{
    FaceFile& face = *static_cast<FileFaceStream*>(stream->descriptor.pointer)->file;
    // A count of 0 asks for a seek: 0 for a position inside the data.
    if (count == 0)
        return offset > stream->size ? 1 : 0;
    const size_t read = face.file.Read(offset, buffer, count);
    // exchange returns the previous value, so only the first short read is logged, even when faces
    // share the file. If 100 bytes are wanted at 5000 and 40 arrive, the line names 60 bytes at
    // 5040.
    if (read < count && !face.reported.exchange(true))
        ReportFontFileCut(face.fontName.c_str(), face.file, offset + read, count - read,
                          "glyphs it cannot read are drawn empty");
    return read;
}

void CloseFileFace(FT_Stream stream)
{
    // The stream is part of the record, so it is gone after this call. The record's share of the
    // FaceFile goes with it, and the last face to close releases the file.
    DeleteWithLabel(static_cast<FileFaceStream*>(stream->descriptor.pointer), kMemFont);
}

// A face over a font's bytes in their file, read through a stream of its
// own; null (FreeType's error in error) when FreeType cannot open them.
FT_Face OpenFileFace(const std::shared_ptr<FaceFile>& file, int faceIndex, FT_Error& error)
{
    FileFaceStream* record = NewWithLabel<FileFaceStream>(kMemFont);
    if (record == nullptr)
    {
        error = FT_Err_Out_Of_Memory;
        return nullptr;
    }
    // Only the FreeType part is cleared, never the whole record, whose shared_ptr must not be
    // overwritten bytewise.
    std::memset(&record->stream, 0, sizeof(record->stream));
    record->file = file;
    record->stream.size = static_cast<unsigned long>(file->file.size());
    record->stream.descriptor.pointer = record;
    record->stream.read = &ReadFileFace;
    record->stream.close = &CloseFileFace;
    FT_Open_Args args;
    std::memset(&args, 0, sizeof(args));
    args.flags = FT_OPEN_STREAM;
    args.stream = &record->stream;
    FT_Face face = nullptr;
    // FreeType closes the stream (and so frees the record) with the face, or
    // at once when it fails.
    error = FT_Open_Face(gLibrary, &args, faceIndex, &face);
    // On an error the record has already been freed through CloseFileFace, so nothing of it may be
    // used here.
    return error == 0 ? face : nullptr;
}

// A face over the font's bytes, in memory or (data empty) in their file;
// null (FreeType's error in error) when FreeType cannot open them.
FT_Face OpenStoredFace(const dynamic_array<UInt8>& data, const std::shared_ptr<FaceFile>& file, FT_Error& error)
{
    // file is used only on this path; callers with bytes in memory may pass a null one.
    if (data.empty())
        return OpenFileFace(file, 0, error);
    FT_Face face = nullptr;
    // FreeType does not copy the bytes: the array must stay unchanged and in place for as long as
    // the face is open.
    error = FT_New_Memory_Face(gLibrary, data.data(), static_cast<FT_Long>(data.size()), 0, &face);
    return error == 0 ? face : nullptr;
}

// An installed font's file is read like a stored font's, never mapped: a
// file cut under the running player then reads short (one line, its glyphs
// drawn empty) instead of raising a signal at the next glyph.
FT_Face OpenFace(const char* path, int faceIndex, const char* fontName)
{
    // Without a running library there is nothing to open the face with; callers see the same null
    // as for an unreadable file.
    if (gLibrary == nullptr)
        return nullptr;
    FileByteRange range;
    if (!range.OpenWhole(path))
        return nullptr;
    FT_Error error = 0;
    // The FaceFile made here is held by the face's stream alone, so it lives exactly as long as
    // the face. The error code is dropped, since callers only test for null.
    return OpenFileFace(std::make_shared<FaceFile>(range, fontName), faceIndex, error);
}

// Reads count bytes of the face's data at offset, from memory or through the
// stream's reader; false when they lie past the end or cannot be read.
bool ReadFaceBytes(FT_Stream stream, unsigned long offset, unsigned char* out, unsigned long count)
{
    // Written as a subtraction so that a large offset and count cannot wrap around: with size 100,
    // offset 90 and count 20, 20 > 10 rejects the read.
    if (offset > stream->size || count > stream->size - offset)
        return false;
    // A stream with a reader keeps its last frame in base: only a memory
    // stream's base is the data.
    if (stream->read != nullptr)
        return stream->read(stream, offset, out, count) == count;
    if (stream->base == nullptr)
        return false;
    std::memcpy(out, stream->base + offset, count);
    return true;
}

// Where the face's data places its glyph table and how long its directory
// says it is; false when the data names no glyph table.
bool GlyphTableRecord(FT_Face face, unsigned long& offset, unsigned long& length)
{
    const FT_Stream stream = face->stream;
    if (stream == nullptr)
        return false;
    unsigned char bytes[16];
    // Font files store numbers with the high byte first: the bytes 0x12 0x34 read as 0x1234.
    auto u16 = [](const unsigned char* at) { return (unsigned long)at[0] << 8 | at[1]; };
    auto u32 = [&](const unsigned char* at) { return u16(at) << 16 | u16(at + 2); };
    unsigned long directory = 0;
    // A collection starts with "ttcf" and lists the offsets of its fonts' directories from byte
    // 12, 4 bytes apiece: font 2 has its offset at byte 20. The low 16 bits of face_index are the
    // font's number. A single font has its directory at 0.
    if (ReadFaceBytes(stream, 0, bytes, 4) && std::memcmp(bytes, "ttcf", 4) == 0 && stream->size >= 16)
    {
        const unsigned long at = 12 + 4 * static_cast<unsigned long>(face->face_index & 0xFFFF);
        directory = ReadFaceBytes(stream, at, bytes, 4) ? u32(bytes) : 0;
    }
    // The table count lies 4 bytes into the directory. If it cannot be read it counts as 0, and
    // the loop below finds no glyph table.
    const unsigned long tables = ReadFaceBytes(stream, directory + 4, bytes, 2) ? u16(bytes) : 0;
    for (unsigned long i = 0; i < tables; ++i)
    {
        // The records follow a 12-byte header, 16 bytes for each table: tag, checksum, offset from
        // the start of the data, length.
        if (!ReadFaceBytes(stream, directory + 12 + 16 * i, bytes, 16))
            return false;
        if (std::memcmp(bytes, "glyf", 4) == 0)
        {
            offset = u32(bytes + 8);
            length = u32(bytes + 12);
            return true;
        }
    }
    return false;
}

// A glyph whose stored location lies past the end of the glyph table, or a
// glyph table past the end of the data, is drawn empty by the face without a
// word; the font's file is named with the first such glyph and the count of
// the others, or with the table and the data's length.
void ReportGlyphsPastTheEnd(const Object& font, FT_Face face)
{
    // The tables examined here exist only in fonts of the TrueType and OpenType family.
    if (!FT_IS_SFNT(face))
        return;
    // A glyph table that runs past the end of the data is left out of the
    // face whole: every outline glyph is drawn empty.
    unsigned long tableOffset = 0, tableLength = 0;
    const unsigned long size = face->stream != nullptr ? face->stream->size : 0;
    if (GlyphTableRecord(face, tableOffset, tableLength) && (tableOffset > size || tableLength > size - tableOffset))
    {
        ReportStoredValue(font, "m_FontData",
                          FormatString("the glyph table (%lu bytes from offset %lu) runs past the end of the font "
                                       "data (%lu bytes); its glyphs are drawn empty",
                                       tableLength, tableOffset, size));
        return;
    }
    // With a null buffer and a length of 0, FT_Load_Sfnt_Table only reports the table's length. A
    // font that lacks one of the three tables, such as one with another outline format, is left
    // without a report.
    FT_ULong glyfLength = 0, locaLength = 0, headLength = 0;
    if (FT_Load_Sfnt_Table(face, TTAG_glyf, 0, nullptr, &glyfLength) != 0 ||
        FT_Load_Sfnt_Table(face, TTAG_loca, 0, nullptr, &locaLength) != 0 ||
        FT_Load_Sfnt_Table(face, TTAG_head, 0, nullptr, &headLength) != 0 || headLength < 54)
        return;
    std::vector<FT_Byte> head(headLength), loca(locaLength);
    if (FT_Load_Sfnt_Table(face, TTAG_head, 0, head.data(), &headLength) != 0 ||
        FT_Load_Sfnt_Table(face, TTAG_loca, 0, loca.data(), &locaLength) != 0)
        return;
    // Bytes 50 and 51 of the head table choose the width of the location entries; the length test
    // of 54 above makes sure they are there.
    const bool longOffsets = ((head[50] << 8) | head[51]) != 0;
    const size_t entrySize = longOffsets ? 4 : 2;
    // The location table has one entry more than there are glyphs, the last marking the end. The
    // smaller count is taken, so a table that is too short is not read past its end: 1000 glyphs
    // but 1000 bytes of 2-byte entries give 500.
    const size_t entries = std::min(loca.size() / entrySize, static_cast<size_t>(face->num_glyphs) + 1);
    long first = -1;
    FT_ULong firstOffset = 0;
    int others = 0;
    for (size_t i = 0; i < entries; ++i)
    {
        const FT_Byte* p = loca.data() + i * entrySize;
        // Short entries store half the offset: the bytes 0x01 0x00 mean 256 * 2 = 512.
        const FT_ULong offset = longOffsets ? (FT_ULong(p[0]) << 24) | (FT_ULong(p[1]) << 16) | (p[2] << 8) | p[3]
                                            : FT_ULong((p[0] << 8) | p[1]) * 2;
        // An offset equal to the table's length is valid: the end entry and empty glyphs after the
        // last outline have it.
        if (offset <= glyfLength)
            continue;
        if (first < 0)
        {
            first = static_cast<long>(i);
            firstOffset = offset;
        }
        else
            ++others;
    }
    if (first < 0)
        return;
    ReportStoredValue(font, "m_FontData",
                      FormatString("glyph %ld lies at offset %lu, past the end of the glyph table (%lu bytes)%s; "
                                   "it is drawn empty",
                                   first, static_cast<unsigned long>(firstOffset),
                                   static_cast<unsigned long>(glyfLength),
                                   others > 0 ? FormatString(", and %d more glyphs do", others).c_str() : ""));
}
} // namespace font_faces

// ---------------------------------------------------------------------------
// FontImpl: faces and glyph rendering

void FontImpl::LoadFaceFromFontData()
{
    // Opens the font's own data once, while the cache is still empty, and then sets ascent and
    // line spacing if the ascent is still 0. A font without data, or whose data does not open,
    // still gets its metrics from the named typefaces.
    if ((!m_FontData.empty() || m_FontFile.IsOpen()) && m_FaceCache->IsEmpty() && font_faces::gLibrary != nullptr)
    {
        FT_Error error = 0;
        std::shared_ptr<font_faces::FaceFile> file;
        // Made only for bytes that stay in their file; the regular face opened below shares it, so
        // a short file is logged once for both.
        if (m_FontData.empty())
            file = std::make_shared<font_faces::FaceFile>(m_FontFile, m_Owner.GetName());
        FT_Face face = font_faces::OpenStoredFace(m_FontData, file, error);
        if (face == nullptr)
            ErrorString("Failed to load font from memory");
        else
        {
            font_faces::ReportGlyphsPastTheEnd(m_Owner, face);
            static char kUnreadable[] = "Unreadeable font name.";
            if (face->family_name == nullptr)
                face->family_name = kUnreadable;
            const core::string typeface(face->family_name);
            // The font's own typeface goes first so that lookups reach the stored face before any
            // other name. The test keeps a repeated load from adding the name twice.
            if (m_FontNames.empty() || m_FontNames.front() != typeface)
                m_FontNames.insert(m_FontNames.begin(), typeface);
            const UInt32 style = font_faces::StyleOf((face->style_flags & FT_STYLE_FLAG_BOLD) != 0,
                                                     (face->style_flags & FT_STYLE_FLAG_ITALIC) != 0);
            m_FaceCache->FaceSlot(FaceKey{typeface, style}) = face;
            // A second face is opened rather than the same pointer stored twice, because the
            // cache's destructor closes the face of every slot. Without the entry for style 0, a
            // regular request would go looking for a system font of that name.
            if (style != 0)
            {
                // A bold or italic font also serves regular requests.
                if (FT_Face regular = font_faces::OpenStoredFace(m_FontData, file, error))
                {
                    if (regular->family_name == nullptr)
                        regular->family_name = kUnreadable;
                    m_FaceCache->FaceSlot(FaceKey{typeface, 0}) = regular;
                }
            }
        }
    }
    // A nonzero ascent, whether stored with the font or worked out earlier, is kept along with its
    // line spacing.
    if (m_Ascent != 0.0f)
        return;
    float ascent = 0.0f, lineSpacing = 0.0f;
    const int size = m_Owner.GetFontSize();
    // The font's own names come first, then the system fallback names; the built-in font's
    // finished values are the last resort.
    if (ComputeLineMetrics(*m_FaceCache, m_FontNames, size, m_FallbackFonts, ascent, lineSpacing) ||
        ComputeLineMetrics(*m_FaceCache, GetSystemFallbackFontNames(), size, m_FallbackFonts, ascent, lineSpacing))
    {
        m_Ascent = ascent;
        m_Owner.SetLineSpacing(lineSpacing);
        return;
    }
    // The built-in font cannot borrow from itself: its ascent is the 0 that led here.
    if (Font* builtin = GetBuiltinFont(); builtin != nullptr && builtin != &m_Owner)
    {
        m_Ascent = builtin->GetAscent();
        m_Owner.SetLineSpacing(builtin->GetLineSpacing());
    }
}

// Finds a face for the character, sets style and size on it, renders the glyph and converts it to
// 8 bits if needed. The returned pixels belong to the face's glyph slot or to the shared
// conversion bitmap, so the caller must use them before rendering again.
const UInt8* FontImpl::RenderGlyph(int& width, int& rows, int& pitch, Rectf& vert, float& advance, unsigned code,
                                   int size, float scale, int style)
{
    // Cleared up front so that the early returns below leave an empty glyph without advance.
    width = rows = pitch = 0;
    vert = Rectf();
    advance = 0.0f;
    if (size == 0)
        size = m_Owner.GetFontSize();
    FT_Face face = m_FaceCache->FindFaceForCharacter(m_FontNames, m_FallbackFonts, static_cast<UInt32>(style), code);
    if (face == nullptr)
    {
        // When neither the font's names nor the system fallbacks have the character, the built-in
        // font is searched with its own names, unless it is this font.
        Font* builtin = GetBuiltinFont();
        if (builtin != nullptr && builtin != &m_Owner)
        {
            FontImpl& impl = builtin->GetImpl();
            face = impl.m_FaceCache->FindFaceForCharacter(impl.m_FontNames, impl.m_FallbackFonts,
                                                          static_cast<UInt32>(style), code);
        }
        if (face == nullptr)
            return nullptr;
    }
    // Synthetic bold stretches, synthetic italic shears.
    FT_Matrix matrix;
    // The matrix is 16.16 fixed point: 0x14000 widens by 1.25, and 0x4000 moves a point right by a
    // quarter of its height. Either is applied only if the face lacks that style itself, or a real
    // bold face would be widened again.
    matrix.xx = ((style & kStyleBold) != 0 && (face->style_flags & FT_STYLE_FLAG_BOLD) == 0) ? 0x14000 : 0x10000;
    matrix.xy = ((style & kStyleItalic) != 0 && (face->style_flags & FT_STYLE_FLAG_ITALIC) == 0) ? 0x4000 : 0;
    matrix.yx = 0;
    matrix.yy = 0x10000;
    // Faces are shared between requests and keep their transform, so it is set even when it
    // changes nothing; otherwise a regular glyph could inherit the shear of an italic one.
    FT_Set_Transform(face, &matrix, nullptr);
    // The size is in 1/64 points, and at 72 dpi a point is a pixel: size 16 at scale 1.5 gives
    // 1536, or 24 pixels. A width of 0 means the same as the height.
    FT_Set_Char_Size(face, 0, static_cast<FT_F26Dot6>(size * scale * 64.0f), 72, 72);

    const FT_UInt glyphIndex = FT_Get_Char_Index(face, code);
    if (glyphIndex == 0)
        return nullptr;
    const int loadFlags = GetFreeTypeLoadFlags(m_FontRenderingMode);
    if (FT_Load_Glyph(face, glyphIndex, loadFlags) != 0)
        return nullptr;
    FT_GlyphSlot slot = face->glyph;
    // A glyph that comes as an embedded bitmap is already rendered. For outlines, the render mode
    // is taken from bits 16 to 19 of the load flags.
    if (slot->format != FT_GLYPH_FORMAT_BITMAP &&
        FT_Render_Glyph(slot, static_cast<FT_Render_Mode>((loadFlags >> 16) & 15)) != 0)
        return nullptr;

    FT_Bitmap* bitmap = &slot->bitmap;
    if (bitmap->pixel_mode != FT_PIXEL_MODE_GRAY)
    {
        // Initialized once and then reused, so later conversions can keep its buffer;
        // CleanupFontFaces frees it.
        if (!font_faces::gConversionBitmapInitialized)
        {
            FT_Bitmap_Init(&font_faces::gConversionBitmap);
            font_faces::gConversionBitmapInitialized = true;
        }
        FT_Bitmap_Convert(font_faces::gLibrary, bitmap, &font_faces::gConversionBitmap, 4);
        bitmap = &font_faces::gConversionBitmap;
        // The converted pixels run from 0 to levels - 1 and are stretched to 0..255: one-bit
        // glyphs have 2 levels, so 1 becomes 255; with 16 levels the factor is 17. Requiring more
        // than one level avoids a division by zero.
        const unsigned levels = bitmap->num_grays;
        if (levels != 256 && levels > 1 && bitmap->buffer != nullptr)
        {
            // Only the pixels of each row: the row padding of the converted
            // bitmap is not initialised.
            const float factor = 1.0f / static_cast<float>(levels - 1) * 255.0f;
            const size_t pitch = static_cast<size_t>(std::abs(bitmap->pitch));
            for (unsigned row = 0; row < bitmap->rows; ++row)
            {
                UInt8* pixels = bitmap->buffer + row * pitch;
                for (unsigned x = 0; x < bitmap->width; ++x)
                    pixels[x] = static_cast<UInt8>(std::min(255.0f, factor * pixels[x]));
            }
        }
    }
    // The glyph was rendered at size times scale, while quad and advance are given for the
    // unscaled size: at scale 2, a bitmap 20 pixels wide makes a quad 10 wide. width, rows and
    // pitch stay in bitmap pixels.
    const float s = 1.0f / scale;
    width = static_cast<int>(bitmap->width);
    rows = static_cast<int>(bitmap->rows);
    pitch = bitmap->pitch;
    // The quad starts at the glyph's top edge and extends downward, hence the negative height.
    vert = Rectf(slot->bitmap_left * s, slot->bitmap_top * s, width * s, -rows * s);
    // horiAdvance is in 1/64 pixels and is rounded to a whole unit after scaling back: 1216 is 19
    // pixels, at scale 2 that is 9.5, which becomes 10.
    advance = std::floor(s * (static_cast<float>(slot->metrics.horiAdvance) / 64.0f) + 0.5f);
    // A glyph without pixels, such as a space, returns null but keeps the advance set above, so
    // null alone does not mean that the character is missing.
    return width * rows != 0 ? bitmap->buffer : nullptr;
}
} // namespace TextRendering
