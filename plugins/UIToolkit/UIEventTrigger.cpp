/*
 * Turns input notifications into configured actions in two ways. UIEventTrigger picks the event
 * list that belongs to a notification and hands it to Run, which applies the collider rule and
 * lets only one trigger run a list at a time through the static current. UIForwardEvents instead
 * sends the notification on to its target under the same method name, if the flag for that kind is
 * set. The two components share no state, and forwarding tests no collider.
 */
#include "plugins/UIToolkit/UIEventTrigger.h"

#include "managed/engine/Physics.h"
#include "managed/engine/PhysicsComponents.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "plugins/UIToolkit/UIToolkitConstants.h"

using DazazEngine::Object;

namespace ui_event_trigger
{
// Passed to SendMessage so that a target without a handler for the message is accepted quietly
// instead of being reported as an error.
constexpr int32_t kDontRequireReceiver = 1;
} // namespace ui_event_trigger

bool UIEventTrigger::get_isColliderEnabled()
{
    DazazEngine::Collider* c = GetComponent<DazazEngine::Collider>();
    // The 3D collider has the first word: when one exists its enabled state is the answer, and the
    // 2D collider is consulted only when there is none. With neither, the result is false.
    if (Object::ObjectToBool(c))
        return c->get_enabled();
    DazazEngine::Collider2D* c2 = GetComponent<DazazEngine::Collider2D>();
    return Object::ObjectToBool(c2) && c2->get_enabled();
}

// Common path of all handlers. A notification that fails either test is dropped, not queued, so it
// does not run later.
void UIEventTrigger::Run(EventDelegate::List* list, bool needsCollider)
{
    // current is static, so this also stops other triggers: if a callback in one trigger's onClick
    // list causes OnHover on a second trigger, that hover is lost. The test has to stay ahead of
    // scope, whose destructor would otherwise clear current while the outer list is still running.
    if (current != nullptr)
        return;
    // Tested once before the list starts; a callback that disables the collider does not stop the
    // rest of its own list through this check.
    if (needsCollider && !get_isColliderEnabled())
        return;
    // Cleared however the list ends, so one failing callback cannot block
    // every later notification.
    struct Scope
    {
        explicit Scope(UIEventTrigger* t) { current = t; }
        ~Scope() { current = nullptr; }
    } scope(this);
    // Callbacks can read current to find out which trigger called them; after this call it is null
    // again.
    EventDelegate::Execute(list);
}

void UIEventTrigger::OnHover(bool isOver)
{
    // One notification with a flag is split over two lists, so callbacks for entering and leaving
    // attach separately and need no argument. Press and select work the same way.
    Run(isOver ? onHoverOver : onHoverOut, true);
}
void UIEventTrigger::OnPress(bool pressed)
{
    Run(pressed ? onPress : onRelease, true);
}
void UIEventTrigger::OnSelect(bool selected)
{
    Run(selected ? onSelect : onDeselect, true);
}
void UIEventTrigger::OnClick()
{
    Run(onClick, true);
}
void UIEventTrigger::OnDoubleClick()
{
    Run(onDoubleClick, true);
}
void UIEventTrigger::OnDragStart()
{
    // The drag's start, end and movement pass false, so they run even if the collider has been
    // disabled during the drag.
    Run(onDragStart, false);
}
void UIEventTrigger::OnDragEnd()
{
    Run(onDragEnd, false);
}
void UIEventTrigger::OnDragOver()
{
    // Here this object is what the drag passes over, and a disabled collider silences it.
    Run(onDragOver, true);
}
void UIEventTrigger::OnDragOut()
{
    Run(onDragOut, true);
}
// The delta is left unnamed because event lists run without it; a callback learns that a drag
// moved, but not how far.
void UIEventTrigger::OnDrag(DazazEngine::Vector2)
{
    Run(onDrag, false);
}

// Empties the lists instead of setting them to null, which drops their entries while leaving the
// list objects usable. A list added to the class has to be added here too.
void UIEventTrigger::OnDestroy()
{
    onHoverOver->Clear();
    onHoverOut->Clear();
    onPress->Clear();
    onRelease->Clear();
    onSelect->Clear();
    onDeselect->Clear();
    onClick->Clear();
    onDoubleClick->Clear();
    onDragStart->Clear();
    onDragEnd->Clear();
    onDragOver->Clear();
    onDragOut->Clear();
    onDrag->Clear();
}

