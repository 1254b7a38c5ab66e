#pragma once

#include <cstring>

#include "Runtime/core/object/InternalCallRegistration.h"
#include "platform/ro2ded/InternalCalls.h"

// A test's stand-in for an internal call that other tests of the same process
// reach through the engine's own body. A managed declaration keeps the body it
// resolved first for the rest of the process, so registering a fake in one
// test neither reaches a declaration resolved before it nor leaves the ones it
// reaches once the test is over. Instead, Install puts one forwarding body in
// place of the engine's, before any test runs (from a global test
// environment, after the runtime started); tests then switch the fake on for
// their own duration.
//
//     using MainCamera = SwitchableInternalCall<&FakeMain>;
//     MainCamera::Install("DazazEngine.Camera::get_main");  // environment
//     MainCamera::Scope fake;                              // fixture member
template <auto Fake> class SwitchableInternalCall;

template <typename R, typename... A, R (*Fake)(A...)> class SwitchableInternalCall<Fake>
{
public:
    typedef R (*Function)(A...);

    // Once per process, before the call is first made. The engine's body is
    // kept when it has this calling shape.
    static void Install(const char* name)
    {
        if (s_Name != nullptr)
            return;
        s_Name = name;
        const char* signature = FindScriptingInternalCallSignature(name);
        if (signature != nullptr && std::strcmp(signature, InternalCallSignatureOf<R(A...)>()) == 0)
            s_Engine = reinterpret_cast<Function>(const_cast<void*>(FindScriptingInternalCall(name)));
        RegisterScriptingInternalCall(name, &Forward);
    }

    // The fake answers while a scope lives.
    class Scope
    {
    public:
        Scope() { s_FakeOn = true; }
        ~Scope() { s_FakeOn = false; }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;
    };

private:
    // The engine's body agrees with the fake on layout, not on C++ type (see
    // InternalCall), so the exact-type check of indirect calls is off here too.
    DAZAZ_INTERNAL_CALL_NO_TYPE_CHECK static R Forward(A... args)
    {
        if (s_FakeOn)
            return Fake(args...);
        if (s_Engine == nullptr)
            ro2ded::raise_managed_exception(ro2ded::new_missing_method_exception(s_Name));
        return s_Engine(args...);
    }

    static inline const char* s_Name = nullptr;
    static inline Function s_Engine = nullptr;
    static inline bool s_FakeOn = false;
};
