#pragma once

#include "Runtime/core/object/InternalCallRegistration.h"
#include "platform/ro2ded/InternalCalls.h"

// A stand-in under an engine call's name for the life of the object; the
// engine's body (with its signature) comes back after it, and a name the
// engine has no body for is registered to nothing again. Resolved managed
// declarations are forgotten both ways, so they reach the body in place.
//
//     InternalCallStandIn keys{"DazazEngine.Input::GetKeyInt", &KeyHeld};
class InternalCallStandIn
{
public:
    template <typename F> InternalCallStandIn(const char* name, F* standIn) : m_Name(name)
    {
        m_Engine = FindScriptingInternalCall(name);
        m_Signature = FindScriptingInternalCallSignature(name);
        RegisterScriptingInternalCall(name, standIn);
        ro2ded::ForgetResolvedInternalCalls();
    }
    ~InternalCallStandIn()
    {
        if (m_Engine != nullptr)
            RegisterScriptingInternalCallWithSignature(m_Name, m_Engine, m_Signature);
        else
            UnregisterScriptingInternalCall(m_Name);
        ro2ded::ForgetResolvedInternalCalls();
    }
    InternalCallStandIn(const InternalCallStandIn&) = delete;
    InternalCallStandIn& operator=(const InternalCallStandIn&) = delete;

private:
    const char* m_Name;
    const void* m_Engine = nullptr;
    const char* m_Signature = nullptr;
};
