/*
 * Creates, numbers, registers and deletes engine objects, and owns the process-wide id map and the
 * type record of the root class. CreateByType runs a class factory, gives the object an id and a
 * type index and, in the default modes, enters it in the map. Deletion undoes this in
 * PrepareForDelete before the destructor runs and the memory is freed under the object's own
 * label. The static registrations hook the type registry, the map and the event pool into start-up
 * and shutdown. Map changes rely on the object lock, which the NoLock forms leave to their caller.
 */
#include "Runtime/core/object/Object.h"

#include <cstddef>

#include "Runtime/core/init/InitCleanupRegistry.h"
#include "Runtime/core/log/LogMessage.h"
#include "Runtime/core/object/AwakeGuard.h"
#include "Runtime/core/object/ObjectEventPool.h"
#include "Runtime/core/object/PersistentManager.h"
#include "Runtime/core/object/TypeRegistry.h"

namespace
{
// Run-time ids: the counter starts at -10 and every allocation subtracts 2,
// so the first id is -12 and ids stay even (never -1 or -2, the map's marks).
std::atomic<SInt64> gLowestInstanceID(-10);
InstanceIDMap* gInstanceIDMap = nullptr;
bool gDisableImmediateDestruction = false;
bool gInsideAwakeGuard = false;
const UInt64 kInstanceIDMapInitialBuckets = 131072;

TypeRecord gObjectTypeRecord;

InstanceID NextInstanceID()
{
    // fetch_sub returns the value before the subtraction, so 2 is taken off once more to get the
    // id just reserved: the first call reads -10 and returns -12. The counter is atomic because
    // AllocateNextLowestInstanceID draws from it without the object lock.
    return static_cast<InstanceID>(gLowestInstanceID.fetch_sub(2, std::memory_order_seq_cst) - 2);
}

void RegisterObjectClass()
{
    TypeRegistrationDescriptor descriptor;
    descriptor.image.className = "Object";
    descriptor.image.persistentTypeID = 0;
    descriptor.image.size = static_cast<SInt32>(sizeof(Object));
    descriptor.image.isAbstract = true;
    descriptor.record = &gObjectTypeRecord;
    GetTypeRegistry()->RegisterClass(descriptor);
}

void InitializeObjectCoreEntry(void*)
{
    InitializeObjectCore();
}
void CleanupObjectCoreEntry(void*)
{
    CleanupObjectCore();
}
void InitializeEventPoolEntry(void*)
{
    CreateObjectEventPool();
}
void CleanupEventPoolEntry(void*)
{
    DestroyObjectEventPool();
}

InitCleanupRegistration gObjectCoreRegistration(&InitializeObjectCoreEntry, &CleanupObjectCoreEntry, 0);
InitCleanupRegistration gEventPoolRegistration(&InitializeEventPoolEntry, &CleanupEventPoolEntry, 0);
} // namespace

TypeRecord* Object::GetClassTypeRecordMutable()
{
    return &gObjectTypeRecord;
}

Mutex& GetObjectLock()
{
    // The main thread makes and deletes nearly all objects: it takes the lock
    // by its bias, without a locked instruction.
    static Mutex lock(Mutex::kMayBeBiased);
    return lock;
}

InstanceIDMap* GetInstanceIDMap()
{
    return gInstanceIDMap;
}

void InitializeObjectCore()
{
    // The registry and the map have separate null checks, so a repeated call creates neither
    // twice. Class Object is registered only together with a new registry.
    if (GetTypeRegistry() == nullptr)
    {
        CreateTypeRegistry();
        RegisterObjectClass();
    }
    if (gInstanceIDMap == nullptr)
        gInstanceIDMap = RequireAllocation(NewWithLabel<InstanceIDMap>(kMemBaseObject, kInstanceIDMapInitialBuckets),
                                           "the InstanceIDMap");
}

void CleanupObjectCore()
{
    DeleteWithLabel(gInstanceIDMap, kMemBaseObject);
    // With the pointer null, RegisterInstanceID and PrepareForDelete skip the map, and a later
    // InitializeObjectCore can build a new one.
    gInstanceIDMap = nullptr;
    DestroyTypeRegistry();
}

