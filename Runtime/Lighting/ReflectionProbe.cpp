/*
 * Chooses the texture a reflection probe shows, works out its world box and queues its rendering
 * on the ReflectionProbeManager. Changes of mode, refresh mode or texture go through
 * MarkDirtyAndSchedule, while ScheduleRender serves explicit requests and hands back a frame
 * number as id. FinishRealtimeUpdate then sets m_RealtimeReady, which lets GetTexture return the
 * captured result. Both scheduling methods ask the manager whether the probe is active, so
 * registration has to come first. Manager lookups are null-checked, so the probe's own state still
 * updates without one.
 */
#include "Runtime/Lighting/ReflectionProbe.h"

#include <cmath>
#include <cstdio>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/transform/Transform.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/Image/MipChain.h"
#include "Runtime/Graphics/Texture/RenderTexture.h"
#include "Runtime/Graphics/Texture/Texture.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Lighting/ReflectionProbeManager.h"
#include "Runtime/Misc/PlayerSettings.h"
#include "Runtime/Misc/SettingsValueTransfers.h"
#include "Runtime/core/log/LogMessage.h"
#include "Runtime/core/log/StoredValueCheck.h"
#include "Runtime/core/object/ClassRegistration.h"
#include "Runtime/serialize/ObjectSerialize.h"
#include "Runtime/serialize/StoredBitField.h"

IMPLEMENT_REGISTER_CLASS(ReflectionProbe, 215, kClassSealed);

namespace ReflectionProbe_cpp
{
// The cast gives null for a null object and for one of another type, so callers have a single
// result to test. An id of none is answered without a lookup.
template <class T> T* Resolve(InstanceID id)
{
    return id == kInstanceIDNone ? nullptr : dynamic_cast<T*>(PPtr<Object>::Dereference(id));
}

// Supplies the render ids of ScheduleRender. Without a time manager the id is 0, still above
// kNeverFinished, so a probe that has not finished yet is not reported as done.
int CurrentFrame()
{
    TimeManager* time = GetTimeManager();
    return time != nullptr ? time->GetFrameCount() : 0;
}
} // namespace ReflectionProbe_cpp

ReflectionProbe::ReflectionProbe(MemoryLabel label, ObjectCreationMode mode) : Behaviour(label, mode) {}

ReflectionProbe::~ReflectionProbe() = default;

void ReflectionProbe::InitializeClass() {}

void ReflectionProbe::CleanupClass() {}

// These values repeat the member initialisers in the header, and CheckConsistency repeats some of
// them as fallbacks: a changed default has to be changed in all of these places.
void ReflectionProbe::Reset()
{
    Super::Reset();
    m_Type = 0;
    m_Mode = 0;
    m_RefreshMode = 0;
    m_TimeSlicingMode = 0;
    m_Resolution = 128;
    m_UpdateFrequency = 0;
    m_BoxSize = Vector3f(10, 10, 10);
    m_BoxOffset = Vector3f(0, 0, 0);
    m_NearClip = 0.3f;
    m_FarClip = 1000.0f;
    m_ShadowDistance = 100.0f;
    m_ClearFlags = 1;
    m_BackGroundColor = ColorRGBA(49.0f / 255.0f, 77.0f / 255.0f, 121.0f / 255.0f, 0.0f);
    m_CullingMask = 0xFFFFFFFFu;
    m_IntensityMultiplier = 1.0f;
    m_BlendDistance = 1.0f;
    m_HDR = true;
    m_BoxProjection = false;
    m_RenderDynamicObjects = false;
    m_UseOcclusionCulling = true;
    m_Importance = 1;
    // The last id is dropped along with the settings. The texture references, the script's target
    // and the pending flag are not touched here.
    m_RenderID = -1;
}

