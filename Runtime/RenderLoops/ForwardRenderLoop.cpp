#include "Runtime/RenderLoops/ForwardRenderLoop.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "Runtime/Batching/PerObjectLighting.h"
#include "Runtime/Batching/RenderNodeBatcher.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraGrabPass.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Camera/RenderLoop.h"
#include "Runtime/Camera/SceneCulling.h"
#include "Runtime/Camera/ShadowMapCache.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/Texture/BuiltinTextures.h"
#include "Runtime/Graphics/Texture/RenderBufferManager.h"
#include "Runtime/Graphics/Texture/RenderTexture.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Lighting/CameraLightCulling.h"
#include "Runtime/Lighting/ForwardLightAssignment.h"
#include "Runtime/Lighting/ForwardLightShaderValues.h"
#include "Runtime/Lighting/Light.h"
#include "Runtime/Lighting/LightProbeProxyVolumeManager.h"
#include "Runtime/Lighting/LightProbes.h"
#include "Runtime/Lighting/LightingQuality.h"
#include "Runtime/Lighting/LightmapSettings.h"
#include "Runtime/Lighting/ObjectLightLists.h"
#include "Runtime/Lighting/ObjectLighting.h"
#include "Runtime/Lighting/ReflectionProbeManager.h"
#include "Runtime/Lighting/RenderSettings.h"
#include "Runtime/Lighting/RendererLightingState.h"
#include "Runtime/Lighting/ScreenSpaceShadows.h"
#include "Runtime/RenderLoops/DepthPass.h"
#include "Runtime/RenderLoops/RenderLoopSort.h"
#include "Runtime/RenderLoops/SceneLighting.h"
#include "Runtime/RenderLoops/ShadowMapJobHeader.h"
#include "Runtime/RenderLoops/ShadowMapRendering.h"
#include "Runtime/ShaderForm/Material.h"
#include "Runtime/ShaderForm/RuntimeShader.h"
#include "Runtime/ShaderForm/Shader.h"
#include "Runtime/Shaders/BuiltinShaderParamNames.h"
#include "Runtime/Shaders/GrabPassTextures.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderTags.h"
#include "Runtime/core/jobs/JobSystem.h"
#include "Runtime/core/object/PPtr.h"

namespace forward_render_loop
{
enum LightMode
{
    kAlways = kPassLightAlways,
    kVertex = kPassLightVertex,
    kVertexLM = kPassLightVertexLM,
    kVertexLMRGBM = kPassLightVertexLMRGBM,
    kForwardBase = kPassLightForwardBase,
    kForwardAdd = kPassLightForwardAdd
};

// Per-object flags of the set-up.
enum ObjectFlags : UInt8
{
    kLightmapped = 1,
    kVertexLitObject = 2,
    kUsesLightProbes = 4,
    kNoAdditionalPixelLights = 8,
    kOnlyMainLight = 16
};

// Loop flag bits.
enum LoopFlags : UInt8
{
    kLoopShadows = 1,
    kLoopBatching = 2,
    kLoopInstancing = 4,
    kLoopSoftShadows = 8,
    kLoopGrabPass = 16
};

const int kForwardPath = 2;
const int kVertexPath = 0;
const int kVertexLightmappedPath = 1;
} // namespace forward_render_loop

// The argument block of one forward loop run.
class ForwardShaderRenderLoop : public GfxDeviceAsyncCommand::Arg
{
public:
    ForwardShaderRenderLoop()
        : objects(kMemTempJobAlloc), objectFlags(kMemTempJobAlloc), lightBlockOffsets(kMemTempJobAlloc),
          lightBlocks(kMemTempJobAlloc), passes(kMemTempJobAlloc), lightmapEntries(kMemTempJobAlloc),
          proxyVolumeRecords(kMemTempJobAlloc)
    {
    }
    ~ForwardShaderRenderLoop() override
    {
        if (lightmapData != nullptr)
            lightmapData->Release();
    }

    // Takes the lightmap settings' snapshot for the loop's life and the
    // table the draws bind lightmaps from.
    void CaptureLightmaps(const LightmapSettings* settings)
    {
        if (settings == nullptr)
            return;
        UseLightmaps(const_cast<LightmapSettings*>(settings)->AcquireSharedData());
    }
    // Takes one held lightmap snapshot (the caller's reference).
    void UseLightmaps(SharedLightmapSettingsData* data)
    {
        if (data == nullptr)
            return;
        lightmapData = data;
        lightmapEntries.Fill(*lightmapData);
    }

    RenderLoopContext* context = nullptr;
    dynamic_array<RenderObjectData> objects;
    // Per object: lightmapped, vertex lit, probe lit, no additional lights.
    dynamic_array<UInt8> objectFlags;
    // Per object the offset of its light block in lightBlocks; kNoLightBlock
    // for objects that are not drawn.
    dynamic_array<UInt32> lightBlockOffsets;
    dynamic_array<UInt8> lightBlocks;
    dynamic_array<ForwardPassKey> passes;
    UInt8 flags = 0;
    // The grab textures this run's grab passes prepared, one per name.
    GrabPassCache grabState{kMemTempJobAlloc};
    LightingContext lighting;
    // The cells of the scene's light probes the snapshot samples.
    dynamic_array<LightProbeTetrahedron> probeCells{kMemTempJobAlloc};
    ReflectionProbeBlend defaultReflection;
    // The probe data of this render, copied on the main thread.
    ReflectionProbeSnapshot probes;
    SharedLightmapSettingsData* lightmapData = nullptr;
    LightmapTableEntries lightmapEntries;
    // The camera's pixel rectangle: additive passes of local lights scissor
    // to the light's part of it.
    Rectf cameraRect;
    // "_LightTexture0" of spot and point lights without a cookie: the render
    // settings' default spot cookie and the attenuation texture.
    ShaderTextureInfo spotFallback{};
    ShaderTextureInfo pointFallback{};
    bool hasSpotFallback = false;
    bool hasPointFallback = false;
    // Lights mixed by shadow mask (mixed lighting mode 1).
    bool shadowMaskMixing = false;
    // Renderers sample their light-probe proxy volume, from these records
    // (copied on the main thread; indexed by the nodes' volume index).
    bool proxyVolumes = false;
    dynamic_array<ProbeVolumeData> proxyVolumeRecords;
    // The main light's shadow map, which receiving objects' base passes
    // sample, as the lighting inputs take it.
    MainLightShadow mainShadow;
    float cameraFar = 0.0f;
    float shadowDistance = 0.0f;
    // The shadowed lights' maps, the main light's first when it has one:
    // drawn by this loop (with their job header) or taken from the camera's
    // cache. Maps the cache keeps go back to the pool when the camera's
    // render ends; the loop hands back the others.
    struct LightShadowMap
    {
        const SharedLightData* light;
        CachedShadowMap values;
        ShadowMapJobHeader* header;
        bool releaseWithLoop;
    };
    std::vector<LightShadowMap> shadowMaps;
    // The cull's shadow data, for the receivers' shadow-distance test.
    const ShadowCullData* shadowCullData = nullptr;
    const LightShadowMap* FindShadowMap(const SharedLightData* light) const
    {
        for (const LightShadowMap& entry : shadowMaps)
            if (entry.light == light)
                return &entry;
        return nullptr;
    }

    void CaptureLightTextureFallbacks(const Texture* spot, const Texture* point)
    {
        hasSpotFallback = spot != nullptr && FillFallback(*spot, spotFallback);
        hasPointFallback = point != nullptr && FillFallback(*point, pointFallback);
    }
    LightTextureFallbacks GetLightTextureFallbacks() const
    {
        return LightTextureFallbacks{hasSpotFallback ? &spotFallback : nullptr,
                                     hasPointFallback ? &pointFallback : nullptr};
    }

    static bool FillFallback(const Texture& texture, ShaderTextureInfo& out)
    {
        LightCookieBinding binding;
        FillTextureBindingInfo(binding, &texture, false);
        out.textureID = binding.textureID;
        out.dimension = binding.dimension;
        out.renderTargetValue = binding.renderTargetValue;
        out.texelSize = Vector4f(binding.texelSize[0], binding.texelSize[1], binding.size[0], binding.size[1]);
        out.hdrDecode = Vector4f(binding.decode[0], binding.decode[1], binding.decode[2], binding.decode[3]);
        return true;
    }

