#pragma once

#include "Runtime/core/Types.h"

// Key codes 0-569 (0 is no key) and their fixed names: one table serves both
// directions. Mouse button b is key kMouseButtonKey0 + b; joystick J (1-11)
// button B is kJoystick1Button0 + 20 (J - 1) + B.
enum
{
    kKeyCodeCount = 570,
    kMouseButtonKey0 = 323,
    kMouseButtonCount = 7,
    kJoystickAnyButton0 = 330,
    kJoystick1Button0 = 350,
    kJoystickButtonsPerRow = 20,
};

// The name of a code; the empty text for codes without a name and codes
// outside 0-569.
const char* KeyToString(int code);

// The code of a name; 0 for the empty name, an unknown name, or while the
// name map does not exist.
int StringToKey(const char* name);

// Builds the name map (once; a second call does nothing) and frees it again.
// The input manager's class set-up and clean-up call these.
void CreateKeyNameMap();
void DestroyKeyNameMap();
