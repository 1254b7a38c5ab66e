#include "game/JsRuntime/JsBindSupport.h"

#include <string>

#include "gamebase/GameLog/GameLog.h"
#include "platform/ro2ded/ManagedException.h"

namespace js_bind_support
{
void WrongArgumentCount(const char* member, int32_t argc)
{
    const std::string text = std::string(member) + " does not take " + std::to_string(argc) + " arguments";
    ro2ded::RaiseArgumentException(text.c_str());
}

void WrongArgument(const char* member, const char* argument, int32_t fault)
{
    const char* what = "is not a number";
    switch (fault)
    {
    case kJsbFaultString:
        what = "is a string, not a number";
        break;
    case kJsbFaultObject:
        what = "is an object, not a number";
        break;
    case kJsbFaultNotAnObject:
        what = "is not a vector object";
        break;
    case kJsbFaultComponent:
        what = "has a component that is not a number";
        break;
    case kJsbFaultScriptThrew:
        // The script's own exception stays the one it sees.
        what = "could not be read: the script threw while it was converted";
        break;
    default:
        break;
    }
    const std::string text = std::string(member) + ": argument '" + argument + "' " + what;
    ro2ded::RaiseArgumentException(text.c_str());
}

void WarnIfRegistered()
{
    if (!JsRuntime::registeredClasses().empty())
        GameLog::LogError(
            System::String::New("RegisterAllBindings: classes are registered already; registering again"));
}
} // namespace js_bind_support
