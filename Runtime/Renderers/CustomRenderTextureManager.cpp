/*
 * Owns the single manager of custom render textures and ties it to the engine's life cycle. Static
 * registration adds module callbacks that create and destroy the manager; while it exists, the
 * start of the engine's graphics makes the shared resources and queues the registered textures.
 * The player-loop hook then calls Update, which does its work once per frame number. All free
 * functions reach the manager through gManager, which is null outside that span.
 */
#include "Runtime/Renderers/CustomRenderTextureManager.h"

#include "Runtime/Camera/GraphicsHelper.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/PlayerLoop/PlayerLoop.h"
#include "Runtime/ShaderForm/Material.h"
#include "Runtime/core/callbacks/GlobalCallbacks.h"
#include "Runtime/core/init/InitCleanupRegistry.h"
#include "Runtime/core/memory/MemorySystem.h"
#include "Runtime/core/modules/ModuleCallbacks.h"
#include "Runtime/core/object/Object.h"

namespace CustomRenderTextureManagerDetail
{
CustomRenderTextureManager* gManager = nullptr;
constexpr UInt8 kCompareAlways = 8;
} // namespace CustomRenderTextureManagerDetail

CustomRenderTextureManager::CustomRenderTextureManager()
    : m_Textures(kMemDynamicArray), m_ToInitialize(kMemDynamicArray), m_PendingA(kMemDynamicArray),
      m_PendingB(kMemDynamicArray), m_ToUpdate(kMemDynamicArray), m_DependenciesToRefresh(kMemDynamicArray)
{
    kCenters.Init("CustomRenderTextureCenters");
    kSizesAndRotations.Init("CustomRenderTextureSizesAndRotations");
    kPrimitiveIDs.Init("CustomRenderTexturePrimitiveIDs");
    kParameters.Init("CustomRenderTextureParameters");
    kInfo.Init("_CustomRenderTextureInfo");
    kSelfTexture2D.Init("_SelfTexture2D");
    kSelfTexture3D.Init("_SelfTexture3D");
    kSelfTextureCube.Init("_SelfTextureCube");
}

// The material is kept as an instance id and looked up on each call without loading, so one that
// no longer exists shows up as null and not as a stale pointer. The cast relies on m_BlitMaterial
// being set only by CreateSharedResources.
Material* CustomRenderTextureManager::GetBlitMaterial() const
{
    Object* material =
        m_BlitMaterial != kInstanceIDNone ? FindObjectFromInstanceID(m_BlitMaterial, kFindObjectDontLoad) : nullptr;
    return static_cast<Material*>(material);
}

// Can be called repeatedly: each resource is made only while it is absent. The depth state needs
// an active device and is passed over without one.
void CustomRenderTextureManager::CreateSharedResources()
{
    if (GetBlitMaterial() == nullptr)
        GetOrCreateBuiltinEffectMaterial(m_BlitMaterial, "Hidden/BlitCopy");
    if (m_DepthState == nullptr && IsGfxDeviceActive())
    {
        // Depth writes are off and the comparison always passes, so drawing with this state
        // neither depends on the depth buffer nor changes it.
        GfxDepthState depth;
        depth.depthWrite = 0;
        depth.depthFunc = CustomRenderTextureManagerDetail::kCompareAlways;
        m_DepthState = GetGfxDevice().CreateDepthState(depth);
    }
    // Update stops calling this function once the flag is set; ReinitializeCustomRenderTextures
    // calls it whatever the flag says.
    m_ResourcesCreated = true;
}

void CustomRenderTextureManager::ScheduleAllForInitialization()
{
    // No texture class registers here yet; a registered texture would be
    // queued for initialisation and, unless it updates on demand, for update.
    for (CustomRenderTexture* texture : m_Textures)
    {
        m_ToInitialize.push_back(texture);
        m_ToUpdate.push_back(texture);
    }
}

void CustomRenderTextureManager::Update(bool force)
{
    const TimeManager* time = GetTimeManager();
    // Without a time manager the frame counts as 0. m_LastUpdateFrame starts at -1, so the first
    // call still gets through, and later calls with the same number return unless forced.
    const int frame = time != nullptr ? time->GetFrameCount() : 0;
    if (frame == m_LastUpdateFrame && !force)
        return;
    m_LastUpdateFrame = frame;
    if (!m_ResourcesCreated)
        CreateSharedResources();
    m_DependenciesToRefresh.clear();
    // With no registered textures there is nothing to update or initialise.
    m_ToUpdate.clear();
    m_ToInitialize.clear();
    m_ForceInitialize = false;
}

CustomRenderTextureManager* GetCustomRenderTextureManager()
{
    return CustomRenderTextureManagerDetail::gManager;
}

void ReinitializeCustomRenderTextures()
{
    if (CustomRenderTextureManager* manager = GetCustomRenderTextureManager())
    {
        manager->CreateSharedResources();
        manager->ScheduleAllForInitialization();
    }
}

void CreateCustomRenderTextureManager()
{
    // A second call does nothing, which also keeps the graphics callback from being registered
    // twice.
    if (CustomRenderTextureManagerDetail::gManager != nullptr)
        return;
    CustomRenderTextureManagerDetail::gManager =
        RequireAllocation(NewWithLabel<CustomRenderTextureManager>(kMemRenderer), "the CustomRenderTextureManager");
    GetGlobalCallbacks().engineGraphicsInitialized.Register(&ReinitializeCustomRenderTextures);
}

void DestroyCustomRenderTextureManager()
{
    if (CustomRenderTextureManagerDetail::gManager == nullptr)
        return;
    // The callback is removed before the manager it works on is deleted; it has to be the same
    // function that was registered.
    GetGlobalCallbacks().engineGraphicsInitialized.Unregister(&ReinitializeCustomRenderTextures);
    DeleteWithLabel(CustomRenderTextureManagerDetail::gManager, kMemRenderer);
    CustomRenderTextureManagerDetail::gManager = nullptr;
}

namespace CustomRenderTextureManagerDetail
{
void InitializeModule()
{
    CreateCustomRenderTextureManager();
}

void CleanupModule()
{
    DestroyCustomRenderTextureManager();
}

// The manager belongs to the rendering module's initialisation, which runs
// before the engine's graphics start: its re-initialisation is then
// listening when that start is announced.
void RegisterModule(void*)
{
    ModuleCallbacks* callbacks = GetModuleCallbacks();
    callbacks->initialize.Register(&InitializeModule);
    callbacks->cleanup.Register(&CleanupModule);
}
// Constructing this namespace-scope object is what hands RegisterModule to the registry; nothing
// else here refers to that function.
const InitCleanupRegistration kModuleRegistration(&RegisterModule, nullptr, 0);
} // namespace CustomRenderTextureManagerDetail

void CustomRenderTexturesHook()
{
    CustomRenderTextureManager* manager = GetCustomRenderTextureManager();
    // The order matters: the device is asked for its frame state only after it is known to be
    // active.
    if (manager == nullptr || !IsFrameRenderingEnabled() || !IsGfxDeviceActive() || !GetGfxDevice().IsValidFrameState())
        return;
    manager->Update(false);
}
