// The native side of the "DazazEngine.Object" calls the foundation answers.

#include "Runtime/core/object/InternalCallRegistration.h"
#include "Runtime/core/object/Object.h"

namespace ObjectCoreBindings
{
// The managed wrapper reads the instance id straight out of the native object.
SInt32 GetOffsetOfInstanceIDInCPlusPlusObject()
{
    return static_cast<SInt32>(Object::GetOffsetOfInstanceIDInCPlusPlusObject());
}

const ScriptingInternalCall kObjectCalls[] = {
    {"DazazEngine.Object::GetOffsetOfInstanceIDInCPlusPlusObject", &GetOffsetOfInstanceIDInCPlusPlusObject},
};
InternalCallGroup gObjectCalls("DazazEngine.Object", kObjectCalls);
} // namespace ObjectCoreBindings