    static constexpr UInt32 kNoLightBlock = 0xFFFFFFFFu;
    const ObjectLightAssignment* LightsOf(UInt32 objectIndex) const
    {
        const UInt32 offset = lightBlockOffsets[objectIndex];
        return offset == kNoLightBlock ? nullptr
                                       : reinterpret_cast<const ObjectLightAssignment*>(lightBlocks.data() + offset);
    }
};

// One draw job: its slice of pass keys and where it stands among the
// callback nodes.
class ForwardShaderRenderLoopScratch : public GfxDeviceAsyncCommand::ArgScratch
{
public:
    explicit ForwardShaderRenderLoopScratch(RenderLoopContext* retained) : context(retained) { context->Retain(); }
    ~ForwardShaderRenderLoopScratch() override { JobDone(); }
    void JobDone() override
    {
        ThreadSharedObject::Release(context);
        context = nullptr;
    }

    RenderLoopContext* context;
    int begin = 0;
    int end = 0;
    int firstCallbackNode = 0;
    int currentQueue = 0;
    int queueBegin = 0;
    int queueEnd = 0;
    bool isLastJob = false;
};

namespace forward_render_loop
{
ForwardLightSource g_LightSource = nullptr;
}

void SetForwardLightSource(ForwardLightSource source)
{
    forward_render_loop::g_LightSource = source;
}

ForwardLightSource GetForwardLightSource()
{
    return forward_render_loop::g_LightSource;
}

bool LightBlocksEqual(const ObjectLightAssignment& a, const ObjectLightAssignment& b)
{
    const auto near = [](float x, float y) { return std::fabs(x - y) <= 1e-6f; };
    if (a.pixelLightCount != b.pixelLightCount || a.vertexLightCount != b.vertexLightCount ||
        a.mainLight != b.mainLight || !near(a.pixelFade, b.pixelFade) || !near(a.vertexFade, b.vertexFade) ||
        !near(a.mainLightOcclusion, b.mainLightOcclusion))
        return false;
    const int count = a.GetLightCount();
    const CameraLightRecord* const* la = a.GetLights();
    const CameraLightRecord* const* lb = b.GetLights();
    const float* fa = a.GetLightOcclusion();
    const float* fb = b.GetLightOcclusion();
    for (int i = 0; i < count; ++i)
        if (la[i] != lb[i] || !near(fa[i], fb[i]))
            return false;
    return true;
}

int ForwardStateChanged(const RenderLoopDrawState& previous, const ObjectLightAssignment* previousLights,
                        const RenderLoopDrawState& current, const ObjectLightAssignment* currentLights)
{
    if (const int reason = DrawStateChanged(previous, current))
        return reason;
    if (previousLights == nullptr || currentLights == nullptr || !LightBlocksEqual(*previousLights, *currentLights))
        return kDrawStateLights;
    return kDrawStateSame;
}

namespace forward_render_loop
{
const RenderNode& NodeOf(const ForwardSortInputs& in, const ForwardPassKey& key)
{
    return in.nodes[in.objects[key.objectIndex].nodeIndex];
}

// A canvas batch's running number inside its canvas, stored in the node's
// second reserved word (0 for other nodes).
UInt16 CanvasOrder(const RenderNode& node)
{
    return node.reserved2;
}

UInt32 LightmapWord(const RenderNode& node)
{
    return UInt32(node.lightmapIndex[0]) | (UInt32(node.lightmapIndex[1]) << 16);
}

InstanceID ShaderID(const Shader* shader)
{
    return shader != nullptr ? shader->GetInstanceID() : 0;
}

// Steps shared by both orders once the leading criteria tie: static batches,
// distance class, lightmaps, shader, grouping key, pass index. 0 on a tie.
int CompareBatchingOrder(const ForwardSortInputs& in, const ForwardPassKey& a, const ForwardPassKey& b)
{
    const RenderObjectData& oa = in.objects[a.objectIndex];
    const RenderObjectData& ob = in.objects[b.objectIndex];
    const RenderNode& na = NodeOf(in, a);
    const RenderNode& nb = NodeOf(in, b);
    const bool sa = na.staticBatchSubMeshCount > 0;
    const bool sb = nb.staticBatchSubMeshCount > 0;
    if (sa && sb)
    {
        if (oa.groupingKey != ob.groupingKey)
            return oa.groupingKey < ob.groupingKey ? -1 : 1;
        if ((oa.batchKey >> 16) != (ob.batchKey >> 16))
            return (oa.batchKey >> 16) < (ob.batchKey >> 16) ? -1 : 1;
        if (na.staticBatchFirstSubMesh != nb.staticBatchFirstSubMesh)
            return na.staticBatchFirstSubMesh < nb.staticBatchFirstSubMesh ? -1 : 1;
    }
    else if (sa != sb)
        return sa ? -1 : 1;
    if (in.distanceSort)
    {
        UInt32 da, db;
        std::memcpy(&da, &oa.sortDistance, 4);
        std::memcpy(&db, &ob.sortDistance, 4);
        if ((da >> 24) != (db >> 24))
            return (da >> 24) < (db >> 24) ? -1 : 1;
    }
    if (LightmapWord(na) != LightmapWord(nb))
        return LightmapWord(na) < LightmapWord(nb) ? -1 : 1;
    if (oa.shader != ob.shader && ShaderID(oa.shader) != ShaderID(ob.shader))
        return ShaderID(oa.shader) < ShaderID(ob.shader) ? -1 : 1;
    if (oa.groupingKey != ob.groupingKey)
        return oa.groupingKey < ob.groupingKey ? -1 : 1;
    if (a.PassIndex() != b.PassIndex())
        return a.PassIndex() < b.PassIndex() ? -1 : 1;
    return 0;
}
} // namespace forward_render_loop

bool ForwardSortOpaque(const ForwardSortInputs& in, const ForwardPassKey& a, const ForwardPassKey& b)
{
    using namespace forward_render_loop;
    const RenderObjectData& oa = in.objects[a.objectIndex];
    const RenderObjectData& ob = in.objects[b.objectIndex];
    if (oa.sortingKey != ob.sortingKey)
        return oa.sortingKey < ob.sortingKey;
    if (oa.queue != ob.queue)
        return oa.queue < ob.queue;
    const bool fa = (a.flags & ForwardPassKey::kFirstPass) != 0;
    const bool fb = (b.flags & ForwardPassKey::kFirstPass) != 0;
    if (fa != fb)
        return fa;
    if (const int order = CompareBatchingOrder(in, a, b))
        return order < 0;
    if (oa.batchKey != ob.batchKey)
        return oa.batchKey > ob.batchKey;
    if (oa.sortDistance != ob.sortDistance)
        return oa.sortDistance > ob.sortDistance;
    const UInt16 ca = CanvasOrder(NodeOf(in, a));
    const UInt16 cb = CanvasOrder(NodeOf(in, b));
    if (ca != cb)
        return ca > cb;
    return a.objectIndex < b.objectIndex;
}

