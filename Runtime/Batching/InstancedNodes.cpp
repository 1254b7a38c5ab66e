/*
 * Splits a run of render nodes into instanced draws and fills the per-instance arrays those draws
 * read. SplitInstancedRun first cuts the run into blocks of at most layout.maxInstances items, and
 * cuts blocks into draws where mesh, sub-mesh or, for probe-lit nodes, lightmap changes.
 * DrawSplitRun then walks the draws in order: at a block start it builds and binds one sheet for
 * the whole block through FillInstanceValues, and before each draw it sets the base instance that
 * tells the draw where its items begin in that sheet. The two public draw functions differ only in
 * whether lightmap changes split.
 */
#include "Runtime/Batching/InstancedNodes.h"

#include <algorithm>
#include <cstring>

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"

namespace instanced_nodes
{
UInt8* ElementAt(ShaderPropertySheet& sheet, int position, int element, int bytes)
{
    // Arrays are tightly packed, so element 3 of a matrix array starts 3 * 64 = 192 bytes in. The
    // sheet hands out a read-only pointer, hence the cast; the caller must keep element inside the
    // array size the sheet was made with.
    return const_cast<UInt8*>(sheet.GetValueAt(position)) + size_t(element) * size_t(bytes);
}
} // namespace instanced_nodes

void FillInstanceValues(const InstancingLayout& layout, ShaderPropertySheet& sheet, int first, const RenderNode* nodes,
                        const RenderNodeItem* items, int n)
{
    const InstancingPropertyNames& names = GetInstancingPropertyNames();
    // Looked up once for the whole fill; negative when the sheet has no such array, and then no
    // inverse is written beside the world matrix.
    const int worldToObjectPosition = sheet.FindPropertyIndex(names.worldToObject, kShaderPropMatrix);
    for (int type = kShaderPropFloat; type <= kShaderPropMatrix; ++type)
    {
        // Bytes per element: one float, four floats or sixteen floats.
        const int bytes = type == kShaderPropFloat ? 4 : type == kShaderPropVector ? 16 : 64;
        for (int p = sheet.GetRangeBegin(type); p < sheet.GetRangeEnd(type); ++p)
        {
            const SInt32 name = sheet.GetName(p);
            for (int i = 0; i < n; ++i)
            {
                const RenderNode& node = nodes[items[i].nodeIndex];
                UInt8* out = instanced_nodes::ElementAt(sheet, p, first + i, bytes);
                if (name == names.lodFade.index)
                {
                    const float f = QuantizeLODFade(node.lodFade);
                    std::memcpy(out, &f, 4);
                }
                else if (name == names.spriteColor.index)
                    std::memcpy(out, node.spriteColor, 16);
                else if (name == names.spriteFlip.index)
                {
                    // Maps a flip of 0 to a scale of 1 and a flip of 1 to -1.
                    const float flip[4] = {1.0f - 2.0f * node.flipX, 1.0f - 2.0f * node.flipY, 0, 0};
                    std::memcpy(out, flip, 16);
                }
                else if (name == names.objectToWorld.index)
                {
                    std::memcpy(out, node.worldMatrix.m_Data, 64);
                    // The inverse is written together with the world matrix, into the other array
                    // at the same element.
                    if (worldToObjectPosition >= 0)
                    {
                        Matrix4x4f inverse;
                        node.worldMatrix.InvertAffine(inverse);
                        std::memcpy(instanced_nodes::ElementAt(sheet, worldToObjectPosition, first + i, 64),
                                    inverse.m_Data, 64);
                    }
                }
                else if (name == names.worldToObject.index)
                {
                    // When the layout uses the world matrix, the branch above has already written
                    // this element; computing it here too would invert the same matrix twice.
                    if (!layout.usesObjectToWorld)
                    {
                        Matrix4x4f inverse;
                        node.worldMatrix.InvertAffine(inverse);
                        std::memcpy(out, inverse.m_Data, 64);
                    }
                }
                else
                {
                    // The range's first node decides where values come from.
                    const ShaderPropertySheet* own = nodes[items[0].nodeIndex].customProperties;
                    FastPropertyName key;
                    key.index = name;
                    // The index found in the first node's sheet is reused for the other nodes of
                    // the range. This holds only if their sheets have the same property layout,
                    // which is why DrawSplitRun starts a new range when customPropertiesHashes[1]
                    // changes. A property that neither the node nor the defaults supply is filled
                    // with zeros.
                    int at = own != nullptr ? own->FindPropertyIndex(key, type) : -1;
                    const ShaderPropertySheet* from = at >= 0 ? node.customProperties : layout.defaults;
                    if (at < 0 && layout.defaults != nullptr)
                        at = layout.defaults->FindPropertyIndex(key, type);
                    if (at >= 0 && from != nullptr)
                        std::memcpy(out, from->GetValueAt(at), size_t(bytes));
                    else
                        std::memset(out, 0, size_t(bytes));
                }
            }
        }
    }
}

