#pragma once

#include "Runtime/Camera/ImageFilters.h"
#include "Runtime/Camera/RenderNode.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/core/containers/dynamic_array.h"
#include "Runtime/core/threads/ThreadSharedObject.h"

class Camera;
class Matrix4x4f;
class Shader;
class ShadowMapCache;
struct ShaderPassContext;
struct CullResults;

// The render loop of one camera: its current context and image filters. The
// loops themselves live in the render-loop module (Runtime/RenderLoops),
// which depends on this one; it installs RenderLoopEntries at start-up and
// every call below forwards to them (and does nothing while they are absent).
struct RenderLoop;

// One sorting group as the loops sort by it: its world bounds (the centre is
// the sort position of its members) and its sorting key.
struct SortingGroupEntry
{
    AABB bounds;
    SInt32 sortingKey = 0;
};

// Fills a scene's sorting-group table; the module that keeps the groups
// installs it (null: the table stays empty).
typedef void (*SortingGroupRecordsCopier)(dynamic_array<SortingGroupEntry>& destination);
void SetSortingGroupRecordsCopier(SortingGroupRecordsCopier copier);
void CopySortingGroupRecordsInto(dynamic_array<SortingGroupEntry>& destination);

// The scene's lighting as one camera render's loops read it, copied when the
// scene is made: the cull's active lights with their per-object light lists
// (a job on the scene's render nodes), the ambient and light-probe lighting,
// the reflection probes and the lightmaps. The render-loop module makes it
// (RenderLoopEntries::sceneLighting); its destruction waits for the job.
class SharedSceneLighting
{
public:
    virtual ~SharedSceneLighting() = default;
};

// What one camera render hands the render loops, shared with their jobs: the
// camera's render nodes (renderer nodes, then the callback nodes in queue
// order), the node queue the camera-event command buffers draw with, the
// scene's lighting and the sorting-group table. Reference counted; made by
// the camera render.
class SharedRendererScene : public ThreadSharedObject
{
public:
    SharedRendererScene() : sortingGroups(kMemTempJobAlloc) {}
    // The lighting's job reads the render nodes: it goes first.
    ~SharedRendererScene() override { delete lighting; }

    RenderNodeQueue renderNodes;
    RenderNodeQueue eventNodeQueue;
    // Null without a render-loop module.
    SharedSceneLighting* lighting = nullptr;
    dynamic_array<SortingGroupEntry> sortingGroups;
};

// Rendering paths DoRenderLoop tells apart.
enum
{
    kRenderLoopPathDeferredLighting = 2,
    kRenderLoopPathDeferredShading = 3
};

// Made with the camera, freed with it; null while no render-loop module is
// installed.
RenderLoop* CreateRenderLoop(Camera& camera);
void DeleteRenderLoop(RenderLoop* renderLoop);
// Before the camera's perform-render step: a fresh context over sharedScene
// (retained) becomes the loop's current one.
void CreateRenderLoopContext(Camera& camera, SharedRendererScene& sharedScene, RenderLoop& renderLoop);
// Draws the camera's render nodes: opaque objects by the rendering path the
// culling settled on (3 deferred shading, 2 deferred lighting, else forward),
// skybox, opaque image filters, transparent objects. Restores the device's
// wireframe state on the way out.
void DoRenderLoop(RenderLoop& renderLoop, int renderingPath, CullResults& cullResults, ShadowMapCache& shadowMapCache);
// The scene's lighting for a scene whose render nodes are flattened; null
// without a render-loop module.
SharedSceneLighting* MakeSharedSceneLighting(CullResults& cullResults, SharedRendererScene& sharedScene);
// At the end of the camera render; jobs that still hold the context keep it.
void ReleaseRenderLoopContext(RenderLoop& renderLoop);
// The final image filters with their camera events (18/19); the camera calls
// it after DoRenderLoop.
void RenderImageFiltersWithEvents(RenderLoop& renderLoop, bool opaque);
// The loop's image-filter chain run after opaque geometry (opaque) or at the
// end; null while no render-loop module is installed.
ImageFilterList* GetRenderLoopImageFilters(RenderLoop& renderLoop, bool opaque);

// The camera's depth texture: opaque-queue objects of sharedScene drawn with
// their shadow-caster passes.
void RenderDepthTexturePass(SharedRendererScene& sharedScene, const Matrix4x4f& worldToCamera,
                            ShaderPassContext& passContext);
// The camera's depth-normals texture: every object drawn with each pass of
// the shader's sub-shader that its material's "RenderType" selects (objects
// without one are left out).
void RenderDepthNormalsTexturePass(SharedRendererScene& sharedScene, const Matrix4x4f& worldToCamera, Shader* shader,
                                   ShaderPassContext& passContext);

// The camera steps the render loops run that belong to camera rendering (filled by it); null
// entries are skipped.
struct CameraRenderSteps
{
    // Clears the camera's target by its clear flags.
    void (*clear)(Camera& camera) = nullptr;
    // The skybox step, called only with clear flags 1 (skybox): with a
    // skybox material it runs camera events 14 and 15 around the sky.
    void (*renderSkybox)(Camera& camera) = nullptr;
    // Makes the camera's target current again (render-target flags).
    void (*restoreTarget)(Camera& camera, int flags) = nullptr;
};
CameraRenderSteps& GetCameraRenderSteps();

struct RenderLoopEntries
{
    RenderLoop* (*create)(Camera& camera) = nullptr;
    void (*destroy)(RenderLoop* renderLoop) = nullptr;
    void (*createContext)(Camera& camera, SharedRendererScene& sharedScene, RenderLoop& renderLoop) = nullptr;
    SharedSceneLighting* (*sceneLighting)(CullResults& cullResults, SharedRendererScene& sharedScene) = nullptr;
    void (*doRenderLoop)(RenderLoop& renderLoop, int renderingPath, CullResults& cullResults,
                         ShadowMapCache& shadowMapCache) = nullptr;
    void (*releaseContext)(RenderLoop& renderLoop) = nullptr;
    void (*renderImageFilters)(RenderLoop& renderLoop, bool opaque) = nullptr;
    ImageFilterList* (*imageFilters)(RenderLoop& renderLoop, bool opaque) = nullptr;
    void (*depthTexturePass)(SharedRendererScene& sharedScene, const Matrix4x4f& worldToCamera,
                             ShaderPassContext& passContext) = nullptr;
    void (*depthNormalsTexturePass)(SharedRendererScene& sharedScene, const Matrix4x4f& worldToCamera, Shader* shader,
                                    ShaderPassContext& passContext) = nullptr;
};
RenderLoopEntries& GetRenderLoopEntries();