namespace forward_render_loop
{
// A pass key with the opaque order's fields copied in, for lists without
// static batches: the leading criteria packed into three words compared in
// turn, then the descending batch key and distance, then the object index.
// Compares exactly as ForwardSortOpaque does, without reading the objects
// and nodes on every comparison.
struct OpaqueSortRecord
{
    UInt64 words[3];
    UInt32 batchKey;
    float sortDistance;
    UInt16 canvasOrder;
    ForwardPassKey key;
};

bool OpaqueRecordLess(const OpaqueSortRecord& a, const OpaqueSortRecord& b)
{
    for (int i = 0; i < 3; ++i)
        if (a.words[i] != b.words[i])
            return a.words[i] < b.words[i];
    if (a.batchKey != b.batchKey)
        return a.batchKey > b.batchKey;
    if (a.sortDistance != b.sortDistance)
        return a.sortDistance > b.sortDistance;
    if (a.canvasOrder != b.canvasOrder)
        return a.canvasOrder > b.canvasOrder;
    return a.key.objectIndex < b.key.objectIndex;
}

// False (nothing sorted) when a node of the list is statically batched.
bool SortOpaqueByRecords(const ForwardSortInputs& in, ForwardPassKey* keys, size_t count)
{
    dynamic_array<OpaqueSortRecord> records(kMemTempAlloc);
    // Without room for the records the keys are sorted in place.
    if (!records.resize_uninitialized(count))
        return false;
    for (size_t i = 0; i < count; ++i)
    {
        const ForwardPassKey& key = keys[i];
        const RenderObjectData& object = in.objects[key.objectIndex];
        const RenderNode& node = in.nodes[object.nodeIndex];
        if (node.staticBatchSubMeshCount > 0)
            return false;
        UInt32 distanceClass = 0;
        if (in.distanceSort)
        {
            std::memcpy(&distanceClass, &object.sortDistance, 4);
            distanceClass >>= 24;
        }
        const UInt32 notFirst = (key.flags & ForwardPassKey::kFirstPass) != 0 ? 0 : 1;
        const UInt32 queue = UInt32(UInt16(object.queue)) ^ 0x8000u;
        const UInt32 shader = UInt32(ShaderID(object.shader)) ^ 0x80000000u;
        OpaqueSortRecord& record = records[i];
        record.words[0] = (UInt64(object.sortingKey) << 32) | (queue << 16) | (notFirst << 8) | distanceClass;
        record.words[1] = (UInt64(LightmapWord(node)) << 32) | shader;
        record.words[2] = (UInt64(object.groupingKey) << 32) | UInt32(key.PassIndex());
        record.batchKey = object.batchKey;
        record.sortDistance = object.sortDistance;
        record.canvasOrder = CanvasOrder(node);
        record.key = key;
    }
    RenderLoopSort(records.data(), records.data() + count,
                   [](const OpaqueSortRecord& a, const OpaqueSortRecord& b) { return OpaqueRecordLess(a, b); });
    for (size_t i = 0; i < count; ++i)
        keys[i] = records[i].key;
    return true;
}
} // namespace forward_render_loop

void SortForwardPassKeys(const ForwardSortInputs& in, ForwardPassKey* keys, size_t count, bool opaque)
{
    using namespace forward_render_loop;
    if (opaque && SortOpaqueByRecords(in, keys, count))
        return;
    if (opaque)
        RenderLoopSort(keys, keys + count,
                       [&in](const ForwardPassKey& a, const ForwardPassKey& b) { return ForwardSortOpaque(in, a, b); });
    else
        RenderLoopSort(keys, keys + count,
                       [&in](const ForwardPassKey& a, const ForwardPassKey& b)
                       { return ForwardSortTransparent(in, a, b); });
}

bool ForwardSortTransparent(const ForwardSortInputs& in, const ForwardPassKey& a, const ForwardPassKey& b)
{
    using namespace forward_render_loop;
    const RenderObjectData& oa = in.objects[a.objectIndex];
    const RenderObjectData& ob = in.objects[b.objectIndex];
    if (oa.sortingKey != ob.sortingKey)
        return oa.sortingKey < ob.sortingKey;
    if (oa.queue != ob.queue)
        return oa.queue < ob.queue;
    if (oa.sortDistance != ob.sortDistance)
        return oa.sortDistance < ob.sortDistance;
    const UInt32 kNoGroup = 0xFFFFEFFFu;
    if ((oa.sortingGroupKey <= kNoGroup || ob.sortingGroupKey <= kNoGroup) && oa.sortingGroupKey != ob.sortingGroupKey)
        return oa.sortingGroupKey < ob.sortingGroupKey;
    const UInt16 ca = CanvasOrder(NodeOf(in, a));
    const UInt16 cb = CanvasOrder(NodeOf(in, b));
    if (ca != cb)
        return ca < cb;
    if (oa.nodeIndex == ob.nodeIndex && oa.groupingKey != ob.groupingKey && oa.materialIndex != ob.materialIndex)
        return oa.materialIndex < ob.materialIndex;
    const bool fa = (a.flags & ForwardPassKey::kFirstPass) != 0;
    const bool fb = (b.flags & ForwardPassKey::kFirstPass) != 0;
    if (fa != fb)
        return fa;
    if (const int order = CompareBatchingOrder(in, a, b))
        return order < 0;
    return a.objectIndex < b.objectIndex;
}

namespace forward_render_loop
{
// Whether a pass of the object's sub-shader is drawn for it.
bool PassAppliesToObject(const ShaderForm::Pass& pass, UInt8 objectFlags, const LightingQualityValues& quality,
                         const SharedMaterialData& material, int additionalPixelLights)
{
    if ((pass.m_PassFlags & 1) != 0 && !quality.softVegetation)
        return false;
    const int mode = pass.m_State.m_LightModeIndex;
    const bool lightmapped = (objectFlags & kLightmapped) != 0;
    if ((objectFlags & kVertexLitObject) != 0)
    {
        // RGBM lightmap decoding is not among this device's capabilities.
        const bool rgbm = false;
        if (!(mode == kAlways || (mode == kVertex && !lightmapped) || (mode == kVertexLM && lightmapped && !rgbm) ||
              (mode == kVertexLMRGBM && lightmapped && rgbm)))
            return false;
    }
    else if (!(mode == kAlways || mode == kForwardBase || (mode == kForwardAdd && additionalPixelLights > 0)))
        return false;
    const ShaderTagID modeTag = GetLightModeTagID(mode);
    for (ShaderTagID disabled : material.disabledPasses)
        if (disabled == modeTag)
            return false;
    return true;
}

// The sub-shader the object draws with and its flags; -1 when it has none.
int ChooseSubShader(const RenderObjectData& object, bool vertexLitPath, UInt8& objectFlags)
{
    if (object.subShaderIndex >= 0)
        return object.subShaderIndex;
    const ShaderForm::RuntimeShader* runtime = object.shader != nullptr ? object.shader->GetRuntimeShader() : nullptr;
    if (runtime == nullptr)
        return -1;
    int sub = vertexLitPath ? -1 : runtime->m_SubShaderIndexForPath[kForwardPath];
    if (sub < 0)
    {
        sub = runtime->m_SubShaderIndexForPath[(objectFlags & kLightmapped) ? kVertexLightmappedPath : kVertexPath];
        objectFlags |= kVertexLitObject;
    }
    return sub;
}

void RunCallbackNode(const RenderNodeQueue& queue, int index, ShaderPassContext& passContext)
{
    const RenderNode& node = queue.nodes[index];
    if (node.drawCallback != nullptr)
        node.drawCallback(queue, index, -1, &passContext);
}

// Index range of the callback nodes, which lie in queue order after the
// renderer nodes.
void CallbackNodeRange(const RenderNodeQueue& queue, int& first, int& end)
{
    first = queue.rendererNodeCount;
    end = queue.rendererNodeCount + queue.customDrawNodeCount;
    if (queue.rendererNodeCount == 0 && queue.customDrawNodeCount == 0)
        first = end = queue.nodeCount;
}

int CallbackQueue(const RenderNodeQueue& queue, int index)
{
    return queue.nodes[index].layer;
}

void SetShadowReceiverValues(const ForwardShaderRenderLoop& loop, const ForwardShaderRenderLoop::LightShadowMap& map,
                             ShaderPropertySheet* properties, BuiltinShaderParamValues& builtins);

// The loop's shadow maps as its receivers' lighting sends them.
class LoopShadowReceivers final : public ForwardShadowReceivers
{
public:
    explicit LoopShadowReceivers(const ForwardShaderRenderLoop& loop) : m_Loop(loop) {}
    bool SendLightShadowMap(const SharedLightData& light, ShaderPropertySheet* properties,
                            BuiltinShaderParamValues& builtins) const override
    {
        const ForwardShaderRenderLoop::LightShadowMap* map = m_Loop.FindShadowMap(&light);
        if (map == nullptr)
            return false;
        SetShadowReceiverValues(m_Loop, *map, properties, builtins);
        return true;
    }
    void SendMainShadowMap(ShaderPropertySheet* properties, BuiltinShaderParamValues& builtins) const override
    {
        SetShadowReceiverValues(m_Loop, m_Loop.shadowMaps[0], properties, builtins);
    }

private:
    const ForwardShaderRenderLoop& m_Loop;
};

// What every object's lighting in the loop's draw jobs reads.
ForwardLightingInputs LightingInputsOf(const ForwardShaderRenderLoop& loop, const ForwardShadowReceivers& shadows)
{
    ForwardLightingInputs in;
    in.lighting = &loop.lighting;
    in.probeArrays = loop.probes.GetArrays();
    in.defaultReflection = loop.defaultReflection;
    in.proxyVolumes = loop.proxyVolumes;
    in.proxyVolumeRecords = loop.proxyVolumeRecords.data();
    in.proxyVolumeCount = int(loop.proxyVolumeRecords.size());
    in.lightmaps = &loop.lightmapEntries.table;
    in.shadowMaskMixing = loop.shadowMaskMixing;
    in.fallbacks = loop.GetLightTextureFallbacks();
    in.cameraRect = loop.cameraRect;
    in.mainShadow = loop.mainShadow;
    in.shadowMaps = &shadows;
    in.haveShadowMaps = !loop.shadowMaps.empty();
    in.shadowCullData = loop.shadowCullData;
    return in;
}

// One job's share of the sorted pass keys, drawn in order: callback nodes
// between queues, consecutive keys that share their state joined into one
// batch; a key that starts a batch takes its object's lighting record, sends
// it and applies its pass.
class ForwardDrawJobRun
{
public:
    ForwardDrawJobRun(ForwardShaderRenderLoopScratch& scratch, ForwardShaderRenderLoop& loop)
        : m_Scratch(scratch), m_Loop(loop), m_Queue(*loop.context->renderNodes), m_PassContext(scratch.passContext),
          m_Device(GetGfxDevice()),
          m_Batcher(m_Device, m_PassContext.properties, m_Queue, (loop.flags & kLoopBatching) != 0,
                    (loop.flags & kLoopInstancing) != 0, m_PassContext.jobifiedRendering),
          m_Shadows(loop), m_LightingInputs(LightingInputsOf(loop, m_Shadows)),
          m_Lighting(m_LightingInputs, m_Batcher, m_PassContext)
    {
        int callbackFirst;
        CallbackNodeRange(m_Queue, callbackFirst, m_CallbackEnd);
        m_Callback = std::max(scratch.firstCallbackNode, callbackFirst);
        while (m_Callback < m_CallbackEnd && CallbackQueue(m_Queue, m_Callback) < scratch.currentQueue)
            ++m_Callback;
        m_CurrentQueue = scratch.currentQueue;
    }

