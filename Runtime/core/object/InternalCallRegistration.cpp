#include "Runtime/core/object/InternalCallRegistration.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>
#include <strings.h>
#include <utility>

#include "Runtime/core/containers/dynamic_array.h"
#include "Runtime/core/object/PointerHashMap.h"

namespace
{
const InternalCallGroup* gFirstGroup = nullptr;

// A call registered alone has a block of its own, with a copy of the name
// behind the record; a group's call is a slot of a group block, keyed by the
// group's own name (OwnsBlock tells them apart: 16 bytes a record, where a
// flag in each took 8 more for its alignment).
struct RegisteredCall
{
    const void* function;
    const char* signature;
};
typedef PointerHashMap<const char*, RegisteredCall, TextKeyTraits> InternalCallMap;
InternalCallMap* gInternalCalls = nullptr;

// The records of the groups' calls, one block for all the names a
// registration of the groups found new: thousands of calls, whose names
// (static, as their groups are) need no copy and no block each.
struct GroupRecords
{
    GroupRecords* next;
    size_t count;
    RegisteredCall records[1];
};
GroupRecords* gGroupRecords = nullptr;

// Whether the record has a block of its own: it lies in no group block (one
// per registration of the groups that found new names, a few at most).
bool OwnsBlock(const RegisteredCall* call)
{
    for (const GroupRecords* block = gGroupRecords; block != nullptr; block = block->next)
    {
        const auto at = reinterpret_cast<std::uintptr_t>(call);
        const auto first = reinterpret_cast<std::uintptr_t>(block->records);
        if (at >= first && at < first + block->count * sizeof(RegisteredCall))
            return false;
    }
    return true;
}

InternalCallMap& CallMap()
{
    if (gInternalCalls == nullptr)
        gInternalCalls =
            RequireAllocation(NewWithLabel<InternalCallMap>(kMemScriptingNativeRuntime, kMemScriptingNativeRuntime),
                              "the InternalCallMap");
    return *gInternalCalls;
}

bool IsRegistrable(const char* name, const void* function, const char* signature)
{
    return name != nullptr && function != nullptr && signature != nullptr;
}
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

void RegisterScriptingInternalCallWithSignature(const char* name, const void* function, const char* signature)
{
    if (!IsRegistrable(name, function, signature))
        return;
    // The table keeps its own copy of the name (callers may pass a name built
    // on the fly), right behind the call's record: one block per call.
    bool added = false;
    RegisteredCall* call = CallMap().FindOrInsert(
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
        if (OwnsBlock(call))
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
        gInternalCalls->ForEach(
            [](const char*, RegisteredCall* call)
            {
                if (OwnsBlock(call))
                    FreeWithLabel(call, kMemScriptingNativeRuntime);
            });
    DeleteWithLabel(gInternalCalls, kMemScriptingNativeRuntime);
    gInternalCalls = nullptr;
    while (gGroupRecords != nullptr)
    {
        GroupRecords* next = gGroupRecords->next;
        FreeWithLabel(gGroupRecords, kMemScriptingNativeRuntime);
        gGroupRecords = next;
    }
}

void RegisterAllInternalCalls()
{
    dynamic_array<const InternalCallGroup*> groups(kMemTempAlloc);
    for (const InternalCallGroup* group = gFirstGroup; group != nullptr; group = group->GetNext())
        groups.push_back(group);
    std::stable_sort(groups.begin(), groups.end(),
                     [](const InternalCallGroup* a, const InternalCallGroup* b)
                     { return strcasecmp(a->GetManagedClassName(), b->GetManagedClassName()) < 0; });
    InternalCallMap& map = CallMap();
    // Room for them all at once: the table grows once, not a dozen times
    // with every name hashed again at each.
    size_t total = map.GetCount();
    for (const InternalCallGroup* group : groups)
        total += group->GetCount();
    map.Reserve(total);
    // Room for the names not registered yet (a name two groups share counts
    // twice: one slot stays unused).
    size_t fresh = 0;
    for (size_t i = 0; i < groups.size(); ++i)
    {
        const ScriptingInternalCall* calls = groups[i]->GetCalls();
        for (size_t j = 0; j < groups[i]->GetCount(); ++j)
            if (IsRegistrable(calls[j].name, calls[j].function, calls[j].signature) &&
                map.Find(calls[j].name) == nullptr)
                ++fresh;
    }
    GroupRecords* block = nullptr;
    if (fresh > 0)
    {
        block = static_cast<GroupRecords*>(
            RequireAllocation(AllocateWithLabel(sizeof(GroupRecords) + (fresh - 1) * sizeof(RegisteredCall),
                                                alignof(GroupRecords), kMemScriptingNativeRuntime),
                              "the internal call table"));
        block->next = gGroupRecords;
        block->count = fresh;
        gGroupRecords = block;
    }
    size_t used = 0;
    for (size_t i = 0; i < groups.size(); ++i)
    {
        const ScriptingInternalCall* calls = groups[i]->GetCalls();
        for (size_t j = 0; j < groups[i]->GetCount(); ++j)
        {
            const ScriptingInternalCall& call = calls[j];
            if (!IsRegistrable(call.name, call.function, call.signature))
                continue;
            bool added = false;
            RegisteredCall* record = map.FindOrInsert(
                call.name,
                [&]
                {
                    added = true;
                    return std::pair<const char*, RegisteredCall*>(
                        call.name, new (&block->records[used++]) RegisteredCall{call.function, call.signature});
                });
            if (!added)
            {
                record->function = call.function;
                record->signature = call.signature;
            }
        }
    }
}
