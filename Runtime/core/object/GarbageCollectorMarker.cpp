/*
 * Forwards an object's id to the virtual MarkInstanceID.
 */
#include "Runtime/core/object/GarbageCollectorMarker.h"

#include "Runtime/core/object/Object.h"

void GarbageCollectorMarker::MarkObject(const Object* object)
{
    // Null marks nothing.
    if (object != nullptr)
        MarkInstanceID(object->GetInstanceID());
}
