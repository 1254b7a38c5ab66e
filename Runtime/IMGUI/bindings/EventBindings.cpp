// The native side of "DazazEngine.Event": each managed event owns one native
// event record through its first field; the two static calls drain the GUI
// event queue.

#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/Input/GUIEventManager.h"
#include "Runtime/Input/NativeEvent.h"
#include "Runtime/core/memory/MemorySystem.h"
#include "Runtime/core/object/InternalCallRegistration.h"
#include "Runtime/scripting/ScriptingExceptions.h"
#include "Runtime/scripting/ScriptingMarshalling.h"
#include "managed/engine/Event.h"

namespace EventBindingsDetail
{
// Returns a reference to the managed field itself, viewed as a native pointer, so that Init can
// fill it and Cleanup can clear it.
NativeEvent*& Slot(ScriptingObjectPtr self)
{
    return *reinterpret_cast<NativeEvent**>(&static_cast<DazazEngine::Event*>(self)->m_Ptr.m_value);
}
// The display whose current event the record is, or -1.
int BoundDisplayOf(const NativeEvent* record)
{
    // Compares addresses, not content. Callers rule out null first, because a null record would
    // match the first display that has nothing bound.
    for (int display = 0; display < GUIDisplayState::kDisplayCount; ++display)
        if (GetGUIDisplayState(display).boundEvent == record)
            return display;
    return -1;
}
// A record made current is its display's current event: the GUI code and
// the managed event must see the same one.
NativeEvent& EventOf(ScriptingObjectPtr self)
{
    // The code below dereferences the slot, so it relies on the raise not returning.
    if (self == nullptr || Slot(self) == nullptr)
        RaiseNullException("GetRef");
    const int display = BoundDisplayOf(Slot(self));
    // While a record is bound its own content is stale: reads and writes both go to the display's
    // event until Unbind copies that back.
    return display >= 0 ? GetGUIDisplayState(display).event : *Slot(self);
}
// Gives a bound record its content back and unbinds it.
void Unbind(NativeEvent* record)
{
    const int display = BoundDisplayOf(record);
    if (display < 0)
        return;
    // Changes made while bound went to the state's event, so this copy is what carries them into
    // the record.
    GUIDisplayState& state = GetGUIDisplayState(display);
    *record = state.event;
    state.boundEvent = nullptr;
}

void Init(ScriptingObjectPtr self, int displayIndex)
{
    Slot(self) = NewWithLabel<NativeEvent>(kMemEditorGui, displayIndex);
}
void InitCopy(ScriptingObjectPtr self, ScriptingObjectPtr other)
{
    if (other == nullptr || Slot(other) == nullptr)
        RaiseNullException("GetRef");
    // Copies through EventOf, so a bound source gives its current content and not the stale
    // record. The new record itself starts unbound.
    Slot(self) = NewWithLabel<NativeEvent>(kMemEditorGui, EventOf(other));
}
// The pointer is cleared so that a second clean-up (the finalizer after an
// explicit one) frees nothing twice.
void Cleanup(ScriptingObjectPtr self)
{
    if (self == nullptr || Slot(self) == nullptr)
        return;
    // Unbinds without copying the content back, since the record is about to go. Left in place,
    // the pointer would dangle, and a later record allocated at the same address would pass for
    // the bound one.
    if (const int display = BoundDisplayOf(Slot(self)); display >= 0)
        GetGUIDisplayState(display).boundEvent = nullptr;
    DeleteWithLabel(Slot(self), kMemEditorGui);
    Slot(self) = nullptr;
}

int GetRawType(ScriptingObjectPtr self)
{
    // The stored type as it is, without the filtering that GetType applies.
    return int(EventOf(self).type);
}
int GetType(ScriptingObjectPtr self)
{
    const NativeEvent& event = EventOf(self);
    // The display state is chosen by the event's own displayIndex, not by the display the record
    // is bound to.
    return GetFilteredEventType(GetGUIDisplayState(event.displayIndex), event);
}
void SetType(ScriptingObjectPtr self, int type)
{
    EventOf(self).type = type;
}
int GetTypeForControlOf(ScriptingObjectPtr self, int controlID)
{
    const NativeEvent& event = EventOf(self);
    return GetTypeForControl(GetGUIDisplayState(event.displayIndex), event, controlID);
}
void SetMousePosition(ScriptingObjectPtr self, const Vector2f* value)
{
    EventOf(self).mousePosition = *value;
}
void GetMousePosition(ScriptingObjectPtr self, Vector2f* value)
{
    *value = EventOf(self).mousePosition;
}
void SetMouseDelta(ScriptingObjectPtr self, const Vector2f* value)
{
    EventOf(self).delta = *value;
}
void GetMouseDelta(ScriptingObjectPtr self, Vector2f* value)
{
    *value = EventOf(self).delta;
}
int GetButton(ScriptingObjectPtr self)
{
    return EventOf(self).button;
}
void SetButton(ScriptingObjectPtr self, int value)
{
    EventOf(self).button = value;
}
int GetModifiers(ScriptingObjectPtr self)
{
    return EventOf(self).modifiers;
}
void SetModifiers(ScriptingObjectPtr self, int value)
{
    EventOf(self).modifiers = value;
}
float GetPressure(ScriptingObjectPtr self)
{
    return EventOf(self).pressure;
}
void SetPressure(ScriptingObjectPtr self, float value)
{
    EventOf(self).pressure = value;
}
int GetClickCount(ScriptingObjectPtr self)
{
    return EventOf(self).clickCount;
}
void SetClickCount(ScriptingObjectPtr self, int value)
{
    EventOf(self).clickCount = value;
}
char16_t GetCharacter(ScriptingObjectPtr self)
{
    return char16_t(EventOf(self).character);
}
void SetCharacter(ScriptingObjectPtr self, char16_t value)
{
    EventOf(self).character = UInt16(value);
}
int GetKeyCode(ScriptingObjectPtr self)
{
    return EventOf(self).keyCode;
}
// Key codes live in 16 bits.
void SetKeyCode(ScriptingObjectPtr self, int value)
{
    // Only the low 16 bits are kept: 65537 (0x10001) is stored as 1.
    EventOf(self).keyCode = UInt16(value);
}
int GetDisplayIndex(ScriptingObjectPtr self)
{
    return EventOf(self).displayIndex;
}
void SetDisplayIndex(ScriptingObjectPtr self, int value)
{
    // Does not move a bound record to another display: binding goes by the record's address, and
    // SetNativeEvent reads the index only when it binds.
    EventOf(self).displayIndex = value;
}
ScriptingStringPtr GetCommandName(ScriptingObjectPtr self)
{
    return NewScriptingString(EventOf(self).GetCommandName());
}
// Command names come only from engine events and their copies.
void SetCommandName(ScriptingObjectPtr self, ScriptingStringPtr)
{
    // Called only for its check: a missing record still raises, while the given name is ignored.
    EventOf(self);
}
void Use(ScriptingObjectPtr self)
{
    // On a bound event this marks the display state's event, the one whose type
    // InvokeScriptGUIMethod tests after the script has run.
    EventOf(self).type = NativeEvent::kUsed;
}
// The record becomes its display's current event: the state works on its
// content until another record is bound or the record is cleaned up (the
// state keeps its own copy, so the managed record may go first).
void SetNativeEvent(NativeEvent* record)
{
    if (record == nullptr)
        return;
    // A record that is already bound first gets its changes back; otherwise the copy below would
    // put its stale content over them. It also keeps a record bound to one display at most.
    Unbind(record);
    // Read after Unbind, because a display index set while the record was bound reaches it only
    // there.
    GUIDisplayState& state = GetGUIDisplayState(record->displayIndex);
    // The display's previous record takes its content back before the state's event is
    // overwritten.
    if (state.boundEvent != nullptr)
        Unbind(state.boundEvent);
    state.event = *record;
    state.boundEvent = record;
}
bool PopEvent(ScriptingObjectPtr self)
{
    // Resolved before the queue is looked at, so a missing record raises even when there is no
    // queue. For a bound event the popped content lands in the display's state.
    NativeEvent& event = EventOf(self);
    GUIEventManager* queue = GetGUIEventManager();
    return queue != nullptr && queue->PopEvent(event);
}
int GetEventCount()
{
    GUIEventManager* queue = GetGUIEventManager();
    // Without an event manager the queue counts as empty, in line with PopEvent answering false.
    return queue != nullptr ? int(queue->GetEventCount()) : 0;
}

// Pairs each managed method name with its native function. Internal_SetNativeEvent gets the bare
// record pointer and GetEventCount gets nothing; the other calls get the managed event first.
const ScriptingInternalCall kEventCalls[] = {
    {"DazazEngine.Event::Init", &Init},
    {"DazazEngine.Event::InitCopy", &InitCopy},
    {"DazazEngine.Event::Cleanup", &Cleanup},
    {"DazazEngine.Event::get_rawType", &GetRawType},
    {"DazazEngine.Event::get_type", &GetType},
    {"DazazEngine.Event::set_type", &SetType},
    {"DazazEngine.Event::GetTypeForControl", &GetTypeForControlOf},
    {"DazazEngine.Event::INTERNAL_CALL_Internal_SetMousePosition", &SetMousePosition},
    {"DazazEngine.Event::Internal_GetMousePosition", &GetMousePosition},
    {"DazazEngine.Event::INTERNAL_CALL_Internal_SetMouseDelta", &SetMouseDelta},
    {"DazazEngine.Event::Internal_GetMouseDelta", &GetMouseDelta},
    {"DazazEngine.Event::get_button", &GetButton},
    {"DazazEngine.Event::set_button", &SetButton},
    {"DazazEngine.Event::get_modifiers", &GetModifiers},
    {"DazazEngine.Event::set_modifiers", &SetModifiers},
    {"DazazEngine.Event::get_pressure", &GetPressure},
    {"DazazEngine.Event::set_pressure", &SetPressure},
    {"DazazEngine.Event::get_clickCount", &GetClickCount},
    {"DazazEngine.Event::set_clickCount", &SetClickCount},
    {"DazazEngine.Event::get_character", &GetCharacter},
    {"DazazEngine.Event::set_character", &SetCharacter},
    {"DazazEngine.Event::get_keyCode", &GetKeyCode},
    {"DazazEngine.Event::set_keyCode", &SetKeyCode},
    {"DazazEngine.Event::get_displayIndex", &GetDisplayIndex},
    {"DazazEngine.Event::set_displayIndex", &SetDisplayIndex},
    {"DazazEngine.Event::get_commandName", &GetCommandName},
    {"DazazEngine.Event::set_commandName", &SetCommandName},
    {"DazazEngine.Event::Internal_SetNativeEvent", &SetNativeEvent},
    {"DazazEngine.Event::Internal_Use", &Use},
    {"DazazEngine.Event::PopEvent", &PopEvent},
    {"DazazEngine.Event::GetEventCount", &GetEventCount},
};
const InternalCallGroup kEventGroup("DazazEngine.Event", kEventCalls);
} // namespace EventBindingsDetail