void ReflectionProbe::CheckConsistency()
{
    Super::CheckConsistency();
    // The clamps below let infinities and most NaNs through, and a box, colour
    // or intensity that is not finite breaks every renderer's blend: such a
    // stored number takes Reset's value.
    const StoredValueSite site(*this);
    using StoredValueCheck::Finite;
    const float boxSize[3] = {10, 10, 10};
    const float boxOffset[3] = {0, 0, 0};
    const float background[4] = {49.0f / 255.0f, 77.0f / 255.0f, 121.0f / 255.0f, 0.0f};
    // Each vector and the colour is passed as the address of its first component plus a count,
    // which relies on the components being adjacent floats in declaration order.
    StoredValueCheck::CheckComponents(site, "m_BoxSize", &m_BoxSize.x, 3, StoredValueContract::Finite(), boxSize);
    StoredValueCheck::CheckComponents(site, "m_BoxOffset", &m_BoxOffset.x, 3, StoredValueContract::Finite(), boxOffset);
    StoredValueCheck::CheckComponents(site, "m_BackGroundColor", &m_BackGroundColor.r, 4, StoredValueContract::Finite(),
                                      background);
    m_FarClip = Finite(site, "m_FarClip", m_FarClip, 1000.0f);
    m_ShadowDistance = Finite(site, "m_ShadowDistance", m_ShadowDistance, 100.0f);
    m_IntensityMultiplier = Finite(site, "m_IntensityMultiplier", m_IntensityMultiplier, 1.0f);
    m_BlendDistance = Finite(site, "m_BlendDistance", m_BlendDistance, 1.0f);
    // Range clamps come after the finite checks, so they work on values that have already been
    // replaced where needed.
    m_Resolution = std::max<SInt32>(m_Resolution, 2);
    m_UpdateFrequency = std::max<SInt32>(m_UpdateFrequency, 0);
    // Written so that a NaN also takes the floor.
    if (!(m_NearClip > 0.01f))
        m_NearClip = 0.01f;
    if (!(m_ShadowDistance > 0.0f))
        m_ShadowDistance = 0.0f;
    // Depends on the near clip having its floor already: a stored near and far of 0 become 0.01
    // and 0.01001. Swapping the two steps would measure the far plane against the unclamped near
    // plane.
    if (!(m_FarClip > m_NearClip + 0.00001f))
        m_FarClip = m_NearClip + 0.00001f;
    if (m_IntensityMultiplier < 0.0f)
        m_IntensityMultiplier = 0.0f;
    if (m_BlendDistance < 0.0f)
        m_BlendDistance = 0.0f;
    if (m_Importance < 0)
        m_Importance = 0;
}

// Covers the settings and the two texture references only; pending flag, render id, captured
// texture and script target are run-time state and are not stored. The names and their order
// describe the stored layout, so renaming or moving a line affects existing data.
template <class TransferFunction> void ReflectionProbe::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    transfer.Transfer(m_Type, "m_Type");
    transfer.Transfer(m_Mode, "m_Mode");
    transfer.Transfer(m_RefreshMode, "m_RefreshMode");
    transfer.Transfer(m_TimeSlicingMode, "m_TimeSlicingMode");
    transfer.Transfer(m_Resolution, "m_Resolution");
    transfer.Transfer(m_UpdateFrequency, "m_UpdateFrequency");
    transfer.Transfer(AsSerialized(m_BoxSize), "m_BoxSize", 0x200000);
    transfer.Transfer(AsSerialized(m_BoxOffset), "m_BoxOffset", 0x200000);
    transfer.Transfer(m_NearClip, "m_NearClip");
    transfer.Transfer(m_FarClip, "m_FarClip");
    transfer.Transfer(m_ShadowDistance, "m_ShadowDistance");
    transfer.Transfer(m_ClearFlags, "m_ClearFlags");
    transfer.Transfer(AsSerialized(m_BackGroundColor), "m_BackGroundColor");
    StoredBitField<> mask{m_CullingMask};
    transfer.Transfer(mask, "m_CullingMask", 0x400001);
    transfer.Transfer(m_IntensityMultiplier, "m_IntensityMultiplier");
    transfer.Transfer(m_BlendDistance, "m_BlendDistance");
    transfer.Transfer(m_HDR, "m_HDR");
    transfer.Transfer(m_BoxProjection, "m_BoxProjection");
    transfer.Transfer(m_RenderDynamicObjects, "m_RenderDynamicObjects");
    transfer.Transfer(m_UseOcclusionCulling, "m_UseOcclusionCulling");
    transfer.Transfer(m_Importance, "m_Importance");
    // Closes the run of flags and the 16-bit importance before the texture references follow.
    transfer.Align();
    transfer.Transfer(m_CustomBakedTexture, "m_CustomBakedTexture");
    transfer.Transfer(m_BakedTexture, "m_BakedTexture");
}

