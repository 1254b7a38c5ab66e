#pragma once

#include <cstddef>

#include "Runtime/core/object/InternalCallSignature.h"

// Internal calls: managed methods implemented natively, bound by name
// ("DazazEngine.Transform::INTERNAL_get_position"; a nested class follows its
// outer class after "/"; no parameter signature) before any managed code
// runs, and resolved by name on first use.
//
// An entry takes the native body as a typed function pointer and keeps its
// calling shape (InternalCallSignature.h); the managed declaration of the
// same name must have the same shape, or it does not bind.
struct ScriptingInternalCall
{
    template <typename R, typename... A>
    ScriptingInternalCall(const char* callName, R (*body)(A...))
        : name(callName), function(reinterpret_cast<const void*>(body)), signature(InternalCallSignatureOf<R(A...)>())
    {
    }

    const char* name;
    const void* function;
    const char* signature;
};

// The internal calls of one managed class, in that class's own order.
// Defined at file scope by the code that implements them; construction
// links the group into a process-wide list (no allocation).
class InternalCallGroup
{
public:
    InternalCallGroup(const char* managedClassName, const ScriptingInternalCall* calls, size_t count);
    template <size_t N>
    InternalCallGroup(const char* managedClassName, const ScriptingInternalCall (&calls)[N])
        : InternalCallGroup(managedClassName, calls, N)
    {
    }

    const char* GetManagedClassName() const { return m_ClassName; }
    const ScriptingInternalCall* GetCalls() const { return m_Calls; }
    size_t GetCount() const { return m_Count; }
    const InternalCallGroup* GetNext() const { return m_Next; }
    static const InternalCallGroup* GetFirst();

private:
    const char* m_ClassName;
    const ScriptingInternalCall* m_Calls;
    size_t m_Count;
    const InternalCallGroup* m_Next;
};

// Enters one native implementation under its managed name with its calling
// shape (a later registration of the same name replaces the earlier one). The
// name is copied; the shape text must have static storage.
void RegisterScriptingInternalCallWithSignature(const char* name, const void* function, const char* signature);
template <typename R, typename... A> void RegisterScriptingInternalCall(const char* name, R (*function)(A...))
{
    RegisterScriptingInternalCallWithSignature(name, reinterpret_cast<const void*>(function),
                                               InternalCallSignatureOf<R(A...)>());
}
// Forgets the name's registration, if any (a test's body under a name the
// engine has none for).
void UnregisterScriptingInternalCall(const char* name);
// The function registered under the name, or null.
const void* FindScriptingInternalCall(const char* name);
// The calling shape registered with the name, or null.
const char* FindScriptingInternalCallSignature(const char* name);
// Number of names registered.
size_t GetScriptingInternalCallCount();
// Forgets every registration (scripting runtime shutdown).
void ClearScriptingInternalCalls();

// Registers every group's calls: groups in case-insensitive alphabetical
// order of their class names, each group's calls in its own order. Called
// once by the scripting runtime's initialisation, before the managed root
// domain exists. The groups' names are kept as they are (groups live as long
// as the process) and the records of the names new to the table share one
// block.
void RegisterAllInternalCalls();
