/*
 * Reduces sets of scene node indices to the ones a camera draws or a light's shadow pass needs.
 * Two functions fill a list from a node range; the filters then compact an existing list in place,
 * so they can be chained and each stage sees only the survivors of the one before. Nodes and
 * bounds are parallel arrays addressed by the same index. The shadow-caster filters share one
 * candidate test and add the light's own shape to it. The remaining functions merge bounds, test
 * the shadow distance and derive a light's bake type.
 */
#include "Runtime/Camera/SceneCulling.h"

#include <algorithm>

#include "Runtime/Camera/BaseRenderer.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Geometry/Intersection.h"
#include "Runtime/core/modules/IExternalCulling.h"

namespace SceneCulling_cpp
{
float SqrDistance(const Vector3f& a, const Vector3f& b)
{
    // The result stays squared so callers compare it with distance * distance and need no square
    // root.
    const Vector3f d = a - b;
    return Dot(d, d);
}

// Compacts the list to the indices the test keeps.
template <class Test> void FilterList(IndexList& list, Test test)
{
    // kept never passes k, so a write lands only on a slot that was already read. With {4, 7, 9}
    // and 7 rejected, the list becomes {4, 9} with size 2.
    int kept = 0;
    for (int k = 0; k < list.size; ++k)
    {
        const int i = list.indices[k];
        if (test(i))
            list.indices[kept++] = i;
    }
    list.size = kept;
}

bool IsShadowsOnly(const SceneNode& node)
{
    return GetNodeShadowCastingMode(node) == kShadowCastingShadowsOnly;
}
} // namespace SceneCulling_cpp

bool IsNodeLayerAndLODVisible(const SceneNode& node, const CullingParameters& params)
{
    // Only the low five bits of the layer count, which keeps the shift inside the 32-bit mask;
    // layer 3 tests bit value 8.
    if ((params.cullingMask & (1u << (node.layer & 31))) == 0 || node.renderer == nullptr ||
        (node.flags & kSceneNodeNeverVisible) != 0)
        return false;
    // Index 0 stands for no LOD group, so such a node needs no selection results.
    const UInt32 lodIndex = node.flags & kSceneNodeLODIndexMask;
    if (lodIndex == 0)
        return true;
    // The comparisons below are unsigned. A negative group count is raised to 0 before its cast,
    // as it would otherwise become a huge limit.
    const UInt32 provider = node.lodProvider;
    // A node under a LOD group the results know nothing about (no results
    // from its provider, or a group past the provider's count) is not drawn.
    if (params.lodSelection == nullptr || params.lodSelectionGroupCounts == nullptr ||
        provider >= UInt32(params.lodSelectionCount) || params.lodSelection[provider] == nullptr ||
        lodIndex >= UInt32(std::max(params.lodSelectionGroupCounts[provider], 0)))
        return false;
    // Both sides are bit sets, so one shared level is enough: a node with mask 6 is drawn when the
    // group's selection is 2.
    return (params.lodSelection[provider][lodIndex] & node.lodMask) != 0;
}

bool IsWithinLayerCullDistance(const SceneNode& node, const AABB& bounds, const CullingParameters& params)
{
    // Spherical mode reads this value as a length from the camera, planar mode as the constant
    // term of a plane.
    const float distance = params.layerCullDistances[node.layer & 31];
    switch (params.layerCullMode)
    {
    case kLayerCullSpherical:
        // Zero means no limit here; without this exit the layer would vanish except at the
        // camera's exact position.
        if (distance == 0.0f)
            return true;
        // Only the box centre is measured, so a large box is dropped once its centre is too far,
        // even if its near side is closer. The limit itself is kept.
        return SceneCulling_cpp::SqrDistance(params.position, bounds.m_Center) <= distance * distance;
    case kLayerCullPlanar:
    {
        // Borrows the direction of the camera's far plane and moves it to the layer's own
        // distance.
        const Plane farPlane(params.cullingPlanes[kCullingFarPlane].normal, distance);
        return AABBInPlanes(bounds, &farPlane, 1);
    }
    default:
        return true;
    }
}

void CullNodeRangeVisible(const CullingParameters& params, const SceneNode* nodes, int first, int end, IndexList& list)
{
    // Writing starts at slot 0 and earlier contents are lost, so the array needs room for up to
    // end - first indices.
    int count = 0;
    for (int i = first; i < end; ++i)
        if (IsNodeLayerAndLODVisible(nodes[i], params) && !SceneCulling_cpp::IsShadowsOnly(nodes[i]))
            list.indices[count++] = i;
    list.size = count;
}

