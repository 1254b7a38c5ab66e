/*
 * Loads, saves and looks up a font asset: Font holds the outer fields, and its FontImpl holds
 * glyphs, kerning, metrics and font bytes. Reading starts in Font::Transfer, which hands over to
 * FontImpl::Transfer once line spacing and size are known; AwakeAfterLoad then rescales old grid
 * fonts, rebuilds the sorted glyph cache and, for dynamic fonts, loads a face. Lookups turn a
 * character code into a key through MakeKey and find it in that cache by binary search. The font
 * bytes sit either in memory or in a file left open, and code that needs them has to handle both.
 */
#include "Runtime/Text/Font.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Graphics/Texture/Texture.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Misc/BuiltinResourceManager.h"
#include "Runtime/ShaderForm/Material.h"
#include "Runtime/Shaders/SerializedMapForm.h"
#include "Runtime/Text/FontFaces.h"
#include "Runtime/core/log/LogMessage.h"
#include "Runtime/core/log/StoredValueCheck.h"
#include "Runtime/core/object/TypeRegistry.h"
#include "Runtime/core/strings/FormatString.h"
#include "Runtime/serialize/TypeTreeConverters.h"

IMPLEMENT_REGISTER_CLASS(TextRendering::Font, 128, 0);

namespace TextRendering
{
namespace font_asset
{
// Stored glyph rectangles are "Rectf" records.
struct StoredRect
{
    Rectf& rect;
    static const char* GetTypeString() { return "Rectf"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(rect.x, "x");
        transfer.Transfer(rect.y, "y");
        transfer.Transfer(rect.width, "width");
        transfer.Transfer(rect.height, "height");
    }
};

struct KerningKey
{
    UInt16 first = 0;
    UInt16 second = 0;
    static const char* GetTypeString() { return "pair"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(first, "first");
        transfer.Transfer(second, "second");
    }
};

// Grid fonts of old files carry their per-character advances as pairs.
typedef ShaderForm::SerializedPair<SInt32, float> PerCharacterKerning;

// A grid font's counts come from the file: both positive and a product a
// glyph list can hold.
constexpr SInt64 kMaxGridEntries = 1 << 20;

// The largest texture side a dynamic font packs into.
constexpr int kMaxPackingPixels = 4096;

int CurrentFrame()
{
    TimeManager* time = GetTimeManager();
    return time != nullptr ? time->GetFrameCount() : 0;
}

// Borrowed from the resource manager: filled by GetBuiltinFont, set back to null by
// Font::CleanupClass, and not deleted here.
Font* gBuiltinFont = nullptr;
} // namespace font_asset

// vert has to be read before the version 1 fallback, which copies its width into the advance: a
// stored width of 12 gives an advance of 12.
template <class TransferFunction> void CharacterInfo::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(2);
    transfer.Transfer(reinterpret_cast<UInt32&>(index), "index");
    font_asset::StoredRect storedUV{uv};
    font_asset::StoredRect storedVert{vert};
    transfer.Transfer(storedUV, "uv");
    transfer.Transfer(storedVert, "vert");
    transfer.Transfer(advance, "advance");
    transfer.Transfer(flipped, "flipped");
    transfer.Align();
    if constexpr (std::is_same_v<TransferFunction, TypeTreeReadTransfer>)
    {
        // Version 1 stored the width where the advance now is.
        if (!transfer.IsStoredVersion(2))
            advance = vert.width;
    }
}

// Strict order of the glyph cache; insertion and lookup both depend on it. Index and style compare
// as unsigned, and style runs downwards: for one index and size, style 1 comes before style 0, and
// a negative index such as -22 sorts after the positive ones.
bool CharacterCacheLess(const CharacterInfo& a, const CharacterInfo& b)
{
    if (a.index != b.index)
        return static_cast<UInt32>(a.index) < static_cast<UInt32>(b.index);
    if (a.size != b.size)
        return a.size < b.size;
    if (a.style != b.style)
        return static_cast<UInt32>(a.style) > static_cast<UInt32>(b.style);
    return a.scale < b.scale;
}

// ---------------------------------------------------------------------------
// FontImpl: lookups and cache

