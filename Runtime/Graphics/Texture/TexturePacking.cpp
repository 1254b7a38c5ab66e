/*
 * Places rectangles with a binary tree of PackingNode, where each insertion cuts a free leaf down
 * to size, and builds texture atlases on top of it. PackRects fills as many equal bins as it
 * needs, in input order, and may scale the sizes. PackTextures removes nulls and duplicates and
 * passes the rest to PackTexturesIntoAtlas, which searches for a layout, initializes the atlas and
 * copies the pixels; FinishAtlasTexture then completes it. Leaves belong to their tree, so
 * positions must be read before its root is destroyed.
 */
#include "Runtime/Graphics/Texture/TexturePacking.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/Image/ImageReference.h"
#include "Runtime/Graphics/Image/MipChain.h"
#include "Runtime/Graphics/Image/SharedTextureData.h"
#include "Runtime/Graphics/Image/TextureFormat.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/core/log/LogMessage.h"
#include "Runtime/core/strings/FormatString.h"

namespace texturepacking
{
// Bounds the shrinking in PackTexturesIntoAtlas, since items with a side of 4 or less stop getting
// smaller and a layout might not be reached.
constexpr int kMaxShrinkSteps = 100;
constexpr int kLargestSide = 16384;

// Whole atlas sizes stay powers of two; 0 and negatives give 1.
SInt64 NextPowerOfTwo(SInt64 value)
{
    SInt64 result = 1;
    while (result < value)
        result <<= 1;
    return result;
}

// The fraction is dropped before rounding: 8.9 gives 8, while 9.0 gives 12.
int AlignUp4(float value)
{
    return (int(value) + 3) & ~3;
}

// One input during a packing attempt. The width and height are the packed size, which may be
// smaller than the texture's own, and the leaf is borrowed from the tree of the current attempt,
// so it is valid no longer than that tree.
struct PackItem
{
    Texture2D* texture;
    int width;
    int height;
    PackingNode* leaf;
};

// Biggest first by the mode's key; signed comparisons.
bool Before(const PackItem& a, const PackItem& b, int mode)
{
    // Mode 0 sorts by area, 1 by width then height, the rest by height then width. The strict
    // comparisons make equal items compare false both ways, as the sort requires. The area fits an
    // int because sides are held to 16384, giving at most 2^28.
    switch (mode)
    {
    case 0:
        return a.width * a.height > b.width * b.height;
    case 1:
        return a.width != b.width ? a.width > b.width : a.height > b.height;
    default:
        return a.height != b.height ? a.height > b.height : a.width > b.width;
    }
}

// A source without shared data still reports a level count here, so CopyUncompressed can go on and
// decode it.
int SourceMipCount(const Texture2D& texture)
{
    const SharedTextureData* data = texture.GetTextureData();
    return data != nullptr ? data->GetMipCount() : texture.GetMipmapCount();
}

// Copies the leaf's blocks level by level into a block-compressed atlas
// (DXT1 sources widened when the atlas is DXT5).
void CopyCompressed(SharedTextureData& atlas, const Texture2D& texture, const PackItem& item)
{
    const SharedTextureData* source = texture.GetTextureData();
    // The item is skipped but the packing as a whole still succeeds; its area of the atlas keeps
    // the zeros written before copying.
    if (source == nullptr || source->GetData() == nullptr)
    {
        ErrorString(FormatString("Could not read texture data for texture '%s'. Make sure that Read/Write access is "
                                 "enabled in the texture importer advanced settings\n",
                                 texture.GetName())
                        .c_str(),
                    texture.GetInstanceID());
        return;
    }
    const TextureFormat sourceFormat = source->GetFormat();
    const TextureFormat atlasFormat = atlas.GetFormat();
    if (sourceFormat != kTexFormatDXT1 && sourceFormat != kTexFormatDXT5)
        return;
    // DXT1 blocks take 8 bytes and DXT5 blocks 16, so widening is a conversion per block and not a
    // plain copy. Other mismatched pairs are left out.
    const bool widen = sourceFormat == kTexFormatDXT1 && atlasFormat == kTexFormatDXT5;
    if (sourceFormat != atlasFormat && !widen)
        return;
    const size_t sourceBlock = sourceFormat == kTexFormatDXT1 ? 8 : 16;
    const size_t atlasBlock = atlasFormat == kTexFormatDXT1 ? 8 : 16;

    const int levels = std::min(source->GetMipCount(), atlas.GetMipCount());
    int x = int(item.leaf->x);
    int y = int(item.leaf->y);
    int sourceWidth = source->GetWidth(), sourceHeight = source->GetHeight();
    int atlasWidth = atlas.GetWidth(), atlasHeight = atlas.GetHeight();
    UInt64 sourceOffset = 0, atlasOffset = 0;
    for (int level = 0; level < levels; ++level)
    {
        // Partial blocks count as whole ones: a level 10 pixels wide has 3 blocks in a row.
        const int sourceBlocksX = (sourceWidth + 3) / 4, sourceBlocksY = (sourceHeight + 3) / 4;
        const int atlasBlocksX = (atlasWidth + 3) / 4, atlasBlocksY = (atlasHeight + 3) / 4;
        const UInt64 sourceLevelBytes = UInt64(sourceBlocksX) * sourceBlocksY * sourceBlock;
        const UInt64 atlasLevelBytes = UInt64(atlasBlocksX) * atlasBlocksY * atlasBlock;
        // Both chains are checked against their buffers before a block moves.
        if (sourceOffset + sourceLevelBytes > source->GetDataSize() ||
            atlasOffset + atlasLevelBytes > atlas.GetDataSize())
            return;
        const UInt8* from = source->GetData() + sourceOffset;
        UInt8* to = atlas.GetData() + atlasOffset;
        // The division is exact: with align4 the tree cuts at multiples of 4, and the loop ends
        // once a halved position is no longer one.
        const int blockX = x / 4, blockY = y / 4;
        // The copy is clamped at the border of the atlas, so a source whose rounded-up blocks
        // reach beyond it cannot write past a row or the level.
        const int rows = std::min(sourceBlocksY, atlasBlocksY - blockY);
        const int columns = std::min(sourceBlocksX, atlasBlocksX - blockX);
        for (int row = 0; row < rows; ++row)
            for (int column = 0; column < columns; ++column)
            {
                const UInt8* block = from + (size_t(row) * sourceBlocksX + column) * sourceBlock;
                UInt8* target = to + (size_t(blockY + row) * atlasBlocksX + blockX + column) * atlasBlock;
                if (widen)
                    ExpandDXT1BlocksToDXT5(block, 4, 4, target, 4);
                else
                    std::memcpy(target, block, sourceBlock);
            }
        // The next level is copied just when its position still falls on a block and the leaf will
        // be at least 4 pixels a side there. A 16x16 leaf at x = 8, y = 0 has levels 0 and 1
        // copied, at x = 8 and 4, and stops because 2 is not a multiple of 4. Deeper levels keep
        // their zeros in this area.
        const int leafWidth = int(item.leaf->width) >> level, leafHeight = int(item.leaf->height) >> level;
        x /= 2;
        y /= 2;
        if ((x & 3) != 0 || (y & 3) != 0 || leafWidth < 8 || leafHeight < 8)
            break;
        sourceOffset += sourceLevelBytes;
        atlasOffset += atlasLevelBytes;
        // A side below 4 still occupies a whole block, so holding it at 4 leaves the byte count of
        // the small levels right.
        sourceWidth = std::max(sourceWidth / 2, 4);
        sourceHeight = std::max(sourceHeight / 2, 4);
        atlasWidth = std::max(atlasWidth / 2, 4);
        atlasHeight = std::max(atlasHeight / 2, 4);
    }
}

// Blits every level both chains have into the leaf's rectangle, scaled when
// the packed size differs; sources without addressable pixels are decoded.
void CopyUncompressed(Texture2D& atlas, const Texture2D& texture, const PackItem& item)
{
    const int levels = std::min(atlas.GetTextureData()->GetMipCount(), SourceMipCount(texture));
    const SharedTextureData* source = texture.GetTextureData();
    const int x = int(item.leaf->x), y = int(item.leaf->y);
    for (int level = 0; level < levels; ++level)
    {
        ImageReference whole;
        if (!atlas.GetWriteImageReference(whole, 0, level))
            continue;
        // The position and packed size shrink with the level. A level that yields no destination
        // pixels is passed over, and the following ones are still tried.
        ImageReference destination = whole.ClipImage(x >> level, y >> level, item.width >> level, item.height >> level);
        if (destination.data == nullptr)
            continue;
        ImageReference sourceLevel;
        if (source != nullptr && source->GetImageReference(sourceLevel, 0, level) && sourceLevel.data != nullptr)
        {
            // The sizes differ when the item was halved or shrunk to make it fit; the blit then
            // scales with bilinear filtering instead of copying.
            const bool same = sourceLevel.width == destination.width && sourceLevel.height == destination.height;
            destination.BlitImage(sourceLevel, same ? ImageReference::kBlitCopy : ImageReference::kBlitBilinear);
            continue;
        }
        // The fallback decodes to RGBA32 at the size the source has on this level, at least 1
        // pixel a side, and then blits under the same rule as the direct path.
        const int width = std::max(texture.GetDataWidth() >> level, 1);
        const int height = std::max(texture.GetDataHeight() >> level, 1);
        Image decoded(width, height, kTexFormatRGBA32);
        if (!texture.ExtractImage(decoded, ImageReference::kBlitBilinear, true, 0))
            continue;
        const bool same = decoded.width == destination.width && decoded.height == destination.height;
        destination.BlitImage(decoded, same ? ImageReference::kBlitCopy : ImageReference::kBlitBilinear);
    }
}
} // namespace texturepacking

