#pragma once

#include <memory>

#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/Shaders/SerializedShader.h"
#include "Runtime/core/containers/dynamic_array.h"
#include "Runtime/core/object/PPtr.h"

// A shader asset as stored: its parsed form, the running platform's compiled
// program data (unpacked from the stored per-platform blob while it is read),
// and the shaders that its fallback, use-pass and dependency names may
// resolve to.
class Shader : public NamedObject
{
    REGISTER_CLASS(Shader, NamedObject);
    DECLARE_OBJECT_SERIALIZE()

public:
    Shader(MemoryLabel label, ObjectCreationMode mode);
    ~Shader() override;

    ShaderForm::SerializedShader& GetParsedForm() { return *m_ParsedForm; }
    const ShaderForm::SerializedShader& GetParsedForm() const { return *m_ParsedForm; }
    const dynamic_array<UInt8>& GetProgramBlob() const { return m_ProgramBlob; }
    // The sub-program of the parsed form built from its blob entry; null when
    // it has none or the entry is malformed.
    std::unique_ptr<ShaderForm::SerializedSubProgram>
    ReadSubProgramFromBlob(const ShaderForm::SerializedSubProgram& stored) const;

    dynamic_array<PPtr<Shader>> m_Dependencies;
    bool m_ShaderIsBaked = false;

private:
    std::unique_ptr<ShaderForm::SerializedShader> m_ParsedForm;
    dynamic_array<UInt8> m_ProgramBlob;
};
