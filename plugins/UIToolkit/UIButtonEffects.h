/*
 * Declares four components that answer click, hover, press, drag and selection calls, plus two
 * helpers shared with other button code: UIButtonScale.cpp uses Divide to resize its collider.
 * UIButtonOffset and UIButtonRotation have the same shape, with a rest pose, hover and pressed
 * values, a started flag and a private TweenTo that takes the pose to reach.
 */
#pragma once

#include <cstdint>

#include "managed/engine/Component.h"
#include "managed/engine/ValueTypes.h"

// The small components that react to the event camera's notifications with
// one effect each: switching an object, sending a message, and moving or
// turning a target with a short tween (scaling is UIButtonScale).
namespace ui_button_effects
{
// Componentwise a / b.
DazazEngine::Vector3 Divide(DazazEngine::Vector3 a, DazazEngine::Vector3 b);
// A hover that follows a selection only on a deselect or with a controller.
bool SelectCountsAsHover(bool isSelected);
} // namespace ui_button_effects

struct UIButtonActivate : DazazEngine::MonoBehaviour
{
    DazazEngine::GameObject* target = nullptr;
    bool activeState = true;

    void OnClick();
    static void DefineClass(ro2ded::ClassBuilder<UIButtonActivate>& c);
};

// The numbers are written out on a fixed int32_t type, so reordering the names here does not
// change what a stored sendOn value means.
enum class UIButtonMessageSendOn : int32_t
{
    Click = 0,
    PointerEnter = 1,
    PointerExit = 2,
    PressDown = 3,
    PressUp = 4,
    DoubleClick = 5,
};
// A free function, since an enum cannot hold a static member as the component structs do.
void DefineClass(ro2ded::ClassBuilder<UIButtonMessageSendOn>& c);

struct UIButtonMessage : DazazEngine::MonoBehaviour
{
    typedef UIButtonMessageSendOn SendOn;

    DazazEngine::GameObject* target = nullptr;
    System::String* messageName = nullptr;
    SendOn sendOn = SendOn::Click;
    bool toChildren = false;
    bool started = false;

    // Only records that the start step has run; a handler called before it still sees started as
    // false.
    void Start() { started = true; }
    void OnEnable();
    void OnHover(bool isOver);
    void OnPress(bool isPressed);
    void OnSelect(bool isSelected);
    void OnClick();
    void OnDoubleClick();
    void SendToTargets();
    static void DefineClass(ro2ded::ClassBuilder<UIButtonMessage>& c);
};

struct UIButtonOffset : DazazEngine::MonoBehaviour
{
    DazazEngine::Transform* motionTarget = nullptr;
    DazazEngine::Vector3 hoverValue{};
    DazazEngine::Vector3 pressedValue{2.0f, -2.0f, 0.0f};
    float duration = 0.2f;
    DazazEngine::Vector3 restPosition{};
    bool started = false;
    bool pressed = false;

    void Start();
    void OnEnable();
    void OnDisable();
    void OnHover(bool isOver);
    void OnPress(bool isPressed);
    void OnDragOver();
    void OnDragOut();
    void OnSelect(bool isSelected);
    static void DefineClass(ro2ded::ClassBuilder<UIButtonOffset>& c);

private:
    void TweenTo(DazazEngine::Vector3 position);
};

struct UIButtonRotation : DazazEngine::MonoBehaviour
{
    DazazEngine::Transform* motionTarget = nullptr;
    DazazEngine::Vector3 hoverValue{};
    DazazEngine::Vector3 pressedValue{};
    float duration = 0.2f;
    // w = 1 with x, y and z at 0 is the identity rotation; all four at 0 would not be a rotation
    // at all.
    DazazEngine::Quaternion restRotation{0.0f, 0.0f, 0.0f, 1.0f};
    bool started = false;

    void Start();
    void OnEnable();
    void OnDisable();
    void OnHover(bool isOver);
    void OnPress(bool isPressed);
    void OnSelect(bool isSelected);
    static void DefineClass(ro2ded::ClassBuilder<UIButtonRotation>& c);

private:
    DazazEngine::Quaternion Turned(DazazEngine::Vector3 euler);
    void TweenTo(DazazEngine::Quaternion rotation);
};
