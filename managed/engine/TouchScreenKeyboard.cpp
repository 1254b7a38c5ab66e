/*
 * Opens, reads and releases the on-screen keyboard by passing each request to an internal call
 * bound by its managed signature text. The shorter ways to open fill in fixed options and end in
 * the seven-argument one, whose new object packs the options in its constructor and hands them to
 * the engine. From then on the managed object itself is the handle for the text, state and
 * selection calls. Release goes through Destroy, called by scripts or by the finalizer. The class
 * definitions at the end tie the C++ functions to the names scripts use.
 */
#include "managed/engine/TouchScreenKeyboard.h"

#include <exception>

#include "managed/engine/Application.h"
#include "managed/engine/EngineAssembly.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/InternalCalls.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/System/String.h"

namespace DazazEngine
{
namespace TouchScreenKeyboardCalls
{
template <typename Sig> using Call = ro2ded::InternalCall<Sig>;
// Relies on the joining of adjacent literals, so the argument has to be a string literal:
// "Destroy()" gives "DazazEngine.TouchScreenKeyboard::Destroy()".
#define KEYBOARD_CALL(name) "DazazEngine.TouchScreenKeyboard::" name
// A managed by-reference parameter, written with an ampersand in the text, is a pointer in the C++
// type. The compiler cannot compare the two, so a changed parameter has to be changed in both.
Call<void(TouchScreenKeyboard*, TouchScreenKeyboard_InternalConstructorHelperArguments*, System::String*,
          System::String*)>
    construct(KEYBOARD_CALL("TouchScreenKeyboard_InternalConstructorHelper(DazazEngine."
                            "TouchScreenKeyboard_InternalConstructorHelperArguments&,System.String,System.String)"));
Call<void(TouchScreenKeyboard*)> destroy(KEYBOARD_CALL("Destroy()"));
Call<System::String*(TouchScreenKeyboard*)> getText(KEYBOARD_CALL("get_text()"));
Call<void(TouchScreenKeyboard*, System::String*)> setText(KEYBOARD_CALL("set_text(System.String)"));
// The one call here without a keyboard argument: the setting belongs to no single object, which is
// why its wrapper is static.
Call<void(bool)> setHideInput(KEYBOARD_CALL("set_hideInput(System.Boolean)"));
Call<bool(TouchScreenKeyboard*)> getActive(KEYBOARD_CALL("get_active()"));
Call<void(TouchScreenKeyboard*, bool)> setActive(KEYBOARD_CALL("set_active(System.Boolean)"));
Call<bool(TouchScreenKeyboard*)> getDone(KEYBOARD_CALL("get_done()"));
Call<bool(TouchScreenKeyboard*)> getWasCanceled(KEYBOARD_CALL("get_wasCanceled()"));
Call<bool(TouchScreenKeyboard*)> getCanGetSelection(KEYBOARD_CALL("get_canGetSelection()"));
Call<void(TouchScreenKeyboard*, int32_t*, int32_t*)>
    getSelection(KEYBOARD_CALL("GetSelectionInternal(System.Int32&,System.Int32&)"));
#undef KEYBOARD_CALL
} // namespace TouchScreenKeyboardCalls

TouchScreenKeyboard::TouchScreenKeyboard(System::String* text, int32_t keyboardType, bool autocorrection,
                                         bool multiline, bool secure, bool alert, System::String* textPlaceholder)
{
    // The initialisers are positional and must keep the order of the struct's fields. The cast is
    // needed because braces refuse a narrowing from signed to unsigned; a type of -1 would arrive
    // as 4294967295.
    TouchScreenKeyboard_InternalConstructorHelperArguments arguments{static_cast<uint32_t>(keyboardType),
                                                                     autocorrection ? 1u : 0u, multiline ? 1u : 0u,
                                                                     secure ? 1u : 0u, alert ? 1u : 0u};
    // The options live on this stack frame, so the pointer is good only for the length of the
    // call. The two strings travel beside the struct, not in it.
    TouchScreenKeyboard_InternalConstructorHelper(&arguments, text, textPlaceholder);
}

TouchScreenKeyboard* TouchScreenKeyboard::TouchScreenKeyboardOpen(System::String* text, int32_t keyboardType,
                                                                  bool autocorrection, bool multiline, bool secure,
                                                                  bool alert, System::String* textPlaceholder)
{
    // The constructor makes the native call, so the request has already gone to the engine when
    // the object is returned. Support is not tested on this path; a caller that needs to know asks
    // TouchScreenKeyboardIsSupported first.
    return ro2ded::New<TouchScreenKeyboard>(text, keyboardType, autocorrection, multiline, secure, alert,
                                            textPlaceholder);
}
TouchScreenKeyboard* TouchScreenKeyboard::TouchScreenKeyboardOpenSecure(System::String* text, int32_t keyboardType,
                                                                        bool autocorrection, bool multiline,
                                                                        bool secure)
{
    // Alert is fixed to false here, while secure stays the caller's choice.
    return TouchScreenKeyboardOpen(text, keyboardType, autocorrection, multiline, secure, false,
                                   System::String::New(""));
}
TouchScreenKeyboard* TouchScreenKeyboard::TouchScreenKeyboardOpenMultiline(System::String* text, int32_t keyboardType,
                                                                           bool autocorrection, bool multiline)
{
    // The two false values are secure and alert, in that order.
    return TouchScreenKeyboardOpen(text, keyboardType, autocorrection, multiline, false, false,
                                   System::String::New(""));
}

bool TouchScreenKeyboard::TouchScreenKeyboardIsSupported()
{
    // The listed platform values share one answer and any other falls to the default: 11 gives
    // true, 12 gives false. A new platform counts as unsupported until it gets a case here.
    switch (Application::get_platform())
    {
    case 8:
    case 11:
    case 23:
    case 26:
    case 30:
    case 31:
    case 32:
        return true;
    default:
        return false;
    }
}

void TouchScreenKeyboard::TouchScreenKeyboard_InternalConstructorHelper(
    TouchScreenKeyboard_InternalConstructorHelperArguments* arguments, System::String* text,
    System::String* textPlaceholder)
{
    // Nothing on this side assigns keyboardPtr; the native call receives the managed object along
    // with the options.
    TouchScreenKeyboardCalls::construct(this, arguments, text, textPlaceholder);
}
void TouchScreenKeyboard::Destroy()
{
    TouchScreenKeyboardCalls::destroy(this);
}
// Runs from the finalizer pump on the main thread only, so the engine's
// keyboard is never released from a collector thread. A failure of the
// release still lets the base finalisation run, and is raised after it.
void TouchScreenKeyboard::TouchScreenKeyboardFinalize()
{
    // Holds the exception beyond the catch block, so the base finalisation runs outside the
    // handler. It stays null when the release succeeds, and the test at the end then raises
    // nothing.
    std::exception_ptr failure;
    try
    {
        Destroy();
    }
    catch (...)
    {
        failure = std::current_exception();
    }
    // If this throws as well, its own exception leaves the method and the held one is not raised.
    System::Object::FinalizeImpl();
    if (failure)
        std::rethrow_exception(failure);
}
System::String* TouchScreenKeyboard::get_text()
{
    return TouchScreenKeyboardCalls::getText(this);
}
void TouchScreenKeyboard::set_text(System::String* value)
{
    TouchScreenKeyboardCalls::setText(this, value);
}
void TouchScreenKeyboard::set_hideInput(bool value)
{
    TouchScreenKeyboardCalls::setHideInput(value);
}
bool TouchScreenKeyboard::get_active()
{
    return TouchScreenKeyboardCalls::getActive(this);
}
void TouchScreenKeyboard::set_active(bool value)
{
    TouchScreenKeyboardCalls::setActive(this, value);
}
bool TouchScreenKeyboard::get_done()
{
    return TouchScreenKeyboardCalls::getDone(this);
}
bool TouchScreenKeyboard::get_wasCanceled()
{
    return TouchScreenKeyboardCalls::getWasCanceled(this);
}
bool TouchScreenKeyboard::get_canGetSelection()
{
    return TouchScreenKeyboardCalls::getCanGetSelection(this);
}
void TouchScreenKeyboard::GetSelectionInternal(int32_t* start, int32_t* length)
{
    TouchScreenKeyboardCalls::getSelection(this, start, length);
}
IntRange TouchScreenKeyboard::TouchScreenKeyboardGetSelection()
{
    // Starting from zeros gives an empty range at 0 if the call leaves the two values untouched.
    IntRange range{0, 0};
    // Both fields are filled in place through their addresses. Whether a selection can be read is
    // not checked here; get_canGetSelection answers that beforehand.
    GetSelectionInternal(&range.start, &range.length);
    return range;
}

void TouchScreenKeyboard_InternalConstructorHelperArguments::DefineClass(
    ro2ded::ClassBuilder<TouchScreenKeyboard_InternalConstructorHelperArguments>& c)
{
    typedef TouchScreenKeyboard_InternalConstructorHelperArguments Arguments;
    c.Name(kEngineAssembly, kEngineNamespace, "TouchScreenKeyboard_InternalConstructorHelperArguments")
        .Field("keyboardType", &Arguments::keyboardType, ro2ded::kFieldPublic)
        .Field("autocorrection", &Arguments::autocorrection, ro2ded::kFieldPublic)
        .Field("multiline", &Arguments::multiline, ro2ded::kFieldPublic)
        .Field("secure", &Arguments::secure, ro2ded::kFieldPublic)
        .Field("alert", &Arguments::alert, ro2ded::kFieldPublic);
}
// The three Open entries share a managed name and differ in their parameters, taking seven, five
// and four. The constructor helper and GetSelectionInternal are left out of the list, so scripts
// reach the selection through get_selection. The finalizer is placed in the slot of
// System::Object, which is how it replaces the base finalisation and why it has to call that
// itself.
void TouchScreenKeyboard::DefineClass(ro2ded::ClassBuilder<TouchScreenKeyboard>& c)
{
    c.Name(kEngineAssembly, kEngineNamespace, "TouchScreenKeyboard")
        .Field("m_Ptr", &TouchScreenKeyboard::keyboardPtr, ro2ded::kFieldPublic)
        .Method("Open", &TouchScreenKeyboard::TouchScreenKeyboardOpen)
        .Method("Open", &TouchScreenKeyboard::TouchScreenKeyboardOpenSecure)
        .Method("Open", &TouchScreenKeyboard::TouchScreenKeyboardOpenMultiline)
        .Method("get_isSupported", &TouchScreenKeyboard::TouchScreenKeyboardIsSupported)
        .Method("Destroy", &TouchScreenKeyboard::Destroy)
        .Method("get_text", &TouchScreenKeyboard::get_text)
        .Method("set_text", &TouchScreenKeyboard::set_text)
        .Method("set_hideInput", &TouchScreenKeyboard::set_hideInput)
        .Method("get_active", &TouchScreenKeyboard::get_active)
        .Method("set_active", &TouchScreenKeyboard::set_active)
        .Method("get_done", &TouchScreenKeyboard::get_done)
        .Method("get_wasCanceled", &TouchScreenKeyboard::get_wasCanceled)
        .Method("get_canGetSelection", &TouchScreenKeyboard::get_canGetSelection)
        .Method("get_selection", &TouchScreenKeyboard::TouchScreenKeyboardGetSelection)
        .Override(System::Object::FinalizeSlot, &TouchScreenKeyboard::TouchScreenKeyboardFinalize);
}
} // namespace DazazEngine
