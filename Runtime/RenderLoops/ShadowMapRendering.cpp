#include "Runtime/RenderLoops/ShadowMapRendering.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/SceneCulling.h"
#include "Runtime/Geometry/Intersection.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/RenderLoops/ShadowMapJobHeader.h"
#include "Runtime/ShaderForm/Shader.h"
#include "Runtime/Shaders/BuiltinShaderParamNames.h"
#include "Runtime/Shaders/ShaderKeywords.h"

namespace
{
struct ReceiverIndices
{
    int worldToShadow[4];
    int splitsNear, splitsFar, spheres[4], sqRadii, cascadeScales;
    ShaderKeyword singleCascade;

    ReceiverIndices()
    {
        const char* matrices[4] = {"dazaz_WorldToShadow0", "dazaz_WorldToShadow1", "dazaz_WorldToShadow2",
                                   "dazaz_WorldToShadow3"};
        const char* spheresNames[4] = {"dazaz_ShadowSplitSpheres0", "dazaz_ShadowSplitSpheres1",
                                       "dazaz_ShadowSplitSpheres2", "dazaz_ShadowSplitSpheres3"};
        for (int i = 0; i < 4; ++i)
        {
            FindBuiltinMatrix(matrices[i], worldToShadow[i]);
            FindBuiltinVector(spheresNames[i], spheres[i]);
        }
        FindBuiltinVector("_LightSplitsNear", splitsNear);
        FindBuiltinVector("_LightSplitsFar", splitsFar);
        FindBuiltinVector("dazaz_ShadowSplitSqRadii", sqRadii);
        FindBuiltinVector("dazaz_ShadowCascadeScales", cascadeScales);
        singleCascade = GetShaderKeywordIndex("SHADOWS_SINGLE_CASCADE");
    }
};

const ReceiverIndices& Indices()
{
    static const ReceiverIndices indices;
    return indices;
}

void Set(BuiltinShaderParamValues& builtins, int index, float x, float y, float z, float w)
{
    float* v = builtins.vectors[index];
    v[0] = x, v[1] = y, v[2] = z, v[3] = w;
}

float FirstColumnLength(const Matrix4x4f& m)
{
    return std::sqrt(m.Get(0, 0) * m.Get(0, 0) + m.Get(1, 0) * m.Get(1, 0) + m.Get(2, 0) * m.Get(2, 0)) + 1e-6f;
}
} // namespace

void SetShadowReceiverParams(const Matrix4x4f worldToShadow[4], int cascadeCount, const float splitDistances[5],
                             const Vector4f splitSpheres[4], BuiltinShaderParamValues& builtins,
                             ShaderKeywordSet& keywords)
{
    const ReceiverIndices& ix = Indices();
    for (int i = 1; i < 4; ++i)
        builtins.matrices[ix.worldToShadow[i]] = worldToShadow[i];
    Set(builtins, ix.splitsNear, splitDistances[0], splitDistances[1], splitDistances[2], splitDistances[3]);
    Set(builtins, ix.splitsFar, splitDistances[1], splitDistances[2], splitDistances[3], splitDistances[4]);
    for (int i = 0; i < 4; ++i)
        Set(builtins, ix.spheres[i], splitSpheres[i].x, splitSpheres[i].y, splitSpheres[i].z, splitSpheres[i].w);
    Set(builtins, ix.sqRadii, splitSpheres[0].w, splitSpheres[1].w, splitSpheres[2].w, splitSpheres[3].w);
    const float s0 = FirstColumnLength(worldToShadow[0]);
    Set(builtins, ix.cascadeScales, 1.0f, s0 / FirstColumnLength(worldToShadow[1]),
        s0 / FirstColumnLength(worldToShadow[2]), s0 / FirstColumnLength(worldToShadow[3]));
    if (cascadeCount <= 1)
        keywords.Enable(ix.singleCascade);
    else
        keywords.Disable(ix.singleCascade);
}

UInt64 ShadowCasterSortKey(float depth, bool staticBatch, int firstStaticSubMesh, int subMesh, UInt32 batchKey,
                           UInt32 shaderSortID, bool twoSided)
{
    UInt64 low;
    if (staticBatch)
        low = UInt64(firstStaticSubMesh) & 0x3FFF;
    else
    {
        const float clamped = depth < 0.0f ? 0.0f : std::min(depth, 1.0f);
        low = (UInt64(clamped * 16383.0f) & 0x3FFF) | ((UInt64(subMesh) & 0xFF) << 16);
    }
    return low | ((UInt64(batchKey) & 0xFFFF) << 24) | ((UInt64(shaderSortID) & 0x7FFFFF) << 40) |
           (UInt64(twoSided ? 1 : 0) << 63);
}

