/*
 * Supplies the camera module's render-loop entries and runs one camera's render in order: opaque
 * objects, skybox, motion vectors, opaque image filters, then transparent objects. CreateContext
 * must come before Run, which draws nothing without a context. The final image filters have their
 * own entry, and ReleaseContext belongs after them because they can still use the context's event
 * nodes and motion vectors. Deferred paths may hand opaque objects back, and these are drawn
 * forward over the deferred result. The camera's current target texture is shared state: the
 * filters replace it, and later steps draw with the new one.
 */
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraManager.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/Texture/RenderTexture.h"
#include "Runtime/Lighting/CameraLightCulling.h"
#include "Runtime/Lighting/RenderSettings.h"
#include "Runtime/Misc/PlayerSettings.h"
#include "Runtime/RenderLoops/DeferredRenderLoop.h"
#include "Runtime/RenderLoops/DepthPass.h"
#include "Runtime/RenderLoops/ForwardRenderLoop.h"
#include "Runtime/RenderLoops/MotionVectorRenderLoop.h"
#include "Runtime/RenderLoops/RenderLoopContext.h"
#include "Runtime/RenderLoops/SceneLighting.h"
#include "Runtime/Shaders/ShaderTags.h"

namespace render_loop_dispatch
{
// Puts the device's wireframe state back however the loop is left.
class WireframeRestore
{
public:
    // Reads the state at construction, so it must be created before a loop changes wireframe.
    explicit WireframeRestore(GfxDevice& device) : m_Device(device), m_Wireframe(device.GetWireframe()) {}
    ~WireframeRestore() { m_Device.SetWireframe(m_Wireframe); }
    // A copy would put the state back a second time, at the end of its own scope.
    WireframeRestore(const WireframeRestore&) = delete;
    WireframeRestore& operator=(const WireframeRestore&) = delete;

private:
    GfxDevice& m_Device;
    bool m_Wireframe;
};

RenderLoop* Create(Camera& camera)
{
    // The memory label must match the one Destroy passes to DeleteWithLabel. The new loop has no
    // context until CreateContext.
    RenderLoop* loop = RequireAllocation(NewWithLabel<RenderLoop>(kMemRenderer), "render loop");
    loop->camera = &camera;
    return loop;
}

void Destroy(RenderLoop* loop)
{
    // A context still held by the loop is released first, since the loop has the only pointer used
    // to reach it here.
    ThreadSharedObject::Release(loop->context, kMemTempJobAlloc);
    DeleteWithLabel(loop, kMemRenderer);
}

void CreateContext(Camera& camera, SharedRendererScene& sharedScene, RenderLoop& renderLoop)
{
    // A context left over from a render that never released it goes first.
    ThreadSharedObject::Release(renderLoop.context, kMemTempJobAlloc);
    // Cleared before the allocation: if that fails, the early return would otherwise leave a
    // pointer to the released context.
    renderLoop.context = nullptr;
    RenderLoopContext* context = NewWithLabel<RenderLoopContext>(kMemTempJobAlloc);
    // Out of memory (reported by the allocator): without a context the loop
    // draws nothing this time.
    if (context == nullptr)
        return;
    // The context's destructor gives this reference back. The two queue pointers below point into
    // the scene and depend on it.
    sharedScene.Retain();
    context->camera = &camera;
    context->renderLoop = &renderLoop;
    context->sharedScene = &sharedScene;
    context->renderNodes = &sharedScene.renderNodes;
    context->eventNodeQueue = &sharedScene.eventNodeQueue;
    // No stereo device exists here: the stack is always mono.
    context->stereoMode = 0;
    // Set last, so the loop never shows a half-filled context. After a failed allocation it stays
    // null, which Run, RenderFilters and ReleaseContext test for.
    renderLoop.context = context;
}

void ReleaseContext(RenderLoop& renderLoop)
{
    // The motion vectors stay published until the render's last image filter.
    if (renderLoop.context != nullptr)
        ReleaseMotionVectorTexture(*renderLoop.context);
    // Comes after the texture's return to the pool, because the context holds the pointer to that
    // texture.
    ThreadSharedObject::Release(renderLoop.context, kMemTempJobAlloc);
    // Without this the next CreateContext or Destroy would release the same context again.
    renderLoop.context = nullptr;
}

void RenderFilters(RenderLoop& renderLoop, bool opaque)
{
    Camera& camera = *renderLoop.camera;
    ShaderPassContext& passContext = ShaderPassContext::GetGlobal();
    RenderNodeQueue* events = renderLoop.context != nullptr ? renderLoop.context->eventNodeQueue : nullptr;
    // Stands in for the event nodes when there is no context, so the command buffers and filters
    // still run after a failed context allocation.
    RenderNodeQueue empty;
    RenderNodeQueue& nodeQueue = events != nullptr ? *events : empty;
    // Events 12 and 13 bracket the opaque filters, 18 and 19 the final ones. Both events run even
    // when there is nothing to filter.
    InvokeCameraEvent(camera, opaque ? 12 : 18, passContext, nodeQueue);
    const ImageFilterList& filters = opaque ? renderLoop.opaqueImageFilters : renderLoop.imageFilters;
    // Without filters the final chain still copies a stack's intermediate
    // into the target it stands for (a camera forced into a texture).
    CameraManager* manager = GetCameraManager();
    if (!filters.empty() || (manager != nullptr && manager->GetCurrentStackState() != nullptr))
    {
        RenderTexture* target =
            opaque ? RenderOpaqueImageFilters(passContext, filters) : RenderFinalImageFilters(passContext, filters);
        // The chain's result becomes the camera's target before the restore step and the closing
        // event, so both come after the switch.
        camera.SetCurrentTargetTexture(target);
    }
    if (GetCameraRenderSteps().restoreTarget != nullptr)
        GetCameraRenderSteps().restoreTarget(camera, 4);
    InvokeCameraEvent(camera, opaque ? 13 : 19, passContext, nodeQueue);
}

// Forward objects added to a deferred path's depth texture (unless
// onlyNormals) and to its depth-normals texture.
void AddObjectsToDepthTextures(RenderLoopContext& context, const DeferredLoopOutputs& outputs,
                               const dynamic_array<RenderObjectData>& objects, bool onlyNormals, bool restoreFlags)
{
    // A missing depth texture ends the whole step, including the depth-normals part.
    if (outputs.depthTexture == nullptr || objects.empty() || context.sharedScene == nullptr)
        return;
    Camera& camera = *context.camera;
    // 36 is 4 with bit 32 added. The leftovers restore with 4, as the image filters do; the
    // transparent objects restore with 36.
    const int restore = restoreFlags ? 4 : 36;
    const int mode = camera.GetDepthTextureMode();
    // Read once, before the passes below change the device's targets; both use it to find the
    // camera's surfaces.
    RenderTexture* target = camera.GetCurrentTargetTexture();
    GfxDevice& device = GetGfxDevice();
    if (!onlyNormals && GetGraphicsCaps().supportsNativeDepthTexture && (mode & Camera::kDepthTexDepthBit) != 0)
    {
        // A copied depth texture is made active on its own. Otherwise its depth surface is bound
        // together with the camera's colour surface, or with the back buffer's when the camera has
        // no target texture.
        if (outputs.depthIsCopy)
            RenderTexture::SetActive(outputs.depthTexture, 0, -1, 0, 0);
        else
        {
            GfxRenderTargetSetup setup;
            setup.color[0] = target != nullptr ? target->GetColorSurfaceHandle() : device.GetBackBufferColorSurface();
            setup.colorCount = 1;
            setup.depth = outputs.depthTexture->GetDepthSurfaceHandle();
            // The targets being left are resolved while they are still the bound ones, so this
            // precedes SetRenderTargets.
            RenderTexture::ResolveTargetsLeaving(setup);
            device.SetRenderTargets(setup);
        }
        RenderDepthPassList(objects, *context.sharedScene, context.worldToCamera, context.noReplacement, false,
                            ShaderPassContext::GetGlobal());
        // Goes back to the camera's target before anything else draws, as the depth-normals part
        // may be skipped.
        if (GetCameraRenderSteps().restoreTarget != nullptr)
            GetCameraRenderSteps().restoreTarget(camera, restore);
    }
    const GraphicsSettings* graphics = GetGraphicsSettings();
    Shader* depthNormals =
        graphics != nullptr ? static_cast<Shader*>(graphics->GetBuiltinShaderSetting(4).m_Shader) : nullptr;
    // Needs the texture, the camera's request for it and a shader from the graphics settings; if
    // one is missing, the part is skipped.
    if (outputs.depthNormalsTexture != nullptr && (mode & Camera::kDepthTexDepthNormalsBit) != 0 &&
        depthNormals != nullptr)
    {
        GfxRenderTargetSetup setup;
        setup.color[0] = outputs.depthNormalsTexture->GetColorSurfaceHandle();
        setup.colorCount = 1;
        // Pairs the normals with the depth surface the camera draws to, not with a depth surface
        // of their own.
        setup.depth = target != nullptr ? target->GetDepthSurfaceHandle() : device.GetBackBufferDepthSurface();
        RenderTexture::ResolveTargetsLeaving(setup);
        device.SetRenderTargets(setup);
        ShaderReplaceData replacement;
        replacement.shader = depthNormals;
        replacement.tag = kShaderTagRenderType;
        RenderReplacementPassList(objects, *context.sharedScene, context.worldToCamera, replacement,
                                  ShaderPassContext::GetGlobal());
        if (GetCameraRenderSteps().restoreTarget != nullptr)
            GetCameraRenderSteps().restoreTarget(camera, restore);
    }
}

// The opaque objects a deferred path handed back, drawn forward over its
// result; path 3 draws them without fog.
void RenderForwardLeftovers(int path, RenderLoopContext& context, CullResults& cullResults,
                            const DeferredLoopOutputs& outputs, const dynamic_array<RenderObjectData>& leftovers)
{
    if (leftovers.empty())
        return;
    // On other paths settings stays null, which makes fog false and leaves the fog setting alone.
    RenderSettings* settings = path == Camera::kRenderPathDeferred ? GetRenderSettings() : nullptr;
    const bool fog = settings != nullptr && settings->GetUseFog();
    // Fog is switched only if it was on, so the matching call at the end cannot enable fog the
    // scene had off. The setting is shared, so code added between the two calls must not return
    // early.
    if (fog)
        settings->SetUseFog(false);
    DoForwardShaderRenderLoop(context, leftovers, cullResults, true, true, false, kForwardSkipStereoViewport);
    // The first true limits this to the depth-normals texture; the leftovers are not drawn into
    // the depth texture here.
    AddObjectsToDepthTextures(context, outputs, leftovers, true, true);
    if (fog)
        settings->SetUseFog(true);
}

void Run(RenderLoop& renderLoop, int renderingPath, CullResults& cullResults, ShadowMapCache& shadowMapCache)
{
    // The loop has no context after a failed allocation; returning here leaves the device state
    // untouched.
    RenderLoopContext* context = renderLoop.context;
    if (context == nullptr || context->camera == nullptr)
        return;
    Camera& camera = *context->camera;
    GfxDevice& device = GetGfxDevice();
    // Copied by value, so later readers use the context and not the cull results.
    if (cullResults.shadowCullData != nullptr)
        context->shadowCullData = *cullResults.shadowCullData;
    context->shadowMapCache = &shadowMapCache;
    WireframeRestore wireframe(device);

    // Must precede BuildRenderObjects, which computes its distances from the matrix, position and
    // sort mode set here.
    context->SetupSortParameters(cullResults.replacementShader != nullptr);
    ShaderReplaceData replacement;
    replacement.shader = cullResults.replacementShader;
    replacement.tag = cullResults.replacementTag;
    BuildRenderObjects(*context, replacement);
    device.SetSRGBWrite(GetActiveColorSpace() == 1);
    // The scene's ambient colours reach the shaders before anything draws.
    if (const RenderSettings* settings = GetRenderSettings())
        settings->SetupAmbient();

    // A deferred loop that cannot run for this camera leaves every opaque
    // object to the forward loop.
    DeferredLoopOutputs outputs;
    dynamic_array<RenderObjectData> leftovers(kMemTempJobAlloc);
    bool deferred = false;
    if (renderingPath == Camera::kRenderPathDeferred)
        deferred = DoDeferredRenderLoop(*context, context->opaqueObjects, leftovers, cullResults, outputs);
    else if (renderingPath == Camera::kRenderPathPrePass)
        deferred = DoLegacyDeferredRenderLoop(*context, context->opaqueObjects, leftovers, cullResults, outputs);
    // When the deferred loop returns false, or the path is neither of the two, leftovers is
    // ignored and the full opaque list is drawn forward.
    if (deferred)
        RenderForwardLeftovers(renderingPath, *context, cullResults, outputs, leftovers);
    else
        DoForwardShaderRenderLoop(*context, context->opaqueObjects, cullResults, true, false, true, 0);
    // The camera's skybox step brackets the sky with events 14 and 15, and
    // only when it has a skybox material to draw.
    if (camera.GetClearFlags() == Camera::kSkybox && GetCameraRenderSteps().renderSkybox != nullptr)
        GetCameraRenderSteps().renderSkybox(camera);
    // Drawn before the opaque filters, so that they can already sample the published texture.
    RenderMotionVectors(*context);
    // Opaque filters see the image without transparent objects. They may also change the camera's
    // target, which is why the transparent objects wait until afterwards.
    RenderFilters(renderLoop, true);
    // The camera can ask for transparent objects without projection jitter. This changes device
    // state only, after the opaque work that used the earlier projection.
    SetCameraViewProjection(camera, camera.GetUseJitteredProjectionForTransparent());
    DoForwardShaderRenderLoop(*context, context->transparentObjects, cullResults, false, false, false, 0);
    // Unlike the leftovers, these objects go into the depth texture as well as the normals.
    AddObjectsToDepthTextures(*context, outputs, context->transparentObjects, false, false);
    // Puts the jittered projection back for whatever draws after the loop, the final filters
    // included.
    SetCameraViewProjection(camera, true);
}

ImageFilterList* LoopImageFilters(RenderLoop& renderLoop, bool opaque)
{
    // Points into the loop itself, so it is valid only until Destroy, and changes made through it
    // are seen by the next RenderFilters.
    return opaque ? &renderLoop.opaqueImageFilters : &renderLoop.imageFilters;
}

void DepthTexturePass(SharedRendererScene& sharedScene, const Matrix4x4f& worldToCamera, ShaderPassContext& passContext)
{
    // Takes the scene and matrix directly and needs no context. The empty replacement means no
    // shader is substituted.
    RenderDepthPassAllNodes(sharedScene, worldToCamera, ShaderReplaceData(), false, passContext);
}

void DepthNormalsTexturePass(SharedRendererScene& sharedScene, const Matrix4x4f& worldToCamera, Shader* shader,
                             ShaderPassContext& passContext)
{
    ShaderReplaceData replacement;
    replacement.shader = shader;
    // With this tag the sub-shader is matched to each material's render type, where a material's
    // own override comes before its shader's value.
    replacement.tag = kShaderTagRenderType;
    RenderReplacementPassAllNodes(sharedScene, worldToCamera, replacement, passContext);
}
} // namespace render_loop_dispatch

void InstallRenderLoopModule()
{
    using namespace render_loop_dispatch;
    RenderLoopEntries& entries = GetRenderLoopEntries();
    entries.create = &Create;
    entries.destroy = &Destroy;
    entries.createContext = &CreateContext;
    entries.sceneLighting = &MakeSceneLighting;
    entries.doRenderLoop = &Run;
    entries.releaseContext = &ReleaseContext;
    entries.renderImageFilters = &RenderFilters;
    entries.imageFilters = &LoopImageFilters;
    entries.depthTexturePass = &DepthTexturePass;
    entries.depthNormalsTexturePass = &DepthNormalsTexturePass;
    // The forward loop lights objects with the lights the camera's cull kept.
    SetForwardLightSource(&GetCullResultsLights);
}

void UninstallRenderLoopModule()
{
    // Resets the whole table, the destroy entry included, so loops made through it have to be
    // destroyed before this call.
    GetRenderLoopEntries() = RenderLoopEntries();
    SetForwardLightSource(nullptr);
}
