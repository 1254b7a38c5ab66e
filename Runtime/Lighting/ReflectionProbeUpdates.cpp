// Realtime captures of reflection probes: scheduling, the step executors, the
// pooled capture targets and the hidden capture camera.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/transform/Transform.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CubemapConvolution.h"
#include "Runtime/Camera/ImageFilters.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/Texture/RenderTexture.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Lighting/QualitySettings.h"
#include "Runtime/Lighting/ReflectionProbe.h"
#include "Runtime/Lighting/ReflectionProbeManager.h"
#include "Runtime/Lighting/RenderSettings.h"
#include "Runtime/Misc/PlayerSettings.h"
#include "Runtime/Shaders/TextureDimension.h"
#include "Runtime/core/hash/SpookyHash.h"
#include "Runtime/core/log/LogMessage.h"
#include "Runtime/core/memory/MemorySystem.h"
#include "Runtime/core/modules/IEnlighten.h"
#include "Runtime/core/object/TypeRegistry.h"
#include "Runtime/math/Quaternionf.h"

namespace ReflectionProbeUpdates_cpp
{
// Raised only while RenderProbeFaces drives the camera; card captures do not count here.
int gCapturesInProgress = 0;

bool RenderToCubemap(Camera& camera, Texture* texture, int faceMask)
{
    return camera.RenderToCubemap(texture, faceMask);
}

void RenderCard(Camera& camera, RenderTexture* texture)
{
    camera.SetTargetTexture(texture);
    camera.StandaloneRender(4, nullptr, "");
}

// Fixes the third argument at 0 so that the convolution fits the signature in the ops table.
int Convolve(RenderTexture* a, RenderTexture* b, int faceMask, int firstMip, int lastMip, bool finalPass)
{
    return ConvolveCubemapMips(a, b, 0, faceMask, firstMip, lastMip, finalPass);
}

// The capture steps reach the camera and filter code through this table.
// GetReflectionProbeCaptureOps returns it by reference, so entries can be replaced, and an entry
// set to null skips that work.
ReflectionProbeCaptureOps gOps = DefaultReflectionProbeCaptureOps();

int CurrentFrame()
{
    TimeManager* time = GetTimeManager();
    return time != nullptr ? time->GetFrameCount() : 0;
}

// The number of passes in a full update, kept within 1 to 5: a setting of 0 still gives one pass
// and 9 gives five. Without render settings it is 1.
int ReflectionBounces()
{
    RenderSettings* settings = GetRenderSettings();
    const int bounces = settings != nullptr ? settings->GetReflectionBounces() : 1;
    return std::min(std::max(bounces, 1), 5);
}

// Shadow distance of the current quality level, set for one capture.
struct ShadowDistanceScope
{
    explicit ShadowDistanceScope(float distance)
    {
        settings = GetQualitySettings();
        if (settings == nullptr)
            return;
        // Read before the write below, since the destructor puts this value back.
        saved = settings->GetCurrentShadowDistance();
        settings->SetShadowDistance(distance);
    }
    ~ShadowDistanceScope()
    {
        // Null settings mean that the constructor changed nothing, so there is nothing to restore.
        if (settings != nullptr)
            settings->SetShadowDistance(saved);
    }
    QualitySettings* settings = nullptr;
    float saved = 0.0f;
};

// Clamps each channel to 0 to 1 and rounds it to the nearest of 256 levels, with alpha forced to
// 1. An input of 0.5 becomes 127.5, then 128, and returns as 128 / 255, about 0.502.
ColorRGBA Quantized(const ColorRGBA& c)
{
    auto q = [](float v) { return float(int(std::min(std::max(v, 0.0f), 1.0f) * 255.0f + 0.5f)) / 255.0f; };
    return ColorRGBA(q(c.r), q(c.g), q(c.b), 1.0f);
}

// Shared by cube and card captures. One camera serves all probes, so these values are written
// before each capture and none of them carries over from the previous probe.
void SetCaptureSettings(Camera& camera, const ReflectionProbe& probe, bool occlusion)
{
    camera.SetBackgroundColor(Quantized(probe.GetBackgroundColor()));
    camera.SetNear(probe.GetNearClip());
    camera.SetFar(probe.GetFarClip());
    camera.SetClearFlags(probe.GetClearFlags());
    camera.SetCullingMask(probe.GetCullingMask());
    camera.SetUseOcclusionCulling(occlusion);
}
} // namespace ReflectionProbeUpdates_cpp

