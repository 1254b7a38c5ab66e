#pragma once

#include <utility>

#include "Runtime/core/containers/dynamic_array.h"
#include "Runtime/core/object/InstanceID.h"
#include "Runtime/math/Quaternionf.h"
#include "Runtime/math/Vector3f.h"
#include "Runtime/serialize/GenerateIDFunctor.h"

class Object;
class Transform;

// Copies of engine objects made at run time. A game object, or any component
// of one, is copied with the whole Transform subtree below that game object;
// any other object is copied alone. Field values travel through the binary
// serialization; references between copied objects are redirected to the
// copies, references to anything else keep their target. The copy's name
// gets "(Clone)" appended, and the copies are awoken together at the end.

// {source id, clone id}, sorted by source id once every clone exists.
typedef dynamic_array<std::pair<InstanceID, InstanceID>> TempRemapTable;

// Answers a source id with its clone's id, any other id with itself.
class RemapFunctorTempRemapTable : public GenerateIDFunctor
{
public:
    explicit RemapFunctorTempRemapTable(const TempRemapTable& table) : m_Table(&table) {}
    InstanceID GenerateInstanceID(InstanceID id, SInt32 metaFlags) override;

private:
    const TempRemapTable* m_Table;
};

// Null when the source's own class produces nothing.
Object* CloneObject(Object& source);
// Under parent (null: a root). With worldPositionStays the copy keeps the
// source's world pose; without, its local values.
Object* CloneObjectWithParent(Object& source, Transform* parent, bool worldPositionStays);
// The copy's Transform (its own, or its game object's) is placed at the
// world position and rotation given.
Object* InstantiateObject(Object& source, const Vector3f& position, const Quaternionf& rotation);
Object* InstantiateObjectWithParent(Object& source, Transform* parent, const Vector3f& position,
                                    const Quaternionf& rotation);

// Script components bind to the source's script before their fields are
// read, so that the copy has the source's serialized layout. The scripting
// layer above installs the binder; without one, copies bind as they read.
typedef void (*CloneScriptBinder)(const Object& source, Object& clone);
void SetCloneScriptBinder(CloneScriptBinder binder);

// The steps: the copies, not yet named or awoken, with the table filled.
Object* CloneObjectImpl(Object& source, Transform* parent, TempRemapTable& table);
void CollectAndProduceClonedIsland(Object& source, Transform* parent, TempRemapTable& table);
// Clears the copies' hide flags and wakes them; returns the clone (for a
// Transform, its game object's Transform after the awake).
Object* AwakeAndActivateClonedObjects(Object* clone, const TempRemapTable& table);
