#pragma once

#include <algorithm>

#include "Runtime/Camera/CullingParameters.h"
#include "Runtime/Camera/RenderNode.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/RenderLoops/RenderLoopContext.h"
#include "Runtime/core/containers/dynamic_array.h"
#include "Runtime/core/jobs/JobFence.h"
#include "Runtime/math/Matrix4x4f.h"
#include "Runtime/math/Rectf.h"
#include "Runtime/math/Vector2f.h"
#include "Runtime/math/Vector4f.h"

class Shader;
class SharedLightData;
class SharedMaterialData;
struct AABB;

// One caster with at least one drawable shadow pass.
struct ShadowCasterRecord
{
    const AABB* bounds = nullptr;
    SInt32 nodeIndex = 0;
    // Bit s: drawn into cascade s.
    SInt32 splitMask = 1;
    SInt64 firstSubset = 0;
    SInt64 endSubset = 0;
};

// One drawable material slot of a caster.
struct ShadowCasterSubset
{
    SInt32 subMesh = 0;
    SInt32 subShader = 0;
    Shader* shader = nullptr;
    SharedMaterialData* material = nullptr;
};

// One cascade's result: written by the shadow job, read by the renderer.
struct ShadowSplit
{
    bool valid = false;
    Matrix4x4f lightToWorld = Matrix4x4f::identity;
    Matrix4x4f view = Matrix4x4f::identity;
    Matrix4x4f projection = Matrix4x4f::identity;
    Matrix4x4f viewProjection = Matrix4x4f::identity;
    Matrix4x4f worldToShadow = Matrix4x4f::identity;
    Vector3f sphereCenter = Vector3f(0, 0, 0);
    float sphereRadius = -1e9f;
    float texelSizeX = 0.0f;
    float texelSizeY = 0.0f;
    float splitNear = 0.0f;
    float splitFar = 0.0f;
    float orthoNear = 0.0f;
    float orthoFar = 0.0f;
};

constexpr int kMaxShadowCascades = 4;

// One shadowed light's shadow-map work for one camera and frame. Touched by
// one thread at a time: the main thread until its job is scheduled, the job
// until its fence completes, then readers only. Holds one reference on the
// light; the last Release destroys it.
class ShadowMapJobHeader : public GfxDeviceAsyncCommand::Arg
{
public:
    ShadowMapJobHeader(const ShadowCullData& cull, SharedLightData* light, const MinMaxBounds* receiverBounds);
    ~ShadowMapJobHeader() override;
    ShadowMapJobHeader(const ShadowMapJobHeader&) = delete;
    ShadowMapJobHeader& operator=(const ShadowMapJobHeader&) = delete;

    SharedLightData* light = nullptr;
    const MinMaxBounds* receiverBounds = nullptr;
    // 0 close fit, 1 stable fit.
    SInt32 projectionMode = 0;
    SInt32 width = 0;
    SInt32 height = 0;
    bool isCube = false;
    SInt32 resolutionShift = 0;
    SInt32 customResolution = 0;
    float nearPlaneOffset = 0.0f;
    // Render-texture format of the map: 3 shadow map, 1 depth, or a colour
    // format for point lights.
    SInt32 format = 3;
    // Stable fit only.
    Matrix4x4f cameraProjection = Matrix4x4f::identity;
    Matrix4x4f cameraToWorld = Matrix4x4f::identity;
    MinMaxBounds casterBounds;
    ShadowCullData cull;
    dynamic_array<ShadowCasterRecord> casters;
    dynamic_array<ShadowCasterSubset> subsets;
    SInt32 lightType = 0;
    float lightRange = 0.0f;
    SInt32 shadowType = 0;
    float bias = 0.0f;
    float normalBias = 0.0f;
    Vector3f lightPosition = Vector3f(0, 0, 0);
    Vector3f lightDirection = Vector3f(0, 0, 0);
    RenderNodeQueue casterSource;
    Matrix4x4f worldToShadow[kMaxShadowCascades];
    ShadowSplit splits[kMaxShadowCascades];
    Vector4f splitSpheres[kMaxShadowCascades];
    float splitDistances[kMaxShadowCascades + 1] = {};
    float splitFractions[kMaxShadowCascades + 1] = {};
    SInt32 columns = 0;
    SInt32 rows = 0;
    SInt32 tileWidth = 0;
    SInt32 tileHeight = 0;
    SInt32 splitCount = 0;
    SInt32 cascadeCount = 1;
    Matrix4x4f cubeView[6];
    Matrix4x4f cubeProjection[6];
    Vector3f cubeFaceDirections[6];
    Matrix4x4f spotView = Matrix4x4f::identity;
    Matrix4x4f spotProjection = Matrix4x4f::identity;
    bool tierCascades = false;
    bool reversedDepth = false;
    SInt32 qualityShadows = 0;
    float qualityShadowDistance = 0.0f;
    JobFence jobFence;
    // The camera's replacement shader and tag: casters draw with it.
    ShaderReplaceData replacement;
};