ReflectionProbeCaptureOps DefaultReflectionProbeCaptureOps()
{
    using namespace ReflectionProbeUpdates_cpp;
    ReflectionProbeCaptureOps ops;
    ops.renderToCubemap = &RenderToCubemap;
    ops.renderCard = &RenderCard;
    ops.convolve = &Convolve;
    ops.blend = &BlendCubemap;
    return ops;
}

ReflectionProbeCaptureOps& GetReflectionProbeCaptureOps()
{
    return ReflectionProbeUpdates_cpp::gOps;
}

int ReflectionProbeManager::GetCapturesInProgress()
{
    return ReflectionProbeUpdates_cpp::gCapturesInProgress;
}

// Sorts requests into two lists: full updates wait in m_Immediate and run whole in the next
// ProcessUpdates, while single steps join m_Queue, which advances one step per call.
void ReflectionProbeManager::Schedule(int kind, ReflectionProbe* probe, int faceMask)
{
    // Unregister is what removes a probe's steps, so a probe outside the active list must not get
    // any.
    if (probe == nullptr || !IsActive(probe))
        return;
    // ProcessUpdates clears this flag while it executes steps. A request arriving then comes from
    // inside a capture and is dropped with a warning, not deferred.
    if (!m_Accepting)
    {
        char message[512];
        std::snprintf(message, sizeof(message),
                      "Reflection Probe '%s' cannot schedule a refresh at this point. Recursive rendering has been "
                      "detected.",
                      probe->GetName());
        WarningString(message, probe->GetInstanceID());
        return;
    }
    const ReflectionProbeUpdateStep step = {probe, kind, faceMask};
    if (kind != ReflectionProbeUpdateStep::kFullUpdate)
    {
        m_Queue.push_back(step);
        return;
    }
    // A second full update for the same probe would repeat the work, so one waiting entry is
    // enough. Queued steps are not merged, because one sliced update consists of several steps for
    // the same probe.
    for (const ReflectionProbeUpdateStep& s : m_Immediate)
        if (s.probe == probe && s.kind == ReflectionProbeUpdateStep::kFullUpdate)
            return;
    probe->SetPending(true);
    m_Immediate.push_back(step);
}

void ReflectionProbeManager::ScheduleEveryFrameProbes()
{
    // Scheduling never changes the active list.
    for (size_t i = 0; i < m_ActiveProbes.size(); ++i)
    {
        ReflectionProbe* probe = m_ActiveProbes[i];
        if (probe->GetMode() == ReflectionProbe::kModeRealtime &&
            probe->GetRefreshMode() == ReflectionProbe::kRefreshEveryFrame)
            probe->ScheduleRender(probe->GetTimeSlicingMode(), 0, false);
    }
}

// Runs the waiting full updates and then a single queued step. The result is true only when that
// queued step was a kFinish; full updates do not affect it.
bool ReflectionProbeManager::ProcessUpdates()
{
    const QualitySettings* quality = GetQualitySettings();
    // Missing quality settings count as enabled. When the setting is off the function leaves here
    // with both lists untouched, so the requests stay in place.
    m_RealtimeSetting = quality == nullptr || quality->GetCurrent().realtimeReflectionProbes ? 1 : 0;
    if (m_RealtimeSetting == 0)
        return false;
    m_Accepting = false;
    const IEnlighten* gi = GetEnlightenModule();
    // Without the module there are no output textures to wait for.
    const bool giReady = gi == nullptr || gi->AreOutputTexturesReady();
    for (size_t i = 0; i < m_Immediate.size();)
    {
        // Copied by value, because the erase below would invalidate a reference into the list.
        const ReflectionProbeUpdateStep step = m_Immediate[i];
        // Probes refreshed on awake stay in the list until the lighting textures are ready, and
        // only for them does the index advance; other probes need not wait.
        if (step.probe->GetRefreshMode() == ReflectionProbe::kRefreshOnAwake && !giReady)
        {
            ++i;
            continue;
        }
        // Erasing moves the next entry to index i, which is why the loop does not increment after
        // an execution.
        m_Immediate.erase(m_Immediate.begin() + i);
        ExecuteStep(step);
    }
    bool finished = false;
    // One step per call spreads a sliced update over time: three queued steps need three calls,
    // and RunFrameStep makes one per run.
    if (!m_Queue.empty())
    {
        const ReflectionProbeUpdateStep step = m_Queue.front();
        m_Queue.pop_front();
        ExecuteStep(step);
        finished = step.kind == ReflectionProbeUpdateStep::kFinish;
    }
    m_Accepting = true;
    return finished;
}

