/*
 * Works out the lighting values that change from node to node (light probe SH, probe occlusion,
 * proxy volume, LOD fade, lightmap transform, reflection probes) and hands them to the batcher.
 * CaptureLightingContext fills the context that the probe functions read. The Init functions bring
 * a tracker or the built-in block to a known start; the Update functions then compare each node's
 * value with what the tracker remembers and return early when nothing changed. A changed value
 * normally flushes the batcher first, so an Update call must come before its node's draw is
 * queued.
 */
#include "Runtime/Batching/PerObjectLighting.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "Runtime/Batching/BatchingNames.h"
#include "Runtime/Batching/RenderNodeBatcher.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/ShaderForm/ShaderFormPass.h"
#include "Runtime/Shaders/ShaderPropertyLookup.h"
#include "Runtime/Shaders/TextureDimension.h"
#include "Runtime/math/SphericalHarmonicsL2.h"

namespace per_object_lighting
{
// Highest index that counts as a lightmap: 0xFFFD passes the test in NodeHasLightmap, 0xFFFE and
// 0xFFFF do not.
constexpr UInt16 kLastLightmapIndex = 0xFFFD;

// Changes the built-in block without flushing or touching the draw properties, so a caller with
// draws still queued must flush first.
void WriteVector(BuiltinShaderParamValues& builtins, int slot, const Vector4f& value)
{
    std::memcpy(builtins.vectors[slot], &value.x, sizeof(float) * 4);
}

// Flushes the batch so queued draws keep the old value, then writes the
// value into the built-in block and the batcher's draw properties.
void SendVector(RenderNodeBatcher& batcher, int slot, FastPropertyName name, const Vector4f& value)
{
    batcher.Flush();
    WriteVector(batcher.GetBuiltins(), slot, value);
    batcher.GetDrawProperties().SetVector(name, value);
}

// Does not flush, unlike SendVector. SetProbeVolume has already flushed by the time it calls this;
// a new caller has to do the same.
void SendMatrix(RenderNodeBatcher& batcher, int slot, FastPropertyName name, const Matrix4x4f& value)
{
    batcher.GetBuiltins().matrices[slot] = value;
    batcher.GetDrawProperties().SetMatrix(name, value);
}

// Texture ID and dimension go to the built-in block alone; there is no matching write to the draw
// properties and no flush.
void WriteTexture(BuiltinShaderParamValues& builtins, int slot, SInt32 textureID, int dimension)
{
    BuiltinShaderParamValues::TexEnv& t = builtins.textures[slot];
    t.textureID = textureID;
    t.dimension = dimension;
}

// The probes of a cell: four, or three for an outer cell; 0 for no cell.
int CellProbeCount(const LightingContext& snapshot, int cell)
{
    if (cell < 0 || cell >= snapshot.probes.tetrahedronCount || snapshot.probes.tetrahedra == nullptr)
        return 0;
    // A negative fourth index marks an outer cell. Returning 3 keeps the loops over the cell from
    // using that index or its weight.
    return snapshot.probes.tetrahedra[cell].indices[3] < 0 ? 3 : 4;
}
} // namespace per_object_lighting

// Ambient SH and the indirect scale are stored even without probes, because nodes that use no
// probes fall back to the ambient SH. The probe arrays are taken over as pointers, so they must
// outlive the context.
void CaptureLightingContext(LightingContext& out, const float ambientSH[kSHFloatCount], float indirectScale,
                            const LightProbeArrays* probes)
{
    std::memcpy(out.ambientSH, ambientSH, sizeof(out.ambientSH));
    out.indirectScale = indirectScale;
    // Reset before the early return, so a reused context cannot keep probe pointers or flags from
    // an earlier capture.
    out.probes = LightProbeArrays();
    out.flags = 0;
    if (probes == nullptr || probes->probeCount <= 0)
        return;
    out.probes = *probes;
    out.flags = LightingContext::kHasProbes;
    if (probes->tetrahedronCount > 0 && probes->tetrahedra != nullptr)
        out.flags |= LightingContext::kHasTetrahedra;
}

// One valid index of the two is enough. A node with indices 0xFFFF and 3 is lightmapped.
bool NodeHasLightmap(const RenderNode& node)
{
    return node.lightmapIndex[0] <= per_object_lighting::kLastLightmapIndex ||
           node.lightmapIndex[1] <= per_object_lighting::kLastLightmapIndex;
}

