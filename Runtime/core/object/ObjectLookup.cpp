/*
 * Turns instance ids into objects and collects objects by class. Lookups try the InstanceIDMap
 * first and then turn to the PersistentManager, which may load the object, except that a threaded
 * resolve goes straight to the manager. A missing map or manager counts as nothing found. Apart
 * from the don't-load lookup, these functions take no object lock themselves, so callers off the
 * main thread must hold it where the map is read.
 */
#include "Runtime/core/object/Object.h"
#include "Runtime/core/object/PersistentManager.h"
#include "Runtime/core/object/TypeRegistry.h"

#include <algorithm>

Object* LoadObjectByInstanceID(InstanceID id)
{
    // Run-time ids are negative, counting down from -12, so only positive ids are passed to the
    // manager.
    if (id <= 0)
        return nullptr;
    PersistentManager* manager = GetPersistentManagerPtr();
    return manager != nullptr ? manager->LoadObject(id) : nullptr;
}

void ReportReferenceOfAnotherClass(const Object* object, const TypeRecord* expected)
{
    // Objects made at run time are in no file; nothing to name.
    PersistentManager* manager = GetPersistentManagerPtr();
    if (manager != nullptr && object->IsPersistent())
        manager->ReportReferenceOfAnotherClass(object->GetInstanceID(), object->GetTypeRecord(), expected);
}

Object* FindObjectFromInstanceID(InstanceID id, int flags)
{
    if ((flags & kFindObjectDontLoad) == 0)
    {
        if (id == kInstanceIDNone)
            return nullptr;
        InstanceIDMap* map = GetInstanceIDMap();
        Object* object = map != nullptr ? map->FindObject(id) : nullptr;
        return object != nullptr ? object : LoadObjectByInstanceID(id);
    }

    {
        // The inner block releases the object lock before the manager is asked, in keeping with
        // Object::Delete, which also calls the manager without holding it.
        ScopedMutexLock lock(GetObjectLock());
        InstanceIDMap* map = GetInstanceIDMap();
        Object* object = map != nullptr ? map->FindObject(id) : nullptr;
        if (object != nullptr)
            return object;
    }
    PersistentManager* manager = GetPersistentManagerPtr();
    return manager != nullptr ? manager->GetPreparingObject(id) : nullptr;
}

bool IsObjectAvailable(InstanceID id)
{
    InstanceIDMap* map = GetInstanceIDMap();
    if (map != nullptr && map->FindObject(id) != nullptr)
        return true;
    PersistentManager* manager = GetPersistentManagerPtr();
    return manager != nullptr && manager->IsObjectAvailable(id);
}

void ClearLoadedInstanceIDs(InstanceID* ids, size_t count)
{
    InstanceIDMap* map = GetInstanceIDMap();
    if (map == nullptr)
        return;
    for (size_t i = 0; i < count; ++i)
    {
        if (map->Find(ids[i]) != map->end())
            ids[i] = kInstanceIDNone;
    }
}

Object* ResolveLoadedInstanceID(InstanceID id, bool threaded)
{
    if (!threaded)
        return FindObjectFromInstanceID(id);
    PersistentManager* manager = GetPersistentManagerPtr();
    return manager != nullptr ? manager->ReadObjectThreaded(id) : nullptr;
}

void InstanceIDToSerializedIdentifier(InstanceID id, SerializedObjectIdentifier& identifier)
{
    identifier = SerializedObjectIdentifier();
    PersistentManager* manager = GetPersistentManagerPtr();
    if (id == kInstanceIDNone || manager == nullptr)
        return;
    // Resets the result again, so a failed conversion leaves the default identifier whatever the
    // call wrote before failing.
    if (!manager->InstanceIDToSerializedObjectIdentifier(id, identifier))
        identifier = SerializedObjectIdentifier();
}

InstanceID SerializedIdentifierToInstanceID(const SerializedObjectIdentifier& identifier)
{
    PersistentManager* manager = GetPersistentManagerPtr();
    return manager != nullptr ? manager->SerializedObjectIdentifierToInstanceID(identifier) : kInstanceIDNone;
}

namespace
{
// Appends to the result without clearing it, in map order. A null type or a missing map adds
// nothing.
template <typename Result, typename Convert>
void CollectDerivedObjects(const TypeRecord* type, dynamic_array<Result>& result, Convert convert)
{
    InstanceIDMap* map = GetInstanceIDMap();
    if (type == nullptr || map == nullptr)
        return;
    for (InstanceIDMap::iterator it = map->begin(); it != map->end(); ++it)
    {
        Object* object = it->value;
        if (object != nullptr && type->ContainsRuntimeTypeIndex(object->GetRuntimeTypeIndex()))
            result.push_back(convert(object));
    }
}
} // namespace

void Object::FindAllDerivedObjects(const TypeRecord* type, dynamic_array<Object*>& result, bool sorted)
{
    // Entries the caller already had stay in place: with three present, sorting starts at index 3.
    size_t first = result.size();
    CollectDerivedObjects(type, result, [](Object* object) { return object; });
    if (sorted)
        std::sort(result.begin() + first, result.end(),
                  [](Object* a, Object* b) { return a->GetInstanceID() < b->GetInstanceID(); });
}

void Object::FindAllDerivedObjects(const TypeRecord* type, dynamic_array<InstanceID>& result, bool sorted)
{
    size_t first = result.size();
    CollectDerivedObjects(type, result, [](Object* object) { return object->GetInstanceID(); });
    // Ascending order puts run-time objects before those from files, and the newest run-time ids
    // first: -16 comes before -12.
    if (sorted)
        std::sort(result.begin() + first, result.end());
}