// Maps a step to its executors. A full update performs in one call what the sliced steps do over
// several.
void ReflectionProbeManager::ExecuteStep(const ReflectionProbeUpdateStep& step)
{
    ReflectionProbe& probe = *step.probe;
    switch (step.kind)
    {
    case ReflectionProbeUpdateStep::kRenderFaces:
        RenderFacesStep(probe, step.faceMask);
        break;
    case ReflectionProbeUpdateStep::kConvolve:
        // The step's own mask is not used here. 63 sets the six lowest bits, one for each cube
        // face, since the convolution works on the whole cube.
        ConvolveStep(probe, 63);
        break;
    case ReflectionProbeUpdateStep::kFinish:
        // The remaining mips must be filled before FinishStep copies the capture out and gives the
        // targets back.
        FinishConvolutionStep(probe);
        FinishStep(probe);
        break;
    case ReflectionProbeUpdateStep::kFullUpdate:
    {
        const int bounces = ReflectionProbeUpdates_cpp::ReflectionBounces();
        // Each pass ends by publishing its result, so with more than one bounce the next capture
        // can show the reflections of the pass before it. Three bounces mean three complete
        // captures.
        for (int i = 0; i < bounces; ++i)
        {
            RenderFacesStep(probe, 63);
            ConvolveStep(probe, 63);
            FinishConvolutionStep(probe);
            FinishStep(probe);
        }
        break;
    }
    default:
        break;
    }
}

// The first step of an update takes a pair from the pool and later steps get the same one, so
// partial results survive between calls until FinishStep lets it go.
RealtimeProbeTargets* ReflectionProbeManager::TakeTargets(ReflectionProbe& probe)
{
    if (probe.GetHeldTargets() == nullptr)
        probe.SetHeldTargets(AcquireTargets(probe));
    return probe.GetHeldTargets();
}

void ReflectionProbeManager::RenderFacesStep(ReflectionProbe& probe, int faceMask)
{
    RealtimeProbeTargets* targets = TakeTargets(probe);
    if (ReflectionProbeUpdates_cpp::ReflectionBounces() == 1)
    {
        // The capture sees no probe reflections.
        for (ReflectionProbe* p : m_ActiveProbes)
            UpdateSampleTexture(*p, nullptr);
        // With a single bounce the rows were just switched to black, so this capture picks up no
        // reflections from other probes or from its own last result.
        RenderStep(*targets, probe, faceMask, probe.GetUseOcclusionCulling());
        // Puts the real textures back into the rows; without it the probes would stay black for
        // later renders.
        UpdateSampleData();
    }
    else
        RenderStep(*targets, probe, faceMask, probe.GetUseOcclusionCulling());
}

// Filters mip 1 alone and leaves mip 0 as the sharp capture. FinishConvolutionStep continues from
// mip 2.
void ReflectionProbeManager::ConvolveStep(ReflectionProbe& probe, int)
{
    ConvolveMips(*TakeTargets(probe), 63, 1, 1, false);
}

void ReflectionProbeManager::FinishConvolutionStep(ReflectionProbe& probe)
{
    ConvolveMips(*TakeTargets(probe), 63, 2, -1, true);
}

// The order matters: FinishUpdate copies the capture into the probe's texture, UpdateProbeEntry
// publishes that texture in the row, and only then is the pair released, since another probe may
// claim it and draw over it.
void ReflectionProbeManager::FinishStep(ReflectionProbe& probe)
{
    RealtimeProbeTargets* targets = TakeTargets(probe);
    FinishUpdate(probe, *targets);
    UpdateProbeEntry(probe, probe.GetDataIndex());
    probe.ClearDirty();
    targets->free = true;
    probe.SetHeldTargets(nullptr);
}

