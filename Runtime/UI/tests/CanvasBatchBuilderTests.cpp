/*
 * Tests the batch builder on hand-made draw items, without a canvas or renderers: when two items
 * may share a batch, how sorting orders them, and which runs and sub-batches come out of the
 * ordered list. Item makes the inputs, and listPosition tells after sorting which input ended up
 * where. A CanvasBatchData can be built into repeatedly and is emptied with
 * ReleaseCanvasBatchBuffers at the end.
 */
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/UI/CanvasBatchBuilder.h"
#include "Runtime/core/memory/tests/MemorySystemTestSupport.h"
#include "tests/support/FailingLabel.h"

namespace canvas_batch_builder_tests
{
// A 10 x 10 square whose left edge is at x, so x alone decides overlap: items at 0 and 5 overlap,
// items at 0 and 100 do not.
UI::CanvasDrawItem Item(UInt32 material, UInt32 texture, float x, UInt32 position)
{
    UI::CanvasDrawItem item;
    item.materialID = material;
    item.textureID = texture;
    item.screenMin[0] = x;
    item.screenMin[1] = 0;
    item.screenMax[0] = x + 10;
    item.screenMax[1] = 10;
    item.elementCount = 6;
    item.listPosition = position;
    return item;
}

TEST(CanvasBatches, ClipRectanglesDecideWhetherItemsShareABatch)
{
    UI::CanvasDrawItem a = Item(1, 2, 0, 0);
    a.clipping = true;
    a.clipRect[2] = 100;
    UI::CanvasDrawItem b = a;
    // The two offsets lie on either side of the comparison's tolerance: 1e-5 makes a different
    // rectangle, 1e-7 still counts as the same one.
    b.clipRect[0] += 1e-5f;
    EXPECT_TRUE(UI::CanvasItemsDiffer(a, b));
    b.clipRect[0] = a.clipRect[0] + 1e-7f;
    EXPECT_FALSE(UI::CanvasItemsDiffer(a, b));
    EXPECT_FALSE(UI::CanvasItemsDiffer(a, a));
    b.isBreak = true;
    EXPECT_TRUE(UI::CanvasItemsDiffer(a, b));
    // The material is the same here; another texture is enough to keep items apart.
    UI::CanvasDrawItem c = Item(1, 3, 0, 1);
    EXPECT_TRUE(UI::CanvasItemsDiffer(Item(1, 2, 0, 0), c));
}

TEST(CanvasBatches, BreaksSplitTheOrderAndOverlapsKeepIt)
{
    // Overlapping items of other materials keep their order; a break puts
    // compatible items in different levels.
    std::vector<UI::CanvasDrawItem> items = {Item(2, 1, 0, 0), Item(1, 1, 5, 1), Item(2, 1, 100, 2)};
    std::vector<UI::CanvasDrawItem> sorted;
    UI::SortCanvasItems(items.data(), items.size(), sorted, 120);
    ASSERT_EQ(3u, sorted.size());
    // The third item overlaps nothing and batches with the first at depth 0.
    EXPECT_EQ(0u, sorted[0].listPosition);
    EXPECT_EQ(2u, sorted[1].listPosition);
    // Item 1 covers part of item 0 and has another material, so it must be drawn later although
    // its material number is lower.
    EXPECT_EQ(1u, sorted[2].listPosition);

    UI::CanvasDrawItem breakItem = Item(0, 0, 0, 1);
    breakItem.isBreak = true;
    items = {Item(2, 1, 0, 0), breakItem, Item(2, 1, 100, 2)};
    UI::SortCanvasItems(items.data(), items.size(), sorted, 120);
    EXPECT_EQ(0u, sorted[0].listPosition);
    EXPECT_EQ(1u, sorted[1].listPosition);
    EXPECT_EQ(2u, sorted[2].listPosition);

    UI::CanvasBatchData data;
    std::vector<UI::CanvasDrawInstruction> instructions;
    const UInt8 white[4] = {255, 255, 255, 255};
    UI::BuildCanvasBatches(data, sorted.data(), instructions, sorted.size(), white, false);
    // The break gets a run of its own, of kind 1 and without a sub-batch: three runs, but two
    // sub-batches.
    ASSERT_EQ(3u, data.runs.size());
    EXPECT_EQ(1u, data.runs[1].kind);
    EXPECT_EQ(2u, data.subBatchCount);
    EXPECT_FALSE(instructions[1].drawn);
    EXPECT_TRUE(instructions[2].drawn);
    UI::ReleaseCanvasBatchBuffers(data);
}

TEST(CanvasBatches, SubBatchesHoldSixteenBitIndexRangesAndCanvasColour)
{
    FastPropertyName::InitializeNameTable();
    std::vector<UI::CanvasDrawItem> items = {Item(1, 1, 0, 0), Item(1, 1, 0, 1), Item(1, 1, 0, 2)};
    for (UI::CanvasDrawItem& item : items)
        item.elementCount = item.vertexCount = 30000;
    // A different colour does not split the run, since it is multiplied into the item's
    // instruction.
    items[1].color[0] = 0.5f;
    UI::CanvasBatchData data;
    std::vector<UI::CanvasDrawInstruction> instructions;
    const UInt8 colour[4] = {10, 255, 255, 128};
    UI::BuildCanvasBatches(data, items.data(), instructions, items.size(), colour, true);
    EXPECT_EQ(1u, data.runs.size());
    EXPECT_EQ(2u, data.runs[0].subBatchCount);
    EXPECT_EQ(60000u, data.subBatches[1].firstElement);
    // With the linear flag the sRGB curve is undone: 10 / 255 is 0.0392, in the curve's straight
    // part, and 0.0392 / 12.92 is about 0.003.
    EXPECT_NEAR(0.003f, UI::CanvasColorChannel(10, true), 0.0002f);
    EXPECT_NEAR(10.0f / 255.0f, UI::CanvasColorChannel(10, false), 1e-7f);
    // The item's own 0.5 is converted too, to about 0.214, before the two are multiplied. Alpha is
    // not converted and stays 128 / 255.
    EXPECT_NEAR(0.003f * 0.214f, instructions[1].color[0], 0.0002f);
    EXPECT_NEAR(128.0f / 255.0f, instructions[1].color[3], 1e-6f);
    ShaderPropertySheet* sheet = data.subBatches[0].properties;
    ASSERT_NE(nullptr, sheet);
    // A name made before the table exists is filled in later through its
    // address: only names of static lifetime may be made that early.
    static const FastPropertyName kClipRect("_ClipRect");
    EXPECT_TRUE(sheet->HasProperty(kClipRect));
    // Sheets are kept for the next build unless somebody else holds them.
    UI::BuildCanvasBatches(data, items.data(), instructions, items.size(), colour, true);
    EXPECT_EQ(sheet, data.subBatches[0].properties);
    UI::ReleaseCanvasBatchBuffers(data);
    EXPECT_TRUE(data.subBatches.empty());
}
// Under memory pressure a sub-batch's property sheet may not be had: its
// items are not drawn (the allocator reports it) and the next build draws
// them.
TEST(CanvasBatches, ItemsWhoseSheetCannotBeHadAreNotDrawnUntilTheNextBuild)
{
    FastPropertyName::InitializeNameTable();
    // Different textures keep the two items in separate sub-batches, so a full build has exactly
    // two.
    std::vector<UI::CanvasDrawItem> items = {Item(1, 1, 0, 0), Item(1, 2, 20, 1)};
    for (UI::CanvasDrawItem& item : items)
        item.vertexCount = 4;
    RunInChildProcess(
        [&]()
        {
            EnsureMemorySystemStarted();
            UI::CanvasBatchData data;
            std::vector<UI::CanvasDrawInstruction> instructions;
            const UInt8 white[4] = {255, 255, 255, 255};
            // Both rounds use the same data, which also shows that a build short of memory leaves
            // it usable.
            for (const bool failing : {true, false})
            {
                {
                    // Filled in the failing round only; the inner block destroys it before the
                    // results are checked.
                    std::optional<ScopedFailingLabel> outOfMemory;
                    if (failing)
                        outOfMemory.emplace(kMemShader);
                    UI::BuildCanvasBatches(data, items.data(), instructions, items.size(), white, false);
                }
                // False as soon as one item is left out. That neither item is batched in the
                // failing round follows from the sub-batch count of 0.
                const bool drawn = instructions[0].drawn && instructions[1].drawn;
                if (data.subBatchCount != (failing ? 0u : 2u) || drawn == failing)
                {
                    fprintf(stderr, "%s: %u sub-batches\n", failing ? "out of memory" : "memory back",
                            data.subBatchCount);
                    return false;
                }
            }
            UI::ReleaseCanvasBatchBuffers(data);
            return true;
        });
}
} // namespace canvas_batch_builder_tests
