#pragma once

#include "Runtime/core/containers/dynamic_array.h"
#include "Runtime/core/strings/CoreString.h"
#include "Runtime/scripting/ScriptingManager.h"

// The scripting manager over the managed runtime: its assembly list
// ("m_AssemblyNames", in load order) and the images it opened. A build
// stores it in the global managers file with the assemblies the build
// ships; the player loads it from there. Made by hand (tests, tools), it is
// nobody's scripting manager until SetScriptingManager makes it so.
class MonoManager : public ScriptingManager
{
    REGISTER_CLASS(MonoManager, GlobalGameManager);
    DECLARE_OBJECT_SERIALIZE()

public:
    explicit MonoManager(MemoryLabel label = kMemScriptManager, ObjectCreationMode mode = kCreateObjectDefault);
    ~MonoManager() override;

    void SetAssemblyNames(const dynamic_array<core::string>& names) { m_AssemblyNames = names; }
    const dynamic_array<core::string>& GetAssemblyNames() const { return m_AssemblyNames; }

    // A load wakes nothing (the base's awake): the player runs the awake
    // below itself once graphics are up.
    using ScriptingManager::AwakeAfterLoad;
    // After the global managers loaded: opens the assemblies, registers the
    // unhandled-exception catcher, builds the class caches and the common
    // table, the engine type tables, the scripting statics, and tells the
    // listeners of the scripting-manager awake.
    void AwakeAfterLoad();

    int GetAssemblyCount() const override { return static_cast<int>(m_AssemblyImages.size()); }
    ScriptingImagePtr GetAssemblyImage(int index) const override;

private:
    void LoadAssemblies();
    void FillCommonScriptingClasses();

    dynamic_array<core::string> m_AssemblyNames;
    // Parallel to m_AssemblyNames; null where the name was empty or the
    // assembly did not open.
    dynamic_array<ScriptingImagePtr> m_AssemblyImages;
};
