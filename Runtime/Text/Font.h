#pragma once

#include <map>
#include <set>
#include <utility>
#include <vector>

#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/Text/FormatChange.h"
#include "Runtime/core/containers/dynamic_array.h"
#include "Runtime/core/files/FileByteRange.h"
#include "Runtime/core/object/PPtr.h"
#include "Runtime/core/strings/CoreString.h"
#include "Runtime/math/Rectf.h"

class Material;
class Texture;
class Texture2D;

namespace TextRendering
{
class Font;
class FaceCache;

// Style bits of a glyph request.
enum FontStyleBits
{
    kStyleNormal = 0,
    kStyleBold = 1 << 0,
    kStyleItalic = 1 << 1,
};

// Flags a lookup on a static font sets when it had to drop the request's
// size or style; callers warn that overrides need a dynamic font.
enum StaticFontRestrictions
{
    kSizeIgnored = 1 << 0,
    kStyleIgnored = 1 << 1,
};

// m_ConvertCase of a font rendered from font faces on demand.
constexpr int kDynamicFont = -2;
// Requests above this pixel size are made at it.
constexpr int kMaxFontSize = 500;

// One glyph: where it lies on the font texture, where its quad lies relative
// to the pen on the baseline, how far the pen moves, and the key it is
// cached under (index, size, style, scale).
struct CharacterInfo
{
    // Character code after case mapping, minus the ASCII start offset; -1 in
    // a static font's list stands for the position in the list.
    SInt32 index = -1;
    // 0..1 texture units; dynamic glyphs have a negative height.
    Rectf uv;
    // x left bearing, y top above the baseline, width, height (negative).
    Rectf vert;
    float advance = 0.0f;
    // 0 in a static font's list means the font's size.
    SInt32 size = 0;
    SInt32 style = 0;
    float scale = 1.0f;
    SInt32 lastUsedFrame = 0;
    // Stored rotated in the texture (wider than high).
    bool flipped = false;

    static const char* GetTypeString() { return "CharacterInfo"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
};

// The cache order: index ascending (unsigned), size ascending, style
// descending (unsigned), scale ascending.
bool CharacterCacheLess(const CharacterInfo& a, const CharacterInfo& b);
struct CharacterCacheOrder
{
    bool operator()(const CharacterInfo& a, const CharacterInfo& b) const { return CharacterCacheLess(a, b); }
};

// Kerning adjustments keyed by (first, second) character.
typedef std::map<std::pair<UInt16, UInt16>, float> KerningValues;

// The glyph data of a font: its character list and cache, the font-file data
// and typeface names dynamic glyphs are rendered from, and the packing state
// of the dynamic font texture.
class FontImpl
{
public:
    FontImpl(Font& owner, MemoryLabel label);
    ~FontImpl();
    FontImpl(const FontImpl&) = delete;
    FontImpl& operator=(const FontImpl&) = delete;

    void Reset();
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
    // Prepares lookups after loading; mode bit 0 clear also refreshes text
    // meshes.
    void AwakeAfterLoad(int mode);

    bool IsDynamic() const { return m_ConvertCase == kDynamicFont; }

    // Lookups. size 0 means the font's size; sizes above 500 are made at
    // 500. flags (may be null) receives StaticFontRestrictions bits.
    int MapCharacter(unsigned code) const;
    void RestrictToStaticFont(int& size, int& style, unsigned* flags) const;
    bool IsCharacterCached(unsigned code, int size, int style, unsigned* flags, float scale);
    bool GetCharacterRects(unsigned code, int size, int style, Rectf& vert, Rectf& uv, bool& flipped, unsigned* flags,
                           float scale);
    float GetCharacterAdvance(unsigned code, int size, int style, unsigned* flags, float scale);
    bool HasCharacter(unsigned code);
    static bool IsRenderableCharacter(unsigned code) { return code >= 32; }
    void RebuildCharacterCache();

    // Dynamic glyphs. True when every glyph of the text (skipping the tag
    // characters the format changes cover) is in the texture; a static font
    // answers true at once.
    bool RequestCharactersInTexture(const UInt16* text, int count, int size, int style, const FormatChange* changes,
                                    int changeCount, float scale);
    bool PackGlyph(unsigned code, int size, int style, float scale);
    bool ResetFontTexture();
    void GrowTexture(int pixelSize);
    bool RectFitsInBlock(int x, int y, int width, int height) const;
    void ResetBlockPacking();
    void AddCharacterEntry(const Rectf& uv, const Rectf& vert, unsigned code, bool flipped, int size, int style,
                           float advance, float scale);
    void NotifyTextureRebuilt();
    void SetFontNames(const std::vector<core::string>& names);
    // Index of the character under x (pen from 0), count past the end, -1
    // at a character without advance.
    int GetCharacterIndexAtPosition(const UInt16* text, int count, int size, int style, float x);

