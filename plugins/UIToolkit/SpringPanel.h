#pragma once

#include "managed/engine/Component.h"
#include "managed/engine/ValueTypes.h"
#include "platform/ro2ded/ClassOf.h"
#include "platform/ro2ded/System/Delegate.h"

struct UIPanel;
struct UIScrollView;

// Slides a clipped panel's content towards a target: the panel's transform
// moves and its clip offset moves back by as much, so the window stays put.
struct SpringPanel : DazazEngine::MonoBehaviour
{
    struct OnFinished : ro2ded::DelegateType<OnFinished, void()>
    {
        static void DefineClass(ro2ded::ClassBuilder<OnFinished>& c);
    };

    DazazEngine::Vector3 target{};
    float strength = 10.0f;
    OnFinished* finishedCallback = nullptr;
    UIPanel* panel = nullptr;
    DazazEngine::Transform* cachedTransform = nullptr;
    UIScrollView* scrollView = nullptr;

    // The spring whose finished callback is running.
    static inline SpringPanel* activeNotifier = nullptr;

    // Slots the class adds, in order.
    static inline ro2ded::VirtualSlot<void()> AdvanceTowardsPositionSlot;
    void AdvanceTowardsPosition() { AdvanceTowardsPositionSlot(this); }
    void PanelAdvanceTowardsPosition();

    void Start();
    void Update() { AdvanceTowardsPosition(); }

    static SpringPanel* Begin(DazazEngine::GameObject* go, DazazEngine::Vector3 pos, float strength);

    static void DefineClass(ro2ded::ClassBuilder<SpringPanel>& c);
};
