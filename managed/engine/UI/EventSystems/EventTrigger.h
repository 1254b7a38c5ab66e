/*
 * Declares the trigger component, its list of entries and the enum that ties an entry to an event.
 * An entry pairs one event id with one callback event, and the handler methods are declared from
 * the shared event list.
 */
#pragma once

#include <cstdint>

#include "managed/engine/Events/GenericEvents.h"
#include "managed/engine/UI/EventSystems/EventInterfaces.h"

namespace DazazEngine::EventSystems
{
// Stored in scene data: the numbers must stay.
enum class EventTriggerType : int32_t
{
    PointerEnter = 0,
    PointerExit = 1,
    PointerDown = 2,
    PointerUp = 3,
    PointerClick = 4,
    // From here the numbers part from the row order of DAZAZ_UI_EVENT_KINDS: Drag is 5, while its
    // row there is at index 7 counting from zero. A row index therefore cannot be cast to this
    // enum.
    Drag = 5,
    Drop = 6,
    Scroll = 7,
    UpdateSelected = 8,
    Select = 9,
    Deselect = 10,
    Move = 11,
    InitializePotentialDrag = 12,
    BeginDrag = 13,
    EndDrag = 14,
    Submit = 15,
    Cancel = 16,
};
void DefineClass(ro2ded::ClassBuilder<EventTriggerType>& c);

// Forwards every kind of UI event to the callbacks authors attached to it.
struct EventTrigger : MonoBehaviour
{
    // Obsolete notice of the deprecated `delegates` member (use `triggers`).
    static constexpr const char* kDelegatesObsolete = "Please use triggers instead (DazazUpgradable) -> triggers";
    struct TriggerEvent : Events::DazazEvent1<BaseEventData*>
    {
        static void DefineClass(ro2ded::ClassBuilder<TriggerEvent>& c);
    };

    struct Entry : System::Object
    {
        EventTriggerType eventID = EventTriggerType::PointerClick;
        // Each new entry gets its own event object, so listeners can be added at once without a
        // null check.
        TriggerEvent* callback = ro2ded::New<TriggerEvent>();

        static void DefineClass(ro2ded::ClassBuilder<Entry>& c);
    };
    typedef System::Collections::Generic::List<Entry*> EntryList;

    // May be null until get_triggers is called, so read it through that accessor.
    EntryList* m_Delegates = nullptr;

    EntryList* get_triggers();
    void set_triggers(EntryList* value) { m_Delegates = value; }
    void Execute(EventTriggerType id, BaseEventData* eventData);

// Only declares the methods; each one still needs a body that passes the right EventTriggerType to
// Execute.
#define DAZAZ_DECLARE_TRIGGER_OPERATION(Accessor, Handler, Operation, Record) void Operation(Record* eventData);
    DAZAZ_UI_EVENT_KINDS(DAZAZ_DECLARE_TRIGGER_OPERATION)
#undef DAZAZ_DECLARE_TRIGGER_OPERATION

    static void DefineClass(ro2ded::ClassBuilder<EventTrigger>& c);
};
} // namespace DazazEngine::EventSystems