FontImpl::FontImpl(Font& owner, MemoryLabel label)
    : m_CharacterRects(label), m_Owner(owner), m_FontData(label),
      m_FaceCache(RequireAllocation(NewWithLabel<FaceCache>(kMemFont), "face cache"))
{
    ResetBlockPacking();
}

FontImpl::~FontImpl()
{
    DeleteWithLabel(m_FaceCache, kMemFont);
}

// Brings the bytes into memory and closes the file, so later calls return the array without
// reading again.
dynamic_array<UInt8>& FontImpl::GetFontData()
{
    // Faces made from the file keep it open themselves.
    if (IsFontDataInFile())
        ReadFontFile(m_FontData);
    m_FontFile.Close();
    return m_FontData;
}

// A short read is reported but not fatal: with a size of 1000 and 600 bytes read, 400 are reported
// missing and the array shrinks to 600, which leaves no uninitialized tail.
void FontImpl::ReadFontFile(dynamic_array<UInt8>& bytes) const
{
    const UInt64 size = m_FontFile.size();
    bytes.resize_uninitialized(static_cast<size_t>(size));
    const size_t read = m_FontFile.Read(0, bytes.data(), bytes.size());
    if (read < bytes.size())
        ReportFontFileCut(m_Owner.GetName(), m_FontFile, read, size - read, "the font keeps the bytes before them");
    bytes.resize_uninitialized(read);
}

void FontImpl::Reset()
{
    m_Tracking = 1.0f;
    m_AsciiStartOffset = 0;
    m_ConvertCase = 0;
}

// With m_ConvertCase 1 and an offset of 32, 'a' (97) folds to 'A' (65) and maps to 33. Codes below
// the offset come out negative and aren't rejected here.
int FontImpl::MapCharacter(unsigned code) const
{
    // Case folding is an ASCII table; codes from 128 stay whole.
    int mapped = static_cast<int>(code);
    if (code < 128)
    {
        if (m_ConvertCase == 1 && code >= 'a' && code <= 'z')
            mapped = static_cast<int>(code) - 'a' + 'A';
        else if (m_ConvertCase == 2 && code >= 'A' && code <= 'Z')
            mapped = static_cast<int>(code) - 'A' + 'a';
    }
    return mapped - m_AsciiStartOffset;
}

// Flags are OR-ed in and never cleared, so a caller has to start from its own zeroed value; null
// is accepted by callers that don't need the answer.
void FontImpl::RestrictToStaticFont(int& size, int& style, unsigned* flags) const
{
    if (IsDynamic())
        return;
    if (size != m_Owner.GetFontSize())
    {
        size = 0;
        if (flags != nullptr)
            *flags |= kSizeIgnored;
    }
    if (style != 0)
    {
        style = 0;
        if (flags != nullptr)
            *flags |= kStyleIgnored;
    }
}

CharacterInfo FontImpl::MakeKey(unsigned code, int size, int style, unsigned* flags, float scale) const
{
    // Zero means the font's own size and is resolved before the static check, so a default request
    // isn't flagged as an ignored size as long as the font's size is within kMaxFontSize.
    if (size == 0)
        size = m_Owner.GetFontSize();
    if (size > kMaxFontSize)
        size = kMaxFontSize;
    RestrictToStaticFont(size, style, flags);
    CharacterInfo key;
    key.index = MapCharacter(code);
    key.size = size;
    key.style = style;
    key.scale = scale;
    return key;
}

// lower_bound yields the first entry not less than the key; if the key isn't less than that entry
// either, the two are equal. Don't keep the returned pointer across a cache change, and leave the
// index, size, style and scale behind it alone, or the sort order breaks.
CharacterInfo* FontImpl::FindCached(const CharacterInfo& key)
{
    auto it = std::lower_bound(m_CharacterCache.begin(), m_CharacterCache.end(), key, CharacterCacheOrder());
    if (it == m_CharacterCache.end() || CharacterCacheLess(key, *it))
        return nullptr;
    return &*it;
}

// The first entry with a given key wins; later duplicates are dropped without notice.
void FontImpl::InsertIntoCache(const CharacterInfo& entry)
{
    auto it = std::lower_bound(m_CharacterCache.begin(), m_CharacterCache.end(), entry, CharacterCacheOrder());
    if (it != m_CharacterCache.end() && !CharacterCacheLess(entry, *it))
        return;
    m_CharacterCache.insert(it, entry);
}

