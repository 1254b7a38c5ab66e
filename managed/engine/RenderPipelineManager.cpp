/*
 * Keeps one pipeline asset and the pipeline made from it as static state, and renders through
 * them. DoRenderLoop_Internal first has the prepare step bring that pair up to date for the asset
 * it is given, then dispatches to the pipeline's Render slot. The interfaces have abstract slots
 * only, so the behaviour comes from the classes that implement them.
 */
#include "managed/engine/RenderPipelineManager.h"

#include "managed/engine/Camera.h"
#include "managed/engine/EngineAssembly.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/ManagedException.h"

namespace DazazEngine::Experimental::Rendering
{
namespace RenderPipelineManagerDetail
{
const char kPipelineNamespace[] = "DazazEngine.Experimental.Rendering";
}

void RenderPipelineManager::CleanupRenderPipeline()
{
    // The asset is called before its pointer is cleared, since the slot needs it as the instance.
    // With no asset, just the two fields are reset.
    if (s_CurrentPipelineAsset != nullptr)
        IRenderPipelineAsset::DestroyCreatedInstancesSlot(s_CurrentPipelineAsset);
    s_CurrentPipelineAsset = nullptr;
    s_CurrentPipeline = nullptr;
}

bool RenderPipelineManager::RenderPipelineManagerPrepareRenderPipeline(IRenderPipelineAsset* pipe)
{
    if (pipe != s_CurrentPipelineAsset)
    {
        // Cleaning up also clears s_CurrentPipeline, so a pipeline made by the old asset cannot
        // pass the reuse test below for the new one.
        if (s_CurrentPipelineAsset != nullptr)
            CleanupRenderPipeline();
        s_CurrentPipelineAsset = pipe;
    }
    // Going from an asset to null therefore still releases the old asset before false is returned.
    if (s_CurrentPipelineAsset == nullptr)
        return false;
    // The null test has to come first, because the disposed slot is dispatched on the pipeline
    // object.
    if (s_CurrentPipeline != nullptr && !IRenderPipeline::get_disposedSlot(s_CurrentPipeline))
        return true;
    s_CurrentPipeline = IRenderPipelineAsset::CreatePipelineSlot(s_CurrentPipelineAsset);
    return true;
}

// Render takes the context before the cameras, the reverse of the parameter order here.
bool RenderPipelineManager::DoRenderLoop_Internal(IRenderPipelineAsset* pipe, System::ArrayOf<Camera*>* cameras,
                                                  System::IntPtr loopPtr)
{
    if (!RenderPipelineManagerPrepareRenderPipeline(pipe))
        return false;
    // A null pipeline raises NullReferenceException.
    IRenderPipeline::RenderSlot(s_CurrentPipeline, loopPtr, cameras);
    return true;
}

void IRenderPipeline::DefineClass(ro2ded::ClassBuilder<IRenderPipeline>& c)
{
    c.Name(kEngineAssembly, RenderPipelineManagerDetail::kPipelineNamespace, "IRenderPipeline")
        .Interface()
        .AbstractMethod("get_disposed", get_disposedSlot)
        .AbstractMethod("Render", RenderSlot);
}

void IRenderPipelineAsset::DefineClass(ro2ded::ClassBuilder<IRenderPipelineAsset>& c)
{
    c.Name(kEngineAssembly, RenderPipelineManagerDetail::kPipelineNamespace, "IRenderPipelineAsset")
        .Interface()
        .AbstractMethod("DestroyCreatedInstances", DestroyCreatedInstancesSlot)
        .AbstractMethod("CreatePipeline", CreatePipelineSlot);
}

void RenderPipelineManager::DefineClass(ro2ded::ClassBuilder<RenderPipelineManager>& c)
{
    using T = RenderPipelineManager;
    // Abstract and sealed together are how the runtime's metadata describes a static class.
    c.Name(kEngineAssembly, RenderPipelineManagerDetail::kPipelineNamespace, "RenderPipelineManager")
        .Abstract()
        .Sealed()
        .StaticField("s_CurrentPipelineAsset", &T::s_CurrentPipelineAsset, ro2ded::kFieldPrivate)
        .StaticField("s_CurrentPipeline", &T::s_CurrentPipeline, ro2ded::kFieldPrivate)
        .Method("get_currentPipeline", &T::RenderPipelineManagerGetCurrentPipeline)
        .Method("set_currentPipeline", &T::RenderPipelineManagerSetCurrentPipeline)
        .Method("CleanupRenderPipeline", &T::CleanupRenderPipeline)
        .Method("DoRenderLoop_Internal", &T::DoRenderLoop_Internal)
        .Method("PrepareRenderPipeline", &T::RenderPipelineManagerPrepareRenderPipeline);
}
} // namespace DazazEngine::Experimental::Rendering
