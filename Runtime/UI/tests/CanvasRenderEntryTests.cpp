/*
 * Runs the canvas batch builder on hand-made entries, with no scene or graphics device. Most tests
 * fill Entries with quad meshes, let BuildCanvasBatchOutput sort and merge them into runs and
 * sub-batches, and write the geometry into plain arrays where its contents matter. Batches that
 * were built are released at the end of the test. Two tests leave this path: one collects the sort
 * records alone, and one checks only the vertex layout.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Runtime/UI/CanvasRenderEntry.h"

namespace canvas_render_entry_tests
{
// A mesh of `quads` quads side by side, each 10 wide, starting at x.
SharedMeshData* MakeQuads(int quads, float x = 0)
{
    // The caller owns the reference it gets back and has to release it, as Entries::Add does.
    SharedMeshData* mesh = NewWithLabel<SharedMeshData>(kMemGeometry, kMemGeometry);
    VertexChannelFormat formats[kShaderChannelCount];
    GetDefaultChannelFormats(formats);
    const UInt32 channels = (1u << kShaderChannelVertex) | (1u << kShaderChannelColor);
    mesh->m_VertexData.Resize(quads * 4, channels, 0, kVertexStreamsPlain.channelMasks, formats);
    // The buffer is sized in bytes: 6 indices of 2 bytes make 12 for each quad.
    mesh->m_IndexBuffer.resize_initialized(quads * 12);
    UInt16* indices = mesh->GetIndices();
    for (int q = 0; q < quads; ++q)
    {
        for (int v = 0; v < 4; ++v)
        {
            StrideIterator p = mesh->m_VertexData.GetChannelPointer(kShaderChannelVertex, q * 4 + v);
            float* position = reinterpret_cast<float*>(p.pointer);
            // Bit 0 of v picks the far edge in x and bit 1 the far edge in y. Corner 3 of quad 1
            // in a mesh starting at x 5 lies at (5 + 10 + 10, 10) = (25, 10).
            position[0] = x + q * 10 + ((v & 1) ? 10 : 0);
            position[1] = (v & 2) ? 10 : 0;
            position[2] = 0;
            StrideIterator c = mesh->m_VertexData.GetChannelPointer(kShaderChannelColor, q * 4 + v);
            c.pointer[0] = c.pointer[1] = c.pointer[2] = c.pointer[3] = 255;
        }
        const UInt16 quad[6] = {0, 1, 2, 2, 1, 3};
        // Beyond 16384 quads the vertex numbers pass 65535 and wrap in the cast. Such a mesh only
        // suits a test whose element is left out before its indices are used.
        for (int k = 0; k < 6; ++k)
            indices[q * 6 + k] = static_cast<UInt16>(q * 4 + quad[k]);
    }
    return mesh;
}

// Holds the entries of one test and gives up their mesh references at the end, also when an
// assertion returns early.
struct Entries
{
    std::vector<UI::CanvasRenderEntry> entries;
    ~Entries()
    {
        for (UI::CanvasRenderEntry& entry : entries)
            UI::SetCanvasEntryMesh(entry, nullptr);
    }
    // One quad-mesh entry of one sub-mesh over all its quads.
    UI::CanvasRenderEntry& Add(int quads, SInt32 material, SInt32 texture, float x = 0)
    {
        // Growing the vector can move its elements, so a reference returned by an earlier Add must
        // not be used after this.
        entries.emplace_back();
        UI::CanvasRenderEntry& entry = entries.back();
        SharedMeshData* mesh = MakeQuads(quads, x);
        UI::SetCanvasEntryMesh(entry, mesh);
        // The entry keeps the mesh from here on, so the reference that came from MakeQuads is
        // dropped.
        ThreadSharedObject::Release(mesh, kMemGeometry);
        entry.materials[0] = material;
        entry.mainTextureID = texture;
        entry.subMeshes[0].indexCount = quads * 6;
        entry.subMeshes[0].vertexCount = quads * 4;
        entry.usedSubMeshCount = 1;
        entry.entryIndex = int(entries.size()) - 1;
        entry.localMin[0] = x;
        entry.localMin[1] = entry.localMin[2] = 0;
        entry.localMax[0] = x + quads * 10.0f;
        entry.localMax[1] = 10;
        entry.localMax[2] = 0;
        // Must follow the local minimum and maximum set above, from which the bounds are worked
        // out.
        UI::UpdateCanvasEntryBounds(entry);
        return entry;
    }
};

// Stands in for the loaded-material lookup: 99 is the one ID treated as not loaded.
bool AllMaterialsLoaded(SInt32 id)
{
    return id != 99;
}

UI::CanvasBatchParams Params(float alpha = 1)
{
    UI::CanvasBatchParams params;
    params.alpha = alpha;
    return params;
}

std::vector<UInt8> Write(UI::CanvasBatchOutput& output, std::vector<UInt16>& indices)
{
    std::vector<UInt8> vertices(output.totals.vertexCount * output.layout.stride);
    indices.assign(output.totals.indexCount, 0);
    // The arrays are sized from the output's totals, so the whole geometry fits. Both sizes are
    // passed in bytes, hence the index count times 2.
    UI::WriteCanvasGeometry(output.instructions.data(), output.instructions.size(), output.layout, false,
                            vertices.data(), vertices.size(), indices.data(), indices.size() * 2);
    return vertices;
}

TEST(CanvasRenderEntries, OverlappingElementsOfOneMaterialAndTextureShareOneSubDrawWithRebasedIndices)
{
    Entries e;
    e.Add(1, 5, 7, 0);
    e.Add(1, 5, 7, 5);
    UI::CanvasBatchOutput output;
    UI::BuildCanvasBatchOutput(output, e.entries.data(), e.entries.size(), Params(), &AllMaterialsLoaded);
    ASSERT_EQ(1u, output.batches.runs.size());
    EXPECT_EQ(1u, output.batches.subBatchCount);
    EXPECT_EQ(8u, output.batches.subBatches[0].vertexCount);
    EXPECT_EQ(12u, output.batches.subBatches[0].elementCount);
    std::vector<UInt16> indices;
    std::vector<UInt8> vertices = Write(output, indices);
    // The second quad's indices are moved up by the 4 vertices before it, so 0 1 2 2 1 3 becomes 4
    // 5 6 6 5 7.
    const std::vector<UInt16> expected = {0, 1, 2, 2, 1, 3, 4, 5, 6, 6, 5, 7};
    EXPECT_EQ(expected, indices);
    // Second element's first vertex: x 5.
    EXPECT_FLOAT_EQ(5.0f, *reinterpret_cast<const float*>(&vertices[4 * output.layout.stride]));
    UI::ReleaseCanvasBatchBuffers(output.batches);
}

TEST(CanvasRenderEntries, AlphaOfTheCanvasAndOfGroupsScalesVertexAlphaAndZeroDrawsNothing)
{
    struct Case
    {
        float canvasAlpha;
        float groupAlpha;
        int vertexAlpha; // -1: no batches
    } cases[] = {{1, 1, 255}, {0.5f, 1, 128}, {1, 0.5f, 128}, {0.5f, 0.5f, 64}, {0, 1, -1}, {1, 0, -1}};
    // The two alphas are multiplied and the byte is rounded: 0.5 * 255 = 127.5 gives 128, and 0.25
    // * 255 = 63.75 gives 64.
    for (const Case& c : cases)
    {
        Entries e;
        e.Add(1, 5, 7).inheritedAlpha = c.groupAlpha;
        UI::CanvasBatchOutput output;
        UI::BuildCanvasBatchOutput(output, e.entries.data(), e.entries.size(), Params(c.canvasAlpha),
                                   &AllMaterialsLoaded);
        if (c.vertexAlpha < 0)
        {
            EXPECT_TRUE(output.batches.runs.empty()) << c.canvasAlpha << " " << c.groupAlpha;
            EXPECT_EQ(1u, e.entries.size());
            continue;
        }
        std::vector<UInt16> indices;
        std::vector<UInt8> vertices = Write(output, indices);
        // Colour bytes follow the position.
        EXPECT_EQ(c.vertexAlpha, vertices[12 + 3]) << c.canvasAlpha << " " << c.groupAlpha;
        UI::ReleaseCanvasBatchBuffers(output.batches);
    }
}

TEST(CanvasRenderEntries, OverlappingDifferentTexturesTakeTheNextDepthAndUnloadedMaterialsAreLeftOut)
{
    Entries e;
    e.Add(1, 5, 8, 0);
    e.Add(1, 5, 7, 5);
    e.Add(1, 5, 8, 100); // apart: depth 0, joins the first
    e.Add(1, 99, 7, 200);
    UI::CanvasBatchOutput output;
    UI::BuildCanvasBatchOutput(output, e.entries.data(), e.entries.size(), Params(), &AllMaterialsLoaded);
    // The entry with material 99 makes no record, leaving three. Entry 1 overlaps entry 0 with
    // another texture and moves to depth 1, so entries 0 and 2 sort together ahead of it: 0, 2, 1.
    // That gives two sub-batches in the one run.
    ASSERT_EQ(3u, output.sorted.size());
    EXPECT_EQ(0u, output.sorted[0].listPosition);
    EXPECT_EQ(2u, output.sorted[1].listPosition);
    EXPECT_EQ(1u, output.sorted[2].listPosition);
    ASSERT_EQ(1u, output.batches.runs.size());
    EXPECT_EQ(2u, output.batches.runs[0].subBatchCount);
    UI::ReleaseCanvasBatchBuffers(output.batches);
}

TEST(CanvasRenderEntries, SubDrawsSplitAt65535VerticesAndAnOversizedElementIsLeftOut)
{
    Entries e;
    e.Add(7500, 5, 7); // 30000 vertices each
    e.Add(7500, 5, 7);
    e.Add(7500, 5, 7);
    e.Add(17500, 5, 7); // 70000: fits no sub-draw
    UI::CanvasBatchOutput output;
    UI::BuildCanvasBatchOutput(output, e.entries.data(), e.entries.size(), Params(), &AllMaterialsLoaded);
    ASSERT_EQ(1u, output.batches.runs.size());
    // Two elements make 60000 vertices and a third would make 90000, past the 65535 limit, so it
    // opens a second sub-batch at vertex 60000. The element of 70000 adds to neither.
    EXPECT_EQ(2u, output.batches.subBatchCount);
    EXPECT_EQ(60000u, output.batches.subBatches[0].vertexCount);
    EXPECT_EQ(60000u, output.batches.subBatches[1].firstVertex);
    EXPECT_EQ(30000u, output.batches.subBatches[1].vertexCount);
    std::vector<UInt16> indices;
    Write(output, indices);
    // The second sub-draw's indices start again at 0.
    EXPECT_EQ(0u, indices[output.batches.subBatches[1].firstElement]);
    UI::ReleaseCanvasBatchBuffers(output.batches);
}

TEST(CanvasRenderEntries, AtMostEightSubMeshesMakeRecordsAndPlaceholdersBreakBatches)
{
    Entries e;
    UI::CanvasRenderEntry& entry = e.Add(9, 5, 7);
    for (int s = 0; s < UI::kMaxCanvasSubMeshes; ++s)
    {
        entry.materials[s] = 5;
        // Offsets into the indices are in bytes, 6 * 2 = 12 for each sub-mesh, while vertices are
        // counted singly: sub-mesh 2 starts at byte 24 and vertex 8.
        entry.subMeshes[s].firstByte = s * 12;
        entry.subMeshes[s].indexCount = 6;
        entry.subMeshes[s].firstVertex = s * 4;
        entry.subMeshes[s].vertexCount = 4;
    }
    // Claims one sub-mesh more than the eight that make records. The totals below show the cut: 8
    // * 4 = 32 vertices, with the ninth record coming from the placeholder.
    entry.usedSubMeshCount = 9;
    e.entries.emplace_back();
    e.entries.back().placeholder = true;
    std::vector<UI::CanvasDrawItem> records;
    UI::CanvasRecordTotals totals;
    UI::CollectCanvasSortRecords(e.entries.data(), e.entries.size(), true, &AllMaterialsLoaded, records, totals);
    ASSERT_EQ(9u, records.size());
    EXPECT_EQ(32u, totals.vertexCount);
    EXPECT_TRUE(records[8].isBreak);
    // The placeholder is the second entry yet has position 8, so positions count records and not
    // entries.
    EXPECT_EQ(8u, records[8].listPosition);
}

TEST(CanvasRenderEntries, GeometryNeverPassesItsBuffers)
{
    Entries e;
    e.Add(1, 5, 7, 0);
    e.Add(2, 5, 7, 5);
    UI::CanvasBatchOutput output;
    UI::BuildCanvasBatchOutput(output, e.entries.data(), e.entries.size(), Params(), &AllMaterialsLoaded);
    const UI::CanvasVertexLayout& layout = output.layout;
    // Sized before the second element grew: room for 6 vertices, 12 indices.
    std::vector<UInt8> vertices(6 * layout.stride + 1, 0xAB);
    // The spare byte and spare index are left out of the sizes passed below, so a changed fill
    // value reveals a write past the end.
    std::vector<UInt16> indices(13, 0xABAB);
    const UInt32 written = UI::WriteCanvasGeometry(output.instructions.data(), output.instructions.size(), layout,
                                                   false, vertices.data(), 6 * layout.stride, indices.data(), 24);
    // The first element's 4 vertices fit. The second needs 8 more, 12 in all against room for 6,
    // so it is left out whole instead of being cut off.
    EXPECT_EQ(4u, written);
    EXPECT_EQ(0xAB, vertices.back());
    EXPECT_EQ(0xABAB, indices.back());
    UI::ReleaseCanvasBatchBuffers(output.batches);
}

TEST(CanvasRenderEntries, VertexLayoutFollowsTheChannelFlags)
{
    // Each flag adds its own bytes and channel bits to the 24 bytes of flags 0. Flag 8 adds 12
    // bytes and bit 0x2, and flag 1 adds 8 bytes and bit 0x10. For 25 = 1 + 8 + 16 the stride is
    // 24 + 8 + 12 + 16 = 60.
    struct Case
    {
        int flags;
        UInt32 stride;
        UInt32 channels;
    } cases[] = {{0, 24, 0xD}, {8, 36, 0xF}, {1, 32, 0x1D}, {25, 60, 0x9F}, {31, 76, 0xFF}};
    for (const Case& c : cases)
    {
        const UI::CanvasVertexLayout layout = UI::GetCanvasVertexLayout(c.flags);
        EXPECT_EQ(c.stride, layout.stride) << c.flags;
        EXPECT_EQ(c.channels, layout.channels) << c.flags;
    }
}
} // namespace canvas_render_entry_tests
