#pragma once

#include <vector>

#include "Runtime/Camera/RenderNode.h"
#include "Runtime/GfxDevice/GpuInstancing.h"

// Instanced drawing of runs of render nodes that share mesh and material,
// over a shader pass's instancing layout.

// Writes elements first .. first + n - 1 of every array of the sheet from the
// nodes of items[0 .. n - 1].
void FillInstanceValues(const InstancingLayout& layout, ShaderPropertySheet& sheet, int first, const RenderNode* nodes,
                        const RenderNodeItem* items, int n);

// One draw of a run: items [firstItem, firstItem + count), instance numbers
// from firstInstance inside their block; startsBlock when the block's
// instance sheet is made before it.
struct InstancedDraw
{
    int firstItem;
    int count;
    int firstInstance;
    bool startsBlock;
};

// Splits a run: a draw ends at a change of mesh or sub-mesh or a full block;
// for nodes lit by light probes also at a change of lightmap index or
// lightmap scale-offset.
std::vector<InstancedDraw> SplitInstancedRun(const InstancingLayout& layout, const RenderNode* nodes,
                                             const RenderNodeItem* items, int count, bool lightProbes = false);

// Draws the split run on the current device; drawMesh is called per draw
// with the node of its first item, its sub-mesh and instance count, after the
// instance values and base instance are set.
typedef void (*InstancedDrawCallback)(void* user, const RenderNode& node, int subMesh, int instanceCount);
void DrawInstancedNodes(const InstancingLayout& layout, const RenderNode* nodes, const RenderNodeItem* items, int count,
                        InstancedDrawCallback drawMesh, void* user);
// The same for nodes whose lighting needs probe data: draws also split at
// lightmap changes, and drawMesh (which fetches the draw buffers with the
// probe-occlusion streams) runs before every draw.
void DrawInstancedNodesWithLightProbes(const InstancingLayout& layout, const RenderNode* nodes,
                                       const RenderNodeItem* items, int count, InstancedDrawCallback drawMesh,
                                       void* user);
