/*
 * Turns a canvas's draw items into sub-batches that share one property sheet each. SortCanvasItems
 * gives each item a depth level from its overlaps and sorts by level, so that items of equal state
 * become neighbours without changing what covers what. BuildCanvasBatches then walks the items in
 * the order given and merges neighbours only, so the merging depends on that order. It writes one
 * instruction per item, plus runs, sub-batches and bounds into a CanvasBatchData whose slots and
 * sheets are reused from build to build. ReleaseCanvasBatchBuffers waits for a pending geometry
 * write before it lets the sheets go.
 */
#include "Runtime/UI/CanvasBatchBuilder.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_map>

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/Shaders/TextureDimension.h"
#include "Runtime/core/log/LogMessage.h"

namespace CanvasBatchBuilderDetail
{
// Same material, clipping, texture and sample-add flag, and with clipping a
// clip rectangle within 1e-6.
bool SameBatchState(const UI::CanvasDrawItem& a, const UI::CanvasDrawItem& b)
{
    if (a.materialID != b.materialID || a.clipping != b.clipping || a.textureID != b.textureID ||
        a.alphaSampleAdd != b.alphaSampleAdd)
        return false;
    // Without clipping the rectangles are not compared, so leftover values in them cannot split a
    // batch.
    if (!a.clipping)
        return true;
    for (int i = 0; i < 4; ++i)
        if (!(std::fabs(a.clipRect[i] - b.clipRect[i]) <= 1e-6f))
            return false;
    return true;
}

// Strict comparison: boxes that only touch do not overlap. A box ending at x = 100 and one
// starting at x = 100 can share a level even when their states differ.
bool ScreenBoundsOverlap(const UI::CanvasDrawItem& a, const UI::CanvasDrawItem& b)
{
    return a.screenMin[0] < b.screenMax[0] && b.screenMin[0] < a.screenMax[0] && a.screenMin[1] < b.screenMax[1] &&
           b.screenMin[1] < a.screenMax[1];
}

// Items the depth grid places; the others take levels of their own.
bool IsGeometry(const UI::CanvasDrawItem& item)
{
    // An item that is valid but not flat is refused too, so it gets a level of its own just as a
    // break does.
    return item.valid && !item.isBreak && item.flat;
}

// Logs on each call that returns true, so the callers test an item once per build. Items without
// geometry pass whatever their vertex count.
bool IsOversized(const UI::CanvasDrawItem& item)
{
    if (!item.hasGeometry || item.vertexCount <= UI::kMaxSubBatchVertices)
        return false;
    LogMessage("A canvas element has more than 65535 vertices and is not drawn.", 0, "", 0, kLogModeScriptingWarning,
               0);
    return true;
}

// What the sort compares: depth, then material, texture and list position. The index is not
// compared; it leads back to the item in the input array.
struct SortKey
{
    UInt32 listPosition;
    SInt32 depth;
    UInt32 materialID;
    UInt32 textureID;
    size_t index;
};

// Items placed so far by grid cell.
struct DepthGrid
{
    // An item already given its level; index refers to the input array of SortCanvasItems, which
    // must stay unchanged during the walk.
    struct Placed
    {
        size_t index;
        SInt32 depth;
    };
    // Side of a square cell in the units of the screen bounds. It must be above zero, because
    // coordinates are divided by it.
    float cellSize;
    std::unordered_map<UInt64, std::vector<Placed>> cells;

