/*
 * Keeps a reflection probe's stored settings beside the run-time state of its realtime capture.
 * The inline setters merely store a value, while those defined out of line also clamp, mark the
 * probe dirty or inform the manager. The manager's update steps record their progress through the
 * run-time accessors, and GetTexture combines both halves into the texture to show. A render id is
 * a frame number, which IsFinishedRendering compares with the frame of the last finished update.
 */
#pragma once

#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/core/object/PPtr.h"
#include "Runtime/math/ColorRGBA.h"
#include "Runtime/math/Vector3f.h"
#include "Runtime/math/Vector4f.h"

class RenderTexture;
class Texture;
// Held by pointer only, so no definition is needed here; this class clears such pointers but does
// not free what they point to.
struct RealtimeProbeTargets;

// Supplies a reflection texture to the renderers inside its box: baked with
// the scene, assigned by the author, or captured while the game runs.
class ReflectionProbe : public Behaviour
{
    REGISTER_CLASS(ReflectionProbe, Behaviour);
    DECLARE_OBJECT_SERIALIZE()

public:
    enum Type
    {
        kTypeCube = 0,
        kTypeCard = 1
    };
    enum Mode
    {
        kModeBaked = 0,
        kModeRealtime = 1,
        kModeCustom = 2
    };
    // Matters in realtime mode only: on awake is queued by AwakeAfterLoad, every frame by
    // MarkDirtyAndSchedule, and via scripting waits for ScheduleRender.
    enum RefreshMode
    {
        kRefreshOnAwake = 0,
        kRefreshEveryFrame = 1,
        kRefreshViaScripting = 2
    };
    // ScheduleRender takes this choice as an argument and does not read m_TimeSlicingMode itself,
    // so a caller that wants the stored mode passes it in.
    enum TimeSlicing
    {
        kSliceAllFacesAtOnce = 0,
        kSliceIndividualFaces = 1,
        kSliceNone = 2
    };
    // Lies below -1, the initial render id, so IsFinishedRendering is false for a probe that has
    // never finished, even when asked about that initial id.
    static const int kNeverFinished = -9999;

    ReflectionProbe(MemoryLabel label, ObjectCreationMode mode);
    ~ReflectionProbe() override;

    static void InitializeClass();
    static void CleanupClass();

    void Reset() override;
    void CheckConsistency() override;
    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void AddToManager() override;
    void RemoveFromManager() override;

    int GetType() const { return m_Type; }
    void SetType(int value) { m_Type = value; }
    int GetMode() const { return m_Mode; }
    void SetMode(int value);
    int GetRefreshMode() const { return m_RefreshMode; }
    void SetRefreshMode(int value);
    int GetTimeSlicingMode() const { return m_TimeSlicingMode; }
    void SetTimeSlicingMode(int value) { m_TimeSlicingMode = value; }
    int GetResolution() const { return m_Resolution; }
    // Stored as given, like the other inline setters: a resolution of 0 stays 0 until
    // CheckConsistency raises it to 2.
    void SetResolution(int value) { m_Resolution = value; }
    const Vector3f& GetBoxSize() const { return m_BoxSize; }
    void SetBoxSize(const Vector3f& value) { m_BoxSize = value; }
    const Vector3f& GetBoxOffset() const { return m_BoxOffset; }
    void SetBoxOffset(const Vector3f& value) { m_BoxOffset = value; }
    float GetNearClip() const { return m_NearClip; }
    void SetNearClip(float value) { m_NearClip = value; }
    float GetFarClip() const { return m_FarClip; }
    void SetFarClip(float value) { m_FarClip = value; }
    float GetShadowDistance() const { return m_ShadowDistance; }
    void SetShadowDistance(float value) { m_ShadowDistance = value; }
    UInt32 GetClearFlags() const { return m_ClearFlags; }
    void SetClearFlags(UInt32 value) { m_ClearFlags = value; }
    const ColorRGBA& GetBackgroundColor() const { return m_BackGroundColor; }
    void SetBackgroundColor(const ColorRGBA& value) { m_BackGroundColor = value; }
    UInt32 GetCullingMask() const { return m_CullingMask; }
    void SetCullingMask(UInt32 value) { m_CullingMask = value; }
    float GetIntensity() const { return m_IntensityMultiplier; }
    void SetIntensity(float value) { m_IntensityMultiplier = value; }
    float GetBlendDistance() const { return m_BlendDistance; }
    void SetBlendDistance(float value) { m_BlendDistance = value; }
    bool GetHDR() const { return m_HDR; }
    void SetHDR(bool value) { m_HDR = value; }
    bool GetBoxProjection() const { return m_BoxProjection; }
    void SetBoxProjection(bool value) { m_BoxProjection = value; }
    bool GetUseOcclusionCulling() const { return m_UseOcclusionCulling; }
    int GetImportance() const { return m_Importance; }
    // A negative importance is logged and stored as 0.
    void SetImportance(int value);
    InstanceID GetBakedTextureID() const { return m_BakedTexture.GetInstanceID(); }
    void SetBakedTexture(InstanceID texture);
    InstanceID GetCustomBakedTextureID() const { return m_CustomBakedTexture.GetInstanceID(); }
    void SetCustomBakedTexture(InstanceID texture);

