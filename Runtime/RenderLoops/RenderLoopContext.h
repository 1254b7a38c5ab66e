#pragma once

#include "Runtime/Camera/CullingParameters.h"
#include "Runtime/Camera/ImageFilters.h"
#include "Runtime/Camera/RenderLoop.h"
#include "Runtime/ShaderForm/ShaderFormPass.h"
#include "Runtime/core/containers/dynamic_array.h"
#include "Runtime/math/Matrix4x4f.h"
#include "Runtime/math/Vector3f.h"

class Camera;
class GfxDevice;
class Shader;
class SharedMaterialData;
class ShadowMapCache;
struct CullResults;
class RenderTexture;
class CameraStackState;
struct RenderLoopContext;

// A camera's render loop: the context of the render in progress and the
// camera's image filters.
struct RenderLoop
{
    Camera* camera = nullptr;
    RenderLoopContext* context = nullptr;
    ImageFilterList opaqueImageFilters;
    ImageFilterList imageFilters;
};

// One (render node, material slot) pair to draw; every loop reads these.
struct RenderObjectData
{
    Shader* shader;
    // Low 20 bits the node's mesh key, high 12 bits the material's key.
    UInt32 groupingKey;
    UInt32 nodeIndex;
    SInt16 queue;
    UInt16 subMeshIndex;
    // Chosen by replacement, -1 without one (the forward loop writes its
    // choice back).
    SInt16 subShaderIndex;
    UInt16 materialIndex;
    float sortDistance;
    float viewDepth;
    // Bits 16-31 static batch index, bits 0-15 sub-mesh.
    UInt32 batchKey;
    UInt32 sortingKey;
    UInt32 sortingGroupKey;
};

// A replacement shader and the tag that picks its sub-shader (both null /
// 0: none).
struct ShaderReplaceData
{
    Shader* shader = nullptr;
    SInt32 tag = 0;
};

enum TransparencySortModes
{
    kTransparencySortDefault = 0,
    kTransparencySortPerspective = 1,
    kTransparencySortOrthographic = 2,
    kTransparencySortCustomAxis = 3
};

// Everything the loops and their jobs read of one camera render, so that no
// job reads the camera or the cull results. Reference counted: the render
// loop holds one reference, every job scratch one more.
struct RenderLoopContext : public ThreadSharedObject
{
    RenderLoopContext();
    ~RenderLoopContext() override;

    // Step 2 of the dispatch: view matrix, position, viewport, resolved
    // transparency sort mode and axis.
    void SetupSortParameters(bool hasReplacement);
    // (sortDistance, viewZ) of a sort position with a sorting bias.
    void ComputeSortDistances(const Vector3f& position, float bias, float& sortDistance, float& viewZ) const;

    Camera* camera = nullptr;
    ShadowCullData shadowCullData;
    // Only what the loops read of the culling parameters: the two stereo
    // view matrices.
    Matrix4x4f stereoViewMatrices[2];
    ShadowMapCache* shadowMapCache = nullptr;
    Matrix4x4f worldToCamera;
    float screenViewport[4] = {0, 0, 0, 0};
    Vector3f cameraPosition = Vector3f(0, 0, 0);
    Vector3f transparencySortAxis = Vector3f(0, 0, 1);
    SInt32 transparencySortMode = kTransparencySortPerspective;
    UInt8 hasReplacementShader = 0;
    SInt32 stereoMode = 0;
    SharedRendererScene* sharedScene = nullptr;
    RenderNodeQueue* renderNodes = nullptr;
    RenderNodeQueue* eventNodeQueue = nullptr;
    dynamic_array<RenderObjectData> opaqueObjects;
    dynamic_array<RenderObjectData> transparentObjects;
    ShaderReplaceData noReplacement;
    RenderLoop* renderLoop = nullptr;
    // This render's motion-vector texture (from the pool), null without one.
    RenderTexture* motionVectors = nullptr;
    // The built-in temporaries of a deferred render outside a camera stack;
    // null inside one.
    CameraStackState* ownStackState = nullptr;
};

// Argument blocks of device jobs: one Arg per loop run, one ArgScratch per
// job. Both start with one reference; the loop releases its own after
// issuing the jobs.
namespace GfxDeviceAsyncCommand
{
class Arg : public ThreadSharedObject
{
};

class ArgScratch : public Arg
{
public:
    ArgScratch() { passContext.CopyFrom(ShaderPassContext::GetGlobal()); }
    // Releases what the scratch keeps for its job.
    virtual void JobDone() {}

    ShaderPassContext passContext;
};
} // namespace GfxDeviceAsyncCommand

// Runs count device jobs over their scratches with one argument block:
// without graphics jobs they run one after another on this thread, each
// scratch's JobDone after its job.
void ExecuteRenderJobs(int count, void (*job)(GfxDeviceAsyncCommand::ArgScratch&, GfxDeviceAsyncCommand::Arg&),
                       GfxDeviceAsyncCommand::ArgScratch* const* scratches, GfxDeviceAsyncCommand::Arg& arg);

// The sub-shader of the replacement shader that serves a material: the one
// whose value for the tag equals the material's (its override, else its
// shader's). Without a tag the replacement's active sub-shader; -1 when none
// matches.
int SelectSubShaderIndex(const SharedMaterialData& material, const ShaderReplaceData& replacement);

// The renderer nodes of a queue (the callback nodes follow them); a queue
// without that split counts all its nodes.
int RendererNodeCount(const RenderNodeQueue& queue);
// View-space z of a world position (row 2 of worldToCamera).
float ViewSpaceZ(const Matrix4x4f& worldToCamera, const Vector3f& position);

// Fills the context's opaque and transparent lists from its render nodes.
void BuildRenderObjects(RenderLoopContext& context, const ShaderReplaceData& replacement);

// The camera's render callbacks tied to the event, then its command buffers
// of the event.
void InvokeCameraEvent(Camera& camera, int event, ShaderPassContext& passContext, RenderNodeQueue& nodeQueue);
void SetCameraViewProjection(Camera& camera, bool jittered);
// Hands a registered VR module the camera's normalized viewport before its
// opaque geometry draws; nothing without one.
void HandViewportToVRModule(const Camera& camera);

// Dynamic batching as the build settings allow, unless the caller forbids
// it or the pass context runs graphics jobs.
bool RenderLoopBatchingAllowed(bool noDynamicBatching, const ShaderPassContext& passContext);

// Fills the camera module's render-loop entries.
void InstallRenderLoopModule();
void UninstallRenderLoopModule();