    // Cells an item covers, at most 64 on a side so that a huge item cannot
    // make the walk unbounded.
    template <class F> void ForEachCell(const UI::CanvasDrawItem& item, F&& f)
    {
        // Floor rather than truncation, so that -0.5 and 0.5 cells fall into cells -1 and 0
        // instead of sharing cell 0.
        const auto cellOf = [&](float v) { return static_cast<SInt64>(std::floor(v / cellSize)); };
        const SInt64 x0 = cellOf(item.screenMin[0]), y0 = cellOf(item.screenMin[1]);
        const SInt64 x1 = std::min(cellOf(item.screenMax[0]), x0 + 63);
        const SInt64 y1 = std::min(cellOf(item.screenMax[1]), y0 + 63);
        // The key holds x in the upper 32 bits and y in the lower. The cast to UInt32 keeps a
        // negative y from spreading its sign bits over x.
        for (SInt64 y = y0; y <= y1; ++y)
            for (SInt64 x = x0; x <= x1; ++x)
                f((static_cast<UInt64>(static_cast<UInt32>(x)) << 32) | static_cast<UInt32>(y));
    }
};
// Made at start-up on the main thread: the batches are built on worker
// threads, which must not register names.
const FastPropertyName kMainTex("_MainTex");
const FastPropertyName kMainTexTexelSize("_MainTex_TexelSize");
const FastPropertyName kAlphaTex("_AlphaTex");
const FastPropertyName kTextureSampleAdd("_TextureSampleAdd");
const FastPropertyName kUseClipRect("_UseClipRect");
const FastPropertyName kClipRect("_ClipRect");

// No runs, no sub-batches and empty bounds.
void ResetCanvasBatchData(UI::CanvasBatchData& batchData)
{
    const float inf = std::numeric_limits<float>::infinity();
    batchData.runs.clear();
    batchData.subBatchCount = 0;
    batchData.boundsEmpty = true;
    for (int c = 0; c < 3; ++c)
    {
        // Inverted bounds: the first item's min and max replace them without a special case. Until
        // then boundsEmpty is what readers must check.
        batchData.boundsMin[c] = inf;
        batchData.boundsMax[c] = -inf;
    }
}

// The next sub-batch with a property sheet of its own: a sheet somebody else
// still holds is left to them. Null sheet when out of memory (reported by the
// allocator).
UI::CanvasSubBatch& NextSubBatch(UI::CanvasBatchData& batchData)
{
    // Grows only past the slots of earlier builds; subBatchCount, not the vector's size, tells how
    // many are in use. The resize can move the elements, so a reference from an earlier call must
    // not be kept.
    if (batchData.subBatches.size() <= batchData.subBatchCount)
        batchData.subBatches.resize(batchData.subBatchCount + 1);
    UI::CanvasSubBatch& sub = batchData.subBatches[batchData.subBatchCount];
    // A count of two or more means another holder besides this slot. Rewriting the sheet would
    // change what that holder sees, so the slot drops its reference and gets a new sheet below.
    if (sub.properties != nullptr && sub.properties->GetRefCount() >= 2)
    {
        ThreadSharedObject::Release(sub.properties, kMemShader);
        sub.properties = nullptr;
    }
    if (sub.properties == nullptr)
        sub.properties = NewWithLabel<ShaderPropertySheet>(kMemShader, kMemShader);
    return sub;
}

// The sub-batch's textures, texel size, sample-add and clip rectangle, from
// its first item.
void SetSubBatchProperties(ShaderPropertySheet& sheet, const UI::CanvasDrawItem& first)
{
    const float inf = std::numeric_limits<float>::infinity();
    // The sheet may carry the values of an earlier build, so it is emptied before the six
    // properties are set.
    sheet.Clear(true);
    sheet.Reserve(6);
    sheet.SetTextureWithDimension(kMainTex, static_cast<SInt32>(first.textureID), kTexDim2D, 0);
    sheet.SetVector(kMainTexTexelSize, first.texelSize);
    sheet.SetTextureWithDimension(kAlphaTex, static_cast<SInt32>(first.alphaTextureID), kTexDim2D, 0);
    sheet.SetVector(kTextureSampleAdd, first.alphaSampleAdd ? Vector4f(1, 1, 1, 0) : Vector4f(0, 0, 0, 0));
    sheet.SetFloat(kUseClipRect, first.clipping ? 1.0f : 0.0f);
    // Position and size become two corners: (10, 20, 100, 50) is stored as (10, 20, 110, 70).
    // Without clipping the rectangle is infinite, so it still contains everything.
    sheet.SetVector(kClipRect, first.clipping ? Vector4f(first.clipRect[0], first.clipRect[1],
                                                         first.clipRect[0] + first.clipRect[2],
                                                         first.clipRect[1] + first.clipRect[3])
                                              : Vector4f(-inf, -inf, inf, inf));
}

// The item's draw in the sub-batch, its colour under the canvas colour; the
// batch's bounds take in the item's.
void WriteCanvasInstruction(UI::CanvasDrawInstruction& instruction, UI::CanvasBatchData& batchData,
                            const UI::CanvasSubBatch& sub, const UI::CanvasDrawItem& item, const float canvas[4],
                            bool linear)
{
    instruction.geometry = item.geometry;
    instruction.firstElement = item.firstElement;
    instruction.elementCount = item.elementCount;
    instruction.vertexCount = item.vertexCount;
    instruction.baseVertex = item.baseVertex;
    instruction.matrix = item.matrix;
    // The canvas colour arrives already converted by BuildCanvasBatches; only the item's channels
    // are converted here. Converting both here would apply the curve to the canvas colour twice.
    for (int c = 0; c < 3; ++c)
        instruction.color[c] = canvas[c] * (linear ? GammaToLinearSpace(item.color[c]) : item.color[c]);
    // Alpha is never converted to linear. Canvas 0.5, item 0.8 and inherited 0.5 give 0.2.
    instruction.color[3] = canvas[3] * item.color[3] * item.inheritedAlpha;
    instruction.subBatchStart = sub.firstElement;
    instruction.subBatchFirstVertex = sub.firstVertex;
    instruction.drawn = true;
    for (int c = 0; c < 3; ++c)
    {
        batchData.boundsMin[c] = std::min(batchData.boundsMin[c], item.worldMin[c]);
        batchData.boundsMax[c] = std::max(batchData.boundsMax[c], item.worldMax[c]);
    }
    batchData.boundsEmpty = false;
}

// The items from i on that share the first one's state and fit the
// sub-batch's vertex limit; i ends at the first item left for the next one.
void FillSubBatch(UI::CanvasBatchData& batchData, UI::CanvasSubBatch& sub, const UI::CanvasDrawItem* items,
                  size_t groupEnd, size_t& i, std::vector<UI::CanvasDrawInstruction>& instructions,
                  const float canvas[4], bool linear)
{
    // Bound before i moves, so every item is compared with the first one and small clip rectangle
    // differences cannot add up from neighbour to neighbour.
    const UI::CanvasDrawItem& first = items[i];
    while (i < groupEnd && SameBatchState(first, items[i]))
    {
        const UI::CanvasDrawItem& item = items[i];
        if (item.hasGeometry)
        {
            // The caller has already tested the first item, so it is not tested again. A later
            // oversized item is skipped without ending the sub-batch.
            if (sub.itemCount != 0 && IsOversized(item))
            {
                ++i;
                continue;
            }
            // Leaves i on this item, which then opens the next sub-batch. With a limit of 65535,
            // 60000 vertices plus an item of 8000 stop here. The first item always fits, so each
            // call advances.
            if (sub.vertexCount + item.vertexCount > UI::kMaxSubBatchVertices)
                break;
            WriteCanvasInstruction(instructions[i], batchData, sub, item, canvas, linear);
            sub.elementCount += item.elementCount;
            sub.vertexCount += item.vertexCount;
        }
        // Items without geometry count too, though they get no instruction and add no vertices.
        ++sub.itemCount;
        ++i;
    }
}
} // namespace CanvasBatchBuilderDetail

