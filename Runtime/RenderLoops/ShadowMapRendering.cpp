/*
 * Draws a light's shadow map and hands cascade data to the passes that receive the shadow.
 * RenderShadowMap acquires a pooled texture, waits for the header's fence, cuts the casters into
 * runs with one scratch per run and view, then walks the cascades, cube faces or the single spot
 * view. For each view it sets matrices and bias on the device and launches the scratches as render
 * jobs. Each job sorts its own run by ShadowCasterSortKey and feeds a batcher, changing pass only
 * where needed. The shadow bias travels through the device's builtin parameters, so it must be set
 * before a view's jobs start.
 */
#include "Runtime/RenderLoops/ShadowMapRendering.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Batching/PerObjectLighting.h"
#include "Runtime/Batching/RenderNodeBatcher.h"
#include "Runtime/Camera/BillboardCameraParams.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraHostServices.h"
#include "Runtime/Camera/SceneCulling.h"
#include "Runtime/Geometry/Intersection.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/Texture/RenderBufferManager.h"
#include "Runtime/Graphics/Texture/RenderTexture.h"
#include "Runtime/Lighting/Light.h"
#include "Runtime/RenderLoops/RenderLoopContext.h"
#include "Runtime/RenderLoops/ShadowMapJobHeader.h"
#include "Runtime/ShaderForm/Shader.h"
#include "Runtime/Shaders/BuiltinShaderParamNames.h"
#include "Runtime/Shaders/ShaderKeywords.h"

namespace
{
// Builtin parameter slots and the keyword for the receiver values, looked up by name once. Set
// writes through these indices without a range check, so the names here have to match registered
// builtins.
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

// The function-local static delays the name lookups until the first call and runs them a single
// time, even when threads race to it.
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

// Length of the matrix's first column, which is how much one world unit along x grows in shadow
// space. The added 1e-6 keeps the ratios in SetShadowReceiverParams finite when an unused
// cascade's matrix is all zeros.
float FirstColumnLength(const Matrix4x4f& m)
{
    return std::sqrt(m.Get(0, 0) * m.Get(0, 0) + m.Get(1, 0) * m.Get(1, 0) + m.Get(2, 0) * m.Get(2, 0)) + 1e-6f;
}
} // namespace

void SetShadowReceiverParams(const Matrix4x4f worldToShadow[4], int cascadeCount, const float splitDistances[5],
                             const Vector4f splitSpheres[4], BuiltinShaderParamValues& builtins,
                             ShaderKeywordSet& keywords)
{
    // All four matrices and spheres and all five distances are read whatever cascadeCount says, so
    // callers must fill the unused entries too.
    const ReceiverIndices& ix = Indices();
    for (int i = 1; i < 4; ++i)
        builtins.matrices[ix.worldToShadow[i]] = worldToShadow[i];
    // Five boundaries make four ranges, each far value being the next near value. Distances {0,
    // 10, 30, 70, 150} give near (0, 10, 30, 70) and far (10, 30, 70, 150).
    Set(builtins, ix.splitsNear, splitDistances[0], splitDistances[1], splitDistances[2], splitDistances[3]);
    Set(builtins, ix.splitsFar, splitDistances[1], splitDistances[2], splitDistances[3], splitDistances[4]);
    for (int i = 0; i < 4; ++i)
        Set(builtins, ix.spheres[i], splitSpheres[i].x, splitSpheres[i].y, splitSpheres[i].z, splitSpheres[i].w);
    // The w components are copied as they are, with no squaring here, so they must arrive in the
    // form the shader expects.
    Set(builtins, ix.sqRadii, splitSpheres[0].w, splitSpheres[1].w, splitSpheres[2].w, splitSpheres[3].w);
    const float s0 = FirstColumnLength(worldToShadow[0]);
    // Each scale is relative to cascade 0. With first column lengths of 0.1 for cascade 0 and 0.05
    // for cascade 1, the second component is about 2.
    Set(builtins, ix.cascadeScales, 1.0f, s0 / FirstColumnLength(worldToShadow[1]),
        s0 / FirstColumnLength(worldToShadow[2]), s0 / FirstColumnLength(worldToShadow[3]));
    // Both branches write the keyword, so a state left by a previous light cannot leak into this
    // one.
    if (cascadeCount <= 1)
        keywords.Enable(ix.singleCascade);
    else
        keywords.Disable(ix.singleCascade);
}

