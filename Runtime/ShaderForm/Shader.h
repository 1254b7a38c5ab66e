#pragma once

#include <memory>

#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/Shaders/SerializedShader.h"
#include "Runtime/core/containers/dynamic_array.h"
#include "Runtime/core/object/PPtr.h"

namespace ShaderForm
{
class RuntimeShader;
class Pass;
} // namespace ShaderForm
class ShaderPropertySheet;

// A shader asset. It arrives with its parsed form and the running
// platform's compiled program data (unpacked from the stored per-platform
// blob while it is read); on the main thread both become the runtime shader
// and are dropped. A shader that cannot run uses the shared default runtime
// shader, the error shader's.
class Shader : public NamedObject
{
    REGISTER_CLASS(Shader, NamedObject);
    DECLARE_OBJECT_SERIALIZE()

public:
    Shader(MemoryLabel label, ObjectCreationMode mode);
    ~Shader() override;

    void CleanupBeforeDestroy() override;
    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void AwakeAfterLoadThreaded() override;

    ShaderForm::SerializedShader& GetParsedForm() { return *m_ParsedForm; }
    const ShaderForm::SerializedShader& GetParsedForm() const { return *m_ParsedForm; }
    bool HasParsedForm() const { return m_ParsedForm != nullptr; }
    const dynamic_array<UInt8>& GetProgramBlob() const { return m_ProgramBlob; }
    // The sub-program of the parsed form built from its blob entry; null when
    // it has none or the entry is malformed.
    std::unique_ptr<ShaderForm::SerializedSubProgram>
    ReadSubProgramFromBlob(const ShaderForm::SerializedSubProgram& stored) const;

    ShaderForm::RuntimeShader* GetRuntimeShader() const { return m_RuntimeShader; }
    bool NeedsParse() const { return m_NeedsParse; }
    // Builds the runtime shader now when it is still flagged (or missing).
    void EnsureParsed();
    void Parse();
    void PostLoad();

    bool IsSupported() const;
    int GetActiveSubShaderIndex() const;
    ShaderForm::Pass* GetShadowCasterPass(int subShaderIndex, int& passIndex) const;
    int FindSubShaderWithTag(SInt32 tag, SInt32 value) const;
    Shader* GetDependency(const char* name);
    ShaderPropertySheet* CreatePropertySheetFromDefaults(MemoryLabel label) const;
    int GetMaximumLOD() const;
    void SetMaximumLOD(int lod);

    static int GetGlobalMaximumLOD();
    static void SetGlobalMaximumLOD(int lod);
    static const core::string& GetGlobalRenderPipeline();
    static void SetGlobalRenderPipeline(const char* pipeline);

    // The built-in error shader ("Internal-ErrorShader.shader"), looked up
    // once found; its runtime shader becomes the default one.
    static Shader* GetErrorShader();
    static Shader* GetClearShader();
    // Installs a shader as the error shader (start-up with a resource made
    // elsewhere, tests).
    static void SetErrorShader(Shader* shader);
    static ShaderForm::RuntimeShader* GetDefaultRuntimeShader();
    static void DestroyDefaultRuntimeShader();
    static void CleanupDefaults();

    // Pass application reports shaders whose programs failed; the lists are
    // worked through on the main thread. Safe from job threads.
    static void QueueResetToDefault(const Shader* shader);
    static void QueueRecheck(const Shader* shader);
    static void ProcessPendingRepairs();
    static bool HasPendingRepairs();

    // Applies every variant of every loaded shader once, drawing nothing
    // visible, and prints a summary.
    static void WarmupAllShaders();

    dynamic_array<PPtr<Shader>> m_Dependencies;
    bool m_ShaderIsBaked = false;

private:
    void DeleteOwnRuntimeShader();
    // Marks the last script pass failed when it was one of this shader's.
    void InvalidateScriptSetPass() const;
    void ClearShadowCasterCache();

    ShaderForm::RuntimeShader* m_RuntimeShader = nullptr;
    ShaderForm::Pass* m_ShadowCasterPass = nullptr;
    int m_ShadowCasterPassIndex = 0;
    bool m_NeedsParse = false;
    std::unique_ptr<ShaderForm::SerializedShader> m_ParsedForm;
    dynamic_array<UInt8> m_ProgramBlob;
};
