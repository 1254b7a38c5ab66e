/*
 * Routes each render-loop call through a table of function pointers, so camera code needs no link
 * to the code that draws. Each forwarder tests just the entry it is about to call, so a partly
 * filled table works: calls without a result do nothing, and calls that return a pointer return
 * null. A second table, for the steps the loops call back into, is handed out here but not called.
 */
#include "Runtime/Camera/RenderLoop.h"

RenderLoopEntries& GetRenderLoopEntries()
{
    // Built on the first call, so code that fills the table during static initialisation finds it
    // ready whatever the order of the source files. Nothing here locks it: fill it before other
    // threads call through it.
    static RenderLoopEntries entries;
    return entries;
}

RenderLoop* CreateRenderLoop(Camera& camera)
{
    RenderLoopEntries& entries = GetRenderLoopEntries();
    // Null is an ordinary result, so test it before binding it to the RenderLoop& that the other
    // calls take.
    return entries.create != nullptr ? entries.create(camera) : nullptr;
}

void DeleteRenderLoop(RenderLoop* renderLoop)
{
    RenderLoopEntries& entries = GetRenderLoopEntries();
    if (renderLoop != nullptr && entries.destroy != nullptr)
        entries.destroy(renderLoop);
}

void CreateRenderLoopContext(Camera& camera, SharedRendererScene& sharedScene, RenderLoop& renderLoop)
{
    if (GetRenderLoopEntries().createContext != nullptr)
        GetRenderLoopEntries().createContext(camera, sharedScene, renderLoop);
}

SharedSceneLighting* MakeSharedSceneLighting(CullResults& cullResults, SharedRendererScene& sharedScene)
{
    RenderLoopEntries& entries = GetRenderLoopEntries();
    return entries.sceneLighting != nullptr ? entries.sceneLighting(cullResults, sharedScene) : nullptr;
}

void DoRenderLoop(RenderLoop& renderLoop, int renderingPath, CullResults& cullResults, ShadowMapCache& shadowMapCache)
{
    if (GetRenderLoopEntries().doRenderLoop != nullptr)
        GetRenderLoopEntries().doRenderLoop(renderLoop, renderingPath, cullResults, shadowMapCache);
}

void ReleaseRenderLoopContext(RenderLoop& renderLoop)
{
    if (GetRenderLoopEntries().releaseContext != nullptr)
        GetRenderLoopEntries().releaseContext(renderLoop);
}

void RenderImageFiltersWithEvents(RenderLoop& renderLoop, bool opaque)
{
    if (GetRenderLoopEntries().renderImageFilters != nullptr)
        GetRenderLoopEntries().renderImageFilters(renderLoop, opaque);
}

ImageFilterList* GetRenderLoopImageFilters(RenderLoop& renderLoop, bool opaque)
{
    RenderLoopEntries& entries = GetRenderLoopEntries();
    return entries.imageFilters != nullptr ? entries.imageFilters(renderLoop, opaque) : nullptr;
}

CameraRenderSteps& GetCameraRenderSteps()
{
    static CameraRenderSteps steps;
    return steps;
}

void RenderDepthTexturePass(SharedRendererScene& sharedScene, const Matrix4x4f& worldToCamera,
                            ShaderPassContext& passContext)
{
    if (GetRenderLoopEntries().depthTexturePass != nullptr)
        GetRenderLoopEntries().depthTexturePass(sharedScene, worldToCamera, passContext);
}

void RenderDepthNormalsTexturePass(SharedRendererScene& sharedScene, const Matrix4x4f& worldToCamera, Shader* shader,
                                   ShaderPassContext& passContext)
{
    if (GetRenderLoopEntries().depthNormalsTexturePass != nullptr)
        GetRenderLoopEntries().depthNormalsTexturePass(sharedScene, worldToCamera, shader, passContext);
}