// Finds or creates a pair of capture textures. Pairs are matched by a hash of type, size, HDR use,
// colour space and sRGB flag, so probes that agree in these can share one in turn, though never at
// the same time.
RealtimeProbeTargets* ReflectionProbeManager::AcquireTargets(ReflectionProbe& probe)
{
    const RenderTexture* target = probe.GetTargetTexture();
    struct
    {
        UInt64 device;
        SInt32 type, resolution;
        UInt8 hdr;
        SInt32 colorSpace;
        UInt8 srgb;
    } fields = {0,
                probe.GetType(),
                target != nullptr ? target->GetWidth() : probe.GetResolution(),
                UInt8(probe.UseHDR() ? 1 : 0),
                GetActiveColorSpace(),
                0};
    // Set only for a non-HDR probe in linear colour space, the same condition CreateProbeTexture
    // uses for sRGB access.
    fields.srgb = UInt8(fields.colorSpace == 1 && fields.hdr == 0 ? 1 : 0);
    // The fields packed in order, without padding.
    UInt8 bytes[8 + 4 + 4 + 1 + 4 + 1];
    UInt8* p = bytes;
    // Hashing the struct itself would include padding bytes of indeterminate value, so equal
    // settings could yield different keys. The fields alone make 22 bytes.
    auto put = [&p](const void* v, size_t n)
    {
        std::memcpy(p, v, n);
        p += n;
    };
    put(&fields.device, 8);
    put(&fields.type, 4);
    put(&fields.resolution, 4);
    put(&fields.hdr, 1);
    put(&fields.colorSpace, 4);
    put(&fields.srgb, 1);
    Hash128 key;
    SpookyHash::Hash128(bytes, sizeof(bytes), &key.u64[0], &key.u64[1]);

    // A pair held by another probe is skipped even if its key matches, so the pool grows when
    // matching updates overlap.
    for (RealtimeProbeTargets* entry : m_Pool)
        if (entry->free && entry->key == key)
        {
            entry->free = false;
            return entry;
        }
    RealtimeProbeTargets* entry =
        RequireAllocation(NewWithLabel<RealtimeProbeTargets>(kMemRenderer), "reflection probe capture targets");
    entry->key = key;
    entry->free = false;
    entry->ownsTextures = true;
    // The convolution takes two separate textures, so each entry owns a capture and a scratch
    // target of the same layout.
    entry->capture = CreateProbeTexture(probe, UseMipmaps());
    entry->scratch = CreateProbeTexture(probe, UseMipmaps());
    m_Pool.push_back(entry);
    return entry;
}

// Creates the pooled targets and also a probe's own realtime texture, so the copy in FinishUpdate
// runs between textures set up by the same rules.
RenderTexture* ReflectionProbeManager::CreateProbeTexture(ReflectionProbe& probe, bool mipmaps)
{
    const bool hdr = probe.UseHDR();
    const bool linear = GetActiveColorSpace() == 1;
    GfxDevice* device = IsGfxDeviceActive() ? &GetGfxDevice() : nullptr;
    // Without a graphics device the format is 0 and Create is skipped below; the texture object
    // exists all the same.
    const int format = device == nullptr ? 0
                       : hdr             ? device->GetDefaultHDRRTFormat(linear)
                                         : device->GetDefaultRTFormat(linear);
    int size = probe.GetResolution();
    // An assigned target texture overrides the probe's resolution, and mips are made only if that
    // target has them as well.
    if (const RenderTexture* target = probe.GetTargetTexture())
    {
        size = target->GetWidth();
        mipmaps = mipmaps && target->GetMipMap();
    }
    char message[512];
    // Sizes are brought into 16 to 2048 with a warning that names the probe: 15 becomes 16 and
    // 4096 becomes 2048, while 16 and 2048 pass unchanged.
    if (size <= 15)
    {
        std::snprintf(message, sizeof(message),
                      "The minimum cubemap resolution is %d. The reflection probe '%s' will use this resolution "
                      "instead when baking the cubemap.",
                      16, probe.GetName());
        WarningString(message, probe.GetInstanceID());
        size = 16;
    }
    else if (size > 2048)
    {
        std::snprintf(message, sizeof(message),
                      "The maximum cubemap resolution is %d. The reflection probe '%s' will use this resolution "
                      "instead when baking the cubemap.",
                      2048, probe.GetName());
        WarningString(message, probe.GetInstanceID());
        size = 2048;
    }
    RenderTexture* texture =
        static_cast<RenderTexture*>(Object::CreateByType(TypeOf<RenderTexture>(), kInstanceIDNone, kMemBaseObject));
    texture->SetHideFlags(61);
    texture->SetName(probe.GetName());
    texture->SetWidth(size);
    texture->SetHeight(size);
    texture->SetColorFormat(format);
    texture->SetDepthFormat(0);
    // Only cube probes render six faces; the others get a flat texture.
    texture->SetDimension(probe.GetType() == ReflectionProbe::kTypeCube ? kTexDimCUBE : kTexDim2D);
    texture->SetSRGBReadWrite(linear && !hdr);
    texture->SetMipMap(mipmaps);
    // The convolution steps write the lower mips themselves, and automatic generation would
    // overwrite them with plain downsampled images.
    texture->SetAutoGenerateMips(false);
    if (mipmaps)
        texture->SetFilterMode(2);
    texture->SetAnisoLevel(0);
    // Create allocates the GPU surface from the settings above, so they have to be complete by
    // now.
    if (device != nullptr)
        texture->Create();
    texture->AwakeAfterLoad(kInstantiateAwakeFromLoad);
    return texture;
}

