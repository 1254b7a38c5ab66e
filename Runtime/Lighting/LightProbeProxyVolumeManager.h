#pragma once

#include "Runtime/Batching/PerObjectLighting.h"
#include "Runtime/core/containers/dynamic_array.h"

class BaseRenderer;
class LightProbeProxyVolume;

// Keeps the enabled light-probe proxy volumes, refills their grids once a
// frame before the cameras render, and publishes one render record per
// volume, in manager order, for the render loops.
class LightProbeProxyVolumeManager
{
public:
    static void Create();
    static void Destroy();

    void Add(LightProbeProxyVolume* volume);
    void Remove(LightProbeProxyVolume* volume);
    const dynamic_array<LightProbeProxyVolume*>& GetVolumes() const { return m_Volumes; }

    void Update();
    // Whether this frame's grids could be filled: light probes, device
    // support and the graphics tier's switch.
    bool IsActive() const { return m_Active; }
    // The record of that index, or the default record for -1 and indices
    // past the records.
    ProbeVolumeData GetRenderData(int index) const;
    const dynamic_array<ProbeVolumeData>& GetRenderRecords() const { return m_RenderRecords; }

    // The manager index of the volume a renderer samples (its own game
    // object's, else its override's), or -1.
    int GetVolumeIndex(const BaseRenderer& renderer) const;

private:
    static void OnLightProbesChanged();

    dynamic_array<LightProbeProxyVolume*> m_Volumes{kMemDynamicArray};
    dynamic_array<ProbeVolumeData> m_RenderRecords{kMemRenderer};
    bool m_Active = false;
};

// Null outside the render settings class's lifetime.
LightProbeProxyVolumeManager* GetLightProbeProxyVolumeManager();