// Deletes the whole subtree, and with it every leaf pointer that Insert returned from it. Deleting
// a null child does nothing.
PackingNode::~PackingNode()
{
    delete left;
    delete right;
}

// Finds or cuts a leaf for the rectangle and returns it, or null when there is no room. An inner
// node passes the request to its left child and then its right; the two are created together, so a
// non-null left means right exists as well. The position is that of the leaf, but the leaf may be
// somewhat larger than the rectangle.
PackingNode* PackingNode::Insert(float& inOutWidth, float& inOutHeight, bool align4, bool fit, float padX, float padY)
{
    if (left != nullptr)
    {
        if (PackingNode* leaf = left->Insert(inOutWidth, inOutHeight, align4, fit, padX, padY))
            return leaf;
        return right->Insert(inOutWidth, inOutHeight, align4, fit, padX, padY);
    }
    if (used)
        return nullptr;

    if (fit)
    {
        // An axis is scaled just when the node spans the whole bin along it, since no other place
        // could be longer. The smaller factor serves both axes and keeps the proportions: 200x100
        // in an empty 100x100 bin becomes 100x50. The new size goes back to the caller through the
        // references, even if this node then turns the rectangle down.
        const float fx = (edges & kEdgeLeft) && (edges & kEdgeRight) && inOutWidth > width ? width / inOutWidth : 1.0f;
        const float fy =
            (edges & kEdgeBottom) && (edges & kEdgeTop) && inOutHeight > height ? height / inOutHeight : 1.0f;
        const float k = std::min(fx, fy);
        inOutWidth *= k;
        inOutHeight *= k;
    }
    const float w = inOutWidth, h = inOutHeight;

    // Half a pixel of overhang is tolerated, and the padding is reserved beside the rectangle.
    const bool fitsX = w <= width - padX + 0.5f;
    const bool fitsY = h <= height - padY + 0.5f;
    if (!(fitsX && fitsY))
    {
        if (!fitsY)
        {
            // At the outer edge of the bin there is no neighbour to keep away from, so the padding
            // may shrink to the space that is left. A 64-wide item with padding 2 thus fits a
            // 64-wide bin, with padX reduced to 0.
            if ((edges & kEdgeTop) && h <= height)
                padY = height - h;
            else
                return nullptr;
        }
        if (!fitsX)
        {
            if ((edges & kEdgeRight) && w <= width)
                padX = width - w;
            else
                return nullptr;
        }
    }

    const float dw = width - w, dh = height - h;
    // The leaf is taken whole when what remains is too small to be worth a cut: up to twice the
    // padding on both axes, or less than one 4-pixel block on both when aligned.
    if ((dw <= std::max(2.0f * padX, 1e-5f) && dh <= std::max(2.0f * padY, 1e-5f)) || (align4 && dw < 4 && dh < 4))
    {
        used = 1;
        return this;
    }

    // Cuts along the axis with more space left over, so the larger remainder stays in one piece.
    // For 30x20 in an empty 100x100 node without padding, 70 and 80 are left: the first cut is at
    // height 20, the next at width 30, and that leaf matches exactly.
    if (dw > dh)
    {
        const float s = align4 ? float(texturepacking::AlignUp4(padX + w)) : padX + w;
        // A split that leaves the whole node on one side would repeat for
        // ever; the rectangle fits, so the leaf is taken as it is.
        if (s >= width)
        {
            used = 1;
            return this;
        }
        // An outer edge flag passes just to the child that still touches that edge, while the
        // flags across the cut go to both. The cut itself gets no flag, so padding is kept along
        // it.
        const int shared = edges & (kEdgeBottom | kEdgeTop);
        left = new PackingNode(x, y, s, height, shared | (edges & kEdgeLeft));
        right = new PackingNode(x + s, y, width - s, height, shared | (edges & kEdgeRight));
    }
    else
    {
        const float s = align4 ? float(texturepacking::AlignUp4(padY + h)) : padY + h;
        if (s >= height)
        {
            used = 1;
            return this;
        }
        const int shared = edges & (kEdgeLeft | kEdgeRight);
        left = new PackingNode(x, y, width, s, shared | (edges & kEdgeBottom));
        right = new PackingNode(x, y + s, width, height - s, shared | (edges & kEdgeTop));
    }
    // The left child was cut to hold the rectangle with its padding, so the search continues
    // there, if needed with a cut on the other axis.
    return left->Insert(inOutWidth, inOutHeight, align4, fit, padX, padY);
}

