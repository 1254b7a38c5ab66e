/*
 * Keeps one state object per control id in a static map, so that a control can find its data again
 * on a later call. Both lookups run EnsureStatics before they touch the map, since that is what
 * creates it. GetStateObject may fill or replace an entry, while QueryStateObject leaves the map
 * as it is.
 */
#include "managed/engine/GUIStateObjectCache.h"

#include "managed/engine/EngineAssembly.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/RuntimeClass.h"

namespace DazazEngine
{
void GUIStateObjectCache::GUIStateObjectCacheStaticInit()
{
    s_StateCache = ro2ded::New<StateMap>();
}

System::Object* GUIStateObjectCache::GetStateObject(System::Type* t, int32_t controlID)
{
    EnsureStatics();
    auto* klass = System::Type::GetClass(ro2ded::NullCheck(t));
    System::Object* instance = nullptr;
    // The class has to match exactly here, so an instance of a derived class counts as a miss,
    // although QueryStateObject would return it.
    if (s_StateCache->TryGetValue(controlID, instance) && instance != nullptr &&
        ro2ded::GetObjectClass(instance) == klass)
        return instance;
    // This test comes before the map is written, so a class without such a constructor leaves the
    // old entry in place.
    if (ro2ded::GetClassMethod(klass, ".ctor", 0) == nullptr)
        ro2ded::RaiseMissingMethodException("No parameterless constructor defined for this object.");
    instance = static_cast<System::Object*>(ro2ded::NewObject(klass));
    s_StateCache->set_Item(controlID, instance);
    return instance;
}

System::Object* GUIStateObjectCache::QueryStateObject(System::Type* t, int32_t controlID)
{
    EnsureStatics();
    System::Object* instance = nullptr;
    if (!s_StateCache->TryGetValue(controlID, instance) || instance == nullptr)
        return nullptr;
    return ro2ded::IsInstance(instance, System::Type::GetClass(ro2ded::NullCheck(t))) ? instance : nullptr;
}

void GUIStateObjectCache::DefineClass(ro2ded::ClassBuilder<GUIStateObjectCache>& c)
{
    c.Name(kEngineAssembly, kEngineNamespace, "GUIStateObjectCache")
        .StaticField("s_StateCache", &GUIStateObjectCache::s_StateCache, ro2ded::kFieldPrivate)
        .Method("GetStateObject", &GUIStateObjectCache::GetStateObject)
        .Method("QueryStateObject", &GUIStateObjectCache::QueryStateObject);
}
} // namespace DazazEngine