IMPLEMENT_OBJECT_SERIALIZE(ReflectionProbe)

void ReflectionProbe::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Super::AwakeAfterLoad(mode);
    m_Dirty = true;
    ReflectionProbeManager* manager = GetReflectionProbeManager();
    if (IsWorldPlaying())
    {
        // While playing, only realtime probes that refresh on awake are queued here; those
        // refreshing every frame are queued by MarkDirtyAndSchedule and scripted ones by
        // ScheduleRender. The mask 63 is binary 111111, one bit for each of the six cube faces.
        if (manager != nullptr && m_Mode == kModeRealtime && m_RefreshMode == kRefreshOnAwake)
            manager->Schedule(ReflectionProbeUpdateStep::kFullUpdate, this, 63);
    }
    else
    {
        // Outside play the earlier capture is dropped before a full update is queued, and that
        // update is queued whatever the probe's mode.
        ReleaseRealtimeTexture();
        if (manager != nullptr)
            manager->Schedule(ReflectionProbeUpdateStep::kFullUpdate, this, 63);
    }
    if (m_Mode == kModeRealtime && m_HDR && !UseHDR())
    {
        // Clearing m_HDR below also stops the warning from repeating on the next awake, since the
        // condition tests that flag.
        WarningString("HDR Render Texture not supported, disabling HDR on reflection probe.", GetInstanceID());
        m_HDR = false;
    }
}

void ReflectionProbe::AddToManager()
{
    if (ReflectionProbeManager* manager = GetReflectionProbeManager())
        manager->Register(this);
    MarkDirtyAndSchedule();
}

void ReflectionProbe::RemoveFromManager()
{
    if (ReflectionProbeManager* manager = GetReflectionProbeManager())
        manager->Unregister(GetInstanceID());
    // Runs after unregistering, yet it may still call the manager: that depends on m_DataIndex,
    // not on the registration.
    ReleaseRealtimeTexture();
}

void ReflectionProbe::SetMode(int value)
{
    // An unchanged value returns early, so assigning the same mode repeatedly does not queue
    // repeated updates.
    if (m_Mode == value)
        return;
    m_Mode = value;
    MarkDirtyAndSchedule();
}

void ReflectionProbe::SetRefreshMode(int value)
{
    if (m_RefreshMode == value)
        return;
    m_RefreshMode = value;
    MarkDirtyAndSchedule();
}

void ReflectionProbe::SetImportance(int value)
{
    if (value < 0)
    {
        LogString("Reflection Probe importance should be positive. The new value will be 0.", GetInstanceID());
        value = 0;
    }
    // The upper bound protects the narrowing to 16 bits: 40000 is stored as 32767, where a bare
    // cast would wrap to -25536.
    m_Importance = SInt16(std::min(value, 0x7FFF));
}

