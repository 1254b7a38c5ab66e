/*
 * Fills a texture with each pixel's motion since the previous frame: a full-screen quad writes the
 * camera's own motion, then opaque objects with motion of their own are drawn over it.
 * RenderMotionVectors does the set-up, collects the draws into a reference-counted loop object and
 * splits them over render jobs. The jobs read the loop's arrays and the context's node queue, so
 * both must be complete before the jobs start. The texture stays in the context until
 * ReleaseMotionVectorTexture gives it back to the pool.
 */
#include "Runtime/RenderLoops/MotionVectorRenderLoop.h"

#include <cmath>
#include <cstring>

#include "Runtime/Batching/PerObjectLighting.h"
#include "Runtime/Batching/RenderNodeBatcher.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraStackState.h"
#include "Runtime/Camera/GraphicsHelper.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Camera/RenderLoop.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/Texture/RenderBufferManager.h"
#include "Runtime/Graphics/Texture/RenderTexture.h"
#include "Runtime/RenderLoops/DeferredRenderLoop.h"
#include "Runtime/RenderLoops/ForwardRenderLoop.h"
#include "Runtime/RenderLoops/RenderLoopContext.h"
#include "Runtime/RenderLoops/RenderLoopSort.h"
#include "Runtime/ShaderForm/Material.h"
#include "Runtime/ShaderForm/RuntimeShader.h"
#include "Runtime/ShaderForm/Shader.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/core/init/InitCleanupRegistry.h"

namespace motion_vector_render_loop
{
// Light mode of "MOTIONVECTORS" passes.
const int kMotionVectorsLightMode = 12;
// Two 16-bit float channels.
const int kMotionVectorFormat = 13;
// Render node flag bits.
const UInt32 kHasPreviousPosition = 1u << 9;
// Values of the two-bit motion mode in a node's rendererFlags. Mode 0 means that the object is not
// drawn here and its pixels keep the camera's motion.
const UInt32 kPerObjectMotion = 1;
const UInt32 kForceNoMotion = 2;

// Kept by id: the material goes with the object world.
InstanceID gMaterial = kInstanceIDNone;
// Runs at cleanup. Without it the id of a destroyed material would still be held when the engine
// starts up again in the same process.
void ForgetMaterial(void*)
{
    gMaterial = kInstanceIDNone;
}
const InitCleanupRegistration gMaterialCleanup(nullptr, &ForgetMaterial, 0);

struct Names
{
    FastPropertyName hasLastPosition{"_HasLastPositionData"};
    FastPropertyName forceNoMotion{"_ForceNoMotion"};
    FastPropertyName previousM{"_PreviousM"};
    FastPropertyName previousVP{"_PreviousVP"};
    FastPropertyName nonJitteredVP{"_NonJitteredVP"};
    FastPropertyName depthBias{"_MotionVectorDepthBias"};
    FastPropertyName texture{"_CameraMotionVectorsTexture"};
};
// Resolved at start-up, with the loop's other static data.
const Names gNames;
// The names are constant once built, so several draw jobs can read them at the same time without a
// lock.
const Names& GetNames()
{
    return gNames;
}

// One object to draw.
struct MotionVectorDraw
{
    // Borrowed, with no reference of its own. The built-in data is kept by the loop's
    // materialData, an object's own data by its node in the context's queue.
    SharedMaterialData* material;
    Shader* shader;
    ShaderForm::Pass* pass;
    SInt32 passIndex;
    // Index into the loop's own copy of the object list.
    SInt32 objectIndex;
    // The matrices are stored by value, so a job does not depend on the locals of
    // RenderMotionVectors.
    Matrix4x4f previousViewProjection;
    Matrix4x4f previousModel;
    Matrix4x4f nonJitteredViewProjection;
};

// What all draw jobs of one run share. It is filled and sorted before the jobs start and only read
// while they run.
class MotionVectorRenderLoop : public GfxDeviceAsyncCommand::Arg
{
public:
    // The two references are handled differently: the context is retained here, while the material
    // data arrives with a reference that the caller gives up. Retaining the data as well would
    // leak it.
    MotionVectorRenderLoop(RenderLoopContext& loopContext, SharedMaterialData* data)
        : context(&loopContext), objects(kMemTempJobAlloc), draws(kMemTempJobAlloc), materialData(data)
    {
        context->Retain();
    }
    ~MotionVectorRenderLoop() override
    {
        ThreadSharedObject::Release(materialData, kMemMaterial);
        ThreadSharedObject::Release(context);
    }

