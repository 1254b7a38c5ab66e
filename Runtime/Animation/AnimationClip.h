#pragma once

#include "Runtime/Animation/Motion.h"
#include "Runtime/Animation/ossira/memory/Allocator.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Graphics/Mesh/CompressedAnimationCurve.h"
#include "Runtime/core/containers/ListNode.h"
#include "Runtime/core/containers/dynamic_array.h"
#include "Runtime/core/object/PPtr.h"
#include "Runtime/core/strings/CoreString.h"
#include "Runtime/math/AnimationCurve.h"

struct TypeRecord;
class AnimationState;
struct AnimatorStateInfo;
struct AnimatorClipInfo;
namespace ossira
{
struct ClipMuscleConstant;
}

// With this transfer flag a compressed clip leaves its compressed rotation
// curves out of the stream and the type tree.
const SInt32 kTransferSkipCompressedRotationCurves = 0x2000000;

// A reference to the script class of an animated script property.
struct MonoScriptReference
{
    static constexpr const char* kTypeName = "MonoScript";
};

struct Vector3Curve
{
    core::string path{kMemString};
    AnimationCurveVec3 curve;
    UInt32 hash = 0;
};

// A curve of one float property: the class (null for none), the script
// class for script properties (0 otherwise), the object path and the name.
struct FloatCurve
{
    AnimationCurve curve;
    core::string attribute{kMemString};
    core::string path{kMemString};
    const TypeRecord* classID = nullptr;
    InstanceID script = kInstanceIDNone;
    UInt32 hash = 0;
};

struct PPtrKeyframe
{
    float time = 0.0f;
    PPtr<Object> value;
};

struct PPtrCurve
{
    dynamic_array<PPtrKeyframe> curve{kMemAnimation};
    core::string attribute{kMemString};
    core::string path{kMemString};
    const TypeRecord* classID = nullptr;
    InstanceID script = kInstanceIDNone;
    UInt32 hash = 0;
};

// The binding of one curve of the built clip data.
struct GenericBinding
{
    UInt32 path = 0;
    UInt32 attribute = 0;
    PPtr<Object> script;
    SInt32 typeID = -1;
    UInt8 customType = 0;
    UInt8 isPPtrCurve = 0;
};

struct AnimationClipBindingConstant
{
    dynamic_array<GenericBinding> genericBindings{kMemAnimation};
    dynamic_array<PPtr<Object>> pptrCurveMapping{kMemAnimation};
};

// A named call the clip makes at a time. The last three fields are set only
// while the event is being dispatched.
struct AnimationEvent
{
    float time = 0.0f;
    core::string functionName{kMemString};
    core::string data{kMemString};
    PPtr<Object> objectReferenceParameter;
    float floatParameter = 0.0f;
    SInt32 intParameter = 0;
    SInt32 messageOptions = 0;
    AnimationState* stateSender = nullptr;
    const AnimatorStateInfo* animatorStateInfo = nullptr;
    const AnimatorClipInfo* animatorClipInfo = nullptr;
};

class AnimationClip;
typedef ListNode<AnimationState> AnimationClipStateLink;
// Told of every change of a clip with the legacy states that play it; with a
// null clip (the clip goes) the states drop it and the list is emptied.
typedef void (*AnimationClipChangedFunction)(AnimationClip* clip, AnimationClipStateLink& stateUsers);
extern AnimationClipChangedFunction AnimationClipChangedHook;

// The animation asset: per-object curves for the legacy component, the built
// (muscle) clip data for the animator, its bindings, bounds and events.
class AnimationClip : public Motion
{
    REGISTER_CLASS(AnimationClip, Motion);
    DECLARE_OBJECT_SERIALIZE()

public:
    typedef dynamic_array<QuaternionCurve> QuaternionCurves;
    typedef dynamic_array<Vector3Curve> Vector3Curves;
    typedef dynamic_array<FloatCurve> FloatCurves;
    typedef dynamic_array<PPtrCurve> PPtrCurves;
    typedef dynamic_array<AnimationEvent> Events;

    AnimationClip(MemoryLabel label, ObjectCreationMode mode);
    ~AnimationClip() override;

    static void InitializeClass();
    static void CleanupClass();

    void CleanupBeforeDestroy() override;
    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void SetName(const char* name) override;

    float GetLength() override;
    float GetAverageAngularSpeed() override;
    Vector3f GetAverageSpeed() override;
    float GetApparentSpeed() override;
    bool IsHumanMotion() override;
    bool IsLooping() override;
    bool IsLegacy() override { return m_Legacy; }
    dynamic_array<InstanceID> CollectClipIDs() const;

