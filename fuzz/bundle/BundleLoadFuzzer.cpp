// Loads damaged asset bundles from memory the way a script's load from bytes
// does (converted, mounted, files loaded, bundle object found or created,
// with and without compatibility checks), asks the bundle for all its
// assets, its main asset and its names, and unloads it with its objects.
// Each input ends as a player frame does: the allocators free the table
// nodes its blocks emptied, so that no input leaves memory to the next and
// libFuzzer's leak check after each input stays on.
#include <cstddef>
#include <cstdint>

#include "Runtime/AssetBundles/AssetBundleLoadFromAsyncOperation.h"
#include "Runtime/AssetBundles/AssetBundleManager.h"
#include "Runtime/Player/PlayerStartup.h"
#include "Runtime/SceneManager/PreloadManager.h"
#include "Runtime/SerializedFile/PersistentManager.h"
#include "Runtime/core/files/AsyncReadManager.h"
#include "Runtime/core/memory/MemorySystem.h"
#include "fuzz/FuzzConsole.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz_console::Silence();
    InitRuntimeOnce();
    InitializeEngine();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (GetAsyncReadManagerPtr() == nullptr)
        CreateAsyncReadManager();
    CreatePathNamePersistentManager();
    // The first byte picks the checks; the rest is the bundle.
    const bool checks = size > 0 && (data[0] & 1) != 0;
    AssetBundle* bundle = size > 0 ? LoadAssetBundleFromMemory(data + 1, size - 1, 0, checks) : nullptr;
    if (bundle != nullptr)
    {
        dynamic_array<Object*> assets(kMemTempAlloc);
        AssetBundleLoadAssetWithSubAssets(*bundle, core::string(), nullptr, assets);
        AssetBundleGetMainAsset(*bundle);
        dynamic_array<core::string> names(kMemTempAlloc);
        bundle->GetAllAssetNames(names);
        for (const core::string& name : names)
            AssetBundleLoadAsset(*bundle, name, nullptr);
        UnloadAssetBundle(*bundle, true);
    }
    DestroyPreloadManager();
    CleanupPersistentManager();
    GetMemorySystem().FrameMaintenance(false);
    return 0;
}