// Results are matched to sizes by index, and a size too large for a bin is reduced in place. A
// failure or cancellation empties the positions and bin indices and leaves binCount at 0; an empty
// input succeeds with 0 bins.
bool PackRects(dynamic_array<Vector2f>& sizes, float binWidth, float binHeight, dynamic_array<Vector2f>& positions,
               dynamic_array<int>& binIndices, int& binCount, const UInt8* cancel, float padding)
{
    binCount = 0;
    positions.clear();
    binIndices.clear();
    // Written as negated comparisons so that a value that is not a number is refused too, along
    // with negative ones.
    if (!(padding >= 0.0f) || !(binWidth >= 0.0f) || !(binHeight >= 0.0f))
        return false;
    if (sizes.empty())
        return true;

    std::vector<PackingNode*> bins;
    // The bins are owned through raw pointers, so each exit after this point has to call this,
    // directly or through stop.
    auto freeBins = [&bins]
    {
        for (PackingNode* bin : bins)
            delete bin;
        bins.clear();
    };
    auto stop = [&]
    {
        freeBins();
        positions.clear();
        binIndices.clear();
        return false;
    };
    // Read afresh before each insertion attempt, so the caller can set the byte while the packing
    // runs.
    auto cancelled = [cancel] { return cancel != nullptr && *cancel != 0; };
    positions.resize_uninitialized(sizes.size());
    binIndices.resize_uninitialized(sizes.size());
    for (size_t i = 0; i < sizes.size(); ++i)
    {
        PackingNode* leaf = nullptr;
        size_t bin = 0;
        // The increment still runs after a successful insertion, which leaves bin one past the one
        // that was used. A new bin sets it to the same position, and the stored index subtracts 1
        // in both cases.
        for (; bin < bins.size() && leaf == nullptr; ++bin)
        {
            if (cancelled())
                return stop();
            leaf = bins[bin]->Insert(sizes[i].x, sizes[i].y, false, true, padding, padding);
        }
        if (leaf == nullptr)
        {
            if (cancelled())
                return stop();
            bins.push_back(new PackingNode(0.0f, 0.0f, binWidth, binHeight, PackingNode::kAllEdges));
            bin = bins.size();
            leaf = bins.back()->Insert(sizes[i].x, sizes[i].y, false, true, padding, padding);
            // Only a size that is not a number fails an empty bin; it would
            // open new bins for ever.
            if (leaf == nullptr)
                return stop();
        }
        // Copied out now because the leaf goes away with its bin.
        positions[i] = Vector2f(leaf->x, leaf->y);
        binIndices[i] = int(bin) - 1;
    }
    binCount = int(bins.size());
    freeBins();
    return true;
}

