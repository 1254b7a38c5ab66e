#pragma once

#include "managed/engine/Component.h"
#include "managed/engine/ValueTypes.h"
#include "platform/ro2ded/System/Delegate.h"

struct UIScrollView;

// Moves its object towards a target position, local or world, with the
// toolkit's spring step, snaps once close and reports the end.
struct SpringPosition : DazazEngine::MonoBehaviour
{
    struct OnFinished : ro2ded::DelegateType<OnFinished, void()>
    {
        static void DefineClass(ro2ded::ClassBuilder<OnFinished>& c);
    };

    DazazEngine::Vector3 target{};
    float strength = 10.0f;
    bool useWorldSpace = false;
    bool useUnscaledTime = false;
    bool refreshScrollView = false;
    OnFinished* finishedCallback = nullptr;
    DazazEngine::GameObject* finishedMessageTarget = nullptr;
    System::String* finishedMessageName = nullptr;
    DazazEngine::Transform* cachedTransform = nullptr;
    // The snap distance, squared; fixed when a motion starts (0: not yet).
    float threshold = 0.0f;
    UIScrollView* scrollView = nullptr;

    // The spring whose finish notification is running.
    static inline SpringPosition* activeNotifier = nullptr;

    void Start();
    void Update();

    // Starts (or retargets) the spring on go.
    static SpringPosition* Begin(DazazEngine::GameObject* go, DazazEngine::Vector3 pos, float strength);

    static void DefineClass(ro2ded::ClassBuilder<SpringPosition>& c);

private:
    void NotifyListeners();
};
