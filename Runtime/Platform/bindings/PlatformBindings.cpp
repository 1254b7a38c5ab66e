// The native side of the "DazazEngine.Application" calls the platform
// queries answer.

#include "Runtime/Platform/PlatformQueries.h"
#include "Runtime/core/object/InternalCallRegistration.h"

namespace PlatformBindings
{
const ScriptingInternalCall kApplicationCalls[] = {
    {"DazazEngine.Application::get_isWebPlayer", &Application_get_isWebPlayer},
};
InternalCallGroup gApplicationCalls("DazazEngine.Application", kApplicationCalls);
} // namespace PlatformBindings
