#pragma once

#include "Runtime/core/Types.h"
#include "Runtime/core/strings/CoreString.h"
#include "Runtime/math/Vector2f.h"

// One event of the GUI event queue.
struct InputEvent
{
    enum Type
    {
        kMouseDown = 0,
        kMouseUp = 1,
        kMouseMove = 2,
        kMouseDrag = 3,
        kIgnore = 11,
    };

    InputEvent() { Init(0); }

    // Type kIgnore, everything else zero, for the display.
    void Init(int display);

    int type;
    Vector2f mousePosition;
    Vector2f delta;
    int button;
    float pressure;
    int clickCount;
    int displayIndex;
    // Bit 0 shift.
    int modifiers;
    // The typed UTF-16 unit of a key event; 0 none.
    UInt16 character;
    core::string commandName;
};