// A hit also stamps the glyph with the current frame. GetCharacterRects and GetCharacterAdvance
// leave the stamp alone.
bool FontImpl::IsCharacterCached(unsigned code, int size, int style, unsigned* flags, float scale)
{
    CharacterInfo* entry = FindCached(MakeKey(code, size, style, flags, scale));
    if (entry == nullptr)
        return false;
    entry->lastUsedFrame = font_asset::CurrentFrame();
    return true;
}

bool FontImpl::GetCharacterRects(unsigned code, int size, int style, Rectf& vert, Rectf& uv, bool& flipped,
                                 unsigned* flags, float scale)
{
    const CharacterInfo* entry = FindCached(MakeKey(code, size, style, flags, scale));
    if (entry == nullptr)
    {
        vert = Rectf();
        uv = Rectf();
        flipped = false;
        return false;
    }
    vert = entry->vert;
    uv = entry->uv;
    flipped = entry->flipped;
    return true;
}

// Tracking is applied at lookup, not stored: an advance of 10 with tracking 1.5 gives 15. An
// uncached glyph gives 0.
float FontImpl::GetCharacterAdvance(unsigned code, int size, int style, unsigned* flags, float scale)
{
    const CharacterInfo* entry = FindCached(MakeKey(code, size, style, flags, scale));
    return entry != nullptr ? entry->advance * m_Tracking : 0.0f;
}

// A dynamic font answers whether it can render the character, cached or not; a static one looks in
// the cache at its own size, which also stamps the glyph as used.
bool FontImpl::HasCharacter(unsigned code)
{
    if (IsDynamic())
        return IsRenderableCharacter(code);
    return IsCharacterCached(code, 0, 0, nullptr, 1.0f);
}

// Fills gaps in m_CharacterRects itself, then copies the entries into the cache. An index of -1
// becomes the entry's position and a size of 0 the font's size, so the font size has to be read
// first.
void FontImpl::RebuildCharacterCache()
{
    m_CharacterCache.clear();
    for (size_t i = 0; i < m_CharacterRects.size(); ++i)
    {
        CharacterInfo& entry = m_CharacterRects[i];
        if (entry.index == -1)
            entry.index = static_cast<SInt32>(i);
        if (entry.size == 0)
            entry.size = m_Owner.GetFontSize();
        InsertIntoCache(entry);
    }
}

// ---------------------------------------------------------------------------
// FontImpl: stored form and load

