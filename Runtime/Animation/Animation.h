#pragma once

#include <limits>
#include <vector>

#include "Runtime/Animation/AnimationState.h"
#include "Runtime/Animation/GenericBindingCache.h"
#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/core/containers/ListNode.h"
#include "Runtime/core/containers/dynamic_array.h"
#include "Runtime/core/object/PPtr.h"
#include "Runtime/serialize/ObjectSerialize.h"

class AnimationClip;
class Renderer;
class Transform;
class GameObject;

// The legacy animation component: one state per clip of m_Animations, played,
// cross-faded, blended and queued by name, advanced once per frame (or per
// fixed step when it animates physics) and written into its hierarchy's
// transforms and properties. While none of its renderers is visible it can
// stay out of the update lists.
class Animation : public Behaviour
{
    REGISTER_CLASS(Animation, Behaviour);
    DECLARE_OBJECT_SERIALIZE()

public:
    enum CullingType
    {
        kAlwaysAnimate = 0,
        kBasedOnRenderers = 1,
    };
    enum PlayMode
    {
        kStopSameLayer = 0,
        kPlayQueued = 1,
        kStopAll = 4,
    };
    enum QueueMode
    {
        kCompleteOthers = 0,
        kPlayNow = 2,
    };
    enum DirtyFlags : UInt32
    {
        kDirtyBindings = 1,
        kDirtySort = 2,
    };
    static constexpr int kMaxActiveStates = 32;

    // What one curve target resolved to: the kind says how a value is
    // written (1-4 transform channels, 5 float, 6 bool, 7 active state, 8/9
    // object references, which are never written, 10-12 material properties
    // with the property id and component in the high bits).
    struct BoundCurve
    {
        void* target = nullptr;
        SInt32 kind = 0;
        ::BoundCurve binding;
        Object* targetObject = nullptr;
        InstanceID targetInstanceID = kInstanceIDNone;
        UInt32 stateMask = 0;
        // Material kinds: the shader property and its component (0-3).
        int propertyIndex = -1;
        int component = 0;
    };
    enum BoundCurveType
    {
        kBoundNone = 0,
        kBoundPosition = 1,
        kBoundRotation = 2,
        kBoundScale = 3,
        kBoundEuler = 4,
        kBoundFloat = 5,
        kBoundBool = 6,
        kBoundActive = 7,
        kBoundMaterialReference = 8,
        kBoundSpriteReference = 9,
        kBoundMaterialFloat = 10,
        kBoundMaterialVector = 11,
        kBoundMaterialScaleOffset = 12,
    };

    struct QueuedAnimation
    {
        int mode = 0;
        float fadeTime = 0.0f;
        AnimationState* state = nullptr;
    };

    Animation(MemoryLabel label, ObjectCreationMode mode);
    ~Animation() override;

    static void InitializeClass();
    static void CleanupClass();

    void CleanupBeforeDestroy() override;
    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void Deactivate(DeactivateOperation operation) override;
    void AddToManager() override;
    void RemoveFromManager() override;

    // Clips and states.
    AnimationClip* GetClip() const;
    void SetClip(AnimationClip* clip);
    void SetWrapMode(int mode);
    int GetWrapMode() const { return m_WrapMode; }
    void BuildAnimationStates();
    AnimationState* GetState(const core::string& name);
    AnimationState* GetStateWithClip(AnimationClip* clip);
    int GetStateCount();
    AnimationState* GetStateAtIndex(int index);
    const std::vector<AnimationState*>& GetStates() const { return m_States; }
    int GetClipCount() const { return int(m_Animations.size()); }
    dynamic_array<PPtr<AnimationClip>>& GetClips() { return m_Animations; }
    void AddClip(AnimationClip& clip, const core::string& name, int firstFrame = std::numeric_limits<int>::min(),
                 int lastFrame = std::numeric_limits<int>::max(), bool addLoopFrame = false);
    void AddClip(AnimationClip& clip) { AddClip(clip, clip.GetName()); }
    void RemoveClip(AnimationClip& clip);
    void RemoveClipByName(const core::string& name);

