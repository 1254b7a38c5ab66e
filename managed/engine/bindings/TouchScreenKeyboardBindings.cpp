// The native side of "DazazEngine.TouchScreenKeyboard" on this platform: the
// system's one keyboard. Each managed keyboard owns a handle that records
// which opening it made; every live handle answers for the one keyboard.

#include "Runtime/core/object/InternalCallRegistration.h"
#include "Runtime/scripting/ScriptingTypes.h"
#include "managed/engine/TouchScreenKeyboard.h"
#include "platform/ios/UIKeyboard.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/System/String.h"

namespace TouchScreenKeyboardBindingsDetail
{
using DazazEngine::TouchScreenKeyboard;

// Connects managed keyboard objects to the shared UIKeyboard. Construct opens that keyboard and
// stores a heap-allocated handle in the object's keyboardPtr; Destroy frees it and clears the
// pointer. In between, a non-null pointer is what lets the text and status calls through to the
// shared keyboard; without it, getters answer empty or false and setters do nothing. The
// hide-input and selection calls do not look at the handle.
struct KeyboardHandle
{
    uint32_t opening = 0;
};

// Construct and Destroy call this before they touch keyboardPtr themselves, so self has been
// through NullCheck by then.
bool HasNative(TouchScreenKeyboard* self)
{
    return ro2ded::NullCheck(self)->keyboardPtr.m_value != nullptr;
}
// A null managed string counts as empty text, so neither opening nor setting text has to test for
// it.
std::string Utf8(System::String* text)
{
    return text != nullptr ? text->ToUtf8() : std::string();
}

void Construct(TouchScreenKeyboard* self, DazazEngine::TouchScreenKeyboard_InternalConstructorHelperArguments* args,
               System::String* text, System::String* placeholder)
{
    UIKeyboard& keyboard = UIKeyboard::sharedKeyboard();
    UIKeyboard::Options options;
    options.keyboardType = args->keyboardType;
    options.autocorrection = args->autocorrection != 0;
    options.multiline = args->multiline != 0;
    options.secure = args->secure != 0;
    options.alert = args->alert != 0;
    // Opening comes before the handle is made, because openings() is read below to record this
    // very opening.
    keyboard.open(Utf8(text), options, Utf8(placeholder));
    // Constructing again on the same object would otherwise leak the earlier handle. The cast
    // restores the type it was allocated with, which delete needs.
    if (HasNative(self))
        delete static_cast<KeyboardHandle*>(self->keyboardPtr.m_value);
    self->keyboardPtr.m_value = new KeyboardHandle{keyboard.openings()};
}
void Destroy(TouchScreenKeyboard* self)
{
    if (!HasNative(self))
        return;
    delete static_cast<KeyboardHandle*>(self->keyboardPtr.m_value);
    // The cleared pointer turns a second Destroy into a no-op and makes the later getters answer
    // as for no keyboard. The shared keyboard itself is not told to close here.
    self->keyboardPtr.m_value = nullptr;
}
System::String* GetText(TouchScreenKeyboard* self)
{
    return System::String::New(HasNative(self) ? UIKeyboard::sharedKeyboard().text().c_str() : "");
}
void SetText(TouchScreenKeyboard* self, System::String* text)
{
    if (HasNative(self))
        UIKeyboard::sharedKeyboard().setText(Utf8(text));
}
// Takes no receiver: the setting belongs to the shared keyboard and applies whether or not a
// handle is alive.
void SetHideInput(bool hide)
{
    UIKeyboard::sharedKeyboard().setHidesInput(hide);
}
bool GetActive(TouchScreenKeyboard* self)
{
    return HasNative(self) && UIKeyboard::sharedKeyboard().isActive();
}
void SetActive(TouchScreenKeyboard* self, bool active)
{
    if (HasNative(self))
        UIKeyboard::sharedKeyboard().setActive(active);
}
// After Destroy an object reports neither active, done nor canceled, whatever the shared keyboard
// is doing.
bool GetDone(TouchScreenKeyboard* self)
{
    return HasNative(self) && UIKeyboard::sharedKeyboard().isDone();
}
bool GetWasCanceled(TouchScreenKeyboard* self)
{
    return HasNative(self) && UIKeyboard::sharedKeyboard().wasCanceled();
}
bool GetCanGetSelection(TouchScreenKeyboard*)
{
    return true;
}
void GetSelection(TouchScreenKeyboard*, int32_t* start, int32_t* length)
{
    *start = UIKeyboard::sharedKeyboard().selectionStart();
    *length = UIKeyboard::sharedKeyboard().selectionLength();
}

#define KEYBOARD_ENTRY(name, function)                                                                                 \
    {                                                                                                                  \
        "DazazEngine.TouchScreenKeyboard::" name, &function                                                            \
    }
// The set_hideInput entry is the one whose function has no receiver; the others take self first,
// even where they ignore it.
const ScriptingInternalCall kKeyboardCalls[] = {
    KEYBOARD_ENTRY("TouchScreenKeyboard_InternalConstructorHelper", Construct),
    KEYBOARD_ENTRY("Destroy", Destroy),
    KEYBOARD_ENTRY("get_text", GetText),
    KEYBOARD_ENTRY("set_text", SetText),
    KEYBOARD_ENTRY("set_hideInput", SetHideInput),
    KEYBOARD_ENTRY("get_active", GetActive),
    KEYBOARD_ENTRY("set_active", SetActive),
    KEYBOARD_ENTRY("get_done", GetDone),
    KEYBOARD_ENTRY("get_wasCanceled", GetWasCanceled),
    KEYBOARD_ENTRY("get_canGetSelection", GetCanGetSelection),
    KEYBOARD_ENTRY("GetSelectionInternal", GetSelection),
};
#undef KEYBOARD_ENTRY

const InternalCallGroup kKeyboardGroup("DazazEngine.TouchScreenKeyboard", kKeyboardCalls);
} // namespace TouchScreenKeyboardBindingsDetail
