// Loads a whole data folder the way the player does, from the three files of
// one input (FuzzSceneInput.h): the global managers of "globalgamemanagers"
// through the persistent manager, then the first scene, "level0" with
// "sharedassets0.assets", through the scene manager, activated at once. Then
// every scene is unloaded and the world destroyed as at shut-down, so that
// what a damaged load left half linked is touched on the way down too.
// The data folder is this process's own and is removed after each input,
// so no run leaves one behind. Each input ends as a player frame does: the
// allocators free the table nodes its blocks emptied, so that no input
// leaves memory to the next and libFuzzer's leak check after each input
// stays on.
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/Misc/BuildSettings.h"
#include "Runtime/Player/PlayerStartup.h"
#include "Runtime/SceneManager/PreloadManager.h"
#include "Runtime/SceneManager/RuntimeSceneManager.h"
#include "Runtime/SerializedFile/PersistentManager.h"
#include "Runtime/core/callbacks/GlobalCallbacks.h"
#include "Runtime/core/files/AsyncReadManager.h"
#include "Runtime/core/files/FileSystem.h"
#include "Runtime/core/files/FileUtilities.h"
#include "Runtime/core/log/LogMessage.h"
#include "Runtime/core/memory/MemorySystem.h"
#include "fuzz/FuzzConsole.h"
#include "fuzz/scene/FuzzSceneInput.h"

namespace fuzz_scene_load
{
const std::string& DataFolder()
{
    static const std::string path = "/tmp/dazaz-fuzz-scene-" + std::to_string(getpid());
    return path;
}

void RemoveDataFolder()
{
    std::error_code ignored;
    std::filesystem::remove_all(DataFolder(), ignored);
}

// Settings of a too old engine end the player; here the input just goes on.
void KeepRunning(int) {}

// Every global manager slot.
const UInt32 kAllGlobalManagers = (1u << kGlobalManagerCount) - 1;
} // namespace fuzz_scene_load

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // The loaders report every damaged object; a run would print millions of
    // lines.
    fuzz_console::Silence();
    SetBuildSettingsExitFunction(&fuzz_scene_load::KeepRunning);
    InitRuntimeOnce();
    GetFileSystem().SetCurrentDirectory(fuzz_scene_load::DataFolder().c_str());
    // Classes, messages, modules and the scene loader's hooks; then what the
    // graphics stage adds without a device (message resolution, jobs).
    InitializeEngine();
    InitializeEngineGraphics();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const fuzz_scene_input::Parts parts = fuzz_scene_input::Split(data, size);
    const std::string& folder = fuzz_scene_load::DataFolder();
    mkdir(folder.c_str(), 0755);
    for (int i = 0; i < 3; ++i)
    {
        const std::string path = folder + "/" + fuzz_scene_input::kFileNames[i];
        if (!WriteFileBytes(parts.files[i].data(), parts.files[i].size(), path.c_str()))
        {
            fuzz_scene_load::RemoveDataFolder();
            return 0;
        }
    }

    if (GetAsyncReadManagerPtr() == nullptr)
        CreateAsyncReadManager();
    CreatePathNamePersistentManager();
    if (LoadGlobalManagersEarly("globalgamemanagers").empty())
    {
        // No "globalgamemanagers.assets": the preload step fails after the
        // managers loaded, which is all the scene needs.
        LoadGlobalManagers("globalgamemanagers", "globalgamemanagers.assets", fuzz_scene_load::kAllGlobalManagers);
        GetGlobalCallbacks().globalManagersLoaded.Invoke();
        LoadFirstScene(false);
    }

    // Quit: unload every scene, then destroy the world as at shut-down.
    BroadcastApplicationQuit(true);
    DestroyPreloadManager();
    DestroyWorldAtShutdown();
    CleanupPersistentManager();
    GetMemorySystem().FrameMaintenance(false);
    fuzz_scene_load::RemoveDataFolder();
    return 0;
}
