/*
 * Declares the script-facing types for loading bundles and reading assets from them. The static
 * loaders on AssetBundle either return the bundle itself or an AssetBundleCreateRequest, whose
 * get_assetBundle hands over the bundle. A loaded bundle then answers asset queries directly, or
 * through an AssetBundleRequest that exposes one asset or an array of them. Both request types are
 * AsyncOperations, so progress, priority and completion are read through that base.
 */
#pragma once

#include <cstdint>

#include "managed/engine/AsyncOperation.h"
#include "managed/engine/Object.h"
#include "managed/engine/ValueTypes.h"
#include "platform/ro2ded/System/Array.h"
#include "platform/ro2ded/System/String.h"
#include "platform/ro2ded/System/Type.h"

// Asset bundles as scripts load them: from a file or from bytes, at once or
// as an operation; assets out of a loaded bundle by name and type; and the
// manifest of a build's bundles. The shorter overloads forward with 0 and
// the engine's Object type.
namespace DazazEngine
{
// Declared ahead because AssetBundleCreateRequest names a pointer to it before the full definition
// below.
struct AssetBundle;

struct AssetBundleCreateRequest : AsyncOperation
{
    AssetBundle* get_assetBundle();
    void DisableCompatibilityChecks();
    static void DefineClass(ro2ded::ClassBuilder<AssetBundleCreateRequest>& c);
};

// One request type serves the single-asset, sub-asset and all-asset loads: get_asset gives one
// object, get_allAssets gives an array.
struct AssetBundleRequest : AsyncOperation
{
    DazazEngine::Object* get_asset();
    System::ArrayOf<DazazEngine::Object*>* get_allAssets();
    static void DefineClass(ro2ded::ClassBuilder<AssetBundleRequest>& c);
};

struct AssetBundle : DazazEngine::Object
{
    // The elements are typed as the base Object whatever type was asked for, so callers that want
    // a narrower type have to cast.
    typedef System::ArrayOf<DazazEngine::Object*> Objects;

    // The offset is 64 bits wide, so it can express positions beyond 4 GiB; the crc stays at 32
    // bits.
    static AssetBundleCreateRequest* LoadFromFileAsync(System::String* path, uint32_t crc, uint64_t offset);
    static AssetBundleCreateRequest* AssetBundleLoadFromFileAsyncCrc(System::String* path, uint32_t crc);
    static AssetBundleCreateRequest* AssetBundleLoadFromFileAsyncPath(System::String* path);
    static AssetBundle* LoadFromFile(System::String* path, uint32_t crc, uint64_t offset);
    static AssetBundle* AssetBundleLoadFromFileCrc(System::String* path, uint32_t crc);
    static AssetBundle* AssetBundleLoadFromFilePath(System::String* path);
    // The in-memory loaders take the bytes as a managed array and, unlike the file loaders, have
    // no offset parameter.
    static AssetBundleCreateRequest* LoadFromMemoryAsync(System::ArrayOf<uint8_t>* binary, uint32_t crc);
    static AssetBundleCreateRequest* AssetBundleLoadFromMemoryAsyncBytes(System::ArrayOf<uint8_t>* binary);
    static AssetBundle* LoadFromMemory(System::ArrayOf<uint8_t>* binary, uint32_t crc);
    static AssetBundle* AssetBundleLoadFromMemoryBytes(System::ArrayOf<uint8_t>* binary);

    DazazEngine::Object* get_mainAsset();
    bool get_isStreamedSceneAssetBundle();
    bool Contains(System::String* name);
    DazazEngine::Object* AssetBundleLoadAsset(System::String* name, System::Type* type);
    DazazEngine::Object* AssetBundleLoadAssetAny(System::String* name);
    AssetBundleRequest* AssetBundleLoadAssetAsync(System::String* name, System::Type* type);
    AssetBundleRequest* AssetBundleLoadAssetAsyncAny(System::String* name);
    Objects* AssetBundleLoadAssetWithSubAssets(System::String* name, System::Type* type);
    Objects* AssetBundleLoadAssetWithSubAssetsAny(System::String* name);
    AssetBundleRequest* AssetBundleLoadAssetWithSubAssetsAsync(System::String* name, System::Type* type);
    AssetBundleRequest* AssetBundleLoadAssetWithSubAssetsAsyncAny(System::String* name);
    Objects* AssetBundleLoadAllAssets(System::Type* type);
    // Every asset of type T, typed (nulls kept).
    template <typename T> System::ArrayOf<T*>* LoadAllAssets()
    {
        // The type filter and the cast both come from T, so they cannot disagree.
        // LoadAllAssets<AudioClip>() asks for AudioClip's Type and turns the ArrayOf<Object*> it
        // gets into an ArrayOf<AudioClip*>.
        return DazazEngine::Object::CastArray<T>(AssetBundleLoadAllAssets(System::Type::Of<T>()));
    }
    Objects* AssetBundleLoadAllAssetsAny();
    AssetBundleRequest* AssetBundleLoadAllAssetsAsync(System::Type* type);
    AssetBundleRequest* AssetBundleLoadAllAssetsAsyncAny();
    void Unload(bool unloadAllLoadedObjects);
    System::ArrayOf<System::String*>* GetAllAssetNames();
    System::ArrayOf<System::String*>* GetAllScenePaths();

    static void DefineClass(ro2ded::ClassBuilder<AssetBundle>& c);
};

struct AssetBundleManifest : DazazEngine::Object
{
    System::ArrayOf<System::String*>* GetAllAssetBundles();
    System::ArrayOf<System::String*>* GetAllAssetBundlesWithVariant();
    // The hash comes back by value as a Hash128, while the manifest's other queries return string
    // arrays.
    Hash128 AssetBundleManifestGetAssetBundleHash(System::String* assetBundleName);
    System::ArrayOf<System::String*>* GetDirectDependencies(System::String* assetBundleName);
    System::ArrayOf<System::String*>* GetAllDependencies(System::String* assetBundleName);
    static void DefineClass(ro2ded::ClassBuilder<AssetBundleManifest>& c);
};
} // namespace DazazEngine
