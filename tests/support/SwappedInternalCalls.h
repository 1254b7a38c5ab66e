#pragma once

#include <string>
#include <vector>

#include "Runtime/core/object/InternalCallRegistration.h"
#include "platform/ro2ded/InternalCalls.h"

// A test's bodies in place of the engine's under their names, for the life of
// the object: every declaration resolves again, to the test's body, and to the
// engine's again afterwards, also where the engine registered the name without
// its parameter list (a name the engine has no body for at all keeps the
// test's, which no later test reaches unless it registers its own).
class SwappedInternalCalls
{
public:
    SwappedInternalCalls() = default;
    SwappedInternalCalls(const SwappedInternalCalls&) = delete;
    SwappedInternalCalls& operator=(const SwappedInternalCalls&) = delete;

    template <typename R, typename... A> void Swap(const char* name, R (*body)(A...))
    {
        // What the name resolves to, which may be the engine's body under the
        // name without its parameter list: registered back under the full
        // name, it answers again once the test's body is gone.
        m_Saved.push_back({name, ro2ded::ResolveInternalCall(name), ro2ded::ResolveInternalCallSignature(name)});
        RegisterScriptingInternalCall(name, body);
        ro2ded::ForgetResolvedInternalCalls();
    }
    ~SwappedInternalCalls()
    {
        // Newest first: a name swapped twice saved the test's first body as
        // its second save, and the engine's body must be the last word.
        for (auto saved = m_Saved.rbegin(); saved != m_Saved.rend(); ++saved)
        {
            if (saved->function != nullptr)
                RegisterScriptingInternalCallWithSignature(saved->name.c_str(), saved->function, saved->signature);
        }
        ro2ded::ForgetResolvedInternalCalls();
    }

private:
    struct Saved
    {
        // A copy: callers may pass a name built on the fly.
        std::string name;
        const void* function;
        const char* signature;
    };
    std::vector<Saved> m_Saved;
};
