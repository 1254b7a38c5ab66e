#pragma once

#include <cstdint>

#include "managed/engine/ValueTypes.h"
#include "platform/ro2ded/System/Object.h"

namespace System
{
struct String;
}

// The platform's on-screen keyboard: a managed keyboard owns one native
// keyboard object of the engine, made when it opens and released from its
// finalizer (which the runtime runs only on the main thread, through the
// finalizer pump of the player loop). The platform shows one keyboard: every
// live keyboard object answers for it.
namespace DazazEngine
{
enum TouchScreenKeyboardType : int32_t
{
    kTouchScreenKeyboardDefault = 0,
    kTouchScreenKeyboardAsciiCapable = 1,
    kTouchScreenKeyboardNumbersAndPunctuation = 2,
    kTouchScreenKeyboardNumberPad = 4,
    kTouchScreenKeyboardNamePhonePad = 6,
    kTouchScreenKeyboardEmailAddress = 7,
};

// The options of an opening keyboard as the engine reads them.
struct TouchScreenKeyboard_InternalConstructorHelperArguments
{
    uint32_t keyboardType;
    uint32_t autocorrection;
    uint32_t multiline;
    uint32_t secure;
    uint32_t alert;

    static void DefineClass(ro2ded::ClassBuilder<TouchScreenKeyboard_InternalConstructorHelperArguments>& c);
};

struct TouchScreenKeyboard : System::Object
{
    System::IntPtr keyboardPtr;

    TouchScreenKeyboard() = default;
    // TouchScreenKeyboardConstruct: packs the options and opens the keyboard.
    TouchScreenKeyboard(System::String* text, int32_t keyboardType, bool autocorrection, bool multiline, bool secure,
                        bool alert, System::String* textPlaceholder);

    static TouchScreenKeyboard* TouchScreenKeyboardOpen(System::String* text, int32_t keyboardType, bool autocorrection,
                                                        bool multiline, bool secure, bool alert,
                                                        System::String* textPlaceholder);
    static TouchScreenKeyboard* TouchScreenKeyboardOpenSecure(System::String* text, int32_t keyboardType,
                                                              bool autocorrection, bool multiline, bool secure);
    static TouchScreenKeyboard* TouchScreenKeyboardOpenMultiline(System::String* text, int32_t keyboardType,
                                                                 bool autocorrection, bool multiline);
    static bool TouchScreenKeyboardIsSupported();

    void
    TouchScreenKeyboard_InternalConstructorHelper(TouchScreenKeyboard_InternalConstructorHelperArguments* arguments,
                                                  System::String* text, System::String* textPlaceholder);
    void Destroy();
    void TouchScreenKeyboardFinalize();
    System::String* get_text();
    void set_text(System::String* value);
    static void set_hideInput(bool value);
    bool get_active();
    void set_active(bool value);
    bool get_done();
    bool get_wasCanceled();
    bool get_canGetSelection();
    void GetSelectionInternal(int32_t* start, int32_t* length);
    IntRange TouchScreenKeyboardGetSelection();

    static void DefineClass(ro2ded::ClassBuilder<TouchScreenKeyboard>& c);
};
} // namespace DazazEngine
