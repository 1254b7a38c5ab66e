/*
 * Receives an object's input notifications by method name and passes each to the delegate stored
 * in the matching slot, with the object itself as first argument. Most handlers first ask
 * HasEnabledCollider, so a widget whose collider is switched off falls silent without its
 * callbacks being removed; drag start, drag and drag end skip that test. Get supplies the one
 * listener users share on an object, and Clear empties its slots. The registration at the end ties
 * the handlers, slots and nested delegate types to the names they are looked up by.
 */
#include "plugins/UIToolkit/UIEventListener.h"

#include "managed/engine/Physics.h"
#include "managed/engine/PhysicsComponents.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/System/Type.h"
#include "plugins/UIToolkit/UIToolkitConstants.h"

using DazazEngine::GameObject;

// Returns the listener already on the object or adds one, so repeated calls for the same object
// give the same listener. Callers therefore share its slots: assigning to onClick replaces what an
// earlier caller stored there.
UIEventListener* UIEventListener::Get(GameObject* go)
{
    // Must come first, since the next line already calls through go.
    ro2ded::NullCheck(go);
    UIEventListener* listener = go->GetComponent<UIEventListener>();
    // The lookup result goes through the engine's own object test rather than a plain pointer
    // comparison, and a failed test leads to a new component.
    if (!DazazEngine::Object::ObjectToBool(listener))
        listener = go->AddComponent<UIEventListener>();
    return listener;
}

// Drops all fifteen callbacks but leaves parameter as it was, so a caller that reuses the listener
// has to reset that itself.
void UIEventListener::Clear()
{
    // The chains are split by delegate type, because the value passed along a chain has the type
    // of the slot to its right: a VoidDelegate pointer could not be assigned to onHover, which
    // holds a BoolDelegate. A new slot needs its own line here or a place in the chain of its
    // type.
    onSubmit = onClick = onDoubleClick = onDragStart = onDragOver = onDragOut = onDragEnd = nullptr;
    onHover = onPress = onSelect = onTooltip = nullptr;
    onScroll = nullptr;
    onDrag = nullptr;
    onDrop = nullptr;
    onKey = nullptr;
}

bool UIEventListener::HasEnabledCollider()
{
    GameObject* go = get_gameObject();
    // A 3D collider settles the answer by itself: if it is disabled the result is false, even when
    // an enabled 2D collider sits on the same object.
    if (auto* collider = go->GetComponent<DazazEngine::Collider>(); DazazEngine::Object::ObjectToBool(collider))
        return collider->get_enabled();
    // Reached only when the object has no 3D collider.
    if (auto* collider = go->GetComponent<DazazEngine::Collider2D>(); DazazEngine::Object::ObjectToBool(collider))
        return collider->get_enabled();
    return false;
}

void UIEventListener::OnSubmit()
{
    // An empty slot is a normal state, so the null test guards every Invoke in this class. The
    // collider is looked up on each notification, which lets enabling or disabling it take effect
    // at once.
    if (HasEnabledCollider() && onSubmit != nullptr)
        onSubmit->Invoke(get_gameObject());
}
void UIEventListener::OnClick()
{
    if (HasEnabledCollider() && onClick != nullptr)
        onClick->Invoke(get_gameObject());
}
void UIEventListener::OnDoubleClick()
{
    if (HasEnabledCollider() && onDoubleClick != nullptr)
        onDoubleClick->Invoke(get_gameObject());
}
void UIEventListener::OnHover(bool isOver)
{
    // The same slot serves entering and leaving, told apart by the flag. Each notification is
    // tested on its own, so if the collider is disabled between the two, the callback sees true
    // without a later false.
    if (HasEnabledCollider() && onHover != nullptr)
        onHover->Invoke(get_gameObject(), isOver);
}
void UIEventListener::OnPress(bool isPressed)
{
    // As with hover, a release that arrives while the collider is disabled is not passed on.
    if (HasEnabledCollider() && onPress != nullptr)
        onPress->Invoke(get_gameObject(), isPressed);
}
void UIEventListener::OnSelect(bool selected)
{
    if (HasEnabledCollider() && onSelect != nullptr)
        onSelect->Invoke(get_gameObject(), selected);
}
void UIEventListener::OnScroll(float delta)
{
    if (HasEnabledCollider() && onScroll != nullptr)
        onScroll->Invoke(get_gameObject(), delta);
}
// Drags keep reaching their callbacks when the collider goes away mid-drag.
void UIEventListener::OnDragStart()
{
    // No collider test here, nor in OnDrag and OnDragEnd, so a drag that has started can also be
    // finished by its callbacks.
    if (onDragStart != nullptr)
        onDragStart->Invoke(get_gameObject());
}
void UIEventListener::OnDrag(DazazEngine::Vector2 delta)
{
    if (onDrag != nullptr)
        onDrag->Invoke(get_gameObject(), delta);
}
void UIEventListener::OnDragOver()
{
    // Unlike the three drag handlers above and below, being dragged over or out depends on the
    // collider, as these report on this object as a target.
    if (HasEnabledCollider() && onDragOver != nullptr)
        onDragOver->Invoke(get_gameObject());
}
void UIEventListener::OnDragOut()
{
    if (HasEnabledCollider() && onDragOut != nullptr)
        onDragOut->Invoke(get_gameObject());
}
void UIEventListener::OnDragEnd()
{
    if (onDragEnd != nullptr)
        onDragEnd->Invoke(get_gameObject());
}
void UIEventListener::OnDrop(GameObject* dropped)
{
    // The first argument is the object that received the drop and the second is the one that was
    // dropped.
    if (HasEnabledCollider() && onDrop != nullptr)
        onDrop->Invoke(get_gameObject(), dropped);
}
void UIEventListener::OnKey(int32_t key)
{
    if (HasEnabledCollider() && onKey != nullptr)
        onKey->Invoke(get_gameObject(), key);
}
void UIEventListener::OnTooltip(bool show)
{
    if (HasEnabledCollider() && onTooltip != nullptr)
        onTooltip->Invoke(get_gameObject(), show);
}