SInt64 AllocateNextLowestInstanceID()
{
    return gLowestInstanceID.fetch_sub(2, std::memory_order_seq_cst) - 2;
}

// The object starts without an id and with the unknown type index. A virtual GetTypeRecord call
// made here would reach Object's own version instead of the derived class's, so the index is
// filled in after construction by SetRuntimeTypeIndexFromClass.
Object::Object(MemoryLabel label, ObjectCreationMode mode)
    : m_InstanceID(kInstanceIDNone),
      m_Bits((static_cast<UInt32>(label) & kMemLabelMask) | (kUnknownTypeIndex << kTypeIndexShift)),
      m_EventList(nullptr)
{
    (void)mode;
}

Object::~Object() {}

size_t Object::GetOffsetOfInstanceIDInCPlusPlusObject()
{
    // Object has virtual functions, so it is not standard-layout and the
    // compilers warn on offsetof; both lay the field out at one fixed offset
    // (the Itanium ABI), which the scripting side reads the id at.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
    return offsetof(Object, m_InstanceID);
#pragma GCC diagnostic pop
}

void Object::SetHideFlags(int flags)
{
    // Clears the old seven bits before setting the new ones. Higher flag bits are dropped, so 0x81
    // is stored as 0x01 and cannot spill into the persistent bit.
    m_Bits = (m_Bits & ~(kHideFlagsMask << kHideFlagsShift)) |
             ((static_cast<UInt32>(flags) & kHideFlagsMask) << kHideFlagsShift);
}

void Object::SetIsPersistent(bool persistent)
{
    if (persistent)
        m_Bits |= 1u << kPersistentShift;
    else
        m_Bits &= ~(1u << kPersistentShift);
}

void Object::SetRuntimeTypeIndexFromClass()
{
    UInt32 index = GetTypeRecord()->runtimeTypeIndex;
    // The index has only the top 11 bits of the word. 2048 shifted left by 21 would wrap to 0 and
    // pass for the class with index 0, so anything too large becomes the unknown mark.
    if (index > kTypeIndexMask)
        index = kUnknownTypeIndex;
    m_Bits = (m_Bits & ~(kTypeIndexMask << kTypeIndexShift)) | (index << kTypeIndexShift);
}

const char* Object::GetClassName() const
{
    const TypeRecord* record = nullptr;
    if (TypeRegistry* registry = GetTypeRegistry())
        record = registry->GetTypeByRuntimeTypeIndex(GetRuntimeTypeIndex());
    // Without a registry, or when the stored index has no record, the virtual call still gives the
    // class.
    if (record == nullptr)
        record = GetTypeRecord();
    return record->className;
}

void Object::SetCachedScriptingObject(ScriptingObjectPtr object)
{
    if (object != nullptr)
    {
        m_ScriptingHandle.AcquireStrong(object);
        return;
    }
    if (!m_ScriptingHandle.HasHandle())
        return;
    // The wrapper can only be reached through the handle, so it is resolved and detached before
    // the handle is released.
    ScriptingObjectPtr wrapper = m_ScriptingHandle.Resolve();
    const ScriptingGCHandleCallbacks* callbacks = GetScriptingGCHandleCallbacks();
    if (wrapper != nullptr && callbacks != nullptr && callbacks->clearNativeObject != nullptr)
        callbacks->clearNativeObject(wrapper);
    m_ScriptingHandle.Release();
}

Object* ProduceNothing(MemoryLabel, ObjectCreationMode)
{
    return nullptr;
}

Object* Object::CreateByType(const TypeRecord* type, InstanceID id, MemoryLabel label, ObjectCreationMode mode)
{
    if (type == nullptr || type->factory == nullptr)
        return nullptr;
    Object* object = type->factory(label, mode);
    if (object == nullptr)
        return nullptr;

    if (id == kInstanceIDNone)
    {
        if (mode == kCreateObjectDefaultNoLock)
            AllocateInstanceIDNoLock(object);
        else
            AllocateInstanceID(object);
        return object;
    }

    // A caller's id is stored as given. Only the two default modes enter the object in the map;
    // with any other mode it stays unregistered and lookups in the map do not find it.
    object->m_InstanceID = id;
    object->SetRuntimeTypeIndexFromClass();
    if (mode == kCreateObjectDefault)
        RegisterInstanceIDLocked(object);
    else if (mode == kCreateObjectDefaultNoLock)
        RegisterInstanceID(object);
    return object;
}