// Interpolated probes need tetrahedra to find a cell, while a custom probe is read by index and
// needs only the probes to exist. A lightmap overrides both.
bool RendererUsesLightProbes(const RenderNode& node, int customProbeIndex, bool tetrahedraPresent, bool probesPresent)
{
    const bool probes =
        (node.GetLightProbeUsage() != 0 && tetrahedraPresent) || (customProbeIndex >= 0 && probesPresent);
    return probes && !NodeHasLightmap(node);
}

// Stores a probe index in the field that otherwise holds a tetrahedron index, so the reader has to
// know which one it is. InterpolateProbeSH would take it for a cell, and the zero weights would
// then give all-zero SH.
void SetCustomProbeCell(int index, LightProbeSamplingCoordinates& out)
{
    for (float& w : out.weights)
        w = 0.0f;
    out.tetrahedronIndex = index;
}

// Baked SH plus realtime SH times the indirect scale. With baked 0.5, realtime 0.2 and scale 2, a
// coefficient becomes 0.5 + 0.2 * 2 = 0.9. An index outside the probes, or missing SH data, gives
// zeros rather than ambient.
void GetProbeSH(const LightingContext& snapshot, int probeIndex, float outSH[kSHFloatCount])
{
    const LightProbeArrays& p = snapshot.probes;
    if (probeIndex < 0 || probeIndex >= p.probeCount || p.probeSH == nullptr)
    {
        std::fill(outSH, outSH + kSHFloatCount, 0.0f);
        return;
    }
    std::memcpy(outSH, p.probeSH + size_t(probeIndex) * kSHFloatCount, sizeof(float) * kSHFloatCount);
    // The realtime array covers just the first realtimeProbeCount probes; later ones keep their
    // baked values.
    if (probeIndex < p.realtimeProbeCount && p.realtimeProbeSH != nullptr)
    {
        const float* realtime = p.realtimeProbeSH + size_t(probeIndex) * kSHFloatCount;
        for (int i = 0; i < kSHFloatCount; ++i)
            outSH[i] += realtime[i] * snapshot.indirectScale;
    }
}

// Weighted sum over the probes of the cell. Weights are used as they are, without normalizing, and
// a missing cell leaves all coefficients at zero.
void InterpolateProbeSH(const LightingContext& snapshot, const LightProbeSamplingCoordinates& cell,
                        float outSH[kSHFloatCount])
{
    std::fill(outSH, outSH + kSHFloatCount, 0.0f);
    const int probes = per_object_lighting::CellProbeCount(snapshot, cell.tetrahedronIndex);
    for (int j = 0; j < probes; ++j)
    {
        float sh[kSHFloatCount];
        GetProbeSH(snapshot, snapshot.probes.tetrahedra[cell.tetrahedronIndex].indices[j], sh);
        for (int i = 0; i < kSHFloatCount; ++i)
            outSH[i] += sh[i] * cell.weights[j];
    }
}

// Converts the raw coefficients to the packed shader vectors and writes each to both the sheet and
// the built-in block. It does not flush; the overload taking a batcher does that first.
void SetSHCoefficients(ShaderPropertySheet& sheet, BuiltinShaderParamValues& builtins, const float sh[kSHFloatCount])
{
    const BatchingNames& n = GetBatchingNames();
    SphericalHarmonicsL2 coefficients;
    std::memcpy(coefficients.sh, sh, sizeof(coefficients.sh));
    Vector4f packed[SphericalHarmonicsL2::kShaderVectorCount];
    coefficients.GetShaderConstants(packed);
    // Makes room for all the vectors before the loop adds them one by one.
    sheet.Reserve(sheet.GetPropertyCount() + SphericalHarmonicsL2::kShaderVectorCount);
    for (int i = 0; i < SphericalHarmonicsL2::kShaderVectorCount; ++i)
    {
        sheet.SetVector(n.shNames[i], packed[i]);
        per_object_lighting::WriteVector(builtins, n.sh[i], packed[i]);
    }
}

void SetSHCoefficients(RenderNodeBatcher& batcher, const float sh[kSHFloatCount])
{
    batcher.Flush();
    SetSHCoefficients(batcher.GetDrawProperties(), batcher.GetBuiltins(), sh);
}