// Tries three sort orders at each atlas size, then enlarges the atlas up to the limit, and after
// that shrinks the items. The entries of textures must not be null. The rects are written in input
// order and the atlas is changed once a layout has been found, so running out of shrink steps
// leaves both untouched.
bool PackTexturesIntoAtlas(Texture2D& atlas, int sizeLimit, Texture2D* const* textures, int count, Rectf* rects,
                           int padding, bool forceMipMaps)
{
    using namespace texturepacking;
    // The atlas is cleared before its inputs are read: packing it into itself
    // would copy zeros.
    for (int i = 0; i < count; ++i)
    {
        if (textures[i] == &atlas)
        {
            ErrorString("Texture atlas cannot be one of the textures packed into it", atlas.GetInstanceID());
            return false;
        }
    }
    // The limit is held between 8 and 16384 and made a power of two. The atlas sides are powers of
    // two as well, so doubling them meets the limit exactly, which the equality tests further down
    // depend on.
    const int limit = int(NextPowerOfTwo(std::min(std::max(sizeLimit, 8), kLargestSide)));

    std::vector<PackItem> items(size_t(std::max(count, 0)));
    bool scaled = false;
    bool all4444 = true, allDXT1 = true, allDXT = true, anyDXT5 = false;
    bool anyMips = false, anyWithoutMips = false;
    for (int i = 0; i < count; ++i)
    {
        Texture2D& texture = *textures[i];
        int width = texture.GetDataWidth(), height = texture.GetDataHeight();
        // Each side is halved on its own until it is within the limit: with a limit of 2048, 5000
        // goes through 2500 to 1250. The proportions can change when just one side is too long.
        if (width > limit && width > 4)
        {
            int before;
            do
            {
                before = width;
                width /= 2;
            } while (width > limit && before > 9);
            scaled = true;
        }
        if (height > limit && height > 4)
        {
            int before;
            do
            {
                before = height;
                height /= 2;
            } while (height > limit && before > 9);
            scaled = true;
        }
        items[i] = PackItem{&texture, std::max(width, 0), std::max(height, 0), nullptr};
        const TextureFormat format = texture.GetTextureFormat();
        all4444 = all4444 && (format == kTexFormatARGB4444 || format == kTexFormatRGBA4444);
        allDXT1 = allDXT1 && format == kTexFormatDXT1;
        allDXT = allDXT && (format == kTexFormatDXT1 || format == kTexFormatDXT5);
        anyDXT5 = anyDXT5 || format == kTexFormatDXT5;
        (texture.HasMipMap() ? anyMips : anyWithoutMips) = true;
    }
    // 1 makes a DXT1 atlas, 2 a DXT5 atlas and 0 an uncompressed one. Scaled items rule out
    // compression because blocks are copied whole, without resampling.
    int compressed = scaled ? 0 : allDXT1 ? 1 : (allDXT && anyDXT5) ? 2 : 0;
    // FinishAtlasTexture rebuilds mipmaps for uncompressed atlases alone, so in a compressed one
    // the textures without mipmaps would keep zeros in the lower levels.
    if (anyMips && anyWithoutMips)
        compressed = 0;
    const bool mipMaps = anyMips || forceMipMaps;

    // Kept in 64 bits, since eight textures of 16384x16384 already reach 2^31.
    SInt64 area = 0;
    int maxWidth = 0, maxHeight = 0;
    for (const PackItem& item : items)
    {
        area += SInt64(item.width) * item.height;
        maxWidth = std::max(maxWidth, item.width);
        maxHeight = std::max(maxHeight, item.height);
    }
    // Starts from a near-square atlas that could hold the total area and the longest sides. Four
    // 100x100 items have area 40000, so the width is 200 rounded up to 256, and the height is the
    // larger of 100 and 156, also 256.
    int atlasWidth = int(std::min<SInt64>(
        limit, NextPowerOfTwo(std::max<SInt64>(maxWidth, SInt64(std::floor(std::sqrt(double(area))))))));
    int atlasHeight = int(std::min<SInt64>(limit, NextPowerOfTwo(std::max<SInt64>(maxHeight, area / atlasWidth))));

    std::vector<int> order(items.size());
    int shrinkSteps = 0;
    for (;;)
    {
        bool packed = false;
        for (int mode = 0; mode < 3 && !packed; ++mode)
        {
            // The tree lasts for one sort order, and the item leaves point into it. The rects and
            // the copying below are therefore done inside this scope, before it is destroyed.
            PackingNode root(0.0f, 0.0f, float(atlasWidth), float(atlasHeight), PackingNode::kAllEdges);
            for (size_t i = 0; i < order.size(); ++i)
                order[i] = int(i);
            std::stable_sort(order.begin(), order.end(),
                             [&items, mode](int a, int b) { return Before(items[a], items[b], mode); });
            packed = true;
            for (int index : order)
            {
                PackItem& item = items[index];
                // Insert takes its sizes by reference, so copies are passed and the packed size in
                // the item stays as it is.
                float width = float(item.width), height = float(item.height);
                item.leaf = root.Insert(width, height, compressed != 0, false, float(padding), float(padding));
                if (item.leaf == nullptr)
                {
                    packed = false;
                    break;
                }
            }
            if (!packed)
                continue;

            for (int i = 0; i < count; ++i)
            {
                const PackItem& item = items[i];
                // The rects are fractions of the atlas and use the packed size, not the leaf's,
                // which leaves the padding out. A 32-wide item at x = 64 in a 256-wide atlas gets
                // x 0.25 and width 0.125.
                const float x0 = item.leaf->x / float(atlasWidth), y0 = item.leaf->y / float(atlasHeight);
                const float x1 = (item.leaf->x + float(item.width)) / float(atlasWidth);
                const float y1 = (item.leaf->y + float(item.height)) / float(atlasHeight);
                rects[i] = Rectf(x0, y0, x1 - x0, y1 - y0);
            }

            TextureFormat format = kTexFormatARGB32;
            if (compressed == 1)
                format = kTexFormatDXT1;
            else if (compressed == 2)
                format = kTexFormatDXT5;
            else if (all4444 && count > 0)
            {
                // Sources that all have 16-bit 4444 formats keep such a format if the device
                // supports one, with ARGB4444 tried first, and otherwise widen to ARGB32.
                const GraphicsCaps& caps = GetGraphicsCaps();
                format = caps.supportsTextureFormat[kTexFormatARGB4444]   ? kTexFormatARGB4444
                         : caps.supportsTextureFormat[kTexFormatRGBA4444] ? kTexFormatRGBA4444
                                                                          : kTexFormatARGB32;
            }
            if (!atlas.InitTexture(atlasWidth, atlasHeight, format, mipMaps ? Texture2D::kMipmapMask : 0, 1, -1, 0) ||
                atlas.GetTextureData() == nullptr)
            {
                ErrorString("Unable to init atlas texture", atlas.GetInstanceID());
                return false;
            }
            // Comes before the reference to the data is taken, so that the clear and the copies
            // write to the atlas's own pixels.
            atlas.UnshareTextureData();
            SharedTextureData& data = *atlas.GetTextureData();
            // The gaps between items, and items whose copy gives up, show as zeros because of this
            // clear.
            if (data.GetData() != nullptr)
                std::memset(data.GetData(), 0, data.GetDataSize());

            for (int index : order)
            {
                const PackItem& item = items[index];
                if (compressed != 0)
                    CopyCompressed(data, *item.texture, item);
                else
                    CopyUncompressed(atlas, *item.texture, item);
            }
            return true;
        }

        // At the largest size the items give way instead, each to three quarters per step: 100,
        // 75, 56. Items with a side of 4 or less keep their size. Compression is dropped because
        // the packed sizes no longer match the source blocks.
        if (atlasWidth == limit && atlasHeight == limit)
        {
            for (PackItem& item : items)
                if (item.width > 4 && item.height > 4)
                {
                    item.width = item.width * 3 / 4;
                    item.height = item.height * 3 / 4;
                }
            compressed = 0;
            if (++shrinkSteps >= kMaxShrinkSteps)
                return false;
        }
        else if (atlasWidth == limit)
            atlasHeight *= 2;
        else if (atlasHeight == limit)
            atlasWidth *= 2;
        else if (atlasWidth < atlasHeight)
            atlasWidth *= 2;
        else
            atlasHeight *= 2;
    }
}

