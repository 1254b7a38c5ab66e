/*
 * Draws the listed terrains for a camera and owns the render data their cameras give up. For each
 * camera, RenderTerrainsForCamera selects the detail level of all terrains, links neighbouring
 * patch trees, evens out their levels and then creates the patch, detail and tree renderers. Tree
 * culling is a separate path: CollectTreeSceneNodes numbers the tree renderers and resets the
 * marks, SetCulledTreeNodes stores the cull's result, and the culling callback tells newly visible
 * renderers. Camera renderers dropped in the frame that used them wait in m_Retired until a later
 * frame. The rest answers queries about terrains and their data and edits lightmap indices.
 */
#include "Runtime/Terrain/TerrainManager.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <utility>
#include <vector>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/transform/Transform.h"
#include "Runtime/Camera/BaseRenderer.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/CullingParameters.h"
#include "Runtime/Camera/LODGroupManager.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Lighting/EnlightenSceneMapping.h"
#include "Runtime/Lighting/Light.h"
#include "Runtime/Lighting/LightProbes.h"
#include "Runtime/Lighting/LightmapSettings.h"
#include "Runtime/ShaderForm/Material.h"
#include "Runtime/Terrain/DetailPatchRenderer.h"
#include "Runtime/Terrain/QuadTreeNodeRenderer.h"
#include "Runtime/Terrain/SplatMaterialSet.h"
#include "Runtime/Terrain/Terrain.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Terrain/TerrainModule.h"
#include "Runtime/Terrain/TerrainPatchMeshes.h"
#include "Runtime/Terrain/TerrainPatchTree.h"
#include "Runtime/Terrain/TerrainTreeRenderer.h"
#include "Runtime/core/callbacks/GlobalCallbacks.h"
#include "Runtime/core/init/InitCleanupRegistry.h"
#include "Runtime/core/log/LogMessage.h"
#include "Runtime/core/log/LogMessageOnce.h"
#include "Runtime/core/modules/ModuleCallbacks.h"
#include "Runtime/math/Matrix4x4f.h"

