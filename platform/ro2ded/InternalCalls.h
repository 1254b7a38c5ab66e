#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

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

// The runtime operations every internal-call wrapper is made of.
//
// resolve_internal_call: the registered function of a full call name, tried
// exactly and then cut at its first "("; null when neither is registered.
inline const void* resolve_internal_call(const char* fullName)
{
    return ResolveInternalCall(fullName);
}
// A System.MissingMethodException whose message is the full call name.
Ro2DedObject* new_missing_method_exception(const char* fullName);
// Throws a managed exception object to the nearest managed handler.
[[noreturn]] void raise_managed_exception(Ro2DedObject* exception);
// A call through a null managed reference: NullReferenceException without
// message.
[[noreturn]] void raise_null_reference_exception();

// A class's static constructor runs once, before its static state is first
// used; concurrent first users wait for it. The record is constant
// initialised (one per class with a static constructor).
struct ClassConstructorState
{
    std::atomic<int> state{0}; // 0 not run, 1 running, 2 finished
    std::atomic<const void*> runner{nullptr};
};
void run_class_constructor(ClassConstructorState& state, void (*constructor)());
inline void EnsureClassConstructed(ClassConstructorState& state, void (*constructor)())
{
    if (state.state.load(std::memory_order_acquire) != 2) [[unlikely]]
        run_class_constructor(state, constructor);
}
// A method's one-time set-up of the runtime metadata it uses, behind its
// flag byte.
void run_method_metadata_init(std::atomic<uint8_t>& flag, void (*init)());

// The cached binding of one managed member to its internal call: one slot,
// zero until the first successful resolution, then never cleared. A name
// nobody registered raises MissingMethodException (with the full name) on
// every call; a failure is never cached.
//
// The three shapes: plain (receiver, then the arguments as they are);
// INTERNAL_get_/INTERNAL_set_ (receiver, then the address of a stack local of
// the value type: a zeroed one that the getter returns, a copy of the new
// value for the setter); INTERNAL_CALL_ (static; value-type receiver and
// arguments copied into locals and passed by address, a value-type result
// through a last by-address argument). Copies keep native code from writing
// into the caller's variables.
//
//     static ro2ded::InternalCall<int32_t(Transform*)> s_GetChildCount("DazazEngine.Transform::get_childCount()");
//     return s_GetChildCount(this);
#if defined(__clang__)
#define DAZAZ_INTERNAL_CALL_NO_TYPE_CHECK __attribute__((no_sanitize("function")))
#else
#define DAZAZ_INTERNAL_CALL_NO_TYPE_CHECK
#endif

template <typename Sig> class InternalCall;

template <typename R, typename... A> class InternalCall<R(A...)>
{
public:
    typedef R (*Function)(A...);

    explicit constexpr InternalCall(const char* fullName) : m_FullName(fullName), m_Function(nullptr) {}

    // The body is reached by name: it agrees with this declaration on layout
    // (managed wrappers and value types against the engine's own types, or
    // opaque pointers), not on C++ type, so the sanitizer's exact-type check
    // of indirect calls does not apply to this one call.
    DAZAZ_INTERNAL_CALL_NO_TYPE_CHECK R operator()(A... args)
    {
        Function function = m_Function.load(std::memory_order_acquire);
        if (function == nullptr) [[unlikely]]
            function = Resolve();
        return function(args...);
    }

    const char* GetFullName() const { return m_FullName; }
    bool IsResolved() const { return m_Function.load(std::memory_order_acquire) != nullptr; }

private:
    Function Resolve()
    {
        Function function = reinterpret_cast<Function>(const_cast<void*>(resolve_internal_call(m_FullName)));
        if (function == nullptr)
            raise_managed_exception(new_missing_method_exception(m_FullName));
        m_Function.store(function, std::memory_order_release);
        return function;
    }

    const char* m_FullName;
    std::atomic<Function> m_Function;
};
} // namespace ro2ded
