#include "platform/ro2ded/InternalCalls.h"

#include <cstring>
#include <string>

#include "Runtime/core/object/InternalCallRegistration.h"

namespace ro2ded
{
const void* ResolveInternalCall(const char* fullName)
{
    if (fullName == nullptr)
        return nullptr;
    if (const void* function = FindScriptingInternalCall(fullName))
        return function;
    const char* parenthesis = strchr(fullName, '(');
    if (parenthesis == nullptr)
        return nullptr;
    std::string name(fullName, static_cast<size_t>(parenthesis - fullName));
    return FindScriptingInternalCall(name.c_str());
}
} // namespace ro2ded