namespace TerrainManager_cpp
{
// Set by InitializeTerrainManager and null again after CleanupTerrainManager, which deletes the
// object. GetTerrainManager may return a different manager, so the two are compared before the
// installed one is cleared.
TerrainManager* gManager = nullptr;

SInt32 RenderedFrameCount()
{
    TimeManager* time = GetTimeManager();
    // Without a time manager the frame reads 0. Renderers retired while it does are kept until the
    // count differs or all are freed.
    return time != nullptr ? time->GetRenderedFrameCount() : 0;
}

// The (first, count) range of the light probes baked for the terrain's
// trees, found by the terrain's hash in the scene's realtime GI mapping;
// (-1, 0) without baked tree probes, data or light probes.
std::pair<SInt32, SInt32> TreeLightProbeRange(const Terrain& terrain)
{
    const std::pair<SInt32, SInt32> none(-1, 0);
    if (!terrain.GetBakeLightProbesForTrees() || terrain.GetTerrainData() == nullptr)
        return none;
    const LightmapSettings* settings = GetLightmapSettings();
    // The cast gives null for an object of another type, which then counts as having no light
    // probes.
    const LightProbes* probes =
        settings != nullptr ? dynamic_cast<const LightProbes*>(settings->GetLightProbes()) : nullptr;
    if (probes == nullptr)
        return none;
    // The settings need no test of their own here: probes is not null only if settings was not
    // null.
    return probes->FindNonTetrahedralizedProbeSet(
        GetTerrainRendererInstanceHash(settings->GetEnlightenSceneMapping(), terrain.GetInstanceID()));
}

// Shut-down destroys the scene objects with no camera left to render.
void FreeAllRetiredCameraRenderers()
{
    // Passes true because the frame test in FreeRetiredCameraRenderers would hold back what was
    // retired in the current frame.
    if (gManager != nullptr)
        gManager->FreeRetiredCameraRenderers(true);
}

// What DrawPatch needs for each patch, passed through CollectRenderers as an untyped pointer. It
// lives on the stack of DrawPatchTree and points to the caller's render context, so it is valid
// during that one call.
struct DrawContext
{
    const TerrainRenderContext* render;
    Matrix4x4f matrix;
    IntermediateRenderers* list;
};

// One renderer per pass material near, one with the base map far.
void DrawPatch(TerrainPatchTree& tree, TerrainPatch& patch, void* userData)
{
    const DrawContext& context = *static_cast<const DrawContext*>(userData);
    const TerrainRenderContext& render = *context.render;
    // With three pass materials a near patch gets three renderers and a far patch gets one. A near
    // patch with no pass materials gets none, as the loop does not run.
    const bool near = (patch.flags & TerrainPatch::kUseSplatMaterials) != 0;
    const int count = near ? render.passMaterialCount : 1;
    for (int i = 0; i < count; ++i)
    {
        const InstanceID material = near ? render.passMaterials[i] : render.baseMapMaterial;
        // A given list receives the new renderers; with null the overload without a list is used,
        // which is the path RenderTerrainsForCamera takes.
        if (context.list != nullptr)
            QuadTreeNodeRenderer::Create(tree, patch, context.matrix, material, render, *context.list);
        else
            QuadTreeNodeRenderer::Create(tree, patch, context.matrix, material, render);
    }
}

bool DrawsHeightmap(const Terrain& terrain)
{
    // The render flags and the terrain's own switch must both allow it. Each pass of
    // RenderTerrainsForCamera asks this again, so a terrain left out of level selection is also
    // left out of linking and drawing.
    return (terrain.GetRenderFlags() & kTerrainRenderHeightmap) != 0 && terrain.GetDrawHeightmap();
}

// The neighbour's tree when it draws its heightmap for this camera too.
TerrainPatchTree* NeighborTree(Terrain* neighbor, Camera& camera)
{
    if (neighbor == nullptr || !DrawsHeightmap(*neighbor))
        return nullptr;
    TerrainCameraRenderers* entry = neighbor->GetCameraRenderers(&camera, false);
    // A neighbour without an entry for this camera counts as no neighbour, and the edge is then
    // handled like an outer border.
    return entry != nullptr ? entry->patchTree : nullptr;
}

TerrainPatchTree* MatchingNeighbor(Terrain& terrain, TerrainPatchTree& tree, Terrain* neighbor, Camera& camera,
                                   const char* warning)
{
    TerrainPatchTree* other = NeighborTree(neighbor, camera);
    // Trees of different depth are not linked: the warning is logged and the result is the same
    // null as for no neighbour. The terrain's id ties the warning to the object.
    if (other != nullptr && other->GetLevelCount() != tree.GetLevelCount())
    {
        LogMessageOnce(warning, kLogModeScriptingWarning, terrain.GetInstanceID());
        return nullptr;
    }
    return other;
}

// Moves a lightmap index but leaves 0xFFFE and 0xFFFF as they are, since those two do not take
// part in renumbering. Index 3 with delta 5 becomes 8; 0xFFFF stays 0xFFFF. The sum is cut to 16
// bits.
UInt16 OffsetIndex(UInt16 index, int delta)
{
    return index < 0xFFFE ? UInt16(index + delta) : index;
}

// The patch renderers of one terrain's chosen cut.
void DrawHeightmap(Terrain& terrain, TerrainPatchTree& tree, Camera& camera)
{
    // The render context points into this array, so it has to live until DrawPatchTree below has
    // returned.
    InstanceID passes[SplatMaterialSet::kMaxPasses] = {};
    int passCount = 0;
    InstanceID baseMap = kInstanceIDNone;
    if (SplatMaterialSet* set = terrain.GetSplatMaterials())
    {
        passCount = set->GetPassMaterialCount();
        for (int i = 0; i < passCount; ++i)
            passes[i] = set->GetPassMaterial(i)->GetInstanceID();
        if (Material* material = set->GetBaseMapMaterial())
            baseMap = material->GetInstanceID();
    }
    GameObject& go = terrain.GetGameObject();
    Transform* transform = go.QueryComponent<Transform>();
    TerrainRenderContext context;
    context.camera = &camera;
    context.layer = int(go.GetLayer());
    context.castShadows = terrain.GetCastShadows();
    context.reflectionProbeUsage = terrain.GetReflectionProbeUsage();
    // The transform is the probe anchor when the reflection probe usage is 1 or more; with usage 0
    // or without a transform there is no anchor.
    context.probeAnchor =
        terrain.GetReflectionProbeUsage() >= 1 && transform != nullptr ? transform->GetInstanceID() : kInstanceIDNone;
    context.passMaterials = passes;
    context.passMaterialCount = passCount;
    context.baseMapMaterial = baseMap;
    TerrainManager::DrawPatchTree(tree, context, nullptr);
}

void InitializeModule()
{
    InitializeTerrainManager();
}

void CleanupModule()
{
    CleanupTerrainManager();
}

// Built during static initialization, this object hands the registry a function that hooks the
// manager's set-up and tear-down into the module callbacks. The manager itself is created later,
// when the initialize callback runs.
const InitCleanupRegistration kModuleRegistration(
    [](void*)
    {
        ModuleCallbacks* callbacks = GetModuleCallbacks();
        callbacks->unused.Register([] {});
        callbacks->initialize.Register(&InitializeModule);
        callbacks->cleanup.Register(&CleanupModule);
    },
    nullptr, 0);
} // namespace TerrainManager_cpp

