#include "Runtime/Shaders/FastPropertyName.h"

#include <cstdlib>
#include <cstring>
#include <map>

#include "Runtime/Shaders/BuiltinShaderParamNames.h"
#include "Runtime/Shaders/ReadWriteSpinLock.h"
#include "Runtime/core/hash/CRC32.h"
#include "Runtime/core/init/InitCleanupRegistry.h"
#include "Runtime/core/memory/LabelAllocator.h"
#include "Runtime/core/memory/MemorySystem.h"

namespace FastPropertyNameTable
{
struct NameLess
{
    bool operator()(const char* a, const char* b) const { return std::strcmp(a, b) < 0; }
};
typedef std::map<const char*, SInt32, NameLess, LabelAllocator<std::pair<const char* const, SInt32>, kMemShader>>
    NameMap;

struct Table
{
    Table() : names(kMemDynamicArray) {}
    NameMap map;
    dynamic_array<const char*> names; // entry k names ordinary id k
};

Table* gTable = nullptr;
SInt32 gCounter = 0;
ReadWriteSpinLock gLock;

// Names asked for before the table exists. Each gets its final id at once:
// the table, when made, numbers "" first and then these names in this order,
// so the id of the k-th queued name is k + 1. The queue keeps its own copy of
// the text and no address of the caller's, which may be a stack slot long
// gone by then. Static initialisers fill it before the memory system runs,
// so it lives in malloc'ed storage and lasts as long as the process: a table
// made again after a clean-up gives the same names the same ids.
char** gQueue = nullptr;
int gQueueCapacity = 0;
int gQueueCount = 0;

SInt32 QueueName(const char* name)
{
    if (std::strcmp(name, "<noninit>") == 0)
        return -1;
    if (*name == '\0')
        return 0;
    int builtin = 0;
    if (ScanBuiltinVector(name, builtin))
        return SInt32(FastPropertyName::kBuiltinVector | UInt32(builtin));
    if (ScanBuiltinMatrix(name, builtin))
        return SInt32(FastPropertyName::kBuiltinMatrix | UInt32(builtin));
    if (ScanBuiltinTexture(name, builtin))
        return SInt32(FastPropertyName::kBuiltinTexture | UInt32(builtin));
    for (int i = 0; i < gQueueCount; ++i)
        if (std::strcmp(gQueue[i], name) == 0)
            return i + 1;
    if (gQueueCount == gQueueCapacity)
    {
        const int capacity = gQueueCapacity == 0 ? 512 : gQueueCapacity * 2;
        char** grown = static_cast<char**>(std::realloc(gQueue, sizeof(char*) * capacity));
        if (grown == nullptr)
            std::abort(); // static initialisation cannot carry on without its names
        gQueue = grown;
        gQueueCapacity = capacity;
    }
    char* copy = strdup(name);
    if (copy == nullptr)
        std::abort();
    gQueue[gQueueCount++] = copy;
    return gQueueCount;
}

char* CopyName(const char* name)
{
    const size_t size = std::strlen(name) + 1;
    char* copy = static_cast<char*>(AllocateWithLabel(size, 16, kMemShader));
    if (copy != nullptr)
        std::memcpy(copy, name, size);
    return copy;
}

void Initialize(void*)
{
    FastPropertyName::InitializeNameTable();
}
void Cleanup(void*)
{
    FastPropertyName::CleanupNameTable();
}
InitCleanupRegistration gRegistration(&Initialize, &Cleanup, 0);
} // namespace FastPropertyNameTable

