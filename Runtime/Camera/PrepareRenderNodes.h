#pragma once

#include "Runtime/Camera/RenderNode.h"
#include "Runtime/Camera/RendererScene.h"
#include "Runtime/core/containers/dynamic_array.h"
#include "Runtime/core/jobs/JobFence.h"
#include "Runtime/core/jobs/JobRanges.h"

struct PrepareRenderNodesJobData;

// Renderer types are the low bits of a renderer's flags; 16 of them can
// register flatten routines.
const int kRendererTypeCount = 16;

// Preparation flags.
enum PrepareRenderNodesFlags
{
    kPrepareAppendProjectorNodes = 1 << 0,
    // Lightmaps, light probes and reflection probes go into the nodes.
    kPrepareFlattenLighting = 1 << 1,
};

// One visible list: indices into its scene nodes.
struct RenderNodeVisibleList
{
    const int* visibleIndices = nullptr;
    int count = 0;
    const SceneNode* nodes = nullptr;
    const AABB* bounds = nullptr;
};

// The five visible lists of a cull, in culling-list order.
struct RenderNodeVisibleLists
{
    RenderNodeVisibleList lists[kCullingListCount];
    // The cull's LOD selection per provider: a shown node under a LOD group
    // gets its fade from it.
    const LODDataArrays* lodData = nullptr;
    int lodDataCount = 0;
};
// The lists of one finished cull.
RenderNodeVisibleLists MakeVisibleLists(const SceneCullingInput& input, const SceneCullingOutput& output);

// What one flatten call works on: a run of visible renderers from the
// current position, written from the next node index on.
struct PrepareRenderNodesContext
{
    // The renderer at the current position.
    BaseRenderer* GetRenderer() const { return sceneNodes[visibleIndices[position]].renderer; }
    const SceneNode& GetSceneNode() const { return sceneNodes[visibleIndices[position]]; }
    // Hands the renderer at the current position to the main thread.
    void AddSkippedIndex();

    RenderNode* nodes;
    int nodeIndex;
    RenderNodeScratch* scratch;
    int listIndex;
    int position;
    int end;
    const int* visibleIndices;
    const SceneNode* sceneNodes;
    // (list index, position) of renderers left for the main thread.
    dynamic_array<std::pair<int, int>>* skipped;
    PrepareRenderNodesJobData* jobData;
    // The preparation's flags, its pass-through argument and what each
    // type's prepare callback returned.
    int flags;
    void* extra;
    void* const* perTypeData;
};

// A flatten routine processes the run of renderers of its type from the
// context's position, advancing the position past them and the node index
// past the nodes it wrote.
// The LOD fade of the context's current scene node under the cull's LOD
// selection (0 outside any group).
float GetContextLODFade(const PrepareRenderNodesContext& context);

// The renderer at the context's position for a type's flatten routine:
// null with stop set when the run of that type ends there, null alone when
// the entry is to be passed over (pending removal or culled away).
BaseRenderer* GetPrepareRenderer(const PrepareRenderNodesContext& context, int rendererType, bool& stop);

// Transform, lighting (when the context asks) and materials of the renderer
// into node; a job never loads or builds a material. False when a material
// is not ready: no properties are held then and the renderer has been
// handed to the main thread.
bool FlattenPreparedNode(PrepareRenderNodesContext& context, BaseRenderer& renderer, RenderNode& node, bool job);

typedef void (*PrepareRenderNodesFlatten)(PrepareRenderNodesContext& context);
typedef void* (*PrepareRenderNodesPrepare)();
typedef void (*PrepareRenderNodesCleanup)(void* perTypeData);

// Once per renderer module at start-up; null entries use the defaults.
void RegisterPrepareRenderNodesCallbacks(int rendererType, PrepareRenderNodesFlatten mainThreadFlatten,
                                         PrepareRenderNodesFlatten jobFlatten, PrepareRenderNodesPrepare prepare,
                                         PrepareRenderNodesCleanup cleanup);
void UnregisterPrepareRenderNodesCallbacks(int rendererType);

// The projectors that add custom-draw nodes after the renderer nodes;
// installed by their owner. addRenderNode fills node nodeIndex and answers
// whether it did.
struct RenderNodeProjectors
{
    int (*count)() = nullptr;
    bool (*addRenderNode)(int projector, RenderNodeQueue& queue, int nodeIndex, RenderNodeScratch& scratch) = nullptr;
};
void SetRenderNodeProjectors(const RenderNodeProjectors& projectors);

class Transform;
struct AABB;
// The reflection probe an anchor object carries, installed by the probes'
// owner: fills the lookup bounds and the anchor probe's row and importance
// (-1 for none). Null: the anchor only moves the lookup bounds.
typedef void (*RenderNodeAnchorProbeLookup)(const Transform* anchor, const AABB& rendererBounds, AABB& lookupBounds,
                                            SInt16& anchorRow, SInt16& anchorImportance);
void SetRenderNodeAnchorProbeLookup(RenderNodeAnchorProbeLookup lookup);
RenderNodeAnchorProbeLookup GetRenderNodeAnchorProbeLookup();

class BaseRenderer;
// The index of the light-probe proxy volume a renderer samples, installed by
// the volumes' owner: -1 when there is none or volumes are not in use. Null:
// no renderer samples one.
typedef int (*RenderNodeProxyVolumeLookup)(const BaseRenderer& renderer);
void SetRenderNodeProxyVolumeLookup(RenderNodeProxyVolumeLookup lookup);
RenderNodeProxyVolumeLookup GetRenderNodeProxyVolumeLookup();

struct LightProbeSamplingCoordinates;
// The cell of the scene's light probes around a position and its corner
// weights, installed by the probes' owner: the walk starts at the
// coordinates' hint and leaves the cell it reached as the next hint. Null, or
// a scene without cells: the coordinates stay as they are.
typedef void (*RenderNodeLightProbeLocator)(const Vector3f& position, LightProbeSamplingCoordinates& coordinates);
void SetRenderNodeLightProbeLocator(RenderNodeLightProbeLocator locator);
RenderNodeLightProbeLocator GetRenderNodeLightProbeLocator();

// Starts flattening the visible renderers into the queue on the job system;
// null when nothing is visible.
PrepareRenderNodesJobData* PrepareRenderNodesMultiThreaded(RenderNodeQueue& queue, const RenderNodeVisibleLists& lists,
                                                           void* extra, int flags, const JobFence* dependency);
// Waits for the jobs, flattens the skipped renderers and the projector
// nodes; true when the node count changed.
bool FinishPrepareRenderNodes(PrepareRenderNodesJobData* data);
bool PrepareRenderNodes(const RenderNodeVisibleLists& lists, int flags, RenderNodeQueue& queue);
