#pragma once

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/RuntimeAnimatorController.h"
#include "Runtime/Animation/StateMachineBehaviourVectorDescription.h"
#include "Runtime/Animation/ossira/memory/Allocator.h"
#include "Runtime/core/object/PPtr.h"

namespace ossira
{
struct ControllerConstant;
}

// A reference to a state machine behaviour asset, as controllers store it.
struct StateMachineBehaviourReference
{
    static constexpr const char* kTypeName = "MonoBehaviour";
};

// The asset that drives an animator: layers, state machines, blend trees and
// parameters in one constant blob of its own arena, with the name table, the
// clips the constant indexes and the state machine behaviours.
class AnimatorController : public RuntimeAnimatorController
{
    REGISTER_CLASS(AnimatorController, RuntimeAnimatorController);
    DECLARE_OBJECT_SERIALIZE()

public:
    AnimatorController(MemoryLabel label, ObjectCreationMode mode);
    ~AnimatorController() override;

    static void InitializeClass();

    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void CleanupBeforeDestroy() override;

    ossira::ControllerConstant* GetControllerConstant(bool /*build*/ = false) override { return m_Controller; }
    AnimationSetBindings* GetAnimationSetBindings() override;
    AnimationClipVector GetAnimationClipList() override;
    core::string StringFromID(UInt32 id) const override;
    dynamic_array<InstanceID> GetStateMachineBehaviours() override;
    const StateMachineBehaviourVectorDescription* GetStateMachineBehaviourVectorDescription() override
    {
        return &m_StateMachineBehaviourVectorDescription;
    }
    bool GetMultiThreadedStateMachine() const override { return m_MultiThreadedStateMachine; }
    AnimationClipVector GetAnimationClips() override { return GetAnimationClipList(); }

    // Building a controller in code: the constant lives in GetAllocator().
    ossira::memory::ChainedAllocator& GetAllocator() { return m_Allocator; }
    void SetControllerConstant(ossira::ControllerConstant* constant, UInt32 size);
    UInt32 GetControllerSize() const { return m_ControllerSize; }
    NameIDTable& GetNameTable() { return m_TOS; }
    dynamic_array<PPtr<AnimationClip>>& GetClips() { return m_AnimationClips; }
    dynamic_array<PPtr<StateMachineBehaviourReference>>& GetBehaviours() { return m_StateMachineBehaviours; }
    StateMachineBehaviourVectorDescription& GetBehaviourDescription()
    {
        return m_StateMachineBehaviourVectorDescription;
    }
    void SetMultiThreadedStateMachine(bool multiThreaded) { m_MultiThreadedStateMachine = multiThreaded; }

private:
    // A clip's change reaches every user, which rebinds.
    void OnClipChanged();

    ossira::memory::ChainedAllocator m_Allocator;
    ossira::ControllerConstant* m_Controller = nullptr;
    UInt32 m_ControllerSize = 0;
    NameIDTable m_TOS;
    dynamic_array<PPtr<AnimationClip>> m_AnimationClips{kMemAnimation};
    StateMachineBehaviourVectorDescription m_StateMachineBehaviourVectorDescription;
    dynamic_array<PPtr<StateMachineBehaviourReference>> m_StateMachineBehaviours{kMemAnimation};
    bool m_MultiThreadedStateMachine = true;
    AnimationSetBindings* m_AnimationSetBindings = nullptr;
    // The clip bindings were built and a clip changed since: built again
    // from the clips as they are now at the next request.
    bool m_ClipBindingsStale = false;
};
