/*
 * Resets an event to an ignored one for the given display, so a reused event keeps nothing of its
 * earlier content.
 */
#include "Runtime/Input/InputEvent.h"

void InputEvent::Init(int display)
{
    type = kIgnore;
    mousePosition = Vector2f(0.0f, 0.0f);
    delta = Vector2f(0.0f, 0.0f);
    button = 0;
    pressure = 0.0f;
    clickCount = 0;
    displayIndex = display;
    modifiers = 0;
    character = 0;
    commandName.clear();
}
