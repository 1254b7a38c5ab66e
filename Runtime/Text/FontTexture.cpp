/*
 * Renders a dynamic font's characters on demand and packs them into one shared texture, recording
 * for each where it sits and how to draw it. A request is reduced to a sorted set of keys; those
 * not yet cached are rendered, placed in the current square block of the texture, uploaded and
 * entered in the font's character list and cache. When no block has room, the texture size is
 * raised, the texture and the records are emptied, and the request starts again from its first
 * key. Everything drawn with the old contents is then stale, so registered handlers rebuild the
 * text meshes before managed code is told. Packing state is valid only for the texture size and
 * block size it was built with, so these change together.
 */
#include <algorithm>
#include <cmath>
#include <cstring>

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/Image/ImageReference.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Misc/BuiltinResourceManager.h"
#include "Runtime/Misc/PlayerSettings.h"
#include "Runtime/ShaderForm/Material.h"
#include "Runtime/ShaderForm/Shader.h"
#include "Runtime/Text/Font.h"
#include "Runtime/core/log/LogMessage.h"
#include "Runtime/core/object/TypeRegistry.h"
#include "Runtime/core/strings/FormatString.h"

namespace TextRendering
{
namespace font_texture
{
// Nesting of texture-rebuild notifications: only the outermost rebuild
// reports to managed code.
int gRebuildNesting = 0;
// These three stay null until registered, and a null one is skipped when its turn comes.
TextMeshRefreshHandler gFlushGeneratorCache = nullptr;
TextMeshRefreshHandler gRebuildTextMeshes = nullptr;
TextureRebuiltNotifier gTextureRebuiltNotifier = nullptr;

// ResetFontTexture takes the smaller of this and the device's own limit as the largest allowed
// side.
constexpr int kMaxTextureSide = 4096;
// Largest texture cleared from a stack buffer, at one byte per pixel: 32x32 needs 1024 bytes and
// fits, 64x64 needs 4096 and goes to the temporary allocator.
constexpr int kStackClearBytes = 1999;

// Rounds up to a power of two by filling every bit below the highest set one: 48 becomes 47, then
// 63, and gives 64. The initial decrement keeps exact powers as they are, so 64 gives 64. Zero
// wraps around and gives 0.
UInt32 NextPowerOfTwo(UInt32 n)
{
    n -= 1;
    n |= n >> 1;
    n |= n >> 2;
    n |= n >> 4;
    n |= n >> 8;
    n |= n >> 16;
    return n + 1;
}

// Without a time manager glyphs are stamped with frame 0 and compared with frame 0, so the growth
// estimate counts them as used in the current frame.
int CurrentFrame()
{
    TimeManager* time = GetTimeManager();
    return time != nullptr ? time->GetFrameCount() : 0;
}

// Chooses between the two upload paths. When true, glyph bytes go into the texture's CPU image and
// need a later Apply; when false, they go straight to the device.
bool GlyphsThroughCpuImage()
{
    return GetGraphicsCaps().fontGlyphsThroughCpuImage;
}

// The request set of one call: keys in cache order, no duplicates.
struct RequestSet
{
    std::vector<CharacterInfo> keys;
    int largestSize = 0;
    SInt64 sizeSquareSum = 0;