// Bits 0 to 13 hold the depth or static sub-mesh, 16 to 23 the sub-mesh, 24 to 39 batchKey, 40 to
// 62 shaderSortID and 63 the two-sided flag. RenderShadowCastersRun shifts the key by 40 and 63 to
// find state changes, so the layout and those shifts must change together.
UInt64 ShadowCasterSortKey(float depth, bool staticBatch, int firstStaticSubMesh, int subMesh, UInt32 batchKey,
                           UInt32 shaderSortID, bool twoSided)
{
    UInt64 low;
    // Static batch members ignore depth and keep their sub-mesh order. The separate sub-mesh bits
    // stay 0 for them, so several subsets of one node tie and rely on the stable sort.
    if (staticBatch)
        low = UInt64(firstStaticSubMesh) & 0x3FFF;
    else
    {
        // The clamp keeps the depth inside 14 bits. Depth 0.5 gives 8191 and 1.7 gives 16383;
        // unclamped, 1.7 would give 27851, which the mask would wrap to 11467, ahead of a caster
        // at depth 0.8.
        const float clamped = depth < 0.0f ? 0.0f : std::min(depth, 1.0f);
        low = (UInt64(clamped * 16383.0f) & 0x3FFF) | ((UInt64(subMesh) & 0xFF) << 16);
    }
    return low | ((UInt64(batchKey) & 0xFFFF) << 24) | ((UInt64(shaderSortID) & 0x7FFFFF) << 40) |
           (UInt64(twoSided ? 1 : 0) << 63);
}

void BuildShadowCasterDrawEntries(const ShadowMapJobHeader& header, int splitIndex, const int* visibility,
                                  const Matrix4x4f& viewProjection, dynamic_array<ShadowCasterDrawEntry>& entries,
                                  int firstCaster, int casterCount)
{
    entries.clear();
    const RenderNodeQueue& queue = header.casterSource;
    // A negative first caster counts as 0, and a start past the end of the list yields no entries.
    // A negative casterCount takes everything from the start onwards.
    const size_t begin = size_t(std::max(firstCaster, 0));
    const size_t end =
        casterCount < 0 ? header.casters.size() : std::min(header.casters.size(), begin + size_t(casterCount));
    for (size_t c = begin; c < end; ++c)
    {
        const ShadowCasterRecord& caster = header.casters[c];
        // The visibility list is indexed by the caster's place in the whole header, not in the
        // run, so it must cover every caster even when a job draws only a part. Cascade 2, for
        // example, needs bit 4 in the mask.
        const int bits = visibility != nullptr ? visibility[c] : caster.splitMask;
        // Dropping node indices outside the queue here is what lets RenderShadowCastersRun index
        // queue.nodes without checking again.
        if ((bits & (1 << splitIndex)) == 0 || caster.nodeIndex < 0 || caster.nodeIndex >= queue.nodeCount)
            continue;
        const RenderNode& node = queue.nodes[caster.nodeIndex];
        const Vector3f centre = node.worldAABB.m_Center;
        // The matrix is stored by columns, so elements 2, 6, 10 and 14 form the z row and 3, 7, 11
        // and 15 the w row. Only these two rows are needed for the depth of the bounds' centre.
        const float* m = viewProjection.GetPtr();
        const float z = m[2] * centre.x + m[6] * centre.y + m[10] * centre.z + m[14];
        const float w = m[3] * centre.x + m[7] * centre.y + m[11] * centre.z + m[15];
        // A centre with w equal to 0 has no usable depth and sorts as 0 rather than dividing by
        // zero.
        const float depth = w != 0.0f ? z / w : 0.0f;
        const bool staticBatch = node.staticBatchSubMeshCount != 0;
        const bool twoSided = ((node.rendererFlags >> RenderNode::kShadowCastingShift) & 3) == kShadowCastingTwoSided;
        for (SInt64 s = caster.firstSubset; s < caster.endSubset; ++s)
        {
            const ShadowCasterSubset& subset = header.subsets[size_t(s)];
            // A subset without a shader still gets an entry, with identifier 0; the drawing loop
            // skips it later because it finds no pass.
            const UInt32 shaderID = subset.shader != nullptr ? UInt32(subset.shader->GetInstanceID()) : 0u;
            const UInt64 key = ShadowCasterSortKey(depth, staticBatch, node.staticBatchFirstSubMesh, subset.subMesh,
                                                   UInt32(node.batchKey), shaderID, twoSided);
            entries.push_back(ShadowCasterDrawEntry{key, SInt32(c), SInt32(s)});
        }
    }
    // Equal keys keep caster and subset order, so the same input gives the same draw order every
    // time.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const ShadowCasterDrawEntry& a, const ShadowCasterDrawEntry& b) { return a.key < b.key; });
}