void ReflectionProbe::SetBakedTexture(InstanceID texture)
{
    if (m_BakedTexture.GetInstanceID() == texture)
        return;
    m_BakedTexture.SetInstanceID(texture);
    MarkDirtyAndSchedule();
    // The manager's entry is refreshed separately because MarkDirtyAndSchedule queues nothing for
    // a baked or custom probe, the very modes that show an assigned texture.
    if (ReflectionProbeManager* manager = GetReflectionProbeManager())
        manager->UpdateProbeEntry(*this, m_DataIndex);
}

void ReflectionProbe::SetCustomBakedTexture(InstanceID texture)
{
    if (m_CustomBakedTexture.GetInstanceID() == texture)
        return;
    m_CustomBakedTexture.SetInstanceID(texture);
    MarkDirtyAndSchedule();
    if (ReflectionProbeManager* manager = GetReflectionProbeManager())
        manager->UpdateProbeEntry(*this, m_DataIndex);
}

RenderTexture* ReflectionProbe::GetTargetTexture() const
{
    return ReflectionProbe_cpp::Resolve<RenderTexture>(m_TargetTexture);
}

// In realtime mode the script's target wins, then the probe's own capture once it is ready, then
// the baked texture. A probe still rendering its first capture therefore shows the baked one
// instead of unfinished faces.
InstanceID ReflectionProbe::GetTexture() const
{
    switch (m_Mode)
    {
    case kModeCustom:
        return m_CustomBakedTexture.GetInstanceID();
    case kModeRealtime:
        if (RenderTexture* target = GetTargetTexture())
            return target->GetInstanceID();
        if (m_RealtimeTexture != nullptr && m_RealtimeReady)
            return m_RealtimeTexture->GetInstanceID();
        return m_BakedTexture.GetInstanceID();
    case kModeBaked:
        return m_BakedTexture.GetInstanceID();
    default:
    {
        // The text takes 20 characters and an int at most 11, so 64 bytes hold the message with
        // its terminator.
        char message[64];
        std::snprintf(message, sizeof(message), "Unknown probe mode: %d", m_Mode);
        ErrorString(message, GetInstanceID());
        return 0;
    }
    }
}

Vector3f ReflectionProbe::GetWorldCenter() const
{
    // A probe without a game object is placed as if at the origin. Rotation and scale are not
    // applied: position (5, 0, 0) with offset (0, 1, 0) gives (5, 1, 0).
    const Transform* transform = GetGameObjectPtr() != nullptr ? GetGameObject().GetTransform() : nullptr;
    const Vector3f position = transform != nullptr ? transform->GetPosition() : Vector3f(0, 0, 0);
    return position + m_BoxOffset;
}

Vector3f ReflectionProbe::GetHalfExtents() const
{
    // The size setter accepts negative values, so the sign is removed here: (-10, 4, 6) gives (5,
    // 2, 3).
    return Vector3f(std::fabs(m_BoxSize.x) * 0.5f, std::fabs(m_BoxSize.y) * 0.5f, std::fabs(m_BoxSize.z) * 0.5f);
}

AABB ReflectionProbe::GetBounds() const
{
    return AABB(GetWorldCenter(), GetHalfExtents());
}

Vector4f ReflectionProbe::ComputeDecodeValues(Texture* texture, float intensity)
{
    if (texture == nullptr)
        return Vector4f(1, 1, 0, 0);
    const int colorSpace = GetActiveColorSpace();
    // The texture's own colour space is asked for only when the active one is 1; otherwise 0 is
    // passed on.
    const int srgb = colorSpace == 1 ? texture->GetActiveTextureColorSpace() : 0;
    const TextureDecodeValues v = GetTextureDecodeValuesForValue(texture->GetUsageMode(), srgb, colorSpace, intensity);
    return Vector4f(v.x, v.y, v.z, v.w);
}

bool ReflectionProbe::UseHDR() const
{
    // The device test has to precede GetGfxDevice below.
    if (!m_HDR || !IsGfxDeviceActive())
        return false;
    const int format = GetGfxDevice().GetDefaultHDRRTFormat(GetActiveColorSpace() == 1);
    // The format indexes a capability array, so its range is checked first; a negative or too
    // large value counts as unsupported.
    return format >= 0 && format < kRenderTextureFormatCount && GetGraphicsCaps().supportsRenderTextureFormat[format];
}

