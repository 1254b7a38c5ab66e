#include "Runtime/Lighting/LightProbeProxyVolumeManager.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Camera/BaseRenderer.h"
#include "Runtime/Camera/CameraManager.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Camera/PrepareRenderNodes.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/Image/TextureFormat.h"
#include "Runtime/Lighting/LightProbeProxyVolume.h"
#include "Runtime/Lighting/LightProbes.h"
#include "Runtime/Lighting/RenderSettings.h"
#include "Runtime/core/callbacks/GlobalCallbacks.h"
#include "Runtime/core/object/InstanceIDMap.h"
#include "Runtime/core/object/PPtr.h"

namespace LightProbeProxyVolumeManager_cpp
{
LightProbeProxyVolumeManager* gManager = nullptr;

void RunFrameStep()
{
    if (gManager != nullptr)
        gManager->Update();
}

int LookUpVolume(const BaseRenderer& renderer)
{
    if (gManager == nullptr || !gManager->IsActive())
        return -1;
    return gManager->GetVolumeIndex(renderer);
}

// Flattening may run on job threads: nothing is loaded.
Object* FindLoaded(InstanceID id)
{
    InstanceIDMap* map = GetInstanceIDMap();
    return id != kInstanceIDNone && map != nullptr ? map->FindObject(id) : nullptr;
}

const LightProbeProxyVolume* RegisteredVolumeOf(const GameObject* go)
{
    if (go == nullptr)
        return nullptr;
    const LightProbeProxyVolume* volume = go->QueryComponent<LightProbeProxyVolume>();
    return volume != nullptr && volume->GetManagerIndex() >= 0 ? volume : nullptr;
}
} // namespace LightProbeProxyVolumeManager_cpp

LightProbeProxyVolumeManager* GetLightProbeProxyVolumeManager()
{
    return LightProbeProxyVolumeManager_cpp::gManager;
}

void LightProbeProxyVolumeManager::Create()
{
    using namespace LightProbeProxyVolumeManager_cpp;
    if (gManager != nullptr)
        return;
    gManager = new LightProbeProxyVolumeManager();
    GetGlobalCallbacks().lightProbesChanged.Register(&LightProbeProxyVolumeManager::OnLightProbesChanged);
    SetCameraBeforeRenderStep(&RunFrameStep);
    SetRenderNodeProxyVolumeLookup(&LookUpVolume);
}

void LightProbeProxyVolumeManager::Destroy()
{
    using namespace LightProbeProxyVolumeManager_cpp;
    if (gManager == nullptr)
        return;
    GetGlobalCallbacks().lightProbesChanged.Unregister(&LightProbeProxyVolumeManager::OnLightProbesChanged);
    SetCameraBeforeRenderStep(nullptr);
    SetRenderNodeProxyVolumeLookup(nullptr);
    for (LightProbeProxyVolume* volume : gManager->m_Volumes)
        volume->SetManagerIndex(-1);
    delete gManager;
    gManager = nullptr;
}

void LightProbeProxyVolumeManager::Add(LightProbeProxyVolume* volume)
{
    if (volume == nullptr || volume->GetManagerIndex() >= 0)
        return;
    volume->SetManagerIndex(int(m_Volumes.size()));
    m_Volumes.push_back(volume);
}

void LightProbeProxyVolumeManager::Remove(LightProbeProxyVolume* volume)
{
    if (volume == nullptr)
        return;
    const int index = volume->GetManagerIndex();
    volume->SetManagerIndex(-1);
    if (index < 0 || size_t(index) >= m_Volumes.size() || m_Volumes[index] != volume)
        return;
    m_Volumes[index] = m_Volumes.back();
    m_Volumes[index]->SetManagerIndex(index);
    m_Volumes.pop_back();
}

void LightProbeProxyVolumeManager::OnLightProbesChanged()
{
    if (LightProbeProxyVolumeManager* manager = LightProbeProxyVolumeManager_cpp::gManager)
        for (LightProbeProxyVolume* volume : manager->m_Volumes)
            if (volume->GetRefreshMode() == 0)
                volume->SetDirty();
}

void LightProbeProxyVolumeManager::Update()
{
    if (m_Volumes.empty())
        return;
    m_RenderRecords.resize_uninitialized(0);
    const LightProbes* probes = GetLightProbes();
    m_Active = ProxyVolumesEnabled(probes != nullptr && probes->GetProbeCount() > 0);
    float ambientSH[27] = {};
    if (const RenderSettings* settings = GetRenderSettings())
        std::copy(settings->GetFinalAmbientProbe().sh, settings->GetFinalAmbientProbe().sh + 27, ambientSH);
    // Devices without the four-float layout store (w, x, y, z).
    const bool rotateTexels = !GetGraphicsCaps().supportsTextureFormat[kTexFormatARGBFloat];
    for (size_t i = 0; i < m_Volumes.size(); ++i)
    {
        LightProbeProxyVolume& volume = *m_Volumes[i];
        volume.SetManagerIndex(int(i));
        volume.UpdateBoundingBox();
        volume.UpdateResolution(volume.GetResolutionSizes());
        if (m_Active && (volume.GetRefreshMode() == 1 || volume.IsDirty()) && volume.UpdateTextures())
        {
            volume.FillTexture(probes, ambientSH, rotateTexels);
            volume.ClearDirty();
        }
        m_RenderRecords.push_back(volume.GetRenderData());
    }
}

ProbeVolumeData LightProbeProxyVolumeManager::GetRenderData(int index) const
{
    ProbeVolumeData record;
    GetProbeVolumeData(m_RenderRecords.data(), int(m_RenderRecords.size()), index, record);
    return record;
}

int LightProbeProxyVolumeManager::GetVolumeIndex(const BaseRenderer& renderer) const
{
    using namespace LightProbeProxyVolumeManager_cpp;
    const LightProbeProxyVolume* volume = nullptr;
    if (const Dazaz::Component* component = dynamic_cast<const Dazaz::Component*>(&renderer))
        volume = RegisteredVolumeOf(component->GetGameObjectPtr());
    if (volume == nullptr)
        volume = RegisteredVolumeOf(
            dynamic_cast<const GameObject*>(FindLoaded(renderer.m_LightProbeVolumeOverride.GetInstanceID())));
    return volume != nullptr ? volume->GetManagerIndex() : -1;
}