void InitializeTerrainManager()
{
    using namespace TerrainManager_cpp;
    // A second call does nothing, so the manager is created and the shut-down hook registered once
    // per set-up.
    if (gManager != nullptr)
        return;
    gManager = RequireAllocation(NewWithLabel<TerrainManager>(kMemTerrain), "the terrain manager");
    SetTerrainManager(gManager);
    GetGlobalCallbacks().sceneObjectsDestroyed.Register(&FreeAllRetiredCameraRenderers);
}

void CleanupTerrainManager()
{
    using namespace TerrainManager_cpp;
    if (gManager == nullptr)
        return;
    // The hook goes first and the pointers last, so that neither the callback nor
    // GetTerrainManager can lead to the manager once it is deleted.
    GetGlobalCallbacks().sceneObjectsDestroyed.Unregister(&FreeAllRetiredCameraRenderers);
    // Clears the installed manager only if it is still this one; a different manager put in its
    // place stays.
    if (GetTerrainManager() == gManager)
        SetTerrainManager(nullptr);
    DeleteWithLabel(gManager, kMemTerrain);
    gManager = nullptr;
}

TerrainManager* GetInstalledTerrainManager()
{
    return TerrainManager_cpp::gManager;
}

// Leads the global callback to the manager passed as user data. The arrays that come with the
// event are ignored: the ones stored by SetCulledTreeNodes are used, because their indices belong
// to the tree nodes the marks were sized for.
void TerrainManager::OnSceneCulledCallback(void* manager, const int*, int, const int*, int)
{
    TerrainManager& self = *static_cast<TerrainManager*>(manager);
    self.OnSceneCulled(self.m_CulledVisible, self.m_CulledVisibleCount, self.m_CulledNodes, self.m_CulledNodeCount);
}

TerrainManager::TerrainManager() : m_NodeMarks(kMemTerrain)
{
    // The callback keeps this pointer, so the destructor has to unregister with the same function
    // and pointer.
    GetGlobalCallbacks().afterSceneCulling.Register(nullptr, &TerrainManager::OnSceneCulledCallback, this);
}

TerrainManager::~TerrainManager()
{
    GetGlobalCallbacks().afterSceneCulling.Unregister(&TerrainManager::OnSceneCulledCallback, this);
    // Frees the waiting renderers regardless of frame, since no later call on this manager could
    // do it.
    FreeRetiredCameraRenderers(true);
}

// Stores the pointers without copying the arrays, so both must stay valid until the culling
// callback has run. A null array or a negative count gives a count of 0, which makes the callback
// do nothing.
void TerrainManager::SetCulledTreeNodes(const int* visible, int visibleCount, const SceneNode* nodes, int nodeCount)
{
    m_CulledVisible = visible;
    m_CulledVisibleCount = visible != nullptr && nodes != nullptr ? std::max(visibleCount, 0) : 0;
    m_CulledNodes = nodes;
    m_CulledNodeCount = nodes != nullptr ? std::max(nodeCount, 0) : 0;
}

void TerrainManager::OnSceneCulled(const int* visible, int visibleCount, const SceneNode* nodes, int nodeCount)
{
    if (visible == nullptr || nodes == nullptr)
        return;
    // The marks were sized for the nodes collected for this cull.
    const int count = std::min(nodeCount, int(m_NodeMarks.size()));
    for (int i = 0; i < visibleCount; ++i)
    {
        const int index = visible[i];
        // Skips indices without a mark and nodes already reported, so a renderer's node is
        // announced once per collection. With six marks and visible indices {4, 4, 9}, node 4 is
        // told once, its repeat is skipped and 9 is out of range.
        if (index < 0 || index >= count || m_NodeMarks[size_t(index)] != 0)
            continue;
        m_NodeMarks[size_t(index)] = 1;
        if (BaseRenderer* renderer = nodes[index].renderer)
            renderer->RendererBecameVisible();
    }
}

void TerrainManager::Delete(const Retired& renderers)
{
    DeleteWithLabel(renderers.detailRenderer, kMemTerrain);
    DeleteWithLabel(renderers.treeRenderer, kMemTerrain);
    DeleteWithLabel(renderers.patchTree, kMemTerrain);
}