void FastPropertyName::Init(const char* name)
{
    using namespace FastPropertyNameTable;
    if (gTable == nullptr)
    {
        index = QueueName(name);
        return;
    }
    if (std::strcmp(name, "<noninit>") == 0)
    {
        index = -1;
        return;
    }
    {
        ReadSpinLockScope read(gLock);
        NameMap::const_iterator found = gTable->map.find(name);
        if (found != gTable->map.end())
        {
            index = found->second;
            return;
        }
    }

    int builtin = 0;
    SInt32 id = -1;
    if (GetBuiltinVectorParamIndex(name, builtin))
        id = SInt32(kBuiltinVector | UInt32(builtin));
    else if (GetBuiltinMatrixParamIndex(name, builtin))
        id = SInt32(kBuiltinMatrix | UInt32(builtin));
    else if (GetBuiltinTexEnvParamIndex(name, builtin))
        id = SInt32(kBuiltinTexture | UInt32(builtin));

    char* copy = CopyName(name);
    // Out of memory (the allocator reported it): a builtin name keeps its
    // fixed id without an entry, another name stays unregistered (-1).
    if (copy == nullptr)
    {
        index = id;
        return;
    }
    WriteSpinLockScope write(gLock);
    NameMap::const_iterator found = gTable->map.find(name);
    if (found != gTable->map.end())
    {
        // Another thread registered it between the two locks.
        FreeWithLabel(copy, kMemShader);
        index = found->second;
        return;
    }
    if (id == -1)
    {
        // Entry k of the names stands for id k: a name the list cannot hold
        // takes no id.
        const size_t held = gTable->names.size();
        gTable->names.push_back(copy);
        if (gTable->names.size() == held)
        {
            FreeWithLabel(copy, kMemShader);
            index = -1;
            return;
        }
        id = gCounter++;
    }
    gTable->map.emplace(copy, id);
    index = id;
}

const char* FastPropertyName::GetName(SInt32 id)
{
    using namespace FastPropertyNameTable;
    if (id == -1)
        return "<noninit>";
    const int builtin = int(UInt32(id) & kIndexMask);
    switch (UInt32(id) & kKindMask)
    {
    case kBuiltinMatrix:
        return GetBuiltinMatrixParamName(builtin);
    case kBuiltinTexture:
        return GetBuiltinTexEnvParamName(builtin);
    case kBuiltinVector:
        return GetBuiltinVectorParamName(builtin);
    default:
        break;
    }
    ReadSpinLockScope read(gLock);
    if (gTable != nullptr && size_t(id) < gTable->names.size())
        return gTable->names[id];
    return "<noninit>";
}

void FastPropertyName::InitFromNameHash(UInt32 hash)
{
    using namespace FastPropertyNameTable;
    index = -1;
    ReadSpinLockScope read(gLock);
    if (gTable == nullptr)
        return;
    for (const auto& entry : gTable->map)
        if (GetPropertyNameHash(entry.first) == hash)
            index = entry.second;
}

void FastPropertyName::InitializeNameTable()
{
    using namespace FastPropertyNameTable;
    if (gTable != nullptr)
        return;
    BuiltinShaderParamNames::Build();
    gTable = RequireAllocation(NewWithLabel<Table>(kMemShader), "the property name table");
    // A table made again after a clean-up numbers from 0 again, so the queued
    // static names get back the ids they had.
    gCounter = 0;
    FastPropertyName empty("");
    // The queued names were given their ids already: each must get it.
    if (empty.index != 0)
        RequiredAllocationFailed("the property name table");
    for (int i = 0; i < gQueueCount; ++i)
    {
        FastPropertyName name;
        name.Init(gQueue[i]);
        if (name.index == -1)
            RequiredAllocationFailed("the property name table");
    }
}

void FastPropertyName::CleanupNameTable()
{
    using namespace FastPropertyNameTable;
    if (gTable != nullptr)
    {
        for (const auto& entry : gTable->map)
            FreeWithLabel(const_cast<char*>(entry.first), kMemShader);
        DeleteWithLabel(gTable, kMemShader);
        gTable = nullptr;
    }
    BuiltinShaderParamNames::Destroy();
}

bool FastPropertyName::IsNameTableInitialized()
{
    return FastPropertyNameTable::gTable != nullptr;
}

UInt32 GetPropertyNameHash(const char* name)
{
    return CRC32End(CRC32Update(CRC32Begin(), name, std::strlen(name))) & 0x0FFFFFFFu;
}