    RenderLoopContext* context;
    // A copy of the context's opaque list, which sortings and draws refer to by index.
    dynamic_array<RenderObjectData> objects;
    dynamic_array<MotionVectorDraw> draws;
    SharedMaterialData* materialData;
};

// Each slice holds its own reference to the context, as the other loops'
// scratches do: a job never depends on the loop object keeping it alive.
class MotionVectorRenderLoopScratch : public GfxDeviceAsyncCommand::ArgScratch
{
public:
    explicit MotionVectorRenderLoopScratch(RenderLoopContext* retained) : context(retained) { context->Retain(); }
    ~MotionVectorRenderLoopScratch() override { JobDone(); }
    // The destructor calls this too. Clearing the pointer keeps that second call from dropping the
    // same reference twice.
    void JobDone() override
    {
        ThreadSharedObject::Release(context);
        context = nullptr;
    }

    RenderLoopContext* context;
    // The job draws from begin up to but not including end, counted in the sorted draws.
    int begin = 0;
    int end = 0;
};

// The first "MOTIONVECTORS" pass of the shader's active sub-shader.
ShaderForm::Pass* FindMotionVectorPass(const Shader* shader, int& passIndex)
{
    // A null shader, one without a runtime form or one without sub-shaders gives null. passIndex
    // is written only when a pass is found.
    const ShaderForm::RuntimeShader* runtime = shader != nullptr ? shader->GetRuntimeShader() : nullptr;
    if (runtime == nullptr || runtime->GetSubShaderCount() == 0)
        return nullptr;
    const ShaderForm::SubShader& sub = runtime->GetActiveSubShader();
    // Entries of the pass list can be null and are stepped over, yet they still count in the index
    // handed back.
    for (int p = 0; p < int(sub.m_Passes.size()); ++p)
        if (sub.m_Passes[p] != nullptr && sub.m_Passes[p]->m_State.m_LightModeIndex == kMotionVectorsLightMode)
        {
            passIndex = p;
            return sub.m_Passes[p];
        }
    return nullptr;
}

// Compares element by element with an absolute tolerance of 0.00001, so rounding noise does not
// count as motion. A shift of 0.000002 along x is still the same matrix, one of 0.001 is not.
bool SameMatrix(const Matrix4x4f& a, const Matrix4x4f& b)
{
    for (int i = 0; i < 16; ++i)
        if (std::fabs(a.GetPtr()[i] - b.GetPtr()[i]) > 1e-5f)
            return false;
    return true;
}

// Gives the sign and the upper seven exponent bits of a float, a coarse distance class in which
// each step spans a factor of four. -3 and -7 both give 0xC0, while -1 gives 0xBF and -10 gives
// 0xC1. The bits are copied because reading a float through an integer pointer is undefined.
UInt32 TopByte(float value)
{
    UInt32 bits;
    std::memcpy(&bits, &value, sizeof(bits));
    return bits >> 24;
}

// Renderer order first, then queue, distance class, batch key (descending),
// nearer first, canvas order (descending), list order.
bool MotionVectorSortLess(const MotionVectorRenderLoop& loop, const MotionVectorDraw& a, const MotionVectorDraw& b)
{
    const RenderObjectData& oa = loop.objects[size_t(a.objectIndex)];
    const RenderObjectData& ob = loop.objects[size_t(b.objectIndex)];
    if (oa.sortingKey != ob.sortingKey)
        return oa.sortingKey < ob.sortingKey;
    if (oa.queue != ob.queue)
        return oa.queue < ob.queue;
    // Only the class is compared here, so that within one class the batch key can group like
    // objects before exact distance matters. With distances -3 and -7 the batch key decides; with
    // -1 and -3 the object at -1 goes first.
    if (TopByte(oa.sortDistance) != TopByte(ob.sortDistance))
        return TopByte(oa.sortDistance) < TopByte(ob.sortDistance);
    if (oa.batchKey != ob.batchKey)
        return oa.batchKey > ob.batchKey;
    if (oa.sortDistance != ob.sortDistance)
        return oa.sortDistance > ob.sortDistance;
    const RenderNodeQueue& queue = *loop.context->renderNodes;
    const UInt16 ca = queue.nodes[oa.nodeIndex].reserved2, cb = queue.nodes[ob.nodeIndex].reserved2;
    if (ca != cb)
        return ca > cb;
    // The indices differ between two draws, so no two compare equal and the result does not depend
    // on whether the sort is stable.
    return a.objectIndex < b.objectIndex;
}

// Draws one slice of the sorted list. Several of these may run at once: each writes through its
// own scratch and batcher and only reads the loop and the node queue.
void MotionVectorDrawJob(GfxDeviceAsyncCommand::ArgScratch& baseScratch, GfxDeviceAsyncCommand::Arg& baseLoop)
{
    MotionVectorRenderLoopScratch& scratch = static_cast<MotionVectorRenderLoopScratch&>(baseScratch);
    MotionVectorRenderLoop& loop = static_cast<MotionVectorRenderLoop&>(baseLoop);
    const RenderNodeQueue& queue = *scratch.context->renderNodes;
    ShaderPassContext& passContext = scratch.passContext;
    GfxDevice& device = GetGfxDevice();
    RenderNodeBatcher batcher(device, passContext.properties, queue, false, false, passContext.jobifiedRendering);
    const Names& n = GetNames();
    ObjectDrawValueSender drawValues(batcher, passContext);
    for (int d = scratch.begin; d < scratch.end; ++d)
    {
        const MotionVectorDraw& draw = loop.draws[size_t(d)];
        const RenderObjectData& object = loop.objects[size_t(draw.objectIndex)];
        const RenderNode& node = queue.nodes[object.nodeIndex];
        drawValues.Send(DrawValuesOf(node),
                        ObjectDrawValueSender::kLODFadeSignDirect | ObjectDrawValueSender::kTransformSign);
        // The mode sits in two neighbouring bits, so the shifted flags are masked with 3. Mode 2
        // sends _ForceNoMotion as 1, any other mode sends 0.
        const UInt32 mode = (node.rendererFlags >> RenderNode::kMotionVectorShift) & 3u;
        DynamicPropertySheet& values = batcher.GetDrawProperties();
        values.AppendFloat(n.hasLastPosition, (node.rendererFlags & kHasPreviousPosition) != 0 ? 1.0f : 0.0f);
        values.AppendFloat(n.forceNoMotion, mode == kForceNoMotion ? 1.0f : 0.0f);
        values.AppendFloat(n.depthBias, -0.001f);
        // Appended anew for each object, because the draw properties belong to a single draw.
        values.AppendMatrix(n.nonJitteredVP, draw.nonJitteredViewProjection);
        values.AppendMatrix(n.previousVP, draw.previousViewProjection);
        values.AppendMatrix(n.previousM, draw.previousModel);
        // Each object is its own draw; one that keeps its last positions
        // (skinned motion vectors) draws through its variant callback, which
        // binds them.
        batcher.RenderSingle(passContext, *draw.material, draw.shader, draw.pass, draw.passIndex, int(object.nodeIndex),
                             object.subMeshIndex, (node.rendererFlags & kHasPreviousPosition) != 0);
    }
    // Whatever the batcher still holds has to go out before it and the scratch's pass context go
    // away with the job.
    batcher.Flush();
}
} // namespace motion_vector_render_loop