    void Run()
    {
        for (int k = m_Scratch.begin; k < m_Scratch.end; ++k)
            DrawKey(m_Loop.passes[k]);
        m_Batcher.Flush();
        SetWorldTransformSign(m_Batcher.GetBuiltins(), false);
        ClearShadowKeywords(m_PassContext.keywords);
        if (m_Scratch.isLastJob)
            for (; m_Callback < m_CallbackEnd && CallbackQueue(m_Queue, m_Callback) < m_Scratch.queueEnd; ++m_Callback)
                RunCallbackNode(m_Queue, m_Callback, m_PassContext);
    }

private:
    void DrawKey(const ForwardPassKey& key)
    {
        const RenderObjectData& object = m_Loop.objects[key.objectIndex];
        const RenderNode& node = m_Queue.nodes[object.nodeIndex];
        if (object.queue > m_CurrentQueue)
            RunCallbacksUpTo(object.queue);
        SharedMaterialData& material = *node.materials[object.materialIndex].sharedMaterialData;
        ObjectLighting lighting;
        ObjectLightingRequest request;
        request.node = &node;
        request.lightMode = key.LightMode();
        request.lights = m_Loop.LightsOf(key.objectIndex);
        request.usesProbes = (m_Loop.objectFlags[key.objectIndex] & kUsesLightProbes) != 0 ? 1 : 0;
        m_Lighting.Prepare(request, lighting);
        m_Lighting.Send(lighting);

        RenderLoopDrawState state;
        state.material = &material;
        state.shader = object.shader;
        state.pass = key.pass;
        state.flags = NodeDrawStateFlags(node, object.subShaderIndex);
        // Receivers and non-receivers differ in their shadow keywords and
        // values, so they never share a batch.
        if (lighting.receives)
            state.flags |= RenderLoopDrawState::kReceivesShadows;
        state.lightmapIndices = LightmapWord(node);
        const bool additive = lighting.lightMode == kForwardAdd;
        const bool forceNew = additive || m_PreviousWasAdd || lighting.blendChanged || lighting.volumeChanged;
        m_PreviousWasAdd = additive;
        if (!forceNew && m_HavePrevious && m_PassApplied &&
            ForwardStateChanged(m_Previous, m_PreviousLights, state, lighting.lights) == 0)
        {
            m_Batcher.Add(RenderNodeItem{int(object.nodeIndex), object.subMeshIndex});
            return;
        }

        m_Batcher.Flush();
        m_Lighting.ApplyBatch(lighting);
        if (IsVertexLitLightMode(lighting.lightMode))
            m_Device.SetWorldMatrix(Matrix4x4f::identity);
        if (additive)
        {
            for (int l = 0; l < m_Lighting.AdditiveLightCount(lighting); ++l)
            {
                const AdditiveLightScissor scissor = m_Lighting.ApplyAdditiveLight(lighting, l);
                if (scissor.enabled)
                    SetLightScissorRect(scissor.screenRects, scissor.stereo, m_Loop.cameraRect, true, m_Device);
                m_Batcher.RenderSingle(m_PassContext, material, const_cast<Shader*>(object.shader), key.pass,
                                       key.PassIndex(), int(object.nodeIndex), object.subMeshIndex, false,
                                       &m_Loop.grabState);
                if (scissor.enabled)
                    m_Device.DisableScissor();
                m_Lighting.RestoreAdditiveLight();
            }
            m_PassApplied = false;
            m_HavePrevious = false;
            return;
        }
        const int instancing =
            (material.flags & SharedMaterialData::kInstancingEnabled) != 0 ? RenderNodeBatcher::kRequestInstancing : 0;
        m_PassApplied =
            m_Batcher.ApplyPass(m_PassContext, material, const_cast<Shader*>(object.shader), key.pass, key.PassIndex(),
                                instancing, (key.flags & ForwardPassKey::kSeveralPasses) != 0, &m_Loop.grabState) >= 0;
        m_Previous = state;
        m_PreviousLights = lighting.lights;
        m_HavePrevious = true;
        m_Batcher.Add(RenderNodeItem{int(object.nodeIndex), object.subMeshIndex});
    }

    // The callback nodes of the queues up to the object's, each drawing with
    // state of its own.
    void RunCallbacksUpTo(int queue)
    {
        m_Batcher.Flush();
        for (; m_Callback < m_CallbackEnd && CallbackQueue(m_Queue, m_Callback) <= queue; ++m_Callback)
        {
            m_HavePrevious = false;
            RunCallbackNode(m_Queue, m_Callback, m_PassContext);
        }
        m_CurrentQueue = queue;
    }

    ForwardShaderRenderLoopScratch& m_Scratch;
    ForwardShaderRenderLoop& m_Loop;
    const RenderNodeQueue& m_Queue;
    ShaderPassContext& m_PassContext;
    GfxDevice& m_Device;
    RenderNodeBatcher m_Batcher;
    LoopShadowReceivers m_Shadows;
    const ForwardLightingInputs m_LightingInputs;
    ForwardJobLighting m_Lighting;
    int m_Callback = 0;
    int m_CallbackEnd = 0;
    int m_CurrentQueue = 0;
    RenderLoopDrawState m_Previous;
    const ObjectLightAssignment* m_PreviousLights = nullptr;
    bool m_HavePrevious = false;
    bool m_PassApplied = false;
    bool m_PreviousWasAdd = false;
};

void ForwardDrawJob(GfxDeviceAsyncCommand::ArgScratch& baseScratch, GfxDeviceAsyncCommand::Arg& baseLoop)
{
    ForwardDrawJobRun run(static_cast<ForwardShaderRenderLoopScratch&>(baseScratch),
                          static_cast<ForwardShaderRenderLoop&>(baseLoop));
    run.Run();
}

// Gives every job the callback node and queue the keys before it reached.
void ForwardPrepareJob(ForwardShaderRenderLoop& loop, ForwardShaderRenderLoopScratch* const* scratches, int jobCount)
{
    const RenderNodeQueue& queue = *loop.context->renderNodes;
    int first, end;
    CallbackNodeRange(queue, first, end);
    int callback = scratches[0]->firstCallbackNode;
    int reached = scratches[0]->currentQueue;
    int job = 0;
    for (int k = 0; k < int(loop.passes.size()) && job < jobCount; ++k)
    {
        if (k == scratches[job]->begin)
        {
            scratches[job]->firstCallbackNode = callback;
            scratches[job]->currentQueue = reached;
            ++job;
        }
        const int objectQueue = loop.objects[loop.passes[k].objectIndex].queue;
        if (objectQueue > reached)
        {
            while (callback < end && CallbackQueue(queue, callback) <= objectQueue)
                ++callback;
            reached = objectQueue;
        }
    }
}
} // namespace forward_render_loop