// Tracker and built-in slots start at the same zeros, so a first node whose SH is all zero can be
// skipped by UpdateObjectSH and still draw with the right values.
void InitSHTracker(LightProbeTracker& tracker, RenderNodeBatcher& batcher)
{
    std::fill(tracker.sh, tracker.sh + kSHFloatCount, 0.0f);
    const BatchingNames& n = GetBatchingNames();
    for (int slot : n.sh)
        per_object_lighting::WriteVector(batcher.GetBuiltins(), slot, Vector4f(0, 0, 0, 0));
}

// Picks one source: ambient for nodes without probes, then the custom probe if its index is not
// negative, otherwise the interpolated cell.
void UpdateObjectSH(LightProbeTracker& tracker, const LightingContext& snapshot, const RenderNode& node,
                    int customProbeIndex, bool usesProbes, RenderNodeBatcher& batcher)
{
    float sh[kSHFloatCount];
    if (!usesProbes)
        std::memcpy(sh, snapshot.ambientSH, sizeof(sh));
    else if (customProbeIndex >= 0)
        GetProbeSH(snapshot, customProbeIndex, sh);
    else
        InterpolateProbeSH(snapshot, node.lightProbeData, sh);
    // Bitwise comparison: equal SH returns before the flush, so neighbouring nodes with the same
    // lighting can stay in one batch. 0.0 and -0.0 count as different, which costs an extra send
    // but no wrong value.
    if (std::memcmp(sh, tracker.sh, sizeof(sh)) == 0)
        return;
    std::memcpy(tracker.sh, sh, sizeof(sh));
    SetSHCoefficients(batcher, sh);
}

// Returns 1, meaning no occlusion, when there is no data, the probe is out of range or the light
// is not among the probe's four entries.
float ProbeOcclusionOfProbe(const LightingContext& snapshot, int probe, int lightId)
{
    const LightProbeArrays& p = snapshot.probes;
    if (p.probeOcclusion == nullptr || probe < 0 || probe >= p.probeCount)
        return 1.0f;
    const LightProbeOcclusion& o = p.probeOcclusion[probe];
    for (int k = 0; k < 4; ++k)
        if (o.lightIds[k] == lightId)
            return o.occlusion[k];
    return 1.0f;
}

// Blends one light's occlusion over the cell. A probe that does not list the light counts as 1:
// weights 0.25, 0.25 and 0.5 with occlusions 0, 1 and unlisted give 0 + 0.25 + 0.5 = 0.75.
float ProbeOcclusionForLight(const LightingContext& snapshot, const LightProbeSamplingCoordinates& cell, int lightId)
{
    const int probes = per_object_lighting::CellProbeCount(snapshot, cell.tetrahedronIndex);
    if (probes == 0 || snapshot.probes.probeOcclusion == nullptr)
        return 1.0f;
    float value = 0.0f;
    for (int j = 0; j < probes; ++j)
        value +=
            ProbeOcclusionOfProbe(snapshot, snapshot.probes.tetrahedra[cell.tetrahedronIndex].indices[j], lightId) *
            cell.weights[j];
    return value;
}

// Gathers occlusion by channel rather than by light ID, giving one vector for the shader. When
// disabled or without occlusion data, all four channels are 1.
Vector4f ComputeProbeOcclusion(const LightingContext& snapshot, const LightProbeSamplingCoordinates& cell,
                               int customProbeIndex, bool enabled)
{
    const LightProbeArrays& p = snapshot.probes;
    Vector4f value(1, 1, 1, 1);
    if (!enabled || p.probeOcclusion == nullptr)
        return value;
    if (customProbeIndex >= 0)
    {
        value = Vector4f(0, 0, 0, 0);
        if (customProbeIndex >= p.probeCount)
            return Vector4f(1, 1, 1, 1);
        const LightProbeOcclusion& o = p.probeOcclusion[customProbeIndex];
        for (int k = 0; k < 4; ++k)
            if (o.channels[k] >= 0 && o.channels[k] < 4)
                value[o.channels[k]] += o.occlusion[k];
        return value;
    }
    const int probes = per_object_lighting::CellProbeCount(snapshot, cell.tetrahedronIndex);
    float sum[4] = {0, 0, 0, 0};
    // Tells a channel whose sum really is 0 from one that no probe of the cell writes; the latter
    // keeps its default of 1.
    bool touched[4] = {false, false, false, false};
    for (int j = 0; j < probes; ++j)
    {
        const int probe = snapshot.probes.tetrahedra[cell.tetrahedronIndex].indices[j];
        if (probe < 0 || probe >= p.probeCount)
            continue;
        const LightProbeOcclusion& o = p.probeOcclusion[probe];
        for (int k = 0; k < 4; ++k)
            if (o.channels[k] >= 0 && o.channels[k] < 4)
            {
                sum[o.channels[k]] += o.occlusion[k] * cell.weights[j];
                touched[o.channels[k]] = true;
            }
    }
    for (int c = 0; c < 4; ++c)
        if (touched[c])
            value[c] = sum[c];
    return value;
}