namespace UI
{
// Not symmetric: only b is tested for being invalid or a break. SortCanvasItems passes an already
// placed item as a, which is known to be neither.
bool CanvasItemsDiffer(const CanvasDrawItem& a, const CanvasDrawItem& b)
{
    if (&a == &b)
        return false;
    if (!b.valid || b.isBreak)
        return true;
    return !CanvasBatchBuilderDetail::SameBatchState(a, b);
}

// The output must not be the vector that holds the items: it is cleared before they are copied.
void SortCanvasItems(const CanvasDrawItem* items, size_t count, std::vector<CanvasDrawItem>& output, float cellSize)
{
    using namespace CanvasBatchBuilderDetail;
    // Zero, negative, infinite and NaN sizes fall back to 120.
    DepthGrid grid{cellSize > 0 && std::isfinite(cellSize) ? cellSize : 120.0f, {}};
    std::vector<SortKey> keys;
    keys.reserve(count);
    SInt32 depthBase = 0;
    SInt32 largestDepth = -1;
    for (size_t i = 0; i < count;)
    {
        const CanvasDrawItem& item = items[i];
        if (IsGeometry(item))
        {
            // One level above the highest overlapping earlier item, or at its
            // level when everything overlapping there batches with this one.
            SInt32 highest = -1;
            // Concerns the highest level found only: a higher item resets it, an equal one can
            // only set it. Meeting the same item again in another cell therefore changes nothing.
            bool blocked = false;
            grid.ForEachCell(item,
                             [&](UInt64 cell)
                             {
                                 auto it = grid.cells.find(cell);
                                 if (it == grid.cells.end())
                                     return;
                                 for (const DepthGrid::Placed& placed : it->second)
                                 {
                                     if (!ScreenBoundsOverlap(items[placed.index], item))
                                         continue;
                                     const bool differs = CanvasItemsDiffer(items[placed.index], item);
                                     if (placed.depth > highest)
                                     {
                                         highest = placed.depth;
                                         blocked = differs;
                                     }
                                     else if (placed.depth == highest)
                                         blocked |= differs;
                                 }
                             });
            // Example: A lies at level 0 and B, of another state, over it at 1. C with A's state
            // goes to 0 if it overlaps only A, but to 2 if it overlaps B as well. With no overlap
            // it takes depthBase.
            const SInt32 depth = highest < 0 ? depthBase : (blocked ? highest + 1 : highest);
            // Entered only after the search, so an item never meets itself.
            grid.ForEachCell(item, [&](UInt64 cell) { grid.cells[cell].push_back(DepthGrid::Placed{i, depth}); });
            keys.push_back(SortKey{item.listPosition, depth, item.materialID, item.textureID, i});
            largestDepth = std::max(largestDepth, depth);
            ++i;
            continue;
        }
        // A run of breaks and invalid items, each on its own level above
        // everything so far; nothing after it batches with anything before.
        SInt32 depth = largestDepth + 1;
        for (; i < count && !IsGeometry(items[i]); ++i)
            keys.push_back(SortKey{items[i].listPosition, depth++, 0, 0, i});
        // Earlier items need no more checks, since all later levels start above them. With
        // geometry at level 0 and two breaks at 1 and 2, the next geometry starts at 3.
        grid.cells.clear();
        depthBase = depth;
        largestDepth = depth;
    }
    // std::sort is not stable, so list position as the last key is what keeps overlapping items of
    // one level in their original order.
    std::sort(keys.begin(), keys.end(),
              [](const SortKey& a, const SortKey& b)
              {
                  if (a.depth != b.depth)
                      return a.depth < b.depth;
                  if (a.materialID != b.materialID)
                      return a.materialID < b.materialID;
                  if (a.textureID != b.textureID)
                      return a.textureID < b.textureID;
                  return a.listPosition < b.listPosition;
              });
    output.clear();
    output.reserve(count);
    for (const SortKey& key : keys)
        output.push_back(items[key.index]);
}

// Maps 0 to 255 onto 0 to 1, then optionally to linear space. Alpha callers pass false.
float CanvasColorChannel(UInt8 value, bool linear)
{
    const float c = static_cast<float>(value) / 255.0f;
    return linear ? GammaToLinearSpace(c) : c;
}

void BuildCanvasBatches(CanvasBatchData& batchData, const CanvasDrawItem* items,
                        std::vector<CanvasDrawInstruction>& instructions, size_t count, const UInt8 canvasColor[4],
                        bool linear)
{
    using namespace CanvasBatchBuilderDetail;
    float canvas[4];
    for (int c = 0; c < 3; ++c)
        canvas[c] = CanvasColorChannel(canvasColor[c], linear);
    canvas[3] = CanvasColorChannel(canvasColor[3], false);

    // Instructions run parallel to the items. Breaks, items without geometry and skipped ones keep
    // the default value, so indices still match.
    instructions.assign(count, CanvasDrawInstruction());
    ResetCanvasBatchData(batchData);
    // Running totals over all runs: each sub-batch starts where the previous one ended. After one
    // of 6 elements and 4 vertices the next starts at element 6, vertex 4.
    UInt32 elementOffset = 0;
    UInt32 vertexOffset = 0;
    for (size_t i = 0; i < count;)
    {
        if (items[i].isBreak)
        {
            // A break is a run of kind 1 without sub-batches; it records only its material and its
            // place between the others.
            batchData.runs.push_back(CanvasBatchRun{1, items[i].materialID, batchData.subBatchCount, 0});
            ++i;
            continue;
        }
        CanvasBatchRun run{0, items[i].materialID, batchData.subBatchCount, 0};
        size_t groupEnd = i;
        // A run ends at a break or a change of material. Differences in texture, clipping or
        // sample-add only start a new sub-batch inside it.
        while (groupEnd < count && !items[groupEnd].isBreak && items[groupEnd].materialID == run.materialID)
            ++groupEnd;
        while (i < groupEnd)
        {
            // Fits no sub-batch: skipping it keeps every sub-batch non-empty
            // and the walk moving.
            if (IsOversized(items[i]))
            {
                ++i;
                continue;
            }
            CanvasSubBatch& sub = NextSubBatch(batchData);
            const CanvasDrawItem& first = items[i];
            // Out of memory: the items of this sub-batch are not drawn.
            if (sub.properties == nullptr)
            {
                // The count is not raised, so the same slot is tried again for the next state.
                while (i < groupEnd && SameBatchState(first, items[i]))
                    ++i;
                continue;
            }
            SetSubBatchProperties(*sub.properties, first);
            sub.firstElement = elementOffset;
            sub.elementCount = 0;
            sub.itemCount = 0;
            sub.firstVertex = vertexOffset;
            sub.vertexCount = 0;
            FillSubBatch(batchData, sub, items, groupEnd, i, instructions, canvas, linear);
            elementOffset += sub.elementCount;
            vertexOffset += sub.vertexCount;
            // Raised only once the sub-batch is filled, since NextSubBatch hands out the slot at
            // this count.
            ++batchData.subBatchCount;
            ++run.subBatchCount;
        }
        // Added even when every item was skipped, in which case the run has no sub-batches.
        batchData.runs.push_back(run);
    }
}

void ReleaseCanvasBatchBuffers(CanvasBatchData& batchData)
{
    // The write still reads the records the sheets belong to.
    if (batchData.writeHandle != 0 && IsGfxDeviceActive())
        GetGfxDevice().SyncAsyncWrite(batchData.writeHandle);
    batchData.writeHandle = 0;
    for (CanvasSubBatch& sub : batchData.subBatches)
    {
        ThreadSharedObject::Release(sub.properties, kMemShader);
        sub.properties = nullptr;
    }
    batchData.subBatches.clear();
    batchData.runs.clear();
    batchData.subBatchCount = 0;
    // The bounds values themselves stay as they were, so this flag alone marks them as unusable.
    batchData.boundsEmpty = true;
}
} // namespace UI
