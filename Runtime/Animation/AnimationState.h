#pragma once

#include <map>
#include <utility>

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/core/containers/ListNode.h"
#include "Runtime/core/object/ScriptingGCHandle.h"
#include "Runtime/core/strings/CoreString.h"
#include "Runtime/scripting/ScriptingTypes.h"

class Transform;
namespace Dazaz
{
class Component;
}

// The playing instance of one legacy clip inside an Animation component: a
// time that runs with a speed, the time mapped into the clip by the wrap
// mode, a fading weight, a layer, a blend mode and optional mixing
// transforms. The component creates, orders, updates and destroys states.
class AnimationState
{
public:
    enum Flags : UInt16
    {
        kFading = 0x0001,
        kEnabled = 0x0002,
        kStopWhenFaded = 0x0004,
        kAutoCleanup = 0x0008,
        kOwnsCurves = 0x0010,
        kAutoFadeOutStarted = 0x0020,
        kPendingDelete = 0x0040,
        kHasEvents = 0x0080,
        kIsClone = 0x0100,
        kCursorShift = 9,
        kCursorMask = 0x0600,
        kKeptOnInit = 0xF800 | kOwnsCurves | kHasEvents | kIsClone,
    };
    // The event cursor's state (bits 9-10 of flags).
    enum CursorState
    {
        kCursorValid = 0,
        kCursorResync = 1,
        kCursorNoEventAhead = 2,
        kCursorHeld = 3,
    };
    enum DirtyMask
    {
        kDirtyBindings = 1,
        kDirtySort = 2,
    };

    AnimationState();
    ~AnimationState();
    AnimationState(const AnimationState&) = delete;
    AnimationState& operator=(const AnimationState&) = delete;

    void Init(const core::string& name, AnimationClip* clip, int wrapMode, bool isClone, double startTime);
    // Drops clip, mixing transforms, owned curves and the managed wrapper's
    // link to this state.
    void Destroy();
    void Stop();

    bool GetEnabled() const { return (flags & kEnabled) != 0; }
    void SetEnabled(bool enabled);
    void SetTime(float time);
    void SetSpeed(float speed);
    void SetWrapMode(int mode);
    void AddMixingTransform(Transform& transform, bool recursive);
    void RemoveMixingTransform(Transform& transform);
    bool ShouldMixTransform(Transform& transform) const;

    void SetupFade(bool stopWhenFaded, float target, float length);
    bool StepFade(bool finish, float dt);
    bool UpdateFading(float dt);
    // Advances by now minus the last update, firing the clip's events the
    // step passes on eventTarget; true when the state stopped in this step.
    bool UpdateTime(Dazaz::Component* eventTarget, double now);
    // The legacy event stepping over one continuous stretch; false when an
    // event handler moved the state.
    bool FireEvents(bool forward, Dazaz::Component& target, bool reverseTimeBase, float limit, float eventBase,
                    float timeBase);

    static float WrapTime(float t, std::pair<float, float> range, int mode);
    float WrapTime(float t) const { return WrapTime(t, {rangeStart, rangeStop}, wrapMode); }

    int GetCursorState() const { return (flags & kCursorMask) >> kCursorShift; }
    void SetCursorState(int state) { flags = UInt16((flags & ~kCursorMask) | ((state & 3) << kCursorShift)); }

    // The managed AnimationState of this state, made on first use and the
    // same object while it lives.
    ScriptingObjectPtr GetScriptingWrapper();

    // The clip changed (refresh range and events) or went (null clip).
    void OnClipChanged(AnimationClip* clip);

    // The curve of each bound curve (index), null where this state has none.
    void AllocateCurves(size_t count);
    void ReleaseCurves();

    ScriptingGCHandle wrapperHandle;
    const void** curves = nullptr;
    float weight = 0.0f;
    float wrappedTime = 0.0f;
    double time = 0.0;
    double lastGlobalTime = 0.0;
    int layer = 0;
    float speed = 1.0f;
    float syncedSpeed = 1.0f;
    float stopTime = 0.0f;
    float fadeLength = 0.0f;
    float fadeTarget = 0.0f;
    UInt16 flags = 0;
    int eventIndex = -1;
    int dirtyMask = kDirtyBindings | kDirtySort;
    int wrapMode = 0;
    int blendMode = 0;
    float fadeSpeed = 0.0f;
    float stoppedWrappedTime = 0.0f;
    float savedWeight = 0.0f;
    float rangeStart = 0.0f;
    float rangeStop = 0.0f;
    AnimationClip* clip = nullptr;
    ListNode<AnimationState> clipUsersNode;
    core::string name{kMemString};
    core::string parentName{kMemString};
    std::map<InstanceID, bool> mixingTransforms;

private:
    void UpdateStopTime(float speedSign);
    void RefreshFromClip();
};
