#pragma once

#include <utility>

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/core/Types.h"
#include "Runtime/core/containers/dynamic_array.h"
#include "Runtime/core/hash/Hash128.h"
#include "Runtime/core/strings/CoreString.h"
#include "Runtime/core/utilities/GUID.h"

struct TypeRecord;

// A class's hash, stored as ("Type*" persistent type id, "Hash128").
struct RuntimeClassHashEntry
{
    const TypeRecord* first = nullptr;
    Hash128 second;

    static const char* GetTypeString() { return "pair"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
};

// A script's hash under its key hash.
struct ScriptHashEntry
{
    Hash128 first;
    Hash128 second;

    static const char* GetTypeString() { return "pair"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
};

// A vector kept sorted by key, stored as a "map" of "pair" elements.
template <class Entry> struct SortedHashMap
{
    dynamic_array<Entry> entries = dynamic_array<Entry>(kMemDynamicArray);

    static const char* GetTypeString() { return "map"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.TransferSTLStyleArray(entries);
    }
};

// Describes the build (manager slot 10): scenes in build order, preloaded
// plug-ins, VR devices, build tags and GUID, the engine version that made it,
// feature flags, class and script hashes and the chosen graphics APIs. Loaded
// with the early managers; never written by the player.
class BuildSettings : public GlobalGameManager
{
    REGISTER_CLASS(BuildSettings, GlobalGameManager);
    DECLARE_OBJECT_SERIALIZE()

public:
    static constexpr int kSerializedVersion = 2;
    // Data written by older engines cannot be loaded.
    static constexpr const char* kMinimumVersion = "5.0.0a1";

    BuildSettings(MemoryLabel label, ObjectCreationMode mode);
    ~BuildSettings() override;

    // Names the scenes "level0", "level1", ... in build order.
    void AwakeAfterLoad(AwakeFromLoadMode mode) override;

    // A copy of the scene path; empty for an index outside the scenes.
    core::string GetScenePathAt(int buildIndex) const;
    // The build index of a scene name ("Level2"), a path relative to
    // "Assets/" ("Sub/Level2") or a full path; -1 when none matches.
    // Comparisons are exact and case-sensitive.
    int GetBuildIndexOfScene(const core::string& nameOrPath) const;
    int GetSceneCount() const { return static_cast<int>(scenes.size()); }
    const dynamic_array<core::string>& GetLevelNames() const { return levels; }

    // Both halves 0 when absent.
    Hash128 GetRuntimeClassHash(const TypeRecord* type) const;
    Hash128 GetScriptHash(const Hash128& key) const;

    const core::string& GetVersion() const { return m_Version; }
    const dynamic_array<SInt32>& GetGraphicsAPIs() const { return m_GraphicsAPIs; }

    dynamic_array<core::string> scenes;
    dynamic_array<core::string> preloadedPlugins;
    dynamic_array<core::string> enabledVRDevices;
    dynamic_array<core::string> buildTags;
    GUID buildGUID;
    SortedHashMap<RuntimeClassHashEntry> runtimeClassHashes;
    SortedHashMap<ScriptHashEntry> scriptHashes;
    bool enableDynamicBatching;
    bool hasShadows;
    bool hasSoftShadows;
    bool hasLocalLightShadows;
    bool isDebugBuild;
    bool usesOnMouseEvents;
    core::string m_Version;
    dynamic_array<SInt32> m_GraphicsAPIs;

private:
    template <class TransferFunction> void CheckVersionAfterRead(TransferFunction& transfer);

    // Not serialized: "level%d" per scene, made after load.
    dynamic_array<core::string> levels;
    // Stored flags and text that the player reads past.
    bool m_UnusedFlags[8];
    core::string m_UnusedText;
};

// The manager of slot 10; GetBuildSettings requires it to be loaded.
BuildSettings& GetBuildSettings();
BuildSettings* GetBuildSettingsPointer();

// "Assets/" in front unless the name starts with it, ".dazaz" appended
// unless it ends with it (both ignoring ASCII case).
core::string ConvertSceneNameToPath(const core::string& name);

// Ends the process when incompatible settings are read (std::exit by
// default); tests install a function that records the status. Null restores
// the default.
typedef void (*BuildSettingsExitFunction)(int status);
void SetBuildSettingsExitFunction(BuildSettingsExitFunction function);
