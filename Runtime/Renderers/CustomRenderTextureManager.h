#pragma once

#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/core/containers/dynamic_array.h"
#include "Runtime/core/object/InstanceID.h"

class CustomRenderTexture;
class Material;
struct DeviceDepthState;

// Keeps the render textures that a material renders every frame or on
// demand, with the property ids and the blit material their updates share.
// No texture class of the engine registers yet, so the lists stay empty and
// the per-frame step only does its bookkeeping and makes the shared
// resources once. Main thread.
class CustomRenderTextureManager
{
public:
    CustomRenderTextureManager();

    // The per-frame step: once per frame unless forced.
    void Update(bool force);
    // Makes the blit material and the depth state when they do not exist.
    void CreateSharedResources();
    // Schedules every registered texture for initialisation and update.
    void ScheduleAllForInitialization();

    Material* GetBlitMaterial() const;
    const DeviceDepthState* GetDepthState() const { return m_DepthState; }
    bool GetResourcesCreated() const { return m_ResourcesCreated; }
    int GetLastUpdateFrame() const { return m_LastUpdateFrame; }
    int GetRegisteredCount() const { return int(m_Textures.size()); }

    FastPropertyName kCenters, kSizesAndRotations, kPrimitiveIDs, kParameters, kInfo, kSelfTexture2D, kSelfTexture3D,
        kSelfTextureCube;

private:
    dynamic_array<CustomRenderTexture*> m_Textures;
    dynamic_array<CustomRenderTexture*> m_ToInitialize;
    dynamic_array<CustomRenderTexture*> m_PendingA;
    dynamic_array<CustomRenderTexture*> m_PendingB;
    dynamic_array<CustomRenderTexture*> m_ToUpdate;
    dynamic_array<CustomRenderTexture*> m_DependenciesToRefresh;
    bool m_ResourcesCreated = false;
    bool m_ForceInitialize = false;
    InstanceID m_BlitMaterial = kInstanceIDNone;
    const DeviceDepthState* m_DepthState = nullptr;
    int m_LastUpdateFrame = -1;
};

// The manager while it exists (null before creation and after clean-up).
CustomRenderTextureManager* GetCustomRenderTextureManager();
// Creation at the rendering module's initialisation (a module callback,
// before the engine's graphics start): it also listens for the engine's
// graphics initialisation. The module's clean-up stops listening and deletes
// it.
void CreateCustomRenderTextureManager();
void DestroyCustomRenderTextureManager();
void ReinitializeCustomRenderTextures();
// The player-loop step before rendering: runs the update while frames
// render and the device is in a valid frame state.
void CustomRenderTexturesHook();
