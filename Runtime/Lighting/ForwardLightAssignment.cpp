/*
 * Chooses, per object, which lights shade it and how: one main light, pixel lights, vertex lights,
 * or a share folded into the SH. AssignObjectLights drives the work: it can drop off-screen
 * entries first, then appends a header, classifies the list, fades the lights at the limits and
 * finishes the block. Blocks lie one after another in a byte buffer as header, light pointers and
 * occlusion floats, each starting at a multiple of 8, so the appends must run in that order.
 * LightChoice carries the decisions between steps until FinishBlock writes them into the header.
 */
#include "Runtime/Lighting/ForwardLightAssignment.h"

#include <algorithm>
#include <cstring>

namespace ForwardLightAssignmentDetail
{
const int kMaxVertexLights = 4;
const int kMaxVertexLitLights = 8;
// NeighbourFade takes a score gap this large as a change of render mode, which
// GetRenderModeImportanceBias sets 1000 apart, and not as a gradual difference.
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
    // Reaches 0 when the entry ties with the next one, the point where the two would swap places,
    // so the swap makes no visible jump. Scores 9, 6, 5 give (6 - 5) / 4.001, about 0.25; the
    // 0.001 keeps three equal scores from dividing by zero.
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
    // Ends the buffer on a multiple of 8, the same rounding GetSize uses, so a reader stepping by
    // GetSize lands on the next header.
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
    // At a distance equal to the range the result is 1 / 26, not 0. Squared ranges must be above
    // zero.
    for (int i = 0; i < 4; ++i)
        out[i] = 1.0f / (1.0f + (25.0f / squaredRanges[i]) * squaredDistances[i]);
}

// The importance curve with x as squared distance over squared range, brought down by a linear
// ramp to reach 0 at x = 1. At x = 0.82 the ramp is 0.5, so 1 / 21.5 becomes about 0.023.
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
        // Taking the larger squared length stops a light inside the bounds from growing brighter
        // than one at the extent's length. An object larger than the range is dimmed further, by
        // the ratio of the squares: with r2 = 100, e2 = 400 and d2 = 100 the factor is 1 / 101,
        // then a quarter of that.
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
    // The slots are located through the block's light counts, so both counts must be set, and the
    // pointers and slots appended, before this runs.
    float* occlusion = const_cast<float*>(block.GetLightOcclusion());
    const auto of = [&](const CameraLightRecord* light)
    {
        const int index = light != nullptr ? light->probeOcclusionLightIndex : -1;
        if (index == -1 || probes == nullptr)
            return 1.0f;
        if (node.useFixedProbe)
            return probes->GetProbeOcclusion(node.fixedProbeIndex, index);
        // occlusionFade lifts the sampled value towards unoccluded: 0.3 with a fade of 0.5 gives
        // 0.8, while 0.8 with 0.5 stops at 1. A fixed probe has already returned without it.
        return ForwardLightAssignmentDetail::Clamp01(probes->InterpolateOcclusion(node.sampling, index) +
                                                     occlusionFade);
    };
    block.mainLightOcclusion = of(block.mainLight);
    const CameraLightRecord* const* lights = block.GetLights();
    for (int i = 0; i < lightCount; ++i)
        occlusion[i] = of(lights[i]);
}

