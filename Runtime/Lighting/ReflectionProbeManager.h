#pragma once

#include <deque>

#include "Runtime/Batching/PerObjectLighting.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/core/containers/dynamic_array.h"
#include "Runtime/core/hash/Hash128.h"
#include "Runtime/math/Matrix4x4f.h"

class BaseRenderer;
class Camera;
class RenderTexture;
class Texture;
class Transform;
class ReflectionProbe;
class DazazScene;

// The blend record of one renderer: two probes and the weight of the first.
using ReflectionProbeBlendInfo = ReflectionProbeBlend;

// World-axis box of an active cube probe.
struct ProbeCullingEntry
{
    Vector3f center;
    Vector3f halfExtents;
};

// Shading data of an active cube probe; same row as its culling entry.
struct ReflectionProbeSample
{
    SInt32 textureID = 0;
    Vector4f hdrDecode = Vector4f(1, 1, 0, 0);
    Vector3f boxOffset = Vector3f(0, 0, 0);
    float blendDistance = 0.0f;
    Matrix4x4f localToWorld;
    SInt32 importance = 0;
    InstanceID textureInstanceID = 0;
    bool boxProjection = false;
    InstanceID probeInstanceID = 0;
};

// What the blend of a renderer reads: the manager's arrays or a render's
// copy of them.
struct ReflectionProbeArrays
{
    const ProbeCullingEntry* culling = nullptr;
    const ReflectionProbeSample* samples = nullptr;
    size_t count = 0;
    const ReflectionProbeBlendInfo* defaultBlend = nullptr;
};

struct ReflectionProbeUpdateStep
{
    enum Kind
    {
        kRenderFaces = 0,
        kConvolve = 1,
        kFinish = 2,
        kFullUpdate = 3
    };
    ReflectionProbe* probe;
    int kind;
    int faceMask;
};

// A pooled pair of capture targets; a probe in the middle of an update
// holds exactly one.
struct RealtimeProbeTargets
{
    Hash128 key;
    bool free = true;
    RenderTexture* capture = nullptr;
    RenderTexture* scratch = nullptr;
    bool ownsTextures = true;
};

// The camera work of a capture. Tests record the calls instead.
struct ReflectionProbeCaptureOps
{
    bool (*renderToCubemap)(Camera& camera, Texture* texture, int faceMask) = nullptr;
    void (*renderCard)(Camera& camera, RenderTexture* texture) = nullptr;
    int (*convolve)(RenderTexture* a, RenderTexture* b, int faceMask, int firstMip, int lastMip,
                    bool finalPass) = nullptr;
    bool (*blend)(Texture* a, Texture* b, RenderTexture* destination, float factor) = nullptr;
};
ReflectionProbeCaptureOps& GetReflectionProbeCaptureOps();
// The camera code's own operations.
ReflectionProbeCaptureOps DefaultReflectionProbeCaptureOps();

// Keeps the active reflection probes, publishes their boxes and shading data
// every frame, picks probes per renderer and runs realtime captures.
class ReflectionProbeManager
{
public:
    static void Create();
    static void Destroy();

    // Probe membership.
    void Register(ReflectionProbe* probe);
    void Unregister(InstanceID probe);
    bool IsActive(const ReflectionProbe* probe) const;
    const dynamic_array<ReflectionProbe*>& GetActiveProbes() const { return m_ActiveProbes; }

    // Published data.
    void SetDefaultReflection(InstanceID texture, float intensity);
    void UpdateSampleData();
    void UpdateProbeEntry(ReflectionProbe& probe, int row);
    void UpdateSampleTexture(ReflectionProbe& probe, Texture* texture);
    Texture* GetDefaultTexture(bool& isFallback) const;
    Vector4f GetDefaultDecodeValues(Texture* texture) const;
    const dynamic_array<ProbeCullingEntry>& GetCullingArray() const { return m_Culling; }
    const dynamic_array<ReflectionProbeSample>& GetSampleArray() const { return m_Samples; }
    const ReflectionProbeBlendInfo& GetDefaultBlendInfo() const { return m_DefaultBlend; }
    ReflectionProbeArrays GetArrays() const;

