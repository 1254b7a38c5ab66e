#pragma once

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/RuntimeAnimatorController.h"
#include "Runtime/Animation/StateMachineBehaviourVectorDescription.h"
#include "Runtime/Animation/ossira/memory/Allocator.h"
#include "Runtime/core/object/PPtr.h"

// One replaced clip: the wrapped controller's clip and what plays instead
// (may be null or fail to resolve).
struct AnimationClipOverride
{
    static const char* GetTypeString() { return "AnimationClipOverride"; }
    static constexpr UInt64 kMinimumStoredBytes = 24;
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        TRANSFER(m_OriginalClip);
        TRANSFER(m_OverrideClip);
    }

    InstanceID GetOverrideClipID() const { return m_OverrideClip.GetInstanceID(); }
    // The override while it names a live clip, else the original.
    InstanceID GetEffectiveClipID() const
    {
        return m_OverrideClip.Get() != nullptr ? GetOverrideClipID() : m_OriginalClip.GetInstanceID();
    }

    PPtr<AnimationClip> m_OriginalClip;
    PPtr<AnimationClip> m_OverrideClip;
};

// A controller that plays another controller (m_Controller) with some of its
// clips replaced. Everything but the clip list is the wrapped controller's
// answer; the clip list has the overrides applied, index for index.
class AnimatorOverrideController : public RuntimeAnimatorController
{
    REGISTER_CLASS(AnimatorOverrideController, RuntimeAnimatorController);
    DECLARE_OBJECT_SERIALIZE()

public:
    AnimatorOverrideController(MemoryLabel label, ObjectCreationMode mode);
    ~AnimatorOverrideController() override;

    static void InitializeClass();
    static void CleanupClass() {}

    void CleanupBeforeDestroy() override;
    void AwakeAfterLoad(AwakeFromLoadMode mode) override;

    ossira::ControllerConstant* GetControllerConstant(bool build = false) override;
    AnimationSetBindings* GetAnimationSetBindings() override;
    AnimationClipVector GetAnimationClipList() override;
    core::string StringFromID(UInt32 id) const override;
    dynamic_array<InstanceID> GetStateMachineBehaviours() override;
    const StateMachineBehaviourVectorDescription* GetStateMachineBehaviourVectorDescription() override;
    bool GetMultiThreadedStateMachine() const override;
    AnimationClipOverrideVector* GetOverrideClips() override { return &m_Clips; }
    // One entry per original clip (sorted): its raw override, or 0.
    AnimationClipVector GetAnimationClips() override;

    // Refuses (with an error) another override controller.
    void SetAnimatorController(InstanceID controller);
    RuntimeAnimatorController* GetAnimatorController() const;
    const AnimationClipVector& GetOriginalClips();
    size_t GetOverridesCount() { return GetOriginalClips().size(); }
    InstanceID GetOriginalClip(int index);
    InstanceID GetOverrideClip(InstanceID original) const;
    bool IsOriginalClip(InstanceID clip);
    InstanceID GetClip(InstanceID original, bool returnEffectiveClip);
    InstanceID FindOriginalClipByName(const char* name);
    InstanceID GetClipByName(const char* name, bool returnEffectiveClip);
    void AssignOverride(InstanceID original, InstanceID replacement, bool notify);
    void SetClip(InstanceID original, InstanceID replacement, bool notify);
    void SetClipByName(const char* name, InstanceID replacement, bool notify);
    void SendNotification();
    // The plain controller at the bottom of a chain of override controllers.
    static RuntimeAnimatorController* FindInnermostController(RuntimeAnimatorController* controller);

    void BuildAsset();
    void ClearAsset();

    InstanceID GetControllerID() const { return m_Controller.GetInstanceID(); }
    AnimationClipOverrideVector& GetClips() { return m_Clips; }
    bool HasControllerLink() const { return m_ControllerNode.IsLinked(); }

private:
    void OnWrappedChanged();
    AnimationClipOverride* FindOverride(InstanceID original);
    const AnimationClipOverride* FindOverride(InstanceID original) const;
    void LinkToController();

    PPtr<RuntimeAnimatorController> m_Controller;
    AnimationClipOverrideVector m_Clips;
    AnimationSetBindings* m_AnimationSetBindings = nullptr;
    ossira::memory::OssiraAllocator m_Allocator;
    UserListNode m_ControllerNode;
    AnimationClipVector m_OriginalClipsCache;
    AnimationClipVector m_AnimationClipsCache;
    // A ring of override controllers read from stored data is said once.
    mutable bool m_RingReported = false;
};