// Takes the three renderers away from the entry, which holds null pointers afterwards, and either
// deletes them or keeps them for a while. If the entry was used in this frame, renderers already
// handed to a cull may still refer to them. At frame 120, an entry last used in 120 is queued and
// one last used in 119 is deleted at once.
void TerrainManager::ReleaseCameraRenderers(TerrainCameraRenderers& entry, SInt32 now)
{
    const Retired renderers{entry.patchTree, entry.treeRenderer, entry.detailRenderer, now};
    entry.patchTree = nullptr;
    entry.treeRenderer = nullptr;
    entry.detailRenderer = nullptr;
    if (entry.lastUsedFrame == now)
        m_Retired.push_back(renderers);
    else
        Delete(renderers);
}

// Deletes the sets retired in another frame, or the whole queue when asked, and closes the gaps in
// place. The write position never passes the one being read, so no unread set is overwritten. At
// frame 8, retire frames {7, 8, 8} lose the first, the others move to slots 0 and 1, and the size
// becomes 2.
void TerrainManager::FreeRetiredCameraRenderers(bool all)
{
    const SInt32 now = TerrainManager_cpp::RenderedFrameCount();
    size_t kept = 0;
    for (const Retired& retired : m_Retired)
    {
        if (all || retired.frame != now)
            Delete(retired);
        else
            m_Retired[kept++] = retired;
    }
    m_Retired.resize(kept);
}

void* TerrainManager::GetHeightmapPhysicsShape(Heightmap& heightmap)
{
    return heightmap.GetPhysicsShape();
}

Vector3f TerrainManager::GetHeightmapSize(const Heightmap& heightmap)
{
    const Vector3f& scale = heightmap.GetScale();
    // The extent counts the gaps between samples, hence the minus one: 513 samples at a spacing of
    // 2 span 1024. The height is the y scale itself and does not depend on the sample count.
    return Vector3f((heightmap.GetWidth() - 1) * scale.x, scale.y, (heightmap.GetHeight() - 1) * scale.z);
}

// Gives the world height of the terrain below or above a point; the point's own y plays no part.
// On false, height is left as it was.
bool TerrainManager::SampleHeight(Object* object, const Vector3f& position, const Vector3f& worldPoint, float& height)
{
    if (object == nullptr || !object->Is<TerrainData>())
        return false;
    const Heightmap& heightmap = static_cast<TerrainData*>(object)->GetHeightmap();
    const Vector3f size = GetHeightmapSize(heightmap);
    // Turns the world position into a fraction of the terrain's extent: a terrain at x 100 and
    // 1000 wide gives 0.25 for a point at x 350. Both borders, 0 and 1, belong to the terrain.
    const float u = (worldPoint.x - position.x) / size.x;
    const float v = (worldPoint.z - position.z) / size.z;
    // Written so that NaN (an empty height field) fails as well.
    if (!(u >= 0.0f && u <= 1.0f && v >= 0.0f && v <= 1.0f))
        return false;
    height = position.y + heightmap.GetInterpolatedHeight(u, v);
    return true;
}

void TerrainManager::CreatePatchMeshes(TerrainData& data, const Vector3f& position, dynamic_array<Mesh*>& out)
{
    TerrainPatchMeshes::Create(data, position, out);
}

void TerrainManager::CollectPatchMeshes(TerrainData& data, const Vector3f& position,
                                        dynamic_array<SharedMeshData*>& out, const AABB& box)
{
    TerrainPatchMeshes::Collect(data, position, box, out);
}

void TerrainManager::SetLodParameters(TerrainPatchTree& tree, Camera& camera, int maxLOD, float pixelError,
                                      float splatDistance)
{
    const TerrainLodCamera lod = {camera.GetPosition(), camera.GetNear(), camera.GetFieldOfView(),
                                  camera.GetScreenViewportRect().height};
    SetLodParameters(tree, lod, maxLOD, pixelError, splatDistance);
}

void TerrainManager::SetLodParameters(TerrainPatchTree& tree, const TerrainLodCamera& camera, int maxLOD,
                                      float pixelError, float splatDistance)
{
    // Clamps the requested level to the range 0 to the tree's level count: with five levels, -1
    // becomes 0 and 9 becomes 5.
    const int stop = maxLOD < 0 ? 0 : (maxLOD < tree.GetLevelCount() ? maxLOD : tree.GetLevelCount());
    const float nearPlane = camera.nearPlane;
    // Half the field of view, from degrees to radians: 60 gives about 0.524, which is 30 degrees.
    const float halfFov = camera.fieldOfView * 0.5f / 360.0f * 2.0f * float(M_PI);
    // For a positive near plane the distance cancels out, leaving viewportHeight / (2 * pixelError
    // * |tan(halfFov)|). A 90 degree view, 1000 high, with a pixel error of 5 gives 100; a pixel
    // error of 10 gives 50, so a larger allowed error lowers the factor.
    const float errorFactor =
        nearPlane / std::fabs(nearPlane * std::tan(halfFov)) / ((pixelError + pixelError) / camera.viewportHeight);
    // Must come before SelectLOD, which works from the camera values stored here. The splat
    // distance is passed squared; FLT_MAX overflows to infinity, a limit no finite distance
    // exceeds.
    tree.SetCamera(camera.position, stop, errorFactor, splatDistance * splatDistance);
    if (TerrainPatch* root = tree.GetRoot())
        tree.SelectLOD(*root);
}