// OpenGL ES 2.0 must report both mip capabilities; other renderers need a shader level above 20.
// When this is false the convolution steps still run but do nothing.
bool ReflectionProbeManager::UseMipmaps()
{
    if (!IsGfxDeviceActive())
        return false;
    const GraphicsCaps& caps = GetGraphicsCaps();
    if (GetGfxDevice().GetRenderer() == kGfxRendererOpenGLES20)
        return caps.supportsMaxMipLevel && caps.supportsRenderTextureMipmaps;
    return caps.graphicsShaderLevel > 20;
}

// The camera is remembered by instance ID, not by pointer, so once it has been destroyed the
// lookup yields null and a new one is built. Null is returned if that fails, and the render
// functions then skip the capture.
Camera* ReflectionProbeManager::GetProbeCamera()
{
    if (Camera* camera = dynamic_cast<Camera*>(PPtr<Object>::Dereference(m_CaptureCamera)))
        return camera;
    GameObject* go = CreateActiveGameObjectWithComponents("Reflection Probes Camera", {"Camera"});
    if (go == nullptr)
        return nullptr;
    go->SetHideFlags(61);
    Camera* camera = go->QueryComponent<Camera>();
    if (camera == nullptr)
        return nullptr;
    m_CaptureCamera = camera->GetInstanceID();
    // A disabled camera takes no part in normal frame rendering and draws only when a capture asks
    // for it.
    camera->SetEnabled(false);
    return camera;
}

void ReflectionProbeManager::RenderStep(RealtimeProbeTargets& targets, ReflectionProbe& probe, int faceMask,
                                        bool occlusion)
{
    if (probe.GetType() == ReflectionProbe::kTypeCube)
        RenderProbeFaces(probe, targets.capture, faceMask, occlusion);
    else if (probe.GetType() == ReflectionProbe::kTypeCard)
        RenderProbeCard(probe, targets.capture, occlusion);
}

void ReflectionProbeManager::RenderProbeFaces(ReflectionProbe& probe, RenderTexture* texture, int faceMask,
                                              bool occlusion)
{
    using namespace ReflectionProbeUpdates_cpp;
    // Colour may be discarded only when all six faces are redrawn. With a partial mask the faces
    // from earlier steps are still needed, so only depth is dropped.
    if (texture != nullptr && texture->IsCreated())
        texture->DiscardContents(faceMask == 63, true);
    Camera* camera = GetProbeCamera();
    if (camera == nullptr)
        return;
    Transform* cameraTransform = camera->GetGameObject().GetTransform();
    // Cube faces follow the world axes, so the probe contributes its position but not its
    // rotation.
    cameraTransform->SetRotation(Quaternionf::identity);
    camera->SetOrthographic(false);
    camera->SetHDR(texture != nullptr && IsHDRRenderTextureFormat(texture->GetColorFormat()));
    // Raised after the early return above, so that each increment is matched by the decrement at
    // the end.
    ++gCapturesInProgress;
    const Transform* probeTransform = probe.GetGameObject().GetTransform();
    cameraTransform->SetPosition(probeTransform->GetPosition());
    {
        // The inner block ends the scope right after the render, which restores the shadow
        // distance before the capture stops being counted.
        ShadowDistanceScope shadows(probe.GetShadowDistance());
        SetCaptureSettings(*camera, probe, occlusion);
        camera->SetAspect(1.0f);
        if (gOps.renderToCubemap != nullptr)
            gOps.renderToCubemap(*camera, texture, faceMask);
    }
    --gCapturesInProgress;
}

