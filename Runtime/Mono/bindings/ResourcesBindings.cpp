// The native side of "DazazEngine.Resources": loads of objects stored under
// resource paths (at once, for a whole folder, or as an operation), built-in
// engine assets, and the unloading of assets.

#include "Runtime/Mono/bindings/ResourcesBindings.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Misc/BuiltinResourceManager.h"
#include "Runtime/Misc/ResourceManager.h"
#include "Runtime/Mono/ScriptingObjectQueries.h"
#include "Runtime/Mono/bindings/AsyncOperationBindings.h"
#include "Runtime/SceneManager/LoadResourceOperation.h"
#include "Runtime/SceneManager/UnloadUnusedAssetsOperation.h"
#include "Runtime/core/object/InternalCallRegistration.h"
#include "Runtime/core/object/PPtr.h"
#include "Runtime/core/strings/StringUtility.h"
#include "Runtime/scripting/CoreScriptingClasses.h"
#include "Runtime/scripting/ScriptingClassQueries.h"
#include "Runtime/scripting/ScriptingExceptions.h"
#include "Runtime/scripting/ScriptingManager.h"
#include "Runtime/scripting/ScriptingMarshalling.h"
#include "Runtime/scripting/ScriptingObjectWrapper.h"

namespace ResourcesBindingsDetail
{
// Backslashes become "/"; the table lowers the case itself.
core::string ResourcePath(ScriptingStringPtr path)
{
    core::string text = ScriptingStringToCoreString(path);
    for (char& c : text)
    {
        if (c == '\\')
            c = '/';
    }
    return text;
}

ScriptingClassPtr RequestedClass(ScriptingObjectPtr type)
{
    return ScriptingClassFromSystemType(ScriptingNullCheck(type));
}

// The object as what the script asked for: itself when its class derives
// from the requested one, else a component of that type when it is a game
// object; null otherwise.
ScriptingObjectPtr AsRequested(Object& object, ScriptingClassPtr requested, ScriptingObjectPtr type)
{
    ScriptingObjectPtr wrapper = GetScriptingWrapper(&object);
    if (wrapper != nullptr && IsScriptingSubclassOf(GetScriptingObjectClass(wrapper), requested))
        return wrapper;
    if (GameObject* gameObject = dynamic_cast<GameObject*>(&object))
        return ScriptingGetComponentFastPath(*gameObject, type);
    return nullptr;
}

// The stored object with what it depends on present; null when it cannot
// be loaded. The dependencies come first: a prefab's components read their
// scripts while they load, which must not load anything themselves.
Object* LoadStored(ResourceManager& resources, PPtr<Object> stored)
{
    resources.PreloadDependencies(stored.GetInstanceID());
    return stored;
}

ScriptingObjectPtr Load(ScriptingStringPtr path, ScriptingObjectPtr type)
{
    ScriptingClassPtr requested = RequestedClass(type);
    ScriptingObjectPtr result = LoadResourceFromScript(ResourcePath(path), requested);
    // Procedural materials it loaded are generated before the script sees them.
    WaitForProceduralQueue();
    return result;
}

// The folder match: the entry is the folder itself or lies below it (the
// empty folder holds everything).
bool InFolder(const core::string& entry, const core::string& folder)
{
    const size_t n = folder.size();
    if (entry.size() < n)
        return false;
    for (size_t i = 0; i < n; ++i)
    {
        if (ToLowerASCII(entry[i]) != ToLowerASCII(folder[i]))
            return false;
    }
    return n == 0 || entry.size() == n || entry[n] == '/' || folder[n - 1] == '/';
}

ScriptingArrayPtr LoadAll(ScriptingStringPtr path, ScriptingObjectPtr type)
{
    if (path == nullptr)
        RaiseArgumentException("Input path is null.");
    ScriptingClassPtr requested = RequestedClass(type);
    const core::string folder = ResourcePath(path);
    dynamic_array<InstanceID> found(kMemTempAlloc);
    if (ResourceManager* resources = GetResourceManager())
    {
        const ResourceManager::Range all = resources->GetAll();
        for (ResourceManager::Container::const_iterator it = all.first; it != all.second; ++it)
        {
            if (!InFolder(it->first, folder))
                continue;
            Object* object = LoadStored(*resources, it->second);
            if (object == nullptr)
                continue;
            if (ScriptingObjectPtr result = AsRequested(*object, requested, type))
                found.push_back(GetInstanceIDFromScriptingObject(result));
        }
    }
    WaitForProceduralQueue();
    ScriptingArrayPtr array = NewScriptingArray(GetCoreScriptingClasses().object, sizeof(ScriptingObjectPtr),
                                                static_cast<int32_t>(found.size()));
    for (size_t i = 0; i < found.size(); ++i)
        SetScriptingArrayElement(array, static_cast<int32_t>(i), GetScriptingWrapperForInstanceID(found[i]));
    return array;
}

// The managed request: the operation, then the path and type as given.
struct ManagedResourceRequest
{
    void* header[2];
    AsyncOperation* operation;
    ScriptingStringPtr path;
    ScriptingObjectPtr type;
};

ScriptingObjectPtr LoadAsync(ScriptingStringPtr path, ScriptingObjectPtr type)
{
    LoadResourceOperation* operation = CreateLoadResourceOperation(ResourcePath(path));
    ScriptingObjectPtr request = WrapAsyncOperation(operation, GetCoreScriptingClasses().resourceRequest);
    if (request != nullptr)
    {
        ManagedResourceRequest* layout = reinterpret_cast<ManagedResourceRequest*>(request);
        layout->path = path;
        layout->type = type;
    }
    return request;
}

ScriptingObjectPtr GetBuiltinResource(ScriptingObjectPtr type, ScriptingStringPtr path)
{
    ScriptingNullCheck(type);
    return GetBuiltinResourceFromScript(type, ScriptingStringToCoreString(path));
}

ScriptingArrayPtr FindObjectsOfTypeAll(ScriptingObjectPtr type)
{
    return ScriptingFindObjectsOfType(type, kFindAnything);
}

void UnloadAsset(ScriptingObjectPtr asset)
{
    ScriptingUnloadAsset(GetNativeOrNull<Object>(asset));
}

ScriptingObjectPtr UnloadUnusedAssets()
{
    return WrapAsyncOperation(CreateUnloadUnusedAssetsOperation(1), GetCoreScriptingClasses().asyncOperation);
}

#define RESOURCES_CALL(name, function)                                                                                 \
    {                                                                                                                  \
        "DazazEngine.Resources::" name, &function                                                                      \
    }
const ScriptingInternalCall kResourcesCalls[] = {
    RESOURCES_CALL("FindObjectsOfTypeAll", FindObjectsOfTypeAll),
    RESOURCES_CALL("Load", Load),
    RESOURCES_CALL("LoadAsync", LoadAsync),
    RESOURCES_CALL("LoadAll", LoadAll),
    RESOURCES_CALL("GetBuiltinResource", GetBuiltinResource),
    RESOURCES_CALL("UnloadAsset", UnloadAsset),
    RESOURCES_CALL("UnloadUnusedAssets", UnloadUnusedAssets),
};
#undef RESOURCES_CALL
const InternalCallGroup kResourcesGroup("DazazEngine.Resources", kResourcesCalls);
} // namespace ResourcesBindingsDetail

