/*
 * Runs a managed method for native callers and turns a managed exception or std::bad_alloc into a
 * null result. RuntimeInvoke settles which pointer the method gets as its target, then
 * RuntimeInvokeOnValue calls the method's invoker inside the try. Other C++ exception types pass
 * through to the native caller.
 */
#include "platform/ro2ded/Invoke.h"

#include <new>
#include <string>

#include "Runtime/core/log/LogMessage.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/Objects.h"

namespace ro2ded
{
Ro2DedObject* RuntimeInvokeOnValue(const MethodInfo* method, void* self, Ro2DedObject** args, Ro2DedObject** exception)
{
    if (exception != nullptr)
        *exception = nullptr;
    auto report = [&](const ManagedException& caught) -> Ro2DedObject*
    {
        Ro2DedObject* thrown = reinterpret_cast<Ro2DedObject*>(caught.GetException());
        if (exception != nullptr)
            *exception = thrown;
        else
        {
            std::string text = ExceptionToString(thrown);
            LogMessage(text.c_str(), 0, "", 0, kLogModeScriptingException, 0);
        }
        return nullptr;
    };
    try
    {
        // Raised inside the try, so a bad call is reported the same way as an exception from the
        // method itself.
        if (method == nullptr)
            RaiseArgumentNullException("method");
        if (!method->IsStatic() && self == nullptr)
            RaiseNullReferenceException();
        return method->invoker(method, self, args);
    }
    catch (const ManagedException& caught)
    {
        return report(caught);
    }
    catch (const std::bad_alloc&)
    {
        // Native code under a managed call ran out of memory (a download, an
        // index, a decompressor): the caller sees System.OutOfMemoryException,
        // as for a managed allocation, and the process goes on.
        try
        {
            // Needs its own try, since a handler does not catch what a sibling handler throws. The
            // size is 0 because bad_alloc carries none.
            RaiseOutOfMemoryException(0);
        }
        catch (const ManagedException& caught)
        {
            return report(caught);
        }
        return nullptr;
    }
}

Ro2DedObject* RuntimeInvoke(const MethodInfo* method, Ro2DedObject* obj, Ro2DedObject** args, Ro2DedObject** exception)
{
    void* self = obj;
    // Only a method declared on a value type gets the bare data; one declared on a reference type
    // still gets the whole boxed object.
    if (obj != nullptr && method != nullptr && method->klass->IsValueType() && obj->klass->IsValueType())
        self = ValueData(obj);
    return RuntimeInvokeOnValue(method, self, args, exception);
}
} // namespace ro2ded
