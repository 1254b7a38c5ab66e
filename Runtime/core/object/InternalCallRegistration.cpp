#include "Runtime/core/object/InternalCallRegistration.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <strings.h>
#include <utility>

#include "Runtime/core/containers/dynamic_array.h"
#include "Runtime/core/object/PointerHashMap.h"

namespace
{
const InternalCallGroup* gFirstGroup = nullptr;

struct RegisteredCall
{
    const void* function;
    const char* signature;
};
typedef PointerHashMap<const char*, RegisteredCall, TextKeyTraits> InternalCallMap;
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

namespace
{
InternalCallMap& GetOrMakeInternalCallMap()
{
    if (gInternalCalls == nullptr)
        gInternalCalls =
            RequireAllocation(NewWithLabel<InternalCallMap>(kMemScriptingNativeRuntime, kMemScriptingNativeRuntime),
                              "the InternalCallMap");
    return *gInternalCalls;
}
} // namespace

void RegisterScriptingInternalCallWithSignature(const char* name, const void* function, const char* signature)
{
    if (name == nullptr || function == nullptr || signature == nullptr)
        return;
    // The table keeps its own copy of the name (callers may pass a name built
    // on the fly), right behind the call's record: one block per call, as
    // thousands are registered at start-up and kept for the whole run.
    bool added = false;
    RegisteredCall* call = GetOrMakeInternalCallMap().FindOrInsert(
        name,
        [&]
        {
            const size_t length = strlen(name);
            void* block = RequireAllocation(AllocateWithLabel(sizeof(RegisteredCall) + length + 1,
                                                              alignof(RegisteredCall), kMemScriptingNativeRuntime),
                                            "the internal call table");
            RegisteredCall* made = new (block) RegisteredCall{function, signature};
            char* key = reinterpret_cast<char*>(made + 1);
            memcpy(key, name, length + 1);
            added = true;
            return std::pair<const char*, RegisteredCall*>(key, made);
        });
    if (!added)
    {
        call->function = function;
        call->signature = signature;
    }
}

void UnregisterScriptingInternalCall(const char* name)
{
    if (gInternalCalls == nullptr || name == nullptr)
        return;
    // The key lives in the record's block: the record goes after the table
    // no longer holds it.
    if (RegisteredCall* call = gInternalCalls->Remove(name))
        FreeWithLabel(call, kMemScriptingNativeRuntime);
}

const void* FindScriptingInternalCall(const char* name)
{
    const RegisteredCall* call = gInternalCalls != nullptr ? gInternalCalls->Find(name) : nullptr;
    return call != nullptr ? call->function : nullptr;
}

const char* FindScriptingInternalCallSignature(const char* name)
{
    const RegisteredCall* call = gInternalCalls != nullptr ? gInternalCalls->Find(name) : nullptr;
    return call != nullptr ? call->signature : nullptr;
}

size_t GetScriptingInternalCallCount()
{
    return gInternalCalls != nullptr ? gInternalCalls->GetCount() : 0;
}

void ClearScriptingInternalCalls()
{
    if (gInternalCalls != nullptr)
        gInternalCalls->ForEach([](const char*, RegisteredCall* call)
                                { FreeWithLabel(call, kMemScriptingNativeRuntime); });
    DeleteWithLabel(gInternalCalls, kMemScriptingNativeRuntime);
    gInternalCalls = nullptr;
}

void RegisterAllInternalCalls()
{
    dynamic_array<const InternalCallGroup*> groups(kMemTempAlloc);
    for (const InternalCallGroup* group = gFirstGroup; group != nullptr; group = group->GetNext())
        groups.push_back(group);
    size_t total = GetScriptingInternalCallCount();
    for (const InternalCallGroup* group : groups)
        total += group->GetCount();
    // Room for them all at once: the table grows once, not a dozen times
    // with every name hashed again at each.
    GetOrMakeInternalCallMap().Reserve(total);
    std::stable_sort(groups.begin(), groups.end(),
                     [](const InternalCallGroup* a, const InternalCallGroup* b)
                     { return strcasecmp(a->GetManagedClassName(), b->GetManagedClassName()) < 0; });
    for (size_t i = 0; i < groups.size(); ++i)
    {
        const ScriptingInternalCall* calls = groups[i]->GetCalls();
        for (size_t j = 0; j < groups[i]->GetCount(); ++j)
            RegisterScriptingInternalCallWithSignature(calls[j].name, calls[j].function, calls[j].signature);
    }
}
