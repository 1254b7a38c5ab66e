/*
 * Declares two components that react to input notifications without code of their own on the
 * object: one runs lists of event delegates, the other passes notifications on to a target. In the
 * trigger the handlers choose a list and Run executes it, with one static pointer shared by all
 * triggers. In the forwarder each kind of notification has its own switch and all of them go
 * through Forward.
 */
#pragma once

#include "managed/engine/Component.h"
#include "managed/engine/ValueTypes.h"
#include "plugins/UIToolkit/EventDelegate.h"

// Runs an event list per event-camera notification of its object, so that
// callbacks attach without code on the object. A list that is running
// blocks every trigger's notifications.
struct UIEventTrigger : DazazEngine::MonoBehaviour
{
    // Every list is created together with the trigger, and Run and OnDestroy rely on that:
    // OnDestroy calls Clear on each without a null test. Setting one of these fields to null
    // breaks it.
    EventDelegate::List* onHoverOver = ro2ded::New<EventDelegate::List>();
    EventDelegate::List* onHoverOut = ro2ded::New<EventDelegate::List>();
    EventDelegate::List* onPress = ro2ded::New<EventDelegate::List>();
    EventDelegate::List* onRelease = ro2ded::New<EventDelegate::List>();
    EventDelegate::List* onSelect = ro2ded::New<EventDelegate::List>();
    EventDelegate::List* onDeselect = ro2ded::New<EventDelegate::List>();
    EventDelegate::List* onClick = ro2ded::New<EventDelegate::List>();
    EventDelegate::List* onDoubleClick = ro2ded::New<EventDelegate::List>();
    EventDelegate::List* onDragStart = ro2ded::New<EventDelegate::List>();
    EventDelegate::List* onDragEnd = ro2ded::New<EventDelegate::List>();
    EventDelegate::List* onDragOver = ro2ded::New<EventDelegate::List>();
    EventDelegate::List* onDragOut = ro2ded::New<EventDelegate::List>();
    EventDelegate::List* onDrag = ro2ded::New<EventDelegate::List>();

    // The trigger whose list is running.
    static inline UIEventTrigger* current = nullptr;

    // The handlers consult it through Run, except those for drag start, drag and drag end.
    bool get_isColliderEnabled();
    void OnHover(bool isOver);
    void OnPress(bool pressed);
    void OnSelect(bool selected);
    void OnClick();
    void OnDoubleClick();
    void OnDragStart();
    void OnDragEnd();
    void OnDragOver();
    void OnDragOut();
    // The delta has to be in the signature to match the notification, although the list does not
    // receive it.
    void OnDrag(DazazEngine::Vector2 delta);
    void OnDestroy();

    static void DefineClass(ro2ded::ClassBuilder<UIEventTrigger>& c);

private:
    // needsCollider is false for the notifications that must survive losing the collider in
    // mid-drag, and true for the others.
    void Run(EventDelegate::List* list, bool needsCollider);
};

// Re-sends chosen notifications to another object.
struct UIForwardEvents : DazazEngine::MonoBehaviour
{
    // May stay null, in which case the component does nothing whatever the flags say.
    DazazEngine::GameObject* target = nullptr;
    // All switches start off, so a newly added forwarder sends nothing until at least one is set
    // along with a target.
    bool forwardHover = false;
    bool forwardPress = false;
    bool forwardClick = false;
    bool forwardDoubleClick = false;
    bool forwardSelect = false;
    bool forwardDrag = false;
    bool forwardDrop = false;
    bool forwardSubmit = false;
    bool forwardScroll = false;

    void OnHover(bool isOver);
    void OnPress(bool pressed);
    void OnClick();
    void OnDoubleClick();
    void OnSelect(bool selected);
    void OnDrag(DazazEngine::Vector2 delta);
    void OnDrop(DazazEngine::GameObject* go);
    void OnSubmit();
    void OnScroll(float delta);

    static void DefineClass(ro2ded::ClassBuilder<UIForwardEvents>& c);

private:
    // argument is null for messages without data, and a boxed value or an object for the others.
    void Forward(bool on, const char* message, System::Object* argument);
};
