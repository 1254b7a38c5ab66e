#pragma once

#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/CullingParameters.h"
#include "Runtime/Camera/LODGroupManager.h"
#include "Runtime/Camera/SceneCulling.h"

namespace culling_lod
{
// Whether a cull over these LOD results (every layer drawn) keeps the node:
// the camera culling's own node test, with the selection arrays culling
// takes from the results.
inline bool CullingKeeps(const SceneNode& node, const LODDataArrays* arrays, int providerCount)
{
    const UInt8* selection[CullResults::kMaxLODProviders] = {};
    SInt32 groupCounts[CullResults::kMaxLODProviders] = {};
    for (int i = 0; i < providerCount && i < CullResults::kMaxLODProviders; ++i)
    {
        selection[i] = arrays[i].masks;
        groupCounts[i] = arrays[i].count;
    }
    CullingParameters parameters;
    parameters.cullingMask = ~0u;
    parameters.lodSelection = selection;
    parameters.lodSelectionGroupCounts = groupCounts;
    parameters.lodSelectionCount = providerCount;
    return IsNodeLayerAndLODVisible(node, parameters);
}
} // namespace culling_lod