// The same start value goes to the tracker and the built-in slot, so nodes without occlusion data
// cause no send until some other value has been sent.
void InitProbeOcclusionTracker(ProbeOcclusionTracker& tracker, RenderNodeBatcher& batcher)
{
    tracker.value = Vector4f(1, 1, 1, 1);
    per_object_lighting::WriteVector(batcher.GetBuiltins(), GetBatchingNames().probesOcclusion, tracker.value);
}

void UpdateProbeOcclusion(ProbeOcclusionTracker& tracker, const LightingContext& snapshot, const RenderNode& node,
                          int customProbeIndex, bool enabled, RenderNodeBatcher& batcher)
{
    const Vector4f value = ComputeProbeOcclusion(snapshot, node.lightProbeData, customProbeIndex, enabled);
    float distance = 0.0f;
    for (int c = 0; c < 4; ++c)
        distance += (value[c] - tracker.value[c]) * (value[c] - tracker.value[c]);
    // A squared distance, so changes up to about 0.00001 are ignored: 0.5 to 0.500001 gives
    // roughly 1e-12 and is skipped. The tracker keeps the last sent value, so small steps cannot
    // add up unnoticed.
    if (distance <= 1e-10f)
        return;
    tracker.value = value;
    const BatchingNames& n = GetBatchingNames();
    per_object_lighting::SendVector(batcher, n.probesOcclusion, n.probesOcclusionName, value);
}

ProbeVolumeData::ProbeVolumeData()
{
    const float inf = std::numeric_limits<float>::infinity();
    // SetProbeVolume turns an infinite half size into an inverse size of 0 when enabled, since 0.5
    // / infinity is 0.
    halfSize = Vector3f(inf, inf, inf);
    worldToObject.SetIdentity();
    // Without a volume the shader samples the engine's default 3D texture.
    textureID = ShaderForm::GetDefaultTextureIDForDimension(kTexDim3D);
}

void InitProbeVolumeTracker(ProbeVolumeTracker& tracker)
{
    tracker.index = -1;
}

// Needs a listed renderer, 3D textures and at least one of the two float formats. A renderer
// outside the list is refused whatever its caps say.
bool IsLPPVSupported(int renderer, const GraphicsCaps& caps)
{
    switch (renderer)
    {
    case 2:
    case 13:
    case 14:
    case 16:
    case 17:
    case 18:
    case 21:
        break;
    default:
        return false;
    }
    // Four 32-bit floats per texel, in either channel order.
    const int kARGBFloat = 6, kRGBAFloat = 20;
    return caps.supports3DTextures != 0 &&
           (caps.supportsTextureFormat[kARGBFloat] != 0 || caps.supportsTextureFormat[kRGBAFloat] != 0);
}

bool IsLPPVSupported()
{
    // The active check has to stay first: it short-circuits, so the device and its caps are not
    // queried without a device.
    return IsGfxDeviceActive() && IsLPPVSupported(GetGfxDevice().GetRenderer(), GetGraphicsCaps());
}

bool ProxyVolumesEnabled(bool lightProbesPresent, const TierGraphicsSettings& tier)
{
    return lightProbesPresent && IsLPPVSupported() && tier.enableLPPV;
}

bool ProxyVolumesEnabled(bool lightProbesPresent)
{
    return ProxyVolumesEnabled(lightProbesPresent, GetActiveTierSettings());
}

// A negative, absent or too large index, or a null array, yields the default record instead of
// reading outside the array.
void GetProbeVolumeData(const ProbeVolumeData* volumes, int count, int index, ProbeVolumeData& out)
{
    if (index < 0 || index == RenderNode::kNoProxyVolume || index >= count || volumes == nullptr)
        out = ProbeVolumeData();
    else
        out = volumes[index];
}