int ShadowCasterJobsPerView(int casterCount, int deviceJobCount)
{
    if (casterCount <= 0)
        return 0;
    // Rounds up to one job per 128 casters, capped by the device. 300 casters on 8 jobs give 427 /
    // 128 = 3, and on 2 jobs give 2. At least one job remains even if the device reports 0.
    return std::max(1, std::min(deviceJobCount, (casterCount + 127) / 128));
}

int SplitShadowCasterRuns(int casterCount, int jobsPerView, int* firsts, int* counts)
{
    if (casterCount <= 0 || jobsPerView <= 0)
        return 0;
    // Integer division leaves a remainder that the last run absorbs: 10 casters in 3 jobs become
    // (0, 3), (3, 3) and (6, 4). Both output arrays need room for jobsPerView values; they are not
    // written when the function returns 0.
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
    // Only a lone cascade gets the inset. A 1024 by 1024 tile at the origin then has the scissor
    // (1, 1, 1022, 1022), while tiles smaller than 2 texels end with a size of 0 instead of a
    // negative one.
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
    // x is the depth bias, y a constant 1 and z the normal offset, which RenderShadowCastersRun
    // zeroes for casters without normals. Taking the larger texel side covers cascades whose
    // texels are not square.
    return Vector4f(-(h.bias * projectionDepthScale), 1.0f, normalBias * std::max(s.texelSizeX, s.texelSizeY), 0.0f);
}

bool UsesBiasWithoutNormalOffset(UInt32 nodeFlags)
{
    // Flags 4 give 1 and match; flags 12 give 3 and do not. Bits outside 2 to 5 have no effect, so
    // 0x44 matches as well.
    return ((nodeFlags >> 2) & 0xF) == 1;
}

void GetPointShadowFaceVisibility(const ShadowMapJobHeader& h, int face, int* visibility)
{
    Plane planes[6];
    // The planes come from projection times view, so they are in world space like the caster
    // bounds. Mask 15 tests the first four planes only, leaving the remaining two out of the
    // decision.
    ExtractProjectionPlanes(h.cubeProjection[face] * h.cubeView[face], planes);
    for (size_t c = 0; c < h.casters.size(); ++c)
    {
        // A caster without bounds is marked invisible, so it draws into no cube face. The output
        // must hold one int per caster in the header.
        const AABB* bounds = h.casters[c].bounds;
        visibility[c] = bounds != nullptr && AABBInPlanesMasked(*bounds, planes, 15u) ? 1 : 0;
    }
}

