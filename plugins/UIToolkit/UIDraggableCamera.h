#pragma once

#include <cstdint>

#include "managed/engine/Bounds.h"
#include "managed/engine/Component.h"
#include "managed/engine/ValueTypes.h"

namespace DazazEngine
{
struct Camera;
}
struct UIRoot;

// A camera the player drags over UI content, with momentum, wheel scrolling
// and a constraint that keeps its view inside the widgets of rootForBounds.
// It reads no input itself: drag-camera components on the touched objects
// pass their presses, drags and wheel steps on.
struct UIDraggableCamera : DazazEngine::MonoBehaviour
{
    DazazEngine::Transform* rootForBounds = nullptr;
    DazazEngine::Vector2 scale{1.0f, 1.0f};
    float scrollWheelFactor = 0.0f;
    // 0: every step held inside at once; 1: drags held inside, coasting
    // springs back; 2: drags may leave the bounds and spring back.
    int32_t dragEffect = 2;
    bool smoothDragStart = true;
    float momentumAmount = 35.0f;
    DazazEngine::Camera* cam = nullptr;
    DazazEngine::Transform* cachedTransform = nullptr;
    bool pressed = false;
    DazazEngine::Vector2 momentum{0.0f, 0.0f};
    DazazEngine::Bounds contentBounds{};
    float scroll = 0.0f;
    UIRoot* root = nullptr;
    bool dragStarted = false;

    DazazEngine::Vector2 get_currentMomentum() { return momentum; }
    void set_currentMomentum(DazazEngine::Vector2 value) { momentum = value; }

    void Start();
    DazazEngine::Vector3 CalculateConstrainOffset();
    bool ConstrainToBounds(bool immediate);
    void Press(bool isPressed);
    void Drag(DazazEngine::Vector2 delta);
    void Scroll(float delta);
    void Update();

    static void DefineClass(ro2ded::ClassBuilder<UIDraggableCamera>& c);

private:
    void StopSpring();
};

// Passes the event camera's press, drag and wheel notifications on this
// object to the draggable camera above it.
struct UIDragCamera : DazazEngine::MonoBehaviour
{
    UIDraggableCamera* draggableCamera = nullptr;

    void Awake();
    void OnPress(bool isPressed);
    void OnDrag(DazazEngine::Vector2 delta);
    void OnScroll(float delta);

    static void DefineClass(ro2ded::ClassBuilder<UIDragCamera>& c);
};

// Hides a target and shows it again once, a delay of scaled time later;
// hiding again re-arms the delay.
struct UIDelayedShow : DazazEngine::MonoBehaviour
{
    float delay = 0.0f;
    DazazEngine::Component* target = nullptr;
    int32_t remainingShows = 1;
    float elapsed = 0.0f;
    bool hideRequested = false;

    void Hide();
    // The first activation hides the target.
    void Start() { Hide(); }
    void Update();

    static void DefineClass(ro2ded::ClassBuilder<UIDelayedShow>& c);
};