// What starting a light's shadow map reads besides the camera's cull data:
// the light, the quality level, the graphics tier and the device.
struct ShadowMapSetupValues
{
    SInt32 lightType = 0;
    // The light's shadow resolution (-1: the quality level's) and custom one.
    SInt32 lightResolution = -1;
    SInt32 lightCustomResolution = 0;
    // The light's on-screen size as fractions of the screen.
    Vector2f screenFraction = Vector2f(1, 1);
    SInt32 qualityShadows = 2;
    float qualityShadowDistance = 150.0f;
    SInt32 qualityShadowResolution = 2;
    SInt32 qualityShadowProjection = 1;
    SInt32 qualityShadowCascades = 4;
    float qualityShadowCascade2Split = 1.0f / 3.0f;
    Vector3f qualityShadowCascade4Split = Vector3f(0.0667f, 0.2f, 0.467f);
    float qualityShadowNearPlaneOffset = 2.0f;
    bool tierCascades = false;
};

// A light's on-screen size for its shadow map from its per-eye rectangles:
// in stereo the larger of the two eyes' in each direction.
inline Vector2f ShadowScreenFraction(const Rectf rects[2], bool stereo)
{
    if (!stereo)
        return Vector2f(rects[0].width, rects[0].height);
    return Vector2f(std::max(rects[0].width, rects[1].width), std::max(rects[0].height, rects[1].height));
}

// Builds the header of a light's shadow map from the camera's cull data:
// cascades and their split distances, the map's size, format and layout.
// Null when the light gets no map this frame (no receivers, or a point light
// on a device that cannot render its cube map).
ShadowMapJobHeader* CreateShadowMapJobHeader(const ShadowCullData& cull, SharedLightData* light,
                                             const MinMaxBounds* receiverBounds, const ShadowMapSetupValues& values);
// Drops the caller's reference, once the header's job is done.
void ReleaseShadowMapJobHeader(ShadowMapJobHeader* header);

struct SceneCullingInput;
struct ShadowCasterCullResult;
// Tells the renderer modules (the visible-renderer callbacks of each
// renderer type) which of their renderers the light's map will draw.
void InvokeShadowCasterVisibleCallbacks(const ShadowCasterCullResult& casters, const SceneCullingInput& input,
                                        const SharedLightData* light);
// Starts a light's shadow map: the header, its casters turned into render
// nodes, and the shadow job scheduled on the job queue (readers wait for the
// header's jobFence). Null when the light gets no map this frame: no
// receivers, no casters, or no map the device can render.
ShadowMapJobHeader* StartShadowMapJob(const ShadowCullData& cull, SharedLightData* light,
                                      const ShadowCasterCullResult& casters, const SceneCullingInput& input,
                                      const MinMaxBounds* receiverBounds, const ShadowMapSetupValues& values,
                                      const ShaderReplaceData& replacement);

// The shadow job: the light's values, the casters and the light matrices.
void ShadowMapJob(ShadowMapJobHeader& header);
// Lists every render node of casterSource with a drawable shadow-caster
// pass, one subset per drawable material slot, and unites their bounds.
void GatherShadowCasters(ShadowMapJobHeader& header);
// Copies what the shadow job reads of the light into the header.
void CopyLightIntoShadowMapJobHeader(ShadowMapJobHeader& header, const SharedLightData& light);
// The light matrices of the map from the header's casters and their bounds:
// a directional light's cascades with their atlas placement, a point light's
// six cube faces, a spot light's camera. Nothing without casters.
void ComputeShadowMapMatrices(ShadowMapJobHeader& header);
// Clears the cascade bits of each caster that cannot reach the cascade: its
// bounding sphere misses the cascade's sphere seen along the light, or (with
// several cascades) it lies outside the planes toward the light of the
// cascade's slice of the camera frustum.
void CullShadowCastersForCascades(ShadowCasterRecord* casters, int casterCount, const ShadowSplit* splits,
                                  int splitCount, const Vector3f& right, const Vector3f& up,
                                  const Vector3f& lightDirection, const ShadowCullData& cull);
// The projection, its depth row negated on a reversed-depth device.
Matrix4x4f AdjustShadowProjection(bool reversedDepth, const Matrix4x4f& projection);