    // Playing.
    bool Play(const core::string& name, int mode);
    bool PlayDefault(int mode);
    void CrossFade(const core::string& name, float fadeLength, int mode);
    void Blend(const core::string& name, float targetWeight, float fadeLength);
    AnimationState* QueueCrossFade(const core::string& name, float fadeLength, int queueMode, int playMode);
    void CrossFadeState(AnimationState& target, int mode, bool clearQueue, float fadeLength);
    void BlendState(AnimationState& state, float targetWeight, float fadeLength);
    AnimationState* QueueCrossFadeState(AnimationState& state, int queueMode, int playMode, float fadeLength);
    AnimationState* CloneState(AnimationState& source);
    void Stop();
    void StopByName(const core::string& name);
    void Rewind();
    void RewindByName(const core::string& name);
    bool IsPlaying() const;
    bool IsPlayingByName(const core::string& name);
    void SyncLayer(int layer);
    const std::vector<int>& GetSyncLayers() const { return m_SyncLayers; }
    const std::vector<QueuedAnimation>& GetQueue() const { return m_Queue; }

    // Updating and sampling.
    void UpdateAnimation(double now);
    void Sample();
    void SampleInternal();
    // Writes one float through a bound curve; unbound and object-reference
    // entries write nothing.
    static void SetFloatValue(const BoundCurve& bound, float value);
    const dynamic_array<BoundCurve>& GetBoundCurves() const { return m_BoundCurves; }

    // Scheduling and culling.
    bool GetAnimatePhysics() const { return m_AnimatePhysics; }
    void SetAnimatePhysics(bool animatePhysics);
    int GetCullingType() const { return m_CullingType; }
    void SetCullingType(int type);
    bool GetPlayAutomatically() const { return m_PlayAutomatically; }
    void SetPlayAutomatically(bool play) { m_PlayAutomatically = play; }
    bool IsVisible() const { return m_Visible; }
    void SetVisible(bool visible);
    const std::vector<Renderer*>& GetCullingRenderers() const { return m_CullingRenderers; }
    void RecomputeCullingRenderers();
    void ClearCullingRenderers();
    void CheckRendererVisibility();
    bool IsInUpdateList(bool fixedStep) const;
    static void OnRendererVisibilityEvent(void* userData, Object* sender, int event);

    // The network layer's view of the states (built first).
    int GetNetworkStateCount();

private:
    friend struct AnimationSampling;

    bool CheckLegacyClip(AnimationClip& clip);
    void PlayState(AnimationState& state, int mode);
    bool IsStateAttached(const AnimationState* state) const;
    void DeleteStates();
    void DestroyOwnedClips();
    void ReleaseCaches();
    void SyncLayerTime(int layer);
    bool UpdateQueuedAnimations();
    void GetQueueTimes(int layer, float& allLayers, float& oneLayer) const;
    template <class Predicate> void RemoveClipsIf(Predicate predicate);
    void AppendClipState(AnimationClip& clip);
    void CollectCullingRenderers(Transform& transform);
    void ShowStoppedStates(std::vector<AnimationState*>& stopped);

    // Binding and sampling (AnimationBinding.cpp).
    void ValidateBoundTargets();
    void RebuildBindings();
    void BindCurves(struct CurveBindingKeys& keys);
    void SortStates();
    bool UpdateActiveStateCache();
    void BlendCachedStates();
    void BlendAllStates();
    void ApplyAdditiveStates();
    void NotifyAnimatedTransforms();

    SInt32 m_WrapMode;
    bool m_PlayAutomatically;
    bool m_AnimatePhysics;
    bool m_Visible;
    SInt32 m_CullingType;
    std::vector<Transform*> m_AnimatedTransforms;
    int m_TransformChangeMask;
    std::vector<Renderer*> m_CullingRenderers;
    dynamic_array<BoundCurve> m_BoundCurves;
    std::vector<AnimationState*> m_States;
    AnimationState* m_ActiveStates[kMaxActiveStates];
    int m_ActiveStateCount;
    UInt32 m_DirtyFlags;
    ListNode<Animation> m_ManagerNode;
    std::vector<int> m_SyncLayers;
    PPtr<AnimationClip> m_Animation;
    dynamic_array<PPtr<AnimationClip>> m_Animations;
    std::vector<InstanceID> m_OwnedClips;
    std::vector<QueuedAnimation> m_Queue;
};

// Samples one clip at one time onto a game object without a component (the
// animator, when there is one, is offered the clip first).
void SampleLegacyClip(GameObject& gameObject, AnimationClip& clip, float time, int wrapMode);
