// The native side of "DazazEngine.AssetBundle", "DazazEngine.AssetBundleCreateRequest",
// "DazazEngine.AssetBundleRequest" and "DazazEngine.AssetBundleManifest":
// bundle loads from a file or from bytes (at once or as an operation),
// assets out of a loaded bundle, the bundle's names and the manifest's
// queries. The loading and its messages belong to the asset-bundle layer.

#include "Runtime/AssetBundles/AssetBundleLoadFromAsyncOperation.h"
#include "Runtime/AssetBundles/AssetBundleManager.h"
#include "Runtime/Misc/AssetBundle.h"
#include "Runtime/Misc/AssetBundleManifest.h"
#include "Runtime/Mono/ScriptingObjectQueries.h"
#include "Runtime/Mono/bindings/AsyncOperationBindings.h"
#include "Runtime/Network/TransferStallWatch.h"
#include "Runtime/SceneManager/PreloadManager.h"
#include "Runtime/core/log/LogMessage.h"
#include "Runtime/core/object/InternalCallRegistration.h"
#include "Runtime/core/strings/FormatString.h"
#include "Runtime/core/strings/StringUtility.h"
#include "Runtime/scripting/CoreScriptingClasses.h"
#include "Runtime/scripting/ScriptingClassQueries.h"
#include "Runtime/scripting/ScriptingExceptions.h"
#include "Runtime/scripting/ScriptingManager.h"
#include "Runtime/scripting/ScriptingMarshalling.h"
#include "Runtime/scripting/ScriptingObjectWrapper.h"