void SetProbeVolume(RenderNodeBatcher& batcher, const ProbeVolumeData& r, bool enabled)
{
    const BatchingNames& n = GetBatchingNames();
    // This flush also covers the matrix and texture writes below, which do not flush themselves.
    batcher.Flush();
    const Vector3f h = r.halfSize;
    const Vector3f min = r.center - h;
    per_object_lighting::SendVector(batcher, n.probeVolumeMin, n.probeVolumeMinName, Vector4f(min, 0.0f));
    Vector4f sizeInv(1, 1, 1, 0);
    // The full size is twice the half size, so its inverse is 0.5 / h. Centre 10 and half size 2
    // give a minimum of 8 and an inverse of 0.25, which maps 8..12 to 0..1. A disabled volume or
    // one of nearly zero size keeps the factor 1.
    if (enabled && h.x * h.x + h.y * h.y + h.z * h.z > 1e-10f)
        sizeInv = Vector4f(0.5f / h.x, 0.5f / h.y, 0.5f / h.z, 0.0f);
    per_object_lighting::SendVector(batcher, n.probeVolumeSizeInv, n.probeVolumeSizeInvName, sizeInv);
    per_object_lighting::SendMatrix(batcher, n.probeVolumeWorldToObject, n.probeVolumeWorldToObjectName,
                                    r.worldToObject);
    per_object_lighting::SendVector(batcher, n.probeVolumeParams, n.probeVolumeParamsName,
                                    Vector4f(enabled ? 1.0f : 0.0f, r.flag ? 1.0f : 0.0f, r.parameterZ, 0.0f));
    per_object_lighting::WriteTexture(batcher.GetBuiltins(), n.probeVolumeSH, r.textureID, 3);
}

void UpdateProbeVolume(ProbeVolumeTracker& tracker, const ProbeVolumeData* volumes, int count, const RenderNode& node,
                       RenderNodeBatcher& batcher)
{
    const int index = node.probeProxyVolumeIndex;
    // Compares the index alone, not the record. If the volume data changes under the same index,
    // the tracker must be initialized again before the new data is sent.
    if (index == tracker.index)
        return;
    tracker.index = index;
    ProbeVolumeData record;
    GetProbeVolumeData(volumes, count, index, record);
    SetProbeVolume(batcher, record, index != RenderNode::kNoProxyVolume);
}

void UpdateLODFade(LODFadeTracker& tracker, float fade, RenderNodeBatcher& batcher)
{
    const ObjectDrawValueNames& n = GetObjectDrawValueNames();
    const Vector4f value(std::fabs(fade), LODFadeLevel(fade), 0.0f, 0.0f);
    // When the instancing layout has its own LOD fade, the value is written without a flush, so
    // nodes with different fades do not break the instanced batch.
    if (batcher.IsInstancing() && batcher.GetInstancingLayout().usesLODFade)
    {
        per_object_lighting::WriteVector(batcher.GetBuiltins(), n.lodFade, value);
        return;
    }
    const int sign = LODFadeSignOf(fade);
    // A change of sign is always sent. Negative fades then compare almost exactly, while positive
    // ones compare in steps of 1/16: 0.51 and 0.55 both floor to 8 and count as equal, 0.57 floors
    // to 9 and is sent. The comparison is with the last sent fade, not the previous node's.
    bool unchanged = sign == LODFadeSignOf(tracker.fade);
    if (unchanged && sign < 0)
        unchanged = std::fabs(fade - tracker.fade) <= 0.000001f;
    else if (unchanged && sign > 0)
        unchanged = std::floor(16.0f * fade) == std::floor(16.0f * tracker.fade);
    if (unchanged)
        return;
    per_object_lighting::SendVector(batcher, n.lodFade, n.lodFadeName, value);
    tracker.fade = fade;
}

void UpdateLightmapScaleOffset(LightmapTracker& tracker, const RenderNode& node, RenderNodeBatcher& batcher)
{
    // Scale 1 and offset 0 leave the coordinates unchanged. Nodes without a lightmap and all nodes
    // of static batches share this value, so they do not break each other's batches.
    Vector4f values[2] = {Vector4f(1, 1, 0, 0), Vector4f(1, 1, 0, 0)};
    if (NodeHasLightmap(node) && node.staticBatchSubMeshCount == 0)
    {
        values[0] = node.lightmapST[0];
        values[1] = node.lightmapST[1];
    }
    // The sent flag forces the first send, so the tracker's scaleOffset need not hold a meaningful
    // value before then. Later, a difference in either vector sends both.
    if (tracker.sent && std::memcmp(values, tracker.scaleOffset, sizeof(values)) == 0)
        return;
    const BatchingNames& n = GetBatchingNames();
    per_object_lighting::SendVector(batcher, n.lightmapST, n.lightmapSTName, values[0]);
    per_object_lighting::SendVector(batcher, n.dynamicLightmapST, n.dynamicLightmapSTName, values[1]);
    tracker.scaleOffset[0] = values[0];
    tracker.scaleOffset[1] = values[1];
    tracker.sent = true;
}

