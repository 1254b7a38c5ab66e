#pragma once

#include <map>
#include <vector>

#include "Runtime/core/Types.h"
#include "Runtime/core/object/PPtr.h"
#include "Runtime/core/strings/CoreString.h"

struct FT_FaceRec_;
struct FT_LibraryRec_;
class FileByteRange;

namespace TextRendering
{
class Font;

// A typeface name and its style bits (bit 0 bold, bit 1 italic).
struct FaceKey
{
    core::string name;
    UInt32 style = 0;

    friend bool operator<(const FaceKey& a, const FaceKey& b)
    {
        const int order = a.name.compare(b.name);
        return order != 0 ? order < 0 : a.style < b.style;
    }
};

// The FreeType faces one font has opened, by key; a null face records a file
// that failed to open. Closes its faces when destroyed.
class FaceCache
{
public:
    FaceCache() = default;
    ~FaceCache();
    FaceCache(const FaceCache&) = delete;
    FaceCache& operator=(const FaceCache&) = delete;

    bool IsEmpty() const { return m_Faces.empty(); }
    // The entry of the key, null and present when it failed.
    bool Lookup(const FaceKey& key, FT_FaceRec_*& face) const;
    FT_FaceRec_*& FaceSlot(const FaceKey& key);

    FT_FaceRec_* GetFace(const FaceKey& key, const std::vector<PPtr<Font>>& fallbacks);
    FT_FaceRec_* GetFaceWithCharacter(const FaceKey& key, const std::vector<PPtr<Font>>& fallbacks, unsigned code);
    FT_FaceRec_* FindFaceForCharacter(const std::vector<core::string>& names, const std::vector<PPtr<Font>>& fallbacks,
                                      UInt32 style, unsigned code);
    FT_FaceRec_* LoadSystemFace(const FaceKey& key);

private:
    std::map<FaceKey, FT_FaceRec_*> m_Faces;
    // The FreeType library the faces belong to; releasing a library closes
    // its faces, so a cache outliving it must not close them again.
    UInt32 m_LibraryGeneration = 0;
};

// Where a system typeface lives; face index -1 is a placeholder not yet
// confirmed, an empty path a typeface known to be missing.
struct SystemFontLocation
{
    core::string path;
    SInt32 faceIndex = 0;
};

// FreeType on the engine allocator ("Font" label); 0 or FreeType's error.
int InitFreeTypeLibrary(FT_LibraryRec_** library);
void ReleaseFreeType(FT_LibraryRec_* library);
// Class start-up and clean-up of the font code's globals.
void InitializeFontFaces();
void CleanupFontFaces();

bool ComputeLineMetrics(FaceCache& cache, const std::vector<core::string>& names, int pixelSize,
                        const std::vector<PPtr<Font>>& fallbacks, float& ascent, float& lineSpacing);
const std::vector<core::string>& GetSystemFallbackFontNames();
int GetFreeTypeLoadFlags(int renderingMode);
// Says that count bytes of a font's stored data at offset could not be read
// from the file they stay in (it was cut under the running player), and
// what follows from it. Any thread.
void ReportFontFileCut(const char* fontName, const FileByteRange& file, UInt64 offset, UInt64 count,
                       const char* consequence);

// The system font map (tests look at it).
const std::map<FaceKey, SystemFontLocation>* GetSystemFontMap();
void ScanFontFile(const core::string& path);
void RegisterSystemFont(const FaceKey& key, const SystemFontLocation& location);
SystemFontLocation RegisterMissingSystemFont(const FaceKey& key);
} // namespace TextRendering