// Needs the graphics settings, a supported built-in shader and a device that can render to the
// motion vector format. RenderMotionVectors asks this first, since AcquireMotionVectorMaterial
// uses the settings without testing for null.
bool MotionVectorsSupported()
{
    using namespace motion_vector_render_loop;
    const GraphicsSettings* settings = GetGraphicsSettings();
    if (settings == nullptr)
        return false;
    const Shader* shader = settings->GetBuiltinShaderSetting(GraphicsSettings::kMotionVectors).m_Shader;
    return shader != nullptr && shader->IsSupported() &&
           GetGraphicsCaps().supportsRenderTextureFormat[kMotionVectorFormat] != 0;
}

namespace motion_vector_render_loop
{
// The built-in motion vector shader, its material and that material's
// "MOTIONVECTORS" pass.
struct MotionVectorMaterial
{
    // Only materialData carries a counted reference; the other pointers are borrowed. The fields
    // are written together, after the last check has passed.
    Shader* shader = nullptr;
    Material* material = nullptr;
    SharedMaterialData* materialData = nullptr;
    ShaderForm::Pass* pass = nullptr;
    int passIndex = 0;
};

// False when the shader cannot draw motion vectors; on success the caller
// owns the material data's reference.
bool AcquireMotionVectorMaterial(MotionVectorMaterial& out)
{
    const BuiltinShaderSettings& setting =
        GetGraphicsSettings()->GetBuiltinShaderSetting(GraphicsSettings::kMotionVectors);
    Shader* shader = setting.m_Shader;
    const ShaderForm::RuntimeShader* runtime = shader != nullptr ? shader->GetRuntimeShader() : nullptr;
    // DrawCameraMotion uses passes 1 and 2, so the sub-shader needs at least three passes.
    if (runtime == nullptr || !shader->IsSupported() || runtime->GetSubShaderCount() == 0 ||
        runtime->GetActiveSubShader().m_Passes.size() < 3)
        return false;
    Material* material = GraphicsSettings::EnsureBuiltinMaterial(setting, gMaterial, 3);
    if (material == nullptr)
        return false;
    // The jobs draw from this counted snapshot instead of the Material object, which stays with
    // the calling thread.
    SharedMaterialData* materialData = material->AcquireSharedDataSnapshot();
    if (materialData == nullptr)
        return false;
    int materialPassIndex = 0;
    ShaderForm::Pass* materialPass = FindMotionVectorPass(shader, materialPassIndex);
    if (materialPass == nullptr)
    {
        // The caller owns the reference only on success, so it has to be given back on this path.
        ThreadSharedObject::Release(materialData, kMemMaterial);
        return false;
    }
    out.shader = shader;
    out.material = material;
    out.materialData = materialData;
    out.pass = materialPass;
    out.passIndex = materialPassIndex;
    return true;
}

// The texture: over a single-sampled target texture it has that size and
// tests against the target's depth; otherwise it has the camera's pixel size
// and a depth buffer of its own. Null when the pool has none.
RenderTexture* GetMotionVectorTexture(Camera& camera, const RenderTexture* target, bool sharesDepth)
{
    // The target is read only when its depth is shared, which implies that it is not null.
    // Otherwise the camera's pixel size is cut to whole pixels: a width of 640.7 gives 640.
    const Rectf rect = camera.GetPixelRect();
    const int width = sharesDepth ? target->GetWidth() : int(rect.width);
    const int height = sharesDepth ? target->GetHeight() : int(rect.height);
    return GetRenderBufferManager().GetTempBufferForSize(width, height, sharesDepth ? 0 : 2, kMotionVectorFormat, 0, 1,
                                                         1, 0);
}

// Makes the texture the device's target (with the depth it tests against)
// and clears it when it has a depth buffer of its own.
void BindMotionVectorTarget(GfxDevice& device, const Camera& camera, const RenderTexture* target,
                            RenderTexture& texture, bool sharesDepth)
{
    GfxRenderTargetSetup setup;
    setup.color[0] = texture.GetColorSurfaceHandle();
    setup.colorCount = 1;
    // Depth buffers set explicitly on the camera win over both the texture's own depth and the
    // target's.
    if (camera.HasExplicitTargetBuffers())
        setup.depth = camera.GetTargetDepthBuffer();
    else if (!sharesDepth)
        setup.depth = texture.GetDepthSurfaceHandle();
    else
        setup.depth = target->GetDepthSurfaceHandle();
    // Called before the switch, while the targets being left are still the current ones.
    RenderTexture::ResolveTargetsLeaving(setup);
    device.SetRenderTargets(setup);
    // A shared depth buffer holds the scene that the objects are tested against and must not be
    // cleared. Flag 2 clears depth alone; the colour is left to the full-screen quad.
    if (!sharesDepth)
    {
        const float clearColor[4] = {0, 0, 0, 0};
        device.Clear(2, clearColor, 1.0f, 0);
    }
}

// The camera's own motion over the whole screen; the device's matrices are
// kept. The texture comes from the pool with an earlier frame's motion in
// it, so the quad must reach every pixel: it lies at z = 0 inside the
// projection's [0, far] range and carries the channels the pass reads (and
// the view rays to the near plane).
void DrawCameraMotion(GfxDevice& device, Camera& camera, Material& material, bool sharesDepth,
                      const Matrix4x4f& nonJitteredVP, const Matrix4x4f& previousVP)
{
    const Names& n = GetNames();
    // The quad needs a projection of its own, while the objects drawn afterwards need the camera's
    // matrices, so the three are saved here and put back at the end, even when the quad is not
    // drawn.
    const Matrix4x4f savedProjection = device.GetProjectionMatrix();
    const Matrix4x4f savedView = device.GetViewMatrix();
    const Matrix4x4f savedWorld = device.GetWorldMatrix();
    SetFullScreenOrthoProjection(device, 0.0f, camera.GetFar());
    // Both matrices have to be on the material before SetPass, which applies the material's
    // values.
    material.SetMatrix(n.previousVP, previousVP);
    material.SetMatrix(n.nonJitteredVP, nonJitteredVP);
    // Pass 1 over the scene's depth, pass 2 over the texture's own.
    const int channels = material.SetPass(sharesDepth ? 1 : 2, ShaderPassContext::GetGlobal());
    // A negative result means that the pass could not be set, and no quad is drawn.
    if (channels >= 0)
        DrawDeferredFullScreenQuad(device, camera, channels, Rectf(0, 0, 1, 1), camera.GetNear());
    device.SetProjectionMatrix(savedProjection);
    device.SetViewMatrix(savedView);
    device.SetWorldMatrix(savedWorld);
}

// The opaque objects that moved or ask for their own motion, each with its
// own "MOTIONVECTORS" pass or the built-in material's.
void CollectMotionVectorDraws(MotionVectorRenderLoop& loop, const MotionVectorMaterial& builtin,
                              const Matrix4x4f& nonJitteredVP, const Matrix4x4f& previousVP)
{
    // Adds to loop.draws in list order; DrawMotionVectorObjects sorts them later. The loop's
    // objects must have been copied in before this.
    const RenderNodeQueue& queue = *loop.context->renderNodes;
    for (int i = 0; i < int(loop.objects.size()); ++i)
    {
        const RenderObjectData& object = loop.objects[size_t(i)];
        const RenderNode& node = queue.nodes[object.nodeIndex];
        const UInt32 mode = (node.rendererFlags >> RenderNode::kMotionVectorShift) & 3u;
        if (mode == 0)
            continue;
        int ownPassIndex = 0;
        ShaderForm::Pass* ownPass = FindMotionVectorPass(object.shader, ownPassIndex);
        // An object is left out only if all four tests hold: no kept positions, no pass of its
        // own, no forced mode and an unchanged matrix. A resting crate in mode 1 is skipped and
        // keeps the camera's motion. The same crate in mode 2 is drawn, so that its pixels can be
        // set to no motion.
        if ((node.rendererFlags & kHasPreviousPosition) == 0 && ownPass == nullptr && mode != kForceNoMotion &&
            SameMatrix(node.worldMatrix, node.previousWorldMatrix))
            continue;
        MotionVectorDraw draw;
        // Material, shader, pass and index are taken as a set from one source, since a pass index
        // means something only for its own shader.
        if (ownPass != nullptr)
        {
            draw.material = node.materials[object.materialIndex].sharedMaterialData;
            draw.shader = object.shader;
            draw.pass = ownPass;
            draw.passIndex = ownPassIndex;
        }
        else
        {
            draw.material = builtin.materialData;
            draw.shader = builtin.shader;
            draw.pass = builtin.pass;
            draw.passIndex = builtin.passIndex;
        }
        draw.objectIndex = i;
        draw.previousViewProjection = previousVP;
        draw.previousModel = node.previousWorldMatrix;
        draw.nonJitteredViewProjection = nonJitteredVP;
        loop.draws.push_back(draw);
    }
}

// Sorts the loop's draws and runs them as the device's render jobs.
void DrawMotionVectorObjects(GfxDevice& device, MotionVectorRenderLoop& loop)
{
    // The comparison needs the loop's objects and nodes, because a draw itself carries only an
    // index.
    MotionVectorRenderLoop* sorted = &loop;
    RenderLoopSort(loop.draws.data(), loop.draws.data() + loop.draws.size(),
                   [sorted](const MotionVectorDraw& a, const MotionVectorDraw& b)
                   { return MotionVectorSortLess(*sorted, a, b); });
    // With no moving object there is no job to start, and the texture keeps the camera's motion
    // alone.
    const int count = int(loop.draws.size());
    if (count <= 0)
        return;
    // The minimum of 128 draws a job keeps short lists from being spread over many jobs. The false
    // says that no grab pass is involved, so the draws may be split.
    const ForwardJobSplit split = SplitForwardJobs(count, device.GetAsyncCommandJobCount(), 128, false);
    dynamic_array<GfxDeviceAsyncCommand::ArgScratch*> scratches(kMemTempAlloc);
    for (int j = 0; j < split.jobs; ++j)
    {
        MotionVectorRenderLoopScratch* scratch =
            NewWithLabel<MotionVectorRenderLoopScratch>(kMemTempJobAlloc, loop.context);
        if (scratch == nullptr)
            continue;
        // Both ends are clipped to the count. With 300 draws in 2 jobs of 160, the slices are 0 to
        // 160 and 160 to 300, the second end being cut from 320.
        scratch->begin = std::min(count, j * split.perJob);
        scratch->end = std::min(count, (j + 1) * split.perJob);
        scratches.push_back(scratch);
    }
    ExecuteRenderJobs(int(scratches.size()), &MotionVectorDrawJob, scratches.data(), loop);
    // Gives up the references held since the scratches were created, now that the jobs have been
    // handed over.
    for (GfxDeviceAsyncCommand::ArgScratch* scratch : scratches)
        ThreadSharedObject::Release(scratch, kMemTempJobAlloc);
}

// Back to the camera's target; the texture for what follows.
void PublishMotionVectorTexture(Camera& camera, RenderTexture& texture)
{
    // The hook is optional. It runs first, so that the motion texture is no longer the render
    // target when it is offered for reading.
    if (GetCameraRenderSteps().restoreTarget != nullptr)
        GetCameraRenderSteps().restoreTarget(camera, Camera::kRenderFlagSetViewport);
    ShaderPassContext& global = ShaderPassContext::GetGlobal();
    if (global.properties != nullptr)
        global.properties->SetTextureWithDimension(GetNames().texture, SInt32(texture.GetTextureID().m_ID), 2, 0);
}
} // namespace motion_vector_render_loop