ScriptingObjectPtr LoadResourceFromScript(const core::string& path, ScriptingClassPtr requested)
{
    using namespace ResourcesBindingsDetail;
    ResourceManager* resources = GetResourceManager();
    if (resources == nullptr)
        return nullptr;
    ScriptingObjectPtr type = GetScriptingTypeObject(requested);
    const ResourceManager::Range range = resources->GetPathRange(path);
    for (ResourceManager::Container::const_iterator it = range.first; it != range.second; ++it)
    {
        Object* object = LoadStored(*resources, it->second);
        if (object == nullptr)
            continue;
        if (ScriptingObjectPtr result = AsRequested(*object, requested, type))
            return result;
    }
    return nullptr;
}

ScriptingObjectPtr GetBuiltinResourceFromScript(ScriptingObjectPtr type, const core::string& path)
{
    if (path.empty())
        RaiseArgumentException("Invalid path");
    ScriptingClassPtr requested = ScriptingClassFromSystemType(type);
    Object* object = GetBuiltinResourceManager().GetResource(NativeTypeForScriptingClass(requested), path.c_str());
    ScriptingObjectPtr wrapper = object != nullptr ? GetScriptingWrapper(object) : nullptr;
    if (wrapper == nullptr || !IsScriptingSubclassOf(GetScriptingObjectClass(wrapper), requested))
        return nullptr;
    return wrapper;
}