    // Faces.
    void LoadFaceFromFontData();
    // 8-bit coverage of one glyph (null when nothing renders); the bytes stay
    // valid until the next rendering.
    const UInt8* RenderGlyph(int& width, int& rows, int& pitch, Rectf& vert, float& advance, unsigned code, int size,
                             float scale, int style);
    FaceCache& GetFaceCache() { return *m_FaceCache; }

    // Fields.
    Font& GetOwner() const { return m_Owner; }
    const KerningValues& GetKerningValues() const { return m_KerningValues; }
    KerningValues& GetKerningValues() { return m_KerningValues; }
    float GetTracking() const { return m_Tracking; }
    void SetTracking(float tracking) { m_Tracking = tracking; }
    int GetCharacterSpacing() const { return m_CharacterSpacing; }
    void SetCharacterSpacing(int spacing) { m_CharacterSpacing = spacing; }
    int GetCharacterPadding() const { return m_CharacterPadding; }
    void SetCharacterPadding(int padding) { m_CharacterPadding = padding; }
    int GetAsciiStartOffset() const { return m_AsciiStartOffset; }
    void SetAsciiStartOffset(int offset) { m_AsciiStartOffset = offset; }
    bool GetUseLegacyBoundsCalculation() const { return m_UseLegacyBoundsCalculation; }
    void SetConvertCase(int convertCase) { m_ConvertCase = convertCase; }
    float GetPixelScale() const { return m_PixelScale; }
    void SetPixelScale(float scale) { m_PixelScale = scale; }
    const dynamic_array<CharacterInfo>& GetCharacterRects() const { return m_CharacterRects; }
    dynamic_array<CharacterInfo>& GetCharacterRects() { return m_CharacterRects; }
    // The cache in cache order.
    const std::vector<CharacterInfo>& GetCharacterCache() const { return m_CharacterCache; }
    // The font's stored bytes, to read or edit. Read from a file on the
    // local disk, the bytes stay in the file, and faces read them from there
    // as they need them; this reads them into memory first (a line, and
    // what could be read, when the file no longer holds them).
    dynamic_array<UInt8>& GetFontData();
    // Whether the font's bytes are in the file it was read from, not in
    // memory.
    bool IsFontDataInFile() const { return m_FontData.empty() && m_FontFile.IsOpen(); }
    const std::vector<core::string>& GetFontNames() const { return m_FontNames; }
    // The names as stored, without the texture reset of SetFontNames.
    std::vector<core::string>& GetFontNames() { return m_FontNames; }
    unsigned GetDefaultStyle() const { return m_DefaultStyle; }
    void SetDefaultStyle(unsigned style) { m_DefaultStyle = style; }
    float GetAscent() const { return m_Ascent; }
    void SetAscent(float ascent) { m_Ascent = ascent; }
    float GetDescent() const { return m_Descent; }
    void SetDescent(float descent) { m_Descent = descent; }
    int GetFontRenderingMode() const { return m_FontRenderingMode; }
    void SetFontRenderingMode(int mode) { m_FontRenderingMode = mode; }

    // Packing state.
    struct PackedRect
    {
        int x, y, width, height;
    };
    struct Corner
    {
        int x, y;
    };
    struct CornerOrder
    {
        bool operator()(const Corner& a, const Corner& b) const
        {
            const int sa = a.x + a.y, sb = b.x + b.y;
            return sa != sb ? sa < sb : a.x < b.x;
        }
    };
    unsigned GetTexWidth() const { return m_TexWidth; }
    unsigned GetTexHeight() const { return m_TexHeight; }
    unsigned GetBlockSize() const { return m_BlockSize; }
    void SetPackingSize(unsigned width, unsigned height)
    {
        m_TexWidth = width;
        m_TexHeight = height;
    }

private:
    // Key of a lookup: size 0 and above-limit sizes resolved, static-font
    // restrictions applied, code mapped.
    CharacterInfo MakeKey(unsigned code, int size, int style, unsigned* flags, float scale) const;
    CharacterInfo* FindCached(const CharacterInfo& key);
    // Old stored fonts laid out as a grid of equal cells.
    template <class TransferFunction> void TransferGridFont(TransferFunction& transfer);
    // Read values that would break layout or packing are named and replaced.
    void CheckStoredValues();
    void InsertIntoCache(const CharacterInfo& entry);
    // The bytes of m_FontFile, or those that could still be read (with a
    // line).
    void ReadFontFile(dynamic_array<UInt8>& bytes) const;
    void UploadGlyph(Texture2D& texture, const UInt8* bitmap, int x, int y, int width, int height);

