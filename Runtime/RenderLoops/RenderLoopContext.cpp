/*
 * Flattens a camera's culled render nodes into two lists of (node, material slot) pairs, opaque
 * and transparent, and holds small helpers for device state, events and batching.
 * SetupSortParameters copies the camera's view and sort settings into the context.
 * BuildRenderObjects then walks the nodes and asks ComputeSortDistances for each node's distances,
 * so it gives wrong distances if it runs before the setup. The lists keep node order; only the
 * sort keys are filled in here. The context owns a reference to the shared scene, whose nodes the
 * lists index.
 */
#include "Runtime/RenderLoops/RenderLoopContext.h"

#include <cmath>

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraStackState.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Lighting/RendererLightingState.h"
#include "Runtime/Misc/BuildSettings.h"
#include "Runtime/ShaderForm/Material.h"
#include "Runtime/ShaderForm/RuntimeShader.h"
#include "Runtime/ShaderForm/Shader.h"
#include "Runtime/core/modules/IVRModule.h"

namespace render_loop_context
{
// The full value of the 20 group bits that remain after sortingGroupKey is shifted right by 12.
const UInt32 kNoSortingGroup = 0xFFFFF;
const int kShadowsOnlyMode = 3;

// A null shader, or one without runtime data, counts as queue 2000, which puts its objects in the
// opaque list.
int DefaultQueueOf(const Shader* shader)
{
    const ShaderForm::RuntimeShader* runtime = shader != nullptr ? shader->GetRuntimeShader() : nullptr;
    return runtime != nullptr ? runtime->m_RenderQueue : 2000;
}
} // namespace render_loop_context

RenderLoopContext::RenderLoopContext()
    : worldToCamera(Matrix4x4f::identity), opaqueObjects(kMemTempJobAlloc), transparentObjects(kMemTempJobAlloc)
{
    stereoViewMatrices[0] = stereoViewMatrices[1] = Matrix4x4f::identity;
}

RenderLoopContext::~RenderLoopContext()
{
    if (ownStackState != nullptr)
    {
        // The temporaries go back first, while the state that tracks them still exists.
        ownStackState->ReleaseTemporaries();
        delete ownStackState;
    }
    // Gives up the reference that CreateContext took with Retain, so the nodes live at least as
    // long as the context.
    ThreadSharedObject::Release(sharedScene);
}

void RenderLoopContext::SetupSortParameters(bool hasReplacement)
{
    worldToCamera = camera->GetWorldToCameraMatrix();
    cameraPosition = camera->GetPosition();
    const Rectf viewport = camera->GetScreenViewportRect();
    screenViewport[0] = viewport.x;
    screenViewport[1] = viewport.y;
    screenViewport[2] = viewport.width;
    screenViewport[3] = viewport.height;
    // The camera answers with the graphics settings' values while it uses
    // the default sort settings.
    transparencySortMode = camera->GetTransparencySortMode();
    transparencySortAxis = camera->GetTransparencySortAxis();
    // Resolves the default mode once per render, so the per-node code does not ask the camera
    // again. ComputeSortDistances has no case for the default mode and would treat it as
    // perspective.
    if (transparencySortMode == kTransparencySortDefault)
        transparencySortMode = camera->GetOrthographic() ? kTransparencySortOrthographic : kTransparencySortPerspective;
    hasReplacementShader = hasReplacement ? 1 : 0;
}

