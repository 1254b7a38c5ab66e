#include "Runtime/Lighting/HaloFlareManagers.h"

#include <cstring>

int HaloManager::AddHalo()
{
    Halo halo{};
    halo.handle = m_Halos.empty() ? 1 : m_Halos.back().handle + 1;
    m_Halos.push_back(halo);
    return halo.handle;
}

void HaloManager::UpdateHalo(int handle, const Vector3f& position, const UInt8 color[4], UInt32 layerMask, Light* light,
                             float size)
{
    for (Halo& halo : m_Halos)
    {
        if (halo.handle != handle)
            continue;
        halo.position = position;
        std::memcpy(halo.color, color, 4);
        halo.layerMask = layerMask;
        halo.light = light;
        halo.size = size;
        return;
    }
}

void HaloManager::DeleteHalo(int handle)
{
    for (size_t i = 0; i < m_Halos.size(); ++i)
    {
        if (m_Halos[i].handle == handle)
        {
            m_Halos.erase(m_Halos.begin() + i);
            return;
        }
    }
}

const HaloManager::Halo* HaloManager::Find(int handle) const
{
    for (const Halo& halo : m_Halos)
        if (halo.handle == handle)
            return &halo;
    return nullptr;
}

int FlareManager::AddFlare()
{
    for (size_t i = 0; i < m_Flares.size(); ++i)
    {
        if (!m_Flares[i].used)
        {
            m_Flares[i] = Flare{};
            m_Flares[i].used = true;
            return static_cast<int>(i);
        }
    }
    Flare flare{};
    flare.used = true;
    m_Flares.push_back(flare);
    return static_cast<int>(m_Flares.size() - 1);
}

void FlareManager::UpdateFlare(int handle, InstanceID flareAsset, const Vector3f& position, bool directional,
                               const ColorRGBA& color, UInt32 layerMask, UInt32 ignoreLayers, float brightness,
                               float fadeSpeed)
{
    if (handle < 0 || handle >= static_cast<int>(m_Flares.size()))
        return;
    Flare& flare = m_Flares[handle];
    flare.used = true;
    flare.flare = flareAsset;
    flare.position = position;
    flare.directional = directional;
    flare.color = color;
    flare.layerMask = layerMask;
    flare.raycastMask = ~ignoreLayers;
    flare.brightness = brightness;
    flare.fadeSpeed = fadeSpeed;
}

void FlareManager::DeleteFlare(int handle)
{
    if (handle >= 0 && handle < static_cast<int>(m_Flares.size()))
        m_Flares[handle].used = false;
}

const FlareManager::Flare* FlareManager::Find(int handle) const
{
    return handle >= 0 && handle < static_cast<int>(m_Flares.size()) && m_Flares[handle].used ? &m_Flares[handle]
                                                                                              : nullptr;
}

int FlareManager::GetUsedCount() const
{
    int count = 0;
    for (const Flare& flare : m_Flares)
        count += flare.used ? 1 : 0;
    return count;
}

HaloManager& GetHaloManager()
{
    static HaloManager manager;
    return manager;
}

FlareManager& GetFlareManager()
{
    static FlareManager manager;
    return manager;
}
