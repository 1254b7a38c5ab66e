#include "Runtime/Lighting/ForwardLightAssignment.h"

#include <algorithm>
#include <cstring>

namespace ForwardLightAssignmentDetail
{
const int kMaxVertexLights = 4;
const int kMaxVertexLitLights = 8;
const float kFadeSpanLimit = 1000.0f;

size_t AlignUp(size_t value)
{
    return (value + 7) & ~size_t(7);
}

float Clamp01(float value)
{
    return std::min(std::max(value, 0.0f), 1.0f);
}

// The fade of entry i between its neighbours; 1 unless both neighbours exist
// and do not span a render-mode bias.
float NeighbourFade(const ObjectLightEntry* list, int n, int i)
{
    if (i < 1 || i >= n - 1)
        return 1.0f;
    const float span = list[i - 1].score - list[i + 1].score;
    if (!(span < kFadeSpanLimit))
        return 1.0f;
    return Clamp01((list[i].score - list[i + 1].score) / (span + 0.001f));
}

ObjectLightAssignment* BlockAt(dynamic_array<UInt8>& buffer, size_t offset)
{
    return reinterpret_cast<ObjectLightAssignment*>(buffer.data() + offset);
}

void AppendPointer(dynamic_array<UInt8>& buffer, const CameraLightRecord* record)
{
    const size_t at = buffer.size();
    buffer.resize_uninitialized(at + sizeof(record));
    std::memcpy(buffer.data() + at, &record, sizeof(record));
}

// Occlusion slots for every light, 1.0 each, and the padding to the next block.
void AppendOcclusion(dynamic_array<UInt8>& buffer, size_t offset, int lightCount)
{
    const size_t at = buffer.size();
    buffer.resize_uninitialized(AlignUp(at + sizeof(float) * lightCount));
    float* occlusion = reinterpret_cast<float*>(buffer.data() + at);
    for (int i = 0; i < lightCount; ++i)
        occlusion[i] = 1.0f;
    (void)offset;
}
} // namespace ForwardLightAssignmentDetail

size_t ObjectLightAssignment::GetSize() const
{
    return ForwardLightAssignmentDetail::AlignUp(sizeof(ObjectLightAssignment) +
                                                 GetLightCount() * (sizeof(void*) + sizeof(float)));
}

ObjectLightingNode ObjectLightingNode::FromRenderNode(const RenderNode& node)
{
    ObjectLightingNode out;
    out.layer = node.layer;
    out.worldBounds = node.worldAABB;
    out.lightProbeUsage = node.GetLightProbeUsage();
    // Nodes sample the probe tetrahedra; no producer pins a single probe yet.
    out.useFixedProbe = false;
    out.sampling = node.lightProbeData;
    return out;
}

float GetRenderModeImportanceBias(int renderMode)
{
    return renderMode == 1 ? 1000.0f : renderMode == 2 ? -1000.0f : 0.0f;
}

void GetLightImportanceAttenuation(const float squaredDistances[4], const float squaredRanges[4], float out[4])
{
    for (int i = 0; i < 4; ++i)
        out[i] = 1.0f / (1.0f + (25.0f / squaredRanges[i]) * squaredDistances[i]);
}

float LightAttenuationFalloff(float x)
{
    const float kFadeStart = 0.64000005f;
    const float a = 1.0f / (25.0f * x + 1.0f);
    if (x < kFadeStart)
        return a;
    if (x > 1.0f)
        return 0.0f;
    return a * ((x - kFadeStart) / -0.35999995f + 1.0f);
}

void FoldLightIntoSH(const AABB& bounds, const SharedLightData& light, SphericalHarmonicsL2& sh, float weight)
{
    const Matrix4x4f& m = light.m_LocalToWorld;
    Vector3f direction;
    ColorRGBA color = light.m_FinalColor;
    if (light.m_Type == kLightDirectional)
    {
        const Vector3f forward = NormalizeSafe(m.GetAxisZ());
        direction = Vector3f(-forward.x, -forward.y, -forward.z);
    }
    else
    {
        const Vector3f toLight = m.GetPosition() - bounds.m_Center;
        const float d2 = SqrMagnitude(toLight);
        direction = d2 > 1e-5f ? toLight / std::sqrt(d2) : Vector3f(0, 0, 0);
        const float e2 = SqrMagnitude(bounds.m_Extent);
        const float range = GetLightRange(light);
        const float r2 = range * range;
        float attenuation = 1.0f / (1.0f + (25.0f / r2) * std::max(d2, e2));
        if (e2 > r2)
            attenuation *= r2 / e2;
        color = color * attenuation;
    }
    sh.AddDirectionalLight(direction, color * weight);
}

