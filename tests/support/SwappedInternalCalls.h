#pragma once

#include <vector>

#include "Runtime/core/object/InternalCallRegistration.h"
#include "platform/ro2ded/InternalCalls.h"

// A test's bodies in place of the engine's under their names, for the life of
// the object: every declaration resolves again, to the test's body, and to the
// engine's again afterwards (a name the engine has no body for keeps the
// test's, which no later test reaches unless it registers its own).
class SwappedInternalCalls
{
public:
    SwappedInternalCalls() = default;
    SwappedInternalCalls(const SwappedInternalCalls&) = delete;
    SwappedInternalCalls& operator=(const SwappedInternalCalls&) = delete;

    template <typename R, typename... A> void Swap(const char* name, R (*body)(A...))
    {
        m_Saved.push_back({name, FindScriptingInternalCall(name), FindScriptingInternalCallSignature(name)});
        RegisterScriptingInternalCall(name, body);
        ro2ded::ForgetResolvedInternalCalls();
    }
    ~SwappedInternalCalls()
    {
        for (const Saved& saved : m_Saved)
        {
            if (saved.function != nullptr)
                RegisterScriptingInternalCallWithSignature(saved.name, saved.function, saved.signature);
        }
        ro2ded::ForgetResolvedInternalCalls();
    }

private:
    struct Saved
    {
        const char* name;
        const void* function;
        const char* signature;
    };
    std::vector<Saved> m_Saved;
};