// Writes the DefineClass body of one nested delegate type. #Name turns the macro argument into the
// registered name, so the C++ type and its registered name cannot drift apart.
#define UI_LISTENER_DELEGATE_CLASS(Name)                                                                               \
    void UIEventListener::Name::DefineClass(ro2ded::ClassBuilder<Name>& c)                                             \
    {                                                                                                                  \
        c.NestedIn<UIEventListener>(#Name).Parent<System::MulticastDelegate>().Sealed();                               \
        c.AddFlags(ro2ded::kClassDelegate);                                                                            \
        c.Method("Invoke", &Name::Invoke);                                                                             \
    }
// One line for each type declared with UI_LISTENER_DELEGATE in the header; a type added there
// needs a line here, or its DefineClass stays without a definition.
UI_LISTENER_DELEGATE_CLASS(VoidDelegate)
UI_LISTENER_DELEGATE_CLASS(BoolDelegate)
UI_LISTENER_DELEGATE_CLASS(FloatDelegate)
UI_LISTENER_DELEGATE_CLASS(VectorDelegate)
UI_LISTENER_DELEGATE_CLASS(ObjectDelegate)
UI_LISTENER_DELEGATE_CLASS(KeyCodeDelegate)
#undef UI_LISTENER_DELEGATE_CLASS

void UIEventListener::DefineClass(ro2ded::ClassBuilder<UIEventListener>& c)
{
    // Names and member pointers are paired by hand, so renaming a handler or slot means checking
    // its string as well. HasEnabledCollider is not registered.
    c.Name(uitoolkit::kAssembly, "", "UIEventListener")
        .Parent<DazazEngine::MonoBehaviour>()
        .Field("parameter", &UIEventListener::parameter)
        .Field("onSubmit", &UIEventListener::onSubmit)
        .Field("onClick", &UIEventListener::onClick)
        .Field("onDoubleClick", &UIEventListener::onDoubleClick)
        .Field("onHover", &UIEventListener::onHover)
        .Field("onPress", &UIEventListener::onPress)
        .Field("onSelect", &UIEventListener::onSelect)
        .Field("onScroll", &UIEventListener::onScroll)
        .Field("onDragStart", &UIEventListener::onDragStart)
        .Field("onDrag", &UIEventListener::onDrag)
        .Field("onDragOver", &UIEventListener::onDragOver)
        .Field("onDragOut", &UIEventListener::onDragOut)
        .Field("onDragEnd", &UIEventListener::onDragEnd)
        .Field("onDrop", &UIEventListener::onDrop)
        .Field("onKey", &UIEventListener::onKey)
        .Field("onTooltip", &UIEventListener::onTooltip)
        .Method("Get", &UIEventListener::Get)
        .Method("Clear", &UIEventListener::Clear)
        .Method("OnSubmit", &UIEventListener::OnSubmit)
        .Method("OnClick", &UIEventListener::OnClick)
        .Method("OnDoubleClick", &UIEventListener::OnDoubleClick)
        .Method("OnHover", &UIEventListener::OnHover)
        .Method("OnPress", &UIEventListener::OnPress)
        .Method("OnSelect", &UIEventListener::OnSelect)
        .Method("OnScroll", &UIEventListener::OnScroll)
        .Method("OnDragStart", &UIEventListener::OnDragStart)
        .Method("OnDrag", &UIEventListener::OnDrag)
        .Method("OnDragOver", &UIEventListener::OnDragOver)
        .Method("OnDragOut", &UIEventListener::OnDragOut)
        .Method("OnDragEnd", &UIEventListener::OnDragEnd)
        .Method("OnDrop", &UIEventListener::OnDrop)
        .Method("OnKey", &UIEventListener::OnKey)
        .Method("OnTooltip", &UIEventListener::OnTooltip);
}
