#pragma once

#include "Runtime/core/Types.h"
#include "Runtime/core/containers/dynamic_array.h"
#include "Runtime/core/object/PointerHashMap.h"
#include "Runtime/core/object/TypeRecord.h"
#include "Runtime/core/threads/ReadWriteLock.h"

// Records by runtime type index: slot i holds the record whose
// runtimeTypeIndex is i; count is 0 until the numbering.
struct RuntimeTypeTable
{
    static constexpr UInt32 kMaxRuntimeTypes = 1024;

    SInt32 count;
    const TypeRecord* types[kMaxRuntimeTypes];
};

// The process's table (static storage; the registry owns the pointer only).
RuntimeTypeTable& GetRuntimeTypeTable();

// Collects the TypeRecords at start-up, maps persistent type ids and class
// names to them, numbers them so that every class's subtree is one range of
// runtime type indices, and calls the class hooks. After start-up it is read
// by any thread without locks; only the placeholder map changes, under its
// own reader/writer lock.
class TypeRegistry
{
public:
    explicit TypeRegistry(RuntimeTypeTable* typeTable);
    ~TypeRegistry();
    TypeRegistry(const TypeRegistry&) = delete;
    TypeRegistry& operator=(const TypeRegistry&) = delete;

    // Copies the descriptor's image into its static record and enters it in
    // the maps. A persistent type id registered before is reported and the
    // later class replaces the earlier one.
    void RegisterClass(const TypeRegistrationDescriptor& descriptor);
    // A type that is not an Object: no base, no factory, size 0.
    void RegisterPlainType(SInt32 persistentTypeID, TypeRecord* record, const char* name, const char* nameSpace);

    // Numbers every registered record: pre-order over the class tree,
    // siblings by class name, Object first. Called once, after all
    // registrations.
    void BuildTypeIndices();

    // The class hooks, in ascending persistent type id.
    void InitializeAllClasses();
    void PostInitializeAllClasses();
    void CleanupAllClasses();

    // The registered record, or null. No lock.
    const TypeRecord* FindTypeByPersistentID(SInt32 persistentTypeID) const;
    // The placeholder record of an id that no class registered (never null;
    // the same record for the same id). Only for ids other than -1 that
    // FindTypeByPersistentID does not know.
    const TypeRecord* FindOrCreateUnregisteredType(SInt32 persistentTypeID);
    // Exact lookup, or with caseInsensitive a scan comparing with ASCII case
    // folding (the first match in map order). Null when absent.
    const TypeRecord* FindTypeByName(const char* name, bool caseInsensitive = false) const;
    // Appends base and every class derived from it, in index order.
    void FindAllDerivedClasses(const TypeRecord* base, dynamic_array<const TypeRecord*>& result,
                               bool onlyNonAbstract) const;

    // The record of a runtime type index, or null outside the table.
    const TypeRecord* GetTypeByRuntimeTypeIndex(UInt32 index) const
    {
        return index < static_cast<UInt32>(m_TypeTable->count) && index < RuntimeTypeTable::kMaxRuntimeTypes
                   ? m_TypeTable->types[index]
                   : nullptr;
    }

    UInt32 GetHighestPersistentTypeID() const { return m_HighestPersistentTypeID; }
    const RuntimeTypeTable* GetTypeTable() const { return m_TypeTable; }
    UInt32 GetRegisteredTypeCount() const { return m_TypesByPersistentID.GetCount(); }

    // Calls function(record) for every registered record, in map order.
    template <typename Function> void ForEachRegisteredType(Function function) const
    {
        m_TypesByPersistentID.ForEach([&](SInt32, TypeRecord* record) { function(record); });
    }

private:
    struct ClassHooks
    {
        SInt32 persistentTypeID;
        ClassHook initializeClass;
        ClassHook postInitializeClass;
        ClassHook cleanupClass;
    };

    enum HookKind
    {
        kInitializeHook,
        kPostInitializeHook,
        kCleanupHook
    };
    void CallHooks(HookKind kind);

    UInt32 m_HighestPersistentTypeID;
    RuntimeTypeTable* m_TypeTable;
    // Sorted by persistent type id; only classes with a hook.
    dynamic_array<ClassHooks> m_ClassHooks;
    PointerHashMap<const char*, TypeRecord, TextKeyTraits> m_TypesByName;
    PointerHashMap<SInt32, TypeRecord, IntegerKeyTraits> m_TypesByPersistentID;
    ReadWriteLock m_UnregisteredLock;
    PointerHashMap<SInt32, TypeRecord, IntegerKeyTraits> m_UnregisteredTypes;
};

// The process's registry: null before CreateTypeRegistry and after
// DestroyTypeRegistry.
TypeRegistry* GetTypeRegistry();
void CreateTypeRegistry();
void DestroyTypeRegistry();

// The record of a class.
template <typename T> inline const TypeRecord* TypeOf()
{
    return T::GetClassTypeRecord();
}
