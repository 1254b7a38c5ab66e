/*
 * Reads and writes managed List objects directly through their fields, and caches the script
 * classes that particle calls need. FillScriptingList sets the size first and returns the backing
 * array, which the caller then fills.
 */
#include "Runtime/ParticleSystem/bindings/ParticleScriptingLists.h"

#include <algorithm>
#include <new>

#include "Runtime/core/memory/MemorySystem.h"
#include "Runtime/scripting/ScriptingClassCache.h"
#include "Runtime/scripting/ScriptingExceptions.h"
#include "Runtime/scripting/ScriptingLookup.h"
#include "Runtime/scripting/ScriptingManager.h"
#include "platform/ro2ded/System/Array.h"
#include "platform/ro2ded/System/Collections/Generic/List.h"

namespace
{
void FillClasses(ParticleScriptingClasses& classes)
{
    classes.particle = FindScriptingClass("DazazEngine.dll", "DazazEngine", "Particle");
    classes.particleCollisionEvent = FindScriptingClass("DazazEngine.dll", "DazazEngine", "ParticleCollisionEvent");
    classes.particleSystemParticle = FindScriptingClass("DazazEngine.dll", "DazazEngine", "ParticleSystem/Particle");
    classes.particleSystemVertexStream =
        FindScriptingClass("DazazEngine.dll", "DazazEngine", "ParticleSystemVertexStream");
}

// Any element type: the natives touch only the three fields every list has
// at the same place.
using AnyList = System::Collections::Generic::List<float>;

AnyList& List(ScriptingObjectPtr list)
{
    if (list == nullptr)
        RaiseNullException("list is null");
    return *reinterpret_cast<AnyList*>(list);
}
} // namespace

const ParticleScriptingClasses& GetParticleScriptingClasses()
{
    return ScriptingClassCache<ParticleScriptingClasses, &FillClasses>::Get();
}

System::Array* FillScriptingList(ScriptingObjectPtr list, int32_t count, ScriptingClassPtr elementClass)
{
    AnyList& target = List(list);
    count = std::max(count, 0);
    System::Array* items = reinterpret_cast<System::Array*>(target._items);
    // An array that is long enough is kept: with room for 8, a count of 5 reuses it and 10
    // replaces it. Old elements are neither cleared nor copied over, so the caller must write all
    // count of them.
    if (items == nullptr || items->get_Length() < count)
    {
        // A list without an array has no element type to borrow, so elementClass must be given for
        // it.
        if (elementClass == nullptr && items != nullptr)
            elementClass = items->GetElementClass();
        items = System::Array::CreateInstance(elementClass, count);
        target._items = reinterpret_cast<System::ArrayOf<float>*>(items);
    }
    target._size = count;
    // Makes an enumeration already running over the list fail instead of going on over changed
    // contents.
    ++target._version;
    return items;
}

int32_t GetScriptingListCount(ScriptingObjectPtr list)
{
    return List(list)._size;
}

System::Array* GetScriptingListItems(ScriptingObjectPtr list)
{
    return reinterpret_cast<System::Array*>(List(list)._items);
}

void SetScriptingListCount(ScriptingObjectPtr list, int32_t count)
{
    AnyList& target = List(list);
    const int32_t capacity = target._items != nullptr ? target._items->get_Length() : 0;
    // Never grows the list: with room for 4, a count of 9 becomes 4.
    target._size = std::clamp(count, 0, capacity);
}
