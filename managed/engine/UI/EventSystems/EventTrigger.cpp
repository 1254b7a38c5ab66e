/*
 * Turns each UI event that reaches an EventTrigger into calls on the callbacks configured for it.
 * Each handler method passes its own event id to Execute, which walks the entry list and invokes
 * the matching callbacks. The rest registers the enum, the nested types and the component, using
 * the shared event list to implement each handler interface and bind its slot to the method here.
 */
#include "managed/engine/UI/EventSystems/EventTrigger.h"

#include "managed/engine/AttributeHelperEngine.h"
#include "managed/engine/EngineAttributes.h"
#include "managed/engine/SerializationAttributes.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/System/Collections/Generic/List.h"
#include "platform/ro2ded/System/String.h"

namespace DazazEngine::EventSystems
{
// Ties each enumerator to its name by hand; a value added to the enum has no registered name until
// it gets a line here.
void DefineClass(ro2ded::ClassBuilder<EventTriggerType>& c)
{
    c.Name(DAZAZ_UI_ASSEMBLY, DAZAZ_EVENT_NAMESPACE, "EventTriggerType")
        .Value("PointerEnter", EventTriggerType::PointerEnter)
        .Value("PointerExit", EventTriggerType::PointerExit)
        .Value("PointerDown", EventTriggerType::PointerDown)
        .Value("PointerUp", EventTriggerType::PointerUp)
        .Value("PointerClick", EventTriggerType::PointerClick)
        .Value("Drag", EventTriggerType::Drag)
        .Value("Drop", EventTriggerType::Drop)
        .Value("Scroll", EventTriggerType::Scroll)
        .Value("UpdateSelected", EventTriggerType::UpdateSelected)
        .Value("Select", EventTriggerType::Select)
        .Value("Deselect", EventTriggerType::Deselect)
        .Value("Move", EventTriggerType::Move)
        .Value("InitializePotentialDrag", EventTriggerType::InitializePotentialDrag)
        .Value("BeginDrag", EventTriggerType::BeginDrag)
        .Value("EndDrag", EventTriggerType::EndDrag)
        .Value("Submit", EventTriggerType::Submit)
        .Value("Cancel", EventTriggerType::Cancel);
}

// Does not return null: the list is created on first use, and again if set_triggers stored null.
// The caller gets the trigger's own list, so entries added to it take effect directly.
EventTrigger::EntryList* EventTrigger::get_triggers()
{
    if (m_Delegates == nullptr)
        m_Delegates = ro2ded::New<EntryList>();
    return m_Delegates;
}

// Invokes the callback of every entry whose id matches, in list order, so two Drag entries both
// fire for one drag event. No match is not an error.
void EventTrigger::Execute(EventTriggerType id, BaseEventData* eventData)
{
    // Going through the accessor means a trigger that never had entries gets an empty list instead
    // of a null pointer.
    EntryList* triggers = get_triggers();
    // Entries added by a callback wait for the next event.
    const int32_t count = triggers->get_Count();
    for (int32_t i = 0; i < count; ++i)
    {
        // A null entry fails this check, whereas an entry with a null callback is skipped quietly
        // below.
        Entry* entry = ro2ded::NullCheck(triggers->get_Item(i));
        if (entry->eventID == id && entry->callback != nullptr)
            entry->callback->Invoke(eventData);
    }
}

// The handlers from here on only map an event to its id. The record is passed as its BaseEventData
// base, so a callback that needs pointer details has to cast it back.
void EventTrigger::OnPointerEnter(PointerEventData* eventData)
{
    Execute(EventTriggerType::PointerEnter, eventData);
}
void EventTrigger::OnPointerExit(PointerEventData* eventData)
{
    Execute(EventTriggerType::PointerExit, eventData);
}
void EventTrigger::OnDrag(PointerEventData* eventData)
{
    Execute(EventTriggerType::Drag, eventData);
}
void EventTrigger::OnDrop(PointerEventData* eventData)
{
    Execute(EventTriggerType::Drop, eventData);
}
void EventTrigger::OnPointerDown(PointerEventData* eventData)
{
    Execute(EventTriggerType::PointerDown, eventData);
}
void EventTrigger::OnPointerUp(PointerEventData* eventData)
{
    Execute(EventTriggerType::PointerUp, eventData);
}
void EventTrigger::OnPointerClick(PointerEventData* eventData)
{
    Execute(EventTriggerType::PointerClick, eventData);
}
void EventTrigger::OnSelect(BaseEventData* eventData)
{
    Execute(EventTriggerType::Select, eventData);
}
void EventTrigger::OnDeselect(BaseEventData* eventData)
{
    Execute(EventTriggerType::Deselect, eventData);
}
void EventTrigger::OnScroll(PointerEventData* eventData)
{
    Execute(EventTriggerType::Scroll, eventData);
}
// Move events carry an AxisEventData, so the cast back differs from the one for pointer events.
void EventTrigger::OnMove(AxisEventData* eventData)
{
    Execute(EventTriggerType::Move, eventData);
}
void EventTrigger::OnUpdateSelected(BaseEventData* eventData)
{
    Execute(EventTriggerType::UpdateSelected, eventData);
}
void EventTrigger::OnInitializePotentialDrag(PointerEventData* eventData)
{
    Execute(EventTriggerType::InitializePotentialDrag, eventData);
}
void EventTrigger::OnBeginDrag(PointerEventData* eventData)
{
    Execute(EventTriggerType::BeginDrag, eventData);
}
void EventTrigger::OnEndDrag(PointerEventData* eventData)
{
    Execute(EventTriggerType::EndDrag, eventData);
}
void EventTrigger::OnSubmit(BaseEventData* eventData)
{
    Execute(EventTriggerType::Submit, eventData);
}
void EventTrigger::OnCancel(BaseEventData* eventData)
{
    Execute(EventTriggerType::Cancel, eventData);
}

// Gives the generic one-argument event a concrete, serializable class of its own, used as the type
// of an entry's callback. The parameterless constructor is registered so that instances can be
// created without arguments.
void EventTrigger::TriggerEvent::DefineClass(ro2ded::ClassBuilder<TriggerEvent>& c)
{
    c.NestedIn<EventTrigger>("TriggerEvent")
        .Parent<Events::DazazEvent1<BaseEventData*>>()
        .Serializable()
        .Constructor<>();
}

// Both fields are registered without the private flag, unlike m_Delegates below, so they need no
// SerializeField attribute.
void EventTrigger::Entry::DefineClass(ro2ded::ClassBuilder<Entry>& c)
{
    c.NestedIn<EventTrigger>("Entry")
        .Serializable()
        .Field("eventID", &Entry::eventID)
        .Field("callback", &Entry::callback);
}

// Declares the handler interfaces first, then binds their slots. The former name "delegates" lets
// data saved under that name still load into m_Delegates.
void EventTrigger::DefineClass(ro2ded::ClassBuilder<EventTrigger>& c)
{
    c.Name(DAZAZ_UI_ASSEMBLY, DAZAZ_EVENT_NAMESPACE, "EventTrigger")
        .Parent<MonoBehaviour>()
        .Attribute<ComponentMenuAttribute>(
            []() -> Ro2DedObject*
            { return ro2ded::New<ComponentMenuAttribute>(System::String::New("Event/Event Trigger")); });
// Expands to one Implements call per event row, such as c.Implements<IDropHandler>() for OnDrop.
#define DAZAZ_IMPLEMENT_TRIGGER_HANDLER(Accessor, Handler, Operation, Record) c.Implements<Handler>();
    DAZAZ_UI_EVENT_KINDS(DAZAZ_IMPLEMENT_TRIGGER_HANDLER)
#undef DAZAZ_IMPLEMENT_TRIGGER_HANDLER
    c.Field("m_Delegates", &EventTrigger::m_Delegates, ro2ded::kFieldPrivate)
        .MemberAttribute<SerializeField>()
        .MemberAttribute<Serialization::FormerlySerializedAsAttribute>(&Serialization::FormerName<"delegates">)
        .Method("get_triggers", &EventTrigger::get_triggers)
        .Method("set_triggers", &EventTrigger::set_triggers)
        .Method("Execute", &EventTrigger::Execute);
// Each row registers the method under its operation name and binds it to the interface slot. For
// OnDrag that gives Method("OnDrag", ...) and an override of IDragHandler::OnDragSlot, so a drag
// call made through the interface lands in EventTrigger::OnDrag.
#define DAZAZ_OVERRIDE_TRIGGER_HANDLER(Accessor, Handler, Operation, Record)                                           \
    c.Method(#Operation, &EventTrigger::Operation).Override(Handler::Operation##Slot, &EventTrigger::Operation);
    DAZAZ_UI_EVENT_KINDS(DAZAZ_OVERRIDE_TRIGGER_HANDLER)
#undef DAZAZ_OVERRIDE_TRIGGER_HANDLER
}
} // namespace DazazEngine::EventSystems
