#pragma once

#include "Runtime/Camera/CullingParameters.h"
#include "Runtime/Camera/RendererScene.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Geometry/Sphere.h"

class IExternalCulling;

// Node indices that the list filters rewrite in place, keeping their order.
struct IndexList
{
    int* indices = nullptr;
    int size = 0;

    IndexList() = default;
    IndexList(int* i, int s) : indices(i), size(s) {}
};

// Fields of a scene node's words that the culling tests read.
enum SceneNodeCullingBits : UInt32
{
    kSceneNodeLODIndexMask = 0x0FFFFFFFu,
    kSceneNodeNeverVisible = 1u << 29,
    kSceneNodeShadowModeShift = 30,
};

// Shadow casting modes kept in the top two bits of a node's flags.
enum ShadowCastingMode : UInt32
{
    kShadowCastingOff = 0,
    kShadowCastingOn = 1,
    kShadowCastingTwoSided = 2,
    kShadowCastingShadowsOnly = 3,
};

inline UInt32 GetNodeShadowCastingMode(const SceneNode& node)
{
    return node.flags >> kSceneNodeShadowModeShift;
}

// The input of one light's shadow-caster cull.
struct ShadowCasterCullParameters
{
    const ShadowCullData* cullData = nullptr;
    bool skipLightmapped = false;
    UInt32 lightCullingMask = 0xFFFFFFFFu;
    // Point lights: the light's position and range.
    Sphere lightSphere;
    // Spot lights: the six planes of the spot frustum and its
    // view-projection matrix.
    Plane spotPlanes[6];
    Matrix4x4f spotViewProjection = Matrix4x4f::identity;
};

bool IsNodeLayerAndLODVisible(const SceneNode& node, const CullingParameters& params);
bool IsWithinLayerCullDistance(const SceneNode& node, const AABB& bounds, const CullingParameters& params);

// Appends to list (its size counted from 0) the indices first..end-1 that
// are layer/LOD visible and not shadows-only.
void CullNodeRangeVisible(const CullingParameters& params, const SceneNode* nodes, int first, int end, IndexList& list);
void CullNodeRangeByPlanes(IndexList& list, const CullingParameters& params, const AABB* bounds, int first, int end);
void CullNodeListByPlanes(const CullingParameters& params, const AABB* bounds, IndexList& list);
void CullNodeListByExternal(IExternalCulling* module, const SceneNode* nodes, const AABB* bounds, IndexList& list);
void CullNodeListByDistance(const CullingParameters& params, const SceneNode* nodes, const AABB* bounds,
                            IndexList& list);
void CullNodeListByLayerLODAndDistance(const CullingParameters& params, const SceneNode* nodes, const AABB* bounds,
                                       IndexList& list);
void CullNodeListByLayerLODDistanceAny(const CullingParameters& params, const SceneNode* nodes, const AABB* bounds,
                                       IndexList& list);

bool IsShadowCasterCandidate(const ShadowCasterCullParameters& params, const SceneNode& node, const AABB& bounds);
void CullCasterList(IndexList& list, const SceneNode* nodes, const AABB* bounds,
                    const ShadowCasterCullParameters& params);
void CullCasterListBySphere(IndexList& list, const SceneNode* nodes, const AABB* bounds,
                            const ShadowCasterCullParameters& params);
void CullCasterListBySpotFrustum(IndexList& list, const SceneNode* nodes, const AABB* bounds,
                                 const ShadowCasterCullParameters& params);

// The empty box for an empty list.
MinMaxBounds BoundsOfNodeList(const AABB* bounds, const IndexList& list);
void UnionBoundsList(const MinMaxBounds* boundsList, int count, MinMaxBounds* inOut);
bool IsWithinShadowDistance(const ShadowCullData& cullData, const AABB& bounds);

// Light bake types: 0 realtime, 1 mixed, 2 baked.
enum LightmapBakeType
{
    kLightmapBakeRealtime = 0,
    kLightmapBakeMixed = 1,
    kLightmapBakeBaked = 2,
};
const int kLightTypeAreaForCulling = 3;
// From a light's type and lightmapping mask (0 taken as 0x10001).
int GetLightmapBakeType(int lightType, UInt32 lightmappingMask);
bool LightSkipsLightmappedCasters(int lightType, UInt32 lightmappingMask, int occlusionMaskChannel,
                                  bool shadowmaskMode);