void TerrainManager::DrawPatchTree(TerrainPatchTree& tree, const TerrainRenderContext& context,
                                   IntermediateRenderers* list)
{
    using namespace TerrainManager_cpp;
    TerrainPatch* root = tree.GetRoot();
    if (root == nullptr)
        return;
    DrawContext draw;
    draw.render = &context;
    // The matrix holds a translation and nothing else, so rotation and scale of the terrain's
    // transform do not affect the patches.
    draw.matrix.SetTranslate(tree.GetPosition());
    draw.list = list;
    tree.CollectRenderers(*root, &DrawPatch, &draw);
}

void TerrainManager::RenderTerrainsForCamera(Camera& camera, const CullingParameters& parameters)
{
    using namespace TerrainManager_cpp;
    // A terrain that passed the checks of the first loop, with its renderers for this camera. The
    // later loops run over these pairs, so each pass is complete for all terrains before the next
    // begins.
    struct Drawn
    {
        Terrain* terrain;
        TerrainCameraRenderers* entry;
    };
    std::vector<Drawn> drawn;
    // The culls of earlier frames have drawn what they were handed.
    FreeRetiredCameraRenderers(false);

    for (Terrain* terrain : m_Terrains)
    {
        GameObject* go = terrain->GetGameObjectPtr();
        // A terrain without a game object, or on a layer outside the camera's mask, is left out
        // before any of its renderers are looked up.
        if (go == nullptr || (parameters.cullingMask & go->GetLayerMask()) == 0)
            continue;
        const Vector3f position = terrain->GetPosition();
        // The patch tree carries the terrain's position, so a moved terrain drops its camera
        // renderers. This happens before the entry is fetched below; a pointer taken earlier could
        // refer to what the flush released.
        if (!(position == terrain->GetCachedPosition()))
        {
            terrain->SetCachedPosition(position);
            terrain->FlushCameraRenderers();
        }
        terrain->CollectUnusedCameraRenderers();
        terrain->ApplyPendingChanges();
        TerrainCameraRenderers* entry = terrain->GetCameraRenderers(&camera, true);
        if (entry == nullptr)
            continue;
        TerrainData* data = terrain->GetTerrainData();
        const Vector3f size = GetHeightmapSize(data->GetHeightmap());
        // A height field with a single row or column of samples has no extent and nothing to draw.
        if (size.x == 0.0f || size.z == 0.0f)
            continue;
        if (drawn.capacity() == drawn.size())
            drawn.reserve(drawn.empty() ? 1 : drawn.size() * 2);
        drawn.push_back(Drawn{terrain, entry});
        // Brought up to date before the drawing loop, since far patches are drawn with the base
        // map.
        if (data->GetSplatDatabase().IsBaseMapDirty())
            data->GetSplatDatabase().RecalculateBasemap(false);
        if (DrawsHeightmap(*terrain))
        {
            // The comparison is for equality: when the heightmap is the sole thing rendered, the
            // splat materials are used at any distance. With other flags set as well, the
            // terrain's own distance applies.
            const float splatDistance =
                terrain->GetRenderFlags() == kTerrainRenderHeightmap ? FLT_MAX : terrain->GetSplatMapDistance();
            SetLodParameters(*entry->patchTree, camera, terrain->GetHeightmapMaximumLOD(),
                             terrain->GetHeightmapPixelError(), splatDistance);
        }
    }

    // Linking waits until the loop above has handled all terrains, so a neighbour later in the
    // list already has its tree and its selected levels.
    for (const Drawn& pair : drawn)
    {
        if (!DrawsHeightmap(*pair.terrain))
            continue;
        TerrainPatchTree& tree = *pair.entry->patchTree;
        Terrain& terrain = *pair.terrain;
        TerrainPatchTree* left =
            MatchingNeighbor(terrain, tree, terrain.GetLeftNeighbor(), camera,
                             "Left neighbor of the terrain has a different heightmap resolution. Stop neighboring.");
        TerrainPatchTree* top =
            MatchingNeighbor(terrain, tree, terrain.GetTopNeighbor(), camera,
                             "Top neighbor of the terrain has a different heightmap resolution. Stop neighboring.");
        TerrainPatchTree* right =
            MatchingNeighbor(terrain, tree, terrain.GetRightNeighbor(), camera,
                             "Right neighbor of the terrain has a different heightmap resolution. Stop neighboring.");
        TerrainPatchTree* bottom =
            MatchingNeighbor(terrain, tree, terrain.GetBottomNeighbor(), camera,
                             "Bottom neighbor of the terrain has a different heightmap resolution. Stop neighboring.");
        // The order here is left, right, top, bottom, which differs from the order of the lookups
        // above. A null leaves that side unlinked.
        tree.SetNeighbors(left, right, top, bottom);
    }

    // Needs the links of all terrains in place, because adjusting levels along a shared edge
    // depends on the tree on its other side. Drawing follows in a loop of its own, so the patches
    // are created from the final levels.
    for (const Drawn& pair : drawn)
        if (DrawsHeightmap(*pair.terrain))
            if (TerrainPatch* root = pair.entry->patchTree->GetRoot())
                pair.entry->patchTree->EnforceNeighborLevels(*root);

    for (const Drawn& pair : drawn)
    {
        Terrain& terrain = *pair.terrain;
        if (DrawsHeightmap(terrain))
            DrawHeightmap(terrain, *pair.entry->patchTree, camera);
        const int layer = int(terrain.GetGameObject().GetLayer());
        // Details need their render flag, the terrain's switch and a distance above 0.001; a
        // distance of 0 therefore turns them off. Trees below follow the same pattern with their
        // own flag and distance.
        if ((terrain.GetRenderFlags() & kTerrainRenderDetails) != 0 && terrain.GetDrawTreesAndFoliage() &&
            double(terrain.GetDetailObjectDistance()) > 0.001)
            pair.entry->detailRenderer->Render(camera, layer, terrain.GetFreeUnusedDetailPatches(),
                                               terrain.GetDetailObjectDistance(), terrain.GetDetailObjectDensity());
        if ((terrain.GetRenderFlags() & kTerrainRenderTrees) != 0 && terrain.GetDrawTreesAndFoliage() &&
            double(terrain.GetTreeDistance()) > 0.001)
        {
            const std::pair<SInt32, SInt32> range = TerrainManager_cpp::TreeLightProbeRange(terrain);
            // Without baked tree probes the range is (-1, 0), and it is passed on all the same,
            // replacing the range of an earlier frame.
            pair.entry->treeRenderer->SetLightmapIndices(range.first, range.second);
            // The renderer receives a bare pointer into this vector, so the vector is held in a
            // local for the length of the call.
            const std::vector<Light*> lights = GetLights(kLightDirectional, layer);
            pair.entry->treeRenderer->Render(camera, lights.data(), int(lights.size()), layer,
                                             terrain.GetTreeDistance(), terrain.GetTreeBillboardDistance(),
                                             terrain.GetTreeCrossFadeLength());
        }
    }
}