// The dirty flag is set in any case, but an update is queued only for an active realtime probe
// that refreshes every frame. Other probes wait for awake or for ScheduleRender.
void ReflectionProbe::MarkDirtyAndSchedule()
{
    m_Dirty = true;
    ReflectionProbeManager* manager = GetReflectionProbeManager();
    if (manager != nullptr && m_Mode == kModeRealtime && m_RefreshMode == kRefreshEveryFrame && manager->IsActive(this))
        manager->Schedule(ReflectionProbeUpdateStep::kFullUpdate, this, 63);
}

int ReflectionProbe::ScheduleRender(int timeSlicing, InstanceID targetTexture, bool force)
{
    ReflectionProbeManager* manager = GetReflectionProbeManager();
    if (manager == nullptr || !manager->IsActive(this))
    {
        WarningString("Attempting to update a disabled Reflection Probe. Action will be ignored.", GetInstanceID());
        return m_RenderID;
    }
    // An unforced call during a pending update returns that update's id, and its targetTexture
    // argument is ignored.
    if (m_Pending && !force)
        return m_RenderID;
    m_Pending = false;
    // Drops the pointer only, so a forced restart does not continue with the targets of the
    // interrupted update.
    m_HeldTargets = nullptr;
    m_TargetTexture = targetTexture;
    m_Dirty = true;
    using Step = ReflectionProbeUpdateStep;
    switch (timeSlicing)
    {
    case kSliceIndividualFaces:
        // Queues masks 1, 2, 4, 8, 16 and 32, one face per step. With convolve and finish that
        // makes eight steps, queued in the order in which each needs the previous results.
        for (int face = 0; face < 6; ++face)
            manager->Schedule(Step::kRenderFaces, this, 1 << face);
        manager->Schedule(Step::kConvolve, this, 63);
        manager->Schedule(Step::kFinish, this, 63);
        break;
    case kSliceNone:
        // A full update is a single step and leaves m_Pending false, so a following call is
        // accepted without force.
        manager->Schedule(Step::kFullUpdate, this, 63);
        m_RenderID = ReflectionProbe_cpp::CurrentFrame();
        return m_RenderID;
    // Takes kSliceAllFacesAtOnce and any unknown value: one step for all six faces, then convolve
    // and finish.
    default:
        manager->Schedule(Step::kRenderFaces, this, 63);
        manager->Schedule(Step::kConvolve, this, 63);
        manager->Schedule(Step::kFinish, this, 63);
        break;
    }
    m_Pending = true;
    m_RenderID = ReflectionProbe_cpp::CurrentFrame();
    return m_RenderID;
}

void ReflectionProbe::ReleaseRealtimeTexture()
{
    if (m_RealtimeTexture != nullptr)
        Object::Delete(m_RealtimeTexture);
    // Flag and pointer are cleared before GetTexture runs below; otherwise it could hand the
    // manager the texture just deleted.
    m_RealtimeReady = false;
    m_RealtimeTexture = nullptr;
    m_HeldTargets = nullptr;
    // An index of -1 means there is no manager entry to update. Otherwise the entry switches to
    // whatever GetTexture now falls back to.
    if (m_DataIndex != -1)
        if (ReflectionProbeManager* manager = GetReflectionProbeManager())
            manager->UpdateSampleTexture(*this, ReflectionProbe_cpp::Resolve<Texture>(GetTexture()));
}

void ReflectionProbe::FinishRealtimeUpdate(int frame)
{
    // From here GetTexture may return the capture, and ScheduleRender accepts new requests without
    // force.
    m_RealtimeReady = true;
    m_Pending = false;
    m_LastFinishedFrame = frame;
}
