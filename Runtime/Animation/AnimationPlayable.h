#pragma once

#include "Runtime/Animation/ossira/PlayableNodeOutput.h"
#include "Runtime/Animation/ossira/memory/Allocator.h"
#include "Runtime/Director/Playable.h"
#include "Runtime/core/containers/dynamic_array.h"
#include "Runtime/core/object/InstanceID.h"

class Animator;
class AnimationClip;
struct GenericBinding;
namespace ossira
{
struct AvatarConstant;
namespace human
{
struct HumanPoseMask;
}
} // namespace ossira

// What an animator's evaluation of its playables reads, filled when it binds.
struct AnimationEvaluationConstant
{
    const ossira::ValueArrayConstant* valueLayout = nullptr;
    const ossira::ValueArray* defaultValues = nullptr;
    const void* valueRecord = nullptr;
    const ossira::AvatarConstant* avatar = nullptr;
    void* bindings[2] = {nullptr, nullptr};
    void* rootBindings = nullptr;
    const void* clipBindings = nullptr;
    UInt32 clipBindingCount = 0;
    // The bound curves' bindings; binding i writes float value i.
    const GenericBinding* genericBindings = nullptr;
    UInt32 genericBindingCount = 0;
    SInt32 gravityWeightIndex = -1;
    UInt32 clipValueIndex = 0;
    bool useBindingCurveCount = false;
    bool rootMotion = false;
    bool humanoid = false;
    bool secondPose = false;
    bool allLayersRootMotion = false;
    Animator* owner = nullptr;
};

// The animator's per-frame state as the playables see it.
struct AnimationEvaluationState
{
    float timeFactor = 1.0f;
    SInt32 matchTarget = -1;
    float targetNormalizedTime = 0.0f;
    bool secondPose = false;
    bool keepRawMotion = false;
};

struct AnimationEvaluationInput
{
    AnimationEvaluationState state;
    bool additive = false;
    bool secondSwitch = false;
    const ossira::human::HumanPoseMask* humanMask = nullptr;
    const ossira::ValueArray* defaultOverride = nullptr;
    const ossira::ValueArray* valuesBelow = nullptr;
};

// An evaluation target and the foot-IK request the subtree made.
struct AnimationNodeOutputWrapper
{
    ossira::PlayableNodeOutput* output = nullptr;
    bool footIK = false;
};

namespace ossira
{
struct ClipValueBinding;
}

// One entry of an evaluation constant's clip binding list.
struct AnimationClipBindingEntry
{
    AnimationClip* clip = nullptr;
    UInt32 curveCount = 0;
    const ossira::ClipValueBinding* bindings = nullptr;
};

// The state information a state machine hands its clip playables, in the
// order of the managed state info.
struct AnimationStateInfoFields
{
    SInt32 nameHash = 0;
    SInt32 pathHash = 0;
    SInt32 fullPathHash = 0;
    float normalizedTime = 0.0f;
    float length = 0.0f;
    float speed = 0.0f;
    float speedMultiplier = 0.0f;
    SInt32 tagHash = 0;
    UInt8 loop = 0;
};

// An event sample a clip contributes, with the weight its path gives it and
// the time window its events fire in.
struct AnimationEventSample
{
    const class AnimationPlayable* playable;
    float weight;
    AnimationClip* clip = nullptr;
    float time = 0.0f;
    float previousTime = 0.0f;
    AnimationStateInfoFields stateInfo{};
    InstanceID clipInstanceID = 0;
    float speed = 1.0f;
    UInt8 fire = 0;
};

// The base of every playable that produces animation (type 0): evaluation
// memory allocated against the animator's bindings, and the recursive
// operations the animator runs over the animation sources of its inputs.
// Inputs of other types are passed through their input 0.
class AnimationPlayable : public Playable
{
public:
    explicit AnimationPlayable(ScriptingClassPtr scriptClass = nullptr);
    ~AnimationPlayable() override;

    bool SetInputConnection(Playable* source, int port) override;
    void BeforeDestroy() override;
    // Each animation playable class answers its own managed class; is-of
    // asks the base class after its own.
    ScriptingClassPtr GetScriptClass() const override;
    bool IsOfScriptClass(ScriptingClassPtr klass) const override;

    virtual void Allocate(const AnimationEvaluationConstant& constant) { AllocateImpl(constant); }
    virtual void Evaluate(const AnimationEvaluationConstant& constant, const AnimationEvaluationInput& input,
                          AnimationNodeOutputWrapper& output);
    virtual void CollectClips(dynamic_array<AnimationClip*>& clips);
    virtual void PostEvaluate(const AnimationEvaluationConstant& constant, ossira::PlayableNodeOutput* output);
    virtual void CollectEventSamples(dynamic_array<AnimationEventSample>& samples, float weight);
    virtual void NotifyInputs(void* argument);
    virtual void CollectClipPlayables(dynamic_array<AnimationPlayable*>& list);
    virtual void CollectDependencies(dynamic_array<AnimationPlayable*>& list);
    virtual void AllocateImpl(const AnimationEvaluationConstant& constant);
    virtual void Deallocate() { m_Allocated = 0; }
    virtual bool NeedsRebind(void* context);
    virtual bool QueryInputs(void* context);
    virtual AnimationClip* GetClip() const { return nullptr; }
    virtual void SetClipFlags(UInt32 flags) { (void)flags; }

    // The animation playable behind input port; null when the path ends.
    AnimationPlayable* TraverseToAnimationSource(int port) const;

    // The animator's frame around an evaluation.
    static void ClearOutput(const AnimationEvaluationConstant& constant, const AnimationEvaluationInput& input,
                            ossira::PlayableNodeOutput& output);
    static void CompleteOutput(const AnimationEvaluationConstant& constant, const AnimationEvaluationState& state,
                               ossira::PlayableNodeOutput& output);

    bool IsAllocated() const { return m_Allocated != 0; }
    void SetNeedsRebindFlag(bool on) { m_NeedsRebind = on ? 1 : 0; }
    bool GetNeedsRebindFlag() const { return m_NeedsRebind != 0; }
    ossira::memory::OssiraAllocator& GetAllocator() { return m_Allocator; }

    UInt8 m_PostEvaluateRequest = 0;
    UInt8 m_StateRebindRequest = 0;

private:
    ossira::memory::OssiraAllocator m_Allocator;
    UInt8 m_BindingsChanged = 0;
    UInt8 m_NeedsRebind = 0;
    UInt8 m_Allocated = 0;
    UInt32 m_RegistrationID = 0;
};