    bool Contains(const CharacterInfo& key) const
    {
        // lower_bound finds the first key not ordered before this one; it is equal exactly when
        // this one is not ordered before it either.
        auto it = std::lower_bound(keys.begin(), keys.end(), key, CharacterCacheOrder());
        return it != keys.end() && !CharacterCacheLess(key, *it);
    }
    void Add(const CharacterInfo& key)
    {
        auto it = std::lower_bound(keys.begin(), keys.end(), key, CharacterCacheOrder());
        if (it != keys.end() && !CharacterCacheLess(key, *it))
            return;
        keys.insert(it, key);
        largestSize = std::max(largestSize, key.size);
        // Feeds the area estimate used when the texture is full; since duplicates return earlier,
        // a repeated letter counts once. The multiplication is done in 64 bits.
        sizeSquareSum += SInt64(key.size) * key.size;
    }
};

// After a font's texture was emptied: the text meshes and the text cache are
// rebuilt, and managed code hears of it once, from the outermost rebuild.
void TellTextUsersOfRebuild(FontImpl& font)
{
    // The refresh may request characters and so cause another rebuild inside this one. That inner
    // call brings the count from 2 back to 1 and stays silent; the outer one reaches 0 and
    // notifies.
    ++gRebuildNesting;
    RefreshAllTextMeshes();
    --gRebuildNesting;
    if (gRebuildNesting == 0)
        font.NotifyTextureRebuilt();
}

struct FormatEntry
{
    int size;
    int style;
};
} // namespace font_texture

void SetTextMeshRefreshHandlers(TextMeshRefreshHandler flushGeneratorCache, TextMeshRefreshHandler rebuildTextMeshes)
{
    font_texture::gFlushGeneratorCache = flushGeneratorCache;
    font_texture::gRebuildTextMeshes = rebuildTextMeshes;
}

void SetTextureRebuiltNotifier(TextureRebuiltNotifier notifier)
{
    font_texture::gTextureRebuiltNotifier = notifier;
}

// Flushes the cache before rebuilding, so that the rebuild does not start from results made for
// the old texture contents.
void RefreshAllTextMeshes()
{
    if (font_texture::gFlushGeneratorCache != nullptr)
        font_texture::gFlushGeneratorCache();
    if (font_texture::gRebuildTextMeshes != nullptr)
        font_texture::gRebuildTextMeshes();
}

// Meshes are refreshed once after the last font is reset, not once per font. The managed notifier
// is not called on this path.
void ResetAllFontTextures()
{
    dynamic_array<Object*> fonts(kMemTempAlloc);
    Object::FindAllDerivedObjects(TypeOf<Font>(), fonts, false);
    for (Object* object : fonts)
        static_cast<Font*>(object)->GetImpl().ResetFontTexture();
    RefreshAllTextMeshes();
}

void FontImpl::NotifyTextureRebuilt()
{
    if (font_texture::gTextureRebuiltNotifier != nullptr)
        font_texture::gTextureRebuiltNotifier(m_Owner);
}

// Starts an empty block whose single free corner is its origin. Coordinates in the corners and
// placed rectangles are relative to the block, not to the texture.
void FontImpl::ResetBlockPacking()
{
    m_FreeCorners.clear();
    m_PlacedRects.clear();
    // Clearing the set invalidated the stored iterator, so it must be pointed at the new corner
    // before the next search.
    m_CurrentCorner = m_FreeCorners.insert(Corner{0, 0}).first;
}

// The comparisons are strict, so rectangles may touch: beside one covering x 0 to 10, a rectangle
// at x = 10 fits, while one at x = 9 overlaps if their rows meet.
bool FontImpl::RectFitsInBlock(int x, int y, int width, int height) const
{
    if (x < 0 || y < 0 || x + width > static_cast<int>(m_BlockSize) || y + height > static_cast<int>(m_BlockSize))
        return false;
    for (const PackedRect& p : m_PlacedRects)
    {
        if (x < p.x + p.width && y < p.y + p.height && p.x < x + width && p.y < y + height)
            return false;
    }
    return true;
}

// Doubles the smaller side, or the height when both are equal: 256x256 goes to 256x512, then to
// 512x512. Only the recorded size changes here; the texture itself follows in ResetFontTexture,
// which must come before any further packing.
void FontImpl::GrowTexture(int pixelSize)
{
    if (m_TexWidth < m_TexHeight)
        m_TexWidth *= 2;
    else
        m_TexHeight *= 2;
    // A block gets room for about four glyphs of this size per side: 20 pixels ask for 80, rounded
    // up to 128. The block never becomes wider than the texture.
    const UInt32 wanted = font_texture::NextPowerOfTwo(static_cast<UInt32>(4 * pixelSize));
    m_BlockSize = std::min<unsigned>(m_TexWidth, std::max<unsigned>(m_BlockSize, wanted));
}

// Expects tight rows of one byte per pixel, with x and y in texture pixels. A rectangle that
// leaves the texture is dropped whole, not clipped.
void FontImpl::UploadGlyph(Texture2D& texture, const UInt8* bitmap, int x, int y, int width, int height)
{
    if (font_texture::GlyphsThroughCpuImage())
    {
        ImageReference image;
        if (!texture.GetWriteImageReference(image, 0, 0))
            return;
        // Never outside the image, whatever the packing state says.
        if (x < 0 || y < 0 || x + width > image.width || y + height > image.height)
            return;
        // Rows are copied one at a time because the image's row stride may be larger than its
        // width.
        for (int row = 0; row < height; ++row)
            memcpy(image.data + size_t(y + row) * image.rowBytes + x, bitmap + size_t(row) * width, width);
        return;
    }
    if (x < 0 || y < 0 || x + width > texture.GetDataWidth() || y + height > texture.GetDataHeight())
        return;
    const int colorSpace = GetActiveColorSpace() == 1 ? texture.GetStoredColorSpace() : 0;
    GetGfxDevice().UploadTextureSubData2D(texture.GetTextureID(), bitmap, width * height, 0, x, y, width, height, 1,
                                          colorSpace);
}

// Brings the texture to the recorded size, empties it and restarts the packing. Returns true at
// once for a font that is not dynamic, and false when there is no device, the size is over the
// limit, or the texture is missing or cannot be initialised.
bool FontImpl::ResetFontTexture()
{
    if (!IsDynamic())
        return true;
    // Without a graphics device there is no texture to make yet: the engine
    // resets every font's texture once graphics start.
    if (!IsGfxDeviceActive())
        return false;
    const int limit = std::min(GetGraphicsCaps().maxTextureSize, font_texture::kMaxTextureSide);
    if (m_TexWidth > static_cast<unsigned>(limit) || m_TexHeight > static_cast<unsigned>(limit))
    {
        ErrorString(FormatString("Failed to update dynamic font (%s) texture; all the needed characters do not fit "
                                 "onto a single texture (max size %i). Try using less text or a smaller font size.",
                                 m_Owner.GetName(), limit)
                        .c_str());
        // The recorded packing size stays the texture's real size, so
        // glyphs placed before the next successful reset stay inside it.
        Texture2D* current = dynamic_cast<Texture2D*>(m_Owner.GetTexture().Get());
        if (current != nullptr && current->GetDataWidth() > 0 && current->GetDataHeight() > 0)
        {
            m_TexWidth = current->GetDataWidth();
            m_TexHeight = current->GetDataHeight();
        }
        else
            m_TexWidth = m_TexHeight = limit;
        m_BlockSize = std::min(m_BlockSize, std::min(m_TexWidth, m_TexHeight));
        return false;
    }
    // The records are dropped only after the size check, so a reset refused for its size leaves
    // the placed glyphs usable.
    m_CharacterRects.clear_dealloc();
    m_CharacterCache.clear();

    Texture2D* texture = dynamic_cast<Texture2D*>(m_Owner.GetTexture().Get());
    if (texture == nullptr)
        return false;
    const bool throughCpu = font_texture::GlyphsThroughCpuImage();
    if (throughCpu)
        texture->SetIsReadable(true);
    else
        texture->SetIsUnreloadable(true);
    const int width = static_cast<int>(m_TexWidth), height = static_cast<int>(m_TexHeight);
    const GfxRendererCode renderer = GetGfxDevice().GetRenderer();
    const bool alwaysInit = renderer == 8 || renderer == 11 || renderer == 16 || renderer == 17;
    // The existing storage is reused when it has the right size and holds pixel data, except on
    // the listed renderers, which get it initialised on every reset.
    if (alwaysInit || texture->GetDataWidth() != width || texture->GetDataHeight() != height ||
        !texture->HasPixelData())
    {
        if (!texture->InitTexture(width, height, 1, 0, 1, -1, 0))
            return false;
        texture->Apply();
    }

    // Clearing matters because UploadGlyph writes only the bitmap itself: the padding and spacing
    // around a glyph would otherwise still show parts of old glyphs.
    const size_t bytes = size_t(width) * size_t(height);
    if (throughCpu)
    {
        ImageReference image;
        if (texture->GetWriteImageReference(image, 0, 0))
        {
            for (int row = 0; row < image.height; ++row)
                memset(image.data + size_t(row) * image.rowBytes, 0, image.width);
        }
        texture->Apply();
    }
    else if (bytes <= font_texture::kStackClearBytes)
    {
        UInt8 zeros[font_texture::kStackClearBytes] = {};
        UploadGlyph(*texture, zeros, 0, 0, width, height);
    }
    else
    {
        // Out of memory (the allocator reported it): the texture is not
        // cleared, the packing still starts over.
        UInt8* zeros = static_cast<UInt8*>(AllocateWithLabel(bytes, 16, kMemTempAlloc));
        if (zeros != nullptr)
        {
            memset(zeros, 0, bytes);
            UploadGlyph(*texture, zeros, 0, 0, width, height);
            FreeWithLabel(zeros, kMemTempAlloc);
        }
    }

    ResetBlockPacking();
    m_BlockIndex = 0;
    // Here the block is sized for about eight glyphs of the font's own size per side: size 20 asks
    // for 160, rounded up to 256. An already larger block size is kept, up to the texture width.
    const UInt32 wanted = font_texture::NextPowerOfTwo(static_cast<UInt32>(8 * m_Owner.GetFontSize()));
    m_BlockSize = std::min<unsigned>(m_TexWidth, std::max<unsigned>(m_BlockSize, wanted));
    return true;
}

// Stores the glyph in both the character list and the ordered cache; ResetFontTexture empties the
// two together.
void FontImpl::AddCharacterEntry(const Rectf& uv, const Rectf& vert, unsigned code, bool flipped, int size, int style,
                                 float advance, float scale)
{
    CharacterInfo entry;
    // The index is kept relative to the font's start offset; RequestCharactersInTexture adds the
    // offset back to recover the code.
    entry.index = static_cast<int>(code) - m_AsciiStartOffset;
    entry.uv = uv;
    entry.vert = vert;
    entry.advance = advance;
    // Size 0 stands for the font's own size and is resolved here, so the entry matches requests
    // that name that size explicitly.
    entry.size = size == 0 ? m_Owner.GetFontSize() : size;
    entry.style = style;
    entry.scale = scale;
    entry.lastUsedFrame = font_texture::CurrentFrame();
    entry.flipped = flipped;
    m_CharacterRects.push_back(entry);
    InsertIntoCache(entry);
}

// Returns false only when no place is left, which tells the caller to grow the texture. A
// character that cannot be rendered still succeeds and gets an entry without pixels.
bool FontImpl::PackGlyph(unsigned code, int size, int style, float scale)
{
    int width = 0, rows = 0, pitch = 0;
    Rectf vert;
    float advance = 0.0f;
    const UInt8* bitmap =
        RenderGlyph(width, rows, pitch, vert, advance, code, size, scale, style | static_cast<int>(m_DefaultStyle));
    // A size without a bitmap means rendering failed; the glyph is reduced to nothing and does not
    // advance the text.
    if (bitmap == nullptr && width * rows != 0)
    {
        width = rows = 0;
        advance = 0.0f;
    }

    // Wide glyphs are stored rotated; rows are made tight.
    std::vector<UInt8> reordered;
    bool flipped = false;
    if (bitmap != nullptr && width > rows)
    {
        // Source column i becomes row width-1-i and source row k becomes column rows-1-k. A 3x2
        // bitmap with rows abc and def is stored as 2x3 with rows fc, eb and da.
        reordered.resize(size_t(width) * rows);
        const int newWidth = rows, newRows = width;
        for (int k = 0; k < rows; ++k)
            for (int i = 0; i < width; ++i)
                reordered[size_t(width - 1 - i) * newWidth + (rows - 1 - k)] = bitmap[size_t(k) * pitch + i];
        width = newWidth;
        rows = newRows;
        bitmap = reordered.data();
        flipped = true;
    }
    else if (bitmap != nullptr && pitch > width)
    {
        reordered.resize(size_t(width) * rows);
        for (int k = 0; k < rows; ++k)
            memcpy(&reordered[size_t(k) * width], bitmap + size_t(k) * pitch, width);
        bitmap = reordered.data();
    }
    else if (width > rows)
    {
        // Reached without a bitmap, for an empty glyph that has a width but no rows; it is swapped
        // too, so that the size and the flipped flag agree.
        std::swap(width, rows);
        flipped = true;
    }

    // Padding is counted in texture pixels, so dividing by the scale brings it into the units of
    // the vertex rectangle. With padding 1 and scale 2 each side moves out by 0.5. The height
    // grows by subtraction because the rectangle runs downward from y.
    const float pad = static_cast<float>(m_CharacterPadding) / scale;
    vert.x -= pad;
    vert.y += pad;
    vert.width += 2.0f * pad;
    vert.height -= 2.0f * pad;

    // Padding lies on both sides and belongs to the drawn quad; spacing is added once and only
    // keeps neighbours apart. Width 10 with padding 1 and spacing 1 occupies 13.
    const int w = width + m_CharacterSpacing + 2 * m_CharacterPadding;
    const int h = rows + m_CharacterSpacing + 2 * m_CharacterPadding;

    // Search for a corner with room, then open the next block.
    auto corner = m_CurrentCorner;
    for (;;)
    {
        // Tells whether this pass covers all corners. A pass that began in the middle is repeated
        // from the start before the block counts as full. With no corners left, begin equals end
        // and the block is given up at once.
        const bool fromFirst = corner == m_FreeCorners.begin();
        for (; corner != m_FreeCorners.end(); ++corner)
        {
            if (RectFitsInBlock(corner->x, corner->y, w, h))
                break;
        }
        if (corner != m_FreeCorners.end())
            break;
        if (!fromFirst)
        {
            corner = m_FreeCorners.begin();
            continue;
        }
        // A 512x1024 texture with blocks of 256 has 4 * 2 = 8 blocks, with indices 0 to 7. Earlier
        // blocks are not searched again once a new one is opened.
        const unsigned blocks = (m_TexHeight / m_BlockSize) * (m_TexWidth / m_BlockSize);
        if (m_BlockIndex + 1 >= blocks)
            return false;
        ++m_BlockIndex;
        ResetBlockPacking();
        corner = m_CurrentCorner;
    }

    int x = corner->x, y = corner->y;
    // Turns the block index into the block's origin, row by row. With width 512, block size 256
    // and index 3 the offset is 768, which gives X0 = 256 and Y0 = 256.
    const int blockOffset = static_cast<int>(m_BlockSize * m_BlockIndex);
    const int X0 = blockOffset % static_cast<int>(m_TexWidth);
    const int Y0 = static_cast<int>(m_BlockSize) * (blockOffset / static_cast<int>(m_TexWidth));
    // A block past the texture (packing size shrunk back after a failed
    // reset) takes nothing.
    if (X0 + static_cast<int>(m_BlockSize) > static_cast<int>(m_TexWidth) ||
        Y0 + static_cast<int>(m_BlockSize) > static_cast<int>(m_TexHeight))
        return false;
    // Slides the rectangle left and then up against its neighbours to close gaps. The loops end
    // because negative positions do not fit.
    while (RectFitsInBlock(x - 1, y, w, h))
        --x;
    while (RectFitsInBlock(x, y - 1, w, h))
        --y;
    m_PlacedRects.push_back(PackedRect{x, y, w, h});
    // The successor is taken before the erase, which invalidates the iterator to the used corner.
    auto next = std::next(corner);
    m_FreeCorners.erase(corner);
    // The places right of and below the new rectangle become candidates unless they lie on the
    // block's edge: a 13x13 glyph at the origin adds (13, 0) and (0, 13).
    if (x + w < static_cast<int>(m_BlockSize))
        m_FreeCorners.insert(Corner{x + w, y});
    if (y + h < static_cast<int>(m_BlockSize))
        m_FreeCorners.insert(Corner{x, y + h});
    // The next search starts after the used corner (or at the start when it
    // was the last).
    m_CurrentCorner = next != m_FreeCorners.end() ? m_FreeCorners.find(*next) : m_FreeCorners.begin();
    if (m_CurrentCorner == m_FreeCorners.end())
        m_CurrentCorner = m_FreeCorners.begin();

    const int X = x + X0;
    const int Y = y + Y0;

    if (bitmap != nullptr)
    {
        if (Texture2D* texture = dynamic_cast<Texture2D*>(m_Owner.GetTexture().Get()))
            UploadGlyph(*texture, bitmap, X + m_CharacterPadding, Y + m_CharacterPadding, width, rows);
    }

    const float texWidth = static_cast<float>(m_TexWidth), texHeight = static_cast<float>(m_TexHeight);
    // The rectangle includes the padding but not the spacing, and its negative height makes it
    // start at the last row. For a 10x12 glyph with padding 1 at the origin of a 256x256 texture
    // it is x 0, y 14/256, width 12/256, height -14/256.
    Rectf uv(X / texWidth, (Y + rows + 2 * m_CharacterPadding) / texHeight, (width + 2 * m_CharacterPadding) / texWidth,
             -(rows + 2 * m_CharacterPadding) / texHeight);
    AddCharacterEntry(uv, vert, code, flipped, size, style, advance, scale);
    return true;
}

// Makes the text's renderable characters available in the texture. The changes must be sorted by
// start, since they are consumed in one forward pass. On false some of the characters may have
// been placed and others not.
bool FontImpl::RequestCharactersInTexture(const UInt16* text, int count, int size, int style,
                                          const FormatChange* changes, int changeCount, float scale)
{
    if (!IsDynamic())
        return true;
    // Glyphs go to the device's texture: none are placed before it exists.
    if (!IsGfxDeviceActive())
        return false;
    if (m_Owner.GetTexture().Get() == nullptr && !ResetFontTexture())
        return false;

    font_texture::RequestSet request;
    std::vector<font_texture::FormatEntry> stack{{size, style}};
    int nextChange = 0;
    for (int p = 0;;)
    {
        // Changes are applied before the character at p is read, and several may start at the same
        // position.
        while (nextChange < changeCount && changes[nextChange].start <= p)
        {
            const FormatChange& change = changes[nextChange++];
            if ((change.flags & FormatChange::kClosing) != 0)
            {
                // The bottom entry holds the caller's size and style and is never popped, so a
                // surplus closing change has no effect.
                if (stack.size() > 1)
                    stack.pop_back();
            }
            else
            {
                font_texture::FormatEntry top = stack.back();
                if (change.flags & FormatChange::kBold)
                    top.style |= kStyleBold;
                if (change.flags & FormatChange::kItalic)
                    top.style |= kStyleItalic;
                if (change.flags & FormatChange::kSize)
                    top.size = change.size;
                stack.push_back(top);
            }
            // Skips the characters of the change itself, so they get no glyphs. An opening change
            // of length 3 at 0 makes the next character read the one at 3. A negative length
            // counts as 0, so p never moves back.
            p += std::max(change.length, 0);
        }
        if (p >= count)
            break;
        CharacterInfo key;
        key.index = MapCharacter(text[p]);
        int keySize = stack.back().size == 0 ? m_Owner.GetFontSize() : stack.back().size;
        // The size is capped before the key is made, so all requests above the maximum share one
        // glyph.
        key.size = std::min(keySize, kMaxFontSize);
        key.style = stack.back().style;
        key.scale = scale;
        request.Add(key);
        ++p;
    }

    bool rebuilt = false, packed = false;
    // The texture gets what was packed, and after a rebuild everything that
    // drew with the old contents hears of it, also when a later reset of the
    // same call fails: the glyphs placed since the rebuild are in use then.
    const auto finish = [&]()
    {
        if (packed && font_texture::GlyphsThroughCpuImage())
        {
            if (Texture2D* texture = dynamic_cast<Texture2D*>(m_Owner.GetTexture().Get()))
                texture->Apply();
        }
        // Comes after Apply because the handlers may request characters of this same font again;
        // by then the texture is up to date and the loop has ended.
        if (rebuilt)
            font_texture::TellTextUsersOfRebuild(*this);
    };
    for (size_t i = 0; i < request.keys.size();)
    {
        // Copied, because adding keys in the growth step below can move the elements of the
        // vector.
        const CharacterInfo key = request.keys[i];
        const unsigned code = static_cast<UInt16>(key.index + m_AsciiStartOffset);
        if (!IsRenderableCharacter(code) || IsCharacterCached(code, key.size, key.style, nullptr, scale))
        {
            ++i;
            continue;
        }
        if (PackGlyph(code, key.size, key.style, scale))
        {
            packed = true;
            ++i;
            continue;
        }
        // Full: estimate the room the text of this frame needs, grow, refill.
        // A refused reset keeps the glyphs, so the packing goes on in the
        // geometry they were placed in.
        const unsigned placedWidth = m_TexWidth, placedHeight = m_TexHeight, placedBlockSize = m_BlockSize;
        const int growSize = static_cast<int>(std::floor(request.largestSize * scale + 0.5f));
        // After one rebuild the estimate has already proved too small, so each further failure
        // doubles one side. This ends when everything fits or the reset refuses the size.
        if (rebuilt)
            GrowTexture(growSize);
        else
        {
            const int frame = font_texture::CurrentFrame();
            double total = 0.0;
            const std::vector<CharacterInfo> cache = m_CharacterCache;
            for (const CharacterInfo& entry : cache)
            {
                total += double(entry.size) * entry.size;
                // Glyphs that other text used in this frame join the request, so they are placed
                // again after the texture is emptied.
                if (entry.lastUsedFrame == frame && !request.Contains(entry))
                    request.Add(entry);
            }
            // Density is the sum of squared sizes held per texture pixel. With 100 glyphs of size
            // 32 in 256x256 it is 102400 / 65536 = 1.5625. A request of 150 such glyphs then needs
            // 153600 / 1.5625 * 1.1, about 108134 pixels, so the texture grows to 256x512. An
            // empty cache gives no measure and 2.0 is assumed.
            const double density = total > 0.0 ? total / (double(m_TexWidth) * double(m_TexHeight)) : 2.0;
            const double neededArea = double(request.sizeSquareSum) / density * 1.1 + 0.5;
            const UInt64 needed = neededArea >= 0.0 ? static_cast<UInt64>(neededArea) : 0;
            // Computed again because the glyphs just added may be larger than those of the text.
            const int grownSize = static_cast<int>(std::floor(request.largestSize * scale + 0.5f));
            // The height bound keeps the doubling from overflowing; whether the size is allowed is
            // decided by ResetFontTexture.
            while (needed > UInt64(m_TexWidth) * UInt64(m_TexHeight) && m_TexHeight <= (1u << 30))
                GrowTexture(grownSize);
        }
        if (!ResetFontTexture())
        {
            m_TexWidth = placedWidth;
            m_TexHeight = placedHeight;
            m_BlockSize = placedBlockSize;
            finish();
            return false;
        }
        rebuilt = true;
        // The reset removed the glyphs packed so far, including those of this call, so the whole
        // request is gone through again.
        i = 0;
    }
    finish();
    return true;
}

void FontImpl::SetFontNames(const std::vector<core::string>& names)
{
    if (!IsDynamic())
    {
        ErrorString("Font.names can only be set for dynamic fonts.");
        return;
    }
    if (names == m_FontNames)
        return;
    m_FontNames = names;
    // The reset empties the texture the texts of this font drew with; when
    // it held glyphs they are told as after a rebuild, and draw again with
    // the new faces.
    const bool inUse = !m_CharacterRects.empty();
    if (ResetFontTexture() && inUse)
        font_texture::TellTextUsersOfRebuild(*this);
}

// Adds up advances until the sum passes x. With three advances of 10, x = 15 gives index 1, x = 10
// also gives 1 because a boundary belongs to the next character, and x = 30 gives count. A
// character with zero advance ends the search with -1.
int FontImpl::GetCharacterIndexAtPosition(const UInt16* text, int count, int size, int style, float x)
{
    RequestCharactersInTexture(text, count, 0, 0, nullptr, 0, 1.0f);
    float sum = 0.0f;
    for (int i = 0; i < count; ++i)
    {
        const float advance = GetCharacterAdvance(text[i], size, style, nullptr, 1.0f);
        if (advance == 0.0f)
            return -1;
        sum += advance;
        if (sum > x)
            return i;
    }
    return count;
}

// Creates a font with its own texture and material, tied together. With an empty name list the
// three objects are left unnamed.
Font* CreateDynamicFont(const std::vector<core::string>& names, int size)
{
    Font* font = static_cast<Font*>(Object::CreateByType(TypeOf<Font>(), kInstanceIDNone, kMemBaseObject));
    Texture2D* texture =
        static_cast<Texture2D*>(Object::CreateByType(TypeOf<Texture2D>(), kInstanceIDNone, kMemBaseObject));
    Material* material =
        static_cast<Material*>(Object::CreateByType(TypeOf<Material>(), kInstanceIDNone, kMemBaseObject));
    font->Reset();
    font->AwakeAfterLoad(kDefaultAwakeFromLoad);
    texture->Reset();
    texture->AwakeAfterLoad(kDefaultAwakeFromLoad);
    material->Reset();
    material->AwakeAfterLoad(kDefaultAwakeFromLoad);
    if (!names.empty())
    {
        font->SetName(names.front().c_str());
        texture->SetName(names.front().c_str());
        material->SetName(names.front().c_str());
    }
    // The texture and the font size are set before the names, because SetFontNames can run a reset
    // that uses both.
    font->SetTexture(PPtr<Texture>(texture));
    font->SetDefaultMaterial(PPtr<Material>(material));
    font->SetFontSize(std::min(size, kMaxFontSize));
    FontImpl& impl = font->GetImpl();
    // Comes before SetFontNames, which refuses a font that is not dynamic.
    impl.SetConvertCase(kDynamicFont);
    impl.SetFontNames(names);
    impl.LoadFaceFromFontData();
    // SetFontNames returns before its own reset when the names equal those already held, so the
    // texture is prepared here in any case.
    impl.ResetFontTexture();
    Shader* shader = static_cast<Shader*>(GetBuiltinResourceManager().GetResource(TypeOf<Shader>(), "Font.shader"));
    material->SetShader(shader);
    static const FastPropertyName mainTex("_MainTex");
    material->SetTexture(mainTex, texture);
    return font;
}
} // namespace TextRendering