namespace AssetBundleBindingsDetail
{
ScriptingArrayPtr StringVectorToScriptingArray(const dynamic_array<core::string>& texts)
{
    ScriptingArrayPtr array = NewScriptingArray(GetCommonScriptingClasses().string, sizeof(ScriptingStringPtr),
                                                static_cast<int32_t>(texts.size()));
    for (size_t i = 0; i < texts.size(); ++i)
        SetScriptingArrayStringElement(array, static_cast<int32_t>(i),
                                       NewScriptingStringWithLength(texts[i].data(), texts[i].size()));
    return array;
}

ScriptingArrayPtr ObjectArray(const dynamic_array<Object*>& objects)
{
    ScriptingArrayPtr array = NewScriptingArray(GetCoreScriptingClasses().object, sizeof(ScriptingObjectPtr),
                                                static_cast<int32_t>(objects.size()));
    for (size_t i = 0; i < objects.size(); ++i)
        SetScriptingArrayElement(array, static_cast<int32_t>(i), GetScriptingWrapper(objects[i]));
    return array;
}

ScriptingObjectPtr BundleWrapper(InstanceID id)
{
    return id != kInstanceIDNone ? GetScriptingWrapperForInstanceID(id) : nullptr;
}

// ------------------------------------------------------- loading bundles

ScriptingObjectPtr LoadFromFileAsync(ScriptingStringPtr path, UInt32 crc, UInt64 offset)
{
    AssetBundleLoadFromFileAsyncOperation* operation =
        new AssetBundleLoadFromFileAsyncOperation(ScriptingStringToCoreString(path), offset);
    operation->SetCrc(crc);
    operation->Schedule();
    return WrapAsyncOperation(operation, GetCoreScriptingClasses().assetBundleCreateRequest);
}

ScriptingObjectPtr LoadFromFile(ScriptingStringPtr path, UInt32 crc, UInt64 offset)
{
    AssetBundleLoadFromFileAsyncOperation* operation =
        new AssetBundleLoadFromFileAsyncOperation(ScriptingStringToCoreString(path), offset);
    operation->SetCrc(crc);
    operation->LoadNow();
    const InstanceID bundle = operation->GetResultBundle();
    operation->Release();
    return BundleWrapper(bundle);
}

ScriptingObjectPtr LoadFromMemoryAsync(ScriptingArrayPtr bytes, UInt32 crc)
{
    if (bytes == nullptr)
        return nullptr;
    AssetBundleLoadFromMemoryAsyncOperation* operation = new AssetBundleLoadFromMemoryAsyncOperation();
    operation->SetCrc(crc);
    operation->Schedule(ScriptingArrayElements<UInt8>(bytes), static_cast<UInt64>(GetScriptingArrayLength(bytes)));
    return WrapAsyncOperation(operation, GetCoreScriptingClasses().assetBundleCreateRequest);
}

ScriptingObjectPtr LoadFromMemory(ScriptingArrayPtr bytes, UInt32 crc)
{
    if (bytes == nullptr)
        return nullptr;
    AssetBundleLoadFromMemoryAsyncOperation* operation = new AssetBundleLoadFromMemoryAsyncOperation();
    operation->SetCrc(crc);
    operation->LoadNow(ScriptingArrayElements<UInt8>(bytes), static_cast<UInt64>(GetScriptingArrayLength(bytes)));
    const InstanceID bundle = operation->GetResultBundle();
    operation->Release();
    return BundleWrapper(bundle);
}

// --------------------------------------------------------- bundle members

AssetBundle& Self(ScriptingObjectPtr self)
{
    return GetNativeOrRaise<AssetBundle>(self);
}

ScriptingObjectPtr GetMainAsset(ScriptingObjectPtr self)
{
    return GetScriptingWrapper(AssetBundleGetMainAsset(Self(self)));
}
bool IsStreamedSceneAssetBundle(ScriptingObjectPtr self)
{
    return Self(self).m_IsStreamedSceneAssetBundle;
}
bool Contains(ScriptingObjectPtr self, ScriptingStringPtr name)
{
    AssetBundle& bundle = Self(self);
    return AssetBundleContains(bundle, ToLower(ScriptingStringToCoreString(name)));
}

// The asset loaders refuse scene bundles; the type is the native class the
// managed type is stored as.
AssetBundle& LoadableBundle(ScriptingObjectPtr self)
{
    AssetBundle& bundle = Self(self);
    if (bundle.m_IsStreamedSceneAssetBundle)
        RaiseInvalidOperationException("This method cannot be used on a streamed scene AssetBundle.");
    return bundle;
}
// A script's type is matched as a managed class: a script class, or an
// interface or class no engine type stands for, must not widen the search to
// every asset, and scripts of other classes are not what it asked for.
ScriptingClassPtr RequestedClass(const void* klass)
{
    return static_cast<ScriptingClassPtr>(const_cast<void*>(klass));
}
bool StoredTypeIsOfClass(const TypeRecord& stored, const void* klass)
{
    return IsScriptingSubclassOf(GetScriptingClassForNativeType(&stored), RequestedClass(klass));
}
bool ObjectIsOfClass(Object& object, const void* klass)
{
    ScriptingObjectPtr wrapper = GetScriptingWrapper(&object);
    return wrapper != nullptr && IsScriptingSubclassOf(GetScriptingObjectClass(wrapper), RequestedClass(klass));
}
AssetTypeFilter RequestedTypeFilter(ScriptingObjectPtr type)
{
    AssetTypeFilter filter;
    ScriptingClassPtr klass = ScriptingClassFromSystemType(type);
    filter.type = NativeTypeForScriptingClass(klass);
    if (klass != nullptr)
    {
        filter.klass = klass;
        filter.storedTypeMatches = &StoredTypeIsOfClass;
        filter.objectMatches = &ObjectIsOfClass;
    }
    return filter;
}

ScriptingObjectPtr LoadAsset(ScriptingObjectPtr self, ScriptingStringPtr name, ScriptingObjectPtr type)
{
    AssetBundle& bundle = LoadableBundle(self);
    return GetScriptingWrapper(
        AssetBundleLoadAsset(bundle, ScriptingStringToCoreString(name), RequestedTypeFilter(type)));
}
ScriptingArrayPtr LoadAssetWithSubAssets(ScriptingObjectPtr self, ScriptingStringPtr name, ScriptingObjectPtr type)
{
    AssetBundle& bundle = LoadableBundle(self);
    dynamic_array<Object*> objects(kMemTempAlloc);
    AssetBundleLoadAssetWithSubAssets(bundle, ScriptingStringToCoreString(name), RequestedTypeFilter(type), objects);
    return ObjectArray(objects);
}
ScriptingObjectPtr LoadAssetRequest(ScriptingObjectPtr self, ScriptingStringPtr name, ScriptingObjectPtr type,
                                    bool withSubAssets)
{
    AssetBundle& bundle = LoadableBundle(self);
    return WrapAsyncOperation(CreateAssetBundleLoadAssetOperation(bundle, ScriptingStringToCoreString(name),
                                                                  RequestedTypeFilter(type), withSubAssets),
                              GetCoreScriptingClasses().assetBundleRequest);
}
ScriptingObjectPtr LoadAssetAsync(ScriptingObjectPtr self, ScriptingStringPtr name, ScriptingObjectPtr type)
{
    return LoadAssetRequest(self, name, type, false);
}
ScriptingObjectPtr LoadAssetWithSubAssetsAsync(ScriptingObjectPtr self, ScriptingStringPtr name,
                                               ScriptingObjectPtr type)
{
    return LoadAssetRequest(self, name, type, true);
}
void Unload(ScriptingObjectPtr self, bool unloadAllLoadedObjects)
{
    UnloadAssetBundle(Self(self), unloadAllLoadedObjects);
}
ScriptingArrayPtr GetAllAssetNames(ScriptingObjectPtr self)
{
    dynamic_array<core::string> names(kMemTempAlloc);
    Self(self).GetAllAssetNames(names);
    return StringVectorToScriptingArray(names);
}
ScriptingArrayPtr GetAllScenePaths(ScriptingObjectPtr self)
{
    dynamic_array<core::string> paths(kMemTempAlloc);
    Self(self).GetAllScenePaths(paths);
    return StringVectorToScriptingArray(paths);
}

// --------------------------------------------------------------- requests

ScriptingObjectPtr GetAssetBundle(ScriptingObjectPtr self)
{
    AsyncOperation& operation = GetAsyncOperationOrRaise(self);
    // Bounded as every wait on a load is: one that stops moving (no
    // background queue, a stuck read) gives null instead of holding the frame.
    TransferStallWatch watch;
    while (!operation.IsDone())
    {
        GetPreloadManager().UpdatePreloading();
        if (operation.IsDone())
            break;
        const std::string late = watch.CheckProgress(operation.GetProgress());
        if (!late.empty())
        {
            ErrorString(
                FormatString("AssetBundleCreateRequest.assetBundle: the load is given up: %s.", late.c_str()).c_str());
            return nullptr;
        }
    }
    AssetBundleLoadFromAsyncOperation* load = dynamic_cast<AssetBundleLoadFromAsyncOperation*>(&operation);
    return load != nullptr ? BundleWrapper(load->GetResultBundle()) : nullptr;
}
void DisableCompatibilityChecks(ScriptingObjectPtr self)
{
    if (auto* load = dynamic_cast<AssetBundleLoadFromAsyncOperation*>(&GetAsyncOperationOrRaise(self)))
        load->DisableCompatibilityChecks();
}

// The request's loaded assets once every queued load has completed.
AssetBundleLoadAssetOperation* FinishedAssetRequest(ScriptingObjectPtr self)
{
    AsyncOperation& operation = GetAsyncOperationOrRaise(self);
    if (!operation.IsDone())
        GetPreloadManager().WaitForAllAsyncOperationsToComplete();
    return dynamic_cast<AssetBundleLoadAssetOperation*>(&operation);
}
ScriptingObjectPtr GetAsset(ScriptingObjectPtr self)
{
    AssetBundleLoadAssetOperation* request = FinishedAssetRequest(self);
    return request != nullptr ? GetScriptingWrapper(request->GetAsset()) : nullptr;
}
ScriptingArrayPtr GetAllAssets(ScriptingObjectPtr self)
{
    AssetBundleLoadAssetOperation* request = FinishedAssetRequest(self);
    dynamic_array<Object*> assets(kMemTempAlloc);
    if (request != nullptr)
        request->GetAllAssets(assets);
    return ObjectArray(assets);
}

// --------------------------------------------------------------- manifest

AssetBundleManifest& Manifest(ScriptingObjectPtr self)
{
    return GetNativeOrRaise<AssetBundleManifest>(self);
}
ScriptingArrayPtr GetAllAssetBundles(ScriptingObjectPtr self)
{
    dynamic_array<core::string> names(kMemTempAlloc);
    Manifest(self).GetAllAssetBundles(names);
    return StringVectorToScriptingArray(names);
}
ScriptingArrayPtr GetAllAssetBundlesWithVariant(ScriptingObjectPtr self)
{
    dynamic_array<core::string> names(kMemTempAlloc);
    Manifest(self).GetAllAssetBundlesWithVariant(names);
    return StringVectorToScriptingArray(names);
}
void GetAssetBundleHash(ScriptingObjectPtr self, ScriptingStringPtr name, Hash128* hash)
{
    *hash = Manifest(self).GetAssetBundleHash(ScriptingStringToCoreString(name));
}
ScriptingArrayPtr GetDirectDependencies(ScriptingObjectPtr self, ScriptingStringPtr name)
{
    dynamic_array<core::string> names(kMemTempAlloc);
    Manifest(self).GetDirectDependencies(ScriptingStringToCoreString(name), names);
    return StringVectorToScriptingArray(names);
}
ScriptingArrayPtr GetAllDependencies(ScriptingObjectPtr self, ScriptingStringPtr name)
{
    dynamic_array<core::string> names(kMemTempAlloc);
    Manifest(self).GetAllDependencies(ScriptingStringToCoreString(name), names);
    return StringVectorToScriptingArray(names);
}

#define BUNDLE_CALL(klass, name, function)                                                                             \
    {                                                                                                                  \
        "DazazEngine." klass "::" name, &function                                                                      \
    }
const ScriptingInternalCall kAssetBundleCalls[] = {
    BUNDLE_CALL("AssetBundle", "LoadFromFileAsync", LoadFromFileAsync),
    BUNDLE_CALL("AssetBundle", "LoadFromFile", LoadFromFile),
    BUNDLE_CALL("AssetBundle", "LoadFromMemoryAsync", LoadFromMemoryAsync),
    BUNDLE_CALL("AssetBundle", "LoadFromMemory", LoadFromMemory),
    BUNDLE_CALL("AssetBundle", "get_mainAsset", GetMainAsset),
    BUNDLE_CALL("AssetBundle", "get_isStreamedSceneAssetBundle", IsStreamedSceneAssetBundle),
    BUNDLE_CALL("AssetBundle", "Contains", Contains),
    BUNDLE_CALL("AssetBundle", "LoadAsset_Internal", LoadAsset),
    BUNDLE_CALL("AssetBundle", "LoadAssetAsync_Internal", LoadAssetAsync),
    BUNDLE_CALL("AssetBundle", "LoadAssetWithSubAssets_Internal", LoadAssetWithSubAssets),
    BUNDLE_CALL("AssetBundle", "LoadAssetWithSubAssetsAsync_Internal", LoadAssetWithSubAssetsAsync),
    BUNDLE_CALL("AssetBundle", "Unload", Unload),
    BUNDLE_CALL("AssetBundle", "GetAllAssetNames", GetAllAssetNames),
    BUNDLE_CALL("AssetBundle", "GetAllScenePaths", GetAllScenePaths),
};
const InternalCallGroup kAssetBundleGroup("DazazEngine.AssetBundle", kAssetBundleCalls);
const ScriptingInternalCall kCreateRequestCalls[] = {
    BUNDLE_CALL("AssetBundleCreateRequest", "get_assetBundle", GetAssetBundle),
    BUNDLE_CALL("AssetBundleCreateRequest", "DisableCompatibilityChecks", DisableCompatibilityChecks),
};
const InternalCallGroup kCreateRequestGroup("DazazEngine.AssetBundleCreateRequest", kCreateRequestCalls);
const ScriptingInternalCall kRequestCalls[] = {
    BUNDLE_CALL("AssetBundleRequest", "get_asset", GetAsset),
    BUNDLE_CALL("AssetBundleRequest", "get_allAssets", GetAllAssets),
};
const InternalCallGroup kRequestGroup("DazazEngine.AssetBundleRequest", kRequestCalls);
const ScriptingInternalCall kManifestCalls[] = {
    BUNDLE_CALL("AssetBundleManifest", "GetAllAssetBundles", GetAllAssetBundles),
    BUNDLE_CALL("AssetBundleManifest", "GetAllAssetBundlesWithVariant", GetAllAssetBundlesWithVariant),
    BUNDLE_CALL("AssetBundleManifest", "INTERNAL_CALL_GetAssetBundleHash", GetAssetBundleHash),
    BUNDLE_CALL("AssetBundleManifest", "GetDirectDependencies", GetDirectDependencies),
    BUNDLE_CALL("AssetBundleManifest", "GetAllDependencies", GetAllDependencies),
};
#undef BUNDLE_CALL
const InternalCallGroup kManifestGroup("DazazEngine.AssetBundleManifest", kManifestCalls);
} // namespace AssetBundleBindingsDetail