namespace shadow_map_rendering
{
// One drawing job of a view: its run of the header's casters.
class ShadowMapJobHeaderScratch : public GfxDeviceAsyncCommand::ArgScratch
{
public:
    int firstCaster = 0;
    int casterCount = 0;
    bool dynamicBatching = false;
    int splitIndex = 0;
};

// Slots for the values set while casters are drawn, and the keywords switched around it. An index
// still at -1 turns SetVector into a no-op and makes GetVector return zeros.
struct LightParamIndices
{
    int lightPosition = -1, lightPositionRange = -1, shadowBias = -1;
    ShaderKeyword stereoInstancing, stereoMultiview, instancingOn;
    LightParamIndices()
    {
        FindBuiltinVector("_WorldSpaceLightPos0", lightPosition);
        FindBuiltinVector("_LightPositionRange", lightPositionRange);
        FindBuiltinVector("dazaz_LightShadowBias", shadowBias);
        stereoInstancing = GetShaderKeywordIndex("STEREO_INSTANCING_ON");
        stereoMultiview = GetShaderKeywordIndex("STEREO_MULTIVIEW_ON");
        instancingOn = GetShaderKeywordIndex("INSTANCING_ON");
    }
};
const LightParamIndices& LightIndices()
{
    static const LightParamIndices indices;
    return indices;
}

void SetVector(int index, const Vector4f& v)
{
    if (index >= 0)
        Set(GetGfxDevice().GetBuiltinParamValues(), index, v.x, v.y, v.z, v.w);
}

Vector4f GetVector(int index)
{
    if (index < 0)
        return Vector4f(0, 0, 0, 0);
    const float* v = GetGfxDevice().GetBuiltinParamValues().vectors[index];
    return Vector4f(v[0], v[1], v[2], v[3]);
}

// OpenGL-style devices clip depth to [-1, 1], where a bias covers half the
// range it does elsewhere.
bool ClipDepthIsSymmetric()
{
    return GetGraphicsCaps().glContextLevel != 0;
}

void ClearShadowTarget()
{
    // The directional path calls this before setting any scissor, so the texel ring outside a lone
    // cascade's scissor receives these values too.
    const float white[4] = {1, 1, 1, 1};
    GetGfxDevice().Clear(1 | 2 | 4, white, 1.0f, 0);
}

GfxRect ToRect(const ShadowTileRect& r)
{
    GfxRect rect;
    rect.x = r.x, rect.y = r.y, rect.width = r.width, rect.height = r.height;
    return rect;
}

// Draws one job's run for one view. The caller must already have set the view matrix, projection
// and shadow bias, since all three are read back from the device here. State changed on the way is
// put back at the end, also when nothing was drawn.
void RenderShadowCastersRun(int splitIndex, const ShadowMapJobHeader& header, ShadowMapJobHeaderScratch& scratch,
                            const int* visibility)
{
    GfxDevice& device = GetGfxDevice();
    ShaderPassContext& passContext = scratch.passContext;
    const Matrix4x4f savedView = device.GetViewMatrix();
    const Matrix4x4f savedWorld = device.GetWorldMatrix();
    dynamic_array<ShadowCasterDrawEntry> entries(kMemTempJobAlloc);
    Matrix4x4f viewProjection;
    // Uses the same matrices the casters are drawn with, so the sort depth agrees with the view
    // being rendered.
    MultiplyMatrices4x4(device.GetDeviceProjectionMatrix(), device.GetViewMatrix(), viewProjection);
    BuildShadowCasterDrawEntries(header, splitIndex, visibility, viewProjection, entries, scratch.firstCaster,
                                 scratch.casterCount);
    device.GetFrameStats().AddShadowCasters(UInt32(entries.size()));
    if (!entries.empty())
    {
        const RenderNodeQueue& queue = header.casterSource;
        device.SetGlobalDepthBias(1.0f, 1.0f);
        RenderNodeBatcher batcher(device, passContext.properties, queue, scratch.dynamicBatching, true,
                                  passContext.jobifiedRendering);
        // Casters start from no fade; a caster's fade keyword changes only
        // with a new batch.
        ObjectDrawValueSender drawValues(batcher, passContext);
        drawValues.Send(ObjectDrawValues(), ObjectDrawValueSender::kLODFadeDirect);
        // The view's bias, and the form without normal bias for the casters
        // that have no normals to push along.
        const int biasIndex = LightIndices().shadowBias;
        // Read once, before the loop starts swapping the builtin between its two forms; a later
        // read could pick up the flat one.
        const Vector4f viewBias = GetVector(biasIndex);
        const Vector4f flatBias(viewBias.x, viewBias.y, 0.0f, viewBias.w);
        bool flatForm = false;
        UInt64 previousTop = 0;
        int previousSign = 0;
        bool first = true;
        bool applied = false;
        for (const ShadowCasterDrawEntry& entry : entries)
        {
            const ShadowCasterRecord& caster = header.casters[size_t(entry.caster)];
            const ShadowCasterSubset& subset = header.subsets[size_t(entry.subset)];
            const RenderNode& node = queue.nodes[caster.nodeIndex];
            const UInt32 nodeFlags = node.rendererFlags & 0xFFFF;
            const bool wantsFlat = UsesBiasWithoutNormalOffset(nodeFlags);
            if (wantsFlat != flatForm)
            {
                // Casters already queued in the batcher must be drawn with the bias they were
                // added under, so the flush has to come before the parameter changes.
                batcher.Flush();
                SetVector(biasIndex, wantsFlat ? flatBias : viewBias);
                flatForm = wantsFlat;
            }
            const ObjectDrawValues values = DrawValuesOf(node);
            drawValues.Send(values, ObjectDrawValueSender::kLODFade);
            const int sign = values.lodFadeSign;
            // What remains is the shader identifier in bits 0 to 22 and the two-sided flag in bit
            // 23, the parts that decide pass and culling.
            const UInt64 top = entry.key >> 40;
            const bool topChanged = first || top != previousTop;
            int reason = 0;
            // 10 marks the first entry or a change of the two-sided flag, 11 a change of shader
            // alone. Going from 0x000005 to 0x000007 gives 11, from 0x000005 to 0x800005 gives 10.
            // The code below only tests for nonzero.
            if (topChanged)
                reason = first || ((top ^ previousTop) >> 23) != 0 ? 10 : 11;
            else if (sign != previousSign)
                reason = 1;
            else if (applied)
                reason = batcher.CheckInstancingCompatible(node, nodeFlags);
            // A failed pass leaves applied false, so the next entry tries again even if its shader
            // is the same.
            if (reason != 0 || !applied)
            {
                // The order matters: queued draws go out under the old state, then the fade
                // keyword and cull mode change, and ApplyPass comes last so that it sees the new
                // keywords.
                batcher.Flush();
                drawValues.Send(values, ObjectDrawValueSender::kLODFadeKeyword);
                const bool twoSided = (entry.key >> 63) != 0;
                device.SetForceCullMode(twoSided ? 0 : -1);
                int passIndex = 0;
                ShaderForm::Pass* pass = subset.shader != nullptr
                                             ? subset.shader->GetShadowCasterPass(subset.subShader, passIndex)
                                             : nullptr;
                // A missing shader, pass or material, or a negative result from ApplyPass, skips
                // this subset without ending the run.
                applied = pass != nullptr && subset.material != nullptr &&
                          batcher.ApplyPass(passContext, *subset.material, subset.shader, pass, passIndex,
                                            int((nodeFlags >> 1) & 3), false) >= 0;
                previousTop = top;
                previousSign = sign;
                first = false;
            }
            if (applied)
                batcher.Add(RenderNodeItem{caster.nodeIndex, subset.subMesh});
        }
        batcher.Flush();
        // Puts the normal offset back, because a later run reads its view bias from this same
        // builtin.
        if (flatForm)
            SetVector(biasIndex, viewBias);
    }
    // Undoes the matrix, depth bias and cull changes made above so that they do not reach whatever
    // draws next.
    device.SetViewMatrix(savedView);
    device.SetWorldMatrix(savedWorld);
    device.SetGlobalDepthBias(0.0f, 0.0f);
    device.SetForceCullMode(-1);
    passContext.keywords.Disable(LightIndices().instancingOn);
}

// Entry point of each job. Directional views test the cascade's bit in splitMask, spot views test
// bit 0 of it, and point views replace the mask with a list computed for their face.
void RenderShadowCastersJob(GfxDeviceAsyncCommand::ArgScratch& baseScratch, GfxDeviceAsyncCommand::Arg& baseHeader)
{
    ShadowMapJobHeaderScratch& scratch = static_cast<ShadowMapJobHeaderScratch&>(baseScratch);
    const ShadowMapJobHeader& header = static_cast<const ShadowMapJobHeader&>(baseHeader);
    GfxDevice& device = GetGfxDevice();
    const bool wireframe = device.GetWireframe();
    // Casters must fill their triangles in the map even when the scene is shown in wireframe; the
    // earlier mode returns at the end.
    device.SetWireframe(false);
    if (header.lightType == kLightDirectional)
        RenderShadowCastersRun(scratch.splitIndex, header, scratch, nullptr);
    else if (header.lightType == kLightPoint)
    {
        // The list covers all casters, not just this job's run, because it is indexed by header
        // position. The face number has been used up by the visibility test, so the run looks at
        // bit 0.
        dynamic_array<int> visibility(header.casters.size(), kMemTempJobAlloc);
        GetPointShadowFaceVisibility(header, scratch.splitIndex, visibility.data());
        RenderShadowCastersRun(0, header, scratch, visibility.data());
    }
    else
        RenderShadowCastersRun(0, header, scratch, nullptr);
    device.SetWireframe(wireframe);
}

// Runs the view's scratches with a fresh copy of the render context, which
// never draws per eye.
void RunView(ShadowMapJobHeader& header, ShadowMapJobHeaderScratch* const* scratches, int count,
             const ShaderPassContext& renderContext)
{
    const LightParamIndices& ix = LightIndices();
    // Copying here, after the light's before-pass command buffers ran, lets the jobs see what
    // those buffers changed in the context. Each job owns its copy and can switch keywords
    // independently.
    for (int i = 0; i < count; ++i)
    {
        scratches[i]->passContext.CopyFrom(renderContext);
        scratches[i]->passContext.keywords.Disable(ix.stereoInstancing);
        scratches[i]->passContext.keywords.Disable(ix.stereoMultiview);
    }
    // Without casters there are no jobs and the view keeps its cleared contents.
    if (count > 0)
        ExecuteRenderJobs(count, &RenderShadowCastersJob,
                          reinterpret_cast<GfxDeviceAsyncCommand::ArgScratch* const*>(scratches), header);
}

// A pooled target of the map's size and format, created, or null.
RenderTexture* AcquireShadowMapTexture(const ShadowMapJobHeader& header)
{
    RenderBufferManager& pool = GetRenderBufferManager();
    RenderTexture* map =
        pool.GetTempBufferForSize(header.width, header.height, 1, header.format, header.isCube ? 0x1u : 0u, 1, 1, 0);
    if (map == nullptr)
        return nullptr;
    map->SetName("Shadowmap");
    // Both filter modes are set explicitly, since a pooled texture may still carry the mode of its
    // last use.
    const bool filtered = header.format == 3 && (header.tierCascades || header.shadowType == 2);
    map->SetFilterMode(filtered ? 1 : 0);
    // If creation fails the buffer goes back to the pool here, because the caller only sees null
    // and could not return it.
    if (!map->IsCreated() && !map->Create())
    {
        pool.ReleaseTempBuffer(map);
        return nullptr;
    }
    return map;
}

// The light's position (its direction for a directional light) and, for a
// point light, its range and bias.
void SetShadowLightValues(const ShadowMapJobHeader& header, float biasScale)
{
    const LightParamIndices& ix = LightIndices();
    const Vector3f& p = header.lightPosition;
    // The w component tells the two meanings apart: 0 for a direction, 1 for a position.
    if (header.lightType == kLightDirectional)
        SetVector(ix.lightPosition,
                  Vector4f(header.lightDirection.x, header.lightDirection.y, header.lightDirection.z, 0.0f));
    else
        SetVector(ix.lightPosition, Vector4f(p.x, p.y, p.z, 1.0f));
    // One bias serves all six faces, so it is set here; cascades and spot views set theirs just
    // before drawing. A range of 10 stores 0.1 in w, and a range of 0 stores 0 instead of
    // dividing.
    if (header.lightType == kLightPoint)
    {
        SetVector(ix.lightPositionRange,
                  Vector4f(p.x, p.y, p.z, header.lightRange != 0.0f ? 1.0f / header.lightRange : 0.0f));
        SetVector(ix.shadowBias, Vector4f(header.bias * biasScale, 0, 0, 0));
    }
}

// Scratches: one run of casters per job, per view, in view order.
void MakeCasterScratches(const ShadowMapJobHeader& header, const ShaderPassContext& renderContext,
                         dynamic_array<ShadowMapJobHeaderScratch*>& scratches)
{
    // An empty caster list gives 0 jobs per view and therefore no scratches. Cascades that turn
    // out invalid get scratches too, which stay unused until they are released.
    const int casterCount = int(header.casters.size());
    const int views = header.lightType == kLightDirectional ? header.splitCount
                      : header.lightType == kLightPoint     ? 6
                                                            : 1;
    const int jobsPerView = ShadowCasterJobsPerView(casterCount, GetGfxDevice().GetAsyncCommandJobCount());
    // Sized to at least 1 so the arrays are never empty, even when there are no jobs.
    dynamic_array<int> firsts(size_t(std::max(jobsPerView, 1)), kMemTempAlloc);
    dynamic_array<int> counts(size_t(std::max(jobsPerView, 1)), kMemTempAlloc);
    SplitShadowCasterRuns(casterCount, jobsPerView, firsts.data(), counts.data());
    const bool batching = RenderLoopBatchingAllowed(false, renderContext);
    // Views form the outer loop so that each view's scratches lie next to each other;
    // ShadowViewRunner::RunView depends on that.
    for (int view = 0; view < views; ++view)
        for (int j = 0; j < jobsPerView; ++j)
        {
            ShadowMapJobHeaderScratch* scratch = NewWithLabel<ShadowMapJobHeaderScratch>(kMemTempJobAlloc);
            if (scratch == nullptr)
                continue;
            scratch->firstCaster = firsts[j];
            scratch->casterCount = counts[j];
            scratch->splitIndex = view;
            scratch->dynamicBatching = batching;
            scratches.push_back(scratch);
        }
}

// Draws the map's views, each between the light's command buffers for it.
struct ShadowViewRunner
{
    // The runner only refers to the header, context and scratch list, so they must outlive it.
    ShadowMapJobHeader& header;
    ShaderPassContext& renderContext;
    const dynamic_array<ShadowMapJobHeaderScratch*>& scratches;
    // Shared by every light event of the map and cleaned up once, after the last event has run.
    RenderNodeQueue eventQueue;