// Captures a flat probe with an orthographic view that covers the card's rectangle.
void ReflectionProbeManager::RenderProbeCard(ReflectionProbe& probe, RenderTexture* texture, bool occlusion)
{
    using namespace ReflectionProbeUpdates_cpp;
    Camera* camera = GetProbeCamera();
    if (camera == nullptr)
        return;
    const Transform* probeTransform = probe.GetGameObject().GetTransform();
    // Leaving out the scale keeps the axes at unit length, so the near clip offset below is a true
    // world distance.
    const Matrix4x4f m = probeTransform->GetLocalToWorldMatrixNoScale();
    const Vector3f scale = probeTransform->GetWorldScaleLossy();
    const Vector3f z = m.GetAxisZ(), y = m.GetAxisY();
    Transform* cameraTransform = camera->GetGameObject().GetTransform();
    // The camera steps forward along z and looks back, which puts its near plane on the probe's
    // position: with a near clip of 0.3 it stands 0.3 in front of the card.
    cameraTransform->SetPosition(m.GetPosition() + z * probe.GetNearClip());
    Quaternionf rotation = Quaternionf::identity;
    LookRotationToQuaternion(-z, -y, &rotation);
    cameraTransform->SetRotation(rotation);
    // Lives until the function returns, so it covers the render call at the end.
    ShadowDistanceScope shadows(probe.GetShadowDistance());
    SetCaptureSettings(*camera, probe, occlusion);
    camera->SetNormalizedViewportRect(Rectf(0, 0, 1, 1));
    camera->SetOrthographic(true);
    // The orthographic size is half the view height, so a scale of 4 by 2 gives size 2 and aspect
    // 2, a view of 8 by 4. The floor of 0.01 avoids an empty view and a division by zero.
    const float h = std::max(scale.y, 0.01f);
    camera->SetOrthographicSize(h);
    camera->SetAspect(std::max(scale.x, 0.01f) / h);
    if (gOps.renderCard != nullptr)
        gOps.renderCard(*camera, texture);
}

// Filters a range of mips of the capture with the scratch texture as partner. It returns false
// without doing anything when the capture has no mips, and otherwise tells whether the operation
// reported a result above zero.
bool ReflectionProbeManager::ConvolveMips(RealtimeProbeTargets& targets, int faceMask, int firstMip, int lastMip,
                                          bool finalPass)
{
    using namespace ReflectionProbeUpdates_cpp;
    if (targets.capture == nullptr || !targets.capture->GetMipMap() || gOps.convolve == nullptr)
        return false;
    return gOps.convolve(targets.capture, targets.scratch, faceMask, firstMip, lastMip, finalPass) > 0;
}

// Delivers the finished capture to the assigned target texture or, without one, to a texture the
// probe keeps for itself.
void ReflectionProbeManager::FinishUpdate(ReflectionProbe& probe, RealtimeProbeTargets& targets)
{
    using namespace ReflectionProbeUpdates_cpp;
    if (RenderTexture* target = probe.GetTargetTexture())
    {
        // Both inputs are the same capture, so the blend acts as a plain copy.
        if (gOps.blend != nullptr)
            gOps.blend(targets.capture, targets.capture, target, 1.0f);
        // The probe's own texture has no use once a target is assigned; the pointer is cleared
        // with the deletion so that it does not dangle.
        if (RenderTexture* own = probe.GetRealtimeTexture())
        {
            Object::Delete(own);
            probe.SetRealtimeTexture(nullptr);
        }
    }
    else
    {
        // Created on the first finish without a target and reused by later updates.
        if (probe.GetRealtimeTexture() == nullptr)
            probe.SetRealtimeTexture(CreateProbeTexture(probe, UseMipmaps()));
        if (gOps.blend != nullptr)
            gOps.blend(targets.capture, targets.capture, probe.GetRealtimeTexture(), 1.0f);
    }
    probe.FinishRealtimeUpdate(CurrentFrame());
}

// Frees the entries no probe holds and compacts the rest in place. kept never exceeds i, so no
// unread entry is overwritten: of four entries with the second and fourth held, those two move to
// the front and the size becomes 2.
void ReflectionProbeManager::ReleasePooledTargets(bool deleteTextures)
{
    size_t kept = 0;
    for (size_t i = 0; i < m_Pool.size(); ++i)
    {
        RealtimeProbeTargets* entry = m_Pool[i];
        if (!entry->free)
        {
            m_Pool[kept++] = entry;
            continue;
        }
        // Without deleteTextures only the entry is freed and its textures are left alone.
        if (deleteTextures && entry->ownsTextures)
        {
            if (entry->capture != nullptr)
                Object::Delete(entry->capture);
            if (entry->scratch != nullptr)
                Object::Delete(entry->scratch);
        }
        DeleteWithLabel(entry, kMemRenderer);
    }
    m_Pool.resize_uninitialized(kept);
}
