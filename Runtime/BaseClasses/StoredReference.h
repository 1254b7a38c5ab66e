#pragma once

#include "Runtime/core/object/PPtr.h"
#include "Runtime/serialize/TransferFlags.h"

// Meta flags of the owner links between a game object and its components:
// hidden (1) and followed when dependencies are collected (0x40).
constexpr UInt32 kOwnerReferenceMetaFlags = 0x41;

// The object a reference read from stored data stands for, or null when it
// is missing or not a T. References of serialized files are resolved through
// the loader (its loading-thread lookup for threaded reads); others are
// dereferenced.
template <class T> T* ResolveStoredReference(InstanceID id, SInt32 transferFlags)
{
    Object* object = (transferFlags & kSerializeForFile) != 0
                         ? ResolveLoadedInstanceID(id, (transferFlags & kThreadedSerialization) != 0)
                         : PPtr<Object>::Dereference(id);
    if (object == nullptr || !object->Is<T>())
        return nullptr;
    return static_cast<T*>(object);
}
