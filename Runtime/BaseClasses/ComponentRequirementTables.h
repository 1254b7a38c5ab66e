#pragma once

#include "Runtime/core/Types.h"
#include "Runtime/core/containers/dynamic_array.h"

struct TypeRecord;

// Which components a component needs beside it, which it cannot coexist
// with, and which classes a game object may hold more than once. The tables
// are created with GameObject's class start-up, filled from the registered
// classes on the first add or remove check, and dropped at shut-down.

// A sorted (by record address), duplicate-free list of class records.
typedef dynamic_array<const TypeRecord*> TypeRecordList;

// One row of the built-in requirement table: the component class (null for a
// class this build does not register; the row is skipped) and the class it
// requires. The class and every class derived from it get the requirement.
struct ComponentRequirementPair
{
    const char* type;
    const char* other;
};

struct TypePairTable
{
    const ComponentRequirementPair* rows;
    UInt64 count;
};

// The process-wide record of the requirement rows; every call stores both
// members again and returns the same address.
const TypePairTable* GetTypePairTable();

// Fills the tables once; later calls do nothing until the tables are
// destroyed.
void InitializeComponentRequirementTables();
void CreateComponentRequirementTables();
void DestroyComponentRequirementTables();

// The classes a component of exactly this class needs (null: none).
const TypeRecordList* FindRequiredComponents(const TypeRecord* type);
// The classes that may not coexist with a component of exactly this class.
const TypeRecordList* FindConflictingComponents(const TypeRecord* type);
// Exact class membership, not derivation.
bool IsMultipleInstanceClass(const TypeRecord* type);