namespace forward_render_loop
{
// What the receivers read of a drawn map, as the camera's cache keeps it.
CachedShadowMap ReceiverValuesOf(const ShadowMapJobHeader& header, RenderTexture* map)
{
    CachedShadowMap values;
    values.shadowMap = map;
    for (int i = 0; i < 4; ++i)
    {
        values.worldToShadow[i] = header.worldToShadow[i];
        values.splitSpheres[i] = header.splitSpheres[i];
    }
    for (int i = 0; i < 5; ++i)
        values.splitDistances[i] = header.splitDistances[i];
    values.cascadeCount = header.cascadeCount;
    if (header.lightType == kLightPoint)
        values.lightPositionRange = Vector4f(header.lightPosition.x, header.lightPosition.y, header.lightPosition.z,
                                             header.lightRange != 0.0f ? 1.0f / header.lightRange : 0.0f);
    values.flags = header.isCube ? CachedShadowMap::kCube : 0;
    values.mapWidth = header.width;
    values.mapHeight = header.height;
    return values;
}

} // namespace forward_render_loop

CachedShadowMap ShadowMapReceiverValues(const ShadowMapJobHeader& header, RenderTexture* map)
{
    return forward_render_loop::ReceiverValuesOf(header, map);
}

namespace forward_render_loop
{
bool LightMayHaveShadowMap(const CameraLightRecord& light, const CullResults& cullResults)
{
    return light.castsVisibleShadows && light.lightData != nullptr && light.lightData->m_Shadows.m_Type != 0 &&
           cullResults.shadowCullData != nullptr;
}

// One light's shadow map for this camera: started from the cull's shadow
// data and the light's casters, drawn, and the camera's target, view,
// projection and viewport put back. Null when the light gets no map.
RenderTexture* RenderLightShadowMap(ForwardShaderRenderLoop& loop, Camera& camera, const CullResults& cullResults,
                                    const CameraLightRecord& light, const LightingQualityValues& quality,
                                    const MinMaxBounds& receivers, bool collectMask, ShadowMapJobHeader*& header,
                                    CachedShadowMap& received)
{
    header = nullptr;
    if (!LightMayHaveShadowMap(light, cullResults))
        return nullptr;
    const ShadowCullingContext* shadowContext = GetCullResultsShadowCasters(cullResults);
    const ShadowCasterCullResult* casters = shadowContext != nullptr ? shadowContext->Find(light.lightData) : nullptr;
    if (casters == nullptr)
        return nullptr;
    const ShadowSettings& shadows = light.lightData->m_Shadows;
    ShadowMapSetupValues values;
    values.lightType = light.lightType;
    values.lightResolution = shadows.m_Resolution;
    values.lightCustomResolution = shadows.m_CustomResolution;
    values.screenFraction = ShadowScreenFraction(light.screenRects, light.stereo);
    values.qualityShadows = quality.shadows;
    values.qualityShadowDistance = quality.shadowDistance;
    values.qualityShadowProjection = quality.shadowProjection;
    values.qualityShadowCascades = quality.shadowCascades;
    values.qualityShadowResolution = quality.shadowResolution;
    const GraphicsSettings* settings = GetGraphicsSettings();
    values.tierCascades =
        settings != nullptr && settings->GetTierSettings(GetGraphicsCaps().activeTier).useCascadedShadowMaps;
    ShaderReplaceData replacement;
    replacement.shader = cullResults.replacementShader;
    replacement.tag = cullResults.replacementTag;
    header = StartShadowMapJob(*cullResults.shadowCullData, light.lightData, *casters, cullResults.sceneInput,
                               &receivers, values, replacement);
    if (header == nullptr)
        return nullptr;

    GfxDevice& device = GetGfxDevice();
    const Matrix4x4f projection = device.GetProjectionMatrix();
    const Matrix4x4f view = device.GetViewMatrix();
    const GfxRect viewport = device.GetViewport();
    ShaderPassContext& global = ShaderPassContext::GetGlobal();
    RenderTexture* map = RenderShadowMap(*header, global, 0);
    if (map != nullptr)
        received = ReceiverValuesOf(*header, map);
    if (map != nullptr && collectMask)
    {
        // The cascades gathered into the screen-space mask, which the light
        // pass then samples in the map's place; the map goes back to the
        // pool.
        SetShadowReceiverValues(loop, ForwardShaderRenderLoop::LightShadowMap{light.lightData, received, header, false},
                                global.properties, device.GetBuiltinParamValues());
        map =
            RenderScreenSpaceShadowMask(camera, light.lightData, map, shadows.m_Type, quality.shadowProjection, global);
        received.shadowMap = map;
        received.flags |= CachedShadowMap::kScreenSpaceMask;
    }
    // The camera's target bound again, with its viewport.
    if (GetCameraRenderSteps().restoreTarget != nullptr)
        GetCameraRenderSteps().restoreTarget(camera, Camera::kRenderFlagSetViewport);
    device.SetProjectionMatrix(projection);
    device.SetViewMatrix(view);
    device.SetViewport(viewport);
    if (map == nullptr)
    {
        ReleaseShadowMapJobHeader(header);
        header = nullptr;
    }
    return map;
}

// The maps of the loop's shadowed lights: the main light's, whose values the
// base passes read, and the spot and point lights' for their additive
// passes.
void RenderShadowMaps(ForwardShaderRenderLoop& loop, Camera& camera, const CullResults& cullResults,
                      const CameraLightList& lights, const LightingQualityValues& quality,
                      const MinMaxBounds& receivers)
{
    if (!AreShadowsEnabled(quality, true))
        return;
    loop.shadowCullData = cullResults.shadowCullData;
    loop.mainShadow.projection = quality.shadowProjection;
    loop.mainShadow.soft = AreSoftShadowsEnabled(quality.shadows, quality.shadowDistance);
    loop.cameraFar = camera.GetFar();
    loop.shadowDistance = quality.shadowDistance;
    // With cascaded shadow maps on the tier, the main directional light is
    // applied through the screen-space mask.
    const GraphicsSettings* settings = GetGraphicsSettings();
    const bool tierCascades =
        settings != nullptr && settings->GetTierSettings(GetGraphicsCaps().activeTier).useCascadedShadowMaps;
    ShadowMapCache* cache = loop.context->shadowMapCache;
    for (size_t i = 0; i < lights.records.size(); ++i)
    {
        const CameraLightRecord& light = lights.records[i];
        const bool main = i == 0 && lights.hasMainLight;
        if (!main && light.lightType != kLightSpot && light.lightType != kLightPoint)
            continue;
        const bool collectMask = main && light.lightType == kLightDirectional && tierCascades;
        if (!LightMayHaveShadowMap(light, cullResults))
            continue;
        // A map this camera's render already drew for the light is used
        // again; a new one is kept for the rest of the render. An eye's
        // screen-space mask is its own: the loop hands it back.
        // A light without an owner has no key of its own in the cache.
        const int lightID = int(light.lightData->m_OwnerID);
        ShadowMapCache* lightCache = lightID != kInstanceIDNone ? cache : nullptr;
        const CachedShadowMap* cached = lightCache != nullptr ? lightCache->Find(lightID) : nullptr;
        ForwardShaderRenderLoop::LightShadowMap entry{light.lightData, CachedShadowMap(), nullptr, false};
        if (cached != nullptr && cached->shadowMap != nullptr)
            entry.values = *cached;
        else
        {
            RenderTexture* map = RenderLightShadowMap(loop, camera, cullResults, light, quality, receivers, collectMask,
                                                      entry.header, entry.values);
            if (map == nullptr)
                continue;
            const bool eyeMask = collectMask && camera.IsRenderingStereoEye();
            entry.releaseWithLoop = lightCache == nullptr || eyeMask;
            if (!entry.releaseWithLoop)
                lightCache->Add(lightID, entry.values);
        }
        loop.shadowMaps.push_back(entry);
        if (main)
        {
            loop.mainShadow.active = true;
            loop.mainShadow.screenSpace = (entry.values.flags & CachedShadowMap::kScreenSpaceMask) != 0;
            loop.mainShadow.lightType = light.lightType;
            loop.mainShadow.type = light.lightData->m_Shadows.m_Type;
            loop.mainShadow.singleCascade = entry.values.cascadeCount <= 1;
        }
    }
}

// What the receiving passes read of a light's map: the texture, the
// cascades' matrices, splits and spheres, a point light's position and
// 1 / range, the half-texel filter offsets, and the light's shadow strength
// and fade.
void SetShadowReceiverValues(const ForwardShaderRenderLoop& loop, const ForwardShaderRenderLoop::LightShadowMap& map,
                             ShaderPropertySheet* properties, BuiltinShaderParamValues& builtins)
{
    static const FastPropertyName kShadowMapTexture("_ShadowMapTexture");
    const CachedShadowMap& values = map.values;
    const bool cube = (values.flags & CachedShadowMap::kCube) != 0;
    if (properties != nullptr)
        properties->SetTextureWithDimension(kShadowMapTexture, SInt32(values.shadowMap->GetTextureID().m_ID),
                                            cube ? kTexDimCUBE : kTexDim2D, 0);
    static int worldToShadow = -1, shadowData = -1, positionRange = -1, offsets[4] = {-1, -1, -1, -1};
    if (worldToShadow < 0)
    {
        FindBuiltinMatrix("dazaz_WorldToShadow0", worldToShadow);
        FindBuiltinVector("_LightShadowData", shadowData);
        FindBuiltinVector("_LightPositionRange", positionRange);
        const char* offsetNames[4] = {"_ShadowOffsets0", "_ShadowOffsets1", "_ShadowOffsets2", "_ShadowOffsets3"};
        for (int i = 0; i < 4; ++i)
            FindBuiltinVector(offsetNames[i], offsets[i]);
    }
    if (cube && positionRange >= 0)
    {
        float* v = builtins.vectors[positionRange];
        const Vector4f& p = values.lightPositionRange;
        v[0] = p.x, v[1] = p.y, v[2] = p.z, v[3] = p.w;
    }
    const float dx = values.mapWidth > 0 ? 0.5f / float(values.mapWidth) : 0.0f;
    const float dy = values.mapHeight > 0 ? 0.5f / float(values.mapHeight) : 0.0f;
    const float signs[4][2] = {{-1, -1}, {1, -1}, {-1, 1}, {1, 1}};
    for (int i = 0; i < 4; ++i)
        if (offsets[i] >= 0)
        {
            float* v = builtins.vectors[offsets[i]];
            v[0] = signs[i][0] * dx, v[1] = signs[i][1] * dy, v[2] = 0.0f, v[3] = 0.0f;
        }
    if (worldToShadow >= 0)
        builtins.matrices[worldToShadow] = values.worldToShadow[0];
    ShaderKeywordSet keywords;
    SetShadowReceiverParams(values.worldToShadow, values.cascadeCount, values.splitDistances, values.splitSpheres,
                            builtins, keywords);
    if (shadowData >= 0)
    {
        const Vector4f fade =
            ComputeShadowFadeParams(loop.cameraFar, map.light->m_Shadows.m_Strength, loop.shadowDistance, 0.0f);
        float* v = builtins.vectors[shadowData];
        v[0] = fade.x, v[1] = fade.y, v[2] = fade.z, v[3] = fade.w;
    }
}
} // namespace forward_render_loop

