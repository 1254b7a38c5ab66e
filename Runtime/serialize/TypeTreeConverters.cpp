/*
 * Holds two global tables used when stored data and current code differ: converters found by a
 * pair of type names, and the former names of fields. Both are arrays searched from the front with
 * strcmp, and both are created when something first asks for them through GetOrCreate. A converter
 * reads the value at the transfer's current position, swaps its bytes if needed and writes the
 * result in the expected type. RegisterDefaultConverters fills the first table; the
 * RegisterRenamedField functions fill the second.
 */
#include "Runtime/serialize/TypeTreeConverters.h"

#include <cstring>

#include "Runtime/core/init/StaticObjectHolder.h"
#include "Runtime/core/memory/MemorySystem.h"
#include "Runtime/core/object/TypeRegistry.h"
#include "Runtime/serialize/TypeTreeReadTransfer.h"

namespace
{
// Both names are kept as the caller's pointers, so they must outlive the entry; string literals
// do.
struct ConverterEntry
{
    const char* storedType;
    const char* expectedType;
    ConversionFunction* converter;
};

struct ConverterTable
{
    dynamic_array<ConverterEntry> entries = dynamic_array<ConverterEntry>(kMemSerialization);
};

StaticObjectHolder<ConverterTable>& GetConverterTableHolder()
{
    // A function-local static is built on the first call, so the holder is ready even if another
    // file's static initializer registers something before this file's globals are set up.
    static StaticObjectHolder<ConverterTable> holder(kMemSerialization, "Serialization", "ConverterTable",
                                                     kStaticObjectCreateOnAccess, 0);
    return holder;
}

// The global table keeps the callers' pointers.
struct GlobalFormerNames
{
    FormerNameTable table{false};
};

StaticObjectHolder<GlobalFormerNames>& GetFormerNameTableHolder()
{
    static StaticObjectHolder<GlobalFormerNames> holder(kMemSerialization, "Serialization", "FormerNameTable",
                                                        kStaticObjectCreateOnAccess, 0);
    return holder;
}
// These references make both holders exist from static initialization on, even if nothing is ever
// registered.
[[maybe_unused]] StaticObjectHolder<ConverterTable>& gConverterTableHolder = GetConverterTableHolder();
[[maybe_unused]] StaticObjectHolder<GlobalFormerNames>& gFormerNameTableHolder = GetFormerNameTableHolder();

// Reads the stored value with its own width; widening follows the stored
// type's signedness, narrowing drops high-order bytes.
template <class Stored, class Expected> bool ConvertNumber(void* destination, TypeTreeReadTransfer& transfer)
{
    // Stored sets how many bytes are read, and the swap comes before the cast because it must act
    // on that width. A stored SInt8 of 0xFF becomes 0xFFFFFFFF as UInt32, a stored UInt8 of 0xFF
    // becomes 255, and an int of 300 becomes 44 as UInt8.
    Stored stored;
    transfer.ReadAt(&stored, sizeof(Stored), transfer.GetCurrentPosition());
    if (transfer.ShouldSwap())
        stored = SwapBytes(stored);
    Expected value;
    // Tests the full stored value, so 256 is true although its low byte is 0.
    if constexpr (std::is_same_v<Expected, bool>)
        value = stored != 0;
    else
        value = static_cast<Expected>(stored);
    // memcpy puts no alignment demand on the destination.
    memcpy(destination, &value, sizeof(Expected));
    return true;
}

template <class Stored> bool ConvertClassID(void* destination, TypeTreeReadTransfer& transfer)
{
    Stored stored;
    transfer.ReadAt(&stored, sizeof(Stored), transfer.GetCurrentPosition());
    if (transfer.ShouldSwap())
        stored = SwapBytes(stored);
    const TypeRecord* record = nullptr;
    // All bits set means no type. The outer cast matters for 16-bit types: ~ works on a promoted
    // int and yields -1, which a UInt16 of 0xFFFF would never equal.
    if (stored != static_cast<Stored>(~Stored(0)) && GetTypeRegistry() != nullptr)
        record = GetTypeRegistry()->FindTypeByPersistentID(static_cast<SInt32>(stored));
    // The destination receives a TypeRecord pointer, not the number; it is null for the no-type
    // value or without a registry.
    memcpy(destination, &record, sizeof(record));
    return true;
}

// The name must belong to a type as wide as Stored, since the converters read sizeof(Stored)
// bytes. The row includes the pair of a type with itself.
template <class Stored> void RegisterIntegerRow(const char* storedName)
{
    RegisterConverter(storedName, "UInt64", &ConvertNumber<Stored, UInt64>);
    RegisterConverter(storedName, "SInt64", &ConvertNumber<Stored, SInt64>);
    RegisterConverter(storedName, "int", &ConvertNumber<Stored, SInt32>);
    RegisterConverter(storedName, "unsigned int", &ConvertNumber<Stored, UInt32>);
    RegisterConverter(storedName, "UInt16", &ConvertNumber<Stored, UInt16>);
    RegisterConverter(storedName, "SInt16", &ConvertNumber<Stored, SInt16>);
    RegisterConverter(storedName, "UInt8", &ConvertNumber<Stored, UInt8>);
    RegisterConverter(storedName, "SInt8", &ConvertNumber<Stored, SInt8>);
    RegisterConverter(storedName, "bool", &ConvertNumber<Stored, bool>);
}

// A stored bool is one byte taken as unsigned.
bool ConvertBoolToBool(void* destination, TypeTreeReadTransfer& transfer)
{
    UInt8 byte;
    transfer.ReadAt(&byte, 1, transfer.GetCurrentPosition());
    const bool value = byte != 0;
    memcpy(destination, &value, 1);
    return true;
}

char* CopyName(const char* name)
{
    // The length counts the terminating zero, so the copy is a complete string. FormerNameTable's
    // destructor frees it under the same label.
    const size_t length = strlen(name) + 1;
    char* copy = static_cast<char*>(
        RequireAllocation(AllocateWithLabel(length, 1, kMemSerialization), "a type converter's name"));
    memcpy(copy, name, length);
    return copy;
}
} // namespace

