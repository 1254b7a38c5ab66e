#pragma once

#include "Runtime/core/containers/dynamic_array.h"

struct TypeRecord;

// Which components a component needs beside it, which it cannot coexist
// with, and which classes a game object may hold more than once. The tables
// are created with GameObject's class start-up, filled from the registered
// classes on the first add or remove check, and dropped at shut-down.

// A sorted (by record address), duplicate-free list of class records.
typedef dynamic_array<const TypeRecord*> TypeRecordList;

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