ForwardJobSplit SplitForwardJobs(int passCount, int deviceJobCount, int minItemsPerJob, bool grabPass)
{
    ForwardJobSplit split;
    split.jobs = grabPass ? 1 : std::max(1, deviceJobCount);
    split.perJob = std::max(minItemsPerJob, passCount / split.jobs + 1);
    // Jobs past the last key would draw nothing.
    split.jobs = std::max(1, std::min(split.jobs, (passCount + split.perJob - 1) / split.perJob));
    return split;
}

namespace forward_render_loop
{
// The scene's lighting as the loop's objects see it: ambient and probe SH,
// the light-probe cells, lightmaps and the reflection probes; the shared
// scene's copy when the loop draws its nodes.
struct CapturedLighting
{
    float ambient[kSHFloatCount] = {};
    int shadowMaskMode = 0;
    int lightProbeCount = 0;
    bool tetrahedra = false;
    bool probes = false;
};

CapturedLighting CaptureLoopLighting(ForwardShaderRenderLoop& loop, Camera& camera)
{
    CapturedLighting captured;
    if (const SceneLighting* scene = GetSceneLighting(*loop.context))
    {
        std::memcpy(captured.ambient, scene->ambient, sizeof(captured.ambient));
        CaptureLightingContext(loop.lighting, captured.ambient, scene->indirectScale,
                               scene->hasLightProbes ? &scene->probeArrays : nullptr);
        captured.tetrahedra = (loop.lighting.flags & LightingContext::kHasTetrahedra) != 0;
        captured.probes = (loop.lighting.flags & LightingContext::kHasProbes) != 0;
        captured.shadowMaskMode = scene->shadowMaskMode;
        captured.lightProbeCount = scene->lightProbeCount;
        loop.cameraRect = camera.GetPixelRect();
        if (scene->lightmapData != nullptr)
        {
            scene->lightmapData->Retain();
            loop.UseLightmaps(scene->lightmapData);
        }
        if (scene->hasProbeManager)
        {
            loop.probes.culling = scene->probes.culling;
            loop.probes.samples = scene->probes.samples;
            loop.probes.defaultBlend = scene->probes.defaultBlend;
            loop.defaultReflection = loop.probes.defaultBlend;
        }
        return captured;
    }
    if (const RenderSettings* settings = GetRenderSettings())
        std::memcpy(captured.ambient, settings->GetAmbientProbe().sh, sizeof(captured.ambient));
    const LightmapSettings* lightmaps = GetLightmapSettings();
    const float indirectScale =
        lightmaps != nullptr ? lightmaps->GetGISettings().m_IndirectOutputScale : GISettings().m_IndirectOutputScale;
    LightProbeArrays probeArrays;
    const LightProbes* lightProbes = GetLightProbes();
    if (lightProbes != nullptr)
        lightProbes->GetLightingArrays(loop.probeCells, probeArrays);
    CaptureLightingContext(loop.lighting, captured.ambient, indirectScale,
                           lightProbes != nullptr ? &probeArrays : nullptr);
    captured.tetrahedra = (loop.lighting.flags & LightingContext::kHasTetrahedra) != 0;
    captured.probes = (loop.lighting.flags & LightingContext::kHasProbes) != 0;
    captured.shadowMaskMode = lightmaps != nullptr ? lightmaps->GetShadowMaskMode() : 0;
    captured.lightProbeCount = lightProbes != nullptr ? int(lightProbes->GetProbeCount()) : 0;
    loop.cameraRect = camera.GetPixelRect();
    loop.CaptureLightmaps(lightmaps);
    if (const ReflectionProbeManager* probeManager = GetReflectionProbeManager())
    {
        loop.probes.Capture(probeManager);
        loop.defaultReflection = loop.probes.defaultBlend;
    }
    return captured;
}

// Every renderer node's lights, best first (callback nodes have none): the
// shared scene's lists, made with the scene (then cameraLights becomes the
// scene's records, so that the lists' indices name the same lights), else
// lists made now into own (left empty without lights).
const ObjectLightLists* GatherObjectLightLists(const ForwardShaderRenderLoop& loop, const CullResults& cullResults,
                                               const CameraLightList*& cameraLights, int lightListNodes,
                                               ObjectLightLists& own)
{
    const RenderNodeQueue& queue = *loop.context->renderNodes;
    const SceneLighting* scene = GetSceneLighting(*loop.context);
    if (const ObjectLightLists* sceneLists = scene != nullptr ? scene->WaitForLightLists(lightListNodes) : nullptr)
    {
        cameraLights = &scene->lights;
        return sceneLists;
    }
    if (cameraLights == nullptr)
        return &own;
    ObjectLightListInputs listInputs;
    listInputs.renderingPath = cullResults.renderingPath;
    JobFence listFence;
    ScheduleObjectLightLists(listFence, listInputs, queue.nodes, lightListNodes, *cameraLights, own);
    SyncJobFence(listFence);
    return &own;
}

// The light assignment's settings for an object of these flags.
ObjectLightingInputs ObjectLightingSettings(const ObjectLightingInputs& common, UInt8 objectFlags)
{
    ObjectLightingInputs settings = common;
    if (objectFlags & kVertexLitObject)
        settings.flags |= ObjectLightingInputs::kVertexLit;
    if (objectFlags & kUsesLightProbes)
        settings.flags |= ObjectLightingInputs::kUseLightProbes;
    if (objectFlags & kNoAdditionalPixelLights)
        settings.flags |= ObjectLightingInputs::kNoAdditionalPixelLights;
    if (objectFlags & kOnlyMainLight)
        settings.flags |= ObjectLightingInputs::kOnlyMainLight;
    return settings;
}

// The keys of the sub-shader's passes that apply to object i; several
// passes of one object are marked so.
void AddObjectPassKeys(ForwardShaderRenderLoop& loop, int i, const ShaderForm::SubShader& subShader,
                       const SharedMaterialData& material, UInt8 objectFlags, const LightingQualityValues& quality,
                       int additionalPixelLights, const CameraGrabPassView& grabCamera)
{
    int selected = 0;
    const size_t firstKey = loop.passes.size();
    for (int p = 0; p < int(subShader.m_Passes.size()); ++p)
    {
        ShaderForm::Pass* pass = subShader.m_Passes[p];
        if (pass == nullptr || !PassAppliesToObject(*pass, objectFlags, quality, material, additionalPixelLights))
            continue;
        UInt32 keyFlags = UInt32(p & 0xFF) | (UInt32(pass->m_State.m_LightModeIndex & 0xFF) << 8);
        if (selected == 0)
            keyFlags |= ForwardPassKey::kFirstPass;
        if (objectFlags & (kLightmapped | kUsesLightProbes))
            keyFlags |= ForwardPassKey::kLightmappedOrProbes;
        if (pass->m_Type == ShaderForm::Pass::kTypeGrab)
        {
            // Without a texture the pass draws without a grab.
            loop.grabState.Prepare(pass->m_GrabTextureName, grabCamera, *ShaderPassContext::GetGlobal().properties);
            keyFlags |= ForwardPassKey::kGrabPass;
            loop.flags |= kLoopGrabPass;
        }
        loop.passes.push_back(ForwardPassKey{pass, UInt32(i), keyFlags});
        ++selected;
    }
    if (selected >= 2)
        for (size_t k = firstKey; k < loop.passes.size(); ++k)
            loop.passes[k].flags |= ForwardPassKey::kSeveralPasses;
}

// Each object's flags, its sub-shader, its light block and the keys of the
// passes it draws with. False when the per-object arrays could not be had.
bool BuildPassKeys(ForwardShaderRenderLoop& loop, const CapturedLighting& lighting, CullResults& cullResults,
                   const CameraLightList* cameraLights, const LightingQualityValues& quality, bool vertexLitPath)
{
    const RenderNodeQueue& queue = *loop.context->renderNodes;
    const int lightListNodes = std::max(0, queue.nodeCount - queue.customDrawNodeCount);
    ObjectLightLists ownLists;
    const ObjectLightLists& lists = *GatherObjectLightLists(loop, cullResults, cameraLights, lightListNodes, ownLists);
    const CameraLightList noLights;
    const CameraGrabPassView grabCamera(*loop.context->camera);
    ObjectLightingInputs lightingInputs;
    std::memcpy(lightingInputs.probes.ambientSH.sh, lighting.ambient, sizeof(lighting.ambient));
    lightingInputs.pixelLightLimit = vertexLitPath ? 0 : quality.pixelLightCount;
    if (!loop.lightBlockOffsets.resize_initialized(loop.objects.size(), ForwardShaderRenderLoop::kNoLightBlock))
        return false;
    loop.lightBlocks.reserve(loop.objects.size() * 168);
    for (int i = 0; i < int(loop.objects.size()); ++i)
    {
        RenderObjectData& object = loop.objects[i];
        const RenderNode& node = queue.nodes[object.nodeIndex];
        UInt8 objectFlags = 0;
        if (node.lightmapIndex[0] < RenderNode::kNoLightmap - 1)
            objectFlags |= kLightmapped;
        if (RendererUsesLightProbes(node, -1, lighting.tetrahedra, lighting.probes))
            objectFlags |= kUsesLightProbes;
        const int sub = ChooseSubShader(object, vertexLitPath, objectFlags);
        loop.objectFlags[i] = objectFlags;
        if (sub < 0)
            continue;
        object.subShaderIndex = SInt16(sub);
        const ShaderForm::SubShader& subShader = object.shader->GetRuntimeShader()->GetSubShader(sub);
        if (!(objectFlags & kVertexLitObject) && !subShader.m_HasForwardAddPass)
            objectFlags |= kNoAdditionalPixelLights;
        if (!(objectFlags & kVertexLitObject) && subShader.m_ForwardBaseOnlyDirectional)
            objectFlags |= kOnlyMainLight;
        loop.objectFlags[i] = objectFlags;
        const SharedMaterialData& material = *node.materials[object.materialIndex].sharedMaterialData;

        const bool listed = cameraLights != nullptr && !lists.offsets.empty() && int(object.nodeIndex) < lightListNodes;
        // Without shadows there is no shadow-mask fade to apply.
        const size_t offset = AssignObjectLights(
            loop.lightBlocks, listed ? lists.GetEntries(object.nodeIndex) : nullptr,
            listed ? lists.GetCount(object.nodeIndex) : 0, listed ? *cameraLights : noLights,
            ObjectLightingNode::FromRenderNode(node), true, ObjectLightingSettings(lightingInputs, objectFlags), 0.0f);
        // Out of memory for its light block (reported by the allocator), or
        // past what an offset can address: the object is not drawn.
        if (offset == kNoObjectLightBlock || offset >= ForwardShaderRenderLoop::kNoLightBlock)
            continue;
        loop.lightBlockOffsets[i] = UInt32(offset);
        const int additionalPixelLights = loop.LightsOf(UInt32(i))->pixelLightCount;
        AddObjectPassKeys(loop, i, subShader, material, objectFlags, quality, vertexLitPath ? 0 : additionalPixelLights,
                          grabCamera);
    }
    return true;
}

// The box of the loop's shadow receivers within the shadow distance, grown
// by 0.01 on each side so that flat receivers keep a volume.
MinMaxBounds ShadowReceiverBounds(const ForwardShaderRenderLoop& loop, const CullResults& cullResults)
{
    const RenderNodeQueue& queue = *loop.context->renderNodes;
    MinMaxBounds receivers;
    for (const RenderObjectData& object : loop.objects)
    {
        const RenderNode& node = queue.nodes[object.nodeIndex];
        if ((node.rendererFlags & RenderNode::kReceiveShadowsBit) == 0 ||
            (cullResults.shadowCullData != nullptr &&
             !IsWithinShadowDistance(*cullResults.shadowCullData, node.worldAABB)))
            continue;
        receivers.Encapsulate(node.worldAABB.m_Center - node.worldAABB.m_Extent);
        receivers.Encapsulate(node.worldAABB.m_Center + node.worldAABB.m_Extent);
    }
    if (receivers.min.x <= receivers.max.x)
    {
        receivers.min -= Vector3f(0.01f, 0.01f, 0.01f);
        receivers.max += Vector3f(0.01f, 0.01f, 0.01f);
    }
    return receivers;
}

// What every draw of the pass reads from the global state: lightmap decode
// values, the view, the clear, the render settings, the main light's
// shadow values, light-texture fallbacks, proxy volumes and batching.
void PrepareGlobalState(ForwardShaderRenderLoop& loop, const CapturedLighting& lighting, bool opaque, bool clear,
                        bool noDynamicBatching, UInt8 flags)
{
    RenderLoopContext& context = *loop.context;
    Camera& camera = *context.camera;
    GfxDevice& device = GetGfxDevice();
    ShaderPassContext& global = ShaderPassContext::GetGlobal();
    if (const SceneLighting* scene = GetSceneLighting(context))
    {
        if (scene->hasLightmapSettings)
            SetLightmapDecodeValues(scene->lightmapDecode, scene->realtimeLightmapDecode, global);
    }
    else if (const LightmapSettings* lightmaps = GetLightmapSettings())
        SetLightmapDecodeValues(lightmaps->GetLightmapDecodeValues(), lightmaps->GetRealtimeLightmapDecodeValues(),
                                global);
    device.SetViewMatrix(context.worldToCamera);
    if (clear)
    {
        if (GetCameraRenderSteps().clear != nullptr)
            GetCameraRenderSteps().clear(camera);
    }
    else
        device.IgnoreNextUnresolveOnCurrentRenderTarget();
    const Texture* spotCookie = nullptr;
    if (RenderSettings* settings = GetRenderSettings())
    {
        settings->ApplyRenderSettings();
        // The full apply leaves the ambient built-ins to the loops.
        settings->SetupAmbient();
        const InstanceID spot = settings->GetDefaultSpotCookie();
        if (spot != kInstanceIDNone)
            spotCookie = dynamic_cast<Texture*>(PPtr<Object>::Dereference(spot));
    }
    // After the render settings, whose defaults include a white shadow map.
    if (loop.mainShadow.active)
        SetShadowReceiverValues(loop, loop.shadowMaps[0], global.properties, device.GetBuiltinParamValues());
    loop.CaptureLightTextureFallbacks(spotCookie, GetAttenuationTexture());
    loop.shadowMaskMixing = lighting.shadowMaskMode == 1;
    // The scene's light probes decide, whether or not the snapshot holds them.
    const bool sceneProbes = lighting.probes || lighting.lightProbeCount > 0;
    loop.proxyVolumes = ProxyVolumesEnabled(sceneProbes);
    if (const LightProbeProxyVolumeManager* volumes = GetLightProbeProxyVolumeManager(); volumes && loop.proxyVolumes)
        loop.proxyVolumeRecords = volumes->GetRenderRecords();
    // A deferred camera's leftovers draw into the viewport its G-buffer pass
    // already handed the VR module.
    if (opaque && (flags & kForwardSkipStereoViewport) == 0)
        HandViewportToVRModule(camera);
    InvokeCameraEvent(camera, opaque ? 10 : 16, global, *context.eventNodeQueue);
    if (RenderLoopBatchingAllowed(noDynamicBatching, global))
        loop.flags |= kLoopBatching;
    loop.flags |= kLoopInstancing;
}

// Splits the sorted keys over the device's jobs and runs them; the opaque
// pass draws queues below 2501, the transparent one the rest.
void RunForwardDrawJobs(ForwardShaderRenderLoop& loop, bool opaque)
{
    RenderLoopContext& context = *loop.context;
    GfxDevice& device = GetGfxDevice();
    const int passCount = int(loop.passes.size());
    const ForwardJobSplit split = SplitForwardJobs(passCount, device.GetAsyncCommandJobCount(),
                                                   device.GetMinItemsPerAsyncJob(), (loop.flags & kLoopGrabPass) != 0);
    const int jobs = split.jobs;
    const int perJob = split.perJob;
    int callbackFirst, callbackEnd;
    CallbackNodeRange(*context.renderNodes, callbackFirst, callbackEnd);
    dynamic_array<ForwardShaderRenderLoopScratch*> scratches(kMemTempAlloc);
    dynamic_array<GfxDeviceAsyncCommand::ArgScratch*> jobScratches(kMemTempAlloc);
    bool allScratches = scratches.reserve(size_t(jobs)) && jobScratches.reserve(size_t(jobs));
    for (int j = 0; j < jobs && allScratches; ++j)
    {
        ForwardShaderRenderLoopScratch* scratch =
            NewWithLabel<ForwardShaderRenderLoopScratch>(kMemTempJobAlloc, &context);
        // Out of memory (reported by the allocator): no job draws, since
        // each draws its own share of the passes.
        if (scratch == nullptr)
        {
            allScratches = false;
            break;
        }
        scratch->begin = std::min(passCount, j * perJob);
        scratch->end = std::min(passCount, (j + 1) * perJob);
        scratch->queueBegin = opaque ? 0 : 2501;
        scratch->queueEnd = opaque ? 2501 : 5000;
        scratch->firstCallbackNode = callbackFirst;
        scratch->currentQueue = scratch->queueBegin;
        scratch->isLastJob = j == jobs - 1;
        scratches.push_back(scratch);
        jobScratches.push_back(scratch);
    }
    if (allScratches && jobs > 1 && passCount > 0 && callbackEnd > callbackFirst)
        ForwardPrepareJob(loop, scratches.data(), jobs);
    if (allScratches)
        ExecuteRenderJobs(jobs, &ForwardDrawJob, jobScratches.data(), loop);
    for (ForwardShaderRenderLoopScratch* scratch : scratches)
        ThreadSharedObject::Release(scratch, kMemTempJobAlloc);
    if (loop.flags & kLoopGrabPass)
        ReleaseGrabPassTextures();
}

// The camera's after-pass event, the shadow maps the loop drew, the loop.
void FinishForwardLoop(ForwardShaderRenderLoop* loop, bool opaque)
{
    RenderLoopContext& context = *loop->context;
    GetGfxDevice().SetViewMatrix(context.worldToCamera);
    InvokeCameraEvent(*context.camera, opaque ? 11 : 17, ShaderPassContext::GetGlobal(), *context.eventNodeQueue);
    for (const ForwardShaderRenderLoop::LightShadowMap& entry : loop->shadowMaps)
    {
        if (entry.releaseWithLoop)
            GetRenderBufferManager().ReleaseTempBuffer(entry.values.shadowMap);
        if (entry.header != nullptr)
            ReleaseShadowMapJobHeader(entry.header);
    }
    ThreadSharedObject::Release(loop, kMemTempJobAlloc);
}
} // namespace forward_render_loop

