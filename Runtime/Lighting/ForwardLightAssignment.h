#pragma once

#include "Runtime/Camera/RenderNode.h"
#include "Runtime/Lighting/LightCulling.h"
#include "Runtime/Lighting/ObjectLightLists.h"
#include "Runtime/math/SphericalHarmonicsL2.h"

// The baked light probes as forward lighting reads them. Absent probes give
// no SH and full occlusion.
class LightProbeLightingSource
{
public:
    virtual ~LightProbeLightingSource() {}
    // Baked plus realtime SH of one probe.
    virtual void GetProbeSH(int probeIndex, SphericalHarmonicsL2& out) const = 0;
    virtual void InterpolateSH(const LightProbeSamplingCoordinates& sampling, SphericalHarmonicsL2& out) const = 0;
    // 1.0 when the probe has no occlusion for the light (or the index is
    // negative).
    virtual float GetProbeOcclusion(int probeIndex, int probeOcclusionLightIndex) const = 0;
    // Corner weights times the corner probes' occlusion.
    virtual float InterpolateOcclusion(const LightProbeSamplingCoordinates& sampling,
                                       int probeOcclusionLightIndex) const = 0;
};

struct ProbeLightingInputs
{
    SphericalHarmonicsL2 ambientSH;
    const LightProbeLightingSource* probes = nullptr;
};

// What of a render node the light choice reads.
struct ObjectLightingNode
{
    SInt32 layer = 0;
    AABB worldBounds;
    int lightProbeUsage = 0;
    bool useFixedProbe = false;
    int fixedProbeIndex = -1;
    LightProbeSamplingCoordinates sampling;

    static ObjectLightingNode FromRenderNode(const RenderNode& node);
};

struct ObjectLightingInputs
{
    enum : UInt8
    {
        kDropNonPixelLights = 1 << 0,
        kVertexLit = 1 << 1,
        kUseLightProbes = 1 << 2,
        kNoAdditionalPixelLights = 1 << 3,
        kOnlyMainLight = 1 << 4
    };
    UInt8 flags = 0;
    SInt32 pixelLightLimit = 4;
    ProbeLightingInputs probes;
};

// One object's lights, followed in its buffer by the light pointers (pixel
// lights first) and one occlusion per light.
struct ObjectLightAssignment
{
    SphericalHarmonicsL2 sh;
    const CameraLightRecord* mainLight;
    float mainLightOcclusion;
    SInt32 pixelLightCount;
    SInt32 vertexLightCount;
    float pixelFade;
    float vertexFade;

    int GetLightCount() const { return pixelLightCount + vertexLightCount; }
    const CameraLightRecord* const* GetLights() const
    {
        return reinterpret_cast<const CameraLightRecord* const*>(this + 1);
    }
    const CameraLightRecord* const* GetVertexLights() const { return GetLights() + pixelLightCount; }
    const float* GetLightOcclusion() const { return reinterpret_cast<const float*>(GetLights() + GetLightCount()); }
    // Bytes up to the next block.
    size_t GetSize() const;
};

// Appends one object's block to buffer and returns its offset there; when
// memory for it cannot be had, kNoObjectLightBlock, the buffer unchanged.
constexpr size_t kNoObjectLightBlock = ~size_t(0);
size_t AssignObjectLights(dynamic_array<UInt8>& buffer, const ObjectLightEntry* list, int count,
                          const CameraLightList& activeLights, const ObjectLightingNode& node, bool filterOffScreen,
                          const ObjectLightingInputs& settings, float occlusionFade);

void FoldLightIntoSH(const AABB& bounds, const SharedLightData& light, SphericalHarmonicsL2& sh, float weight);
void FillProbeOcclusion(ObjectLightAssignment& block, int lightCount, const ObjectLightingNode& node,
                        const ObjectLightingInputs& settings, float occlusionFade);

float GetRenderModeImportanceBias(int renderMode);
void GetLightImportanceAttenuation(const float squaredDistances[4], const float squaredRanges[4], float out[4]);
float LightAttenuationFalloff(float x);
