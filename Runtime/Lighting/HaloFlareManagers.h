#pragma once

#include <vector>

#include "Runtime/core/Types.h"
#include "Runtime/core/object/InstanceID.h"
#include "Runtime/math/ColorRGBA.h"
#include "Runtime/math/Vector3f.h"

class Light;

// The halos lights ask for: storage only; drawing belongs to the render
// loops.
class HaloManager
{
public:
    struct Halo
    {
        int handle;
        Vector3f position;
        UInt8 color[4];
        UInt32 layerMask;
        Light* light;
        float size;
    };
    // The last entry's handle + 1, or 1 when empty.
    int AddHalo();
    void UpdateHalo(int handle, const Vector3f& position, const UInt8 color[4], UInt32 layerMask, Light* light,
                    float size);
    void DeleteHalo(int handle);
    const std::vector<Halo>& GetHalos() const { return m_Halos; }
    const Halo* Find(int handle) const;

private:
    std::vector<Halo> m_Halos;
};

// The lens flares lights ask for, by slot: storage only.
class FlareManager
{
public:
    struct Flare
    {
        bool used;
        InstanceID flare;
        Vector3f position;
        bool directional;
        ColorRGBA color;
        UInt32 layerMask;
        // Layers whose objects occlude the flare.
        UInt32 raycastMask;
        float brightness;
        float fadeSpeed;
    };
    // The first unused slot, else a new one.
    int AddFlare();
    void UpdateFlare(int handle, InstanceID flare, const Vector3f& position, bool directional, const ColorRGBA& color,
                     UInt32 layerMask, UInt32 ignoreLayers, float brightness, float fadeSpeed);
    void DeleteFlare(int handle);
    const Flare* Find(int handle) const;
    int GetUsedCount() const;

private:
    std::vector<Flare> m_Flares;
};

HaloManager& GetHaloManager();
FlareManager& GetFlareManager();
