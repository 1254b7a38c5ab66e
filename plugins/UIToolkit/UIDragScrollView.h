#pragma once

#include "managed/engine/Component.h"
#include "managed/engine/ValueTypes.h"

struct UIScrollView;

// On the children of a scroll view: passes the event camera's press, drag,
// wheel and pan notifications on to the scroll view above, which it finds
// itself (and finds again after a release, when it found it itself).
struct UIDragScrollView : DazazEngine::MonoBehaviour
{
    UIScrollView* scrollView = nullptr;
    // Older data's reference, moved into scrollView on enable.
    UIScrollView* legacyScrollView = nullptr;
    DazazEngine::Transform* cachedTransform = nullptr;
    UIScrollView* pressedScrollView = nullptr;
    bool autoFind = false;
    bool started = false;
    bool pressed = false;

    void OnEnable();
    void Start();
    void FindScrollView();
    void OnDisable();
    void OnPress(bool isPressed);
    void OnDrag(DazazEngine::Vector2 delta);
    void OnScroll(float delta);
    void OnPan(DazazEngine::Vector2 delta);

    static void DefineClass(ro2ded::ClassBuilder<UIDragScrollView>& c);
};