namespace instanced_nodes
{
// Lightmap index and scale-offset (squared distance within 1e-10) as the
// probe-lit draw loop compares them.
bool SameLightmap(const RenderNode& a, const RenderNode& b)
{
    if (a.lightmapIndex[0] != b.lightmapIndex[0])
        return false;
    float distance = 0.0f;
    for (int c = 0; c < 4; ++c)
    {
        const float d = a.lightmapST[0][c] - b.lightmapST[0][c];
        distance += d * d;
    }
    return distance <= 1e-10f;
}
} // namespace instanced_nodes

std::vector<InstancedDraw> SplitInstancedRun(const InstancingLayout& layout, const RenderNode* nodes,
                                             const RenderNodeItem* items, int count, bool lightProbes)
{
    std::vector<InstancedDraw> draws;
    if (count <= 0 || layout.maxInstances <= 0)
        return draws;
    // The first item opens the first block, so every returned list begins with a draw that makes a
    // sheet.
    draws.push_back({0, 1, 0, true});
    int inBlock = 1;
    for (int i = 1; i < count; ++i)
    {
        InstancedDraw& current = draws.back();
        const RenderNode& first = nodes[items[current.firstItem].nodeIndex];
        const RenderNode& node = nodes[items[i].nodeIndex];
        // The full block is tested before the key change, because a new block also starts a new
        // draw. With maxInstances 4 and six items whose mesh changes at item 3, the draws are
        // items 0-2 from instance 0, item 3 from instance 3, and items 4-5 from instance 0 of a
        // new block.
        if (inBlock == layout.maxInstances)
        {
            draws.push_back({i, 1, 0, true});
            inBlock = 1;
        }
        else if (node.batchKey != first.batchKey || items[i].subMesh != items[current.firstItem].subMesh ||
                 (lightProbes && !instanced_nodes::SameLightmap(node, first)))
        {
            // Same block, so the sheet stays and the draw begins at the next free instance number.
            draws.push_back({i, 1, inBlock, false});
            ++inBlock;
        }
        else
        {
            ++current.count;
            ++inBlock;
        }
    }
    return draws;
}

namespace instanced_nodes
{
void DrawSplitRun(const InstancingLayout& layout, const RenderNode* nodes, const RenderNodeItem* items, int count,
                  InstancedDrawCallback drawMesh, void* user, bool lightProbes)
{
    const std::vector<InstancedDraw> draws = SplitInstancedRun(layout, nodes, items, count, lightProbes);
    if (draws.empty())
        return;
    GfxDevice& device = GetGfxDevice();
    // Set once from the first node, so the nodes of a run have to agree on whether their scale
    // mirrors.
    device.SetNegativeScale(HasOddNegativeScale(nodes[items[0].nodeIndex]));
    ShaderPropertySheet* base = new ShaderPropertySheet(kMemTempJobAlloc);
    for (const InstancedDraw& draw : draws)
    {
        if (draw.startsBlock)
        {
            // Covers the whole block, not just this draw, since later draws of the block read the
            // same sheet. With six items and a limit of four, the second block gets min(4, 6 - 4)
            // = 2 elements.
            const int n = std::min(layout.maxInstances, count - draw.firstItem);
            ShaderPropertySheet* sheet = layout.CreateInstanceSheet(n);
            // Fill ranges: a new range at a change of property layout or
            // lighting.
            int start = 0;
            for (int i = 1; i <= n; ++i)
            {
                const RenderNode& a = nodes[items[draw.firstItem + start].nodeIndex];
                // The step i == n closes the last range; it is tested first so that no item past
                // the block is read.
                const bool end = i == n ||
                                 nodes[items[draw.firstItem + i].nodeIndex].customPropertiesHashes[1] !=
                                     a.customPropertiesHashes[1] ||
                                 nodes[items[draw.firstItem + i].nodeIndex].lightingKey != a.lightingKey;
                if (end)
                {
                    FillInstanceValues(layout, *sheet, start, nodes, items + draw.firstItem + start, i - start);
                    start = i;
                }
            }
            // One sheet per block: our reference is dropped right after the call, and later draws
            // of the block rely on the values set here.
            device.SetShaderPropertiesCopied(sheet);
            ThreadSharedObject::Release(sheet);
        }
        // The half keeps a truncating conversion on the intended number: instance 3 is passed as
        // 3.5, which truncates to 3 even after a small rounding error.
        base->SetFloat(GetInstancingPropertyNames().baseInstance, float(draw.firstInstance) + 0.5f, 0);
        device.SetShaderPropertiesShared(base);
        drawMesh(user, nodes[items[draw.firstItem].nodeIndex], items[draw.firstItem].subMesh, draw.count);
    }
    // The base sheet is rewritten for each draw and set as shared, so it is released only after
    // the last one.
    ThreadSharedObject::Release(base);
}
} // namespace instanced_nodes

void DrawInstancedNodes(const InstancingLayout& layout, const RenderNode* nodes, const RenderNodeItem* items, int count,
                        InstancedDrawCallback drawMesh, void* user)
{
    instanced_nodes::DrawSplitRun(layout, nodes, items, count, drawMesh, user, false);
}

void DrawInstancedNodesWithLightProbes(const InstancingLayout& layout, const RenderNode* nodes,
                                       const RenderNodeItem* items, int count, InstancedDrawCallback drawMesh,
                                       void* user)
{
    instanced_nodes::DrawSplitRun(layout, nodes, items, count, drawMesh, user, true);
}
