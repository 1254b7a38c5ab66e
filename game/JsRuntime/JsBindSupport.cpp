#include "game/JsRuntime/JsBindSupport.h"

#include <string>

#include "game/GameLog/GameLog.h"
#include "platform/ro2ded/ManagedException.h"

namespace js_bind_support
{
void WrongArgumentCount(const char* member, int32_t argc)
{
    const std::string text = std::string(member) + " does not take " + std::to_string(argc) + " arguments";
    ro2ded::RaiseArgumentException(text.c_str());
}

void WarnIfRegistered()
{
    if (!JsRuntime::registeredClasses().empty())
        GameLog::LogError(
            System::String::New("RegisterAllBindings: classes are registered already; registering again"));
}
} // namespace js_bind_support