template <class TransferFunction> void FontImpl::Transfer(TransferFunction& transfer)
{
    constexpr bool kTypeTreeRead = std::is_same_v<TransferFunction, TypeTreeReadTransfer>;
    // The Font's version, read before the Font's own fields are visited.
    const bool version3OrOlder = transfer.IsStoredVersionAtMost(3);
    const bool version4OrOlder = transfer.IsStoredVersionAtMost(4);

    transfer.Transfer(m_AsciiStartOffset, "m_AsciiStartOffset");
    transfer.Transfer(m_Tracking, "m_Tracking");
    transfer.Transfer(m_CharacterSpacing, "m_CharacterSpacing");
    transfer.Transfer(m_CharacterPadding, "m_CharacterPadding");
    transfer.Transfer(m_ConvertCase, "m_ConvertCase");
    if constexpr (TransferFunction::kIsReading)
    {
        // Glyphs of dynamic fonts are never kept.
        dynamic_array<CharacterInfo> stored(kMemTempAlloc);
        transfer.Transfer(stored, "m_CharacterRects");
        m_CharacterRects.clear();
        if (!IsDynamic())
            m_CharacterRects.assign(stored.begin(), stored.end());
    }
    else if constexpr (TransferFunction::kIsWriting)
    {
        if (IsDynamic())
        {
            dynamic_array<CharacterInfo> none(kMemTempAlloc);
            transfer.Transfer(none, "m_CharacterRects");
        }
        else
            transfer.Transfer(m_CharacterRects, "m_CharacterRects");
    }
    else
        transfer.Transfer(m_CharacterRects, "m_CharacterRects");
    if constexpr (kTypeTreeRead)
    {
        if (version3OrOlder)
            TransferGridFont(transfer);
    }

    // The map is stored as a list of pairs. On reading, a pair that occurs twice keeps its last
    // value.
    ShaderForm::SerializedMapPairs<font_asset::KerningKey, float> kerning;
    if constexpr (!TransferFunction::kIsReading)
    {
        for (const auto& entry : m_KerningValues)
        {
            ShaderForm::SerializedPair<font_asset::KerningKey, float> pair;
            pair.first.first = entry.first.first;
            pair.first.second = entry.first.second;
            pair.second = entry.second;
            kerning.push_back(pair);
        }
    }
    transfer.Transfer(kerning, "m_KerningValues", 1);
    if constexpr (TransferFunction::kIsReading)
    {
        m_KerningValues.clear();
        for (const auto& pair : kerning)
            m_KerningValues[std::make_pair(pair.first.first, pair.first.second)] = pair.second;
    }
    transfer.Transfer(m_PixelScale, "m_PixelScale", 1);
    transfer.Align();
    // Read from a file on the local disk (and no faces made yet), the bytes
    // stay in the file: faces read what they need of it when they need it.
    if constexpr (requires { transfer.TransferFileBackedBytes(m_FontData, m_FontFile); })
    {
        if (m_FaceCache->IsEmpty())
            transfer.TransferFileBackedBytes(m_FontData, m_FontFile);
        else
        {
            m_FontFile.Close();
            transfer.Transfer(m_FontData, "m_FontData", 1);
        }
    }
    else if constexpr (TransferFunction::kIsReading)
    {
        m_FontFile.Close();
        transfer.Transfer(m_FontData, "m_FontData", 1);
    }
    else if constexpr (TransferFunction::kIsWriting)
    {
        if (IsFontDataInFile())
        {
            // Saving reads the file into a temporary, so m_FontData isn't filled and the font
            // stays file-backed.
            dynamic_array<UInt8> bytes(kMemTempAlloc);
            ReadFontFile(bytes);
            transfer.Transfer(bytes, "m_FontData", 1);
        }
        else
            transfer.Transfer(m_FontData, "m_FontData", 1);
    }
    else
        transfer.Transfer(m_FontData, "m_FontData", 1);
    transfer.Align();
    transfer.Transfer(m_Ascent, "m_Ascent", 1);
    // Version 4 and older have no descent; it is derived from the ascent and the line spacing that
    // Font::Transfer has already read, for example 14 - 16 = -2.
    if (!version4OrOlder)
        transfer.Transfer(m_Descent, "m_Descent", 1);
    else if constexpr (kTypeTreeRead)
        m_Descent = m_Ascent - m_Owner.GetLineSpacing();
    transfer.Transfer(m_DefaultStyle, "m_DefaultStyle", 1);
    transfer.Transfer(m_FontNames, "m_FontNames", 1);
    transfer.Transfer(m_FallbackFonts, "m_FallbackFonts", 1);
    transfer.Align();
    transfer.Transfer(m_FontRenderingMode, "m_FontRenderingMode");
    transfer.Transfer(m_UseLegacyBoundsCalculation, "m_UseLegacyBoundsCalculation", 1);
    if constexpr (TransferFunction::kIsReading)
        CheckStoredValues();
}

// Runs last in a read, so it also covers the derived descent, and before AwakeAfterLoad uses the
// values. Line spacing belongs to the Font but is checked here with the other metrics.
void FontImpl::CheckStoredValues()
{
    // Metrics that are not numbers spread into every laid-out position; a
    // padding or spacing beyond the largest texture side overflows the
    // packing arithmetic.
    const StoredValueSite site(m_Owner);
    m_Owner.SetLineSpacing(StoredValueCheck::Finite(site, "m_LineSpacing", m_Owner.GetLineSpacing(), 0.1f));
    m_Tracking = StoredValueCheck::Finite(site, "m_Tracking", m_Tracking, 1.0f);
    m_Ascent = StoredValueCheck::Finite(site, "m_Ascent", m_Ascent, 0.0f);
    m_Descent = StoredValueCheck::Finite(site, "m_Descent", m_Descent, 0.0f);
    m_PixelScale = StoredValueCheck::Finite(site, "m_PixelScale", m_PixelScale, 0.1f);
    const StoredValueContract packing = StoredValueContract::Between(0, font_asset::kMaxPackingPixels);
    m_CharacterPadding = StoredValueCheck::Check(site, "m_CharacterPadding", m_CharacterPadding, packing, 1);
    m_CharacterSpacing = StoredValueCheck::Check(site, "m_CharacterSpacing", m_CharacterSpacing, packing, 0);
}

