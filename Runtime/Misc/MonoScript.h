#pragma once

#include "Runtime/Misc/Hash128Transfer.h"
#include "Runtime/Misc/TextAsset.h"
#include "Runtime/core/hash/Hash128.h"

class MonoScript;
struct MonoScriptCache;

// What a script asset asks of the scripting layer above this module: bind
// its class's shared method cache, let it go, and list the script among the
// known scripts. The script-behaviour module installs it; without it a
// script keeps no cache.
struct MonoScriptServices
{
    void (*bindCache)(MonoScript& script) = nullptr;
    void (*releaseCache)(MonoScript& script) = nullptr;
    void (*registerScript)(MonoScript& script) = nullptr;
};
// The record is borrowed; null uninstalls.
void SetMonoScriptServices(const MonoScriptServices* services);

// The asset that names one managed script class by class name, namespace and
// assembly, with the class's execution order, an editor-script mark and a
// hash of its serialized properties. Serialized as the named-object part
// followed by its own fields (the text fields of the base are not written).
class MonoScript : public TextAsset
{
    REGISTER_CLASS(MonoScript, TextAsset);
    DECLARE_OBJECT_SERIALIZE()

public:
    static constexpr int kSerializedVersion = 4;

    MonoScript(MemoryLabel label, ObjectCreationMode mode);
    ~MonoScript() override;

    // Mode bit 2: already bound on the loading thread.
    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void AwakeAfterLoadThreaded() override;
    void CleanupBeforeDestroy() override;
    bool SkipInReferenceScan() const override { return true; }

    // The counted reference to the class's shared cache; null when unbound.
    MonoScriptCache* GetScriptCache() const { return m_ScriptCache; }
    void SetScriptCache(MonoScriptCache* cache) { m_ScriptCache = cache; }

    SInt32 GetExecutionOrder() const { return m_ExecutionOrder; }
    void SetExecutionOrder(SInt32 order) { m_ExecutionOrder = order; }
    const Hash128& GetPropertiesHash() const { return m_PropertiesHash; }
    void SetPropertiesHash(const Hash128& hash) { m_PropertiesHash = hash; }
    const core::string& GetClassName() const override { return m_ClassName; }
    const core::string& GetNameSpace() const { return m_Namespace; }
    // "Namespace.Class", or "Class" without a namespace.
    core::string GetScriptFullClassName() const;
    const core::string& GetAssemblyName() const { return m_AssemblyName; }
    bool IsEditorScript() const { return m_IsEditorScript; }
    // Stores the names, clears the hash and the text and lists the script.
    void Init(const char* className, const char* nameSpace, const char* assemblyName, bool isEditorScript);

private:
    SInt32 m_ExecutionOrder;
    Hash128 m_PropertiesHash;
    MonoScriptCache* m_ScriptCache;
    core::string m_ClassName;
    core::string m_Namespace;
    core::string m_AssemblyName;
    bool m_IsEditorScript;
};
