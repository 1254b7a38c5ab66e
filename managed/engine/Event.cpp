/*
 * Exposes native input events to managed scripts. Property accessors forward to internal calls
 * that receive the Event, with enums crossing as int32, and the single modifier flags are masks
 * over one modifiers value. The static master and current events are shared state, and changing
 * the current one also hands its native pointer to the engine. KeyboardEvent builds a key-down
 * event from text by stripping modifier prefixes and then trying a name table, a single character
 * and the KeyCode names in turn. Equality, hashing and text output depend on whether the event is
 * a key or a mouse event.
 */
#include "managed/engine/Event.h"

#include <exception>
#include <iterator>
#include <string_view>

#include "managed/engine/Debug.h"
#include "managed/engine/EngineAssembly.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/InternalCalls.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/System/Array.h"
#include "platform/ro2ded/System/Enum.h"
#include "platform/ro2ded/System/Exception.h"
#include "platform/ro2ded/System/Type.h"

namespace DazazEngine
{
namespace EventCalls
{
// Shortens the declarations below; F is the native function type, with the Event as an explicit
// first parameter for instance methods.
template <typename F> using Call = ro2ded::InternalCall<F>;
// Joins adjacent string literals at compile time: EVENT_CALL("Cleanup()") becomes
// "DazazEngine.Event::Cleanup()". It is undefined again after the last declaration.
#define EVENT_CALL(name) "DazazEngine.Event::" name
Call<void(Event*, int32_t)> init(EVENT_CALL("Init(System.Int32)"));
Call<void(Event*, Event*)> initCopy(EVENT_CALL("InitCopy(DazazEngine.Event)"));
Call<void(Event*)> cleanup(EVENT_CALL("Cleanup()"));
Call<int32_t(Event*)> getRawType(EVENT_CALL("get_rawType()"));
Call<int32_t(Event*)> getType(EVENT_CALL("get_type()"));
// The signature text names the managed enum, while the native function type carries it as int32_t.
// The modifiers and key code setters follow the same pattern.
Call<void(Event*, int32_t)> setType(EVENT_CALL("set_type(DazazEngine.EventType)"));
Call<int32_t(Event*, int32_t)> getTypeForControl(EVENT_CALL("GetTypeForControl(System.Int32)"));
// An instance method: the Event is passed but not named in the text. The vector comes back through
// a pointer.
Call<void(Event*, Vector2*)> getMousePosition(EVENT_CALL("Internal_GetMousePosition(DazazEngine.Vector2&)"));
// The Event is named in the signature text as well, unlike in the matching getter, because this
// form takes it as an ordinary parameter.
Call<void(Event*, Vector2*)>
    setMousePosition(EVENT_CALL("INTERNAL_CALL_Internal_SetMousePosition(DazazEngine.Event,DazazEngine.Vector2&)"));
Call<void(Event*, Vector2*)> getMouseDelta(EVENT_CALL("Internal_GetMouseDelta(DazazEngine.Vector2&)"));
Call<void(Event*, Vector2*)>
    setMouseDelta(EVENT_CALL("INTERNAL_CALL_Internal_SetMouseDelta(DazazEngine.Event,DazazEngine.Vector2&)"));
Call<int32_t(Event*)> getButton(EVENT_CALL("get_button()"));
Call<void(Event*, int32_t)> setButton(EVENT_CALL("set_button(System.Int32)"));
Call<int32_t(Event*)> getModifiers(EVENT_CALL("get_modifiers()"));
Call<void(Event*, int32_t)> setModifiers(EVENT_CALL("set_modifiers(DazazEngine.EventModifiers)"));
Call<float(Event*)> getPressure(EVENT_CALL("get_pressure()"));
Call<void(Event*, float)> setPressure(EVENT_CALL("set_pressure(System.Single)"));
Call<int32_t(Event*)> getClickCount(EVENT_CALL("get_clickCount()"));
Call<void(Event*, int32_t)> setClickCount(EVENT_CALL("set_clickCount(System.Int32)"));
Call<char16_t(Event*)> getCharacter(EVENT_CALL("get_character()"));
Call<void(Event*, char16_t)> setCharacter(EVENT_CALL("set_character(System.Char)"));
Call<System::String*(Event*)> getCommandName(EVENT_CALL("get_commandName()"));
Call<void(Event*, System::String*)> setCommandName(EVENT_CALL("set_commandName(System.String)"));
Call<int32_t(Event*)> getKeyCode(EVENT_CALL("get_keyCode()"));
Call<void(Event*, int32_t)> setKeyCode(EVENT_CALL("set_keyCode(DazazEngine.KeyCode)"));
Call<int32_t(Event*)> getDisplayIndex(EVENT_CALL("get_displayIndex()"));
Call<void(Event*, int32_t)> setDisplayIndex(EVENT_CALL("set_displayIndex(System.Int32)"));
Call<void(Event*)> use(EVENT_CALL("Internal_Use()"));
// Takes a raw native pointer instead of an Event, so it belongs to no instance.
Call<void(void*)> setNativeEvent(EVENT_CALL("Internal_SetNativeEvent(System.IntPtr)"));
// The Event here is a listed parameter, the one to be filled, and not the object the method is
// called on.
Call<bool(Event*)> popEvent(EVENT_CALL("PopEvent(DazazEngine.Event)"));
Call<int32_t()> getEventCount(EVENT_CALL("GetEventCount()"));
#undef EVENT_CALL
} // namespace EventCalls

namespace
{
// One bit each, so they combine with OR: shift and alt together are 0x01 | 0x04 = 0x05. They are
// kept as plain integers for masking and must agree with the EventModifiers values.
constexpr int32_t kShift = 0x01, kControl = 0x02, kAlt = 0x04, kCommand = 0x08, kNumeric = 0x10, kCapsLock = 0x20,
                  kFunctionKey = 0x40;

bool IsKeyType(EventType type)
{
    return type == EventType::KeyDown || type == EventType::KeyUp;
}
bool IsMouseType(EventType type)
{
    // Scroll-wheel and drag-and-drop events fall to the default and do not count as mouse events.
    // This decides whether equality, hashing and text output use the position.
    switch (type)
    {
    case EventType::MouseDown:
    case EventType::MouseUp:
    case EventType::MouseMove:
    case EventType::MouseDrag:
    case EventType::ContextClick:
    case EventType::MouseEnterWindow:
    case EventType::MouseLeaveWindow:
        return true;
    default:
        return false;
    }
}

// One row of the key-name table: the key code, the character (0 none) and
// what happens to the function-key bit.
enum class FunctionBit
{
    // Keeps the bit in whatever state the event already has it.
    Unchanged,
    Set,
    // Switches the bit off explicitly; the rows for return and space use this.
    Cleared,
};
struct KeyName
{
    // Must be lower case, because the search text is lower-cased before the comparison. The views
    // point at string literals, which live for the whole program.
    std::u16string_view name;
    int32_t keyCode;
    char16_t character;
    FunctionBit functionBit;
};
// Keypad keys are written in brackets to keep them apart from plain characters: "[5]" finds code
// 261 here, while "5" matches no row and later becomes its character code, 53.
constexpr KeyName kKeyNames[] = {
    {u"[0]", 256, u'0', FunctionBit::Unchanged},
    {u"[1]", 257, u'1', FunctionBit::Unchanged},
    {u"[2]", 258, u'2', FunctionBit::Unchanged},
    {u"[3]", 259, u'3', FunctionBit::Unchanged},
    {u"[4]", 260, u'4', FunctionBit::Unchanged},
    {u"[5]", 261, u'5', FunctionBit::Unchanged},
    {u"[6]", 262, u'6', FunctionBit::Unchanged},
    {u"[7]", 263, u'7', FunctionBit::Unchanged},
    {u"[8]", 264, u'8', FunctionBit::Unchanged},
    {u"[9]", 265, u'9', FunctionBit::Unchanged},
    {u"[.]", 266, u'.', FunctionBit::Unchanged},
    {u"[/]", 267, u'/', FunctionBit::Unchanged},
    {u"[-]", 269, u'-', FunctionBit::Unchanged},
    {u"[+]", 270, u'+', FunctionBit::Unchanged},
    {u"[=]", 272, u'=', FunctionBit::Unchanged},
    {u"[equals]", 272, u'=', FunctionBit::Unchanged},
    {u"[enter]", 271, u'\n', FunctionBit::Unchanged},
    {u"up", 273, 0, FunctionBit::Set},
    {u"down", 274, 0, FunctionBit::Set},
    {u"left", 276, 0, FunctionBit::Set},
    {u"right", 275, 0, FunctionBit::Set},
    {u"insert", 277, 0, FunctionBit::Set},
    {u"home", 278, 0, FunctionBit::Set},
    {u"end", 279, 0, FunctionBit::Set},
    {u"pgdown", 281, 0, FunctionBit::Set},
    {u"page up", 280, 0, FunctionBit::Set},
    {u"pgup", 280, 0, FunctionBit::Set},
    {u"page down", 281, 0, FunctionBit::Set},
    {u"backspace", 8, 0, FunctionBit::Set},
    {u"delete", 127, 0, FunctionBit::Set},
    {u"tab", 9, 0, FunctionBit::Unchanged},
    {u"f1", 282, 0, FunctionBit::Set},
    {u"f2", 283, 0, FunctionBit::Set},
    {u"f3", 284, 0, FunctionBit::Set},
    {u"f4", 285, 0, FunctionBit::Set},
    {u"f5", 286, 0, FunctionBit::Set},
    {u"f6", 287, 0, FunctionBit::Set},
    {u"f7", 288, 0, FunctionBit::Set},
    {u"f8", 289, 0, FunctionBit::Set},
    {u"f9", 290, 0, FunctionBit::Set},
    {u"f10", 291, 0, FunctionBit::Set},
    {u"f11", 292, 0, FunctionBit::Set},
    {u"f12", 293, 0, FunctionBit::Set},
    {u"f13", 294, 0, FunctionBit::Set},
    {u"f14", 295, 0, FunctionBit::Set},
    {u"f15", 296, 0, FunctionBit::Set},
    {u"escape", 27, 0, FunctionBit::Unchanged},
    {u"return", 13, u'\n', FunctionBit::Cleared},
    {u"space", 32, u' ', FunctionBit::Cleared},
};
// Codes 272, 280 and 281 each have two names, so the 49 rows cover 46 different keys. Adding or
// removing a row means changing the number here.
static_assert(std::size(kKeyNames) == 49, "one name per row, two for the keys with two names");

const KeyName* FindKeyName(System::String* lower)
{
    // A view over the managed string's own characters, without a copy; it is used only while the
    // string is in hand.
    const std::u16string_view text(lower->GetChars(), size_t(lower->get_Length()));
    for (const KeyName& row : kKeyNames)
    {
        // The whole text has to match, so "f1" does not match the row for "f10".
        if (row.name == text)
            return &row;
    }
    // Not an error: the caller goes on to try other readings of the text.
    return nullptr;
}
} // namespace

Event::Event()
{
    // The default constructor is the same as asking for display 0.
    EventCalls::init(this, 0);
}

Event::Event(int32_t displayIndex)
{
    EventCalls::init(this, displayIndex);
}

Event::Event(Event* other)
{
    // Refused here, before the native copy is asked to read from it.
    if (other == nullptr)
        ro2ded::RaiseArgumentException("Event to copy from is null.");
    EventCalls::initCopy(this, other);
}

EventType Event::get_rawType()
{
    // The native side deals in plain integers, so the enum accessors cast in both directions
    // without checking that the number is a named value.
    return static_cast<EventType>(EventCalls::getRawType(this));
}
EventType Event::get_type()
{
    return static_cast<EventType>(EventCalls::getType(this));
}
void Event::set_type(EventType value)
{
    EventCalls::setType(this, static_cast<int32_t>(value));
}
EventType Event::GetTypeForControl(int32_t controlID)
{
    return static_cast<EventType>(EventCalls::getTypeForControl(this, controlID));
}
Vector2 Event::get_mousePosition()
{
    // Zeroed first, so the result is defined even if the native call writes nothing.
    Vector2 value{};
    EventCalls::getMousePosition(this, &value);
    return value;
}
void Event::set_mousePosition(Vector2 value)
{
    // The address is that of this call's own copy of the parameter and is valid only until the
    // call returns.
    EventCalls::setMousePosition(this, &value);
}
Vector2 Event::get_mouseDelta()
{
    Vector2 value{};
    EventCalls::getMouseDelta(this, &value);
    return value;
}
void Event::set_mouseDelta(Vector2 value)
{
    EventCalls::setMouseDelta(this, &value);
}
int32_t Event::get_button()
{
    return EventCalls::getButton(this);
}
void Event::set_button(int32_t value)
{
    EventCalls::setButton(this, value);
}
EventModifiers Event::get_modifiers()
{
    return static_cast<EventModifiers>(EventCalls::getModifiers(this));
}
void Event::set_modifiers(EventModifiers value)
{
    EventCalls::setModifiers(this, static_cast<int32_t>(value));
}
float Event::get_pressure()
{
    return EventCalls::getPressure(this);
}
void Event::set_pressure(float value)
{
    EventCalls::setPressure(this, value);
}
int32_t Event::get_clickCount()
{
    return EventCalls::getClickCount(this);
}
void Event::set_clickCount(int32_t value)
{
    EventCalls::setClickCount(this, value);
}
char16_t Event::get_character()
{
    return EventCalls::getCharacter(this);
}
void Event::set_character(char16_t value)
{
    EventCalls::setCharacter(this, value);
}
System::String* Event::get_commandName()
{
    return EventCalls::getCommandName(this);
}
void Event::set_commandName(System::String* value)
{
    EventCalls::setCommandName(this, value);
}
KeyCode Event::get_keyCode()
{
    return static_cast<KeyCode>(EventCalls::getKeyCode(this));
}
void Event::set_keyCode(KeyCode value)
{
    EventCalls::setKeyCode(this, static_cast<int32_t>(value));
}
int32_t Event::get_displayIndex()
{
    return EventCalls::getDisplayIndex(this);
}
void Event::set_displayIndex(int32_t value)
{
    EventCalls::setDisplayIndex(this, value);
}

namespace
{
bool HasBit(Event* e, int32_t bit)
{
    // With modifiers 0x05, testing kAlt gives 0x05 & 0x04 = 0x04, so the flag is on; testing
    // kControl gives 0.
    return (static_cast<int32_t>(e->get_modifiers()) & bit) != 0;
}
void SetBit(Event* e, int32_t bit, bool value)
{
    // A read followed by a write, so the other bits survive. From 0x05, setting kCapsLock gives
    // 0x25 and clearing kShift gives 0x04.
    const int32_t modifiers = static_cast<int32_t>(e->get_modifiers());
    e->set_modifiers(static_cast<EventModifiers>(value ? (modifiers | bit) : (modifiers & ~bit)));
}
} // namespace

bool Event::get_shift()
{
    return HasBit(this, kShift);
}
void Event::set_shift(bool value)
{
    SetBit(this, kShift, value);
}
bool Event::get_control()
{
    return HasBit(this, kControl);
}
void Event::set_control(bool value)
{
    SetBit(this, kControl, value);
}
bool Event::get_alt()
{
    return HasBit(this, kAlt);
}
void Event::set_alt(bool value)
{
    SetBit(this, kAlt, value);
}
bool Event::get_command()
{
    return HasBit(this, kCommand);
}
void Event::set_command(bool value)
{
    SetBit(this, kCommand, value);
}
bool Event::get_numeric()
{
    return HasBit(this, kNumeric);
}
void Event::set_numeric(bool value)
{
    SetBit(this, kNumeric, value);
}
bool Event::get_capsLock()
{
    return HasBit(this, kCapsLock);
}
void Event::set_capsLock(bool value)
{
    SetBit(this, kCapsLock, value);
}
bool Event::get_functionKey()
{
    // This flag has a getter but no public setter; within this code KeyboardEvent changes it
    // directly through SetBit.
    return HasBit(this, kFunctionKey);
}
bool Event::get_isKey()
{
    // Uses get_type and not get_rawType, so the answer follows the type the event reports at this
    // moment.
    return IsKeyType(get_type());
}
bool Event::get_isMouse()
{
    return IsMouseType(get_type());
}
bool Event::get_isScrollWheel()
{
    return get_type() == EventType::ScrollWheel;
}

void Event::set_current(Event* value)
{
    // Setting null does not leave the current event empty; it goes back to the master event.
    s_Current = value != nullptr ? value : s_MasterEvent;
    // Raises when the value is null and no master event has been made yet. The pointer is passed
    // on so that the engine works with the same event as s_Current.
    Internal_SetNativeEvent(ro2ded::NullCheck(s_Current)->m_Ptr);
}

void Event::Internal_MakeMasterEventCurrent(int32_t displayIndex)
{
    // Made on first use and then kept, so every later call reuses the same object.
    if (s_MasterEvent == nullptr)
        s_MasterEvent = ro2ded::New<Event>(displayIndex);
    // Needed for a reused master event, which may still carry the display of an earlier call; for
    // a new one it repeats the constructor's value.
    s_MasterEvent->set_displayIndex(displayIndex);
    s_Current = s_MasterEvent;
    // Goes straight to the native call instead of through set_current, since s_Current has just
    // been set and cannot be null.
    Internal_SetNativeEvent(s_MasterEvent->m_Ptr);
}

void Event::Internal_SetNativeEvent(System::IntPtr ptr)
{
    // Unwraps the pointer; the native side is given the address of its own event and not the
    // managed object.
    EventCalls::setNativeEvent(ptr.m_value);
}

bool Event::PopEvent(Event* outEvent)
{
    return EventCalls::popEvent(outEvent);
}

int32_t Event::GetEventCount()
{
    return EventCalls::getEventCount();
}

Event* Event::KeyboardEvent(System::String* key)
{
    // Each call returns a new event, so the caller may change it freely. For example, "^&a" gives
    // control and alt (0x06), key code 97 and no character.
    Event* event = ro2ded::New<Event>(0);
    event->set_type(EventType::KeyDown);
    // Null or empty text gives a key-down event with no key filled in.
    if (System::String::IsNullOrEmpty(key))
        return event;
    // Declared outside the loop because its final value marks where the key name starts.
    int32_t index = 0;
    for (; index < key->get_Length(); ++index)
    {
        // Zero stands for "not a prefix", which is safe as a marker because each modifier has a
        // non-zero bit.
        int32_t bit = 0;
        switch (key->get_Chars(index))
        {
        case u'&':
            bit = kAlt;
            break;
        case u'^':
            bit = kControl;
            break;
        case u'%':
            bit = kCommand;
            break;
        case u'#':
            bit = kShift;
            break;
        default:
            break;
        }
        // The first other character ends the prefixes. A prefix sign after that point belongs to
        // the name, so "a#" is looked up as a whole.
        if (bit == 0)
            break;
        // Prefixes may come in any order, and a repeated one changes nothing because the bits are
        // combined with OR.
        event->set_modifiers(static_cast<EventModifiers>(static_cast<int32_t>(event->get_modifiers()) | bit));
    }
    // Lower-casing lets "F1" and "PgUp" match the table. Text made of prefixes alone leaves an
    // empty name, which fits neither the table nor the single-character case and so reaches the
    // enum parse.
    System::String* rest = key->Substring(index)->ToLower();
    // The table comes first, so a listed name is never given to the enum parse, which would not
    // set the character or the function-key bit.
    if (const KeyName* row = FindKeyName(rest))
    {
        event->set_keyCode(static_cast<KeyCode>(row->keyCode));
        // A row without a character leaves the event's character untouched. Unlike in the
        // single-character case below, a row's character is kept even when modifiers are set.
        if (row->character != 0)
            event->set_character(row->character);
        // Applied after the prefixes, through SetBit, so those stay in place: "#up" ends with 0x01
        // | 0x40 = 0x41.
        if (row->functionBit == FunctionBit::Set)
            SetBit(event, kFunctionKey, true);
        else if (row->functionBit == FunctionBit::Cleared)
            SetBit(event, kFunctionKey, false);
        return event;
    }
    if (rest->get_Length() == 1)
    {
        const char16_t character = System::ToLowerInvariant(rest->get_Chars(0));
        event->set_character(character);
        // The character's own code serves as the key code, so "a" gives 97.
        event->set_keyCode(static_cast<KeyCode>(rest->get_Chars(0)));
        // A character combined with a modifier is treated as a shortcut and not as typed text: "a"
        // keeps its character, while "^a" has character 0 and the same key code.
        if (static_cast<int32_t>(event->get_modifiers()) != 0)
            event->set_character(0);
        return event;
    }
    try
    {
        // The last argument makes the parse ignore case, which it must because rest is already in
        // lower case: "leftshift" can still find LeftShift.
        System::Object* parsed = System::Enum::Parse(System::Type::Of<KeyCode>(), rest, true);
        // A number beyond the 16 bits an event keeps its key in names no key
        // ("-5" would be key 65531).
        const int64_t code = System::Enum::GetValue(parsed);
        // Raised inside the try on purpose of reaching the same handler as an unknown name. The
        // limit is inclusive: 65535 passes and 65536 does not.
        if (code < 0 || code > 0xFFFF)
            ro2ded::RaiseArgumentException("no key code");
        event->set_keyCode(static_cast<KeyCode>(code));
    }
    catch (const ro2ded::ManagedException& e)
    {
        // Only argument exceptions mean that the text names no key. Others are passed on unchanged
        // by the bare throw.
        if (!e.Is(ro2ded::ClassOf<System::ArgumentException>()))
            throw;
        auto* args = System::ArrayOf<System::Object*>::New(1);
        args->Data()[0] = rest;
        // Logged and not raised. The message shows the lower-cased name without its prefixes, so
        // "^Foo" is reported as 'foo'.
        Debug::DebugLogError(
            EngineFormatString(System::String::New("Unable to find key name that matches '{0}'"), args));
    }
    // Also reached after a failed parse; the event then has its type and modifiers but no key code
    // from the text.
    return event;
}

void Event::Use()
{
    // Read before the event is used up, so the check and the warning speak of the type the caller
    // saw.
    const EventType type = get_type();
    if (type == EventType::Repaint || type == EventType::Layout)
    {
        auto* args = System::ArrayOf<System::Object*>::New(1);
        args->Data()[0] = ro2ded::Box(type);
        // Only a warning: control falls through and the event is still used.
        Debug::DebugLogWarningFormat(System::String::New("Event.Use() should not be called for events of type {0}"),
                                     args);
    }
    Internal_Use();
}

void Event::Internal_Use()
{
    EventCalls::use(this);
}

bool Event::EventEquals(System::Object* obj)
{
    // Handled first, since the class comparison below needs a real object.
    if (obj == nullptr)
        return false;
    if (obj == this)
        return true;
    // Requires the very same class, which is what makes the static cast below valid.
    if (ro2ded::GetObjectClass(obj) != ro2ded::GetObjectClass(this))
        return false;
    Event* other = static_cast<Event*>(obj);
    if (get_type() != other->get_type())
        return false;
    // XOR leaves just the bits that differ, and the mask then drops caps lock. Modifiers 0x21 and
    // 0x01 differ by 0x20, which is masked to 0, so they count as equal; 0x01 and 0x02 leave 0x03
    // and do not.
    if (((static_cast<int32_t>(get_modifiers()) ^ static_cast<int32_t>(other->get_modifiers())) & ~kCapsLock) != 0)
        return false;
    // The types are known to be equal by now, so testing this event covers both. Key events
    // compare by key code alone; the character plays no part.
    if (get_isKey())
        return get_keyCode() == other->get_keyCode();
    if (get_isMouse())
        return Vector2::Vector2Equal(get_mousePosition(), other->get_mousePosition());
    // Events of other types, such as Repaint or ScrollWheel, are equal only to themselves, through
    // the identity test above.
    return false;
}

int32_t Event::EventGetHashCode()
{
    // The starting value for events that are neither key nor mouse; without modifiers they all
    // hash to 1 * 37 = 37.
    int32_t hash = 1;
    if (get_isKey())
        hash = static_cast<int32_t>(get_keyCode());
    // No type is both key and mouse, so at most one of the two branches replaces the starting
    // value.
    if (get_isMouse())
        hash = get_mousePosition().Vector2HashCode();
    // Multiplied as unsigned so that a large hash wraps around instead of overflowing a signed
    // integer. For key code 97 with control: 97 * 37 = 3589, and 3589 | 2 = 3591.
    return static_cast<int32_t>(static_cast<uint32_t>(hash) * 37u) | static_cast<int32_t>(get_modifiers());
}

System::String* Event::EventToString()
{
    const EventType type = get_type();
    if (get_isKey())
    {
        // With no character the text shows a literal backslash and zero, so the output holds no
        // real null character.
        if (get_character() == 0)
        {
            auto* args = System::ArrayOf<System::Object*>::New(3);
            args->Data()[0] = ro2ded::Box(type);
            args->Data()[1] = ro2ded::Box(get_modifiers());
            args->Data()[2] = ro2ded::Box(get_keyCode());
            return EngineFormatString(System::String::New("Event:{0}   Character:\\0   Modifiers:{1}   KeyCode:{2}"),
                                      args);
        }
        // Four labels alternate with four values, and the array order is the output order.
        auto* pieces = System::ArrayOf<System::String*>::New(8);
        pieces->Data()[0] = System::String::New("Event:");
        pieces->Data()[1] = ro2ded::Box(type)->ToString();
        pieces->Data()[2] = System::String::New("   Character:");
        // Cast to an integer so that the code is printed and not the character: 'a' appears as 97,
        // and a newline cannot break the line.
        pieces->Data()[3] = ro2ded::Box(static_cast<int32_t>(get_character()))->ToString();
        pieces->Data()[4] = System::String::New("   Modifiers:");
        pieces->Data()[5] = ro2ded::Box(get_modifiers())->ToString();
        pieces->Data()[6] = System::String::New("   KeyCode:");
        pieces->Data()[7] = ro2ded::Box(get_keyCode())->ToString();
        return System::String::Concat(pieces);
    }
    if (get_isMouse())
    {
        // The array order must follow the numbers in the format text: type, position, modifiers.
        auto* args = System::ArrayOf<System::Object*>::New(3);
        args->Data()[0] = ro2ded::Box(type);
        args->Data()[1] = ro2ded::Box(get_mousePosition());
        args->Data()[2] = ro2ded::Box(get_modifiers());
        return EngineFormatString(System::String::New("Event: {0}   Position: {1} Modifiers: {2}"), args);
    }
    // For the two command types the command name identifies the event, so it is shown in quotes
    // and the modifiers are left out.
    if (type == EventType::ExecuteCommand || type == EventType::ValidateCommand)
    {
        auto* args = System::ArrayOf<System::Object*>::New(2);
        args->Data()[0] = ro2ded::Box(type);
        args->Data()[1] = get_commandName();
        return EngineFormatString(System::String::New("Event: {0}  \"{1}\""), args);
    }
    // Events of the remaining types, such as Layout or ScrollWheel, give the type alone.
    return ro2ded::Box(type)->ToString();
}

// The base finalisation runs even when the clean-up raises; the exception is
// raised again afterwards.
void Event::EventFinalize()
{
    // Stays empty when the clean-up returns normally, which is how the end of the method tells the
    // two cases apart.
    std::exception_ptr failure;
    try
    {
        EventCalls::cleanup(this);
    }
    catch (...)
    {
        failure = std::current_exception();
    }
    // Placed after the try block so that both paths reach it exactly once.
    System::Object::FinalizeImpl();
    if (failure)
        std::rethrow_exception(failure);
}

void Event::DefineClass(ro2ded::ClassBuilder<Event>& c)
{
    // The strings are the names managed code uses. Internal_Use and Internal_SetNativeEvent are
    // not published here, and the last four entries replace the base object's methods by slot, so
    // their C++ names do not appear on the managed side.
    c.Name(kEngineAssembly, kEngineNamespace, "Event")
        .Field("m_Ptr", &Event::m_Ptr, ro2ded::kFieldPrivate)
        .Constructor<>()
        .Constructor<int32_t>()
        .Constructor<Event*>()
        .Method("get_rawType", &Event::get_rawType)
        .Method("get_type", &Event::get_type)
        .Method("set_type", &Event::set_type)
        .Method("GetTypeForControl", &Event::GetTypeForControl)
        .Method("get_mousePosition", &Event::get_mousePosition)
        .Method("set_mousePosition", &Event::set_mousePosition)
        .Method("get_mouseDelta", &Event::get_mouseDelta)
        .Method("set_mouseDelta", &Event::set_mouseDelta)
        .Method("get_button", &Event::get_button)
        .Method("set_button", &Event::set_button)
        .Method("get_modifiers", &Event::get_modifiers)
        .Method("set_modifiers", &Event::set_modifiers)
        .Method("get_pressure", &Event::get_pressure)
        .Method("set_pressure", &Event::set_pressure)
        .Method("get_clickCount", &Event::get_clickCount)
        .Method("set_clickCount", &Event::set_clickCount)
        .Method("get_character", &Event::get_character)
        .Method("set_character", &Event::set_character)
        .Method("get_commandName", &Event::get_commandName)
        .Method("set_commandName", &Event::set_commandName)
        .Method("get_keyCode", &Event::get_keyCode)
        .Method("set_keyCode", &Event::set_keyCode)
        .Method("get_displayIndex", &Event::get_displayIndex)
        .Method("set_displayIndex", &Event::set_displayIndex)
        .Method("get_shift", &Event::get_shift)
        .Method("set_shift", &Event::set_shift)
        .Method("get_control", &Event::get_control)
        .Method("set_control", &Event::set_control)
        .Method("get_alt", &Event::get_alt)
        .Method("set_alt", &Event::set_alt)
        .Method("get_command", &Event::get_command)
        .Method("set_command", &Event::set_command)
        .Method("get_numeric", &Event::get_numeric)
        .Method("set_numeric", &Event::set_numeric)
        .Method("get_capsLock", &Event::get_capsLock)
        .Method("set_capsLock", &Event::set_capsLock)
        .Method("get_functionKey", &Event::get_functionKey)
        .Method("get_isKey", &Event::get_isKey)
        .Method("get_isMouse", &Event::get_isMouse)
        .Method("get_isScrollWheel", &Event::get_isScrollWheel)
        .Method("get_current", &Event::get_current)
        .Method("set_current", &Event::set_current)
        .Method("Internal_MakeMasterEventCurrent", &Event::Internal_MakeMasterEventCurrent)
        .Method("PopEvent", &Event::PopEvent)
        .Method("GetEventCount", &Event::GetEventCount)
        .Method("KeyboardEvent", &Event::KeyboardEvent)
        .Method("Use", &Event::Use)
        .Override(System::Object::EqualsSlot, &Event::EventEquals)
        .Override(System::Object::GetHashCodeSlot, &Event::EventGetHashCode)
        .Override(System::Object::ToStringSlot, &Event::EventToString)
        .Override(System::Object::FinalizeSlot, &Event::EventFinalize);
}

void DefineClass(ro2ded::ClassBuilder<EventType>& c)
{
    // Pairs each managed name with its C++ enumerator, so a new event type needs an entry here as
    // well as in the enum.
    c.Name(kEngineAssembly, kEngineNamespace, "EventType")
        .Value("MouseDown", EventType::MouseDown)
        .Value("MouseUp", EventType::MouseUp)
        .Value("MouseMove", EventType::MouseMove)
        .Value("MouseDrag", EventType::MouseDrag)
        .Value("KeyDown", EventType::KeyDown)
        .Value("KeyUp", EventType::KeyUp)
        .Value("ScrollWheel", EventType::ScrollWheel)
        .Value("Repaint", EventType::Repaint)
        .Value("Layout", EventType::Layout)
        .Value("DragUpdated", EventType::DragUpdated)
        .Value("DragPerform", EventType::DragPerform)
        .Value("Ignore", EventType::Ignore)
        .Value("Used", EventType::Used)
        .Value("ValidateCommand", EventType::ValidateCommand)
        .Value("ExecuteCommand", EventType::ExecuteCommand)
        .Value("DragExited", EventType::DragExited)
        .Value("ContextClick", EventType::ContextClick)
        .Value("MouseEnterWindow", EventType::MouseEnterWindow)
        .Value("MouseLeaveWindow", EventType::MouseLeaveWindow);
}

void DefineClass(ro2ded::ClassBuilder<EventModifiers>& c)
{
    // These are flags and may be combined in one value; the masks near the top of the code stand
    // for the same bits.
    c.Name(kEngineAssembly, kEngineNamespace, "EventModifiers")
        .Value("None", EventModifiers::None)
        .Value("Shift", EventModifiers::Shift)
        .Value("Control", EventModifiers::Control)
        .Value("Alt", EventModifiers::Alt)
        .Value("Command", EventModifiers::Command)
        .Value("Numeric", EventModifiers::Numeric)
        .Value("CapsLock", EventModifiers::CapsLock)
        .Value("FunctionKey", EventModifiers::FunctionKey);
}

void DefineClass(ro2ded::ClassBuilder<KeyCode>& c)
{
    // KeyboardEvent parses against this enum when neither its table nor the single-character case
    // applies. A key found that way gets its key code only: no character is set and the
    // function-key bit is left alone. "uparrow" therefore takes this path, while "up" comes from
    // the table and sets the bit.
    c.Name(kEngineAssembly, kEngineNamespace, "KeyCode")
        .Value("None", KeyCode::None)
        .Value("Backspace", KeyCode::Backspace)
        .Value("Tab", KeyCode::Tab)
        .Value("Clear", KeyCode::Clear)
        .Value("Return", KeyCode::Return)
        .Value("Pause", KeyCode::Pause)
        .Value("Escape", KeyCode::Escape)
        .Value("Space", KeyCode::Space)
        .Value("Exclaim", KeyCode::Exclaim)
        .Value("DoubleQuote", KeyCode::DoubleQuote)
        .Value("Hash", KeyCode::Hash)
        .Value("Dollar", KeyCode::Dollar)
        .Value("Ampersand", KeyCode::Ampersand)
        .Value("Quote", KeyCode::Quote)
        .Value("LeftParen", KeyCode::LeftParen)
        .Value("RightParen", KeyCode::RightParen)
        .Value("Asterisk", KeyCode::Asterisk)
        .Value("Plus", KeyCode::Plus)
        .Value("Comma", KeyCode::Comma)
        .Value("Minus", KeyCode::Minus)
        .Value("Period", KeyCode::Period)
        .Value("Slash", KeyCode::Slash)
        .Value("Alpha0", KeyCode::Alpha0)
        .Value("Alpha1", KeyCode::Alpha1)
        .Value("Alpha2", KeyCode::Alpha2)
        .Value("Alpha3", KeyCode::Alpha3)
        .Value("Alpha4", KeyCode::Alpha4)
        .Value("Alpha5", KeyCode::Alpha5)
        .Value("Alpha6", KeyCode::Alpha6)
        .Value("Alpha7", KeyCode::Alpha7)
        .Value("Alpha8", KeyCode::Alpha8)
        .Value("Alpha9", KeyCode::Alpha9)
        .Value("Colon", KeyCode::Colon)
        .Value("Semicolon", KeyCode::Semicolon)
        .Value("Less", KeyCode::Less)
        .Value("Equals", KeyCode::Equals)
        .Value("Greater", KeyCode::Greater)
        .Value("Question", KeyCode::Question)
        .Value("At", KeyCode::At)
        .Value("LeftBracket", KeyCode::LeftBracket)
        .Value("Backslash", KeyCode::Backslash)
        .Value("RightBracket", KeyCode::RightBracket)
        .Value("Caret", KeyCode::Caret)
        .Value("Underscore", KeyCode::Underscore)
        .Value("BackQuote", KeyCode::BackQuote)
        .Value("A", KeyCode::A)
        .Value("B", KeyCode::B)
        .Value("C", KeyCode::C)
        .Value("D", KeyCode::D)
        .Value("E", KeyCode::E)
        .Value("F", KeyCode::F)
        .Value("G", KeyCode::G)
        .Value("H", KeyCode::H)
        .Value("I", KeyCode::I)
        .Value("J", KeyCode::J)
        .Value("K", KeyCode::K)
        .Value("L", KeyCode::L)
        .Value("M", KeyCode::M)
        .Value("N", KeyCode::N)
        .Value("O", KeyCode::O)
        .Value("P", KeyCode::P)
        .Value("Q", KeyCode::Q)
        .Value("R", KeyCode::R)
        .Value("S", KeyCode::S)
        .Value("T", KeyCode::T)
        .Value("U", KeyCode::U)
        .Value("V", KeyCode::V)
        .Value("W", KeyCode::W)
        .Value("X", KeyCode::X)
        .Value("Y", KeyCode::Y)
        .Value("Z", KeyCode::Z)
        .Value("Delete", KeyCode::Delete)
        .Value("Keypad0", KeyCode::Keypad0)
        .Value("Keypad1", KeyCode::Keypad1)
        .Value("Keypad2", KeyCode::Keypad2)
        .Value("Keypad3", KeyCode::Keypad3)
        .Value("Keypad4", KeyCode::Keypad4)
        .Value("Keypad5", KeyCode::Keypad5)
        .Value("Keypad6", KeyCode::Keypad6)
        .Value("Keypad7", KeyCode::Keypad7)
        .Value("Keypad8", KeyCode::Keypad8)
        .Value("Keypad9", KeyCode::Keypad9)
        .Value("KeypadPeriod", KeyCode::KeypadPeriod)
        .Value("KeypadDivide", KeyCode::KeypadDivide)
        .Value("KeypadMultiply", KeyCode::KeypadMultiply)
        .Value("KeypadMinus", KeyCode::KeypadMinus)
        .Value("KeypadPlus", KeyCode::KeypadPlus)
        .Value("KeypadEnter", KeyCode::KeypadEnter)
        .Value("KeypadEquals", KeyCode::KeypadEquals)
        .Value("UpArrow", KeyCode::UpArrow)
        .Value("DownArrow", KeyCode::DownArrow)
        .Value("RightArrow", KeyCode::RightArrow)
        .Value("LeftArrow", KeyCode::LeftArrow)
        .Value("Insert", KeyCode::Insert)
        .Value("Home", KeyCode::Home)
        .Value("End", KeyCode::End)
        .Value("PageUp", KeyCode::PageUp)
        .Value("PageDown", KeyCode::PageDown)
        .Value("F1", KeyCode::F1)
        .Value("F2", KeyCode::F2)
        .Value("F3", KeyCode::F3)
        .Value("F4", KeyCode::F4)
        .Value("F5", KeyCode::F5)
        .Value("F6", KeyCode::F6)
        .Value("F7", KeyCode::F7)
        .Value("F8", KeyCode::F8)
        .Value("F9", KeyCode::F9)
        .Value("F10", KeyCode::F10)
        .Value("F11", KeyCode::F11)
        .Value("F12", KeyCode::F12)
        .Value("F13", KeyCode::F13)
        .Value("F14", KeyCode::F14)
        .Value("F15", KeyCode::F15)
        .Value("Numlock", KeyCode::Numlock)
        .Value("CapsLock", KeyCode::CapsLock)
        .Value("ScrollLock", KeyCode::ScrollLock)
        .Value("RightShift", KeyCode::RightShift)
        .Value("LeftShift", KeyCode::LeftShift)
        .Value("RightControl", KeyCode::RightControl)
        .Value("LeftControl", KeyCode::LeftControl)
        .Value("RightAlt", KeyCode::RightAlt)
        .Value("LeftAlt", KeyCode::LeftAlt)
        .Value("RightCommand", KeyCode::RightCommand)
        .Value("LeftCommand", KeyCode::LeftCommand)
        .Value("LeftWindows", KeyCode::LeftWindows)
        .Value("RightWindows", KeyCode::RightWindows)
        .Value("AltGr", KeyCode::AltGr)
        .Value("Help", KeyCode::Help)
        .Value("Print", KeyCode::Print)
        .Value("SysReq", KeyCode::SysReq)
        .Value("Break", KeyCode::Break)
        .Value("Menu", KeyCode::Menu)
        .Value("Mouse0", KeyCode::Mouse0)
        .Value("Mouse1", KeyCode::Mouse1)
        .Value("Mouse2", KeyCode::Mouse2)
        .Value("Mouse3", KeyCode::Mouse3)
        .Value("Mouse4", KeyCode::Mouse4)
        .Value("Mouse5", KeyCode::Mouse5)
        .Value("Mouse6", KeyCode::Mouse6);
}
} // namespace DazazEngine
