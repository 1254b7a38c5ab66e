#pragma once

#include "Runtime/Camera/ObjectDrawValueSender.h"
#include "Runtime/Camera/RenderNode.h"
#include "Runtime/math/Matrix4x4f.h"
#include "Runtime/math/Vector3f.h"
#include "Runtime/math/Vector4f.h"

class GfxDevice;
struct GraphicsCaps;
struct TierGraphicsSettings;
class RenderNodeBatcher;
class ShaderPropertySheet;
struct BuiltinShaderParamValues;
struct ShaderPassContext;

constexpr int kSHFloatCount = 27;

// One cell of the probe tetrahedralisation: four probe indices (the fourth
// negative for an outer cell of three probes) and one more word.
struct LightProbeTetrahedron
{
    SInt32 indices[4];
    SInt32 extra;
};

// The shadow-mask occlusion of one probe: up to four lights, their
// occlusion and the shadow-mask channel each uses (-1: none).
struct LightProbeOcclusion
{
    SInt32 lightIds[4];
    float occlusion[4];
    SInt8 channels[4];
};

// What the scene's light probes hand to a lighting snapshot; arrays with a
// count of 0 may be null.
struct LightProbeArrays
{
    const LightProbeTetrahedron* tetrahedra = nullptr;
    int tetrahedronCount = 0;
    const float* probeSH = nullptr; // 27 floats per probe
    const LightProbeOcclusion* probeOcclusion = nullptr;
    int probeCount = 0;
    const float* realtimeProbeSH = nullptr; // 27 floats per probe
    int realtimeProbeCount = 0;
};

// The lighting snapshot of one render loop, taken on the main thread.
struct LightingContext
{
    enum
    {
        kHasProbes = 1,
        kHasTetrahedra = 2
    };
    float ambientSH[kSHFloatCount] = {};
    float indirectScale = 1.0f;
    LightProbeArrays probes; // all null when the scene has no probe data
    UInt8 flags = 0;
};

// ambientSH: the render settings' ambient probe; indirectScale: the GI
// settings' indirect output scale; probes: the lightmap settings' light
// probes, null when none resolves.
void CaptureLightingContext(LightingContext& out, const float ambientSH[kSHFloatCount], float indirectScale,
                            const LightProbeArrays* probes);

// Whether either of the node's lightmap indices names a lightmap (0xFFFE and
// 0xFFFF name none).
bool NodeHasLightmap(const RenderNode& node);

// A node that samples light probes and has no lightmap. customProbeIndex is
// the renderer's own probe (-1: none).
bool RendererUsesLightProbes(const RenderNode& node, int customProbeIndex, bool tetrahedraPresent, bool probesPresent);
void SetCustomProbeCell(int index, LightProbeSamplingCoordinates& out);

void GetProbeSH(const LightingContext& snapshot, int probeIndex, float outSH[kSHFloatCount]);
void InterpolateProbeSH(const LightingContext& snapshot, const LightProbeSamplingCoordinates& cell,
                        float outSH[kSHFloatCount]);

// Packs 27 coefficients into "dazaz_SHAr" .. "dazaz_SHC" on the sheet and in
// the built-in block; the batcher form flushes its batch first.
void SetSHCoefficients(ShaderPropertySheet& sheet, BuiltinShaderParamValues& builtins, const float sh[kSHFloatCount]);
void SetSHCoefficients(RenderNodeBatcher& batcher, const float sh[kSHFloatCount]);

struct LightProbeTracker
{
    float sh[kSHFloatCount];
};
void InitSHTracker(LightProbeTracker& tracker, RenderNodeBatcher& batcher);
void UpdateObjectSH(LightProbeTracker& tracker, const LightingContext& snapshot, const RenderNode& node,
                    int customProbeIndex, bool usesProbes, RenderNodeBatcher& batcher);

struct ProbeOcclusionTracker
{
    Vector4f value;
};
// Starts unoccluded, in the tracker and the built-in block.
void InitProbeOcclusionTracker(ProbeOcclusionTracker& tracker, RenderNodeBatcher& batcher);
Vector4f ComputeProbeOcclusion(const LightingContext& snapshot, const LightProbeSamplingCoordinates& cell,
                               int customProbeIndex, bool enabled);
void UpdateProbeOcclusion(ProbeOcclusionTracker& tracker, const LightingContext& snapshot, const RenderNode& node,
                          int customProbeIndex, bool enabled, RenderNodeBatcher& batcher);
float ProbeOcclusionOfProbe(const LightingContext& snapshot, int probe, int lightId);
float ProbeOcclusionForLight(const LightingContext& snapshot, const LightProbeSamplingCoordinates& cell, int lightId);

// A light-probe proxy volume as the shaders sample it.
struct ProbeVolumeData
{
    SInt32 textureID = 0;
    float parameterZ = 1.0f;
    Vector3f center = Vector3f(0, 0, 0);
    Vector3f halfSize;
    Matrix4x4f worldToObject;
    UInt8 flag = 1;

    ProbeVolumeData();
};
struct ProbeVolumeTracker
{
    int index = -1;
};
void InitProbeVolumeTracker(ProbeVolumeTracker& tracker);
// Devices that can sample proxy volumes: a renderer of the supported set with
// volume textures in a four-float format.
bool IsLPPVSupported(int renderer, const GraphicsCaps& caps);
// The active device's answer; false without one.
bool IsLPPVSupported();
// Proxy volumes are sampled when the scene has light probes, the device can
// sample them and the graphics tier switches them on.
bool ProxyVolumesEnabled(bool lightProbesPresent, const TierGraphicsSettings& tier);
bool ProxyVolumesEnabled(bool lightProbesPresent);
// The default record for index -1 (or 0xFFFF) and for indices past count.
void GetProbeVolumeData(const ProbeVolumeData* volumes, int count, int index, ProbeVolumeData& out);
void SetProbeVolume(RenderNodeBatcher& batcher, const ProbeVolumeData& record, bool enabled);
// Sets the node's volume when its proxy-volume index differs from the
// tracker's.
void UpdateProbeVolume(ProbeVolumeTracker& tracker, const ProbeVolumeData* volumes, int count, const RenderNode& node,
                       RenderNodeBatcher& batcher);

// The fade through the batch when it changed (ObjectDrawValueSender's
// kLODFade); every object of an instanced batch that takes the fade.
void UpdateLODFade(LODFadeTracker& tracker, float fade, RenderNodeBatcher& batcher);

struct LightmapTracker
{
    bool sent = false;
    Vector4f scaleOffset[2];
};
void UpdateLightmapScaleOffset(LightmapTracker& tracker, const RenderNode& node, RenderNodeBatcher& batcher);
void SetLightmapMatrix(const RenderNode& node, BuiltinShaderParamValues& builtins);

// Two reflection probes and the weight of the first.
struct ReflectionProbeBlend
{
    struct Probe
    {
        Vector3f boxCenter = Vector3f(0, 0, 0);
        Vector3f boxHalfSize = Vector3f(0, 0, 0);
        SInt32 textureID = 0;
        Vector4f hdrDecode = Vector4f(1, 1, 0, 0);
        Vector4f position = Vector4f(0, 0, 0, 0);
    };
    Probe probes[2];
    float weight = 1.0f;
};
void InitReflectionProbeBlend(const ReflectionProbeBlend& record, BuiltinShaderParamValues& builtins);
void SetReflectionProbeBlend(RenderNodeBatcher& batcher, const ReflectionProbeBlend& record);