// Appends one glyph per grid cell of an old font, after the stored glyph list has been assigned.
// Quads and advances are in cell units at this point; AwakeAfterLoad converts them to pixels.
template <class TransferFunction> void FontImpl::TransferGridFont(TransferFunction& transfer)
{
    bool gridFont = false;
    transfer.Transfer(gridFont, "m_GridFont");
    if (!gridFont)
        return;
    SInt32 countX = 0, countY = 0;
    transfer.Transfer(countX, "m_FontCountX");
    transfer.Transfer(countY, "m_FontCountY");
    std::vector<font_asset::PerCharacterKerning> perCharacter;
    transfer.Transfer(perCharacter, "m_PerCharacterKerning");
    if (countX <= 0 || countY <= 0 || SInt64(countX) * SInt64(countY) > font_asset::kMaxGridEntries)
    {
        ErrorString(FormatString("Font '%s' has an invalid character grid (%d x %d); no glyphs loaded.",
                                 m_Owner.GetName(), countX, countY)
                        .c_str());
        return;
    }
    // The negative sign marks that conversion as pending, and the magnitude carries the column
    // count to AwakeAfterLoad.
    m_PixelScale = -static_cast<float>(countX);
    const int total = countX * countY;
    // Each character's advance, the last kerning entry naming it winning:
    // one pass over the list, not one per character.
    std::vector<float> advances(size_t(total), 1.0f);
    for (const font_asset::PerCharacterKerning& kerning : perCharacter)
    {
        // Kerning entries name character codes while cells count from 0: with an offset of 32,
        // code 65 sets cell 33. Codes outside the grid are ignored, and a cell without an entry
        // keeps an advance of one cell.
        const SInt64 index = SInt64(kerning.first) - m_AsciiStartOffset;
        if (index >= 0 && index < total)
            advances[size_t(index)] = kerning.second;
    }
    m_CharacterRects.reserve(m_CharacterRects.size() + total);
    for (int i = 0; i < total; ++i)
    {
        const int column = static_cast<SInt16>(i % countX);
        const int row = static_cast<SInt16>(i / countX);
        CharacterInfo entry;
        entry.index = i;
        // Cells run left to right from the top, while v runs upwards. In a 16 x 8 grid, cell 17 is
        // column 1, row 1: x = 0.0625, y = 1 - 0.125 - 0.125 = 0.75, width 0.0625 and height
        // 0.125.
        entry.uv.x = static_cast<float>(column) / countX;
        entry.uv.y = 1.0f - static_cast<float>(row) / countY - 1.0f / countY;
        entry.uv.width = (entry.uv.x + 1.0f / countX) - entry.uv.x;
        entry.uv.height = (1.0f - static_cast<float>(row) / countY) - entry.uv.y;
        entry.vert = Rectf(0.0f, 0.0f, 1.0f, -1.0f);
        entry.advance = advances[size_t(i)];
        m_CharacterRects.push_back(entry);
    }
}