// Tests the planes alone; layer, LOD and shadow mode have to be checked by another stage.
void CullNodeRangeByPlanes(IndexList& list, const CullingParameters& params, const AABB* bounds, int first, int end)
{
    // Four planes go in one pack and the count is rounded up: six planes take (6 + 3) / 4 = 2
    // packs.
    PackedPlanes packed[(kMaxCullingPlanes + 3) / 4];
    const int packedCount = PackPlanes(params.cullingPlanes, params.cullingPlaneCount, packed);
    int count = 0;
    for (int i = first; i < end; ++i)
        if (AABBInPackedPlanes(bounds[i], packed, packedCount))
            list.indices[count++] = i;
    list.size = count;
}

void CullNodeListByPlanes(const CullingParameters& params, const AABB* bounds, IndexList& list)
{
    PackedPlanes packed[(kMaxCullingPlanes + 3) / 4];
    const int packedCount = PackPlanes(params.cullingPlanes, params.cullingPlaneCount, packed);
    SceneCulling_cpp::FilterList(list, [&](int i) { return AABBInPackedPlanes(bounds[i], packed, packedCount); });
}

void CullNodeListByExternal(IExternalCulling* module, const SceneNode* nodes, const AABB* bounds, IndexList& list)
{
    // Without a module the list stays as it is, so everything counts as visible.
    if (module == nullptr || list.size == 0)
        return;
    const int kept = module->CullNodeList(nodes, bounds, list.indices, list.size);
    // The returned count is clamped so the list can't grow past its valid entries: for a list of
    // 5, -1 gives 0 and 9 gives 5.
    list.size = kept < 0 ? 0 : (kept < list.size ? kept : list.size);
}

void CullNodeListByDistance(const CullingParameters& params, const SceneNode* nodes, const AABB* bounds,
                            IndexList& list)
{
    SceneCulling_cpp::FilterList(list, [&](int i) { return IsWithinLayerCullDistance(nodes[i], bounds[i], params); });
}

void CullNodeListByLayerLODAndDistance(const CullingParameters& params, const SceneNode* nodes, const AABB* bounds,
                                       IndexList& list)
{
    SceneCulling_cpp::FilterList(list,
                                 [&](int i)
                                 {
                                     // The layer and LOD test comes first, so nodes it rejects
                                     // skip the distance test.
                                     return IsNodeLayerAndLODVisible(nodes[i], params) &&
                                            IsWithinLayerCullDistance(nodes[i], bounds[i], params) &&
                                            !SceneCulling_cpp::IsShadowsOnly(nodes[i]);
                                 });
}

void CullNodeListByLayerLODDistanceAny(const CullingParameters& params, const SceneNode* nodes, const AABB* bounds,
                                       IndexList& list)
{
    SceneCulling_cpp::FilterList(list,
                                 [&](int i) {
                                     // Unlike the filter above, this one keeps shadows-only nodes.
                                     return IsNodeLayerAndLODVisible(nodes[i], params) &&
                                            IsWithinLayerCullDistance(nodes[i], bounds[i], params);
                                 });
}

bool IsShadowCasterCandidate(const ShadowCasterCullParameters& params, const SceneNode& node, const AABB& bounds)
{
    // Two-sided and shadows-only nodes go on as casters; only the off mode is rejected.
    if (GetNodeShadowCastingMode(node) == kShadowCastingOff)
        return false;
    // A lightmap index of -1 means the renderer has no lightmap, so it still casts.
    if (params.skipLightmapped && node.renderer != nullptr && node.renderer->GetLightmapIndex(0) != -1)
        return false;
    if ((params.lightCullingMask & (1u << (node.layer & 31))) == 0)
        return false;
    // The caller must set cullData, which is null by default.
    const ShadowCullData& cull = *params.cullData;
    const float distance = cull.layerCullDistances[node.layer & 31];
    // Zero means no limit in both modes here, whereas the camera's test gives it that meaning only
    // in spherical mode.
    if (distance == 0.0f)
        return true;
    if (cull.layerCullSpherical)
        return SceneCulling_cpp::SqrDistance(cull.cameraPosition, bounds.m_Center) <= distance * distance;
    // The layer distance counts from layerCullPlaneBase: a base of 5 and a distance of 20 give a
    // plane constant of 25.
    const Plane farPlane(cull.shadowCullPlanes[kCullingFarPlane].normal, distance + cull.layerCullPlaneBase);
    return AABBInPlanes(bounds, &farPlane, 1);
}