void RenderLoopContext::ComputeSortDistances(const Vector3f& position, float bias, float& sortDistance,
                                             float& viewZ) const
{
    // Computed in every mode, because the caller stores it as the view depth whatever the sort
    // uses.
    viewZ = ViewSpaceZ(worldToCamera, position);
    switch (transparencySortMode)
    {
    case kTransparencySortOrthographic:
        // Lower values mean farther away, and a positive bias pushes the object back: viewZ -10
        // with bias 2 gives -12.
        sortDistance = viewZ - bias;
        break;
    case kTransparencySortCustomAxis:
        // Only the position along the axis counts: position (0, 0, 5), axis (0, 0, 1) and bias 1
        // give -6.
        sortDistance = -(Dot(position, transparencySortAxis) + bias);
        break;
    default:
    {
        const float d2 = SqrMagnitude(position - cameraPosition);
        // Without a bias the squared distance is enough and the root is saved. The scale stays the
        // same: at distance 10 this gives -100, while a bias of 2 gives h = 12 and -144.
        if (bias == 0.0f)
            sortDistance = -d2;
        else
        {
            // A bias that moves the object behind the camera keeps the
            // order consistent: the sign of h carries over.
            const float h = std::sqrt(d2) + bias;
            // Squaring alone would lose the sign. At distance 10 with bias -13, h is -3 and the
            // result is +9, nearer than an unbiased object at distance 0.
            sortDistance = -(h * h * (h < 0.0f ? -1.0f : 1.0f));
        }
        break;
    }
    }
}

int RendererNodeCount(const RenderNodeQueue& queue)
{
    // Either count above zero proves the queue was split. With 0 renderers and 3 callback nodes
    // the answer is 0, not nodeCount.
    return queue.rendererNodeCount > 0 || queue.customDrawNodeCount > 0 ? queue.rendererNodeCount : queue.nodeCount;
}

float ViewSpaceZ(const Matrix4x4f& worldToCamera, const Vector3f& position)
{
    // Takes the position as a point (w = 1), so the translation in column 3 is added unscaled.
    return worldToCamera.Get(2, 0) * position.x + worldToCamera.Get(2, 1) * position.y +
           worldToCamera.Get(2, 2) * position.z + worldToCamera.Get(2, 3);
}

void ExecuteRenderJobs(int count, void (*job)(GfxDeviceAsyncCommand::ArgScratch&, GfxDeviceAsyncCommand::Arg&),
                       GfxDeviceAsyncCommand::ArgScratch* const* scratches, GfxDeviceAsyncCommand::Arg& arg)
{
    for (int i = 0; i < count; ++i)
    {
        job(*scratches[i], arg);
        // A scratch lets go of its data before the next job starts, so a job cannot rely on what
        // an earlier scratch held. The argument block is shared by the whole run and is not
        // released here.
        scratches[i]->JobDone();
    }
}

int SelectSubShaderIndex(const SharedMaterialData& material, const ShaderReplaceData& replacement)
{
    // This -1 means there is no replacement, not that the match failed. BuildRenderObjects tests
    // the shader first and so drops a slot only for a failed match.
    if (replacement.shader == nullptr)
        return -1;
    // Without a tag the replacement draws with the sub-shader this device chose for it, not blindly the first.
    if (replacement.tag <= 0)
        return replacement.shader->GetActiveSubShaderIndex();
    return GetReplacementSubShaderIndex(material.shader, replacement.shader, replacement.tag,
                                        material.overrideTags.data(), int(material.overrideTags.size()));
}