    // The texture the probe shows now: custom, the realtime result (or the
    // script's target), else the baked one.
    InstanceID GetTexture() const;
    // The probe's position plus the box offset on world axes.
    Vector3f GetWorldCenter() const;
    // Half the box size per axis, not negative even when the size is.
    Vector3f GetHalfExtents() const;
    AABB GetBounds() const;
    // Static, so it serves any texture. A null texture yields (1, 1, 0, 0) and the intensity is
    // then ignored.
    static Vector4f ComputeDecodeValues(Texture* texture, float intensity);
    // GetHDR tells what was asked for; this tells whether the active device can also render it.
    bool UseHDR() const;

    void MarkDirtyAndSchedule();
    // Queues a realtime update; returns the render id (the frame it was
    // scheduled in). A pending update is kept unless forced.
    int ScheduleRender(int timeSlicing, InstanceID targetTexture, bool force);
    // An id of 100 counts as finished once an update completes in frame 100 or later. Requests
    // made in the same frame share an id and cannot be told apart.
    bool IsFinishedRendering(int renderID) const { return m_LastFinishedFrame >= renderID; }
    // Deletes the capture and points the manager's entry at the remaining texture. Pointers
    // obtained from GetRealtimeTexture must not be used afterwards.
    void ReleaseRealtimeTexture();

    // Run-time state kept by the manager's update steps.
    void SetPending(bool value) { m_Pending = value; }
    void ClearDirty() { m_Dirty = false; }
    int GetLastFinishedFrame() const { return m_LastFinishedFrame; }
    int GetDataIndex() const { return m_DataIndex; }
    void SetDataIndex(int index) { m_DataIndex = index; }
    RealtimeProbeTargets* GetHeldTargets() const { return m_HeldTargets; }
    void SetHeldTargets(RealtimeProbeTargets* targets) { m_HeldTargets = targets; }
    RenderTexture* GetRealtimeTexture() const { return m_RealtimeTexture; }
    // Replaces the pointer without deleting the previous texture; deletion happens in
    // ReleaseRealtimeTexture.
    void SetRealtimeTexture(RenderTexture* texture) { m_RealtimeTexture = texture; }
    // The script's render texture while it resolves; null otherwise.
    RenderTexture* GetTargetTexture() const;
    void FinishRealtimeUpdate(int frame);

private:
    // Modes are kept as plain integers, so stored data can hold values outside the enums;
    // GetTexture logs an unknown mode and returns 0.
    SInt32 m_Type = 0;
    SInt32 m_Mode = 0;
    SInt32 m_RefreshMode = 0;
    SInt32 m_TimeSlicingMode = 0;
    SInt32 m_Resolution = 128;
    SInt32 m_UpdateFrequency = 0;
    Vector3f m_BoxSize = Vector3f(10, 10, 10);
    Vector3f m_BoxOffset = Vector3f(0, 0, 0);
    float m_NearClip = 0.3f;
    float m_FarClip = 1000.0f;
    float m_ShadowDistance = 100.0f;
    UInt32 m_ClearFlags = 1;
    ColorRGBA m_BackGroundColor = ColorRGBA(49.0f / 255.0f, 77.0f / 255.0f, 121.0f / 255.0f, 0.0f);
    UInt32 m_CullingMask = 0xFFFFFFFFu;
    float m_IntensityMultiplier = 1.0f;
    float m_BlendDistance = 1.0f;
    bool m_HDR = true;
    bool m_BoxProjection = false;
    bool m_RenderDynamicObjects = false;
    bool m_UseOcclusionCulling = true;
    // Sixteen bits wide although the setter takes an int, hence the upper clamp to 32767 there.
    SInt16 m_Importance = 1;
    PPtr<Texture> m_CustomBakedTexture;
    PPtr<Texture> m_BakedTexture;

    // True while sliced steps are queued; it makes ScheduleRender turn away unforced requests.
    bool m_Pending = false;
    int m_LastFinishedFrame = kNeverFinished;
    int m_RenderID = -1;
    // Position of this probe's entry in the manager's data, or -1 for none.
    int m_DataIndex = -1;
    bool m_Dirty = true;
    RenderTexture* m_RealtimeTexture = nullptr;
    RealtimeProbeTargets* m_HeldTargets = nullptr;
    // Kept as an id and resolved on each use, so a target that no longer resolves makes GetTexture
    // fall back instead of leaving a dangling pointer.
    InstanceID m_TargetTexture = 0;
    // Separate from the pointer above because the texture can exist before its contents are
    // complete.
    bool m_RealtimeReady = false;
};
