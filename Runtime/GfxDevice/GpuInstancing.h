#pragma once

#include <utility>
#include <vector>

#include "Runtime/Camera/RenderNode.h"
#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/Shaders/FastPropertyName.h"

class ShaderPropertySheet;

// Instanced drawing of runs of render nodes that share mesh and material:
// per-instance values go into array properties that the shader reads through
// its instancing constant buffers, indexed by instance id plus the base in
// "dazaz_BaseInstanceID".
struct InstancingLayout
{
    enum Kind
    {
        kOrdinary = 0,
        kFloat = 1,
        kVector = 2,
        kMatrix = 3
    };

    // From the parameter tables of the six stage programs (null: none).
    void Build(const GpuProgramParameters* const programs[6]);
    void Reset();
    // Every property of the sheet holds one element and none is mapped as
    // ordinary or as another kind.
    bool IsSheetCompatible(const ShaderPropertySheet& sheet) const;
    // A counted sheet with one n-element array per per-instance property
    // (release with ThreadSharedObject::Release).
    ShaderPropertySheet* CreateInstanceSheet(int n) const;
    // Writes elements first .. first + n - 1 of every array of the sheet from
    // the nodes of items[0 .. n - 1].
    void FillInstanceValues(ShaderPropertySheet& sheet, int first, const RenderNode* nodes, const RenderNodeItem* items,
                            int n) const;
    int FindKind(SInt32 name) const;

    int maxInstances = 0;
    bool usesObjectToWorld = false, usesWorldToObject = false, usesLODFade = false, usesSpriteFlip = false,
         usesSpriteColor = false;
    const ShaderPropertySheet* defaults = nullptr;
    std::vector<std::pair<SInt32, int>> properties;
    int perInstanceCount = 0;
    int bytesPerInstance = 0;
};

// LOD fade as the shader reads it: -f for f <= 0, else f in sixteen steps
// (0.9375 at most).
float QuantizeLODFade(float fade);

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

// Instance counts of the draws of m instances with k per draw (k >= 1).
std::vector<int> SplitInstanceGroups(int instances, int maxPerDraw);