    KerningValues m_KerningValues;
    float m_Tracking = 1.0f;
    SInt32 m_CharacterSpacing = 0;
    SInt32 m_CharacterPadding = 1;
    SInt32 m_AsciiStartOffset = 0;
    bool m_UseLegacyBoundsCalculation = false;
    SInt32 m_ConvertCase = 0;
    float m_PixelScale = 0.1f;
    dynamic_array<CharacterInfo> m_CharacterRects;
    std::vector<CharacterInfo> m_CharacterCache;
    Font& m_Owner;
    // The stored bytes: in memory, or (m_FontData empty) in the file they
    // were read from. A face made from the file holds the file itself.
    FileByteRange m_FontFile;
    dynamic_array<UInt8> m_FontData;
    std::vector<core::string> m_FontNames;
    std::vector<PPtr<Font>> m_FallbackFonts;

    std::vector<PackedRect> m_PlacedRects;
    std::set<Corner, CornerOrder> m_FreeCorners;
    std::set<Corner, CornerOrder>::iterator m_CurrentCorner;
    unsigned m_TexWidth = 256;
    unsigned m_TexHeight = 256;
    unsigned m_BlockIndex = 0;
    unsigned m_BlockSize = 1;

    UInt32 m_DefaultStyle = 0;
    float m_Ascent = 0.0f;
    float m_Descent = 0.0f;
    SInt32 m_FontRenderingMode = 0;
    FaceCache* m_FaceCache = nullptr;
};

// The font asset: a static list of glyph rectangles on a texture, or (when
// dynamic) glyphs rendered on demand into a texture of its own.
class Font : public NamedObject
{
    REGISTER_CLASS(Font, NamedObject);
    DECLARE_OBJECT_SERIALIZE()

public:
    Font(MemoryLabel label, ObjectCreationMode mode);
    ~Font() override;

    static void InitializeClass();
    static void CleanupClass();

    void Reset() override;
    void AwakeAfterLoad(AwakeFromLoadMode mode) override;

    FontImpl& GetImpl() { return *m_Impl; }
    const FontImpl& GetImpl() const { return *m_Impl; }

    // The glyph texture: m_Texture when it resolves, else the default
    // material's "_MainTex", else none.
    PPtr<Texture> GetTexture() const;
    void SetTexture(PPtr<Texture> texture) { m_Texture = texture; }
    PPtr<Material> GetDefaultMaterial() const { return m_DefaultMaterial; }
    InstanceID GetDefaultMaterialID() const { return m_DefaultMaterial.GetInstanceID(); }
    void SetDefaultMaterial(PPtr<Material> material) { m_DefaultMaterial = material; }
    float GetAscent() const { return m_Impl->GetAscent(); }
    float GetLineSpacing() const { return m_LineSpacing; }
    void SetLineSpacing(float spacing) { m_LineSpacing = spacing; }
    int GetFontSize() const { return m_FontSize; }
    void SetFontSize(int size) { m_FontSize = size; }
    bool IsDynamic() const { return m_Impl->IsDynamic(); }

private:
    float m_LineSpacing = 0.1f;
    SInt32 m_FontSize = 0;
    PPtr<Material> m_DefaultMaterial;
    PPtr<Texture> m_Texture;
    FontImpl* m_Impl = nullptr;
};

// The referenced font, else the built-in "Arial.ttf".
Font* GetFontOrDefault(PPtr<Font> font);
// The built-in "Arial.ttf" font (looked up once, kept once found).
Font* GetBuiltinFont();

// A new dynamic font rendering from the named typefaces, with its own
// texture and material.
Font* CreateDynamicFont(const std::vector<core::string>& names, int size);

// Text drawn from an old font texture must be rebuilt: flushes the text
// generator cache and rebuilds every text mesh through the handlers the text
// code registers.
void RefreshAllTextMeshes();
typedef void (*TextMeshRefreshHandler)();
void SetTextMeshRefreshHandlers(TextMeshRefreshHandler flushGeneratorCache, TextMeshRefreshHandler rebuildTextMeshes);
// Resets every loaded font's texture, then refreshes text meshes (no managed
// notification).
void ResetAllFontTextures();

// Calls managed "Font.InvokeTextureRebuilt_Internal" with a font's managed
// object; installed by the scripting glue (none: no managed notification).
typedef void (*TextureRebuiltNotifier)(Font& font);
void SetTextureRebuiltNotifier(TextureRebuiltNotifier notifier);

// Typeface names of the system's fonts ("Name", "Name Bold", ...).
std::vector<core::string> GetOSInstalledFontNames();
} // namespace TextRendering
