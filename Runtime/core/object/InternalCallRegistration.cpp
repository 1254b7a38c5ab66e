#include "Runtime/core/object/InternalCallRegistration.h"

#include <algorithm>
#include <cstring>
#include <strings.h>

#include "Runtime/core/containers/dynamic_array.h"
#include "Runtime/core/object/PointerHashMap.h"

namespace
{
const InternalCallGroup* gFirstGroup = nullptr;

typedef PointerHashMap<const char*, const void, TextKeyTraits> InternalCallMap;
InternalCallMap* gInternalCalls = nullptr;
} // namespace

InternalCallGroup::InternalCallGroup(const char* managedClassName, const ScriptingInternalCall* calls, size_t count)
    : m_ClassName(managedClassName), m_Calls(calls), m_Count(count), m_Next(gFirstGroup)
{
    gFirstGroup = this;
}

const InternalCallGroup* InternalCallGroup::GetFirst()
{
    return gFirstGroup;
}

void RegisterScriptingInternalCall(const char* name, const void* function)
{
    if (name == nullptr || function == nullptr)
        return;
    if (gInternalCalls == nullptr)
        gInternalCalls = NewWithLabel<InternalCallMap>(kMemScriptingNativeRuntime, kMemScriptingNativeRuntime);
    if (gInternalCalls->Find(name) != nullptr)
    {
        gInternalCalls->Set(name, function);
        return;
    }
    // The table keeps its own copy: callers may pass a name built on the fly.
    size_t length = strlen(name);
    char* key = static_cast<char*>(AllocateWithLabel(length + 1, 1, kMemScriptingNativeRuntime));
    memcpy(key, name, length + 1);
    gInternalCalls->Set(key, function);
}

const void* FindScriptingInternalCall(const char* name)
{
    return gInternalCalls != nullptr ? gInternalCalls->Find(name) : nullptr;
}

size_t GetScriptingInternalCallCount()
{
    return gInternalCalls != nullptr ? gInternalCalls->GetCount() : 0;
}

void ClearScriptingInternalCalls()
{
    if (gInternalCalls != nullptr)
        gInternalCalls->ForEach([](const char* key, const void*)
                                { FreeWithLabel(const_cast<char*>(key), kMemScriptingNativeRuntime); });
    DeleteWithLabel(gInternalCalls, kMemScriptingNativeRuntime);
    gInternalCalls = nullptr;
}

void RegisterAllInternalCalls()
{
    dynamic_array<const InternalCallGroup*> groups(kMemTempAlloc);
    for (const InternalCallGroup* group = gFirstGroup; group != nullptr; group = group->GetNext())
        groups.push_back(group);
    std::stable_sort(groups.begin(), groups.end(),
                     [](const InternalCallGroup* a, const InternalCallGroup* b)
                     { return strcasecmp(a->GetManagedClassName(), b->GetManagedClassName()) < 0; });
    for (size_t i = 0; i < groups.size(); ++i)
    {
        const ScriptingInternalCall* calls = groups[i]->GetCalls();
        for (size_t j = 0; j < groups[i]->GetCount(); ++j)
            RegisterScriptingInternalCall(calls[j].name, calls[j].function);
    }
}
