/*
 * Manages the lifetime of an event whose command name is its own heap text, while the other fields
 * are plain values. Construction, copying, assignment and reset each list the fields by hand, so a
 * new field must be added to all of them.
 */
#include "Runtime/Input/NativeEvent.h"

#include <cstring>

namespace
{
// Null stays null, while "" becomes a one-byte allocation; the caller owns the result and frees it
// with delete[].
char* DuplicateName(const char* name)
{
    if (name == nullptr)
        return nullptr;
    const size_t size = std::strlen(name) + 1;
    char* copy = new char[size];
    std::memcpy(copy, name, size);
    return copy;
}
} // namespace

// The name must be null before Init runs, because Init passes it to delete[].
NativeEvent::NativeEvent(int display) : commandName(nullptr)
{
    Init(display);
}

NativeEvent::NativeEvent(const NativeEvent& other)
    : type(other.type), mousePosition(other.mousePosition), delta(other.delta), button(other.button),
      modifiers(other.modifiers), pressure(other.pressure), clickCount(other.clickCount), character(other.character),
      keyCode(other.keyCode), displayIndex(other.displayIndex), commandName(DuplicateName(other.commandName)),
      flags(other.flags)
{
}

NativeEvent& NativeEvent::operator=(const NativeEvent& other)
{
    if (this == &other)
        return *this;
    // Duplicated first: other may own the text this one frees.
    char* name = DuplicateName(other.commandName);
    type = other.type;
    mousePosition = other.mousePosition;
    delta = other.delta;
    button = other.button;
    modifiers = other.modifiers;
    pressure = other.pressure;
    clickCount = other.clickCount;
    character = other.character;
    keyCode = other.keyCode;
    displayIndex = other.displayIndex;
    flags = other.flags;
    // Freed only once the copy exists, so the event never holds a dangling name.
    delete[] commandName;
    commandName = name;
    return *this;
}

NativeEvent::~NativeEvent()
{
    delete[] commandName;
}

void NativeEvent::Init(int display)
{
    type = kIgnore;
    mousePosition = Vector2f(0.0f, 0.0f);
    delta = Vector2f(0.0f, 0.0f);
    button = 0;
    modifiers = 0;
    pressure = 0.0f;
    clickCount = 0;
    character = 0;
    keyCode = 0;
    displayIndex = display;
    // Makes Init fit for reuse: an event that already carries a name gives it up without a leak.
    delete[] commandName;
    commandName = nullptr;
    flags = 0;
}

void NativeEvent::SetCommandName(const char* name)
{
    // Copied before the old text is freed, so name may be this event's own GetCommandName(). Empty
    // text is stored as null, which reads back as "".
    char* copy = name != nullptr && name[0] != '\0' ? DuplicateName(name) : nullptr;
    delete[] commandName;
    commandName = copy;
}
