/*
 * Gives managed code access to asset bundles, the requests that load them asynchronously and the
 * manifest that describes them. Methods end in an internal call from the AssetBundleCalls
 * bindings, and the short overloads fill in defaults and go through the full one. Loaders that
 * take an asset name check their arguments before the engine is called. A synchronous loader
 * returns the bundle or asset itself; an asynchronous one returns a request object whose getters
 * give the result.
 */
#include "managed/engine/AssetBundle.h"

#include "managed/engine/EngineAssembly.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/InternalCalls.h"
#include "platform/ro2ded/ManagedException.h"

namespace DazazEngine
{
namespace AssetBundleCalls
{
typedef System::ArrayOf<uint8_t> Bytes;
typedef System::ArrayOf<System::String*> Names;
typedef AssetBundle::Objects Objects;
// Pastes the class prefix onto the member by joining adjacent string literals, so the argument
// must itself be a literal.
#define BUNDLE_CALL(member) "DazazEngine.AssetBundle::" member
// The C++ signature and the managed one in the string describe the same parameters and are matched
// by hand: System.UInt32 pairs with uint32_t, System.UInt64 with uint64_t.
ro2ded::InternalCall<AssetBundleCreateRequest*(System::String*, uint32_t, uint64_t)>
    loadFromFileAsync(BUNDLE_CALL("LoadFromFileAsync(System.String,System.UInt32,System.UInt64)"));
ro2ded::InternalCall<AssetBundle*(System::String*, uint32_t, uint64_t)>
    loadFromFile(BUNDLE_CALL("LoadFromFile(System.String,System.UInt32,System.UInt64)"));
ro2ded::InternalCall<AssetBundleCreateRequest*(Bytes*, uint32_t)>
    loadFromMemoryAsync(BUNDLE_CALL("LoadFromMemoryAsync(System.Byte[],System.UInt32)"));
ro2ded::InternalCall<AssetBundle*(Bytes*, uint32_t)>
    loadFromMemory(BUNDLE_CALL("LoadFromMemory(System.Byte[],System.UInt32)"));
// Instance calls take the object as an additional first argument, which the managed signature does
// not list: get_mainAsset() has no parameters there but one here.
ro2ded::InternalCall<DazazEngine::Object*(AssetBundle*)> mainAsset(BUNDLE_CALL("get_mainAsset()"));
ro2ded::InternalCall<bool(AssetBundle*)> isStreamedScene(BUNDLE_CALL("get_isStreamedSceneAssetBundle()"));
ro2ded::InternalCall<bool(AssetBundle*, System::String*)> contains(BUNDLE_CALL("Contains(System.String)"));
ro2ded::InternalCall<DazazEngine::Object*(AssetBundle*, System::String*, System::Type*)>
    loadAsset(BUNDLE_CALL("LoadAsset_Internal(System.String,System.Type)"));
ro2ded::InternalCall<AssetBundleRequest*(AssetBundle*, System::String*, System::Type*)>
    loadAssetAsync(BUNDLE_CALL("LoadAssetAsync_Internal(System.String,System.Type)"));
ro2ded::InternalCall<Objects*(AssetBundle*, System::String*, System::Type*)>
    loadAssetWithSubAssets(BUNDLE_CALL("LoadAssetWithSubAssets_Internal(System.String,System.Type)"));
ro2ded::InternalCall<AssetBundleRequest*(AssetBundle*, System::String*, System::Type*)>
    loadAssetWithSubAssetsAsync(BUNDLE_CALL("LoadAssetWithSubAssetsAsync_Internal(System.String,System.Type)"));
ro2ded::InternalCall<void(AssetBundle*, bool)> unload(BUNDLE_CALL("Unload(System.Boolean)"));
ro2ded::InternalCall<Names*(AssetBundle*)> allAssetNames(BUNDLE_CALL("GetAllAssetNames()"));
ro2ded::InternalCall<Names*(AssetBundle*)> allScenePaths(BUNDLE_CALL("GetAllScenePaths()"));
#undef BUNDLE_CALL
ro2ded::InternalCall<AssetBundle*(AssetBundleCreateRequest*)>
    getAssetBundle("DazazEngine.AssetBundleCreateRequest::get_assetBundle()");
ro2ded::InternalCall<void(AssetBundleCreateRequest*)>
    disableCompatibilityChecks("DazazEngine.AssetBundleCreateRequest::DisableCompatibilityChecks()");
ro2ded::InternalCall<DazazEngine::Object*(AssetBundleRequest*)> getAsset("DazazEngine.AssetBundleRequest::get_asset()");
ro2ded::InternalCall<Objects*(AssetBundleRequest*)> getAllAssets("DazazEngine.AssetBundleRequest::get_allAssets()");
#define MANIFEST_CALL(member) "DazazEngine.AssetBundleManifest::" member
ro2ded::InternalCall<Names*(AssetBundleManifest*)> allBundles(MANIFEST_CALL("GetAllAssetBundles()"));
ro2ded::InternalCall<Names*(AssetBundleManifest*)>
    allBundlesWithVariant(MANIFEST_CALL("GetAllAssetBundlesWithVariant()"));
// The hash comes back through a pointer, shown as Hash128& in the managed signature, and not as a
// return value. In this INTERNAL_CALL form the manifest itself is listed among the parameters,
// unlike in the other instance calls.
ro2ded::InternalCall<void(AssetBundleManifest*, System::String*, Hash128*)> bundleHash(MANIFEST_CALL(
    "INTERNAL_CALL_GetAssetBundleHash(DazazEngine.AssetBundleManifest,System.String,DazazEngine.Hash128&)"));
ro2ded::InternalCall<Names*(AssetBundleManifest*, System::String*)>
    directDependencies(MANIFEST_CALL("GetDirectDependencies(System.String)"));
ro2ded::InternalCall<Names*(AssetBundleManifest*, System::String*)>
    allDependencies(MANIFEST_CALL("GetAllDependencies(System.String)"));
#undef MANIFEST_CALL

// The argument checks of the asset loaders, in their order.
void CheckAssetArguments(System::String* name, System::Type* type)
{
    // The null test has to come first, since the next one reads the length. A null name raises a
    // null reference error and an empty one an argument error; the type is looked at last, so with
    // both arguments null the caller hears about the name.
    if (name == nullptr)
        ro2ded::RaiseNullReferenceException("The input asset name cannot be null.");
    if (name->get_Length() == 0)
        ro2ded::RaiseArgumentException("The input asset name cannot be empty.");
    if (type == nullptr)
        ro2ded::RaiseNullReferenceException("The input type cannot be null.");
}
System::Type* AnyObject()
{
    // The class that AssetBundle and AssetBundleManifest derive from, passed as the type by the
    // overloads that take none. The namespace is spelled out to tell it apart from System::Object.
    return System::Type::Of<DazazEngine::Object>();
}
// What LoadAllAssets passes as the name: the bundle's whole content.
System::String* AllAssets()
{
    return System::String::New("");
}
} // namespace AssetBundleCalls

using namespace AssetBundleCalls;

AssetBundle* AssetBundleCreateRequest::get_assetBundle()
{
    // Unqualified names are looked up in the class before the namespace, so a binding used this
    // way needs a name that no member has; one called get_assetBundle would make this method call
    // itself.
    return getAssetBundle(this);
}
void AssetBundleCreateRequest::DisableCompatibilityChecks()
{
    disableCompatibilityChecks(this);
}
void AssetBundleCreateRequest::DefineClass(ro2ded::ClassBuilder<AssetBundleCreateRequest>& c)
{
    // AsyncOperation as the parent lets a request stand wherever managed code expects an
    // asynchronous operation.
    c.Name(kEngineAssembly, kEngineNamespace, "AssetBundleCreateRequest")
        .Parent<AsyncOperation>()
        .Method("get_assetBundle", &AssetBundleCreateRequest::get_assetBundle)
        .Method("DisableCompatibilityChecks", &AssetBundleCreateRequest::DisableCompatibilityChecks);
}

DazazEngine::Object* AssetBundleRequest::get_asset()
{
    return getAsset(this);
}
System::ArrayOf<DazazEngine::Object*>* AssetBundleRequest::get_allAssets()
{
    return getAllAssets(this);
}
void AssetBundleRequest::DefineClass(ro2ded::ClassBuilder<AssetBundleRequest>& c)
{
    c.Name(kEngineAssembly, kEngineNamespace, "AssetBundleRequest")
        .Parent<AsyncOperation>()
        .Method("get_asset", &AssetBundleRequest::get_asset)
        .Method("get_allAssets", &AssetBundleRequest::get_allAssets);
}

// The request is returned in place of the bundle, which the caller takes from get_assetBundle.
AssetBundleCreateRequest* AssetBundle::LoadFromFileAsync(System::String* path, uint32_t crc, uint64_t offset)
{
    return loadFromFileAsync(path, crc, offset);
}
AssetBundleCreateRequest* AssetBundle::AssetBundleLoadFromFileAsyncCrc(System::String* path, uint32_t crc)
{
    // Overloads missing an argument pass 0 for it and go through the full method, so a change
    // there reaches them too. The path-only one below passes 0 for both the crc and the offset.
    return LoadFromFileAsync(path, crc, 0);
}
AssetBundleCreateRequest* AssetBundle::AssetBundleLoadFromFileAsyncPath(System::String* path)
{
    return LoadFromFileAsync(path, 0, 0);
}
AssetBundle* AssetBundle::LoadFromFile(System::String* path, uint32_t crc, uint64_t offset)
{
    return loadFromFile(path, crc, offset);
}
AssetBundle* AssetBundle::AssetBundleLoadFromFileCrc(System::String* path, uint32_t crc)
{
    return LoadFromFile(path, crc, 0);
}
AssetBundle* AssetBundle::AssetBundleLoadFromFilePath(System::String* path)
{
    return LoadFromFile(path, 0, 0);
}
AssetBundleCreateRequest* AssetBundle::LoadFromMemoryAsync(System::ArrayOf<uint8_t>* binary, uint32_t crc)
{
    // Loading from memory has a crc but no offset, so the array is handed over whole.
    return loadFromMemoryAsync(binary, crc);
}
AssetBundleCreateRequest* AssetBundle::AssetBundleLoadFromMemoryAsyncBytes(System::ArrayOf<uint8_t>* binary)
{
    return LoadFromMemoryAsync(binary, 0);
}
AssetBundle* AssetBundle::LoadFromMemory(System::ArrayOf<uint8_t>* binary, uint32_t crc)
{
    return loadFromMemory(binary, crc);
}
AssetBundle* AssetBundle::AssetBundleLoadFromMemoryBytes(System::ArrayOf<uint8_t>* binary)
{
    return LoadFromMemory(binary, 0);
}

DazazEngine::Object* AssetBundle::get_mainAsset()
{
    return mainAsset(this);
}
bool AssetBundle::get_isStreamedSceneAssetBundle()
{
    return isStreamedScene(this);
}
bool AssetBundle::Contains(System::String* name)
{
    return contains(this, name);
}
DazazEngine::Object* AssetBundle::AssetBundleLoadAsset(System::String* name, System::Type* type)
{
    // The checks raise before the engine is reached, so loadAsset does not run with a null or
    // empty name or a null type. The four loaders that take a name and a type repeat this pair of
    // steps, each with its own binding.
    CheckAssetArguments(name, type);
    return loadAsset(this, name, type);
}
DazazEngine::Object* AssetBundle::AssetBundleLoadAssetAny(System::String* name)
{
    // Goes through the typed overload, so the name is checked there, and only once.
    return AssetBundleLoadAsset(name, AnyObject());
}
AssetBundleRequest* AssetBundle::AssetBundleLoadAssetAsync(System::String* name, System::Type* type)
{
    // Bad arguments raise here at the call and are not left to be reported through the request.
    CheckAssetArguments(name, type);
    return loadAssetAsync(this, name, type);
}
AssetBundleRequest* AssetBundle::AssetBundleLoadAssetAsyncAny(System::String* name)
{
    return AssetBundleLoadAssetAsync(name, AnyObject());
}
AssetBundle::Objects* AssetBundle::AssetBundleLoadAssetWithSubAssets(System::String* name, System::Type* type)
{
    CheckAssetArguments(name, type);
    // Returns an array, where AssetBundleLoadAsset returns a single object.
    return loadAssetWithSubAssets(this, name, type);
}
AssetBundle::Objects* AssetBundle::AssetBundleLoadAssetWithSubAssetsAny(System::String* name)
{
    return AssetBundleLoadAssetWithSubAssets(name, AnyObject());
}
AssetBundleRequest* AssetBundle::AssetBundleLoadAssetWithSubAssetsAsync(System::String* name, System::Type* type)
{
    CheckAssetArguments(name, type);
    return loadAssetWithSubAssetsAsync(this, name, type);
}
AssetBundleRequest* AssetBundle::AssetBundleLoadAssetWithSubAssetsAsyncAny(System::String* name)
{
    return AssetBundleLoadAssetWithSubAssetsAsync(name, AnyObject());
}
AssetBundle::Objects* AssetBundle::AssetBundleLoadAllAssets(System::Type* type)
{
    // Only the type comes from the caller here, so only it is tested, with the same message as in
    // CheckAssetArguments.
    if (type == nullptr)
        ro2ded::RaiseNullReferenceException("The input type cannot be null.");
    // Uses the sub-asset binding directly with the AllAssets name. Going through
    // AssetBundleLoadAssetWithSubAssets instead would put that internal name through checks meant
    // for names from callers.
    return loadAssetWithSubAssets(this, AllAssets(), type);
}
AssetBundle::Objects* AssetBundle::AssetBundleLoadAllAssetsAny()
{
    return AssetBundleLoadAllAssets(AnyObject());
}
AssetBundleRequest* AssetBundle::AssetBundleLoadAllAssetsAsync(System::Type* type)
{
    if (type == nullptr)
        ro2ded::RaiseNullReferenceException("The input type cannot be null.");
    return loadAssetWithSubAssetsAsync(this, AllAssets(), type);
}
AssetBundleRequest* AssetBundle::AssetBundleLoadAllAssetsAsyncAny()
{
    return AssetBundleLoadAllAssetsAsync(AnyObject());
}
void AssetBundle::Unload(bool unloadAllLoadedObjects)
{
    unload(this, unloadAllLoadedObjects);
}
System::ArrayOf<System::String*>* AssetBundle::GetAllAssetNames()
{
    return allAssetNames(this);
}
System::ArrayOf<System::String*>* AssetBundle::GetAllScenePaths()
{
    return allScenePaths(this);
}

void AssetBundle::DefineClass(ro2ded::ClassBuilder<AssetBundle>& c)
{
    // Overloads are registered under one managed name: LoadFromFile appears three times, with
    // three, two and one parameters. Their C++ names differ so that each address picks exactly one
    // function, and a new overload needs its own C++ name plus a line here.
    c.Name(kEngineAssembly, kEngineNamespace, "AssetBundle")
        .Parent<DazazEngine::Object>()
        .Method("LoadFromFileAsync", &AssetBundle::LoadFromFileAsync)
        .Method("LoadFromFileAsync", &AssetBundle::AssetBundleLoadFromFileAsyncCrc)
        .Method("LoadFromFileAsync", &AssetBundle::AssetBundleLoadFromFileAsyncPath)
        .Method("LoadFromFile", &AssetBundle::LoadFromFile)
        .Method("LoadFromFile", &AssetBundle::AssetBundleLoadFromFileCrc)
        .Method("LoadFromFile", &AssetBundle::AssetBundleLoadFromFilePath)
        .Method("LoadFromMemoryAsync", &AssetBundle::LoadFromMemoryAsync)
        .Method("LoadFromMemoryAsync", &AssetBundle::AssetBundleLoadFromMemoryAsyncBytes)
        .Method("LoadFromMemory", &AssetBundle::LoadFromMemory)
        .Method("LoadFromMemory", &AssetBundle::AssetBundleLoadFromMemoryBytes)
        .Method("get_mainAsset", &AssetBundle::get_mainAsset)
        .Method("get_isStreamedSceneAssetBundle", &AssetBundle::get_isStreamedSceneAssetBundle)
        .Method("Contains", &AssetBundle::Contains)
        .Method("LoadAsset", &AssetBundle::AssetBundleLoadAsset)
        .Method("LoadAsset", &AssetBundle::AssetBundleLoadAssetAny)
        .Method("LoadAssetAsync", &AssetBundle::AssetBundleLoadAssetAsync)
        .Method("LoadAssetAsync", &AssetBundle::AssetBundleLoadAssetAsyncAny)
        .Method("LoadAssetWithSubAssets", &AssetBundle::AssetBundleLoadAssetWithSubAssets)
        .Method("LoadAssetWithSubAssets", &AssetBundle::AssetBundleLoadAssetWithSubAssetsAny)
        .Method("LoadAssetWithSubAssetsAsync", &AssetBundle::AssetBundleLoadAssetWithSubAssetsAsync)
        .Method("LoadAssetWithSubAssetsAsync", &AssetBundle::AssetBundleLoadAssetWithSubAssetsAsyncAny)
        .Method("LoadAllAssets", &AssetBundle::AssetBundleLoadAllAssets)
        .Method("LoadAllAssets", &AssetBundle::AssetBundleLoadAllAssetsAny)
        .Method("LoadAllAssetsAsync", &AssetBundle::AssetBundleLoadAllAssetsAsync)
        .Method("LoadAllAssetsAsync", &AssetBundle::AssetBundleLoadAllAssetsAsyncAny)
        .Method("Unload", &AssetBundle::Unload)
        .Method("GetAllAssetNames", &AssetBundle::GetAllAssetNames)
        .Method("GetAllScenePaths", &AssetBundle::GetAllScenePaths);
}

System::ArrayOf<System::String*>* AssetBundleManifest::GetAllAssetBundles()
{
    // Nothing is cached on this side, so each call asks the engine again; the other manifest
    // queries work the same way.
    return allBundles(this);
}
System::ArrayOf<System::String*>* AssetBundleManifest::GetAllAssetBundlesWithVariant()
{
    return allBundlesWithVariant(this);
}
Hash128 AssetBundleManifest::AssetBundleManifestGetAssetBundleHash(System::String* assetBundleName)
{
    // Value-initialised, so the result is defined even if the engine leaves it untouched. The
    // engine gets a pointer to this local, valid only until the method returns, so it has to fill
    // the hash in during the call.
    Hash128 hash{};
    bundleHash(this, assetBundleName, &hash);
    return hash;
}
System::ArrayOf<System::String*>* AssetBundleManifest::GetDirectDependencies(System::String* assetBundleName)
{
    return directDependencies(this, assetBundleName);
}
System::ArrayOf<System::String*>* AssetBundleManifest::GetAllDependencies(System::String* assetBundleName)
{
    // A separate engine call; the list is not assembled here from GetDirectDependencies.
    return allDependencies(this, assetBundleName);
}
void AssetBundleManifest::DefineClass(ro2ded::ClassBuilder<AssetBundleManifest>& c)
{
    // AssetBundleManifestGetAssetBundleHash is published as GetAssetBundleHash and returns Hash128
    // by value, although its binding works through a pointer.
    c.Name(kEngineAssembly, kEngineNamespace, "AssetBundleManifest")
        .Parent<DazazEngine::Object>()
        .Method("GetAllAssetBundles", &AssetBundleManifest::GetAllAssetBundles)
        .Method("GetAllAssetBundlesWithVariant", &AssetBundleManifest::GetAllAssetBundlesWithVariant)
        .Method("GetAssetBundleHash", &AssetBundleManifest::AssetBundleManifestGetAssetBundleHash)
        .Method("GetDirectDependencies", &AssetBundleManifest::GetDirectDependencies)
        .Method("GetAllDependencies", &AssetBundleManifest::GetAllDependencies);
}
} // namespace DazazEngine
