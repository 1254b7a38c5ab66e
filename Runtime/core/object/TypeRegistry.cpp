#include "Runtime/core/object/TypeRegistry.h"

#include <cstdio>
#include <cstring>

#include "Runtime/core/log/LogMessage.h"

namespace
{
RuntimeTypeTable gRuntimeTypeTable;
TypeRegistry* gTypeRegistry = nullptr;

// A node of the class forest that BuildTypeIndices numbers.
struct TypeNode
{
    TypeRecord* record;
    SInt32 firstChild;
    SInt32 nextSibling;
};

char FoldAsciiCase(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool EqualsIgnoringAsciiCase(const char* a, const char* b)
{
    if (a == nullptr || b == nullptr)
        return a == b;
    for (; *a != 0 && *b != 0; ++a, ++b)
    {
        if (FoldAsciiCase(*a) != FoldAsciiCase(*b))
            return false;
    }
    return *a == *b;
}

// While the forest is built, a record's runtimeTypeIndex holds its node.
bool HasNode(const dynamic_array<TypeNode>& nodes, const TypeRecord* record)
{
    UInt32 index = record->runtimeTypeIndex;
    return index < nodes.size() && nodes[index].record == record;
}

void AddToForest(dynamic_array<TypeNode>& nodes, TypeRecord* record)
{
    // A base that was never registered still gets a node, so that its
    // subclasses are numbered.
    TypeRecord* base = const_cast<TypeRecord*>(record->base);
    if (base != nullptr && !HasNode(nodes, base))
        AddToForest(nodes, base);

    SInt32 nodeIndex = static_cast<SInt32>(nodes.size());
    nodes.push_back(TypeNode{record, -1, -1});
    record->runtimeTypeIndex = static_cast<UInt32>(nodeIndex);
    if (base == nullptr)
        return;

    // Siblings are kept sorted by class name; a new class goes in front of
    // the first sibling whose name is not smaller.
    SInt32* link = &nodes[base->runtimeTypeIndex].firstChild;
    while (*link != -1 && strcmp(nodes[*link].record->className, record->className) < 0)
        link = &nodes[*link].nextSibling;
    nodes[nodeIndex].nextSibling = *link;
    *link = nodeIndex;
}

// Numbers the subtree of a node from start; returns its size.
UInt32 NumberSubtree(dynamic_array<TypeNode>& nodes, SInt32 nodeIndex, UInt32 start)
{
    UInt32 size = 1;
    for (SInt32 child = nodes[nodeIndex].firstChild; child != -1; child = nodes[child].nextSibling)
        size += NumberSubtree(nodes, child, start + size);
    nodes[nodeIndex].record->runtimeTypeIndex = start;
    nodes[nodeIndex].record->descendantCount = size;
    return size;
}
} // namespace

RuntimeTypeTable& GetRuntimeTypeTable()
{
    return gRuntimeTypeTable;
}

TypeRegistry::TypeRegistry(RuntimeTypeTable* typeTable)
    : m_HighestPersistentTypeID(0), m_TypeTable(typeTable), m_ClassHooks(kMemBaseObject), m_TypesByName(kMemBaseObject),
      m_TypesByPersistentID(kMemBaseObject), m_UnregisteredTypes(kMemBaseObject)
{
}

TypeRegistry::~TypeRegistry()
{
    m_TypeTable->count = 0;
    m_UnregisteredTypes.ForEach([](SInt32, TypeRecord* record) { FreeWithLabel(record, kMemBaseObject); });
}

void TypeRegistry::RegisterClass(const TypeRegistrationDescriptor& descriptor)
{
    const TypeRecord& image = descriptor.image;
    TypeRecord* present = m_TypesByPersistentID.Find(image.persistentTypeID);
    if (present != nullptr)
    {
        char text[512];
        snprintf(text, sizeof(text),
                 "ClassID %d (%s) conflicts with that of another class (%s). Please resolve the conflict.",
                 image.persistentTypeID, image.className, present->className);
        LogMessage(text, 0, __FILE__, __LINE__, kLogModeReportBug | kLogModeFatal | kLogModeError, 0);
    }

    TypeRecord* record = descriptor.record;
    *record = image;
    m_TypesByPersistentID.Set(record->persistentTypeID, record);
    if (static_cast<UInt32>(record->persistentTypeID) > m_HighestPersistentTypeID)
        m_HighestPersistentTypeID = static_cast<UInt32>(record->persistentTypeID);

    if (descriptor.initializeClass != nullptr || descriptor.postInitializeClass != nullptr ||
        descriptor.cleanupClass != nullptr)
    {
        ClassHooks hooks{record->persistentTypeID, descriptor.initializeClass, descriptor.postInitializeClass,
                         descriptor.cleanupClass};
        size_t low = 0;
        size_t high = m_ClassHooks.size();
        while (low < high)
        {
            size_t middle = (low + high) / 2;
            if (m_ClassHooks[middle].persistentTypeID < hooks.persistentTypeID)
                low = middle + 1;
            else
                high = middle;
        }
        if (low < m_ClassHooks.size() && m_ClassHooks[low].persistentTypeID == hooks.persistentTypeID)
            m_ClassHooks[low] = hooks;
        else
            m_ClassHooks.insert(m_ClassHooks.begin() + low, hooks);
    }

    // The key is the static record's own name pointer.
    m_TypesByName.Set(record->className, record);
}

void TypeRegistry::RegisterPlainType(SInt32 persistentTypeID, TypeRecord* record, const char* name,
                                     const char* nameSpace)
{
    TypeRegistrationDescriptor descriptor;
    descriptor.image.className = name;
    descriptor.image.classNamespace = nameSpace;
    descriptor.image.persistentTypeID = persistentTypeID;
    descriptor.image.size = 0;
    descriptor.record = record;
    RegisterClass(descriptor);
}

void TypeRegistry::BuildTypeIndices()
{
    dynamic_array<TypeNode> nodes(kMemTempAlloc);
    nodes.reserve(m_TypesByPersistentID.GetCount());

    TypeRecord* objectRecord = m_TypesByPersistentID.Find(0);
    if (objectRecord != nullptr && !HasNode(nodes, objectRecord))
        AddToForest(nodes, objectRecord);
    m_TypesByPersistentID.ForEach(
        [&](SInt32, TypeRecord* record)
        {
            if (!HasNode(nodes, record))
                AddToForest(nodes, record);
        });

    for (size_t i = 0; i < nodes.size(); ++i)
        nodes[i].record->runtimeTypeIndex = kUndefinedRuntimeTypeIndex;

    UInt32 total = 0;
    for (size_t i = 0; i < nodes.size(); ++i)
    {
        if (nodes[i].record->runtimeTypeIndex == kUndefinedRuntimeTypeIndex)
            total += NumberSubtree(nodes, static_cast<SInt32>(i), total);
    }

    // Indices past the table's capacity would be written outside it.
    if (total > RuntimeTypeTable::kMaxRuntimeTypes)
    {
        char text[160];
        snprintf(text, sizeof(text), "Too many types registered: %u; the runtime type table holds %u.", total,
                 RuntimeTypeTable::kMaxRuntimeTypes);
        LogMessage(text, 0, __FILE__, __LINE__, kLogModeError, 0);
    }
    UInt32 count = total < RuntimeTypeTable::kMaxRuntimeTypes ? total : RuntimeTypeTable::kMaxRuntimeTypes;
    memset(m_TypeTable->types, 0, sizeof(m_TypeTable->types));
    for (size_t i = 0; i < nodes.size(); ++i)
    {
        UInt32 index = nodes[i].record->runtimeTypeIndex;
        if (index < count)
            m_TypeTable->types[index] = nodes[i].record;
    }
    m_TypeTable->count = static_cast<SInt32>(count);
}

void TypeRegistry::CallHooks(HookKind kind)
{
    for (size_t i = 0; i < m_ClassHooks.size(); ++i)
    {
        const ClassHooks& hooks = m_ClassHooks[i];
        ClassHook hook = kind == kInitializeHook       ? hooks.initializeClass
                         : kind == kPostInitializeHook ? hooks.postInitializeClass
                                                       : hooks.cleanupClass;
        if (hook != nullptr)
            hook();
    }
}

void TypeRegistry::InitializeAllClasses()
{
    CallHooks(kInitializeHook);
}

void TypeRegistry::PostInitializeAllClasses()
{
    CallHooks(kPostInitializeHook);
}

void TypeRegistry::CleanupAllClasses()
{
    CallHooks(kCleanupHook);
}

const TypeRecord* TypeRegistry::FindTypeByPersistentID(SInt32 persistentTypeID) const
{
    return m_TypesByPersistentID.Find(persistentTypeID);
}

const TypeRecord* TypeRegistry::FindOrCreateUnregisteredType(SInt32 persistentTypeID)
{
    {
        ReadLockScope readLock(m_UnregisteredLock);
        TypeRecord* record = m_UnregisteredTypes.Find(persistentTypeID);
        if (record != nullptr)
            return record;
    }

    WriteLockScope writeLock(m_UnregisteredLock);
    void* memory = RequireAllocation(AllocateWithLabel(sizeof(TypeRecord), 16, kMemBaseObject), "the type registry");
    TypeRecord* created = new (memory) TypeRecord();
    created->persistentTypeID = persistentTypeID;
    // Another thread may have created the record between the two locks.
    TypeRecord* record = m_UnregisteredTypes.Insert(persistentTypeID, created);
    if (record != created)
        FreeWithLabel(created, kMemBaseObject);
    return record;
}

const TypeRecord* TypeRegistry::FindTypeByName(const char* name, bool caseInsensitive) const
{
    if (!caseInsensitive)
        return m_TypesByName.Find(name);
    const TypeRecord* found = nullptr;
    m_TypesByName.ForEach(
        [&](const char* key, TypeRecord* record)
        {
            if (found == nullptr && EqualsIgnoringAsciiCase(key, name))
                found = record;
        });
    return found;
}

void TypeRegistry::FindAllDerivedClasses(const TypeRecord* base, dynamic_array<const TypeRecord*>& result,
                                         bool onlyNonAbstract) const
{
    if (base == nullptr)
        return;
    result.reserve(result.size() + base->descendantCount);
    UInt32 end = base->runtimeTypeIndex + base->descendantCount;
    for (UInt32 index = base->runtimeTypeIndex; index < end; ++index)
    {
        const TypeRecord* record = GetTypeByRuntimeTypeIndex(index);
        if (record == nullptr || (onlyNonAbstract && record->isAbstract))
            continue;
        result.push_back(record);
    }
}

TypeRegistry* GetTypeRegistry()
{
    return gTypeRegistry;
}

void CreateTypeRegistry()
{
    if (gTypeRegistry != nullptr)
        return;
    gTypeRegistry =
        RequireAllocation(NewWithLabel<TypeRegistry>(kMemBaseObject, &gRuntimeTypeTable), "the TypeRegistry");
}

void DestroyTypeRegistry()
{
    DeleteWithLabel(gTypeRegistry, kMemBaseObject);
    gTypeRegistry = nullptr;
}
