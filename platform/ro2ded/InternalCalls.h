#pragma once

#include <atomic>
#include <cstddef>

#include "platform/ro2ded/ManagedException.h"

// Internal calls: native functions that managed methods bind to by name.
// The engine registers them without argument lists ("DazazEngine.Transform::
// get_childCount", RegisterScriptingInternalCall) before managed code runs;
// managed code asks with the full name ("DazazEngine.Transform::
// get_childCount()"), which resolves exactly or else cut at its first "(".
// The engine's table is written only during start-up and read without locks
// afterwards.

namespace ro2ded
{
// The function for a full call name, or null.
const void* ResolveInternalCall(const char* fullName);

// The cached binding of one managed member to its internal call, resolved on
// first use. A name nobody registered raises MissingMethodException (with
// the full name) on every call.
//
//     static ro2ded::InternalCall<int32_t(Transform*)> s_GetChildCount("DazazEngine.Transform::get_childCount()");
//     return s_GetChildCount(this);
template <typename Sig> class InternalCall;

template <typename R, typename... A> class InternalCall<R(A...)>
{
public:
    typedef R (*Function)(A...);

    explicit constexpr InternalCall(const char* fullName) : m_FullName(fullName), m_Function(nullptr) {}

    R operator()(A... args)
    {
        Function function = m_Function.load(std::memory_order_acquire);
        if (function == nullptr) [[unlikely]]
            function = Resolve();
        return function(args...);
    }

    const char* GetFullName() const { return m_FullName; }

private:
    Function Resolve()
    {
        Function function = reinterpret_cast<Function>(const_cast<void*>(ResolveInternalCall(m_FullName)));
        if (function == nullptr)
            RaiseMissingMethodException(m_FullName);
        m_Function.store(function, std::memory_order_release);
        return function;
    }

    const char* m_FullName;
    std::atomic<Function> m_Function;
};
} // namespace ro2ded
