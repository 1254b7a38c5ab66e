// The native side of "DazazEngine.Input": keys, buttons and axes of the
// input manager, and touches, acceleration and orientation of the shell's
// input layer. Arguments are checked before anything is read.

#include "Runtime/CoreBindings/BindingEntry.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Input/KeyNameMap.h"
#include "Runtime/Input/PlatformInputSource.h"
#include "Runtime/math/Vector2f.h"
#include "Runtime/math/Vector3f.h"
#include "Runtime/scripting/ScriptingExceptions.h"
#include "Runtime/scripting/ScriptingMarshalling.h"
#include "platform/ios/iPhoneInput.h"
#include "platform/ro2ded/ClassOf.h"
#include "platform/ro2ded/System/String.h"

namespace InputBindingsDetail
{
// Serves script input queries from two sources: InputManager for keys, buttons, axes, mouse and
// text input, and iPhoneInput for touches, acceleration and device orientation. Key codes, key
// names and mouse buttons are first turned into a checked key code, then end in the same manager
// queries for held, pressed and released. Ask covers the time before the manager exists, while
// calls to iPhoneInput go straight through. Some properties have fixed answers, because the table
// binds them to GetTrue or GetFalse.
constexpr int kMouseButtonKey0 = 323;
// The highest button index, not the number of buttons: 0 to 6 makes seven, with key codes 323 to
// 329.
constexpr int kLastMouseButton = 6;

// The manager's answer, or the fallback before the manager exists.
template <typename R, typename... A, typename... P>
R Ask(R (InputManager::*query)(A...) const, R fallback, P... arguments)
{
    // R is deduced from both the query and the fallback, so their types must match exactly: a
    // float query needs 0.0f, not 0. The arguments have a pack of their own, so they may convert
    // to the query's parameter types at the call.
    const InputManager* input = GetInputManager();
    return input != nullptr ? (input->*query)(arguments...) : fallback;
}

// Codes 1..569 are keys; 0 is no key (false); anything else is refused.
bool IsCheckedKeyCode(int code)
{
    // One unsigned comparison covers both ends. Code 1 becomes 0 and 569 becomes 568, which pass;
    // 570 becomes 569, and 0 wraps to a huge value, so both enter the branch.
    if (static_cast<unsigned>(code - 1) > 568u)
    {
        // Zero is an ordinary answer here, so a script may ask about "no key" without an
        // exception.
        if (code == 0)
            return false;
        // The code counts on this call not coming back; otherwise an invalid code would reach the
        // return of true below.
        RaiseArgumentException("Invalid KeyCode enum.");
    }
    return true;
}
// Turns a key name into a code for the string versions of the key queries. The call argument names
// the script method for the conversion check.
int CheckedKeyName(ScriptingStringPtr name, const char* call)
{
    core::string text;
    // A refused name is no key's, as a null one is.
    if (!ScriptingStringToCoreStringChecked(name, call, "key name", text))
        RaiseArgumentException("Input Key named:  is unknown");
    const int code = StringToKey(text.c_str());
    // StringToKey gives 0 for a name it does not know. Unlike the integer calls, where 0 quietly
    // means false, a name that gives 0 is an error.
    if (code == 0)
        RaiseArgumentException("Input Key named: %s is unknown", text.c_str());
    return code;
}
int CheckedMouseButtonKey(int button)
{
    // The cast makes a negative index huge (-1 becomes 4294967295), so a single test refuses both
    // negative values and those above 6.
    if (static_cast<unsigned>(button) > unsigned(kLastMouseButton))
        RaiseArgumentException("Invalid mouse button index.");
    // Mouse buttons are keys to the manager: button 0 gives 323 and button 6 gives 329, both
    // inside the range that IsCheckedKeyCode accepts.
    return kMouseButtonKey0 + button;
}

int MainGyroIndex()
{
    // The gyroscope functions ignore the index they are given, so any fixed value would do for
    // them.
    return 0;
}
bool GetKeyInt(int code)
{
    // The check runs first: code 0 answers false without asking the manager, and an invalid code
    // raises even when no manager exists.
    return IsCheckedKeyCode(code) && Ask(&InputManager::GetKey, false, code);
}
bool GetKeyString(ScriptingStringPtr name)
{
    // The name is converted before Ask looks for the manager, so an unknown key name raises in
    // either case.
    return Ask(&InputManager::GetKey, false, CheckedKeyName(name, "Input.GetKey"));
}
bool GetKeyUpInt(int code)
{
    return IsCheckedKeyCode(code) && Ask(&InputManager::GetKeyUp, false, code);
}
bool GetKeyUpString(ScriptingStringPtr name)
{
    return Ask(&InputManager::GetKeyUp, false, CheckedKeyName(name, "Input.GetKeyUp"));
}
bool GetKeyDownInt(int code)
{
    return IsCheckedKeyCode(code) && Ask(&InputManager::GetKeyDown, false, code);
}
bool GetKeyDownString(ScriptingStringPtr name)
{
    return Ask(&InputManager::GetKeyDown, false, CheckedKeyName(name, "Input.GetKeyDown"));
}

float GetAxis(ScriptingStringPtr name)
{
    core::string text;
    // A refused axis name reads as a resting axis, with no exception from here, unlike a refused
    // key name.
    if (!ScriptingStringToCoreStringChecked(name, "Input.GetAxis", "axis name", text))
        return 0.0f;
    // Whether the axis exists is not checked here; the name goes to the manager as it is.
    return Ask(&InputManager::GetAxis, 0.0f, text.c_str());
}
float GetAxisRaw(ScriptingStringPtr name)
{
    core::string text;
    if (!ScriptingStringToCoreStringChecked(name, "Input.GetAxisRaw", "axis name", text))
        return 0.0f;
    return Ask(&InputManager::GetAxisRaw, 0.0f, text.c_str());
}
bool GetButton(ScriptingStringPtr name)
{
    core::string text;
    // The three button calls treat a refused name alike and answer false. They differ only in the
    // manager query and in the call name given to the check.
    if (!ScriptingStringToCoreStringChecked(name, "Input.GetButton", "button name", text))
        return false;
    return Ask(&InputManager::GetButton, false, text.c_str());
}
bool GetCompensateSensors()
{
    return iPhoneInput::GetSensorCompensation();
}
void SetCompensateSensors(bool compensate)
{
    iPhoneInput::SetSensorCompensation(compensate);
}
bool GetButtonDown(ScriptingStringPtr name)
{
    core::string text;
    if (!ScriptingStringToCoreStringChecked(name, "Input.GetButtonDown", "button name", text))
        return false;
    return Ask(&InputManager::GetButtonDown, false, text.c_str());
}
bool GetButtonUp(ScriptingStringPtr name)
{
    core::string text;
    if (!ScriptingStringToCoreStringChecked(name, "Input.GetButtonUp", "button name", text))
        return false;
    return Ask(&InputManager::GetButtonUp, false, text.c_str());
}
// The name differs from GetJoystickNames for a reason: a function of that name in this namespace
// would hide the one called below.
ScriptingArrayPtr GetJoystickNamesCall()
{
    dynamic_array<core::string> names;
    GetJoystickNames(names);
    ScriptingArrayPtr array =
        NewScriptingArray(ro2ded::ClassOf<System::String>(), sizeof(ScriptingStringPtr), int32_t(names.size()));
    for (size_t i = 0; i < names.size(); ++i)
        SetScriptingArrayStringElement(array, int32_t(i), NewScriptingString(names[i].c_str()));
    return array;
}
bool GetMouseButton(int button)
{
    // Goes through the key query, so GetMouseButton(0) asks the manager for key 323. An index
    // outside 0 to 6 raises before that.
    return Ask(&InputManager::GetKey, false, CheckedMouseButtonKey(button));
}
bool GetMouseButtonDown(int button)
{
    return Ask(&InputManager::GetKeyDown, false, CheckedMouseButtonKey(button));
}
bool GetMouseButtonUp(int button)
{
    return Ask(&InputManager::GetKeyUp, false, CheckedMouseButtonKey(button));
}
// Axis values stay as they are on this platform.
void ResetInputAxes() {}
void GetMousePosition(Vector3f* position)
{
    const InputManager* input = GetInputManager();
    // Without a manager the position is the origin, so the caller's vector is always written. The
    // manager's position has two components, and z is set to 0.
    const Vector2f mouse = input != nullptr ? input->GetMousePosition() : Vector2f(0.0f, 0.0f);
    *position = Vector3f(mouse.x, mouse.y, 0.0f);
}
void GetMouseScrollDelta(Vector2f* delta)
{
    const InputManager* input = GetInputManager();
    *delta = input != nullptr ? input->GetMouseScrollDelta() : Vector2f(0.0f, 0.0f);
}
// Bound to more than one property, mousePresent and backButtonLeavesApp, so changing the result
// here would change both.
bool GetFalse()
{
    return false;
}
// The fixed answer for touchSupported.
bool GetTrue()
{
    return true;
}
bool GetSimulateMouseWithTouches()
{
    return Ask(&InputManager::GetSimulateMouseWithTouches, false);
}
void SetSimulateMouseWithTouches(bool simulate)
{
    // Without a manager the new value is dropped, not kept for later; the getter then still
    // answers false.
    if (InputManager* input = GetInputManager())
        input->SetSimulateMouseWithTouches(simulate);
}
bool GetAnyKey()
{
    return Ask(&InputManager::GetAnyKey, false);
}
bool GetAnyKeyDown()
{
    return Ask(&InputManager::GetAnyKeyDown, false);
}
ScriptingStringPtr GetInputString()
{
    const InputManager* input = GetInputManager();
    // An empty text stands in for a missing manager, so the same path below builds the managed
    // string either way.
    const core::string text = input != nullptr ? input->GetInputString() : core::string();
    // Passing the length keeps characters that follow a zero in the typed text.
    return NewScriptingStringWithLength(text.data(), text.size());
}
void GetAcceleration(Vector3f* acceleration)
{
    iPhoneInput::GetAcceleration(acceleration->x, acceleration->y, acceleration->z);
}
void GetAccelerationEvent(int index, iPhoneAccelerationEvent* event)
{
    // Checked and copied under the shell's lock: the motion queue may add
    // events meanwhile.
    if (!iPhoneInput::GetAccelerationEvent(index, *event))
        RaiseArgumentException("Index out of bounds.");
}
int GetAccelerationEventCount()
{
    // The count and the events are read in separate calls, so more events may have arrived by the
    // time a script fetches one. GetAccelerationEvent checks its index again for that reason.
    return iPhoneInput::GetAccelerationEventCount();
}
void GetTouch(int index, iPhoneTouchValue* touch)
{
    // Valid indexes run from 0 to the count less one: with two touches, index 2 is refused.
    if (index < 0 || index >= iPhoneInput::GetTouchCount())
        RaiseArgumentException("Index out of bounds.");
    // The count and the read are separate calls, so the read can still fail after a good index.
    // That raises a different exception, which keeps it apart from a wrong index.
    if (!iPhoneInput::GetTouch(index, *touch))
        RaiseDazazException("Internal error.");
}
int GetTouchCount()
{
    return iPhoneInput::GetTouchCount();
}
bool GetTouchPressureSupported()
{
    return iPhoneInput::IsTouchPressureSupported();
}
bool GetStylusTouchSupported()
{
    return iPhoneInput::IsStylusTouchSupported();
}
bool GetMultiTouchEnabled()
{
    return iPhoneInput::IsMultiTouchEnabled();
}
void SetMultiTouchEnabled(bool enabled)
{
    iPhoneInput::SetMultiTouchEnabled(enabled);
}
int GetDeviceOrientation()
{
    return iPhoneInput::GetDeviceOrientation();
}
int GetIMECompositionMode()
{
    // Mode 0 is the answer while there is no manager, and a mode set during that time is lost.
    return Ask(&InputManager::GetIMECompositionMode, 0);
}
void SetIMECompositionMode(int mode)
{
    if (InputManager* input = GetInputManager())
        input->SetIMECompositionMode(mode);
}
ScriptingStringPtr GetCompositionString()
{
    const InputManager* input = GetInputManager();
    // Follows the same pattern as GetInputString: an empty text without a manager, and the length
    // passed along.
    const core::string text = input != nullptr ? input->GetCompositionString() : core::string();
    return NewScriptingStringWithLength(text.data(), text.size());
}
bool GetIMEIsSelected()
{
    return Ask(&InputManager::GetIMEIsSelected, false);
}
void GetCompositionCursorPos(Vector2f* position)
{
    const InputManager* input = GetInputManager();
    *position = input != nullptr ? input->GetCompositionCursorPos() : Vector2f(0.0f, 0.0f);
}
void SetCompositionCursorPos(Vector2f* position)
{
    // The position comes in by pointer, as the getter's goes out, and is read only when there is a
    // manager to take it.
    if (InputManager* input = GetInputManager())
        input->SetCompositionCursorPos(*position);
}
// The value is dropped and the getter is bound to GetFalse, so a script that sets true still reads
// false.
void SetBackButtonLeavesApp(bool) {}

// Values of struct type, such as vectors, touches and acceleration events, are bound under
// INTERNAL_ names and travel through a pointer. Numbers, flags, strings and arrays are returned
// directly. A new entry should follow the form its managed declaration uses.
const ScriptingInternalCall kInputCalls[] = {
    CORE_BINDING("DazazEngine.Input::mainGyroIndex_Internal", MainGyroIndex),
    CORE_BINDING("DazazEngine.Input::GetKeyInt", GetKeyInt),
    CORE_BINDING("DazazEngine.Input::GetKeyString", GetKeyString),
    CORE_BINDING("DazazEngine.Input::GetKeyUpInt", GetKeyUpInt),
    CORE_BINDING("DazazEngine.Input::GetKeyUpString", GetKeyUpString),
    CORE_BINDING("DazazEngine.Input::GetKeyDownInt", GetKeyDownInt),
    CORE_BINDING("DazazEngine.Input::GetKeyDownString", GetKeyDownString),
    CORE_BINDING("DazazEngine.Input::GetAxis", GetAxis),
    CORE_BINDING("DazazEngine.Input::GetAxisRaw", GetAxisRaw),
    CORE_BINDING("DazazEngine.Input::GetButton", GetButton),
    CORE_BINDING("DazazEngine.Input::get_compensateSensors", GetCompensateSensors),
    CORE_BINDING("DazazEngine.Input::set_compensateSensors", SetCompensateSensors),
    CORE_BINDING("DazazEngine.Input::GetButtonDown", GetButtonDown),
    CORE_BINDING("DazazEngine.Input::GetButtonUp", GetButtonUp),
    CORE_BINDING("DazazEngine.Input::GetJoystickNames", GetJoystickNamesCall),
    CORE_BINDING("DazazEngine.Input::GetMouseButton", GetMouseButton),
    CORE_BINDING("DazazEngine.Input::GetMouseButtonDown", GetMouseButtonDown),
    CORE_BINDING("DazazEngine.Input::GetMouseButtonUp", GetMouseButtonUp),
    CORE_BINDING("DazazEngine.Input::ResetInputAxes", ResetInputAxes),
    CORE_BINDING("DazazEngine.Input::INTERNAL_get_mousePosition", GetMousePosition),
    CORE_BINDING("DazazEngine.Input::INTERNAL_get_mouseScrollDelta", GetMouseScrollDelta),
    CORE_BINDING("DazazEngine.Input::get_mousePresent", GetFalse),
    CORE_BINDING("DazazEngine.Input::get_simulateMouseWithTouches", GetSimulateMouseWithTouches),
    CORE_BINDING("DazazEngine.Input::set_simulateMouseWithTouches", SetSimulateMouseWithTouches),
    CORE_BINDING("DazazEngine.Input::get_anyKey", GetAnyKey),
    CORE_BINDING("DazazEngine.Input::get_anyKeyDown", GetAnyKeyDown),
    CORE_BINDING("DazazEngine.Input::get_inputString", GetInputString),
    CORE_BINDING("DazazEngine.Input::INTERNAL_get_acceleration", GetAcceleration),
    CORE_BINDING("DazazEngine.Input::INTERNAL_CALL_GetAccelerationEvent", GetAccelerationEvent),
    CORE_BINDING("DazazEngine.Input::get_accelerationEventCount", GetAccelerationEventCount),
    CORE_BINDING("DazazEngine.Input::INTERNAL_CALL_GetTouch", GetTouch),
    CORE_BINDING("DazazEngine.Input::get_touchCount", GetTouchCount),
    CORE_BINDING("DazazEngine.Input::get_touchPressureSupported", GetTouchPressureSupported),
    CORE_BINDING("DazazEngine.Input::get_stylusTouchSupported", GetStylusTouchSupported),
    CORE_BINDING("DazazEngine.Input::get_touchSupported", GetTrue),
    CORE_BINDING("DazazEngine.Input::get_multiTouchEnabled", GetMultiTouchEnabled),
    CORE_BINDING("DazazEngine.Input::set_multiTouchEnabled", SetMultiTouchEnabled),
    CORE_BINDING("DazazEngine.Input::get_deviceOrientation", GetDeviceOrientation),
    CORE_BINDING("DazazEngine.Input::get_imeCompositionMode", GetIMECompositionMode),
    CORE_BINDING("DazazEngine.Input::set_imeCompositionMode", SetIMECompositionMode),
    CORE_BINDING("DazazEngine.Input::get_compositionString", GetCompositionString),
    CORE_BINDING("DazazEngine.Input::get_imeIsSelected", GetIMEIsSelected),
    CORE_BINDING("DazazEngine.Input::INTERNAL_get_compositionCursorPos", GetCompositionCursorPos),
    CORE_BINDING("DazazEngine.Input::INTERNAL_set_compositionCursorPos", SetCompositionCursorPos),
    CORE_BINDING("DazazEngine.Input::get_backButtonLeavesApp", GetFalse),
    CORE_BINDING("DazazEngine.Input::set_backButtonLeavesApp", SetBackButtonLeavesApp),
};
// Stays below the table it takes, since objects at namespace scope are initialised in order of
// definition.
const InternalCallGroup kInputGroup("DazazEngine.Input", kInputCalls);
} // namespace InputBindingsDetail