void CullCasterList(IndexList& list, const SceneNode* nodes, const AABB* bounds,
                    const ShadowCasterCullParameters& params)
{
    SceneCulling_cpp::FilterList(list, [&](int i) { return IsShadowCasterCandidate(params, nodes[i], bounds[i]); });
}

void CullCasterListBySphere(IndexList& list, const SceneNode* nodes, const AABB* bounds,
                            const ShadowCasterCullParameters& params)
{
    SceneCulling_cpp::FilterList(list,
                                 [&](int i) {
                                     return IsShadowCasterCandidate(params, nodes[i], bounds[i]) &&
                                            SphereAABBOverlap(bounds[i], params.lightSphere);
                                 });
}

void CullCasterListBySpotFrustum(IndexList& list, const SceneNode* nodes, const AABB* bounds,
                                 const ShadowCasterCullParameters& params)
{
    SceneCulling_cpp::FilterList(
        list,
        [&](int i)
        {
            // The world-space box is tried first, so the matrix product below is spent only on
            // nodes that pass.
            if (!IsShadowCasterCandidate(params, nodes[i], bounds[i]) || !AABBInSixPlanes(bounds[i], params.spotPlanes))
                return false;
            // Without a renderer there is no local box to refine with, so the world-space result
            // stands.
            const BaseRenderer* renderer = nodes[i].renderer;
            if (renderer == nullptr)
                return true;
            // In the renderer's own space the box is tight.
            Plane localPlanes[6];
            // The product maps local space to clip space, so its planes come out in local space
            // and fit m_LocalAABB directly.
            ExtractProjectionPlanes(params.spotViewProjection * renderer->m_WorldMatrix, localPlanes);
            return AABBInSixPlanes(renderer->m_LocalAABB, localPlanes);
        });
}

MinMaxBounds BoundsOfNodeList(const AABB* bounds, const IndexList& list)
{
    MinMaxBounds result;
    for (int k = 0; k < list.size; ++k)
    {
        const AABB& box = bounds[list.indices[k]];
        // The two extreme corners are enough to enclose an axis-aligned box.
        result.Encapsulate(box.GetMin());
        result.Encapsulate(box.GetMax());
    }
    return result;
}

void UnionBoundsList(const MinMaxBounds* boundsList, int count, MinMaxBounds* inOut)
{
    if (inOut == nullptr)
        return;
    // Grows what inOut already holds, so a caller who wants only the list's union must pass an
    // empty box.
    for (int i = 0; i < count; ++i)
    {
        inOut->Encapsulate(boundsList[i].min);
        inOut->Encapsulate(boundsList[i].max);
    }
}

bool IsWithinShadowDistance(const ShadowCullData& cullData, const AABB& bounds)
{
    if (cullData.useSphereCulling)
    {
        // A centre inside the sphere settles it early. With radius 10, a centre 12 away fails here
        // (144 against 100), but its box may still reach the sphere in the test below.
        if (SceneCulling_cpp::SqrDistance(bounds.m_Center, cullData.shadowCullCenter) < cullData.shadowCullSquareRadius)
            return true;
        return SphereAABBOverlap(bounds, Sphere(cullData.shadowCullCenter, cullData.shadowCullRadius));
    }
    return AABBInPlanes(bounds, &cullData.shadowCullPlanes[kCullingFarPlane], 1);
}

int GetLightmapBakeType(int lightType, UInt32 lightmappingMask)
{
    if (lightType == kLightTypeAreaForCulling)
        return kLightmapBakeBaked;
    // The bits are tested in the order 1, 2, 4 and the first match wins: mask 6 gives baked, mask
    // 8 falls through to realtime, and the default 0x10001 is realtime through bit 1.
    const UInt32 mask = lightmappingMask == 0 ? 0x10001u : lightmappingMask;
    if ((mask & 1) != 0)
        return kLightmapBakeRealtime;
    if ((mask & 2) != 0)
        return kLightmapBakeBaked;
    if ((mask & 4) != 0)
        return kLightmapBakeMixed;
    return kLightmapBakeRealtime;
}

bool LightSkipsLightmappedCasters(int lightType, UInt32 lightmappingMask, int occlusionMaskChannel, bool shadowmaskMode)
{
    // An assigned channel in shadowmask mode decides alone, even for a light whose bake type is
    // realtime.
    if (shadowmaskMode && occlusionMaskChannel != -1)
        return true;
    // Mixed lights skip lightmapped casters just as baked ones do.
    return GetLightmapBakeType(lightType, lightmappingMask) != kLightmapBakeRealtime;
}