namespace TerrainManager_cpp
{
// The tree renderers of the camera's entries on terrains that draw trees.
std::vector<TerrainTreeRenderer*> TreeRenderersOf(const std::list<Terrain*>& terrains, Camera& camera)
{
    std::vector<TerrainTreeRenderer*> renderers;
    for (Terrain* terrain : terrains)
    {
        // The reverse of the test for drawing trees in RenderTerrainsForCamera; the two should
        // change together, or the nodes collected would not match the trees drawn.
        if ((terrain->GetRenderFlags() & kTerrainRenderTrees) == 0 || !terrain->GetDrawTreesAndFoliage() ||
            double(terrain->GetTreeDistance()) <= 0.001)
            continue;
        if (TerrainCameraRenderers* entry = terrain->GetCameraRenderers(&camera, false))
            if (entry->treeRenderer != nullptr)
                renderers.push_back(entry->treeRenderer);
    }
    return renderers;
}
} // namespace TerrainManager_cpp

// Appends the tree nodes of all terrains for this camera and starts a new round of visibility
// marks. It has to run before the cull whose result SetCulledTreeNodes receives, and before
// CollectTreeLodData, which reads the numbers given out here.
void TerrainManager::CollectTreeSceneNodes(Camera& camera, dynamic_array<SceneNode>& nodes, dynamic_array<AABB>& bounds)
{
    // Provider 0 is the process's manager; the tree renderers with LOD trees
    // take the next numbers a cull has room for. Past those their nodes
    // carry no usable provider and show every level.
    int provider = 1;
    for (TerrainTreeRenderer* trees : TerrainManager_cpp::TreeRenderersOf(m_Terrains, camera))
    {
        // The number is set before the nodes are collected, because they carry it. Renderers
        // without LOD nodes use up none: if the first and third have LOD trees, they get 1 and 2.
        if (!trees->GetLODNodes().empty())
            trees->GetLODGroupManager().SetProviderNumber(provider < CullResults::kMaxLODProviders ? provider++
                                                                                                   : 0xFFFF);
        trees->CollectSceneNodes(nodes, bounds);
    }
    // Clearing first makes the resize fill all marks with 0; otherwise marks of the last round
    // would survive and suppress notifications. The size is that of the whole array, so a node's
    // index is also its mark's index.
    m_NodeMarks.clear();
    m_NodeMarks.resize_initialized(nodes.size(), 0);
}

