#pragma once

#include "Runtime/core/object/InstanceID.h"

class Object;

// What the collector of unreferenced assets hands to the code that keeps
// objects alive (the collection-roots callbacks): every id marked survives,
// with everything it refers to. Id 0 and ids of objects that are not
// candidates are ignored.
class GarbageCollectorMarker
{
public:
    virtual void MarkInstanceID(InstanceID id) = 0;
    void MarkObject(const Object* object);

protected:
    ~GarbageCollectorMarker() = default;
};
