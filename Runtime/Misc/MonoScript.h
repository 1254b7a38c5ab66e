#pragma once

#include "Runtime/Misc/Hash128Transfer.h"
#include "Runtime/Misc/TextAsset.h"
#include "Runtime/core/hash/Hash128.h"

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

    SInt32 GetExecutionOrder() const { return m_ExecutionOrder; }
    void SetExecutionOrder(SInt32 order) { m_ExecutionOrder = order; }
    const Hash128& GetPropertiesHash() const { return m_PropertiesHash; }
    void SetPropertiesHash(const Hash128& hash) { m_PropertiesHash = hash; }
    const core::string& GetScriptClassName() const { return m_ClassName; }
    const core::string& GetNameSpace() const { return m_Namespace; }
    // "Namespace.Class", or "Class" without a namespace.
    core::string GetScriptFullClassName() const;
    const core::string& GetAssemblyName() const { return m_AssemblyName; }
    bool IsEditorScript() const { return m_IsEditorScript; }
    void Init(const char* className, const char* nameSpace, const char* assemblyName, bool isEditorScript);

private:
    SInt32 m_ExecutionOrder;
    Hash128 m_PropertiesHash;
    core::string m_ClassName;
    core::string m_Namespace;
    core::string m_AssemblyName;
    bool m_IsEditorScript;
};
