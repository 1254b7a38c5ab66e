#pragma once

#include "platform/ro2ded/ClassOf.h"
#include "platform/ro2ded/System/Array.h"
#include "platform/ro2ded/System/Object.h"

// The scriptable render pipeline the engine renders through when the
// graphics settings name a pipeline asset: the engine calls
// DoRenderLoop_Internal each frame and CleanupRenderPipeline when the
// pipeline goes (both found by name).
namespace DazazEngine
{
struct Camera;
}

namespace DazazEngine::Experimental::Rendering
{
struct IRenderPipeline : System::Object
{
    // True when the pipeline must be replaced before its next use.
    static inline ro2ded::VirtualSlot<bool()> get_disposedSlot;
    // The engine's render context and the cameras to render.
    static inline ro2ded::VirtualSlot<void(System::IntPtr, System::ArrayOf<Camera*>*)> RenderSlot;
    static void DefineClass(ro2ded::ClassBuilder<IRenderPipeline>& c);
};

struct IRenderPipelineAsset : System::Object
{
    // Releases what the asset created.
    static inline ro2ded::VirtualSlot<void()> DestroyCreatedInstancesSlot;
    static inline ro2ded::VirtualSlot<IRenderPipeline*()> CreatePipelineSlot;
    static void DefineClass(ro2ded::ClassBuilder<IRenderPipelineAsset>& c);
};

struct RenderPipelineManager : System::Object
{
    static inline IRenderPipelineAsset* s_CurrentPipelineAsset = nullptr;
    static inline IRenderPipeline* s_CurrentPipeline = nullptr;

    static IRenderPipeline* RenderPipelineManagerGetCurrentPipeline() { return s_CurrentPipeline; }
    static void RenderPipelineManagerSetCurrentPipeline(IRenderPipeline* pipeline) { s_CurrentPipeline = pipeline; }
    // Called by the engine: releases the asset's instances and forgets both.
    static void CleanupRenderPipeline();
    // Called by the engine: false (nothing rendered) without an asset.
    static bool DoRenderLoop_Internal(IRenderPipelineAsset* pipe, System::ArrayOf<Camera*>* cameras,
                                      System::IntPtr loopPtr);
    // A change of asset cleans up the old one first; a pipeline is made when
    // there is none or the current one reports it must be replaced.
    static bool RenderPipelineManagerPrepareRenderPipeline(IRenderPipelineAsset* pipe);

    static void DefineClass(ro2ded::ClassBuilder<RenderPipelineManager>& c);
};
} // namespace DazazEngine::Experimental::Rendering
