#pragma once

#include "Runtime/core/Types.h"
#include "Runtime/math/Vector2f.h"

// One input or GUI event: what the GUI event queue holds, what each display's
// GUI state works on and the record behind a managed event. The command name
// is owned text (null none) that copies duplicate.
struct NativeEvent
{
    enum Type
    {
        kMouseDown = 0,
        kMouseUp = 1,
        kMouseMove = 2,
        kMouseDrag = 3,
        kIgnore = 11,
        kUsed = 12,
    };

    // Type kIgnore, everything else zero, for the display.
    explicit NativeEvent(int display = 0);
    NativeEvent(const NativeEvent& other);
    NativeEvent& operator=(const NativeEvent& other);
    ~NativeEvent();

    // Back to a new event of the display; drops the command name.
    void Init(int display);

    // Never null: no name reads as "".
    const char* GetCommandName() const { return commandName != nullptr ? commandName : ""; }
    // A copy of name; null or "" clears it.
    void SetCommandName(const char* name);

    // Signed; kept wide so a stored value is never cut.
    SInt64 type;
    Vector2f mousePosition;
    Vector2f delta;
    SInt32 button;
    // Bit 0 shift, 1 control, 2 alt, 3 command, 4 numeric, 5 caps lock, 6
    // function key.
    SInt32 modifiers;
    float pressure;
    SInt32 clickCount;
    // The typed UTF-16 unit of a key event; 0 none.
    UInt16 character;
    UInt16 keyCode;
    SInt32 displayIndex;
    char* commandName;
    UInt8 flags;
};
