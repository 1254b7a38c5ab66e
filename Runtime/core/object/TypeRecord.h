#pragma once

#include "Runtime/core/Types.h"
#include "Runtime/core/memory/MemoryLabel.h"
#include "Runtime/core/object/InstanceID.h"

class Object;

// Allocates and constructs an instance of a class; abstract classes have a
// factory that returns null.
typedef Object* (*ObjectFactory)(MemoryLabel label, ObjectCreationMode mode);

// A per-class start-up, graphics start-up or shut-down hook.
typedef void (*ClassHook)();

// The runtime type index of a record that has not been numbered yet.
const UInt32 kUndefinedRuntimeTypeIndex = 0x80000000u;

// Describes one engine class (or one plain value type that messages carry).
// Each record is a static object owned by its class and never freed; its
// values stay the placeholders below until the class registers.
//
// A class and all its subclasses occupy one contiguous range of runtime type
// indices, so "A is B or derived from B" is one subtraction and one compare.
struct TypeRecord
{
    const TypeRecord* base = nullptr;
    ObjectFactory factory = nullptr;
    const char* className = "[UNREGISTERED]";
    const char* classNamespace = "";
    SInt32 persistentTypeID = -1;
    SInt32 size = -1;
    UInt32 runtimeTypeIndex = kUndefinedRuntimeTypeIndex;
    UInt32 descendantCount = 0;
    bool isAbstract = false;
    bool isSealed = false;
    // Three more class flags; no class of this system sets them.
    bool extraFlags[3] = {false, false, false};
    const void* attributes = nullptr;
    UInt64 attributeCount = 0;

    // True when this record is `other` or derived from it.
    bool IsDerivedFrom(const TypeRecord* other) const
    {
        return runtimeTypeIndex - other->runtimeTypeIndex < other->descendantCount;
    }
    // True when `typeIndex` lies in this record's range.
    bool ContainsRuntimeTypeIndex(UInt32 typeIndex) const { return typeIndex - runtimeTypeIndex < descendantCount; }
};

// What a class's registration hands to TypeRegistry::RegisterClass: the
// complete record image, the static record to fill, and the class hooks (each
// may be null). The image's base points at the base class's static record,
// which may still hold placeholders.
struct TypeRegistrationDescriptor
{
    TypeRecord image;
    TypeRecord* record = nullptr;
    ClassHook initializeClass = nullptr;
    ClassHook postInitializeClass = nullptr;
    ClassHook cleanupClass = nullptr;
};
