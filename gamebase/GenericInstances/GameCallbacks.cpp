/*
 * Holds the part of the callbacks that does not depend on their types: checking a method record
 * against a call form and running it with boxed arguments.
 */
#include "gamebase/GenericInstances/GameCallbacks.h"

#include <string>

#include "platform/ro2ded/ClassRegistry.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/Objects.h"

namespace GameCallbacks::detail
{
System::Object* InvokeMethod(const ro2ded::MethodInfo* method, System::Object* self, System::Object** args, int32_t)
{
    return static_cast<System::Object*>(method->invoker(method, self, reinterpret_cast<Ro2DedObject**>(args)));
}

// An open call with one argument passes 1 - 1 = 0 parameters, as the first argument is the
// receiver.
void CheckForm(const ro2ded::MethodInfo* method, int32_t parameters, System::Object* receiver)
{
    if (method->parameterCount != parameters)
    {
        const std::string text = std::string("The method ") + method->name + " takes " +
                                 std::to_string(method->parameterCount) + " parameters; this callback form passes " +
                                 std::to_string(parameters) + ".";
        ro2ded::RaiseArgumentException(text.c_str(), "method");
    }
    // MakeCallback passes a null receiver, so the class is checked only when OpenInstance makes
    // the call.
    if (receiver != nullptr && !ro2ded::IsInstance(receiver, method->klass))
        ro2ded::RaiseInvalidCastException(ro2ded::GetObjectClass(receiver), method->klass);
}
} // namespace GameCallbacks::detail
