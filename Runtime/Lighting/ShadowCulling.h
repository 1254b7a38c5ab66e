#pragma once

#include "Runtime/Geometry/Plane.h"
#include "Runtime/math/Matrix4x4f.h"
#include "Runtime/math/Vector2f.h"
#include "Runtime/math/Vector3f.h"
#include "Runtime/math/Vector4f.h"

#include "Runtime/Camera/RendererScene.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/core/containers/dynamic_array.h"

class SharedLightData;
struct ShadowCullData;

// The planes that keep every caster able to throw a shadow into the visible
// part of the camera frustum (inside where normal·p + distance >= 0).
constexpr int kMaxShadowCasterPlanes = 10;

// Frustum planes are indexed left 0, right 1, bottom 2, top 3, near 4, far 5
// with inward normals; 'clipToWorld' is the inverse view-projection. The
// light vector is the light's direction for a directional light and its
// position for the others. Planes marked in 'skip' (may be null) take no
// part; near and far corners of a perspective frustum are pulled toward the
// camera by the two fractions. Returns the plane count.
int CalculateShadowCasterCullingPlanes(bool orthographic, const Plane* frustumPlanes, const Matrix4x4f& clipToWorld,
                                       const Vector3f& cameraPosition, int lightType, const Vector3f& lightVector,
                                       Plane* outPlanes, const bool* skip, float nearFraction, float farFraction);

// Shadow-map size in texels for a light of 'lightType' covering
// 'screenFraction' of the cull's viewport; 'qualityShift' halves it per step
// and an explicit resolution > 0 overrides both.
int CalculateShadowMapSize(const ShadowCullData& data, int lightType, const Vector2f& screenFraction, int qualityShift,
                           int explicitResolution);

// The light's shadow fade vector: x is 1 - strength, y..w fade the shadow out
// over the last fifth of 'distance' (no fade when 'fadeEnd' <= 0).
Vector4f ComputeShadowFadeParams(float cameraFar, float strength, float distance, float fadeEnd);

// The cull's shadow sphere as (centre, 1 when valid else 0), the shadow
// distance and the radius to cull with.
void GetShadowCullSphere(const ShadowCullData& data, Vector4f& sphere, float& distance, float& radius);

// What one shadowed light's caster cull found: per culling list the indices
// of the nodes that can cast into the view, their caster planes and, when
// asked for, the union of the casters' bounds.
struct ShadowCasterCullResult
{
    ShadowCasterCullResult();
    dynamic_array<int> casters[kCullingListCount];
    Plane planes[kMaxShadowCasterPlanes];
    int planeCount = 0;
    MinMaxBounds casterBounds;
};

// Finds the light's casters among the scene's node lists: inside the caster
// planes built from the cull data, casting shadows, and inside the light's
// own volume (a spot's frustum, a point light's sphere). A mixed or baked
// light, or with shadowmask on (the lightmap settings' mode 1) a light with
// an occlusion mask channel, takes no lightmapped casters.
void CullShadowCastersForLight(const SceneCullingInput& input, const ShadowCullData& cull, const SharedLightData& light,
                               bool shadowmaskMode, bool wantBounds, ShadowCasterCullResult& result);
