/*
 * Connects the static methods of the managed Resources class to the engine's internal calls. The
 * call objects are built once as namespace-level globals, from a text naming the managed class,
 * method and parameter types, and the methods hand their arguments to them unchanged. The forms
 * that take a path alone go through the typed form with Object's type, so there is one route to
 * the engine for each kind of load. DefineClass then publishes both forms under a single managed
 * name, which makes them overloads for scripts.
 */
#include "managed/engine/Resources.h"

#include "managed/engine/AsyncOperation.h"
#include "managed/engine/EngineAssembly.h"
#include "managed/engine/Object.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/InternalCalls.h"

namespace DazazEngine
{
namespace ResourcesCalls
{
// Adjacent string literals are joined, so the argument must be a literal too:
// "UnloadUnusedAssets()" becomes "DazazEngine.Resources::UnloadUnusedAssets()".
#define RESOURCES_CALL(member) "DazazEngine.Resources::" member
ro2ded::InternalCall<System::ArrayOf<Object*>*(System::Type*)>
    findObjectsOfTypeAll(RESOURCES_CALL("FindObjectsOfTypeAll(System.Type)"));
ro2ded::InternalCall<Object*(System::String*, System::Type*)> load(RESOURCES_CALL("Load(System.String,System.Type)"));
// An empty path queues every resource of the build: a null one must not
// turn into it.
ro2ded::CheckedInternalCall<ResourceRequest*(System::String*, System::Type*)>
    loadAsync(RESOURCES_CALL("LoadAsync(System.String,System.Type)"), "LoadAsync(path)[notnull] [any]");
ro2ded::InternalCall<System::ArrayOf<Object*>*(System::String*, System::Type*)>
    loadAll(RESOURCES_CALL("LoadAll(System.String,System.Type)"));
// The type comes before the path here, the reverse of load; the C++ signature and the text have to
// keep the same order.
ro2ded::InternalCall<Object*(System::Type*, System::String*)>
    getBuiltinResource(RESOURCES_CALL("GetBuiltinResource(System.Type,System.String)"));
ro2ded::InternalCall<void(Object*)> unloadAsset(RESOURCES_CALL("UnloadAsset(DazazEngine.Object)"));
ro2ded::InternalCall<AsyncOperation*()> unloadUnusedAssets(RESOURCES_CALL("UnloadUnusedAssets()"));
#undef RESOURCES_CALL
} // namespace ResourcesCalls

System::ArrayOf<Object*>* Resources::FindObjectsOfTypeAll(System::Type* type)
{
    return ResourcesCalls::findObjectsOfTypeAll(type);
}
Object* Resources::Load(System::String* path, System::Type* systemTypeInstance)
{
    return ResourcesCalls::load(path, systemTypeInstance);
}
Object* Resources::ResourcesLoadAny(System::String* path)
{
    return Load(path, System::Type::Of<Object>());
}
ResourceRequest* Resources::LoadAsync(System::String* path, System::Type* type)
{
    return ResourcesCalls::loadAsync(path, type);
}
ResourceRequest* Resources::ResourcesLoadAsyncAny(System::String* path)
{
    // Going through LoadAsync keeps the null check on the path for this form as well.
    return LoadAsync(path, System::Type::Of<Object>());
}
System::ArrayOf<Object*>* Resources::LoadAll(System::String* path, System::Type* systemTypeInstance)
{
    return ResourcesCalls::loadAll(path, systemTypeInstance);
}
System::ArrayOf<Object*>* Resources::ResourcesLoadAllAny(System::String* path)
{
    return LoadAll(path, System::Type::Of<Object>());
}
Object* Resources::GetBuiltinResource(System::Type* type, System::String* path)
{
    return ResourcesCalls::getBuiltinResource(type, path);
}
void Resources::UnloadAsset(DazazEngine::Object* assetToUnload)
{
    ResourcesCalls::unloadAsset(assetToUnload);
}
AsyncOperation* Resources::UnloadUnusedAssets()
{
    return ResourcesCalls::unloadUnusedAssets();
}

void Resources::DefineClass(ro2ded::ClassBuilder<Resources>& c)
{
    // The casts on Load and GetBuiltinResource are needed because those names also have template
    // forms, so a bare address would not tell the compiler which function is meant. The path-only
    // forms have C++ names of their own and need no cast.
    c.Name(kEngineAssembly, kEngineNamespace, "Resources")
        .Method("FindObjectsOfTypeAll", &Resources::FindObjectsOfTypeAll)
        .Method("Load", static_cast<DazazEngine::Object* (*)(System::String*, System::Type*)>(&Resources::Load))
        .Method("Load", &Resources::ResourcesLoadAny)
        .Method("LoadAsync", &Resources::LoadAsync)
        .Method("LoadAsync", &Resources::ResourcesLoadAsyncAny)
        .Method("LoadAll", &Resources::LoadAll)
        .Method("LoadAll", &Resources::ResourcesLoadAllAny)
        .Method("GetBuiltinResource",
                static_cast<DazazEngine::Object* (*)(System::Type*, System::String*)>(&Resources::GetBuiltinResource))
        .Method("UnloadAsset", &Resources::UnloadAsset)
        .Method("UnloadUnusedAssets", &Resources::UnloadUnusedAssets);
}
} // namespace DazazEngine