void TerrainManager::CollectTreeLodData(Camera& camera, std::vector<LODGroupManager*>& providers)
{
    for (TerrainTreeRenderer* trees : TerrainManager_cpp::TreeRenderersOf(m_Terrains, camera))
    {
        LODGroupManager& manager = trees->GetLODGroupManager();
        // A renderer without LOD nodes may still hold a number from an earlier round, so the
        // number alone does not decide. The upper bound leaves out those given 0xFFFF. The walk is
        // in the same order as in CollectTreeSceneNodes, so the managers are appended by ascending
        // number.
        if (!trees->GetLODNodes().empty() && manager.GetProviderNumber() > 0 &&
            manager.GetProviderNumber() < CullResults::kMaxLODProviders)
            providers.push_back(&manager);
    }
}

void TerrainManager::ResetAllLightmaps()
{
    dynamic_array<Object*> all(kMemTempAlloc);
    // Searches all loaded terrains, not just those in m_Terrains, so terrains that are not being
    // rendered are reset as well.
    Object::FindAllDerivedObjects(Terrain::GetClassTypeRecord(), all, true);
    for (Object* object : all)
    {
        // Persistent terrains, those belonging to stored assets, keep their lightmap values.
        if (object->IsPersistent())
            continue;
        Terrain* terrain = static_cast<Terrain*>(object);
        terrain->SetLightmapIndices(Terrain::kNoLightmaps);
        // A scale of 1 and an offset of 0 map the terrain onto the whole texture, for each of its
        // two lightmap sets.
        terrain->SetLightmapScaleOffset(Vector4f(1, 1, 0, 0), 0);
        terrain->SetLightmapScaleOffset(Vector4f(1, 1, 0, 0), 1);
    }
}

// Adding a listed terrain again has no effect, so it is drawn once per camera. The list holds
// plain pointers and does not own them: a terrain has to be removed before it is destroyed.
void TerrainManager::AddTerrain(Terrain* terrain)
{
    for (Terrain* listed : m_Terrains)
        if (listed == terrain)
            return;
    m_Terrains.push_back(terrain);
}

void TerrainManager::RemoveTerrain(Terrain* terrain)
{
    m_Terrains.remove(terrain);
}

Terrain* TerrainManager::GetFirstTerrain()
{
    // New terrains go to the end, so this is the one that has been listed longest.
    return m_Terrains.empty() ? nullptr : m_Terrains.front();
}

void TerrainManager::ReleaseGpuResources()
{
    // Releases the graphics resources of the patch trees for every camera; the trees themselves
    // and the entries stay.
    for (Terrain* terrain : m_Terrains)
        for (const TerrainCameraRenderers& entry : terrain->GetAllCameraRenderers())
            entry.patchTree->ReleaseGfxResources();
}

namespace
{
// Gives null for a null object and for one of another type, so the queries below that take a plain
// object need one test for both.
Terrain* AsTerrain(Object* object)
{
    return object != nullptr && object->Is<Terrain>() ? static_cast<Terrain*>(object) : nullptr;
}
} // namespace

Material* TerrainManager::GetBaseMapMaterial(Object* object)
{
    Terrain* terrain = AsTerrain(object);
    // Null is passed along at each step: no terrain, no material set and no base map material all
    // end in a null result.
    SplatMaterialSet* set = terrain != nullptr ? terrain->GetSplatMaterials() : nullptr;
    return set != nullptr ? set->GetBaseMapMaterial() : nullptr;
}

int TerrainManager::GetBaseMapTexturePropertyName()
{
    return TerrainProperties::kBaseMapMainTex.index;
}