namespace ForwardLightAssignmentDetail
{
// The lights one object's block takes, as the classification walk leaves them.
struct LightChoice
{
    const CameraLightRecord* mainLight = nullptr;
    SphericalHarmonicsL2 sh;
    // One slot more than the limit, so that FadeAtTheLimits can shift a full list up by one before
    // the count is capped.
    const CameraLightRecord* vertex[kMaxVertexLights + 1];
    int vertexCount = 0;
    int pixelCount = 0;
    // Position in the walked list, not in the records, of the light that took the last pixel slot;
    // -1 for none.
    int pixelFadeIndex = -1;
    int walked = 0; // entries the walk looked at (0 when only the main light is wanted)
    float pixelFade = 1.0f;
    float vertexFade = 1.0f;
};

// Keeps the entries whose light is on screen; the list is redirected to the copy.
bool KeepOnScreenLights(dynamic_array<ObjectLightEntry>& filtered, const CameraLightRecord* records,
                        const ObjectLightEntry*& list, int& count)
{
    if (!filtered.reserve(size_t(count)))
        return false;
    for (int i = 0; i < count; ++i)
        if (!records[list[i].lightIndex].offScreen)
            filtered.push_back(list[i]);
    // The list now points into filtered, which must outlive the later uses of list;
    // AssignObjectLights holds it in its own scope.
    list = filtered.data();
    count = int(filtered.size());
    return true;
}

// The block's largest size is had up front (every light once, plus the faded
// pixel light again as a vertex light), so that the appends after the header
// stay inside it; without it the object gets no block and the buffer stays as
// it was.
size_t AppendBlockHeader(dynamic_array<UInt8>& buffer, int count)
{
    const size_t offset = AlignUp(buffer.size());
    const size_t maxLights = size_t(std::max(count, 0)) + 1;
    if (!buffer.reserve(AlignUp(offset + sizeof(ObjectLightAssignment) + maxLights * (sizeof(void*) + sizeof(float)))))
        return kNoObjectLightBlock;
    buffer.resize_uninitialized(offset + sizeof(ObjectLightAssignment));
    ObjectLightAssignment* block = BlockAt(buffer, offset);
    block->mainLight = nullptr;
    block->mainLightOcclusion = 1.0f;
    block->pixelLightCount = 0;
    block->vertexLightCount = 0;
    block->pixelFade = 1.0f;
    block->vertexFade = 1.0f;
    // An offset stays valid when a later append moves the buffer's storage, which a pointer would
    // not. The sh field is still unset at this point; AssignVertexLit or FinishBlock writes it.
    return offset;
}

// Vertex-lit objects take the first lights of the list as they come.
void AssignVertexLit(dynamic_array<UInt8>& buffer, size_t offset, const ObjectLightEntry* list, int count,
                     const CameraLightRecord* records, const ObjectLightingNode& node,
                     const ObjectLightingInputs& settings, float occlusionFade)
{
    // pixelLightCount stays 0 from the header, so GetVertexLights starts at the first pointer. No
    // main light is chosen; a directional light takes one of the eight places like the others.
    const int v = std::min(count, kMaxVertexLitLights);
    for (int i = 0; i < v; ++i)
        AppendPointer(buffer, &records[list[i].lightIndex]);
    AppendOcclusion(buffer, offset, v);
    ObjectLightAssignment* block = BlockAt(buffer, offset);
    block->sh.SetZero();
    block->vertexLightCount = v;
    if ((settings.flags & ObjectLightingInputs::kUseLightProbes) != 0)
        FillProbeOcclusion(*block, v, node, settings, occlusionFade);
}

// Record 0 is the main light when the list marks it so, the object's layer is
// in its culling mask and it has no cookie.
const CameraLightRecord* MarkedMainLight(const CameraLightList& activeLights, const ObjectLightingNode& node)
{
    if (!activeLights.hasMainLight || activeLights.records.empty())
        return nullptr;
    const CameraLightRecord& first = activeLights.records[0];
    if ((first.cullingMask & (1u << (node.layer & 31))) == 0 || first.hasCookie)
        return nullptr;
    return &first;
}

// Each listed light becomes the main light, a pixel light (appended to the
// block at once), a vertex light, or is folded into the SH or dropped.
void ClassifyLights(dynamic_array<UInt8>& buffer, const ObjectLightEntry* list, const CameraLightRecord* records,
                    const ObjectLightingNode& node, const ObjectLightingInputs& settings, LightChoice& choice)
{
    const UInt8 flags = settings.flags;
    // With a pixel limit of 2, no main light marked, no flags set and five point lights of render
    // mode 0, entries 0 and 1 become pixel lights, 2 to 4 become vertex lights, and pixelFadeIndex
    // ends as 1.
    for (int i = 0; i < choice.walked; ++i)
    {
        const int index = list[i].lightIndex;
        const CameraLightRecord& light = records[index];
        if (index == 0 && choice.mainLight != nullptr)
            continue;
        // When no main light was marked, the walk can still supply one, and it uses up no pixel
        // slot.
        if (choice.mainLight == nullptr && light.renderMode != 2 && light.lightType == kLightDirectional &&
            !light.hasCookie)
        {
            choice.mainLight = &light;
            continue;
        }
        // Render mode 1 gets a pixel slot even past the limit, mode 2 never does, and other modes
        // do while slots remain. The pointers go straight into the buffer, which is what puts
        // pixel lights first in the block.
        if ((light.renderMode == 1 || (light.renderMode != 2 && choice.pixelCount < settings.pixelLightLimit)) &&
            (flags & ObjectLightingInputs::kNoAdditionalPixelLights) == 0)
        {
            AppendPointer(buffer, &light);
            ++choice.pixelCount;
            // Only a light that the limit itself let in as the last one can fade; a mode 1 light
            // keeps its full strength.
            if (choice.pixelCount == settings.pixelLightLimit && light.renderMode != 1)
                choice.pixelFadeIndex = i;
        }
        else if ((flags & ObjectLightingInputs::kDropNonPixelLights) != 0)
            continue;
        else if (light.lightType == kLightDirectional || choice.vertexCount > 3)
            FoldLightIntoSH(node.worldBounds, *light.lightData, choice.sh, 1.0f);
        else
            choice.vertex[choice.vertexCount++] = &light;
    }
}

// Lights at the pixel and vertex limits fade between their two treatments by
// importance; the light at the pixel limit also lights the object per vertex
// (or through the SH when directional) by what its pixel fade leaves.
void FadeAtTheLimits(const dynamic_array<UInt8>& buffer, size_t offset, const ObjectLightEntry* list,
                     const CameraLightRecord* records, const ObjectLightingNode& node,
                     const ObjectLightingInputs& settings, LightChoice& choice)
{
    const int n = choice.walked;
    int vertexFadeIndex = choice.pixelCount + choice.vertexCount - 1;
    const int p = choice.pixelFadeIndex;
    // Repeats the conditions of NeighbourFade: where that would return a plain 1 there is nothing
    // left over to hand to the vertex lights or the SH.
    if (p >= 1 && p < n - 1 && list[p - 1].score - list[p + 1].score < kFadeSpanLimit)
    {
        choice.pixelFade = NeighbourFade(list, n, p);
        if ((settings.flags & ObjectLightingInputs::kDropNonPixelLights) == 0)
        {
            const CameraLightRecord& faded = records[list[p].lightIndex];
            if (faded.lightType == kLightDirectional)
                FoldLightIntoSH(node.worldBounds, *faded.lightData, choice.sh, 1.0f - choice.pixelFade);
            else
            {
                const CameraLightRecord* const* pixels = reinterpret_cast<const CameraLightRecord* const*>(
                    buffer.data() + offset + sizeof(ObjectLightAssignment));
                for (int k = choice.vertexCount; k > 0; --k)
                    choice.vertex[k] = choice.vertex[k - 1];
                // The faded light goes in front, because SetupForwardBaseLights gives slot 0 the
                // share 1 - pixelFade. A pixel fade of 0.25 leaves 0.75 per vertex.
                choice.vertex[0] = pixels[choice.pixelCount - 1];
                // With four vertex lights already held, the last falls off the end and its
                // predecessor becomes the one to fade, so the index steps back. With fewer, the
                // last light stays the last and the index holds.
                if (choice.vertexCount == kMaxVertexLights)
                    --vertexFadeIndex;
                choice.vertexCount = std::min(choice.vertexCount + 1, kMaxVertexLights);
            }
        }
    }
    if (choice.vertexCount >= 1)
        choice.vertexFade = NeighbourFade(list, n, vertexFadeIndex);
}

// Appends the vertex lights and the occlusion slots, fills the header and,
// with probes, adds the probe SH and the probe occlusion.
void FinishBlock(dynamic_array<UInt8>& buffer, size_t offset, const LightChoice& choice, const ObjectLightingNode& node,
                 const ObjectLightingInputs& settings, float occlusionFade)
{
    for (int k = 0; k < choice.vertexCount; ++k)
        AppendPointer(buffer, choice.vertex[k]);
    const int lightCount = choice.pixelCount + choice.vertexCount;
    AppendOcclusion(buffer, offset, lightCount);
    ObjectLightAssignment* block = BlockAt(buffer, offset);
    block->sh = choice.sh;
    block->mainLight = choice.mainLight;
    block->pixelLightCount = choice.pixelCount;
    block->vertexLightCount = choice.vertexCount;
    block->pixelFade = choice.pixelFade;
    block->vertexFade = choice.vertexFade;
    if ((settings.flags & ObjectLightingInputs::kUseLightProbes) == 0)
        return;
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
} // namespace ForwardLightAssignmentDetail

size_t AssignObjectLights(dynamic_array<UInt8>& buffer, const ObjectLightEntry* list, int count,
                          const CameraLightList& activeLights, const ObjectLightingNode& node, bool filterOffScreen,
                          const ObjectLightingInputs& settings, float occlusionFade)
{
    using namespace ForwardLightAssignmentDetail;
    const UInt8 flags = settings.flags;
    const CameraLightRecord* records = activeLights.records.data();
    const bool vertexLit = (flags & ObjectLightingInputs::kVertexLit) != 0;

    dynamic_array<ObjectLightEntry> filtered(kMemTempAlloc);
    // Runs before the header is appended, so a failed copy leaves the buffer as it was. Vertex-lit
    // objects take the list unfiltered.
    if (filterOffScreen && !vertexLit && !KeepOnScreenLights(filtered, records, list, count))
        return kNoObjectLightBlock;

    const size_t offset = AppendBlockHeader(buffer, count);
    if (offset == kNoObjectLightBlock)
        return kNoObjectLightBlock;
    if (vertexLit)
    {
        AssignVertexLit(buffer, offset, list, count, records, node, settings, occlusionFade);
        return offset;
    }

    LightChoice choice;
    choice.mainLight = MarkedMainLight(activeLights, node);
    // With probes in use the SH starts at zero, because FinishBlock adds the probe SH in place of
    // the ambient SH. ClassifyLights adds folded lights on top, so the start value has to be set
    // before it.
    if ((flags & ObjectLightingInputs::kUseLightProbes) != 0)
        choice.sh.SetZero();
    else
        choice.sh = settings.probes.ambientSH;
    const bool onlyMainLight = (flags & ObjectLightingInputs::kOnlyMainLight) != 0;
    // With no entry walked, the block can hold just the marked main light; none is picked from the
    // list.
    choice.walked = onlyMainLight ? 0 : count;
    ClassifyLights(buffer, list, records, node, settings, choice);
    if (!onlyMainLight)
        FadeAtTheLimits(buffer, offset, list, records, node, settings, choice);
    FinishBlock(buffer, offset, choice, node, settings, occlusionFade);
    return offset;
}