    ShadowViewRunner(ShadowMapJobHeader& h, ShaderPassContext& context,
                     const dynamic_array<ShadowMapJobHeaderScratch*>& runs)
        : header(h), renderContext(context), scratches(runs)
    {
    }

    void RunLightEvent(int event, int mask)
    {
        if (header.light != nullptr)
            header.light->ExecuteCommandBuffers(event, mask, renderContext, eventQueue);
    }

    void RunView(int view, int viewBit)
    {
        ShadowMapJobHeaderScratch* const* begin = scratches.data();
        ShadowMapJobHeaderScratch* const* end = scratches.data() + scratches.size();
        ShadowMapJobHeaderScratch* const* first = begin;
        // Finds the one unbroken stretch of scratches with this view's number. If there is none,
        // first equals last and only the light's command buffers run.
        while (first != end && (*first)->splitIndex != view)
            ++first;
        ShadowMapJobHeaderScratch* const* last = first;
        while (last != end && (*last)->splitIndex == view)
            ++last;
        RunLightEvent(SharedLightData::kLightEventBeforeShadowMapPass, viewBit);
        shadow_map_rendering::RunView(header, first, int(last - first), renderContext);
        RunLightEvent(SharedLightData::kLightEventAfterShadowMapPass, viewBit);
    }
};

// A directional light's cascades, each in its tile of the one map.
void RenderDirectionalSplits(ShadowViewRunner& runner, RenderTexture* map, UInt32 activeFlags,
                             BillboardCameraParamsOverride& billboards, bool billboardsFacePosition)
{
    const ShadowMapJobHeader& header = runner.header;
    GfxDevice& device = GetGfxDevice();
    // The whole atlas is bound and cleared once, before the tile loop; clearing per tile could
    // wipe cascades already drawn.
    RenderTexture::SetActive(map, 0, -1, 0, activeFlags);
    ClearShadowTarget();
    // Billboards take their orientation from the first valid cascade and keep it for all the
    // others. The position is the translation column of its lightToWorld matrix.
    for (int split = 0; split < header.splitCount; ++split)
        if (header.splits[split].valid)
        {
            const Matrix4x4f& toWorld = header.splits[split].lightToWorld;
            billboards.Set(billboardsFacePosition, header.splits[split].view,
                           Vector3f(toWorld.Get(0, 3), toWorld.Get(1, 3), toWorld.Get(2, 3)));
            break;
        }
    const GraphicsCaps& caps = GetGraphicsCaps();
    const bool es2 = IsGLLevelES(caps.glContextLevel) && !IsGLLevelES3x(caps.glContextLevel);
    // Every one of these conditions must hold for the normal bias to be multiplied by 2.5 in
    // DirectionalShadowBias.
    const bool boost = header.shadowType == 2 && caps.graphicsShaderLevel >= 30 && header.tierCascades && !es2 &&
                       header.qualityShadows == 2 && header.qualityShadowDistance > 0.0f;
    for (int row = 0; row < header.rows; ++row)
        for (int column = 0; column < header.columns; ++column)
        {
            // The grid can have more tiles than there are cascades. Tiles beyond splitCount and
            // invalid cascades are skipped and keep the clear value.
            const int split = row * header.columns + column;
            if (split >= header.splitCount || !header.splits[split].valid)
                continue;
            const ShadowSplit& s = header.splits[split];
            device.SetProjectionMatrix(s.projection);
            device.SetViewMatrix(s.view);
            // Must follow SetProjectionMatrix, as the bias is scaled by the device's form of the
            // projection just set.
            SetVector(LightIndices().shadowBias,
                      DirectionalShadowBias(header, split, device.GetDeviceProjectionMatrix().Get(2, 2), boost));
            ShadowTileRect viewport, scissor;
            bool useScissor = false;
            GetShadowCascadeTile(header, row, column, viewport, scissor, useScissor);
            device.SetViewport(ToRect(viewport));
            if (useScissor)
                device.SetScissorRect(ToRect(scissor));
            // Cascades 0 to 3 use the bits 64, 128, 256 and 512, above the bits 1 to 32 that the
            // cube faces take.
            runner.RunView(split, 64 << split);
            if (useScissor)
                device.DisableScissor();
        }
}

// A point light's six cube faces.
void RenderPointFaces(ShadowViewRunner& runner, RenderTexture* map, UInt32 activeFlags,
                      BillboardCameraParamsOverride& billboards, bool billboardsFacePosition)
{
    const ShadowMapJobHeader& header = runner.header;
    GfxDevice& device = GetGfxDevice();
    for (int face = 0; face < 6; ++face)
    {
        // Each face is a target of its own, so binding and clearing happen once per face, unlike
        // the shared directional atlas.
        RenderTexture::SetActive(map, 0, face, 0, activeFlags);
        ClearShadowTarget();
        billboards.Set(billboardsFacePosition, header.cubeView[face], header.lightPosition);
        device.SetProjectionMatrix(header.cubeProjection[face]);
        device.SetViewMatrix(header.cubeView[face]);
        runner.RunView(face, 1 << face);
    }
}

// A spot light's one view.
void RenderSpotView(ShadowViewRunner& runner, RenderTexture* map, UInt32 activeFlags, float biasScale)
{
    const ShadowMapJobHeader& header = runner.header;
    GfxDevice& device = GetGfxDevice();
    RenderTexture::SetActive(map, 0, -1, 0, activeFlags);
    ClearShadowTarget();
    device.SetViewMatrix(header.spotView);
    device.SetProjectionMatrix(header.spotProjection);
    const float bias = header.bias * biasScale;
    // Reversed depth turns the direction away from the light around, so the bias changes sign with
    // it.
    SetVector(LightIndices().shadowBias, Vector4f(header.reversedDepth ? -bias : bias, 0, 0, 0));
    runner.RunView(0, SharedLightData::kShadowPassMaskSpot);
}
} // namespace shadow_map_rendering