    // Sets (curve given) or removes (null) one curve; refusals are logged.
    void SetCurve(const core::string& relativePath, const TypeRecord* type, InstanceID scriptID,
                  const core::string& propertyName, const AnimationCurve* curve);
    void ClearCurves();
    void NotifyModified(bool releaseBuiltData);
    void SetSampleRate(float rate);
    float GetSampleRate() const { return m_SampleRate; }
    // (start, stop), cached until the next change.
    std::pair<float, float> GetRange();
    float GetClipLength() { return GetRange().second; }
    void EnsureQuaternionContinuity();
    // Appends this clip's transform and float curves, cut to [firstTime,
    // lastTime] (either order) and shifted to start at 0, to destination's
    // lists; with addLoopFrame each cut closes with a copy of its first key
    // one frame after its end. Object-reference curves and events stay.
    void CopyCurvesRange(AnimationClip& destination, bool addLoopFrame, float firstTime, float lastTime) const;

    SInt32 GetWrapMode() const { return m_WrapMode; }
    void SetWrapMode(SInt32 mode) { m_WrapMode = mode; }
    const AABB& GetBounds() const { return m_Bounds; }
    void SetBounds(const AABB& bounds) { m_Bounds = bounds; }
    void SetLegacy(bool legacy) { m_Legacy = legacy; }
    bool IsCompressed() const { return m_Compressed; }
    void SetCompressed(bool compressed) { m_Compressed = compressed; }
    bool GetUseHighQualityCurve() const { return m_UseHighQualityCurve; }

    bool IsOssiraDataValid() const { return m_MuscleClip != nullptr && m_MuscleClipSize != 0; }
    const ossira::ClipMuscleConstant* GetMuscleClip() const { return IsOssiraDataValid() ? m_MuscleClip : nullptr; }
    UInt32 GetMuscleClipSize() const { return m_MuscleClipSize; }
    AnimationClipBindingConstant& GetBindingConstant() { return m_ClipBindingConstant; }
    ossira::memory::ChainedAllocator& GetClipAllocator() { return m_ClipAllocator; }
    // Takes built data that lives in GetClipAllocator().
    void SetMuscleClip(ossira::ClipMuscleConstant* constant, UInt32 size);

    QuaternionCurves& GetRotationCurves() { return m_RotationCurves; }
    Vector3Curves& GetEulerCurves() { return m_EulerCurves; }
    Vector3Curves& GetPositionCurves() { return m_PositionCurves; }
    Vector3Curves& GetScaleCurves() { return m_ScaleCurves; }
    FloatCurves& GetFloatCurves() { return m_FloatCurves; }
    PPtrCurves& GetPPtrCurves() { return m_PPtrCurves; }

    void GetCompressedRotationCurves(dynamic_array<CompressedAnimationCurve>& compressed);
    void SetCompressedRotationCurves(const dynamic_array<CompressedAnimationCurve>& compressed);

    // Events, kept sorted by time.
    void AddEvent(const AnimationEvent& event);
    void SetEvents(const AnimationEvent* events, size_t count);
    const Events& GetEvents() const { return m_Events; }

    AnimationClipStateLink& GetStateUsers() { return m_StateUsers; }

private:
    template <class TransferFunction> void TransferRotationCurves(TransferFunction& transfer);
    void ReleaseBuiltData();
    void NotifyEventsChanged(float previousStop);

    ossira::memory::ChainedAllocator m_ClipAllocator;
    AnimationClipStateLink m_StateUsers;
    float m_SampleRate = 60.0f;
    bool m_Compressed = false;
    bool m_UseHighQualityCurve = true;
    SInt32 m_WrapMode = 0;
    QuaternionCurves m_RotationCurves{kMemAnimation};
    Vector3Curves m_EulerCurves{kMemAnimation};
    Vector3Curves m_PositionCurves{kMemAnimation};
    Vector3Curves m_ScaleCurves{kMemAnimation};
    FloatCurves m_FloatCurves{kMemAnimation};
    PPtrCurves m_PPtrCurves{kMemAnimation};
    Events m_Events{kMemAnimation};
    bool m_Legacy = false;
    ossira::ClipMuscleConstant* m_MuscleClip = nullptr;
    UInt32 m_MuscleClipSize = 0;
    AnimationClipBindingConstant m_ClipBindingConstant;
    float m_CachedRangeStart;
    float m_CachedRangeStop;
    AABB m_Bounds;
};

// The events one animator step over a clip passes, in firing order: time and
// previousTime are the clip times (seconds, not wrapped) after and before the
// step, length the clip length; only the sign of direction counts.
// loopStart lets an event at time 0 fire in the last of several loop passes.
void CollectAnimatorClipEvents(const AnimationClip::Events& events, float length, bool looping, float previousTime,
                               float time, float direction, bool loopStart,
                               dynamic_array<const AnimationEvent*>& fired);
