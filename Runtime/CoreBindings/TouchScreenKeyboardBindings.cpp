// The native side of the managed TouchScreenKeyboard class: a small record
// per managed keyboard (in its native-pointer field) over the shell's one
// keyboard.

#include <cstdint>
#include <cstring>

#include "Runtime/CoreBindings/BindingEntry.h"
#include "Runtime/Shell/Keyboard.h"
#include "Runtime/core/log/ValueContract.h"
#include "Runtime/core/strings/CoreString.h"
#include "Runtime/scripting/ScriptingMarshalling.h"

namespace TouchScreenKeyboardBindingsDetail
{
// Holds the options a keyboard was opened with. It is allocated in Construct, owned by the managed
// object through its pointer field, and freed by Destroy or by a second Construct on the same
// object.
struct KeyboardRecord
{
    int32_t keyboardType;
    bool autocorrection, multiline, secure, alert;
    core::string placeholder;
};

// The options as scripts pack them: five 32-bit values.
struct ConstructorArguments
{
    // The order of the fields is the layout scripts fill, 20 bytes in all, so it cannot be changed
    // on one side alone. The switches arrive as whole integers, and Construct takes nonzero as
    // true.
    uint32_t keyboardType, autocorrection, multiline, secure, alert;
};

// A managed keyboard keeps its record's address right after the object
// header.
constexpr size_t kKeyboardPointerOffset = 16;
// Gives a reference to the field itself, so that Construct and Destroy can replace the pointer as
// well as read it. It does no null check: self must be a real object, otherwise go through Record.
KeyboardRecord*& RecordOf(ScriptingObjectPtr self)
{
    return *reinterpret_cast<KeyboardRecord**>(reinterpret_cast<char*>(self) + kKeyboardPointerOffset);
}
// The null-tolerant read: a null object and an object without a record both give null, which the
// callers treat as "no keyboard".
KeyboardRecord* Record(ScriptingObjectPtr self)
{
    return self != nullptr ? RecordOf(self) : nullptr;
}

void Construct(ScriptingObjectPtr self, ConstructorArguments* arguments, ScriptingStringPtr text,
               ScriptingStringPtr placeholder)
{
    if (self == nullptr || arguments == nullptr)
        return;
    // The system knows keyboard types 0 to 7; another opens the default one.
    const ValueContract types = ValueContract::Range(0.0, 7.0);
    // The cast to signed comes before the check, so 0xFFFFFFFF becomes -1, falls outside the range
    // and ends as type 0.
    int32_t keyboardType = int32_t(arguments->keyboardType);
    if (!KeepsContract("TouchScreenKeyboard.keyboardType", keyboardType, types))
        keyboardType = 0;
    // Constructing twice on one object would otherwise leak the first record. This relies on the
    // field being null or a live record at this point.
    delete RecordOf(self);
    KeyboardRecord* record =
        new KeyboardRecord{keyboardType,           arguments->autocorrection != 0, arguments->multiline != 0,
                           arguments->secure != 0, arguments->alert != 0,          core::string()};
    RecordOf(self) = record;
    // A refused text opens the keyboard empty, as a null one does.
    ScriptingStringToCoreStringChecked(placeholder, "TouchScreenKeyboard.Open", "placeholder", record->placeholder);
    core::string initial;
    // Only the placeholder is kept in the record; the initial text lives in a local string, so its
    // c_str() is valid only until this function returns.
    ScriptingStringToCoreStringChecked(text, "TouchScreenKeyboard.Open", "text", initial);
    KeyboardShow(record->keyboardType, record->autocorrection ? 1 : 0, record->multiline, record->secure,
                 record->alert ? 1 : 0, initial.c_str(), record->placeholder.c_str());
    RequestDeferredKeyboardShow();
}
void Destroy(ScriptingObjectPtr self)
{
    if (KeyboardRecord* record = Record(self))
    {
        delete record;
        // Cleared so that a second Destroy does nothing and later calls on the object find no
        // record.
        RecordOf(self) = nullptr;
    }
}
ScriptingStringPtr GetText(ScriptingObjectPtr self)
{
    // There is one keyboard in the shell, so the record only decides whether the object may ask;
    // the text itself is the shell's. Without a record the script gets an empty string, not null.
    const std::string text = Record(self) != nullptr ? KeyboardGetText() : std::string();
    return NewScriptingStringWithLength(text.data(), text.size());
}
void SetText(ScriptingObjectPtr self, ScriptingStringPtr text)
{
    core::string utf8;
    // A text that fails the conversion leaves the keyboard's current text as it was.
    if (Record(self) != nullptr && ScriptingStringToCoreStringChecked(text, "TouchScreenKeyboard.text", "text", utf8))
        KeyboardSetText(utf8.c_str());
}
void SetHideInput(bool hide)
{
    KeyboardSetInputHidden(hide);
}
bool GetActive(ScriptingObjectPtr self)
{
    return Record(self) != nullptr && KeyboardIsActive();
}
void SetActive(ScriptingObjectPtr self, bool active)
{
    if (Record(self) == nullptr)
        return;
    if (active)
        KeyboardShowUI();
    else
        KeyboardHideUI();
}
bool GetDone(ScriptingObjectPtr self)
{
    return Record(self) != nullptr && KeyboardIsDone();
}
bool GetWasCanceled(ScriptingObjectPtr self)
{
    return Record(self) != nullptr && KeyboardWasCanceled();
}
bool GetCanGetSelection(ScriptingObjectPtr)
{
    return KeyboardCanGetSelection();
}
// Works without a record, as the object is not consulted. Either output may be null and is then
// skipped; both start from zero in case the shell writes nothing.
void GetSelection(ScriptingObjectPtr, int32_t* start, int32_t* length)
{
    int location = 0, count = 0;
    KeyboardGetSelection(location, count);
    if (start != nullptr)
        *start = location;
    if (length != nullptr)
        *length = count;
}

#define KEYBOARD(name, function) CORE_BINDING("DazazEngine.TouchScreenKeyboard::" name, function)
// The managed names are matched as text, so they keep their uneven style; the macro only prepends
// the class name and is undefined after the table.
const ScriptingInternalCall kTouchScreenKeyboardCalls[] = {
    KEYBOARD("TouchScreenKeyboard_InternalConstructorHelper", Construct),
    KEYBOARD("Destroy", Destroy),
    KEYBOARD("get_text", GetText),
    KEYBOARD("set_text", SetText),
    KEYBOARD("set_hideInput", SetHideInput),
    KEYBOARD("get_active", GetActive),
    KEYBOARD("set_active", SetActive),
    KEYBOARD("get_done", GetDone),
    KEYBOARD("get_wasCanceled", GetWasCanceled),
    KEYBOARD("get_canGetSelection", GetCanGetSelection),
    KEYBOARD("GetSelectionInternal", GetSelection),
};
#undef KEYBOARD
const InternalCallGroup kTouchScreenKeyboardGroup("DazazEngine.TouchScreenKeyboard", kTouchScreenKeyboardCalls);
} // namespace TouchScreenKeyboardBindingsDetail
