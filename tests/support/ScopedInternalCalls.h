#pragma once

#include "Runtime/core/object/InternalCallRegistration.h"

// Every internal call registered for the life of the object, as the scripting
// runtime registers them. When the process had none registered, they are
// forgotten again at the end; when it had them (a script world of an earlier
// test), they stay, since registering all again changes nothing.
class ScopedInternalCalls
{
public:
    ScopedInternalCalls() : m_HadCalls(GetScriptingInternalCallCount() != 0) { RegisterAllInternalCalls(); }
    ~ScopedInternalCalls()
    {
        if (!m_HadCalls)
            ClearScriptingInternalCalls();
    }
    ScopedInternalCalls(const ScopedInternalCalls&) = delete;
    ScopedInternalCalls& operator=(const ScopedInternalCalls&) = delete;

private:
    bool m_HadCalls;
};
