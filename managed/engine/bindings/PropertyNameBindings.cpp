// The native side of "DazazEngine.PropertyNameUtils": property-name ids of
// managed strings.

#include "Runtime/core/object/InternalCallRegistration.h"
#include "Runtime/scripting/ScriptingMarshalling.h"

namespace PropertyNameBindingsDetail
{
// The managed PropertyName is its id alone; the result goes back through it.
void PropertyNameFromString_Injected(ScriptingStringPtr name, int32_t* result)
{
    *result = PropertyNameFromString(name);
}

const ScriptingInternalCall kPropertyNameCalls[] = {
    {"DazazEngine.PropertyNameUtils::PropertyNameFromString_Injected", &PropertyNameFromString_Injected},
};
const InternalCallGroup kPropertyNameGroup("DazazEngine.PropertyNameUtils", kPropertyNameCalls);
} // namespace PropertyNameBindingsDetail