    // Selection and blending per renderer.
    static ReflectionProbe* FindAnchorProbe(const Transform* anchor, const AABB& rendererBounds, AABB& lookupBounds,
                                            SInt16& anchorRow, SInt16& anchorImportance);
    static void ComputeBlendInfo(const ReflectionProbeArrays& arrays, const AABB& lookupBounds, int anchorRow,
                                 int anchorImportance, int usage, ReflectionProbeBlendInfo& out);
    struct ClosestProbe
    {
        ReflectionProbe* probe;
        float weight;
    };
    void GetClosestProbes(const AABB& rendererBounds, const Transform* anchor, int usage,
                          dynamic_array<ClosestProbe>& out) const;
    static float IntersectionVolume(const AABB& a, const AABB& b);
    static float ComputeBlendWeight(int importance0, const AABB& box0, int importance1, const AABB& box1,
                                    const AABB& lookupBounds, int usage, float weight0, float weight1);

    // Realtime updates.
    void Schedule(int kind, ReflectionProbe* probe, int faceMask);
    void ScheduleEveryFrameProbes();
    bool ProcessUpdates();
    void ExecuteStep(const ReflectionProbeUpdateStep& step);
    RealtimeProbeTargets* AcquireTargets(ReflectionProbe& probe);
    RenderTexture* CreateProbeTexture(ReflectionProbe& probe, bool mipmaps);
    static bool UseMipmaps();
    Camera* GetProbeCamera();
    void RenderStep(RealtimeProbeTargets& targets, ReflectionProbe& probe, int faceMask, bool occlusion);
    void RenderProbeFaces(ReflectionProbe& probe, RenderTexture* texture, int faceMask, bool occlusion);
    void RenderProbeCard(ReflectionProbe& probe, RenderTexture* texture, bool occlusion);
    bool ConvolveMips(RealtimeProbeTargets& targets, int faceMask, int firstMip, int lastMip, bool finalPass);
    void FinishUpdate(ReflectionProbe& probe, RealtimeProbeTargets& targets);
    void ReleasePooledTargets(bool deleteTextures);
    void RenderFacesStep(ReflectionProbe& probe, int faceMask);
    void ConvolveStep(ReflectionProbe& probe, int faceMask);
    void FinishConvolutionStep(ReflectionProbe& probe);
    void FinishStep(ReflectionProbe& probe);

    const dynamic_array<ReflectionProbeUpdateStep>& GetImmediateList() const { return m_Immediate; }
    const std::deque<ReflectionProbeUpdateStep>& GetStepQueue() const { return m_Queue; }
    const dynamic_array<RealtimeProbeTargets*>& GetTargetPool() const { return m_Pool; }
    // Probe captures in progress (the capture camera's renders read it).
    static int GetCapturesInProgress();

private:
    ReflectionProbeManager();
    ~ReflectionProbeManager();
    RealtimeProbeTargets* TakeTargets(ReflectionProbe& probe);
    static void OnActiveSceneChanged(DazazScene*, DazazScene*);

    InstanceID m_DefaultReflection = 0;
    float m_DefaultIntensity = 1.0f;
    InstanceID m_CaptureCamera = 0;
    dynamic_array<ReflectionProbe*> m_ActiveProbes;
    int m_RealtimeSetting = -1;
    bool m_Accepting = true;
    dynamic_array<RealtimeProbeTargets*> m_Pool;
    dynamic_array<ReflectionProbeUpdateStep> m_Immediate;
    std::deque<ReflectionProbeUpdateStep> m_Queue;
    dynamic_array<ProbeCullingEntry> m_Culling;
    dynamic_array<ReflectionProbeSample> m_Samples;
    ReflectionProbeBlendInfo m_DefaultBlend;
};

// A render's own copy of the published probe data, read by render-loop code
// on any thread.
struct ReflectionProbeSnapshot
{
    ReflectionProbeSnapshot() : culling(kMemTempJobAlloc), samples(kMemTempJobAlloc) {}
    // The manager's data now; empty rows and an unfilled default without a
    // manager.
    void Capture(const ReflectionProbeManager* manager);
    ReflectionProbeArrays GetArrays() const;

    dynamic_array<ProbeCullingEntry> culling;
    dynamic_array<ReflectionProbeSample> samples;
    ReflectionProbeBlendInfo defaultBlend;
};

struct RenderNode;
// The probes and weight of a render node: the default blend for usage 0,
// else chosen from its lookup bounds and anchor probe.
void GetNodeReflectionProbeBlend(const ReflectionProbeArrays& arrays, const RenderNode& node,
                                 const ReflectionProbeBlendInfo& defaultBlend, ReflectionProbeBlendInfo& out);

// Null outside the render settings class's lifetime.
ReflectionProbeManager* GetReflectionProbeManager();
