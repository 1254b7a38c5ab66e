/*
 * Turns faults in the use of bound members into managed argument exceptions whose text a script's
 * author can read, and passes float and vector fields to the finite-value check. A fault code says
 * what was wrong, and a per-thread slot adds which element of an argument it concerns.
 * NoteArgumentFaultElement fills the slot, and the functions that report a bad argument or result
 * empty it while building their message, so a noted index serves at most one report.
 */
#include "game/JsRuntime/JsBindSupport.h"

#include <string>

#include "Runtime/core/log/FiniteValueCheck.h"
#include "Runtime/core/log/LogMessage.h"
#include "gamebase/GameLog/GameLog.h"
#include "platform/ro2ded/ManagedException.h"

namespace
{
// Minus one stands for no element, which keeps 0 usable as an index. The slot is per thread, so a
// fault noted on one thread cannot turn up in a message built on another.
thread_local int32_t tFaultElement = -1;
} // namespace

void NoteArgumentFaultElement(int32_t index)
{
    tFaultElement = index;
}

// Reads and clears in one step: a second call gives -1 until another index is noted.
int32_t TakeArgumentFaultElement()
{
    const int32_t element = tFaultElement;
    tFaultElement = -1;
    return element;
}

namespace js_bind_support
{
void WrongArgumentCount(const char* member, int32_t argc)
{
    const std::string text = std::string(member) + " does not take " + std::to_string(argc) + " arguments";
    ro2ded::RaiseArgumentException(text.c_str());
}

namespace
{
// Gives the end of a sentence, so the callers put the subject in front. A code without a case of
// its own reads as "is not a number".
const char* FaultText(int32_t fault)
{
    switch (fault)
    {
    case kJsbFaultString:
        return "is a string, not a number";
    case kJsbFaultObject:
        return "is an object, not a number";
    case kJsbFaultNotAnObject:
        return "is not a vector object";
    case kJsbFaultComponent:
        return "has a component that is not a number";
    case kJsbFaultNotAFunction:
        return "is not a function";
    case kJsbFaultNotAString:
        return "is not a string";
    case kJsbFaultHoldsNul:
        return "holds a NUL character, which a text crossing to the engine cannot carry";
    case kJsbFaultNotEncoded:
        return "could not be encoded as UTF-8";
    case kJsbFaultLoneSurrogate:
        return "holds half a surrogate pair, which a UTF-8 text crossing to the engine cannot carry";
    case kJsbFaultNotAnArray:
        return "is an object with no length, not an array";
    case kJsbFaultScriptObject:
        return "is an object of the script's own, not one of the type the member takes";
    case kJsbFaultScriptThrew:
        // The script's own exception stays the one it sees.
        return "could not be read: the script threw while it was converted";
    default:
        return "is not a number";
    }
}
} // namespace

void WrongArgument(const char* member, const char* argument, int32_t fault)
{
    // With index 3 noted, argument 'points' and kJsbFaultComponent, the text ends in "argument
    // 'points' element 3 has a component that is not a number"; with -1 the element part drops
    // out.
    const int32_t element = TakeArgumentFaultElement();
    const std::string text = std::string(member) + ": argument '" + argument + "' " +
                             (element >= 0 ? "element " + std::to_string(element) + " " : std::string()) +
                             FaultText(fault);
    ro2ded::RaiseArgumentException(text.c_str());
}

bool IsFiniteField(const char* member, float value)
{
    return CheckFiniteValue(member, nullptr, value);
}
bool IsFiniteField(const char* member, double value)
{
    return CheckFiniteValue(member, nullptr, value);
}
bool IsFiniteField(const char* member, const DazazEngine::Vector2& value)
{
    return CheckFiniteValue(member, nullptr, &value.x, 2);
}
bool IsFiniteField(const char* member, const DazazEngine::Vector3& value)
{
    return CheckFiniteValue(member, nullptr, &value.x, 3);
}

void WarnIfRegistered()
{
    if (!JsRuntime::registeredClasses().empty())
        GameLog::LogError(
            System::String::New("RegisterAllBindings: classes are registered already; registering again"));
}
} // namespace js_bind_support

namespace js_script_delegates
{
void WrongResult(int32_t fault)
{
    // The index is dropped because this message has no place for it; left in the slot, it would be
    // added to the next argument fault on this thread.
    TakeArgumentFaultElement();
    const std::string text = std::string("the value a script function returned ") + js_bind_support::FaultText(fault);
    ro2ded::RaiseArgumentException(text.c_str());
}

// Logs and returns without raising, so leaving the script function uncalled is up to the caller.
void RefuseOffScriptThread()
{
    ErrorString("A script function was called from another thread than the script engine's; the call is refused "
                "and its delegate returns nothing.");
}
} // namespace js_script_delegates