// A pair has one entry at most: registering it again swaps the converter in place. Direction
// counts, so "float" to "double" and "double" to "float" are separate pairs.
void RegisterConverter(const char* storedType, const char* expectedType, ConversionFunction* converter)
{
    ConverterTable& table = *GetConverterTableHolder().GetOrCreate();
    for (ConverterEntry& entry : table.entries)
    {
        if (strcmp(entry.storedType, storedType) == 0 && strcmp(entry.expectedType, expectedType) == 0)
        {
            entry.converter = converter;
            return;
        }
    }
    table.entries.push_back(ConverterEntry{storedType, expectedType, converter});
}

ConversionFunction* FindConverter(const char* storedType, const char* expectedType)
{
    // Uses Get rather than GetOrCreate, so a lookup does not create the table.
    const ConverterTable* table = GetConverterTableHolder().Get();
    if (table == nullptr || storedType == nullptr || expectedType == nullptr)
        return nullptr;
    for (const ConverterEntry& entry : table->entries)
    {
        if (strcmp(entry.storedType, storedType) == 0 && strcmp(entry.expectedType, expectedType) == 0)
            return entry.converter;
    }
    return nullptr;
}

void ClearConverters()
{
    // Empties the table but leaves it in place for later registrations; the former names are
    // untouched.
    if (ConverterTable* table = GetConverterTableHolder().Get())
        table->entries.clear();
}