void UIEventTrigger::DefineClass(ro2ded::ClassBuilder<UIEventTrigger>& c)
{
    // current is registered as a static field, so it is reachable by name like the lists. The
    // private Run is not registered.
    c.Name(uitoolkit::kAssembly, "", "UIEventTrigger")
        .Parent<DazazEngine::MonoBehaviour>()
        .Field("onHoverOver", &UIEventTrigger::onHoverOver)
        .Field("onHoverOut", &UIEventTrigger::onHoverOut)
        .Field("onPress", &UIEventTrigger::onPress)
        .Field("onRelease", &UIEventTrigger::onRelease)
        .Field("onSelect", &UIEventTrigger::onSelect)
        .Field("onDeselect", &UIEventTrigger::onDeselect)
        .Field("onClick", &UIEventTrigger::onClick)
        .Field("onDoubleClick", &UIEventTrigger::onDoubleClick)
        .Field("onDragStart", &UIEventTrigger::onDragStart)
        .Field("onDragEnd", &UIEventTrigger::onDragEnd)
        .Field("onDragOver", &UIEventTrigger::onDragOver)
        .Field("onDragOut", &UIEventTrigger::onDragOut)
        .Field("onDrag", &UIEventTrigger::onDrag)
        .StaticField("current", &UIEventTrigger::current)
        .Method("get_isColliderEnabled", &UIEventTrigger::get_isColliderEnabled)
        .Method("OnHover", &UIEventTrigger::OnHover)
        .Method("OnPress", &UIEventTrigger::OnPress)
        .Method("OnSelect", &UIEventTrigger::OnSelect)
        .Method("OnClick", &UIEventTrigger::OnClick)
        .Method("OnDoubleClick", &UIEventTrigger::OnDoubleClick)
        .Method("OnDragStart", &UIEventTrigger::OnDragStart)
        .Method("OnDragEnd", &UIEventTrigger::OnDragEnd)
        .Method("OnDragOver", &UIEventTrigger::OnDragOver)
        .Method("OnDragOut", &UIEventTrigger::OnDragOut)
        .Method("OnDrag", &UIEventTrigger::OnDrag)
        .Method("OnDestroy", &UIEventTrigger::OnDestroy);
}

// --- Forwarding ----------------------------------------------------------------

void UIForwardEvents::Forward(bool on, const char* message, System::Object* argument)
{
    // Nothing is sent when the flag is off or the target is missing. The receiver is found by
    // method name, so the message text must match the handler's name exactly.
    if (on && Object::ObjectToBool(target))
        target->SendMessage(System::String::New(message), argument, ui_event_trigger::kDontRequireReceiver);
}

void UIForwardEvents::OnHover(bool isOver)
{
    // SendMessage takes its argument as an object, so the bool is boxed. The box is made before
    // Forward looks at the flag, hence also when hover forwarding is off.
    Forward(forwardHover, "OnHover", ro2ded::Box(isOver));
}
void UIForwardEvents::OnPress(bool pressed)
{
    Forward(forwardPress, "OnPress", ro2ded::Box(pressed));
}
void UIForwardEvents::OnClick()
{
    // Click, double click and submit carry no data, so the argument is null.
    Forward(forwardClick, "OnClick", nullptr);
}
void UIForwardEvents::OnDoubleClick()
{
    Forward(forwardDoubleClick, "OnDoubleClick", nullptr);
}
void UIForwardEvents::OnSelect(bool selected)
{
    Forward(forwardSelect, "OnSelect", ro2ded::Box(selected));
}
void UIForwardEvents::OnDrag(DazazEngine::Vector2 delta)
{
    Forward(forwardDrag, "OnDrag", ro2ded::Box(delta));
}
void UIForwardEvents::OnDrop(DazazEngine::GameObject* go)
{
    // A GameObject is already an object and goes through without boxing.
    Forward(forwardDrop, "OnDrop", go);
}
void UIForwardEvents::OnSubmit()
{
    Forward(forwardSubmit, "OnSubmit", nullptr);
}
void UIForwardEvents::OnScroll(float delta)
{
    Forward(forwardScroll, "OnScroll", ro2ded::Box(delta));
}

void UIForwardEvents::DefineClass(ro2ded::ClassBuilder<UIForwardEvents>& c)
{
    // Each forward flag pairs with one handler below; supporting a further notification takes a
    // field, a handler and an entry for both.
    c.Name(uitoolkit::kAssembly, "", "UIForwardEvents")
        .Parent<DazazEngine::MonoBehaviour>()
        .Field("target", &UIForwardEvents::target)
        .Field("forwardHover", &UIForwardEvents::forwardHover)
        .Field("forwardPress", &UIForwardEvents::forwardPress)
        .Field("forwardClick", &UIForwardEvents::forwardClick)
        .Field("forwardDoubleClick", &UIForwardEvents::forwardDoubleClick)
        .Field("forwardSelect", &UIForwardEvents::forwardSelect)
        .Field("forwardDrag", &UIForwardEvents::forwardDrag)
        .Field("forwardDrop", &UIForwardEvents::forwardDrop)
        .Field("forwardSubmit", &UIForwardEvents::forwardSubmit)
        .Field("forwardScroll", &UIForwardEvents::forwardScroll)
        .Method("OnHover", &UIForwardEvents::OnHover)
        .Method("OnPress", &UIForwardEvents::OnPress)
        .Method("OnClick", &UIForwardEvents::OnClick)
        .Method("OnDoubleClick", &UIForwardEvents::OnDoubleClick)
        .Method("OnSelect", &UIForwardEvents::OnSelect)
        .Method("OnDrag", &UIForwardEvents::OnDrag)
        .Method("OnDrop", &UIForwardEvents::OnDrop)
        .Method("OnSubmit", &UIForwardEvents::OnSubmit)
        .Method("OnScroll", &UIForwardEvents::OnScroll);
}
