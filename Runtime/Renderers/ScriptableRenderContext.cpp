/*
 * Runs the managed render pipeline for a list of cameras, with a native context that lives as long
 * as the call. RenderCamerasWithCustomPipeline finds the pipeline asset, builds the camera array,
 * passes both with the context's address to the managed entry, then clears the cameras'
 * intermediate renderers. The context collects pages, commands, temporary textures and culling
 * results, and its destruction gives them back.
 */
#include "Runtime/Renderers/ScriptableRenderContext.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Camera/IntermediateRenderer.h"
#include "Runtime/Graphics/Texture/RenderBufferManager.h"
#include "Runtime/core/log/LogMessage.h"
#include "Runtime/core/memory/MemorySystem.h"
#include "Runtime/core/object/Object.h"
#include "Runtime/core/object/TypeRegistry.h"
#include "Runtime/core/strings/FormatString.h"
#include "Runtime/scripting/CoreScriptingClasses.h"
#include "Runtime/scripting/ManagedInvocation.h"
#include "Runtime/scripting/ScriptingManager.h"
#include "Runtime/scripting/ScriptingMarshalling.h"
#include "Runtime/scripting/ScriptingObjectWrapper.h"

ScriptableRenderPageAllocator::ScriptableRenderPageAllocator(const char* name, MemoryLabel label)
    : m_Name(name), m_Label(label)
{
}

ScriptableRenderPageAllocator::~ScriptableRenderPageAllocator()
{
    const int count = GetPageCount();
    for (int i = 0; i < count; ++i)
        FreeWithLabel(m_Pages[i], m_Label);
}

int ScriptableRenderPageAllocator::GetPageCount() const
{
    // The counter can pass the limit, since AllocatePage adds to it even when it refuses. After
    // 8195 requests this still answers 8192, which keeps the destructor inside m_Pages.
    const int count = m_PageCount.load();
    return count < kMaxPages ? count : kMaxPages;
}

void* ScriptableRenderPageAllocator::AllocatePage()
{
    // The atomic add gives each caller a slot of its own, so threads that allocate at the same
    // time never write the same entry.
    const int previous = m_PageCount.fetch_add(1);
    if (previous >= kMaxPages)
    {
        LogMessage(FormatString("%s Page Allocator out of memory. Maximum allowed memory: %s", m_Name,
                                FormatBytes(SInt64(kMaxPages) * SInt64(kPageSize)).c_str())
                       .c_str(),
                   0, __FILE__, __LINE__, kLogModeError, 0);
        return nullptr;
    }
    void* page = AllocateWithLabel(kPageSize, kPageAlignment, m_Label);
    m_Pages[previous] = page;
    return page;
}

ScriptableRenderContext::ScriptableRenderContext()
    : m_Pages("ScriptableRenderContext", kMemTempJobAlloc), m_Commands(kMemDynamicArray),
      m_TemporaryTextures(kMemTempAlloc), m_CullResults(kMemTempJobAlloc)
{
    m_Cursor.page = static_cast<UInt8*>(m_Pages.AllocatePage());
    // Out of memory (reported by the allocator): a cursor with no room.
    if (m_Cursor.page == nullptr)
        m_Cursor.size = 0;
    m_Cursor.allocator = &m_Pages;
    m_Commands.reserve(128);
}

// The pages outlast this body: m_Pages is a member and is destroyed after the culling results and
// textures have been handed back.
ScriptableRenderContext::~ScriptableRenderContext()
{
    for (CullResults* results : m_CullResults)
        DeleteWithLabel(results, kMemTempJobAlloc);
    for (const TemporaryTexture& temporary : m_TemporaryTextures)
        GetRenderBufferManager().ReleaseTempBuffer(temporary.texture);
}

void ScriptableRenderContext::AddTemporaryTexture(SInt32 nameID, RenderTexture* texture)
{
    m_TemporaryTextures.push_back({nameID, texture});
}

void ScriptableRenderContext::AddCullResults(CullResults* results)
{
    m_CullResults.push_back(results);
}

namespace ScriptableRenderContextDetail
{
ScriptingObjectPtr PipelineAssetObject()
{
    const GraphicsSettings* settings = GetGraphicsSettings();
    // A stored asset not yet in memory is loaded: it is the pipeline all the same.
    Object* asset = settings != nullptr ? FindObjectFromInstanceID(settings->GetCustomRenderPipeline()) : nullptr;
    return asset != nullptr ? GetScriptingWrapper(asset) : nullptr;
}

ScriptingArrayPtr CameraArray(const dynamic_array<Camera*>& cameras)
{
    // Without a managed camera class there is no array, and the entry receives null for it.
    ScriptingClassPtr cameraClass = GetScriptingClassForNativeType(TypeOf<Camera>());
    if (cameraClass == nullptr)
        return nullptr;
    ScriptingArrayPtr array =
        NewScriptingArray(cameraClass, sizeof(ScriptingObjectPtr), static_cast<int32_t>(cameras.size()));
    ScriptingObjectPtr* elements = ScriptingArrayElements<ScriptingObjectPtr>(array);
    for (size_t i = 0; i < cameras.size(); ++i)
        elements[i] = GetScriptingWrapper(cameras[i]);
    return array;
}
} // namespace ScriptableRenderContextDetail

void RenderCamerasWithCustomPipeline(const dynamic_array<Camera*>& cameras)
{
    // Checked before the argument below asks for the core scripting classes.
    if (GetScriptingManager() == nullptr)
        return;
    RenderCamerasWithCustomPipeline(cameras, GetCoreScriptingClasses().renderPipelineManager_DoRenderLoop_Internal);
}

void RenderCamerasWithCustomPipeline(const dynamic_array<Camera*>& cameras, const ScriptingMethodPtr& entry)
{
    if (GetScriptingManager() == nullptr)
        return;
    ScriptingObjectPtr asset = ScriptableRenderContextDetail::PipelineAssetObject();
    // Managed code receives the address of this local object, so that address must not be used
    // after the call returns.
    ScriptableRenderContext context;
    if (!entry.IsNull())
    {
        ManagedInvocation call(entry);
        call.AddObject(asset);
        call.AddArray(ScriptableRenderContextDetail::CameraArray(cameras));
        call.AddIntPtr(&context);
        call.Invoke(nullptr);
    }
    // Runs even when the entry is null, so the intermediate renderers are dropped either way.
    for (Camera* camera : cameras)
        camera->GetIntermediateRenderers().Clear(0);
}