void DoForwardShaderRenderLoop(RenderLoopContext& context, const dynamic_array<RenderObjectData>& objects,
                               CullResults& cullResults, bool opaque, bool noDynamicBatching, bool clear, UInt8 flags)
{
    using namespace forward_render_loop;
    Camera& camera = *context.camera;
    const LightingQualityValues quality = GetCurrentLightingQualityValues();
    const bool vertexLitPath = cullResults.renderingPath == Camera::kRenderPathVertex;

    ForwardShaderRenderLoop* loop = NewWithLabel<ForwardShaderRenderLoop>(kMemTempJobAlloc);
    // Out of memory (reported by the allocator): the pass draws nothing.
    if (loop == nullptr)
        return;
    loop->context = &context;
    loop->objects.assign(objects.begin(), objects.end());
    // The per-object arrays are indexed for every object below: out of
    // memory for them (reported by the allocator), the pass draws nothing.
    if (!loop->objectFlags.resize_initialized(loop->objects.size(), 0))
    {
        ThreadSharedObject::Release(loop, kMemTempJobAlloc);
        return;
    }
    const CapturedLighting lighting = CaptureLoopLighting(*loop, camera);
    const CameraLightList* cameraLights = g_LightSource != nullptr ? g_LightSource(cullResults) : nullptr;
    if (!BuildPassKeys(*loop, lighting, cullResults, cameraLights, quality, vertexLitPath))
    {
        ThreadSharedObject::Release(loop, kMemTempJobAlloc);
        return;
    }

    // Opaque distance sorting: on for mode 1, off for 2, and for the default
    // off on devices with hidden surface removal.
    const int sortMode = camera.GetOpaqueSortMode();
    const bool distanceSort = sortMode == 1 || (sortMode == 0 && !GetGraphicsCaps().hasHiddenSurfaceRemoval);
    const ForwardSortInputs sortInputs{loop->objects.data(), context.renderNodes->nodes, distanceSort};
    SortForwardPassKeys(sortInputs, loop->passes.data(), loop->passes.size(), opaque);

    // The main light's shadow map is drawn before the camera's target is
    // cleared; its receivers are the loop's objects that take shadows.
    if (opaque && cameraLights != nullptr)
        RenderShadowMaps(*loop, camera, cullResults, *cameraLights, quality, ShadowReceiverBounds(*loop, cullResults));
    PrepareGlobalState(*loop, lighting, opaque, clear, noDynamicBatching, flags);
    RunForwardDrawJobs(*loop, opaque);
    FinishForwardLoop(loop, opaque);
}
