#include "Runtime/Misc/MonoScript.h"

#include <cstring>
#include <type_traits>

#include "Runtime/BaseClasses/ScriptClassName.h"

IMPLEMENT_REGISTER_CLASS(MonoScript, 115, 0);

namespace
{
bool MonoScriptFullClassName(const Object& object, core::string& fullName)
{
    if (!object.IsDerivedFrom(MonoScript::GetClassTypeRecord()))
        return false;
    fullName = static_cast<const MonoScript&>(object).GetScriptFullClassName();
    return true;
}

// Lets layers below this module name a script asset's class.
struct MonoScriptClassNameInstaller
{
    MonoScriptClassNameInstaller() { SetScriptClassNameQuery(&MonoScriptFullClassName); }
} gMonoScriptClassNameInstaller;
const MonoScriptServices* gMonoScriptServices = nullptr;
} // namespace

void SetMonoScriptServices(const MonoScriptServices* services)
{
    gMonoScriptServices = services;
}

namespace
{
// Scripts stored before version 2 name their assembly by an identifier; the
// engine's own assemblies have fixed ones.
void RenameLegacyAssembly(core::string& assemblyName, core::string& nameSpace)
{
    if (assemblyName == "Dazaz Engine Special")
    {
        assemblyName = "DazazEngine.dll";
        nameSpace = "DazazEngine";
    }
    else if (assemblyName == "Dazaz Editor Special")
    {
        assemblyName = "DazazEditor.dll";
        nameSpace = "DazazEditor";
    }
    else
    {
        core::string renamed("Assembly - ", assemblyName.get_memory_label());
        renamed += assemblyName.c_str();
        renamed += ".dll";
        assemblyName = renamed;
    }
}
} // namespace

MonoScript::MonoScript(MemoryLabel label, ObjectCreationMode mode)
    : TextAsset(label, mode), m_ExecutionOrder(0), m_ScriptCache(nullptr), m_ClassName(kMemString),
      m_Namespace(kMemString), m_AssemblyName(kMemString), m_IsEditorScript(false)
{
}

MonoScript::~MonoScript() {}

void MonoScript::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Super::AwakeAfterLoad(mode);
    // A script read from a file joins the known scripts as one made by Init
    // does, so that lookups by class name find the scripts of loaded scenes.
    // Here, on the main thread, not on the loading thread.
    if (gMonoScriptServices != nullptr && gMonoScriptServices->registerScript != nullptr)
        gMonoScriptServices->registerScript(*this);
    // Bit 2: already bound on the loading thread (unless that found no
    // scripting layer yet).
    if (((mode & 2) == 0 || m_ScriptCache == nullptr) && gMonoScriptServices != nullptr &&
        gMonoScriptServices->bindCache != nullptr)
        gMonoScriptServices->bindCache(*this);
}

void MonoScript::AwakeAfterLoadThreaded()
{
    if (gMonoScriptServices != nullptr && gMonoScriptServices->bindCache != nullptr)
        gMonoScriptServices->bindCache(*this);
}

void MonoScript::CleanupBeforeDestroy()
{
    if (m_ScriptCache != nullptr && gMonoScriptServices != nullptr && gMonoScriptServices->releaseCache != nullptr)
        gMonoScriptServices->releaseCache(*this);
    Super::CleanupBeforeDestroy();
}

core::string MonoScript::GetScriptFullClassName() const
{
    if (m_Namespace.empty())
        return m_ClassName;
    core::string name(m_Namespace);
    name += ".";
    name += m_ClassName.c_str();
    return name;
}

void MonoScript::Init(const char* className, const char* nameSpace, const char* assemblyName, bool isEditorScript)
{
    m_ClassName = className;
    m_Namespace = nameSpace;
    m_AssemblyName = assemblyName;
    m_IsEditorScript = isEditorScript;
    m_PropertiesHash = Hash128();
    m_Script.clear();
    if (gMonoScriptServices != nullptr && gMonoScriptServices->registerScript != nullptr)
        gMonoScriptServices->registerScript(*this);
}

template <class TransferFunction> void MonoScript::Transfer(TransferFunction& transfer)
{
    // The named-object part only: a script's text fields are never stored.
    NamedObject::Transfer(transfer);
    transfer.SetVersion(kSerializedVersion);
    TRANSFER(m_ExecutionOrder);
    TRANSFER(m_PropertiesHash);
    TRANSFER(m_ClassName);
    TRANSFER(m_Namespace);
    TRANSFER(m_AssemblyName);
    TRANSFER(m_IsEditorScript);

    if constexpr (std::is_same_v<TransferFunction, TypeTreeReadTransfer>)
    {
        if (transfer.IsStoredVersionAtMost(1))
        {
            transfer.Transfer(m_AssemblyName, "m_AssemblyIdentifier");
            RenameLegacyAssembly(m_AssemblyName, m_Namespace);
        }
    }
}

IMPLEMENT_OBJECT_SERIALIZE(MonoScript)