void RegisterDefaultConverters()
{
    RegisterConverter("float", "double", &ConvertNumber<float, double>);
    RegisterConverter("double", "float", &ConvertNumber<double, float>);
    RegisterConverter("int", "float", &ConvertNumber<SInt32, float>);
    RegisterIntegerRow<UInt64>("UInt64");
    RegisterIntegerRow<SInt32>("int");
    RegisterIntegerRow<UInt32>("unsigned int");
    RegisterIntegerRow<UInt16>("UInt16");
    RegisterIntegerRow<SInt16>("SInt16");
    RegisterIntegerRow<UInt8>("UInt8");
    RegisterIntegerRow<SInt8>("SInt8");
    RegisterIntegerRow<UInt8>("bool");
    // Takes over the bool-to-bool entry that the row above has just made, so it has to come after
    // that row.
    RegisterConverter("bool", "bool", &ConvertBoolToBool);
    RegisterConverter("SInt16", "Type*", &ConvertClassID<SInt16>);
    RegisterConverter("UInt16", "Type*", &ConvertClassID<UInt16>);
    RegisterConverter("int", "Type*", &ConvertClassID<SInt32>);
    RegisterConverter("unsigned int", "Type*", &ConvertClassID<UInt32>);
}

FormerNameTable::FormerNameTable(bool copyNames) : m_Entries(kMemSerialization), m_CopyNames(copyNames) {}

FormerNameTable::~FormerNameTable()
{
    if (!m_CopyNames)
        return;
    // Only formerName is ever copied, so it alone is freed; the const_cast undoes the const added
    // when the copy was stored.
    for (Entry& entry : m_Entries)
        FreeWithLabel(const_cast<char*>(entry.formerName), kMemSerialization);
}

void FormerNameTable::Add(const char* typeName, const char* formerName, const char* currentName)
{
    if (IsFormerName(typeName, currentName, formerName))
        return;
    // Even with m_CopyNames set, typeName and currentName stay the caller's pointers and must live
    // as long as the table.
    m_Entries.push_back(Entry{typeName, currentName, m_CopyNames ? CopyName(formerName) : formerName});
}

// Compares the exact type name and looks at no base classes, so a rename meant for subclasses
// needs an entry for each of them.
bool FormerNameTable::IsFormerName(const char* typeName, const char* currentName, const char* candidate) const
{
    if (typeName == nullptr || currentName == nullptr || candidate == nullptr)
        return false;
    for (const Entry& entry : m_Entries)
    {
        if (strcmp(entry.currentName, currentName) == 0 && strcmp(entry.typeName, typeName) == 0 &&
            strcmp(entry.formerName, candidate) == 0)
            return true;
    }
    return false;
}

bool FormerNameTable::GetFormerNames(const char* typeName, const char* currentName,
                                     dynamic_array<const char*>& names) const
{
    bool any = false;
    for (const Entry& entry : m_Entries)
    {
        if (strcmp(entry.currentName, currentName) == 0 && strcmp(entry.typeName, typeName) == 0)
        {
            // Appends without clearing what the caller already has in names. The pointers are the
            // table's own, so copied names last only as long as the table.
            names.push_back(entry.formerName);
            any = true;
        }
    }
    return any;
}

FormerNameTable& GetFormerNameTable()
{
    return GetFormerNameTableHolder().GetOrCreate()->table;
}

void RegisterRenamedField(const char* typeName, const char* formerName, const char* currentName)
{
    GetFormerNameTable().Add(typeName, formerName, currentName);
}

// Works on the classes the registry knows at the time of the call; one registered later gets no
// entry. An unknown class name, or no registry yet, leaves the table unchanged.
void RegisterRenamedFieldForDerivedClasses(const char* className, const char* formerName, const char* currentName)
{
    TypeRegistry* registry = GetTypeRegistry();
    const TypeRecord* base = registry != nullptr ? registry->FindTypeByName(className) : nullptr;
    if (base == nullptr)
        return;
    dynamic_array<const TypeRecord*> derived(kMemTempAlloc);
    registry->FindAllDerivedClasses(base, derived, true);
    for (const TypeRecord* record : derived)
    {
        // The base class is left out; it needs its own RegisterRenamedField call. The table keeps
        // the record's className pointer.
        if (record != base)
            RegisterRenamedField(record->className, formerName, currentName);
    }
}
