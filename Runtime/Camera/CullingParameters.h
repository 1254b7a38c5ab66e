#pragma once

#include "Runtime/Geometry/Plane.h"
#include "Runtime/Geometry/Sphere.h"
#include "Runtime/core/Types.h"
#include "Runtime/math/Matrix4x4f.h"
#include "Runtime/math/Vector3f.h"

// Layer cull distance modes of a cull.
enum LayerCullMode : SInt32
{
    kLayerCullNone = 0,
    kLayerCullPlanar = 1,
    kLayerCullSpherical = 2,
};

const int kCullingLayerCount = 32;
const int kMaxCullingPlanes = 10;
// The far plane's slot among the six camera culling planes.
const int kCullingFarPlane = 5;

// The input one camera cull hands to its node tests: frustum, masks, layer
// distances, LOD selection.
struct CullingParameters
{
    bool isOrthographic = false;
    Vector3f lodPosition = Vector3f(0, 0, 0);
    float lodFieldOfView = 60.0f;
    float orthographicSize = 5.0f;
    SInt32 viewportPixelHeight = 0;
    Plane cullingPlanes[kMaxCullingPlanes];
    SInt32 cullingPlaneCount = 0;
    UInt32 cullingMask = 0xFFFFFFFFu;
    // Planar mode: the w of a far plane at each layer's distance; spherical
    // mode: the distance itself (0 = no limit).
    float layerCullDistances[kCullingLayerCount] = {};
    SInt32 layerCullMode = kLayerCullNone;
    Matrix4x4f cullingMatrix = Matrix4x4f::identity;
    Vector3f position = Vector3f(0, 0, 0);

    // Filled from the culling results: per LOD data provider (a node's
    // lodProvider) the active-level masks of its groups (indexed by a node's
    // LOD group index; LODDataArrays::masks), whether the external culling
    // module culls this camera.
    const UInt8* const* lodSelection = nullptr;
    // Per provider, how many groups its masks cover.
    const SInt32* lodSelectionGroupCounts = nullptr;
    SInt32 lodSelectionCount = 0;
    bool useExternalCulling = false;
};

// What the shadow-caster tests read of a camera (built per camera by the
// lighting code).
struct ShadowCullData
{
    Matrix4x4f cameraToWorld = Matrix4x4f::identity;
    Matrix4x4f clipToWorld = Matrix4x4f::identity;
    Matrix4x4f cameraCullingMatrix = Matrix4x4f::identity;
    Matrix4x4f cameraProjection = Matrix4x4f::identity;
    Vector3f cameraPosition = Vector3f(0, 0, 0);
    Vector3f viewDir = Vector3f(0, 0, 1);
    float viewWidth = 0.0f;
    float viewHeight = 0.0f;
    bool isStereo = false;
    bool isOrthographic = false;
    // A stereo cull's two eyes' view-projections (left, right).
    Matrix4x4f stereoWorldToClip[2] = {Matrix4x4f::identity, Matrix4x4f::identity};
    // The sixth plane is the far plane.
    Plane shadowCullPlanes[6];
    // Offset of the planar layer-distance plane: added to a layer's distance.
    float layerCullPlaneBase = 0.0f;
    Vector3f shadowCullCenter = Vector3f(0, 0, 0);
    float shadowCullRadius = 0.0f;
    float shadowCullSquareRadius = 0.0f;
    bool useSphereCulling = false;
    float shadowDistance = 0.0f;
    float projectionNear = 0.0f;
    float projectionFar = 0.0f;
    float farPlaneDistance = 0.0f;
    float nearPlaneDistance = 0.0f;
    float fieldOfView = 60.0f;
    float aspect = 1.0f;
    float layerCullDistances[kCullingLayerCount] = {};
    bool layerCullSpherical = false;
};