RenderTexture* RenderShadowMap(ShadowMapJobHeader& header, ShaderPassContext& renderContext, UInt32 setActiveFlags)
{
    using namespace shadow_map_rendering;
    // Reads the size, format and filtering fields before the fence is waited on, so these must be
    // set when the header is passed in.
    RenderTexture* map = AcquireShadowMapTexture(header);
    if (map == nullptr)
        return nullptr;
    // The wait has to come before MakeCasterScratches, which is the first to read the caster list.
    SyncJobFence(header.jobFence);

    GfxDevice& device = GetGfxDevice();
    const float biasScale = ClipDepthIsSymmetric() ? 2.0f : 1.0f;
    SetShadowLightValues(header, biasScale);
    dynamic_array<ShadowMapJobHeaderScratch*> scratches(kMemTempAlloc);
    MakeCasterScratches(header, renderContext, scratches);

    // Switched on for point lights only, and restored after the last view.
    const bool savedBackface = device.GetUserBackfaceMode();
    device.SetUserBackfaceMode(header.lightType == kLightPoint);
    const UInt32 activeFlags = setActiveFlags | 4u | 8u;

    // The light's command buffers around the map and each of its passes.
    ShadowViewRunner runner(header, renderContext, scratches);
    const int typeMask = header.lightType == kLightPoint         ? SharedLightData::kShadowPassMaskPoint
                         : header.lightType == kLightDirectional ? SharedLightData::kShadowPassMaskDirectional
                                                                 : SharedLightData::kShadowPassMaskSpot;
    runner.RunLightEvent(SharedLightData::kLightEventBeforeShadowMap, typeMask);
    // Billboards face the shadow views while the map is drawn.
    bool (*faceCamera)() = GetCameraHostServices().billboardsFaceCameraPosition;
    const bool billboardsFacePosition = faceCamera != nullptr && faceCamera();
    BillboardCameraParamsOverride billboards(renderContext.keywords, device.GetBuiltinParamValues());
    if (header.lightType == kLightDirectional)
        RenderDirectionalSplits(runner, map, activeFlags, billboards, billboardsFacePosition);
    else if (header.lightType == kLightPoint)
        RenderPointFaces(runner, map, activeFlags, billboards, billboardsFacePosition);
    else
        RenderSpotView(runner, map, activeFlags, biasScale);
    runner.RunLightEvent(SharedLightData::kLightEventAfterShadowMap, typeMask);
    // Safe only after the final light event, since each event may add to the queue.
    runner.eventQueue.Cleanup();
    device.SetUserBackfaceMode(savedBackface);
    // Released under the same memory label that MakeCasterScratches allocated with.
    for (ShadowMapJobHeaderScratch* scratch : scratches)
        ThreadSharedObject::Release(scratch, kMemTempJobAlloc);
    return map;
}