void FillProbeOcclusion(ObjectLightAssignment& block, int lightCount, const ObjectLightingNode& node,
                        const ObjectLightingInputs& settings, float occlusionFade)
{
    const LightProbeLightingSource* probes = settings.probes.probes;
    float* occlusion = const_cast<float*>(block.GetLightOcclusion());
    const auto of = [&](const CameraLightRecord* light)
    {
        const int index = light != nullptr ? light->probeOcclusionLightIndex : -1;
        if (index == -1 || probes == nullptr)
            return 1.0f;
        if (node.useFixedProbe)
            return probes->GetProbeOcclusion(node.fixedProbeIndex, index);
        return ForwardLightAssignmentDetail::Clamp01(probes->InterpolateOcclusion(node.sampling, index) +
                                                     occlusionFade);
    };
    block.mainLightOcclusion = of(block.mainLight);
    const CameraLightRecord* const* lights = block.GetLights();
    for (int i = 0; i < lightCount; ++i)
        occlusion[i] = of(lights[i]);
}

size_t AssignObjectLights(dynamic_array<UInt8>& buffer, const ObjectLightEntry* list, int count,
                          const CameraLightList& activeLights, const ObjectLightingNode& node, bool filterOffScreen,
                          const ObjectLightingInputs& settings, float occlusionFade)
{
    using namespace ForwardLightAssignmentDetail;
    const UInt8 flags = settings.flags;
    const CameraLightRecord* records = activeLights.records.data();

    dynamic_array<ObjectLightEntry> filtered(kMemTempAlloc);
    if (filterOffScreen && (flags & ObjectLightingInputs::kVertexLit) == 0)
    {
        if (!filtered.reserve(size_t(count)))
            return kNoObjectLightBlock;
        for (int i = 0; i < count; ++i)
            if (!records[list[i].lightIndex].offScreen)
                filtered.push_back(list[i]);
        list = filtered.data();
        count = int(filtered.size());
    }

    // The block's largest size is had up front (every light once, plus the
    // faded pixel light again as a vertex light), so that the appends below
    // stay inside it; without it the object gets no block and the buffer
    // stays as it was.
    const size_t offset = AlignUp(buffer.size());
    const size_t maxLights = size_t(std::max(count, 0)) + 1;
    if (!buffer.reserve(AlignUp(offset + sizeof(ObjectLightAssignment) + maxLights * (sizeof(void*) + sizeof(float)))))
        return kNoObjectLightBlock;
    buffer.resize_uninitialized(offset + sizeof(ObjectLightAssignment));
    {
        ObjectLightAssignment* block = BlockAt(buffer, offset);
        block->mainLight = nullptr;
        block->mainLightOcclusion = 1.0f;
        block->pixelLightCount = 0;
        block->vertexLightCount = 0;
        block->pixelFade = 1.0f;
        block->vertexFade = 1.0f;
    }

    if ((flags & ObjectLightingInputs::kVertexLit) != 0)
    {
        const int v = std::min(count, kMaxVertexLitLights);
        for (int i = 0; i < v; ++i)
            AppendPointer(buffer, &records[list[i].lightIndex]);
        AppendOcclusion(buffer, offset, v);
        ObjectLightAssignment* block = BlockAt(buffer, offset);
        block->sh.SetZero();
        block->vertexLightCount = v;
        if ((flags & ObjectLightingInputs::kUseLightProbes) != 0)
            FillProbeOcclusion(*block, v, node, settings, occlusionFade);
        return offset;
    }

    const CameraLightRecord* mainLight = nullptr;
    if (activeLights.hasMainLight && !activeLights.records.empty())
    {
        const CameraLightRecord& first = records[0];
        if ((first.cullingMask & (1u << (node.layer & 31))) != 0 && !first.hasCookie)
            mainLight = &first;
    }
    SphericalHarmonicsL2 sh;
    if ((flags & ObjectLightingInputs::kUseLightProbes) != 0)
        sh.SetZero();
    else
        sh = settings.probes.ambientSH;

    const CameraLightRecord* vertex[kMaxVertexLights + 1];
    int vertexCount = 0;
    int pixelCount = 0;
    int pixelFadeIndex = -1;
    const int n = (flags & ObjectLightingInputs::kOnlyMainLight) != 0 ? 0 : count;
    for (int i = 0; i < n; ++i)
    {
        const int index = list[i].lightIndex;
        const CameraLightRecord& light = records[index];
        if (index == 0 && mainLight != nullptr)
            continue;
        if (mainLight == nullptr && light.renderMode != 2 && light.lightType == kLightDirectional && !light.hasCookie)
        {
            mainLight = &light;
            continue;
        }
        if ((light.renderMode == 1 || (light.renderMode != 2 && pixelCount < settings.pixelLightLimit)) &&
            (flags & ObjectLightingInputs::kNoAdditionalPixelLights) == 0)
        {
            AppendPointer(buffer, &light);
            ++pixelCount;
            if (pixelCount == settings.pixelLightLimit && light.renderMode != 1)
                pixelFadeIndex = i;
        }
        else if ((flags & ObjectLightingInputs::kDropNonPixelLights) != 0)
            continue;
        else if (light.lightType == kLightDirectional || vertexCount > 3)
            FoldLightIntoSH(node.worldBounds, *light.lightData, sh, 1.0f);
        else
            vertex[vertexCount++] = &light;
    }

    float pixelFade = 1.0f;
    float vertexFade = 1.0f;
    if ((flags & ObjectLightingInputs::kOnlyMainLight) == 0)
    {
        int vertexFadeIndex = pixelCount + vertexCount - 1;
        const int p = pixelFadeIndex;
        if (p >= 1 && p < n - 1 && list[p - 1].score - list[p + 1].score < kFadeSpanLimit)
        {
            pixelFade = NeighbourFade(list, n, p);
            if ((flags & ObjectLightingInputs::kDropNonPixelLights) == 0)
            {
                const CameraLightRecord& faded = records[list[p].lightIndex];
                if (faded.lightType == kLightDirectional)
                    FoldLightIntoSH(node.worldBounds, *faded.lightData, sh, 1.0f - pixelFade);
                else
                {
                    const CameraLightRecord* const* pixels = reinterpret_cast<const CameraLightRecord* const*>(
                        buffer.data() + offset + sizeof(ObjectLightAssignment));
                    for (int k = vertexCount; k > 0; --k)
                        vertex[k] = vertex[k - 1];
                    vertex[0] = pixels[pixelCount - 1];
                    if (vertexCount == kMaxVertexLights)
                        --vertexFadeIndex;
                    vertexCount = std::min(vertexCount + 1, kMaxVertexLights);
                }
            }
        }
        if (vertexCount >= 1)
            vertexFade = NeighbourFade(list, n, vertexFadeIndex);
    }

    for (int k = 0; k < vertexCount; ++k)
        AppendPointer(buffer, vertex[k]);
    const int lightCount = pixelCount + vertexCount;
    AppendOcclusion(buffer, offset, lightCount);
    ObjectLightAssignment* block = BlockAt(buffer, offset);
    block->sh = sh;
    block->mainLight = mainLight;
    block->pixelLightCount = pixelCount;
    block->vertexLightCount = vertexCount;
    block->pixelFade = pixelFade;
    block->vertexFade = vertexFade;
    if ((flags & ObjectLightingInputs::kUseLightProbes) != 0)
    {
        const LightProbeLightingSource* probes = settings.probes.probes;
        if ((node.lightProbeUsage == 1 || node.lightProbeUsage == 2) && probes != nullptr)
        {
            SphericalHarmonicsL2 probeSH;
            if (node.useFixedProbe)
                probes->GetProbeSH(node.fixedProbeIndex, probeSH);
            else
                probes->InterpolateSH(node.sampling, probeSH);
            block->sh += probeSH;
        }
        FillProbeOcclusion(*block, lightCount, node, settings, occlusionFade);
    }
    return offset;
}