// Does nothing unless the camera asks for both depth and motion vectors and the device supports
// them. The camera's motion has to be drawn before the objects, because the quad covers the whole
// screen and would overwrite them.
void RenderMotionVectors(RenderLoopContext& context)
{
    using namespace motion_vector_render_loop;
    Camera& camera = *context.camera;
    const int wanted = Camera::kDepthTexDepthBit | Camera::kDepthTexMotionVectorsBit;
    if ((camera.GetDepthTextureMode() & wanted) != wanted || !MotionVectorsSupported())
        return;
    MotionVectorMaterial builtin;
    if (!AcquireMotionVectorMaterial(builtin))
        return;

    RenderTexture* target = camera.GetCurrentTargetTexture();
    // Colour and depth bound together need the same sample count, so the depth of a multisampled
    // target cannot be shared. A camera without a target texture has none to share either.
    const bool sharesDepth = target != nullptr && target->GetAntiAliasing() < 2;
    RenderTexture* texture = GetMotionVectorTexture(camera, target, sharesDepth);
    if (texture == nullptr)
    {
        // No loop object exists yet to take over the material data, so its reference is released
        // by hand.
        ThreadSharedObject::Release(builtin.materialData, kMemMaterial);
        return;
    }
    texture->SetName("_CameraMotionVectorsTexture");
    texture->Create();
    // Recorded before any drawing, so that ReleaseMotionVectorTexture can find the texture and
    // return it to the pool.
    context.motionVectors = texture;
    GfxDevice& device = GetGfxDevice();
    BindMotionVectorTarget(device, camera, target, *texture, sharesDepth);

    // Uses the projection without jitter, since the sub-pixel offset that changes from frame to
    // frame would otherwise show up as motion. It is converted to the device's conventions before
    // the view matrix is multiplied in.
    Matrix4x4f nonJitteredDevice = camera.GetNonJitteredProjectionMatrix();
    device.CalculateDeviceProjectionMatrix(nonJitteredDevice, GetGraphicsCaps().glContextLevel != 0, false);
    const Matrix4x4f nonJitteredVP = nonJitteredDevice * camera.GetWorldToCameraMatrix();
    const Matrix4x4f previousVP = camera.GetPreviousViewProjectionMatrix();
    DrawCameraMotion(device, camera, *builtin.material, sharesDepth, nonJitteredVP, previousVP);

    // The loop takes the material data's reference.
    MotionVectorRenderLoop* loop =
        NewWithLabel<MotionVectorRenderLoop>(kMemTempJobAlloc, context, builtin.materialData);
    // Without a loop object the object draws are dropped, but the texture with the camera's motion
    // is still published below.
    if (loop == nullptr)
        ThreadSharedObject::Release(builtin.materialData, kMemMaterial);
    else
    {
        loop->objects.assign(context.opaqueObjects.begin(), context.opaqueObjects.end());
        CollectMotionVectorDraws(*loop, builtin, nonJitteredVP, previousVP);
        DrawMotionVectorObjects(device, *loop);
        // Drops the creator's reference. The destructor, which releases the material data and the
        // context, runs once the last holder has let go.
        ThreadSharedObject::Release(loop, kMemTempJobAlloc);
    }
    PublishMotionVectorTexture(camera, *texture);
}

// The pointer is cleared after the release, so a second call, or one after a frame without motion
// vectors, does nothing.
void ReleaseMotionVectorTexture(RenderLoopContext& context)
{
    if (context.motionVectors == nullptr)
        return;
    GetRenderBufferManager().ReleaseTempBuffer(context.motionVectors);
    context.motionVectors = nullptr;
}
