#pragma once

#include "Runtime/core/Types.h"
#include "Runtime/core/containers/dynamic_array.h"

class TypeTreeReadTransfer;

// Reads the stored value of the transfer's current entry (swapped when the
// data has the other byte order), converts it and stores it at destination.
typedef bool ConversionFunction(void* destination, TypeTreeReadTransfer& transfer);

// (stored type name, expected type name) -> converter; an existing pair is
// replaced. Filled before loading starts, read-only while loading.
void RegisterConverter(const char* storedType, const char* expectedType, ConversionFunction* converter);
ConversionFunction* FindConverter(const char* storedType, const char* expectedType);
void ClearConverters();
// The standard conversions: float/double/int widening and narrowing, the
// integer and bool matrix, and class ids to "Type*".
void RegisterDefaultConverters();

// (type name, current field name) -> former field names, kept as a list in
// registration order: a handful of renames, searched only when a stored
// field has no match, so a set ordered by text would buy nothing.
class FormerNameTable
{
public:
    // copyNames: the table keeps its own copies of the former names.
    explicit FormerNameTable(bool copyNames);
    ~FormerNameTable();
    FormerNameTable(const FormerNameTable&) = delete;
    FormerNameTable& operator=(const FormerNameTable&) = delete;

    void Add(const char* typeName, const char* formerName, const char* currentName);
    // Whether candidate is a former name of (typeName, currentName).
    bool IsFormerName(const char* typeName, const char* currentName, const char* candidate) const;
    // Appends the former names of (typeName, currentName); false when none.
    bool GetFormerNames(const char* typeName, const char* currentName, dynamic_array<const char*>& names) const;

private:
    struct Entry
    {
        const char* typeName;
        const char* currentName;
        const char* formerName;
    };
    dynamic_array<Entry> m_Entries;
    bool m_CopyNames;
};

FormerNameTable& GetFormerNameTable();
void RegisterRenamedField(const char* typeName, const char* formerName, const char* currentName);
// Registers under every non-abstract class derived from className (not the
// class itself).
void RegisterRenamedFieldForDerivedClasses(const char* className, const char* formerName, const char* currentName);