void Object::AllocateInstanceID(Object* object)
{
    ScopedMutexLock lock(GetObjectLock());
    AllocateInstanceIDNoLock(object);
}

void Object::AllocateInstanceIDNoLock(Object* object)
{
    object->m_InstanceID = NextInstanceID();
    // The index must be set before the object enters the map, because FindAllDerivedObjects picks
    // objects by it.
    object->SetRuntimeTypeIndexFromClass();
    RegisterInstanceID(object);
}

void Object::RegisterInstanceID(Object* object)
{
    if (gInstanceIDMap != nullptr)
        gInstanceIDMap->Insert(object->m_InstanceID, object);
}

void Object::RegisterInstanceIDLocked(Object* object)
{
    ScopedMutexLock lock(GetObjectLock());
    RegisterInstanceID(object);
}

// The order matters. The will-delete event goes out first, while the object still has its id and
// its map entry, and Erase needs the id before it is reset. CleanupBeforeDestroy is called here
// and not from the destructor, where the virtual call would no longer reach the derived class.
void Object::PrepareForDelete(Object* object)
{
    if (object->m_EventList != nullptr)
    {
        object->InvokeEvent(kObjectEventWillDelete);
        ObjectEventNode* node = object->m_EventList;
        object->m_EventList = nullptr;
        while (node != nullptr)
        {
            ObjectEventNode* next = node->next;
            ReleaseObjectEventNode(node);
            node = next;
        }
    }
    if (gInstanceIDMap != nullptr)
        gInstanceIDMap->Erase(object->m_InstanceID);
    object->CleanupBeforeDestroy();
    object->m_InstanceID = kInstanceIDNone;
    if (object->m_ScriptingHandle.HasHandle())
        object->SetCachedScriptingObject(nullptr);
}

void Object::Delete(Object* object)
{
    if (object == nullptr)
        return;
    // The manager takes its own lock; ask it before taking the object lock.
    if (object->IsPersistent())
    {
        if (PersistentManager* manager = GetPersistentManagerPtr())
            manager->MakeObjectUnpersistent(object->m_InstanceID, kDestroyFromFile);
    }
    DeleteLocked(object);
}

void Object::DeleteLocked(Object* object)
{
    if (object == nullptr)
        return;
    ScopedMutexLock lock(GetObjectLock());
    DeleteNoLock(object);
}

void Object::DeleteNoLock(Object* object)
{
    if (object == nullptr)
        return;
    PrepareForDelete(object);
    DeleteUnregistered(object);
}

void Object::DeleteUnregistered(Object* object)
{
    if (object == nullptr)
        return;
    // The label lives inside the object, so it is copied out before the destructor ends the
    // object's life.
    MemoryLabel label = object->GetMemoryLabel();
    object->~Object();
    FreeWithLabel(object, label);
}

void DestroyObjectByInstanceID(InstanceID id)
{
    if (PersistentManager* manager = GetPersistentManagerPtr())
        manager->MakeObjectUnpersistent(id, kDontDestroyFromFile);
    // The lookup and the deletion share one hold of the lock, so no other thread taking the lock
    // can delete the object in between. An id that is not in the map deletes nothing.
    ScopedMutexLock lock(GetObjectLock());
    if (gInstanceIDMap == nullptr)
        return;
    Object* object = gInstanceIDMap->FindObject(id);
    if (object != nullptr)
        Object::DeleteNoLock(object);
}

bool IsWorldPlaying()
{
    return true;
}

bool SetDisableImmediateDestruction(bool disable)
{
    bool previous = gDisableImmediateDestruction;
    gDisableImmediateDestruction = disable;
    return previous;
}

bool GetDisableImmediateDestruction()
{
    return gDisableImmediateDestruction;
}

bool SetInsideAwakeGuard(bool inside)
{
    // Handing back the old value lets nested callers restore the outer state instead of simply
    // clearing the flag.
    const bool previous = gInsideAwakeGuard;
    gInsideAwakeGuard = inside;
    return previous;
}

bool IsInsideAwakeGuard()
{
    return gInsideAwakeGuard;
}