// Returns false and leaves bounds untouched when the object is not a terrain.
bool TerrainManager::GetTerrainBounds(Object* object, AABB& bounds)
{
    Terrain* terrain = AsTerrain(object);
    if (terrain == nullptr)
        return false;
    bounds = terrain->GetWorldBounds();
    return true;
}

bool TerrainManager::GetTerrainLightmapInfo(Object* object, float lightmapST[2][4],
                                            const ShaderPropertySheet** properties)
{
    Terrain* terrain = AsTerrain(object);
    if (terrain == nullptr)
        return false;
    // Row 0 and row 1 are the terrain's two lightmap sets, each as scale x, scale y, offset x,
    // offset y.
    for (int which = 0; which < 2; ++which)
    {
        const Vector4f st = terrain->GetLightmapScaleOffset(which);
        lightmapST[which][0] = st.x;
        lightmapST[which][1] = st.y;
        lightmapST[which][2] = st.z;
        lightmapST[which][3] = st.w;
    }
    // The property sheet is optional; a caller that does not need it passes null.
    if (properties != nullptr)
        *properties = terrain->GetSharedPropertyBlock();
    return true;
}

TerrainData* TerrainManager::GetTerrainData(Terrain& terrain)
{
    return terrain.GetTerrainData();
}

Vector3f TerrainManager::GetTerrainPosition(Terrain& terrain)
{
    return terrain.GetPosition();
}

Mesh* TerrainManager::GetMetaPassQuad(Object* object)
{
    Terrain* terrain = AsTerrain(object);
    return terrain != nullptr ? terrain->GetMetaPassQuad() : nullptr;
}

GameObject* TerrainManager::CreateTerrainGameObject(TerrainData* data)
{
    GameObject* go = CreateActiveGameObjectWithComponents("Terrain", {"Transform", "Terrain"});
    if (go == nullptr)
        return nullptr;
    // The components are created by name and cannot take the data then, so it is assigned
    // afterwards.
    if (Terrain* terrain = go->QueryComponent<Terrain>())
        terrain->SetTerrainData(PPtr<TerrainData>(data));
    return go;
}

void TerrainManager::OffsetLightmapIndicesOfLoadedObjects(Object* const* loaded, size_t count, int lightmapOffset,
                                                          int atlasOffset)
{
    using namespace TerrainManager_cpp;
    for (size_t i = 0; i < count; ++i)
    {
        Object* object = loaded[i];
        // The array may mix types and contain null entries; whatever is not a terrain is passed
        // over.
        if (object == nullptr || !object->Is<Terrain>())
            continue;
        Terrain* terrain = static_cast<Terrain*>(object);
        // Two 16-bit indices share one number: the lightmap index in the low half, the atlas index
        // in the high half. 0x00020003 with offsets 5 and 10 splits into 3 and 2, which become 8
        // and 12 and are joined again as 0x000C0008.
        const UInt32 pair = terrain->GetLightmapIndices();
        const UInt16 s = OffsetIndex(UInt16(pair & 0xFFFF), lightmapOffset);
        const UInt16 d = OffsetIndex(UInt16(pair >> 16), atlasOffset);
        terrain->SetLightmapIndices(UInt32(s) | (UInt32(d) << 16));
    }
}

// Moves the indices at or above a threshold for all listed terrains. Each argument packs two
// numbers: the threshold in the low 32 bits and a signed delta in the high 32 bits.
// 0xFFFFFFFE00000004 means threshold 4 and delta -2, so index 5 becomes 3 while index 3 stays.
void TerrainManager::ShiftLightmapIndices(UInt64 lightmapShift, UInt64 atlasShift)
{
    const UInt32 staticThreshold = UInt32(lightmapShift);
    const SInt32 staticDelta = SInt32(UInt32(lightmapShift >> 32));
    const UInt32 dynamicThreshold = UInt32(atlasShift);
    const SInt32 dynamicDelta = SInt32(UInt32(atlasShift >> 32));
    for (Terrain* terrain : m_Terrains)
    {
        const UInt32 pair = terrain->GetLightmapIndices();
        UInt16 s = UInt16(pair & 0xFFFF);
        UInt16 d = UInt16(pair >> 16);
        // The upper limit keeps 0xFFFE and 0xFFFF out of the shift, as in OffsetIndex; they lie
        // above any ordinary threshold and would otherwise be moved too.
        if (s >= staticThreshold && s < 0xFFFE)
            s = UInt16(s + staticDelta);
        if (d >= dynamicThreshold && d < 0xFFFE)
            d = UInt16(d + dynamicDelta);
        terrain->SetLightmapIndices(UInt32(s) | (UInt32(d) << 16));
    }
}
