#pragma once

#include "managed/engine/Component.h"
#include "managed/engine/ValueTypes.h"
#include "platform/ro2ded/ClassOf.h"
#include "platform/ro2ded/System/Delegate.h"
#include "plugins/UIToolkit/SpringPanel.h"

struct UIScrollView;

// Makes a scroll view settle on one of this object's children after every
// drag: the child nearest the panel centre once the remaining momentum has
// run out, or with a page distance the neighbour a short swipe points at.
struct UICenterScrollViewOnChild : DazazEngine::MonoBehaviour
{
    struct OnCenterCallback : ro2ded::DelegateType<OnCenterCallback, void(DazazEngine::GameObject*)>
    {
        static void DefineClass(ro2ded::ClassBuilder<OnCenterCallback>& c);
    };

    float springForce = 8.0f;
    float pageTurnDistance = 0.0f;
    SpringPanel::OnFinished* onSpringFinished = nullptr;
    OnCenterCallback* onChildCentred = nullptr;
    UIScrollView* scrollView = nullptr;
    DazazEngine::GameObject* centredChild = nullptr;

    DazazEngine::GameObject* get_centredChild() { return centredChild; }
    void SnapToNearestChild();
    // What the scroll view calls after a release and during momentum.
    void Recenter() { SnapToNearestChild(); }
    void CenterChild(DazazEngine::Transform* target);
    void CenterChildOn(DazazEngine::Transform* target, DazazEngine::Vector3 panelCenter);
    void OnDragFinished();
    void ClearCenterCallback() { onChildCentred = nullptr; }

    void Start() { SnapToNearestChild(); }
    void OnEnable();
    void OnDisable();
    void OnValidate();

    static void DefineClass(ro2ded::ClassBuilder<UICenterScrollViewOnChild>& c);
};

// Centres its own object when clicked: through the centring component above
// it when there is one, else with a panel spring of its own.
struct UICenterScrollViewOnClick : DazazEngine::MonoBehaviour
{
    void OnClick();

    static void DefineClass(ro2ded::ClassBuilder<UICenterScrollViewOnClick>& c);
};
