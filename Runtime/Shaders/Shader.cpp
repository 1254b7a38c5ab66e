/*
 * Moves a shader asset between its stored and its loaded form. Transfer handles the parsed form
 * first, then the per-platform program data, which a reader unpacks into one blob for the current
 * renderer. Sub-programs are later built on request from that blob, using the blob index kept in
 * the parsed form.
 */
#include "Runtime/Shaders/Shader.h"

#include <type_traits>

#include "Runtime/Shaders/ShaderProgramBlob.h"

IMPLEMENT_REGISTER_CLASS(Shader, 48, kClassFlagNone);

// The parsed form is allocated here so that GetParsedForm and Transfer can dereference it without
// a null check.
Shader::Shader(MemoryLabel label, ObjectCreationMode mode)
    : NamedObject(label, mode), m_Dependencies(kMemShader),
      m_ParsedForm(std::make_unique<ShaderForm::SerializedShader>()), m_ProgramBlob(kMemShader)
{
}

Shader::~Shader() {}

std::unique_ptr<ShaderForm::SerializedSubProgram>
Shader::ReadSubProgramFromBlob(const ShaderForm::SerializedSubProgram& stored) const
{
    const UInt8* start = nullptr;
    const UInt8* end = nullptr;
    // The start and end pointers refer into m_ProgramBlob and are used only when the lookup
    // succeeds.
    if (!ShaderForm::GetShaderBlobEntry(m_ProgramBlob.data(), m_ProgramBlob.size(), stored.m_BlobIndex, start, end))
        return nullptr;
    return ShaderForm::ReadSubProgramFromBlobEntry(start, end);
}

template <class TransferFunction> void Shader::Transfer(TransferFunction& transfer)
{
    // Remapping concerns object references only, and the dependencies are the ones this class
    // declares.
    if constexpr (std::is_same_v<TransferFunction, PPtrRemapTransfer>)
    {
        TRANSFER(m_Dependencies);
    }
    else
    {
        Super::Transfer(transfer);
        transfer.Transfer(*m_ParsedForm, "m_ParsedForm");
        {
            // The stored per-platform lists live only for this transfer; the
            // writer keeps none, so it stores them empty.
            dynamic_array<UInt32> platforms(kMemTempAlloc);
            dynamic_array<UInt32> offsets(kMemTempAlloc);
            dynamic_array<UInt32> compressedLengths(kMemTempAlloc);
            dynamic_array<UInt32> decompressedLengths(kMemTempAlloc);
            dynamic_array<UInt8> compressedBlob(kMemTempAlloc);
            transfer.Transfer(platforms, "platforms");
            transfer.Transfer(offsets, "offsets");
            transfer.Transfer(compressedLengths, "compressedLengths");
            transfer.Transfer(decompressedLengths, "decompressedLengths");
            transfer.Transfer(compressedBlob, "compressedBlob");
            transfer.Align();
            // Runs once all five lists are read, since the tables and the compressed bytes are
            // needed together.
            if constexpr (TransferFunction::kIsReading)
                ShaderForm::UnpackShaderBlobForRenderer(platforms, offsets, compressedLengths, decompressedLengths,
                                                        compressedBlob, m_ProgramBlob,
                                                        ShaderForm::GetShaderBlobRendererCode());
        }
        TRANSFER(m_Dependencies);
        // A writer stores true whatever the member holds. A reader starts from the current member,
        // so a field that is not read leaves it unchanged.
        bool baked = TransferFunction::kIsWriting ? true : m_ShaderIsBaked;
        transfer.Transfer(baked, "m_ShaderIsBaked");
        transfer.Align();
        if constexpr (TransferFunction::kIsReading)
            m_ShaderIsBaked = baked;
    }
}

IMPLEMENT_OBJECT_SERIALIZE(Shader)
