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

#include <thread>

#include "platform/ro2ded/System/Exception.h"
#include "platform/ro2ded/System/String.h"

namespace ro2ded
{
Ro2DedObject* new_missing_method_exception(const char* fullName)
{
    return New<System::MissingMethodException>(System::String::New(fullName != nullptr ? fullName : ""));
}

void raise_managed_exception(Ro2DedObject* exception)
{
    Raise(exception);
}

void raise_null_reference_exception()
{
    RaiseNullReferenceException();
}

void run_class_constructor(ClassConstructorState& state, void (*constructor)())
{
    for (;;)
    {
        int expected = 0;
        if (state.state.compare_exchange_strong(expected, 1, std::memory_order_acq_rel))
        {
            // A static constructor that raises leaves the class usable again:
            // the next first use tries once more.
            try
            {
                constructor();
            }
            catch (...)
            {
                state.state.store(0, std::memory_order_release);
                throw;
            }
            state.state.store(2, std::memory_order_release);
            return;
        }
        if (expected == 2)
            return;
        // Running on another thread: wait for it.
        std::this_thread::yield();
    }
}

void run_method_metadata_init(std::atomic<uint8_t>& flag, void (*init)())
{
    if (flag.load(std::memory_order_acquire) != 0)
        return;
    init();
    flag.store(1, std::memory_order_release);
}
} // namespace ro2ded