void FontImpl::AwakeAfterLoad(int mode)
{
    // Converts a grid font to pixel units. With 16 columns on a texture 256 wide, x = 16 / 256 =
    // 0.0625, so a quad becomes 16 x -16, an advance of 1 becomes 16 and a line spacing of 1
    // becomes 16. m_PixelScale ends positive, so a second call skips this block. Without a texture
    // x stays 1 and the units are unchanged.
    if (m_PixelScale < 0.0f)
    {
        float x = 1.0f;
        Texture* texture = m_Owner.GetTexture();
        if (texture != nullptr && texture->GetDataWidth() != 0)
            x = -m_PixelScale / static_cast<float>(texture->GetDataWidth());
        m_PixelScale = x;
        for (CharacterInfo& entry : m_CharacterRects)
        {
            entry.vert = Rectf(0.0f, 0.0f, 1.0f / x, -1.0f / x);
            entry.advance = entry.advance / x;
        }
        m_Owner.SetLineSpacing(m_Owner.GetLineSpacing() / m_PixelScale);
    }
    // Has to follow the conversion, because the cache holds copies of the glyphs.
    RebuildCharacterCache();
    if (IsDynamic())
    {
        if (m_FontNames.empty())
        {
            ErrorString("Font does not contain font names!");
            m_FontNames.push_back(core::string("Arial"));
        }
        LoadFaceFromFontData();
        ResetFontTexture();
        // Mode 0 notifies here and also refreshes the text meshes below; mode 1 notifies without
        // the refresh, and mode 2 refreshes without the notice.
        if (mode == 0 || (mode & 1) != 0)
            NotifyTextureRebuilt();
    }
    if ((mode & 1) == 0)
        RefreshAllTextMeshes();
}

// ---------------------------------------------------------------------------
// Font

Font::Font(MemoryLabel label, ObjectCreationMode mode) : NamedObject(label, mode)
{
    m_Impl = RequireAllocation(NewWithLabel<FontImpl>(label, *this, label), "a font");
}

Font::~Font()
{
    DeleteWithLabel(m_Impl, GetMemoryLabel());
}

void Font::InitializeClass()
{
    InitializeFontFaces();
    RegisterRenamedField("CharacterInfo", "width", "advance");
}

void Font::CleanupClass()
{
    CleanupFontFaces();
    font_asset::gBuiltinFont = nullptr;
}

void Font::Reset()
{
    Super::Reset();
    m_LineSpacing = 0.1f;
    m_Impl->Reset();
}

void Font::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Super::AwakeAfterLoad(mode);
    m_Impl->AwakeAfterLoad(mode);
}

// The font's own texture wins; otherwise the default material's _MainTex is used. The cast gives
// null if that property holds something other than a Texture, so callers have to expect an empty
// result.
PPtr<Texture> Font::GetTexture() const
{
    if (m_Texture.Get() != nullptr)
        return m_Texture;
    if (Material* material = m_DefaultMaterial.Get())
    {
        static const FastPropertyName mainTex("_MainTex");
        return PPtr<Texture>(dynamic_cast<Texture*>(material->GetTexture(mainTex)));
    }
    return PPtr<Texture>();
}

template <class TransferFunction> void Font::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(5);
    Super::Transfer(transfer);
    transfer.Transfer(m_LineSpacing, "m_LineSpacing");
    if constexpr (std::is_same_v<TransferFunction, TypeTreeReadTransfer>)
    {
        // A version 1 spacing of 0.1 is read as 1.1.
        if (transfer.IsStoredVersion(1))
            m_LineSpacing += 1.0f;
    }
    transfer.Transfer(m_DefaultMaterial, "m_DefaultMaterial");
    float storedSize = static_cast<float>(m_FontSize);
    transfer.Transfer(storedSize, "m_FontSize", 1);
    if constexpr (TransferFunction::kIsReading)
    {
        // Stored as a float: a value no int holds (NaN, huge) would convert
        // undefined.
        storedSize = StoredValueCheck::Check(StoredValueSite(*this), "m_FontSize", storedSize,
                                             StoredValueContract::Between(-2147483648.0, 2147483647.0), 0.0f);
        m_FontSize = static_cast<SInt32>(storedSize);
    }
    transfer.Transfer(m_Texture, "m_Texture", 1);
    transfer.Align();
    // Comes last because the descent fallback and the value check in FontImpl use the line spacing
    // read above.
    m_Impl->Transfer(transfer);
}

IMPLEMENT_OBJECT_SERIALIZE(Font)

Font* GetBuiltinFont()
{
    // A null result isn't remembered as final: the next call asks the resource manager again.
    if (font_asset::gBuiltinFont == nullptr)
        font_asset::gBuiltinFont =
            static_cast<Font*>(GetBuiltinResourceManager().GetResource(TypeOf<Font>(), "Arial.ttf"));
    return font_asset::gBuiltinFont;
}

Font* GetFontOrDefault(PPtr<Font> font)
{
    if (Font* resolved = font.Get())
        return resolved;
    return GetBuiltinFont();
}
} // namespace TextRendering
