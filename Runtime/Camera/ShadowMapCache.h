#pragma once

#include <map>

#include "Runtime/core/Types.h"
#include "Runtime/math/Matrix4x4f.h"
#include "Runtime/math/Vector4f.h"

class Camera;
class RenderTexture;
struct CullResults;

// A shadow map a camera rendered for one light in its current render, kept
// so later passes (and the second eye) reuse it: the texture the receivers
// sample and what they read with it.
struct CachedShadowMap
{
    enum
    {
        // The map is a cube map (point light).
        kCube = 1,
        // The texture is the light's screen-space shadow mask.
        kScreenSpaceMask = 2
    };
    RenderTexture* shadowMap = nullptr;
    Matrix4x4f worldToShadow[4];
    // A point light's position and 1 / range.
    Vector4f lightPositionRange = Vector4f(0, 0, 0, 0);
    SInt32 cascadeCount = 0;
    // The cascades' culling spheres (centre, squared radius).
    Vector4f splitSpheres[4] = {};
    SInt32 flags = 0;
    // The cascades' view distances, and the shadow map's size in texels
    // (the filter offsets' unit).
    float splitDistances[5] = {};
    SInt32 mapWidth = 0;
    SInt32 mapHeight = 0;
};

// Per camera: light id (the owner id of the light's shared data) to its
// shadow map. Entries live at most for one render (both eyes of a stereo
// render).
class ShadowMapCache
{
public:
    static ShadowMapCache* Create();
    // Frees the map without releasing textures.
    static void Destroy(ShadowMapCache* cache);

    const CachedShadowMap* Find(int lightID) const;
    // Keeps an existing entry for the light; the discarded copy's shadow map
    // goes back to the temporary pool.
    void Add(int lightID, const CachedShadowMap& entry);
    // Returns every shadow map to the temporary pool and empties the map.
    void ReleaseAll();
    size_t GetCount() const { return m_Entries.size(); }

private:
    std::map<int, CachedShadowMap> m_Entries;
};

// How a camera renders one eye of a stereo pair with its ordinary render
// function.
class PerformEyeRenderFunction
{
public:
    virtual ~PerformEyeRenderFunction() {}
    virtual void operator()(Camera* camera, CullResults* results, int renderFlags) = 0;
};

// Renders the eye with the camera's current view and projection (its
// world-to-camera matrix brought up to date first) through its default
// render; nothing without a camera or cull results.
class DefaultPerformEyeRenderFunction : public PerformEyeRenderFunction
{
public:
    void operator()(Camera* camera, CullResults* results, int renderFlags) override;
};
