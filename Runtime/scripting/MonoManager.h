#pragma once

#include "Runtime/core/containers/dynamic_array.h"
#include "Runtime/core/strings/CoreString.h"
#include "Runtime/scripting/ScriptingManager.h"

// The scripting manager over the managed runtime: its assembly list
// ("m_AssemblyNames", in load order) and the images it opened.
class MonoManager : public ScriptingManager
{
public:
    MonoManager();
    ~MonoManager() override;

    void SetAssemblyNames(const dynamic_array<core::string>& names) { m_AssemblyNames = names; }
    // The assemblies a built player opens, in load order: the engine's and
    // the game's.
    static dynamic_array<core::string> PlayerAssemblyNames();
    const dynamic_array<core::string>& GetAssemblyNames() const { return m_AssemblyNames; }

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