void BuildRenderObjects(RenderLoopContext& context, const ShaderReplaceData& replacement)
{
    using namespace render_loop_context;
    const RenderNodeQueue& queue = *context.renderNodes;
    const dynamic_array<SortingGroupEntry>& groups = context.sharedScene->sortingGroups;
    context.opaqueObjects.clear();
    context.transparentObjects.clear();
    // Callback nodes are not drawn as objects.
    const int nodeCount = RendererNodeCount(queue);
    for (int n = 0; n < nodeCount; ++n)
    {
        const RenderNode& node = queue.nodes[n];
        if (((node.rendererFlags >> RenderNode::kShadowCastingShift) & 3) == kShadowsOnlyMode)
            continue;
        Vector3f position = node.worldAABB.m_Center;
        UInt32 sortingKey = node.sortingKey;
        // The upper 20 bits index the sorting groups: key 0x00005003 belongs to group 5. An index
        // past the end of the list leaves the node its own position and key.
        const UInt32 group = node.sortingGroupKey >> 12;
        if (group != kNoSortingGroup && group < groups.size())
        {
            // Members of a group take its centre and key, so they share one place in the order,
            // apart from each node's own bias.
            position = groups[group].bounds.m_Center;
            sortingKey = UInt32(groups[group].sortingKey);
        }
        RenderObjectData object;
        // Done once per node; its material slots share the result.
        context.ComputeSortDistances(position, node.sortDistanceBias, object.sortDistance, object.viewDepth);
        // View-space z is negative in front of the camera, so the flipped sign makes viewDepth
        // grow with distance.
        object.viewDepth = -object.viewDepth;
        object.nodeIndex = UInt32(n);
        object.sortingKey = sortingKey;
        object.sortingGroupKey = node.sortingGroupKey;
        for (int j = 0; j < node.materialCount; ++j)
        {
            const RenderNodeMaterial& slot = node.materials[j];
            if (slot.sharedMaterialData == nullptr)
                continue;
            const SharedMaterialData& material = *slot.sharedMaterialData;
            int subShader = -1;
            Shader* shader = material.shader;
            if (replacement.shader != nullptr)
            {
                subShader = SelectSubShaderIndex(material, replacement);
                if (subShader < 0)
                    continue;
                shader = replacement.shader;
            }
            int renderQueue = slot.customRenderQueue;
            // A custom queue of 0 or more wins. Otherwise a replacement uses the queue of its
            // chosen sub-shader, and a plain material that of its shader.
            if (renderQueue < 0)
                renderQueue = subShader >= 0 && shader->GetRuntimeShader() != nullptr
                                  ? shader->GetRuntimeShader()->GetSubShaderQueue(subShader)
                                  : DefaultQueueOf(shader);
            const int count = node.staticBatchSubMeshCount;
            object.shader = shader;
            object.queue = SInt16(renderQueue);
            object.subShaderIndex = SInt16(subShader);
            object.materialIndex = UInt16(j);
            // Slots beyond the node's sub-meshes draw the last one again: first 4 and count 2 map
            // slots 0, 1, 2 to 4, 5, 5. A count of 0 means no clamp, just first + j.
            object.subMeshIndex = UInt16(node.staticBatchFirstSubMesh + (count == 0 || j < count ? j : count - 1));
            // Mesh key 0x12 and material key 3 give 0x00300012.
            object.groupingKey = (UInt32(node.batchKey) & 0xFFFFF) | (UInt32(material.constantKey) << 20);
            // Nodes carry no static batch index of their own yet.
            object.batchKey = object.subMeshIndex;
            // Queue 2500 is still opaque; 2501 is the first transparent one.
            if (renderQueue <= 2500)
                context.opaqueObjects.push_back(object);
            else
                context.transparentObjects.push_back(object);
        }
    }
}

void HandViewportToVRModule(const Camera& camera)
{
    IVRModule* vr = GetVRModule();
    if (vr == nullptr)
        return;
    const Rectf& r = camera.GetNormalizedViewportRect();
    const float rect[4] = {r.x, r.y, r.width, r.height};
    vr->SetStereoViewport(rect);
}

void InvokeCameraEvent(Camera& camera, int event, ShaderPassContext& passContext, RenderNodeQueue& nodeQueue)
{
    if (event == 10)
        camera.InvokeRenderCallbacks(1);
    else if (event == 16)
        camera.InvokeRenderCallbacks(0);
    else if (event == 17)
        camera.InvokeRenderCallbacks(2);
    camera.GetRenderEventCommandBuffers().ExecuteEvent(event, -1, passContext, nodeQueue);
}

void SetCameraViewProjection(Camera& camera, bool jittered)
{
    GfxDevice& device = GetGfxDevice();
    device.SetViewMatrix(camera.GetWorldToCameraMatrix());
    // Only the projection differs between the two modes. Run switches it for the transparent
    // objects and sets the jittered one again afterwards.
    device.SetProjectionMatrix(jittered ? camera.GetProjectionMatrix() : camera.GetNonJitteredProjectionMatrix());
}

bool RenderLoopBatchingAllowed(bool noDynamicBatching, const ShaderPassContext& passContext)
{
    const BuildSettings* settings = GetBuildSettingsPointer();
    return settings != nullptr && settings->enableDynamicBatching && !noDynamicBatching &&
           !passContext.jobifiedRendering;
}