// Matrix form of the first lightmap's scale and offset, under the same condition as in
// UpdateLightmapScaleOffset. For (0.5, 0.5, 0.25, 0), u = 1 becomes 1 * 0.5 + 0.25 = 0.75. It
// neither flushes nor tracks, so the caller must make sure that no queued draw still needs the old
// matrix.
void SetLightmapMatrix(const RenderNode& node, BuiltinShaderParamValues& builtins)
{
    Matrix4x4f m;
    m.SetIdentity();
    if (NodeHasLightmap(node) && node.staticBatchSubMeshCount == 0)
    {
        const Vector4f& st = node.lightmapST[0];
        m.Get(0, 0) = st.x;
        m.Get(1, 1) = st.y;
        m.Get(0, 3) = st.z;
        m.Get(1, 3) = st.w;
    }
    builtins.matrices[GetBatchingNames().lightmapMatrix] = m;
}

namespace per_object_lighting
{
struct ProbeVectors
{
    Vector4f hdr, boxMin, boxMax, position;
};

// Turns centre and half size into box corners. The blend weight travels in the w of the first
// probe's box minimum; the second probe has 1 there.
ProbeVectors VectorsOf(const ReflectionProbeBlend& record, int probe)
{
    const ReflectionProbeBlend::Probe& p = record.probes[probe];
    ProbeVectors v;
    v.hdr = p.hdrDecode;
    v.boxMin = Vector4f(p.boxCenter - p.boxHalfSize, probe == 0 ? record.weight : 1.0f);
    v.boxMax = Vector4f(p.boxCenter + p.boxHalfSize, 1.0f);
    v.position = p.position;
    return v;
}
} // namespace per_object_lighting

// Fills the built-in block alone and does not flush, so it suits setup before any draw is queued;
// SetReflectionProbeBlend flushes before calling it.
void InitReflectionProbeBlend(const ReflectionProbeBlend& record, BuiltinShaderParamValues& builtins)
{
    const BatchingNames& n = GetBatchingNames();
    const int textures[2] = {n.specCube0, n.specCube1};
    // The order within each row must match the values array in the loop below, as the two are
    // paired by position.
    const int slots[2][4] = {{n.specCube0HDR, n.specCube0BoxMin, n.specCube0BoxMax, n.specCube0ProbePosition},
                             {n.specCube1HDR, n.specCube1BoxMin, n.specCube1BoxMax, n.specCube1ProbePosition}};
    for (int probe = 0; probe < 2; ++probe)
    {
        per_object_lighting::WriteTexture(builtins, textures[probe], record.probes[probe].textureID, 4);
        const per_object_lighting::ProbeVectors v = per_object_lighting::VectorsOf(record, probe);
        const Vector4f values[4] = {v.hdr, v.boxMin, v.boxMax, v.position};
        for (int i = 0; i < 4; ++i)
            per_object_lighting::WriteVector(builtins, slots[probe][i], values[i]);
    }
}

// Flushes once, then writes the vectors to both the built-in block and the draw properties. The
// cube textures reach the built-in block alone, through InitReflectionProbeBlend. There is no
// tracker here, so each call ends the current batch even for an unchanged record.
void SetReflectionProbeBlend(RenderNodeBatcher& batcher, const ReflectionProbeBlend& record)
{
    batcher.Flush();
    const BatchingNames& n = GetBatchingNames();
    InitReflectionProbeBlend(record, batcher.GetBuiltins());
    ShaderPropertySheet& sheet = batcher.GetDrawProperties();
    for (int probe = 0; probe < 2; ++probe)
    {
        const per_object_lighting::ProbeVectors v = per_object_lighting::VectorsOf(record, probe);
        sheet.SetVector(n.specCubeHDRNames[probe], v.hdr);
        sheet.SetVector(n.specCubeBoxMinNames[probe], v.boxMin);
        sheet.SetVector(n.specCubeBoxMaxNames[probe], v.boxMax);
        sheet.SetVector(n.specCubeProbePositionNames[probe], v.position);
    }
}
