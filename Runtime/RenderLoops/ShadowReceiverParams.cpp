/*
 * Packs cascade data into builtin shader parameters for shadow receivers and builds the sort key
 * for shadow casters. SetShadowReceiverParams resolves its parameter slots through Indices on
 * first use, then writes into the builtins and keyword set passed by the caller.
 * ShadowCasterSortKey is independent of that state and depends only on its arguments.
 */
#include "Runtime/RenderLoops/ShadowReceiverParams.h"

#include <algorithm>
#include <cmath>

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Shaders/BuiltinShaderParamNames.h"
#include "Runtime/Shaders/ShaderKeywords.h"

namespace
{
// The indices are filled by name in the constructor and then used unchecked to address the builtin
// arrays.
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
    // The small addend keeps this above zero, since the result is used as a divisor for the
    // cascade scales.
    return std::sqrt(m.Get(0, 0) * m.Get(0, 0) + m.Get(1, 0) * m.Get(1, 0) + m.Get(2, 0) * m.Get(2, 0)) + 1e-6f;
}
} // namespace

void SetShadowReceiverParams(const Matrix4x4f worldToShadow[4], int cascadeCount, const float splitDistances[5],
                             const Vector4f splitSpheres[4], BuiltinShaderParamValues& builtins,
                             ShaderKeywordSet& keywords)
{
    const ReceiverIndices& ix = Indices();
    // Starts at 1, so matrix 0 is not written here although its scale is still needed below.
    for (int i = 1; i < 4; ++i)
        builtins.matrices[ix.worldToShadow[i]] = worldToShadow[i];
    Set(builtins, ix.splitsNear, splitDistances[0], splitDistances[1], splitDistances[2], splitDistances[3]);
    // Shifted by one against the near values, so cascade i spans distances i to i + 1.
    Set(builtins, ix.splitsFar, splitDistances[1], splitDistances[2], splitDistances[3], splitDistances[4]);
    for (int i = 0; i < 4; ++i)
        Set(builtins, ix.spheres[i], splitSpheres[i].x, splitSpheres[i].y, splitSpheres[i].z, splitSpheres[i].w);
    Set(builtins, ix.sqRadii, splitSpheres[0].w, splitSpheres[1].w, splitSpheres[2].w, splitSpheres[3].w);
    const float s0 = FirstColumnLength(worldToShadow[0]);
    // A cascade covering twice the width of cascade 0 has half its column length and gets a scale
    // of about 2.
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
    // Static batches order by first sub-mesh alone; other casters combine a 14-bit depth with the
    // sub-mesh at bit 16.
    if (staticBatch)
        low = UInt64(firstStaticSubMesh) & 0x3FFF;
    else
    {
        const float clamped = depth < 0.0f ? 0.0f : std::min(depth, 1.0f);
        low = (UInt64(clamped * 16383.0f) & 0x3FFF) | ((UInt64(subMesh) & 0xFF) << 16);
    }
    // Higher fields win the comparison: two-sidedness first, then shader, then batchKey. Masking
    // each field stops an oversized value from spilling into its neighbour.
    return low | ((UInt64(batchKey) & 0xFFFF) << 24) | ((UInt64(shaderSortID) & 0x7FFFFF) << 40) |
           (UInt64(twoSided ? 1 : 0) << 63);
}
