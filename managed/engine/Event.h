#pragma once

#include <cstdint>

#include "managed/engine/ValueTypes.h"
#include "platform/ro2ded/ClassOf.h"
#include "platform/ro2ded/System/Object.h"
#include "platform/ro2ded/System/String.h"

// The immediate-mode GUI's event: a handle of one native event record that
// every property reads and writes through internal calls, the master event the
// engine fills for GUI passes, and key events built from key descriptions.
namespace DazazEngine
{
enum class EventType : int32_t
{
    MouseDown = 0,
    MouseUp = 1,
    MouseMove = 2,
    MouseDrag = 3,
    KeyDown = 4,
    KeyUp = 5,
    ScrollWheel = 6,
    Repaint = 7,
    Layout = 8,
    DragUpdated = 9,
    DragPerform = 10,
    Ignore = 11,
    Used = 12,
    ValidateCommand = 13,
    ExecuteCommand = 14,
    DragExited = 15,
    ContextClick = 16,
    MouseEnterWindow = 20,
    MouseLeaveWindow = 21,
};

enum class EventModifiers : int32_t
{
    None = 0,
    Shift = 0x01,
    Control = 0x02,
    Alt = 0x04,
    Command = 0x08,
    Numeric = 0x10,
    CapsLock = 0x20,
    FunctionKey = 0x40,
};

// Key codes; the keypad, arrows and function keys sit above 255, letters at
// their lower-case character codes.
enum class KeyCode : int32_t
{
    None = 0,
    Backspace = 8,
    Tab = 9,
    Clear = 12,
    Return = 13,
    Pause = 19,
    Escape = 27,
    Space = 32,
    Exclaim = 33,
    DoubleQuote = 34,
    Hash = 35,
    Dollar = 36,
    Ampersand = 38,
    Quote = 39,
    LeftParen = 40,
    RightParen = 41,
    Asterisk = 42,
    Plus = 43,
    Comma = 44,
    Minus = 45,
    Period = 46,
    Slash = 47,
    Alpha0 = 48,
    Alpha1,
    Alpha2,
    Alpha3,
    Alpha4,
    Alpha5,
    Alpha6,
    Alpha7,
    Alpha8,
    Alpha9,
    Colon = 58,
    Semicolon = 59,
    Less = 60,
    Equals = 61,
    Greater = 62,
    Question = 63,
    At = 64,
    LeftBracket = 91,
    Backslash = 92,
    RightBracket = 93,
    Caret = 94,
    Underscore = 95,
    BackQuote = 96,
    A = 97,
    B,
    C,
    D,
    E,
    F,
    G,
    H,
    I,
    J,
    K,
    L,
    M,
    N,
    O,
    P,
    Q,
    R,
    S,
    T,
    U,
    V,
    W,
    X,
    Y,
    Z,
    Delete = 127,
    Keypad0 = 256,
    Keypad1,
    Keypad2,
    Keypad3,
    Keypad4,
    Keypad5,
    Keypad6,
    Keypad7,
    Keypad8,
    Keypad9,
    KeypadPeriod = 266,
    KeypadDivide = 267,
    KeypadMultiply = 268,
    KeypadMinus = 269,
    KeypadPlus = 270,
    KeypadEnter = 271,
    KeypadEquals = 272,
    UpArrow = 273,
    DownArrow = 274,
    RightArrow = 275,
    LeftArrow = 276,
    Insert = 277,
    Home = 278,
    End = 279,
    PageUp = 280,
    PageDown = 281,
    F1 = 282,
    F2,
    F3,
    F4,
    F5,
    F6,
    F7,
    F8,
    F9,
    F10,
    F11,
    F12,
    F13,
    F14,
    F15,
    Numlock = 300,
    CapsLock = 301,
    ScrollLock = 302,
    RightShift = 303,
    LeftShift = 304,
    RightControl = 305,
    LeftControl = 306,
    RightAlt = 307,
    LeftAlt = 308,
    RightCommand = 309,
    LeftCommand = 310,
    LeftWindows = 311,
    RightWindows = 312,
    AltGr = 313,
    Help = 315,
    Print = 316,
    SysReq = 317,
    Break = 318,
    Menu = 319,
    Mouse0 = 323,
    Mouse1,
    Mouse2,
    Mouse3,
    Mouse4,
    Mouse5,
    Mouse6,
};

struct Event : System::Object
{
    System::IntPtr m_Ptr;

    static inline Event* s_Current = nullptr;
    static inline Event* s_MasterEvent = nullptr;

    Event();
    explicit Event(int32_t displayIndex);
    // A copy of other's record; ArgumentException when other is null.
    explicit Event(Event* other);

    EventType get_rawType();
    // The type as the GUI state of the event's display filters it.
    EventType get_type();
    void set_type(EventType value);
    EventType GetTypeForControl(int32_t controlID);
    Vector2 get_mousePosition();
    void set_mousePosition(Vector2 value);
    Vector2 get_mouseDelta();
    void set_mouseDelta(Vector2 value);
    int32_t get_button();
    void set_button(int32_t value);
    EventModifiers get_modifiers();
    void set_modifiers(EventModifiers value);
    float get_pressure();
    void set_pressure(float value);
    int32_t get_clickCount();
    void set_clickCount(int32_t value);
    char16_t get_character();
    void set_character(char16_t value);
    // "" without a name; the setter reaches a native that stores nothing.
    System::String* get_commandName();
    void set_commandName(System::String* value);
    KeyCode get_keyCode();
    void set_keyCode(KeyCode value);
    int32_t get_displayIndex();
    void set_displayIndex(int32_t value);

    // Each setter changes only its own modifier bit.
    bool get_shift();
    void set_shift(bool value);
    bool get_control();
    void set_control(bool value);
    bool get_alt();
    void set_alt(bool value);
    bool get_command();
    void set_command(bool value);
    bool get_numeric();
    void set_numeric(bool value);
    bool get_capsLock();
    void set_capsLock(bool value);
    bool get_functionKey();
    bool get_isKey();
    bool get_isMouse();
    bool get_isScrollWheel();

    static Event* get_current() { return s_Current; }
    // Null returns to the master event.
    static void set_current(Event* value);
    static void Internal_MakeMasterEventCurrent(int32_t displayIndex);
    static void Internal_SetNativeEvent(System::IntPtr ptr);
    // Copies the oldest queued engine event into outEvent and removes it;
    // false with an empty queue.
    static bool PopEvent(Event* outEvent);
    static int32_t GetEventCount();
    // A key-down event from a description: modifier prefixes ("&" alt, "^"
    // control, "%" command, "#" shift), then a key name, one character, or a
    // KeyCode name or number. Never null.
    static Event* KeyboardEvent(System::String* key);

    // Marks the event used; warns on repaint and layout.
    void Use();
    void Internal_Use();

    bool EventEquals(System::Object* obj);
    int32_t EventGetHashCode();
    System::String* EventToString();
    void EventFinalize();

    static void DefineClass(ro2ded::ClassBuilder<Event>& c);
};

void DefineClass(ro2ded::ClassBuilder<EventType>& c);
void DefineClass(ro2ded::ClassBuilder<EventModifiers>& c);
void DefineClass(ro2ded::ClassBuilder<KeyCode>& c);
} // namespace DazazEngine