// Null inputs get an empty rect, and repeated textures share the rect of their first occurrence.
// If packing fails, rects is not written and the atlas is not finished. With no usable input the
// packing is skipped, but finalize still applies.
bool PackTextures(Texture2D& atlas, int maximumAtlasSize, Texture2D* const* textures, int count, Rectf* rects,
                  int padding, bool finalize, bool makeNoLongerReadable)
{
    // A negative gap would let neighbours overlap.
    if (padding < 0)
        return false;
    // Each input maps to the first occurrence of its texture.
    std::vector<Texture2D*> distinct;
    std::vector<int> slot(size_t(std::max(count, 0)), -1);
    for (int i = 0; i < count; ++i)
    {
        if (textures[i] == nullptr)
            continue;
        const auto found = std::find(distinct.begin(), distinct.end(), textures[i]);
        // When the texture is new, found is the end, so this gives the index that push_back is
        // about to fill. It has to be computed first, because growing the vector invalidates the
        // iterator.
        slot[i] = int(found - distinct.begin());
        if (found == distinct.end())
            distinct.push_back(textures[i]);
    }

    // A device that reports no maximum is held to the largest texture side.
    const int deviceMax = GetGraphicsCaps().maxTextureSize;
    const int sizeLimit = std::min(maximumAtlasSize, deviceMax > 0 ? deviceMax : texturepacking::kLargestSide);
    std::vector<Rectf> packed(distinct.size());
    if (!distinct.empty() &&
        !PackTexturesIntoAtlas(atlas, sizeLimit, distinct.data(), int(distinct.size()), packed.data(), padding, false))
        return false;
    for (int i = 0; i < count; ++i)
        rects[i] = slot[i] >= 0 ? packed[size_t(slot[i])] : Rectf(0.0f, 0.0f, 0.0f, 0.0f);

    if (finalize)
        FinishAtlasTexture(atlas, makeNoLongerReadable);
    return true;
}

// Mipmaps are rebuilt first, while the texture has not yet been marked unreadable, and
// AwakeAfterLoad comes last, when both flags are set. A compressed atlas keeps the levels that
// CopyCompressed filled.
void FinishAtlasTexture(Texture2D& texture, bool makeNoLongerReadable)
{
    if (!IsCompressedTextureFormat(texture.GetTextureFormat()))
        texture.RebuildMipMaps();
    if (makeNoLongerReadable)
    {
        // As for Apply: the pixels leave the CPU, so the GPU copy must stay.
        texture.SetIsReadable(false);
        texture.SetIsUnreloadable(true);
    }
    texture.AwakeAfterLoad(kDefaultAwakeFromLoad);
}
