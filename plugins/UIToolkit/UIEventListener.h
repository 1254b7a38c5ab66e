/*
 * Declares a component with one delegate slot per kind of input notification and one handler
 * method that feeds each slot. Callers obtain the component through Get, assign the slots they
 * care about and leave the others null. The slot's delegate type fixes what its callback receives
 * after the object itself.
 */
#pragma once

#include <cstdint>

#include "managed/engine/Component.h"
#include "managed/engine/ValueTypes.h"
#include "platform/ro2ded/System/Delegate.h"

// Turns the event camera's notifications on its object into plain callbacks,
// so code can react to a widget without writing a component.
struct UIEventListener : DazazEngine::MonoBehaviour
{
    // Lets the delegate macro and the method declarations below use the short name without a
    // using-directive in a header.
    typedef DazazEngine::GameObject GameObject;

// Declares a delegate type whose first parameter is the object, followed by the listed ones.
// __VA_OPT__ adds the comma only if there are more: VoidDelegate becomes void(GameObject*),
// BoolDelegate becomes void(GameObject*, bool). The closing semicolon comes from the place of use.
#define UI_LISTENER_DELEGATE(Name, ...)                                                                                \
    struct Name : ro2ded::DelegateType<Name, void(GameObject * __VA_OPT__(, ) __VA_ARGS__)>                            \
    {                                                                                                                  \
        static void DefineClass(ro2ded::ClassBuilder<Name>& c);                                                        \
    }
    UI_LISTENER_DELEGATE(VoidDelegate);
    UI_LISTENER_DELEGATE(BoolDelegate, bool);
    UI_LISTENER_DELEGATE(FloatDelegate, float);
    UI_LISTENER_DELEGATE(VectorDelegate, DazazEngine::Vector2);
    UI_LISTENER_DELEGATE(ObjectDelegate, GameObject*);
    UI_LISTENER_DELEGATE(KeyCodeDelegate, int32_t);
#undef UI_LISTENER_DELEGATE

    // Free for the listener's user: the handlers neither read it nor pass it on, and Clear does
    // not reset it.
    System::Object* parameter = nullptr;
    // Null means nobody listens. The delegate types are registered as multicast delegates, but a
    // plain assignment to a slot still replaces its previous content.
    VoidDelegate* onSubmit = nullptr;
    VoidDelegate* onClick = nullptr;
    VoidDelegate* onDoubleClick = nullptr;
    BoolDelegate* onHover = nullptr;
    BoolDelegate* onPress = nullptr;
    BoolDelegate* onSelect = nullptr;
    FloatDelegate* onScroll = nullptr;
    VoidDelegate* onDragStart = nullptr;
    VectorDelegate* onDrag = nullptr;
    VoidDelegate* onDragOver = nullptr;
    VoidDelegate* onDragOut = nullptr;
    VoidDelegate* onDragEnd = nullptr;
    ObjectDelegate* onDrop = nullptr;
    KeyCodeDelegate* onKey = nullptr;
    BoolDelegate* onTooltip = nullptr;

    static UIEventListener* Get(GameObject* go);
    void Clear();

    // An enabled 3D collider, else an enabled 2D collider, on this object.
    bool HasEnabledCollider();

    // Each handler has the name of its slot with a capital O, and that name is also what it is
    // registered under.
    void OnSubmit();
    void OnClick();
    void OnDoubleClick();
    void OnHover(bool isOver);
    void OnPress(bool isPressed);
    void OnSelect(bool selected);
    void OnScroll(float delta);
    void OnDragStart();
    void OnDrag(DazazEngine::Vector2 delta);
    void OnDragOver();
    void OnDragOut();
    void OnDragEnd();
    void OnDrop(GameObject* dropped);
    void OnKey(int32_t key);
    void OnTooltip(bool show);

    static void DefineClass(ro2ded::ClassBuilder<UIEventListener>& c);
};