void BuildShadowCasterDrawEntries(const ShadowMapJobHeader& header, int splitIndex, const int* visibility,
                                  const Matrix4x4f& viewProjection, dynamic_array<ShadowCasterDrawEntry>& entries)
{
    entries.clear();
    const RenderNodeQueue& queue = header.casterSource;
    for (size_t c = 0; c < header.casters.size(); ++c)
    {
        const ShadowCasterRecord& caster = header.casters[c];
        const int bits = visibility != nullptr ? visibility[c] : caster.splitMask;
        if ((bits & (1 << splitIndex)) == 0 || caster.nodeIndex < 0 || caster.nodeIndex >= queue.nodeCount)
            continue;
        const RenderNode& node = queue.nodes[caster.nodeIndex];
        const Vector3f centre = node.worldAABB.m_Center;
        const float* m = viewProjection.GetPtr();
        const float z = m[2] * centre.x + m[6] * centre.y + m[10] * centre.z + m[14];
        const float w = m[3] * centre.x + m[7] * centre.y + m[11] * centre.z + m[15];
        const float depth = w != 0.0f ? z / w : 0.0f;
        const bool staticBatch = node.staticBatchSubMeshCount != 0;
        const bool twoSided = ((node.rendererFlags >> RenderNode::kShadowCastingShift) & 3) == kShadowCastingTwoSided;
        for (SInt64 s = caster.firstSubset; s < caster.endSubset; ++s)
        {
            const ShadowCasterSubset& subset = header.subsets[size_t(s)];
            const UInt32 shaderID = subset.shader != nullptr ? UInt32(subset.shader->GetInstanceID()) : 0u;
            const UInt64 key = ShadowCasterSortKey(depth, staticBatch, node.staticBatchFirstSubMesh, subset.subMesh,
                                                   UInt32(node.batchKey), shaderID, twoSided);
            entries.push_back(ShadowCasterDrawEntry{key, SInt32(c), SInt32(s)});
        }
    }
    std::stable_sort(entries.begin(), entries.end(),
                     [](const ShadowCasterDrawEntry& a, const ShadowCasterDrawEntry& b) { return a.key < b.key; });
}

int ShadowCasterJobsPerView(int casterCount, int deviceJobCount)
{
    if (casterCount <= 0)
        return 0;
    return std::max(1, std::min(deviceJobCount, (casterCount + 127) / 128));
}

int SplitShadowCasterRuns(int casterCount, int jobsPerView, int* firsts, int* counts)
{
    if (casterCount <= 0 || jobsPerView <= 0)
        return 0;
    const int length = casterCount / jobsPerView;
    for (int j = 0; j < jobsPerView; ++j)
    {
        firsts[j] = j * length;
        counts[j] = j == jobsPerView - 1 ? casterCount - j * length : length;
    }
    return jobsPerView;
}

void GetShadowCascadeTile(const ShadowMapJobHeader& h, int row, int column, ShadowTileRect& viewport,
                          ShadowTileRect& scissor, bool& useScissor)
{
    viewport = ShadowTileRect{column * h.tileWidth, row * h.tileHeight, h.tileWidth, h.tileHeight};
    useScissor = h.cascadeCount <= 1;
    scissor = useScissor ? ShadowTileRect{viewport.x + 1, viewport.y + 1, std::max(viewport.width - 2, 0),
                                          std::max(viewport.height - 2, 0)}
                         : viewport;
}

Vector4f DirectionalShadowBias(const ShadowMapJobHeader& h, int split, float projectionDepthScale,
                               bool softNormalBiasBoost)
{
    const ShadowSplit& s = h.splits[split];
    const float normalBias = softNormalBiasBoost ? h.normalBias * 2.5f : h.normalBias;
    return Vector4f(-(h.bias * projectionDepthScale), 1.0f, normalBias * std::max(s.texelSizeX, s.texelSizeY), 0.0f);
}

void GetPointShadowFaceVisibility(const ShadowMapJobHeader& h, int face, int* visibility)
{
    Plane planes[6];
    ExtractProjectionPlanes(h.cubeProjection[face] * h.cubeView[face], planes);
    for (size_t c = 0; c < h.casters.size(); ++c)
    {
        const AABB* bounds = h.casters[c].bounds;
        visibility[c] = bounds != nullptr && AABBInPlanesMasked(*bounds, planes, 15u) ? 1 : 0;
    }
}
