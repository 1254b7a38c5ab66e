#pragma once

#include "managed/engine/Component.h"
#include "managed/engine/ValueTypes.h"

namespace DazazEngine
{
struct BoxCollider;
}
struct TweenScale;

// Scales a target while its object is pressed; the box collider is shrunk
// back so that the hit area stays that of the unscaled button.
struct UIButtonScale : DazazEngine::MonoBehaviour
{
    DazazEngine::Transform* motionTarget = nullptr;
    DazazEngine::Vector3 hoverValue{1.1f, 1.1f, 1.1f};
    DazazEngine::Vector3 pressedValue{1.05f, 1.05f, 1.05f};
    float duration = 0.2f;
    DazazEngine::Vector3 restScale{1.0f, 1.0f, 1.0f};
    bool started = false;
    DazazEngine::BoxCollider* collider = nullptr;
    DazazEngine::Vector3 colliderSize{};
    TweenScale* lastTween = nullptr;
    bool pressed = false;

    void Start();
    void OnDisable();
    void OnPress(bool isPressed);
    void AfterPressTween();

    static void DefineClass(ro2ded::ClassBuilder<UIButtonScale>& c);
};
