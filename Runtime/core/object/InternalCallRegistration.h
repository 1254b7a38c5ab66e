#pragma once

#include <cstddef>

// Internal calls: managed methods implemented natively, bound by name
// ("DazazEngine.Transform::INTERNAL_get_position"; a nested class follows its
// outer class after "/"; no parameter signature) before any managed code
// runs, and resolved by name on first use.
struct ScriptingInternalCall
{
    const char* name;
    const void* function;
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

// Enters one native implementation under its managed name (a later
// registration of the same name replaces the earlier one). The name is
// copied.
void RegisterScriptingInternalCall(const char* name, const void* function);
// The function registered under the name, or null.
const void* FindScriptingInternalCall(const char* name);
// Number of names registered.
size_t GetScriptingInternalCallCount();
// Forgets every registration (scripting runtime shutdown).
void ClearScriptingInternalCalls();

// Registers every group's calls: groups in case-insensitive alphabetical
// order of their class names, each group's calls in its own order. Called
// once by the scripting runtime's initialisation, before the managed root
// domain exists.
void RegisterAllInternalCalls();
